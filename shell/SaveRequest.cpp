/*
 * Joins a save request's folder and name into one full path and leaves the writing to
 * WritePointList, whose status it returns, once requests that give no usable path have been turned
 * away.
 */
#include "shell/SaveRequest.h"

#include <string>

#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "platform/support/Message.h"

status_t SaveAsRequested(const BMessage* request, const Model& model, const PointColors& colors,
                         BEntry* entry, BPath* dirPath, FILE* log, status_t* reason) {
    if (reason != nullptr)
        *reason = B_OK;
    entry_ref directory;
    const char* name = nullptr;
    // The tests run left to right, so name[0] is read only after FindString has reported success.
    if (request == nullptr || request->FindRef("directory", &directory) != B_OK ||
        request->FindString("name", &name) != B_OK || name[0] == '\0') {
        if (log != nullptr)
            std::fprintf(log, "Save request without a directory or a name\n");
        if (reason != nullptr)
            *reason = B_BAD_VALUE;
        return B_BAD_VALUE;
    }

    if (entry != nullptr)
        entry->SetTo(&directory, false);
    BEntry dirEntry(&directory, false);
    BPath path;
    dirEntry.GetPath(&path);
    if (dirPath != nullptr)
        dirEntry.GetPath(dirPath);

    // A name is one entry of the folder: one that starts at the root names none.
    if (name[0] == '/' || path.InitCheck() != B_OK) {
        // entry and dirPath were already updated above and are not put back on this refusal.
        if (log != nullptr)
            std::fprintf(log, "No init\n");
        if (reason != nullptr)
            *reason = B_BAD_VALUE;
        return B_NO_INIT;
    }
    std::string target = path.Path();
    // The root already ends in its separator: "/" with "a.txt" gives "/a.txt", while "/tmp" needs
    // one added to give "/tmp/a.txt".
    if (target != "/")
        target += '/';
    target += name;
    return WritePointList(target, model, colors, log, reason);
}
