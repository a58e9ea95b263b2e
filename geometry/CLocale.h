// Numbers in files always use the C locale's point, whatever locale the program runs in.
#pragma once

#include <locale.h>

namespace kvarnel_private {

// The C locale, made once.
inline locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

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

}  // namespace kvarnel_private
