#include "platform/storage/ReplacingFile.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/acl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "platform/kernel/SharedLibrary.h"
#include "platform/storage/private/Descriptor.h"
#include "platform/support/StatusText.h"

namespace {

using kvarnel_private::OpenAtRetrying;
using kvarnel_private::OpenRetrying;

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The one named temporary file a signal handler may have to remove: a name in a folder.
int gPendingFolder = -1;
char gPendingName[NAME_MAX + 1];
volatile sig_atomic_t gPendingSet = 0;

void (*gBeforeRename)(const char* temporaryName) = nullptr;

void NotePending(int folder, const std::string& name) {
    gPendingSet = 0;
    if (name.size() >= sizeof gPendingName)
        return;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gPendingFolder = folder;
    memcpy(gPendingName, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gPendingSet = 1;
}

void ClearPending() {
    gPendingSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

status_t LastError() {
    return status_from_errno(errno);
}

void CloseIfOpen(int* fd) {
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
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

int OpenFolder(int base, const std::string& path) {
    return OpenAtRetrying(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// What the system says about writing a file at a path (from base) that ends in "/".
status_t TrailingSlashReason(int base, const std::string& path) {
    struct stat st;
    if (fstatat(base, path.c_str(), &st, 0) == 0)
        return S_ISDIR(st.st_mode) ? B_IS_A_DIRECTORY : B_NOT_A_DIRECTORY;
    if (errno != ENOENT)
        return LastError();
    if (fstatat(base, DirectoryOf(path).c_str(), &st, 0) != 0)
        return LastError();
    return B_IS_A_DIRECTORY;
}

// Follows the last name of path through its links to the folder and name where the file
// really is, or where a link that leads nowhere wants it: *folder is opened, *exists tells
// whether a regular file stands there. Links to folders along the way are the system's to
// follow.
status_t FindPlace(const std::string& path, int* folder, std::string* name, bool* exists) {
    *folder = OpenFolder(AT_FDCWD, DirectoryOf(path));
    if (*folder < 0)
        return LastError();
    *name = LeafOf(path);
    for (int hops = 0;; hops++) {
        struct stat st;
        if (fstatat(*folder, name->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return LastError();
            // Nothing here yet; what stands in the way of a new file is reported when it is made.
            *exists = false;
            return B_OK;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode))
                return B_IS_A_DIRECTORY;
            *exists = true;
            return S_ISREG(st.st_mode) ? B_OK : B_ENTRY_NOT_FOUND;  // made again meanwhile
        }
        if (hops == kMaxLinks)
            return B_LINK_LIMIT;
        std::vector<char> text(PATH_MAX + 1);
        ssize_t length = readlinkat(*folder, name->c_str(), text.data(), text.size());
        if (length < 0)
            return LastError();
        if (length == 0 || static_cast<size_t>(length) >= text.size())
            return B_NAME_TOO_LONG;
        const std::string next(text.data(), length);
        if (next.back() == '/')
            return TrailingSlashReason(*folder, next);
        // An absolute link ignores the folder it is in.
        const int nextFolder = OpenFolder(*folder, DirectoryOf(next));
        if (nextFolder < 0)
            return LastError();
        close(*folder);
        *folder = nextFolder;
        *name = LeafOf(next);
    }
}

// A fresh hidden name for a file beside target, so that the rename stays within one file
// system; short enough for any name the target may have.
std::string TemporaryName(const std::string& target, int attempt) {
    unsigned int random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        random = static_cast<unsigned>(now.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 16);
    }
    std::string leaf = target;
    if (leaf.size() > 200)
        leaf.resize(200);
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".%08x%02x.tmp", random, attempt & 0xff);
    return "." + leaf + suffix;
}

// Tries fresh temporary names in folder until make(name) creates one, which becomes
// *taken; any failure but a name already in use ends the search. The name being made is
// the pending one, for a signal to remove.
template <typename Make>
status_t TakeTemporaryName(int folder, const std::string& target, std::string* taken, Make make) {
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = TemporaryName(target, attempt);
        NotePending(folder, name);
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

// Whether the system would have the content of a device, fifo or socket at path written
// where it is; fills the status when it stands in the way.
bool IsSpecial(const std::string& path, status_t* status) {
    if (path.back() == '/') {
        *status = TrailingSlashReason(AT_FDCWD, path);
        return true;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *status = errno == ENOENT ? B_OK : LastError();  // a loop, a name too long
        return *status != B_OK;
    }
    *status = S_ISDIR(st.st_mode) ? B_IS_A_DIRECTORY : B_OK;
    return !S_ISREG(st.st_mode);
}

void EndOnSignal(int signal) {
    remove_pending_temporary_file();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    Abandon();
}

status_t ReplacingFile::Open(const char* path, Temporary temporary) {
    Abandon();
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    status_t status;
    if (IsSpecial(path, &status)) {
        if (status != B_OK)
            return status;
        struct stat st;
        stat(path, &st);
        // Non-blocking only for the open: a fifo without a reader must not hang the caller.
        fFd = S_ISSOCK(st.st_mode)
                  ? ConnectSocket(path)
                  : OpenRetrying(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fFd < 0)
            return LastError();
        fcntl(fFd, F_SETFL, fcntl(fFd, F_GETFL) & ~O_NONBLOCK);
        fDirect = true;
        return B_OK;
    }
    bool exists = false;
    status = FindPlace(path, &fFolder, &fName, &exists);
    if (status == B_OK && exists) {
        // Opened for writing as a shell's redirection opens it, which also decides whether
        // this user may. Nothing is truncated yet.
        fOld = OpenAtRetrying(fFolder, fName.c_str(),
                              O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fOld < 0 || fstat(fOld, &fOldStat) != 0)
            status = LastError();
        else if (!S_ISREG(fOldStat.st_mode))
            status = B_ENTRY_NOT_FOUND;  // made again meanwhile
        // A new file in its place would part the names of a file that has more than one.
        fInPlace = status == B_OK && fOldStat.st_nlink > 1;
    }
    if (status == B_OK && !fInPlace) {
        status = OpenTemporary(temporary);
        // A folder this user may not write: the file this user may write is written there.
        if (status == B_PERMISSION_DENIED && fOld >= 0) {
            fInPlace = true;
            status = B_OK;
        }
    }
    if (status != B_OK)
        Abandon();
    return status;
}

status_t ReplacingFile::OpenTemporary(Temporary temporary) {
    // An unnamed file is linked into place through /proc.
    if (temporary == kUnnamedWhenPossible && access("/proc/self/fd", X_OK) == 0) {
        fFd = OpenAtRetrying(fFolder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fFd >= 0) {
            fUnnamed = true;
            return B_OK;
        }
        // Only a file system without unnamed files falls back to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return LastError();
    }
    return TakeTemporaryName(fFolder, fName, &fTemporary, [this](const char* name) {
        fFd =
            OpenAtRetrying(fFolder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fFd >= 0;
    });
}

status_t ReplacingFile::Write(const void* data, size_t size) {
    if (fFd < 0 && !fInPlace)
        return B_NO_INIT;
    if (data == nullptr && size > 0)
        return B_BAD_VALUE;
    if (fInPlace) {
        fContent.append(static_cast<const char*>(data), size);
        return B_OK;
    }
    return kvarnel_private::WriteFully(fFd, data, size);
}

namespace {

// The functions of libattr and libacl that copy a file's extended attributes and ACL,
// loaded only once a file has attributes to copy. Null where a library is missing.
struct AttributeCopiers {
    decltype(&attr_copy_fd) copyAttributes = nullptr;
    decltype(&acl_get_fd) getAcl = nullptr;
    decltype(&acl_set_fd) setAcl = nullptr;
    decltype(&acl_free) freeAcl = nullptr;

    bool Loaded() const {
        return copyAttributes != nullptr && getAcl != nullptr && setAcl != nullptr &&
               freeAcl != nullptr;
    }
};

const AttributeCopiers& Copiers() {
    static const AttributeCopiers copiers{
        shared_library_function_as<decltype(&attr_copy_fd)>("libattr.so.1", "attr_copy_fd"),
        shared_library_function_as<decltype(&acl_get_fd)>("libacl.so.1", "acl_get_fd"),
        shared_library_function_as<decltype(&acl_set_fd)>("libacl.so.1", "acl_set_fd"),
        shared_library_function_as<decltype(&acl_free)>("libacl.so.1", "acl_free")};
    return copiers;
}

// Whether a file has no extended attributes, an ACL among them: then its mode is all there
// is to keep. False when that cannot be told.
bool HasNoAttributes(int fd) {
    const ssize_t names = flistxattr(fd, nullptr, 0);
    if (names < 0)
        return errno == ENOTSUP;  // a file system without them
    char none;
    return names == 0 && fgetxattr(fd, "system.posix_acl_access", &none, 0) < 0 &&
           (errno == ENODATA || errno == ENOTSUP);
}

}  // namespace

// Gives the new file what the old one is besides its content. False when something of it
// cannot be given; the new file is then of no use.
bool ReplacingFile::KeepWhatTheFileIs() {
    struct stat st;
    if (fstat(fFd, &st) != 0)
        return false;
    // The owner first: a change of owner takes the set-user-ID bit and file capabilities.
    if ((st.st_uid != fOldStat.st_uid || st.st_gid != fOldStat.st_gid) &&
        fchown(fFd, fOldStat.st_uid, fOldStat.st_gid) != 0) {
        return false;
    }
    // A file of the mode alone gives the new one its mode, and takes away the ACL that the
    // folder's default may have given it, as copying its ACL would: no library is needed.
    if (HasNoAttributes(fOld)) {
        if (fchmod(fFd, fOldStat.st_mode & 07777) != 0)
            return false;
        return fremovexattr(fFd, "system.posix_acl_access") == 0 || errno == ENODATA ||
               errno == ENOTSUP;
    }
    // Without the libraries the old file is written in place, which keeps all of it.
    const AttributeCopiers& copiers = Copiers();
    if (!copiers.Loaded())
        return false;
    // Then the extended attributes, while the new file may still be written; the ACL, which
    // attr_copy_fd leaves out, comes last.
    if (copiers.copyAttributes("", fOld, "", fFd, nullptr, nullptr) != 0)
        return false;
    if (fchmod(fFd, fOldStat.st_mode & 07777) != 0)
        return false;
    // The whole ACL, so that a mask does not become the owning group's bits; one that says
    // no more than the mode also takes away what the folder's default ACL gave the new file.
    acl_t acl = copiers.getAcl(fOld);
    if (acl == nullptr)
        return errno == ENOTSUP || errno == ENOSYS;
    const bool kept = copiers.setAcl(fFd, acl) == 0;
    copiers.freeAcl(acl);
    return kept;
}

// The new content back from the temporary file, for writing in place; the temporary goes.
status_t ReplacingFile::TakeBackContent() {
    struct stat st;
    if (fstat(fFd, &st) != 0)
        return LastError();
    fContent.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < fContent.size()) {
        ssize_t n =
            pread(fFd, fContent.data() + done, fContent.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? LastError() : B_IO_ERROR;
        done += static_cast<size_t>(n);
    }
    CloseIfOpen(&fFd);
    if (!fTemporary.empty()) {
        unlinkat(fFolder, fTemporary.c_str(), 0);
        ClearPending();
        fTemporary.clear();
    }
    fInPlace = true;
    return B_OK;
}

status_t ReplacingFile::WriteInPlace() {
    const size_t size = fContent.size();
    // Room for the longer content first, where the file system can promise it: a full disk
    // then refuses before a byte of the old content is gone.
    if (size > static_cast<size_t>(fOldStat.st_size) &&
        fallocate(fOld, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        return LastError();
    }
    fcntl(fOld, F_SETFL, fcntl(fOld, F_GETFL) & ~O_NONBLOCK);
    status_t status = kvarnel_private::WriteFully(fOld, fContent.data(), size);
    if (status == B_OK && ftruncate(fOld, static_cast<off_t>(size)) != 0)
        status = LastError();
    if (status == B_OK && fsync(fOld) != 0)
        status = LastError();
    int closed = close(fOld);
    fOld = -1;
    if (status == B_OK && closed != 0 && errno != EINTR)
        status = LastError();
    return status;
}

status_t ReplacingFile::LinkIntoPlace(bool* placed) {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fFd);
    // Where nothing stood, the file takes the name at once and no other name ever exists.
    if (fOld < 0) {
        if (linkat(AT_FDCWD, self, fFolder, fName.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            *placed = true;
            return B_OK;
        }
        if (errno != EEXIST)
            return LastError();
    }
    return TakeTemporaryName(fFolder, fName, &fTemporary, [this, &self](const char* name) {
        return linkat(AT_FDCWD, self, fFolder, name, AT_SYMLINK_FOLLOW) == 0;
    });
}

status_t ReplacingFile::Commit() {
    if (fFd < 0 && !fInPlace)
        return B_NO_INIT;
    if (fDirect) {
        // A failed close can be a late write error; EINTR is not.
        status_t status = close(fFd) != 0 && errno != EINTR ? LastError() : B_OK;
        fFd = -1;
        Abandon();
        return status;
    }
    status_t status = B_OK;
    if (!fInPlace && fOld >= 0 && !KeepWhatTheFileIs())
        status = TakeBackContent();
    if (status == B_OK && fInPlace) {
        status = WriteInPlace();
        Abandon();
        return status;
    }
    bool placed = false;  // linked straight to the target's free name
    if (status == B_OK && fsync(fFd) != 0)
        status = LastError();
    // An unnamed file has a name only from here to the rename: keep that short.
    if (status == B_OK && fUnnamed)
        status = LinkIntoPlace(&placed);
    // A failed close can be a late write error; EINTR is not. A file that already stands at
    // its name was flushed above, and stays.
    const int closed = close(fFd);
    const int closeError = errno;
    fFd = -1;
    if (status == B_OK && closed != 0 && closeError != EINTR) {
        status = status_from_errno(closeError);
        if (placed) {
            Abandon();
            return status;
        }
    }
    if (status == B_OK && !placed) {
        if (gBeforeRename != nullptr)
            gBeforeRename(fTemporary.c_str());
        if (renameat(fFolder, fTemporary.c_str(), fFolder, fName.c_str()) != 0)
            status = LastError();
    }
    if (status == B_OK) {
        fTemporary.clear();
        ClearPending();
    }
    Abandon();
    return status;
}

void ReplacingFile::Abandon() {
    CloseIfOpen(&fFd);
    if (!fTemporary.empty()) {
        unlinkat(fFolder, fTemporary.c_str(), 0);
        ClearPending();
    }
    fTemporary.clear();
    CloseIfOpen(&fOld);
    CloseIfOpen(&fFolder);
    fName.clear();
    std::string().swap(fContent);
    fDirect = false;
    fUnnamed = false;
    fInPlace = false;
    fOldStat = {};
}

void remove_pending_temporary_file() {
    if (gPendingSet) {
        gPendingSet = 0;
        unlinkat(gPendingFolder, gPendingName, 0);
    }
}

void remove_pending_temporary_file_on_signals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous = {};
        sigaction(signal, nullptr, &previous);
        // A signal the caller ignores (a background job's SIGINT) stays ignored.
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = EndOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

namespace kvarnel_testing {

void set_before_rename_hook(void (*hook)(const char* temporaryName)) {
    gBeforeRename = hook;
}

}  // namespace kvarnel_testing
