// Numbers in files always use the C locale's point, whatever locale the program runs in.
#pragma once

#include <locale.h>

namespace geometry_detail {

// The C locale, made once.
locale_t CLocale();

// Switches this thread to the C locale for its lifetime.
class ScopedCLocale {
public:
    ScopedCLocale() : fPrevious(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(fPrevious); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t fPrevious;
};

}  // namespace geometry_detail
