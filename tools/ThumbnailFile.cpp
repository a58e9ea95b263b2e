#include "tools/ThumbnailFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/raster/ColorMap.h"
#include "platform/storage/PngWriter.h"
#include "platform/support/Errors.h"
#include "platform/support/StatusText.h"
#include "view/Thumbnail.h"

namespace {

status_t WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return status_from_errno(n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    return B_OK;
}

// A new file beside path, so that the rename stays on one file system, with
// the permissions a newly created file gets.
int CreateBeside(const std::string& path, std::string* temporary) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.size() > 200)
        leaf.resize(200);
    *temporary = folder + "." + leaf + ".XXXXXX";
    const int fd = mkstemp(temporary->data());
    if (fd < 0)
        return -1;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return fd;
}

}  // namespace

status_t WriteThumbnail(Model& model, int32 size, const FrameLook& look, const char* path) {
    const ThumbnailPicture picture = MakeThumbnail(model, size, look);
    std::string png;
    status_t status =
        EncodeIndexedPng(picture.pixels.data(), picture.width, picture.height, picture.width,
                         ColorMap::Default().Colors(), ColorMap::kCount, &png);
    if (status != B_OK)
        return status;

    if (std::strcmp(path, "-") == 0) {
        std::fflush(stdout);
        return WriteAll(STDOUT_FILENO, png);
    }
    std::string temporary;
    const int fd = CreateBeside(path, &temporary);
    if (fd < 0)
        return status_from_errno(errno);
    status = WriteAll(fd, png);
    if (::close(fd) != 0 && status == B_OK)
        status = status_from_errno(errno);
    if (status == B_OK && std::rename(temporary.c_str(), path) != 0)
        status = status_from_errno(errno);
    if (status != B_OK)
        ::unlink(temporary.c_str());
    return status;
}
