// Entry references and entries: names of files and directories in the file system.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/support/SupportDefs.h"

class BPath;

// Names one entry (which need not exist) by its absolute path. The path is kept as given
// when it was made absolute: it is not normalised and links in it are not followed.
struct entry_ref {
    entry_ref() = default;
    // A relative path is taken from the current directory; null or "" gives an empty ref.
    explicit entry_ref(const char* path);

    // The absolute path, "" for an empty reference.
    const char* Path() const { return path.c_str(); }
    // The leaf name, "" for an empty reference.
    const char* Name() const;
    bool IsEmpty() const { return path.empty(); }

    bool operator==(const entry_ref& other) const = default;

    std::string path;
};

// Fills ref for path; B_BAD_VALUE for a null or empty path.
status_t get_ref_for_path(const char* path, entry_ref* ref);

// An entry in the file system. SetTo with traverse follows a link at the end of the path
// (and links in it) to what it names; without it the entry is the link itself.
class BEntry {
public:
    BEntry() = default;
    BEntry(const entry_ref* ref, bool traverse = false) { SetTo(ref, traverse); }
    BEntry(const char* path, bool traverse = false) { SetTo(path, traverse); }

    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const char* path, bool traverse = false);
    void Unset();
    // B_OK once set, also for an entry that does not exist; B_NO_INIT before.
    status_t InitCheck() const { return fStatus; }

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;

    status_t GetPath(BPath* path) const;
    status_t GetName(char* buffer) const;  // buffer of B_FILE_NAME_LENGTH
    status_t GetParent(BEntry* entry) const;
    status_t GetSize(off_t* size) const;
    status_t GetPermissions(mode_t* permissions) const;

    // Moves the entry to path (absolute, or relative to the entry's directory); with
    // clobber an existing file there is replaced in one step. The entry then names path.
    status_t Rename(const char* path, bool clobber = false);
    status_t Remove();

private:
    std::string fPath;
    status_t fStatus = B_NO_INIT;
};
