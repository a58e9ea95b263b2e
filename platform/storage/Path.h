// An absolute path held as text.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BEntry;
struct entry_ref;

class BPath {
public:
    BPath() = default;
    BPath(const char* dir, const char* leaf = nullptr, bool normalize = false) {
        SetTo(dir, leaf, normalize);
    }
    BPath(const entry_ref* ref) { SetTo(ref); }
    BPath(const BPath&) = default;
    BPath& operator=(const BPath&) = default;

    // A relative dir is taken from the current directory. With normalize, "." and ".."
    // are resolved and links followed (the path must then exist); without it the text is
    // kept, apart from doubled and trailing slashes. B_BAD_VALUE for null or "".
    status_t SetTo(const char* dir, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    void Unset();
    status_t InitCheck() const { return fStatus; }

    // The path text, or null when not initialised.
    const char* Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }
    // The last component ("" for "/"), or null when not initialised.
    const char* Leaf() const;
    // The directory that holds this path; B_ENTRY_NOT_FOUND for "/". path may be this.
    status_t GetParent(BPath* path) const;
    // Appends a relative path; B_BAD_VALUE for an absolute one.
    status_t Append(const char* path, bool normalize = false);

    bool operator==(const BPath& other) const;
    bool operator==(const char* path) const;

private:
    std::string fPath;
    status_t fStatus = B_NO_INIT;
};
