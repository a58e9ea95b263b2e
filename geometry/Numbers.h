// Number conversions of the reader, exact to the C library's and in the C locale, but
// several times faster, since a model has thousands of numbers.
#pragma once

#include <cstring>

#include "platform/support/SupportDefs.h"

namespace kvarnel_private {

// strtol on the characters from begin up to end, as if they were a string of their own,
// base 10, held to 32 bits the way a 32-bit long saturates. Reads nothing at or past end.
int32 ParseInteger(const char* begin, const char* end);

// strtod on the characters from begin up to end, as if they were a string of their own,
// in the C locale, rounded to the nearest float. Reads nothing at or past end.
float ParseCoordinate(const char* begin, const char* end);

inline int32 ParseInteger(const char* text) {
    return ParseInteger(text, text + std::strlen(text));
}

inline float ParseCoordinate(const char* text) {
    return ParseCoordinate(text, text + std::strlen(text));
}

}  // namespace kvarnel_private
