// A shared library that only some runs need, opened the first time one of its functions is
// asked for: a run that needs none of it (a thumbnail, a conversion to a new file) does not
// pay for loading it at its start.
#pragma once

#include <string>

// The function `name` of the library `soname`, which is opened once and stays open; nullptr
// when either cannot be found, with the loader's reason in *reason when one is given.
void* shared_library_function(const char* soname, const char* name, std::string* reason = nullptr);

// The same, as a pointer of the function's own type.
template <typename Function>
Function shared_library_function_as(const char* soname, const char* name,
                                    std::string* reason = nullptr) {
    return reinterpret_cast<Function>(shared_library_function(soname, name, reason));
}
