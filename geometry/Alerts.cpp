#include "geometry/Alerts.h"

#include <cinttypes>
#include <cstdio>

#include "platform/support/StatusText.h"

AlertText LoadAlert(status_t status, const LoadCounts& declared) {
    switch (status) {
        case B_OK:
            return {};
        case NO_WIREFRAME_DATA:
            return {"Error", "Couldn't find wireframe data.\nWireframe disabled."};
        case EMPTY_FILE:
            return {"Empty file", "The selected file is empty.\n"};
        case B_ERROR:
            return {"Error",
                    "Couldn't find 'Vertices' in file.\nAre you sure it's the right format?"};
        case B_NO_INIT:
            return {"Unable to initialize", "Couldn't initialize file.\n"};
        case MALFORMED_FILE:
            return {"Error",
                    "Couldn't read the whole model.\nThe file may be incomplete or damaged."};
        case MODEL_TOO_LARGE: {
            char text[256];
            if (declared.vertices > MAX_VERTICES || declared.faces > MAX_FACES) {
                snprintf(text, sizeof text,
                         "This model has %" PRId32 " vertices and %" PRId32
                         " faces.\nKvarnel holds at most %" PRId32 " vertices and %" PRId32
                         " faces.",
                         declared.vertices, declared.faces, MAX_VERTICES, MAX_FACES);
            } else {
                snprintf(text, sizeof text,
                         "This file has %" PRId64 " bytes.\nKvarnel reads files of at most %" PRId64
                         " bytes.",
                         static_cast<int64>(declared.fileSize), MAX_FILE_SIZE);
            }
            return {"Model too large", text};
        }
        default:
            return {"Error", status_text(status)};
    }
}

AlertText ImportAlert(const std::string& reason, const std::string& name) {
    std::string text = "Couldn't read this model:\n" + reason;
    if (!text.empty() && text.back() != '.')
        text += '.';
    return {"Error", text + "\n" + QuotedName(name)};
}

AlertText SaveAlert(status_t status) {
    if (status == B_OK)
        return {};
    std::string text = "Couldn't write the point list:\n";
    switch (status) {
        case B_NO_INIT:
            text += "The file couldn't be created.";
            break;
        case B_BAD_VALUE:
            text += "No file name was given.";
            break;
        default:
            text += status_text(status);
            text += '.';
    }
    return {"Unable to save", text};
}

AlertText LoadAlert(status_t status, const LoadCounts& declared, const std::string& name) {
    AlertText alert = LoadAlert(status, declared);
    if (alert.title.empty())
        return alert;
    if (!alert.text.empty() && alert.text.back() != '\n')
        alert.text += '\n';
    alert.text += QuotedName(name);
    if (status == B_NO_INIT && declared.reason != B_OK) {
        alert.text += ": ";
        alert.text += status_text(declared.reason);
    }
    return alert;
}

AlertText SaveAlert(status_t status, status_t reason, const std::string& name) {
    AlertText alert = SaveAlert(status);
    if (alert.title.empty() || name.empty())
        return alert;
    if (reason == B_OK)
        reason = status == B_NO_INIT ? B_OK : status;
    alert.text = "Couldn't write the point list:\n" + QuotedName(name);
    alert.text += ": ";
    alert.text += reason != B_OK ? status_text(reason) : "The file couldn't be created.";
    return alert;
}

AlertText OwnFileSaveAlert(const std::string& name) {
    return {"Unable to save", "Couldn't write the point list:\n" + QuotedName(name) +
                                  " is the model's own file.\nSaving would replace the model "
                                  "with its point list."};
}

std::string LoadProblem(status_t status, const LoadCounts& declared) {
    if (status == B_NO_INIT && declared.reason != B_OK)
        return status_text(declared.reason);
    return OneLine(LoadAlert(status, declared).text);
}

std::string SaveProblem(status_t status, status_t reason) {
    if (reason == B_OK && status != B_NO_INIT)
        reason = status;
    if (reason == B_OK || reason == B_BAD_VALUE)
        return OneLine(SaveAlert(status).text);
    return std::string("Couldn't write the point list: ") + status_text(reason);
}

namespace {

// The length of the UTF-8 sequence at text[i] when it is valid and printable (no C1
// control), 0 otherwise.
size_t PrintableSequence(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead >= 0x20 && lead < 0x7f)
        return 1;
    size_t length;
    uint32 code;
    uint32 least;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, code = lead & 0x1f, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, code = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; k++) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (byte(i + k) & 0x3f);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1 = code >= 0x80 && code <= 0x9f;
    if (code < least || code > 0x10ffff || surrogate || c1)
        return 0;
    return length;
}

}  // namespace

std::string QuotedName(const std::string& name) {
    bool plain = !name.empty();
    for (size_t i = 0; plain && i < name.size();) {
        const size_t length = PrintableSequence(name, i);
        plain = length > 0;
        i += length;
    }
    if (plain)
        return name;
    std::string quoted = "\"";
    for (size_t i = 0; i < name.size();) {
        const size_t length = PrintableSequence(name, i);
        const char c = name[i];
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (length > 0) {
            quoted.append(name, i, length);
            i += length;
            continue;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
            quoted += escape;
        }
        i++;
    }
    return quoted + "\"";
}

std::string OneLine(const std::string& text) {
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    for (char& c : line) {
        if (c == '\n')
            c = ' ';
    }
    return line;
}
