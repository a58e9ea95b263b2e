#include "platform/storage/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/support/Errors.h"
#include "platform/support/StatusText.h"

status_t ListDirectory(const char* path, std::vector<DirectoryItem>* items) {
    items->clear();
    DIR* dir = opendir(path);
    if (dir == nullptr)
        return status_from_errno(errno);
    const int fd = dirfd(dir);
    errno = 0;
    while (const dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        bool isDirectory = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat info;
            isDirectory = fstatat(fd, e->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        items->push_back(DirectoryItem{e->d_name, isDirectory});
        errno = 0;
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) {
        items->clear();
        return status_from_errno(error);
    }
    return B_OK;
}
