// A string of bytes, kept with a terminating zero.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BString {
public:
    BString() = default;
    BString(const char* string) { SetTo(string); }
    BString(const char* string, int32 maxLength) { SetTo(string, maxLength); }
    BString(const BString&) = default;
    BString& operator=(const BString&) = default;

    // Copies up to the first zero byte; null gives the empty string.
    BString& operator=(const char* string) { return SetTo(string); }
    BString& SetTo(const char* string);
    // Copies at most maxLength bytes, stopping early at a zero byte.
    BString& SetTo(const char* string, int32 maxLength);

    const char* String() const { return fText.c_str(); }
    int32 Length() const { return static_cast<int32>(fText.size()); }

    // Offset of the first occurrence of string at or after fromOffset, -1 when there is
    // none. A negative fromOffset, or null or empty string, finds nothing.
    int32 FindFirst(const char* string, int32 fromOffset = 0) const;
    // The same, ignoring ASCII letter case.
    int32 IFindFirst(const char* string, int32 fromOffset = 0) const;

    // Copies the bytes from `from` up to `from + length` (not included), clipped to the
    // text, into buffer, which it does not terminate. Nothing is copied for a negative
    // from or length.
    void CopyInto(char* into, int32 fromOffset, int32 length) const;
    // The same bytes as the text of into (empty when nothing is copied).
    BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;

    bool operator==(const BString& other) const = default;
    bool operator==(const char* other) const { return other != nullptr && fText == other; }

private:
    std::string fText;
};
