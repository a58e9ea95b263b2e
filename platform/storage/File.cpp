#include "platform/storage/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "platform/storage/private/Descriptor.h"
#include "platform/support/StatusText.h"

BNode::~BNode() {
    BNode::Unset();
}

void BNode::Unset() {
    if (fFd >= 0)
        close(fFd);
    fFd = -1;
    fStatus = B_NO_INIT;
}

status_t BNode::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    struct stat st;
    if (fstat(fFd, &st) != 0)
        return status_from_errno(errno);
    *size = st.st_size;
    return B_OK;
}

status_t BNode::GetPermissions(mode_t* permissions) const {
    if (permissions == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    struct stat st;
    if (fstat(fFd, &st) != 0)
        return status_from_errno(errno);
    *permissions = st.st_mode & 07777;
    return B_OK;
}

status_t BNode::SetPermissions(mode_t permissions) {
    if (fStatus != B_OK)
        return fStatus;
    if (fchmod(fFd, permissions & 07777) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode) {
    if (ref == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(ref->Path(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode) {
    BPath path;
    if (entry == nullptr || entry->GetPath(&path) != B_OK) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(path.Path(), openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode) {
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (openMode & B_ACCESS_MODE_MASK) {
        case B_READ_ONLY:
            flags |= O_RDONLY;
            break;
        case B_WRITE_ONLY:
            flags |= O_WRONLY;
            break;
        case B_READ_WRITE:
            flags |= O_RDWR;
            break;
        default:
            return fStatus = B_BAD_VALUE;
    }
    if (openMode & B_CREATE_FILE)
        flags |= O_CREAT;
    if ((openMode & B_CREATE_FILE) && (openMode & B_FAIL_IF_EXISTS))
        flags |= O_EXCL;
    if (openMode & B_ERASE_FILE)
        flags |= O_TRUNC;
    if (openMode & B_OPEN_AT_END)
        flags |= O_APPEND;

    int fd = kvarnel_private::OpenRetrying(path, flags, 0666);
    if (fd < 0)
        return fStatus = status_from_errno(errno);
    struct stat st;
    status_t status = B_OK;
    if (fstat(fd, &st) != 0)
        status = status_from_errno(errno);
    else if (S_ISDIR(st.st_mode))
        status = B_IS_A_DIRECTORY;
    if (status != B_OK) {
        close(fd);
        return fStatus = status;
    }
    // Non-blocking was only for the open itself (a fifo's open waits for a writer); a
    // regular file ignores the flag, so only other files pay for clearing it.
    if (!S_ISREG(st.st_mode))
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fFd = fd;
    return fStatus = B_OK;
}

namespace {

// Calls readSome(offset into the buffer, bytes wanted) until size bytes are read or the
// file ends; EINTR is retried.
template <typename ReadSome>
ssize_t ReadFully(size_t size, ReadSome readSome) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = readSome(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return status_from_errno(errno);
        if (n == 0)
            break;
        done += n;
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t BFile::Read(void* buffer, size_t size) {
    if (fStatus != B_OK)
        return fStatus;
    if (buffer == nullptr && size > 0)
        return B_BAD_VALUE;
    char* bytes = static_cast<char*>(buffer);
    return ReadFully(size, [&](size_t done, size_t want) { return read(fFd, bytes + done, want); });
}

ssize_t BFile::ReadAt(off_t location, void* buffer, size_t size) {
    if (fStatus != B_OK)
        return fStatus;
    if (location < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    char* bytes = static_cast<char*>(buffer);
    return ReadFully(size, [&](size_t done, size_t want) {
        return pread(fFd, bytes + done, want, location + static_cast<off_t>(done));
    });
}

ssize_t BFile::Write(const void* buffer, size_t size) {
    if (fStatus != B_OK)
        return fStatus;
    if (buffer == nullptr && size > 0)
        return B_BAD_VALUE;
    const status_t status = kvarnel_private::WriteFully(fFd, buffer, size);
    return status != B_OK ? status : static_cast<ssize_t>(size);
}

status_t BFile::Sync() {
    if (fStatus != B_OK)
        return fStatus;
    if (fsync(fFd) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t BFile::Close() {
    if (fStatus != B_OK)
        return fStatus;
    int result = close(fFd);
    int error = errno;
    fFd = -1;
    fStatus = B_NO_INIT;
    // The descriptor is gone even when close fails; EINTR is not a lost write.
    if (result != 0 && error != EINTR)
        return status_from_errno(error);
    return B_OK;
}
