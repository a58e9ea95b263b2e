/*
 * Wraps open, openat and write so that a signal arriving mid-call does not reach the caller as an
 * error.
 */
#include "platform/storage/private/Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/support/StatusText.h"

namespace kvarnel_private {

int OpenRetrying(const char* path, int flags, mode_t mode) {
    return OpenAtRetrying(AT_FDCWD, path, flags, mode);
}

int OpenAtRetrying(int folder, const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = openat(folder, path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

status_t WriteFully(int fd, const void* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return status_from_errno(errno);
        if (n == 0)
            return B_IO_ERROR;
        // A write may take fewer bytes than asked: when 4 of 10 are taken, the next call starts at
        // offset 4 and offers the other 6.
        done += n;
    }
    return B_OK;
}

}  // namespace kvarnel_private
