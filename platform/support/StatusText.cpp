/*
 * Maps errno values to statuses and statuses to English text. Common errno values have a named
 * status, sometimes a shared one; the rest travel as an offset from B_POSIX_ERROR_BASE, which
 * status_text takes off again to ask the C library for its description. Where several errno values
 * share a status, the text can no longer tell them apart.
 */
#include "platform/support/StatusText.h"

#include <string.h>

#include <cerrno>

// Expects the positive value as errno holds it; a negated one ends as B_ERROR.
status_t status_from_errno(int error) {
    switch (error) {
        case 0:
            return B_OK;
        case ENOMEM:
            return B_NO_MEMORY;
        case EIO:
            return B_IO_ERROR;
        case EACCES:
        case EPERM:
            return B_PERMISSION_DENIED;
        case EINVAL:
            return B_BAD_VALUE;
        case ETIMEDOUT:
            return B_TIMED_OUT;
        case EINTR:
            return B_INTERRUPTED;
        // EWOULDBLOCK has the same value as EAGAIN on Linux, so a case of its own would not
        // compile there.
        case EAGAIN:
            return B_WOULD_BLOCK;
        case EBUSY:
            return B_BUSY;
        case ENOTSUP:
            return B_UNSUPPORTED;
        case EEXIST:
            return B_FILE_EXISTS;
        case ENOENT:
            return B_ENTRY_NOT_FOUND;
        case ENAMETOOLONG:
            return B_NAME_TOO_LONG;
        case ENOTDIR:
            return B_NOT_A_DIRECTORY;
        case EISDIR:
            return B_IS_A_DIRECTORY;
        // A used-up quota is reported like a full disk.
        case ENOSPC:
        case EDQUOT:
            return B_DEVICE_FULL;
        case EROFS:
            return B_READ_ONLY_DEVICE;
        case ELOOP:
            return B_LINK_LIMIT;
        case EBADF:
            return B_FILE_ERROR;
        case EFBIG:
            return B_FILE_ERROR;
        default:
            // Offsets 1 to 4095 stay below B_POSIX_ERROR_END. EPIPE, 32 on Linux, becomes
            // B_POSIX_ERROR_BASE + 32, which is still negative and clear of the named statuses.
            if (error > 0 && error < B_POSIX_ERROR_END - B_POSIX_ERROR_BASE)
                return B_POSIX_ERROR_BASE + error;
            return B_ERROR;
    }
}

// The result is never null and has static lifetime, so the caller must not free it.
const char* status_text(status_t status) {
    switch (status) {
        case B_OK:
            return "No error";
        case B_ERROR:
            return "General error";
        case B_NO_MEMORY:
            return "Out of memory";
        case B_IO_ERROR:
            return "Input/output error";
        case B_PERMISSION_DENIED:
            return "Permission denied";
        case B_BAD_INDEX:
            return "Index out of range";
        case B_BAD_TYPE:
            return "Bad type";
        case B_BAD_VALUE:
            return "Invalid argument";
        case B_MISMATCHED_VALUES:
            return "Mismatched values";
        case B_NAME_NOT_FOUND:
            return "Name not found";
        case B_NAME_IN_USE:
            return "Name in use";
        case B_TIMED_OUT:
            return "Operation timed out";
        case B_INTERRUPTED:
            return "Interrupted";
        case B_WOULD_BLOCK:
            return "Operation would block";
        case B_CANCELED:
            return "Operation canceled";
        case B_NO_INIT:
            return "Initialization failed";
        case B_BUSY:
            return "Device or resource busy";
        case B_NOT_ALLOWED:
            return "Operation not allowed";
        case B_BAD_DATA:
            return "Bad data";
        case B_UNSUPPORTED:
            return "Not supported";
        case B_FILE_ERROR:
            return "File error";
        case B_FILE_EXISTS:
            return "File exists";
        case B_ENTRY_NOT_FOUND:
            return "No such file or directory";
        case B_NAME_TOO_LONG:
            return "File name too long";
        case B_NOT_A_DIRECTORY:
            return "Not a directory";
        case B_IS_A_DIRECTORY:
            return "Is a directory";
        case B_DEVICE_FULL:
            return "No space left on device";
        case B_READ_ONLY_DEVICE:
            return "Read-only file system";
        case B_LINK_LIMIT:
            return "Too many symbolic links";
        default:
            // Undoes the offset from status_from_errno: B_POSIX_ERROR_BASE + 32 gives 32 again.
            // The base itself would stand for errno 0, which is B_OK, so it is left out.
            if (status > B_POSIX_ERROR_BASE && status < B_POSIX_ERROR_END) {
                // Untranslated and thread-safe, unlike strerror.
                const char* text = strerrordesc_np(status - B_POSIX_ERROR_BASE);
                // Null means the C library does not know the number; it then gets the same answer
                // as a status without a case.
                if (text != nullptr)
                    return text;
            }
            return "Unknown error";
    }
}
