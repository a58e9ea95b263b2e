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

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A plain decimal such as models hold (-0.3113, 12.5), converted without the library: its
// digits make an integer of at most 2^53 with at most 22 of them after the point, so the
// integer and the power of ten are exact doubles and their one division rounds as the
// library rounds the decimal itself. False for anything else (an exponent, a hexadecimal
// form, a leading point, too many digits), which the library converts.
inline bool PlainDecimal(const char* p, const char* end, double* value) {
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    if (p == end || !IsDigit(*p))
        return false;
    uint64 digits = 0;
    int count = 0;
    for (; p < end && IsDigit(*p); p++, count++)
        digits = digits * 10 + static_cast<uint64>(*p - '0');
    int after = 0;
    if (p < end && *p == '.') {
        for (p++; p < end && IsDigit(*p); p++, after++)
            digits = digits * 10 + static_cast<uint64>(*p - '0');
    }
    // Nineteen digits cannot overflow.
    if (count + after > 19 || digits > (uint64(1) << 53) || after > 22)
        return false;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X'))
        return false;
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[after];
    *value = negative ? -magnitude : magnitude;
    return true;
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
        // Capping at 2^31 after each digit keeps a long run from overflowing the int64, yet leaves
        // room for "-2147483648".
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
    double plain;
    if (PlainDecimal(p, end, &plain))
        return static_cast<float>(plain);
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
