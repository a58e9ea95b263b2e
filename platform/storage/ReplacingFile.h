// A file written whole in place of what a path names, so that a save destroys nothing.
//
// What the path names decides what Open prepares:
// - a regular file, or nothing yet: an unnamed file in the same directory (O_TMPFILE; a
//   hidden named one, ".<name>.<random>.tmp", where the file system has none). Commit links
//   it into place in one step, replacing the old file, whose permissions it keeps; until
//   then the old file stays as it was.
// - a symbolic link: what the link finally names is replaced, or created when the link
//   dangles; the link itself stays.
// - a character or block device, a fifo or a socket: it is written directly, nothing is
//   replaced. A fifo without a reader is refused at once instead of waited for.
// - a directory, a path ending in "/", a link loop, a missing folder: refused, with the
//   system's reason as the status.
//
// A ReplacingFile that is destroyed or abandoned before Commit leaves nothing behind.
// One thread uses it at a time.
#pragma once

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
    // Flushes the new file and puts it in place, or finishes writing a device. On failure the
    // old file stays and nothing is left behind.
    status_t Commit();
    void Abandon();

    // True when the target is written directly (a device, fifo or socket).
    bool IsDirect() const { return fDirect; }
    // The named temporary file that exists at the moment, "" when none.
    const std::string& TemporaryPath() const { return fTemporary; }

private:
    status_t OpenTemporary(Temporary temporary);
    status_t LinkIntoPlace(bool* placed);

    int fFd = -1;
    bool fDirect = false;
    bool fUnnamed = false;
    bool fTargetExists = false;
    bool fKeepPermissions = false;
    mode_t fPermissions = 0;
    std::string fTarget;
    std::string fTemporary;
};

// Removes the named temporary file that a ReplacingFile holds at the moment, if there is one.
// Async-signal-safe: a program calls it from its SIGINT and SIGTERM handlers before it ends.
void remove_pending_temporary_file();
