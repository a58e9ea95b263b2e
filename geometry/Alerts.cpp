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
                         "This file has %" PRId64 " bytes.\nKvarnel reads files of at most %" PRId32
                         " bytes.",
                         static_cast<int64>(declared.fileSize), INT32_MAX);
            }
            return {"Model too large", text};
        }
        default:
            return {"Error", status_text(status)};
    }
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
