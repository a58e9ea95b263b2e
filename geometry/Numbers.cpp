#include "geometry/Numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "geometry/CLocale.h"

namespace kvarnel_private {

namespace {

// The C locale's white space, which strtol and strtod skip.
inline bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int32 ParseInteger(const char* text, const char* end) {
    while (text < end && IsSpace(*text))
        text++;
    bool negative = false;
    if (text < end && (*text == '+' || *text == '-'))
        negative = *text++ == '-';
    int64 value = 0;
    for (; text < end && *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > int64(INT32_MAX) + 1)
            value = int64(INT32_MAX) + 1;  // saturated already
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32>(value);
}

float ParseCoordinate(const char* text, const char* end) {
    const char* p = text;
    while (p < end && IsSpace(*p))
        p++;
    // from_chars takes no plus sign; strtod takes one sign only.
    if (p < end && *p == '+') {
        p++;
        if (p < end && (*p == '-' || *p == '+'))
            return 0.0f;
    }
    const char* digits = p + (p < end && *p == '-' ? 1 : 0);
    // Hexadecimal forms and results out of range take the library's own path.
    if (!(end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))) {
        double value = 0.0;
        std::from_chars_result r = std::from_chars(p, end, value);
        if (r.ec == std::errc())
            return static_cast<float>(value);
        if (r.ec == std::errc::invalid_argument)
            return 0.0f;
    }
    // The library needs a string of its own.
    const size_t length = static_cast<size_t>(end - text);
    char small[256];
    std::string large;
    char* token = small;
    if (length >= sizeof small) {
        large.assign(text, length);
        token = large.data();
    } else {
        std::memcpy(small, text, length);
        small[length] = '\0';
    }
    return static_cast<float>(strtod_l(token, nullptr, CLocale()));
}

}  // namespace kvarnel_private
