// The environment of every GUI test program, set before main and so before Qt
// starts: Qt's offscreen platform, whose screen is larger than the largest
// window, as a desktop's is, so that a maximised window gets all of it; no
// platform theme; the light look, whatever the desktop running the tests
// prefers; no session bus to ask.
#include <cstdlib>

#include "platform/testing/Environment.h"

namespace {

const bool kSet = [] {
    setenv("QT_QPA_PLATFORM",
           "offscreen:configfile=" KVARNEL_SOURCE_DIR "/tests/offscreen-screen.json", 1);
    kvarnel_testing::UseTheKitsOwnLook();
    return true;
}();

}  // namespace
