// A message: a 32-bit code and named fields, each holding one or more values of one type.
//
// Values are kept as bytes under a type code, so a typed pair of Add/Find calls is a thin
// wrapper over AddData/FindData; new types are added the same way without touching the
// storage. Copies are deep: a posted copy owns its fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

struct entry_ref;

// Type codes of the field values (four characters, big-endian, as in message codes).
constexpr type_code B_ANY_TYPE = 0x414E5954;      // 'ANYT'
constexpr type_code B_STRING_TYPE = 0x43535452;   // 'CSTR'
constexpr type_code B_REF_TYPE = 0x52524546;      // 'RREF'
constexpr type_code B_INT32_TYPE = 0x4C4F4E47;    // 'LONG'
constexpr type_code B_INT64_TYPE = 0x4C4C4E47;    // 'LLNG'
constexpr type_code B_BOOL_TYPE = 0x424F4F4C;     // 'BOOL'
constexpr type_code B_FLOAT_TYPE = 0x464C4F54;    // 'FLOT'
constexpr type_code B_POINTER_TYPE = 0x504E5452;  // 'PNTR'
constexpr type_code B_RAW_TYPE = 0x52415754;      // 'RAWT'

class BMessage {
public:
    uint32 what = 0;

    BMessage() = default;
    explicit BMessage(uint32 code) : what(code) {}
    BMessage(const BMessage&) = default;
    BMessage& operator=(const BMessage&) = default;
    BMessage(BMessage&&) = default;
    BMessage& operator=(BMessage&&) = default;
    virtual ~BMessage() = default;

    // Generic storage. AddData appends one value to the field `name`, creating the field;
    // B_BAD_TYPE when the field exists with another type, B_BAD_VALUE for a null name or
    // a null data pointer with a size above 0. FindData gives the index-th value's bytes
    // (valid until the field changes): B_NAME_NOT_FOUND, B_BAD_TYPE (type differs and is
    // not B_ANY_TYPE) or B_BAD_INDEX.
    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes);
    status_t FindData(const char* name, type_code type, int32 index, const void** data,
                      ssize_t* numBytes) const;
    status_t FindData(const char* name, type_code type, const void** data,
                      ssize_t* numBytes) const {
        return FindData(name, type, 0, data, numBytes);
    }
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
                         ssize_t numBytes);

    // Field information: type and number of values; B_NAME_NOT_FOUND when missing.
    status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
    bool HasData(const char* name, type_code type = B_ANY_TYPE, int32 index = 0) const;
    int32 CountNames(type_code type = B_ANY_TYPE) const;
    status_t RemoveName(const char* name);
    status_t MakeEmpty();
    bool IsEmpty() const { return fFields.empty(); }

    // Entry references.
    status_t AddRef(const char* name, const entry_ref* ref);
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
    status_t FindRef(const char* name, entry_ref* ref) const { return FindRef(name, 0, ref); }
    bool HasRef(const char* name, int32 index = 0) const {
        return HasData(name, B_REF_TYPE, index);
    }

    // Strings, stored with their terminating zero. FindString gives a pointer into the
    // message, valid until the field changes.
    status_t AddString(const char* name, const char* string);
    status_t FindString(const char* name, int32 index, const char** string) const;
    status_t FindString(const char* name, const char** string) const {
        return FindString(name, 0, string);
    }
    bool HasString(const char* name, int32 index = 0) const {
        return HasData(name, B_STRING_TYPE, index);
    }

private:
    struct Field {
        std::string name;
        type_code type;
        std::vector<std::vector<char>> values;
    };

    const Field* Lookup(const char* name) const;
    Field* Lookup(const char* name);

    std::vector<Field> fFields;
};
