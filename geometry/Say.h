// The reader's and the writer's diagnostic lines go to a stream the caller gives, or nowhere.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace kvarnel_private {

__attribute__((format(printf, 2, 3))) inline void Say(FILE* log, const char* format, ...) {
    if (log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
}

}  // namespace kvarnel_private
