// A file written whole in place of what a path names, so that a save destroys nothing and the
// file stays what it was but for its content.
//
// What the path names decides what Open prepares:
// - nothing yet: an unnamed file in the folder (O_TMPFILE; a hidden named one,
//   ".<name>.<random>.tmp", where the file system has none), which Commit links into place.
// - a regular file: the right to write it decides, as for a shell's redirection; without it
//   Open fails ("Permission denied") and nothing changes. Then, where it can, the new content
//   goes into a temporary file as above, which Commit gives the old file's owner, group, mode,
//   ACL and extended attributes and renames over it in one step: the path names the old file
//   or the whole new one, never a mix. Where that would not keep what the file is (a file with
//   more than one hard link, an owner or group this user may not give, a folder this user may
//   not write, an attribute that cannot be set), the old file is written in place instead,
//   once the whole new content is ready: every name of it sees the new content, and a failure
//   or a kill while it is written can leave it part old, part new.
// - a symbolic link: what the link finally names is replaced, or created when the link
//   dangles; the link itself stays.
// - a character or block device, a fifo or a socket: it is written directly, nothing is
//   replaced. A fifo without a reader is refused at once instead of waited for.
// - a directory, a path ending in "/", a link loop, a missing folder: refused, with the
//   system's reason as the status.
//
// The folder is opened once and used by name from there, so any path the system takes works,
// however little room it leaves for a temporary name. A ReplacingFile that is destroyed or
// abandoned before Commit leaves nothing behind. One thread uses it at a time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/support/SupportDefs.h"

class ReplacingFile {
public:
    // How the new content is held until Commit.
    enum Temporary {
        kUnnamedWhenPossible,  // O_TMPFILE where the file system supports it
        kNamed,                // always the hidden named file
    };

    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    status_t Open(const char* path, Temporary temporary = kUnnamedWhenPossible);
    // Writes everything or fails.
    status_t Write(const void* data, size_t size);
    // Puts the new content in place: flushed, and the old file's owner, group, mode, ACL and
    // extended attributes kept. On failure of an atomic replace the old file stays and nothing
    // is left behind.
    status_t Commit();
    void Abandon();

    // True when the target is written directly (a device, fifo or socket).
    bool IsDirect() const { return fDirect; }
    // True when the old file is to be written in place, as Open found it; Commit may still
    // choose so when an owner or an attribute cannot be given to a new file.
    bool IsInPlace() const { return fInPlace; }
    // The name, in the target's folder, of the named temporary file that exists at the
    // moment; "" when none.
    const std::string& TemporaryName() const { return fTemporary; }

private:
    status_t OpenTemporary(Temporary temporary);
    status_t LinkIntoPlace(bool* placed);
    bool KeepWhatTheFileIs();
    status_t TakeBackContent();
    status_t WriteInPlace();

    int fFd = -1;      // the new content; the target itself when direct
    int fFolder = -1;  // the target's folder (O_PATH)
    int fOld = -1;     // the existing file, open for writing
    bool fDirect = false;
    bool fUnnamed = false;
    bool fInPlace = false;
    struct stat fOldStat = {};
    std::string fName;       // the target's name in its folder
    std::string fTemporary;  // the named temporary file in the folder, "" when none
    std::string fContent;    // the new content, when written in place
};

// Removes the named temporary file that a ReplacingFile holds at the moment, if there is one.
// Async-signal-safe.
void remove_pending_temporary_file();

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the pending temporary file and
// then end the program by the same signal. A signal the program was started with ignored
// stays ignored. kvarnel-convert installs them at start, BApplication when it is made.
void remove_pending_temporary_file_on_signals();

namespace kvarnel_testing {

// For tests only: runs in Commit while the finished file waits under its temporary name for
// the rename over the old one. The programs install none.
void set_before_rename_hook(void (*hook)(const char* temporaryName));

}  // namespace kvarnel_testing
