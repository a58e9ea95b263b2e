/*
 * Compares files by device and inode number, so how a path is spelled plays no part.
 */
#include "platform/storage/SameFile.h"

#include <sys/stat.h>

namespace {

bool SameRegularFile(const struct stat& one, const char* other) {
    struct stat two;
    // Inode numbers are unique only within one device, so both numbers must match.
    return S_ISREG(one.st_mode) && stat(other, &two) == 0 && one.st_dev == two.st_dev &&
           one.st_ino == two.st_ino;
}

}  // namespace

bool same_regular_file(const char* path, const char* other) {
    struct stat one;
    return stat(path, &one) == 0 && SameRegularFile(one, other);
}

bool same_regular_file(int fd, const char* other) {
    struct stat one;
    return fstat(fd, &one) == 0 && SameRegularFile(one, other);
}
