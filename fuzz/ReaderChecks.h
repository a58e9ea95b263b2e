// What a user relies on after reading any bytes, checked by the fuzzer on every input and
// by the tests on the seed corpus and every input that ever broke the reader.
#pragma once

#include <cstddef>
#include <string>

#include "geometry/Reader.h"

// Reads bytes with options and checks the outcome; the empty string when every check
// holds, else what failed. Uses the program's tables and a file in the temporary folder.
std::string CheckReading(const char* bytes, size_t size, ReaderOptions options);
