#include "geometry/Writer.h"

#include <cstdarg>
#include <random>

#include "geometry/CLocale.h"
#include "geometry/Numbers.h"
#include "geometry/Say.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/Path.h"
#include "platform/support/Message.h"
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

// A fresh name beside the target, so the final rename stays within one file system.
std::string TemporaryName(const BPath& target, int attempt) {
    static std::mt19937 random{std::random_device{}()};
    std::string leaf = target.Leaf();
    if (leaf.size() > 200)
        leaf.resize(200);
    BPath parent;
    target.GetParent(&parent);
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".%08x%02x", static_cast<unsigned>(random()), attempt);
    std::string path = parent.Path();
    if (path != "/")
        path += '/';
    return path + "." + leaf + suffix + ".tmp";
}

}  // namespace

status_t FormatPointList(int32 vertexCount, const Vertex* vertexTable, bool fadeColors,
                         rgb_color start, rgb_color end, std::string* out, FILE* log) {
    if (out == nullptr || vertexCount > MAX_VERTICES ||
        (vertexCount > 0 && vertexTable == nullptr)) {
        return B_BAD_VALUE;
    }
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
        // "#P%f %f %f %f %f %f\n", six at most 330 characters each.
        char* end = line;
        *end++ = '#';
        *end++ = 'P';
        for (int k = 0; k < 6; k++) {
            if (k > 0)
                *end++ = ' ';
            end = kvarnel_private::FormatFixed(values[k], end);
        }
        *end++ = '\n';
        out->append(line, end - line);
        for (int c = 0; c < 3; c++)
            current[c] += step[c];
    }
    return B_OK;
}

status_t SavePointList(const BMessage* message, int32 vertexCount, const Vertex* vertexTable,
                       bool fadeColors, rgb_color start, rgb_color end, BEntry* entry,
                       BPath* dirPath, FILE* log) {
    entry_ref directory;
    const char* name = nullptr;
    if (message == nullptr || message->FindRef("directory", &directory) != B_OK ||
        message->FindString("name", &name) != B_OK || name[0] == '\0') {
        Say(log, "Save request without a directory or a name\n");
        return B_BAD_VALUE;
    }

    if (entry != nullptr)
        entry->SetTo(&directory, false);
    BEntry dirEntry(&directory, false);
    BPath path;
    dirEntry.GetPath(&path);
    if (dirPath != nullptr)
        dirEntry.GetPath(dirPath);

    // A link is replaced through to what it names, so it stays a link.
    BEntry target;
    BPath targetPath;
    if (path.Append(name, false) != B_OK || target.SetTo(path.Path(), true) != B_OK ||
        target.GetPath(&targetPath) != B_OK || target.IsDirectory()) {
        Say(log, "No init\n");
        return B_NO_INIT;
    }
    mode_t permissions = 0;
    const bool keepPermissions = target.Exists() && target.GetPermissions(&permissions) == B_OK;

    BFile file;
    std::string temporary;
    status_t status = B_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && status == B_FILE_EXISTS; attempt++) {
        temporary = TemporaryName(targetPath, attempt);
        status = file.SetTo(temporary.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
    }
    if (status != B_OK) {
        Say(log, "No init\n");
        return B_NO_INIT;
    }

    std::string content;
    status = FormatPointList(vertexCount, vertexTable, fadeColors, start, end, &content, log);
    const char* failed = "format the point list for";
    if (status == B_OK && keepPermissions) {
        status = file.SetPermissions(permissions);
        failed = "keep the permissions of";
    }
    if (status == B_OK) {
        ssize_t written = file.Write(content.data(), content.size());
        if (written != static_cast<ssize_t>(content.size())) {
            status = written < 0 ? static_cast<status_t>(written) : B_IO_ERROR;
            failed = "write";
        }
    }
    if (status == B_OK) {
        status = file.Sync();
        failed = "flush";
    }
    if (status == B_OK) {
        status = file.Close();
        failed = "close";
    }
    BEntry written(temporary.c_str(), false);
    if (status == B_OK) {
        status = written.Rename(targetPath.Path(), true);
        failed = "replace";
    }
    if (status != B_OK) {
        file.Unset();
        written.SetTo(temporary.c_str(), false);
        written.Remove();
        Say(log, "Couldn't %s %s: %s\n", failed, targetPath.Path(), status_text(status));
        return status;
    }
    return B_OK;
}
