// Arbitrary bytes through the reader, and whatever model it accepts through the writer:
// every check of ReaderChecks, as the first mesh alone and as every mesh centred.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/ReaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    for (ReaderOptions options :
         {ReaderOptions{}, ReaderOptions{.allObjects = true, .center = true}}) {
        const std::string failure = CheckReading(bytes, size, options);
        if (!failure.empty()) {
            std::fprintf(stderr, "fuzz_reader: %s%s\n", failure.c_str(),
                         options.allObjects ? " (all objects, centred)" : "");
            __builtin_trap();
        }
    }
    return 0;
}
