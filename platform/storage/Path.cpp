#include "platform/storage/Path.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/Entry.h"
#include "platform/storage/private/PathText.h"
#include "platform/support/StatusText.h"

using kvarnel_private::AbsolutePath;

namespace {

// Resolves links and dot components; a missing last component is allowed.
status_t Normalize(std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real != nullptr) {
        path = real;
        free(real);
        return B_OK;
    }
    if (errno != ENOENT)
        return status_from_errno(errno);
    std::string leaf = kvarnel_private::LeafText(path);
    char* parent = realpath(kvarnel_private::ParentText(path).c_str(), nullptr);
    if (parent == nullptr || leaf == ".." || leaf == ".") {
        free(parent);
        return B_ENTRY_NOT_FOUND;
    }
    path = parent;
    free(parent);
    if (path != "/")
        path += '/';
    path += leaf;
    return B_OK;
}

}  // namespace

status_t BPath::SetTo(const char* dir, const char* leaf, bool normalize) {
    Unset();
    if (dir == nullptr || dir[0] == '\0')
        return fStatus = B_BAD_VALUE;
    std::string text = AbsolutePath(dir);
    if (text.empty())
        return fStatus = B_ENTRY_NOT_FOUND;
    if (leaf != nullptr) {
        if (leaf[0] == '/')
            return fStatus = B_BAD_VALUE;
        text = AbsolutePath((text + "/" + leaf).c_str());
    }
    if (normalize) {
        status_t status = Normalize(text);
        if (status != B_OK)
            return fStatus = status;
    }
    fPath = text;
    return fStatus = B_OK;
}

status_t BPath::SetTo(const entry_ref* ref) {
    if (ref == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return SetTo(ref->Path());
}

status_t BPath::SetTo(const BEntry* entry) {
    if (entry == nullptr) {
        Unset();
        return fStatus = B_BAD_VALUE;
    }
    return entry->GetPath(this);
}

void BPath::Unset() {
    fPath.clear();
    fStatus = B_NO_INIT;
}

const char* BPath::Leaf() const {
    if (fStatus != B_OK)
        return nullptr;
    size_t slash = fPath.rfind('/');
    return fPath.c_str() + slash + 1;
}

status_t BPath::GetParent(BPath* path) const {
    if (path == nullptr)
        return B_BAD_VALUE;
    if (fStatus != B_OK)
        return fStatus;
    if (fPath == "/")
        return B_ENTRY_NOT_FOUND;
    std::string parent = kvarnel_private::ParentText(fPath);
    path->fPath = parent;
    path->fStatus = B_OK;
    return B_OK;
}

status_t BPath::Append(const char* path, bool normalize) {
    if (fStatus != B_OK)
        return fStatus;
    if (path == nullptr || path[0] == '/')
        return B_BAD_VALUE;
    std::string base = fPath;
    return SetTo(base.c_str(), path, normalize);
}

bool BPath::operator==(const BPath& other) const {
    return fStatus == other.fStatus && fPath == other.fPath;
}

bool BPath::operator==(const char* path) const {
    if (fStatus != B_OK)
        return path == nullptr;
    return path != nullptr && fPath == path;
}
