#include "platform/storage/Entry.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/Path.h"
#include "platform/storage/StorageDefs.h"
#include "platform/storage/private/PathText.h"
#include "platform/support/StatusText.h"

using kvarnel_private::AbsolutePath;

entry_ref::entry_ref(const char* path) : path(AbsolutePath(path)) {}

const char* entry_ref::Name() const {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path.c_str();
    return path.c_str() + slash + 1;
}

status_t get_ref_for_path(const char* path, entry_ref* ref) {
    if (ref == nullptr || path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    ref->path = AbsolutePath(path);
    return ref->path.empty() ? B_ENTRY_NOT_FOUND : B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
    if (ref == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(ref->Path(), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse) {
    Unset();
    if (path == nullptr || path[0] == '\0')
        return fStatus = B_BAD_VALUE;
    std::string text = AbsolutePath(path);
    if (text.empty())
        return fStatus = B_ENTRY_NOT_FOUND;
    if (traverse) {
        // A dangling or missing entry stays as named.
        char* real = realpath(text.c_str(), nullptr);
        if (real != nullptr) {
            text = real;
            free(real);
        }
    }
    fPath = text;
    return fStatus = B_OK;
}

void BEntry::Unset() {
    fPath.clear();
    fStatus = B_NO_INIT;
}

bool BEntry::Exists() const {
    struct stat st;
    return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0;
}

bool BEntry::IsFile() const {
    struct stat st;
    return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool BEntry::IsDirectory() const {
    struct stat st;
    return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool BEntry::IsSymLink() const {
    struct stat st;
    return fStatus == B_OK && lstat(fPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

status_t BEntry::GetPath(BPath* path) const {
    if (path == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK) {
        path->Unset();
        return fStatus;
    }
    return path->SetTo(fPath.c_str());
}

status_t BEntry::GetName(char* buffer) const {
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    std::string leaf = kvarnel_private::LeafText(fPath);
    if (leaf.size() >= static_cast<size_t>(B_FILE_NAME_LENGTH))
        return B_NAME_TOO_LONG;
    std::memcpy(buffer, leaf.c_str(), leaf.size() + 1);
    return B_OK;
}

status_t BEntry::GetParent(BEntry* entry) const {
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    return entry->SetTo(kvarnel_private::ParentText(fPath).c_str());
}

status_t BEntry::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    struct stat st;
    if (lstat(fPath.c_str(), &st) != 0)
        return status_from_errno(errno);
    *size = st.st_size;
    return B_OK;
}

status_t BEntry::GetPermissions(mode_t* permissions) const {
    if (permissions == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    struct stat st;
    if (lstat(fPath.c_str(), &st) != 0)
        return status_from_errno(errno);
    *permissions = st.st_mode & 07777;
    return B_OK;
}

status_t BEntry::Rename(const char* path, bool clobber) {
    if (fStatus != B_OK)
        return fStatus;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    std::string target =
        path[0] == '/' ? AbsolutePath(path)
                       : AbsolutePath((kvarnel_private::ParentText(fPath) + "/" + path).c_str());
    int result;
    if (clobber) {
        result = rename(fPath.c_str(), target.c_str());
    } else {
        result = renameat2(AT_FDCWD, fPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // The file system cannot refuse for us: check first.
            struct stat st;
            if (lstat(target.c_str(), &st) == 0)
                return B_FILE_EXISTS;
            result = rename(fPath.c_str(), target.c_str());
        }
    }
    if (result != 0)
        return status_from_errno(errno);
    fPath = target;
    return B_OK;
}

status_t BEntry::Remove() {
    if (fStatus != B_OK)
        return fStatus;
    int result = IsDirectory() ? rmdir(fPath.c_str()) : unlink(fPath.c_str());
    if (result != 0)
        return status_from_errno(errno);
    return B_OK;
}
