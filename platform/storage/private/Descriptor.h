// Calls on a file descriptor that a signal may interrupt, retried until they are done;
// shared by the storage classes.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "platform/support/SupportDefs.h"

namespace kvarnel_private {

// open(2), retried on EINTR: the descriptor, or -1 with errno set.
int OpenRetrying(const char* path, int flags, mode_t mode = 0);
// openat(2), the same way.
int OpenAtRetrying(int folder, const char* path, int flags, mode_t mode = 0);

// Writes all size bytes of data to fd: B_OK, or the error that stopped it (B_IO_ERROR when
// the system took no bytes and gave no reason).
status_t WriteFully(int fd, const void* data, size_t size);

}  // namespace kvarnel_private
