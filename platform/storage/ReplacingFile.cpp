#include "platform/storage/ReplacingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "platform/storage/private/Descriptor.h"
#include "platform/support/StatusText.h"

namespace {

using kvarnel_private::OpenRetrying;

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The one named temporary file a signal handler may have to remove.
char gPendingPath[PATH_MAX + 1];
volatile sig_atomic_t gPendingSet = 0;

void NotePending(const std::string& path) {
    gPendingSet = 0;
    if (path.size() >= sizeof gPendingPath)
        return;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    memcpy(gPendingPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gPendingSet = 1;
}

void ClearPending() {
    gPendingSet = 0;
}

status_t LastError() {
    return status_from_errno(errno);
}

// The folder that holds path: "/" for a top-level entry, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_not_of('/');
    slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
    if (slash == std::string::npos)
        return ".";
    size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string LeafOf(const std::string& path) {
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return std::string();
    size_t slash = path.rfind('/', end);
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end + 1 - start);
}

// What the system says about writing a file at a path that ends in "/".
status_t TrailingSlashReason(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? B_IS_A_DIRECTORY : B_NOT_A_DIRECTORY;
    if (errno != ENOENT)
        return LastError();
    if (stat(DirectoryOf(path).c_str(), &st) != 0)
        return LastError();
    return B_IS_A_DIRECTORY;
}

// Follows path through its links to what finally stands there: an existing object (st
// filled, exists true) or a name where nothing is yet.
status_t Resolve(const std::string& path, std::string* target, struct stat* st, bool* exists) {
    std::string current = path;
    for (int hops = 0;; hops++) {
        if (current.back() == '/')
            return TrailingSlashReason(current);
        if (stat(current.c_str(), st) == 0) {
            *exists = true;
            if (S_ISDIR(st->st_mode))
                return B_IS_A_DIRECTORY;
            if (!S_ISREG(st->st_mode)) {
                *target = current;  // opened through its links
                return B_OK;
            }
            // Replaced where it really is, so that the links to it stay.
            char* real = realpath(current.c_str(), nullptr);
            if (real == nullptr)
                return LastError();
            *target = real;
            free(real);
            return B_OK;
        }
        if (errno != ENOENT)
            return LastError();  // a link loop, a file used as a folder, a name too long
        struct stat link;
        if (lstat(current.c_str(), &link) != 0) {
            if (errno != ENOENT)
                return LastError();
            // Nothing here yet; a missing folder is reported when the file is made.
            *exists = false;
            *target = current;
            return B_OK;
        }
        if (!S_ISLNK(link.st_mode))
            return B_ENTRY_NOT_FOUND;  // removed and made again meanwhile
        if (hops == kMaxLinks)
            return B_LINK_LIMIT;
        // A link that leads nowhere: what it names is created, the link stays.
        std::vector<char> text(PATH_MAX + 1);
        ssize_t length = readlink(current.c_str(), text.data(), text.size());
        if (length < 0)
            return LastError();
        if (length == 0 || static_cast<size_t>(length) >= text.size())
            return B_NAME_TOO_LONG;
        std::string next(text.data(), length);
        current = next[0] == '/' ? next : DirectoryOf(current) + "/" + next;
    }
}

// A fresh hidden name beside the target, so that the rename stays within one file system.
std::string TemporaryName(const std::string& target, int attempt) {
    unsigned int random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        random = static_cast<unsigned>(now.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 16);
    }
    std::string leaf = LeafOf(target);
    if (leaf.size() > 200)
        leaf.resize(200);
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".%08x%02x.tmp", random, attempt & 0xff);
    std::string directory = DirectoryOf(target);
    if (directory != "/")
        directory += '/';
    return directory + "." + leaf + suffix;
}

// Tries fresh temporary names beside target until make(name) creates one, which becomes
// *taken; any failure but a name already in use ends the search. The name being made is
// the pending one, for a signal to remove.
template <typename Make>
status_t TakeTemporaryName(const std::string& target, std::string* taken, Make make) {
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = TemporaryName(target, attempt);
        NotePending(name);
        if (make(name.c_str())) {
            *taken = std::move(name);
            return B_OK;
        }
        int error = errno;
        ClearPending();
        if (error != EEXIST)
            return status_from_errno(error);
    }
    return B_FILE_EXISTS;
}

int ConnectSocket(const std::string& path) {
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int result;
    do {
        result = connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Abandon();
}

status_t ReplacingFile::Open(const char* path, Temporary temporary) {
    Abandon();
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    struct stat st;
    bool exists = false;
    status_t status = Resolve(path, &fTarget, &st, &exists);
    if (status != B_OK) {
        fTarget.clear();
        return status;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // Non-blocking only for the open: a fifo without a reader must not hang the caller.
        fFd = S_ISSOCK(st.st_mode)
                  ? ConnectSocket(fTarget)
                  : OpenRetrying(fTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fFd < 0) {
            status = LastError();
            fTarget.clear();
            return status;
        }
        fcntl(fFd, F_SETFL, fcntl(fFd, F_GETFL) & ~O_NONBLOCK);
        fDirect = true;
        return B_OK;
    }
    fTargetExists = exists;
    fKeepPermissions = exists;
    fPermissions = exists ? st.st_mode & 07777 : 0;
    status = OpenTemporary(temporary);
    if (status != B_OK)
        Abandon();
    return status;
}

status_t ReplacingFile::OpenTemporary(Temporary temporary) {
    const std::string directory = DirectoryOf(fTarget);
    // An unnamed file is linked into place through /proc.
    if (temporary == kUnnamedWhenPossible && access("/proc/self/fd", X_OK) == 0) {
        fFd = OpenRetrying(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fFd >= 0) {
            fUnnamed = true;
            return B_OK;
        }
        // Only a file system without unnamed files falls back to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return LastError();
    }
    return TakeTemporaryName(fTarget, &fTemporary, [this](const char* name) {
        fFd = OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fFd >= 0;
    });
}

status_t ReplacingFile::Write(const void* data, size_t size) {
    if (fFd < 0)
        return B_NO_INIT;
    if (data == nullptr && size > 0)
        return B_BAD_VALUE;
    return kvarnel_private::WriteFully(fFd, data, size);
}

status_t ReplacingFile::LinkIntoPlace(bool* placed) {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fFd);
    // Where nothing stood, the file takes the name at once and no other name ever exists.
    if (!fTargetExists) {
        if (linkat(AT_FDCWD, self, AT_FDCWD, fTarget.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            *placed = true;
            return B_OK;
        }
        if (errno != EEXIST)
            return LastError();
    }
    return TakeTemporaryName(fTarget, &fTemporary, [&self](const char* name) {
        return linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
    });
}

status_t ReplacingFile::Commit() {
    if (fFd < 0)
        return B_NO_INIT;
    status_t status = B_OK;
    bool placed = false;  // linked straight to the target's free name
    if (!fDirect) {
        if (fKeepPermissions && fchmod(fFd, fPermissions) != 0)
            status = LastError();
        if (status == B_OK && fsync(fFd) != 0)
            status = LastError();
        if (status == B_OK && fUnnamed)
            status = LinkIntoPlace(&placed);
        // An unnamed file has a name only from here to the rename: keep that short.
        if (status == B_OK && fUnnamed && !placed &&
            rename(fTemporary.c_str(), fTarget.c_str()) != 0) {
            status = LastError();
        }
    }
    // A failed close can be a late write error; EINTR is not. The data of a file that
    // is already in place was flushed above.
    int closed = close(fFd);
    int closeError = errno;
    fFd = -1;
    const bool inPlace = status == B_OK && fUnnamed;
    if (status == B_OK && closed != 0 && closeError != EINTR)
        status = status_from_errno(closeError);
    if (status == B_OK && !fDirect && !fUnnamed && rename(fTemporary.c_str(), fTarget.c_str()) != 0)
        status = LastError();
    if (status != B_OK && !inPlace) {
        // Only a name that was free before can hold the new file here.
        if (placed)
            unlink(fTarget.c_str());
        Abandon();
        return status;
    }
    fTemporary.clear();
    ClearPending();
    Abandon();
    return status;
}

void ReplacingFile::Abandon() {
    if (fFd >= 0)
        close(fFd);
    fFd = -1;
    if (!fTemporary.empty()) {
        unlink(fTemporary.c_str());
        ClearPending();
    }
    fTemporary.clear();
    fTarget.clear();
    fDirect = false;
    fUnnamed = false;
    fTargetExists = false;
    fKeepPermissions = false;
    fPermissions = 0;
}

void remove_pending_temporary_file() {
    if (gPendingSet) {
        gPendingSet = 0;
        unlink(gPendingPath);
    }
}
