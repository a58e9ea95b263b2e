// Number conversions of the reader and the writer, exact to the C library's and in the C
// locale, but several times faster, since a model has thousands of numbers.
#pragma once

#include "platform/support/SupportDefs.h"

namespace kvarnel_private {

// strtol(text, nullptr, 10), held to 32 bits the way a 32-bit long saturates.
int32 ParseInteger(const char* text);

// strtod(text, nullptr) in the C locale, rounded to the nearest float.
float ParseCoordinate(const char* text);

// Writes value as printf's "%f" does in the C locale and returns the end of the text (not
// terminated). Room for 330 characters covers every double.
char* FormatFixed(double value, char* out);

}  // namespace kvarnel_private
