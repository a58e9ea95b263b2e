/*
 * Draws the model, encodes the picture as a PNG in memory and only then touches the destination,
 * so a failed encoding leaves that as it was.
 */
#include "tools/ThumbnailFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/raster/ColorMap.h"
#include "platform/storage/PngWriter.h"
#include "platform/storage/ReplacingFile.h"
#include "platform/support/Errors.h"
#include "platform/support/StatusText.h"
#include "view/Thumbnail.h"

namespace {

status_t WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it ends as EIO instead of looping.
        if (n <= 0)
            return status_from_errno(n < 0 ? errno : EIO);
        // A pipe may take a part: 4096 of 10000 bytes leave 5904 for the next turn.
        done += static_cast<size_t>(n);
    }
    return B_OK;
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
        // WriteAll goes past stdio, so text still buffered there must leave first.
        std::fflush(stdout);
        return WriteAll(STDOUT_FILENO, png);
    }
    // Replaced as the point list is: devices written in place, links kept, nothing left behind.
    ReplacingFile file;
    status = file.Open(path);
    if (status == B_OK)
        status = file.Write(png.data(), png.size());
    if (status == B_OK)
        status = file.Commit();
    return status;
}
