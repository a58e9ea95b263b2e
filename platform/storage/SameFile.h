// Whether a file about to be written is one that must not be: the model it was made from.
#pragma once

// True when path and other, links followed, name one regular file: the same name, a link to
// it, or another hard link of it. False when either does not exist.
bool same_regular_file(const char* path, const char* other);

// The same for a file already open as fd (standard output appended to a file).
bool same_regular_file(int fd, const char* other);
