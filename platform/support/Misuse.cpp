/*
 * Reports go to one atomic, process-wide catcher or, without one, to standard error and an abort
 * unless NDEBUG is defined.
 */
#include "platform/support/Misuse.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kvarnel_private {
namespace {

std::atomic<MisuseCatcher> gCatcher{nullptr};

}  // namespace

void ReportMisuse(const std::string& sentence) {
    // A single load, so the catcher tested is the one called.
    if (MisuseCatcher catcher = gCatcher.load()) {
        catcher(sentence);
        return;
    }
#ifndef NDEBUG
    std::fprintf(stderr, "kvarnel: %s\n", sentence.c_str());
    std::abort();
#endif
}

MisuseCatcher SetMisuseCatcher(MisuseCatcher catcher) {
    return gCatcher.exchange(catcher);
}

}  // namespace kvarnel_private
