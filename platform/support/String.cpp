/*
 * Sets, searches and copies text held in a std::string, with offsets and lengths counted in bytes.
 * A null string clears the text or matches nothing, and an offset outside the text gives -1 or
 * copies nothing.
 */
#include "platform/support/String.h"

#include <algorithm>
#include <cstring>

BString& BString::SetTo(const char* string) {
    if (string == nullptr)
        fText.clear();
    else
        fText.assign(string);
    return *this;
}

BString& BString::SetTo(const char* string, int32 maxLength) {
    if (string == nullptr || maxLength <= 0) {
        fText.clear();
        return *this;
    }
    // strnlen reads at most maxLength bytes, so the source needs no terminating zero within them.
    fText.assign(string, strnlen(string, static_cast<size_t>(maxLength)));
    return *this;
}

int32 BString::FindFirst(const char* string, int32 fromOffset) const {
    if (string == nullptr || string[0] == '\0' || fromOffset < 0)
        return -1;
    size_t found = fText.find(string, static_cast<size_t>(fromOffset));
    return found == std::string::npos ? -1 : static_cast<int32>(found);
}

namespace {

// Folds ASCII only: bytes from 0x80 up stay as they are and must match exactly.
inline unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

}  // namespace

int32 BString::IFindFirst(const char* string, int32 fromOffset) const {
    if (string == nullptr || string[0] == '\0' || fromOffset < 0)
        return -1;
    const size_t needle = std::strlen(string);
    const size_t size = fText.size();
    // The first test keeps size - fromOffset from wrapping below zero; the second does the same
    // for size - needle.
    if (static_cast<size_t>(fromOffset) > size || needle > size - fromOffset)
        return -1;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(fText.data());
    const unsigned char* key = reinterpret_cast<const unsigned char*>(string);
    const unsigned char first = Lower(key[0]);
    const unsigned char firstUpper = first >= 'a' && first <= 'z' ? first - 32 : first;
    // The last possible start: 10 bytes and a 3-byte key give 7, so text[i + k] stays in range.
    const size_t last = size - needle;
    for (size_t i = fromOffset; i <= last; i++) {
        if (text[i] != first && text[i] != firstUpper)
            continue;
        size_t k = 1;
        while (k < needle && Lower(text[i + k]) == Lower(key[k]))
            k++;
        if (k == needle)
            return static_cast<int32>(i);
    }
    return -1;
}

void BString::CopyInto(char* into, int32 fromOffset, int32 length) const {
    if (into == nullptr || fromOffset < 0 || length <= 0)
        return;
    const size_t size = fText.size();
    if (static_cast<size_t>(fromOffset) >= size)
        return;
    // With 5 bytes, offset 3 and length 10, count is 2. No terminating zero is written; the caller
    // has to add it.
    size_t count = std::min(static_cast<size_t>(length), size - fromOffset);
    std::memcpy(into, fText.data() + fromOffset, count);
}

BString& BString::CopyInto(BString& into, int32 fromOffset, int32 length) const {
    // Clearing into would destroy the source when both are one object, so a duplicate serves as
    // the source.
    if (&into == this) {
        BString copy(*this);
        return copy.CopyInto(into, fromOffset, length);
    }
    into.fText.clear();
    if (fromOffset < 0 || length <= 0)
        return into;
    const size_t size = fText.size();
    if (static_cast<size_t>(fromOffset) >= size)
        return into;
    size_t count = std::min(static_cast<size_t>(length), size - fromOffset);
    into.fText.assign(fText.data() + fromOffset, count);
    return into;
}
