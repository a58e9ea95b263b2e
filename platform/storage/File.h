// Files: a node is an open file-system object, a file one that can be read and written.
#pragma once

#include <sys/types.h>

#include "platform/storage/StorageDefs.h"
#include "platform/support/SupportDefs.h"

struct entry_ref;
class BEntry;

class BNode {
public:
    BNode() = default;
    BNode(const BNode&) = delete;
    BNode& operator=(const BNode&) = delete;
    virtual ~BNode();

    // B_OK while open; the failure of the last SetTo otherwise, B_NO_INIT before any.
    status_t InitCheck() const { return fStatus; }
    // Closes the node; a failed close is not reported here (use BFile::Close for that).
    virtual void Unset();

    status_t GetSize(off_t* size) const;
    status_t GetPermissions(mode_t* permissions) const;
    status_t SetPermissions(mode_t permissions);

protected:
    int fFd = -1;
    status_t fStatus = B_NO_INIT;
};

class BFile : public BNode {
public:
    BFile() = default;
    BFile(const entry_ref* ref, uint32 openMode) { SetTo(ref, openMode); }
    BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }
    BFile(const BEntry* entry, uint32 openMode) { SetTo(entry, openMode); }

    // Opens with the modes of StorageDefs.h; files are created with 0666 less the umask.
    // A directory gives B_IS_A_DIRECTORY; opening never blocks on a fifo or device.
    status_t SetTo(const entry_ref* ref, uint32 openMode);
    status_t SetTo(const char* path, uint32 openMode);
    status_t SetTo(const BEntry* entry, uint32 openMode);

    // Read fills the buffer as far as the file allows (it returns fewer bytes only at
    // the end of the file); Write writes everything or fails. Both give the byte count
    // or a negative status.
    ssize_t Read(void* buffer, size_t size);
    ssize_t Write(const void* buffer, size_t size);
    // Read from the given offset, leaving the file's position alone.
    ssize_t ReadAt(off_t location, void* buffer, size_t size);

    // Flushes the file's data to the device.
    status_t Sync();
    // Closes the file and reports a failed close (a late write error, for example).
    status_t Close();
};
