#include "platform/kernel/SharedLibrary.h"

#include <dlfcn.h>

void* shared_library_function(const char* soname, const char* name, std::string* reason) {
    // Every symbol bound at once, as the programs' own libraries are (-z now), and none
    // of them offered to libraries loaded later.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    void* function = library != nullptr ? dlsym(library, name) : nullptr;
    if (function == nullptr && reason != nullptr) {
        const char* error = dlerror();
        *reason = error != nullptr ? error : std::string(soname) + ": no " + name;
    }
    return function;
}
