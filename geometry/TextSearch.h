// Searches in a file's text where it lies, bounded on both sides, a machine word at a time:
// the reader's keyword and delimiter searches, which may cross megabytes of text that holds
// nothing they look for.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvarnel_private {

// The first occurrence of key (two characters or more) that lies wholly within
// [from, end), or nullptr.
const char* FindText(const char* from, const char* end, std::string_view key);

// The same with ASCII letters matched in either case.
const char* FindTextAnyCase(const char* from, const char* end, std::string_view key);

}  // namespace kvarnel_private
