/*
 * Keeps a message's named fields as raw bytes under a type code, in the order the names were first
 * added. Both Lookup forms share one linear search, and adding, finding, replacing and removing go
 * through it. AddRef and AddString turn their value into bytes for AddData; FindRef and FindString
 * turn what FindData gives back into a path or a pointer. Failures come back as a status, and
 * outputs are written only on success.
 */
#include "platform/support/Message.h"

#include <cstring>

#include "platform/storage/Entry.h"

const BMessage::Field* BMessage::Lookup(const char* name) const {
    if (name == nullptr)
        return nullptr;
    for (const Field& field : fFields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

BMessage::Field* BMessage::Lookup(const char* name) {
    return const_cast<Field*>(static_cast<const BMessage*>(this)->Lookup(name));
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes) {
    // B_ANY_TYPE is the wildcard of the searches, so no field may be stored under it. Null data
    // with size 0 passes and adds an empty value.
    if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0) ||
        type == B_ANY_TYPE) {
        return B_BAD_VALUE;
    }
    Field* field = Lookup(name);
    if (field == nullptr) {
        fFields.push_back(Field{name, type, {}});
        // Taken after push_back, which may move the whole array.
        field = &fFields.back();
    } else if (field->type != type) {
        return B_BAD_TYPE;
    }
    const char* bytes = static_cast<const char*>(data);
    field->values.emplace_back(bytes, bytes + numBytes);
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const {
    const Field* field = Lookup(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != B_ANY_TYPE && field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || static_cast<size_t>(index) >= field->values.size())
        return B_BAD_INDEX;
    const std::vector<char>& value = field->values[index];
    // The pointer leads into the field's own storage, no copy is made. HasData passes null for
    // both outputs to test for existence alone.
    if (data != nullptr)
        *data = value.data();
    if (numBytes != nullptr)
        *numBytes = static_cast<ssize_t>(value.size());
    return B_OK;
}

// Overwrites one value in place; the new size may differ from the old. B_ANY_TYPE skips the type
// check and leaves the field's stored type as it was.
status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes) {
    if (numBytes < 0 || (data == nullptr && numBytes > 0))
        return B_BAD_VALUE;
    Field* field = Lookup(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != B_ANY_TYPE && field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || static_cast<size_t>(index) >= field->values.size())
        return B_BAD_INDEX;
    const char* bytes = static_cast<const char*>(data);
    field->values[index].assign(bytes, bytes + numBytes);
    return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const {
    const Field* field = Lookup(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (typeFound != nullptr)
        *typeFound = field->type;
    if (countFound != nullptr)
        *countFound = static_cast<int32>(field->values.size());
    return B_OK;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const {
    return FindData(name, type, index, nullptr, nullptr) == B_OK;
}

int32 BMessage::CountNames(type_code type) const {
    int32 count = 0;
    for (const Field& field : fFields) {
        if (type == B_ANY_TYPE || field.type == type)
            count++;
    }
    return count;
}

status_t BMessage::RemoveName(const char* name) {
    const Field* field = Lookup(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    // Turns the pointer from Lookup into an index: a match on the second field gives 1. Later
    // fields move down one and keep their order.
    fFields.erase(fFields.begin() + (field - fFields.data()));
    return B_OK;
}

status_t BMessage::MakeEmpty() {
    fFields.clear();
    return B_OK;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    // A reference is its path; an empty one is kept as an empty value.
    return AddData(name, B_REF_TYPE, ref->path.data(), static_cast<ssize_t>(ref->path.size()));
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const {
    const void* data = nullptr;
    ssize_t size = 0;
    status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
    if (status != B_OK)
        return status;
    // The length must come from size, since AddRef stores no terminating zero.
    if (ref != nullptr)
        ref->path.assign(static_cast<const char*>(data), size);
    return B_OK;
}

status_t BMessage::AddString(const char* name, const char* string) {
    if (string == nullptr)
        return B_BAD_VALUE;
    // Counts the terminating zero, so "abc" is kept as 4 bytes and FindString can hand out the
    // stored bytes as a C string.
    return AddData(name, B_STRING_TYPE, string, static_cast<ssize_t>(std::strlen(string) + 1));
}

status_t BMessage::FindString(const char* name, int32 index, const char** string) const {
    const void* data = nullptr;
    status_t status = FindData(name, B_STRING_TYPE, index, &data, nullptr);
    if (status != B_OK)
        return status;
    if (string != nullptr)
        *string = static_cast<const char*>(data);
    return B_OK;
}
