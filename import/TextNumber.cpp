/*
 * Reads a whole word as a double with from_chars, whose out-of-range error covers too large and
 * too small alike; the exponent's sign tells them apart.
 */
#include "import/TextNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

bool IsUnderflow(std::string_view number) {
    for (size_t i = 0; i + 1 < number.size(); i++) {
        if ((number[i] == 'e' || number[i] == 'E') && number[i + 1] == '-')
            return true;
    }
    return false;
}

bool ReadNumber(std::string_view word, double* value) {
    // from_chars takes no '+'.
    if (word.size() >= 2 && word[0] == '+' && word[1] != '-' && word[1] != '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [next, error] = std::from_chars(word.data(), end, *value);
    if (next != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return false;
    // from_chars leaves *value as it was when out of range, so it is set here: 1e-999 gives 0,
    // -1e999 negative infinity.
    if (error == std::errc::result_out_of_range)
        *value = IsUnderflow(word) ? 0.0 : (word[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    return true;
}
