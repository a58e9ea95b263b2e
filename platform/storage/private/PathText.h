// Path text helpers shared by the storage classes.
#pragma once

#include <string>

namespace kvarnel_private {

// An absolute form of path: a relative one is taken from the current directory, doubled
// slashes and "." components are dropped, and so is a trailing slash. ".." is kept.
// "" when path is null or empty, or when the current directory cannot be found.
std::string AbsolutePath(const char* path);

// Everything before the last component ("/" for a top-level entry).
std::string ParentText(const std::string& path);

// The last component ("" for "/").
std::string LeafText(const std::string& path);

}  // namespace kvarnel_private
