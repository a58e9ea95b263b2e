#include "geometry/Writer.h"

#include <charconv>
#include <cstdarg>

#include "geometry/Alerts.h"
#include "geometry/CLocale.h"
#include "geometry/Say.h"
#include "platform/storage/ReplacingFile.h"
#include "platform/support/StatusText.h"

namespace {

// A vertex line of any six doubles fits.
constexpr size_t kLineSize = 6 * 331 + 4;

using kvarnel_private::Say;

__attribute__((format(printf, 3, 4))) bool Append(std::string* out, char (&line)[kLineSize],
                                                  const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = vsnprintf(line, kLineSize, format, args);
    va_end(args);
    if (length < 0 || static_cast<size_t>(length) >= kLineSize)
        return false;
    out->append(line, length);
    return true;
}

}  // namespace

status_t FormatPointList(const Model& model, const PointColors& colors, std::string* out,
                         FILE* log) {
    const int32 vertexCount = model.vertexCount;
    const Vertex* vertexTable = model.vertexTable;
    if (out == nullptr || vertexCount > MAX_VERTICES ||
        (vertexCount > 0 && vertexTable == nullptr)) {
        return B_BAD_VALUE;
    }
    const bool fadeColors = colors.fade;
    const rgb_color start = colors.start;
    const rgb_color end = colors.end;
    kvarnel_private::ScopedCLocale numbers;
    char line[kLineSize];
    if (!Append(out, line, "#N%i\n", vertexCount))
        return B_BAD_VALUE;

    const int startValue[3] = {start.red, start.green, start.blue};
    const int endValue[3] = {end.red, end.green, end.blue};
    float current[3];
    float step[3];
    double plain[3];
    for (int c = 0; c < 3; c++) {
        current[c] = static_cast<float>(startValue[c] / 255.0);
        // No vertex, no fade: the steps would divide by zero.
        step[c] = vertexCount >= 1
                      ? static_cast<float>(((endValue[c] - startValue[c]) / 255.0) / vertexCount)
                      : 0.0f;
        plain[c] = endValue[c] / 255.0;
    }
    Say(log, "%f   %f   %f\n", step[0], step[1], step[2]);

    out->reserve(out->size() + static_cast<size_t>(vertexCount > 0 ? vertexCount : 0) * 64);
    for (int32 i = 0; i < vertexCount; i++) {
        const Vertex& v = vertexTable[i];
        const double values[6] = {v.x,
                                  v.y,
                                  v.z,
                                  fadeColors ? current[0] : plain[0],
                                  fadeColors ? current[1] : plain[1],
                                  fadeColors ? current[2] : plain[2]};
        // "#P%f %f %f %f %f %f\n", six at most 330 characters each: to_chars with six
        // fixed digits writes what "%f" writes in the C locale.
        char* end = line;
        *end++ = '#';
        *end++ = 'P';
        for (int k = 0; k < 6; k++) {
            if (k > 0)
                *end++ = ' ';
            const std::to_chars_result written =
                std::to_chars(end, line + kLineSize, values[k], std::chars_format::fixed, 6);
            if (written.ec != std::errc())
                return B_BAD_VALUE;
            end = written.ptr;
        }
        *end++ = '\n';
        out->append(line, end - line);
        for (int c = 0; c < 3; c++)
            current[c] += step[c];
    }
    return B_OK;
}

status_t WritePointList(const std::string& target, const Model& model, const PointColors& colors,
                        FILE* log, status_t* reason) {
    if (reason != nullptr)
        *reason = B_OK;
    ReplacingFile file;
    status_t status = file.Open(target.c_str());
    if (status != B_OK) {
        Say(log, "No init\n");
        if (reason != nullptr)
            *reason = status;
        return B_NO_INIT;
    }

    std::string content;
    status = FormatPointList(model, colors, &content, log);
    const char* failed = "format the point list for";
    if (status == B_OK) {
        status = file.Write(content.data(), content.size());
        failed = "write";
    }
    if (status == B_OK) {
        status = file.Commit();
        failed = "finish";
    }
    if (status != B_OK) {
        file.Abandon();
        Say(log, "Couldn't %s %s: %s\n", failed, QuotedName(target).c_str(), status_text(status));
        if (reason != nullptr)
            *reason = status;
        return status;
    }
    return B_OK;
}
