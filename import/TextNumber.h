// A number in the text of a mesh file, as strtod and the exporters write it.
#pragma once

#include <string_view>

// Whether a number that from_chars found out of range has a negative exponent:
// too small for the type, which is 0 to it, rather than too large.
bool IsUnderflow(std::string_view number);

// The whole of `word` as a double: a leading '+' taken (but not "+-" or "++"),
// one too large infinite (refused later as not finite), one too small 0.
// False where the word is not a number.
bool ReadNumber(std::string_view word, double* value);
