#include "platform/private/ShowHook.h"

namespace kvarnel_private {

namespace {
ShowHook* gHook = nullptr;
}

void SetShowHook(ShowHook* hook) {
    gHook = hook;
}

ShowHook* CurrentShowHook() {
    return gHook;
}

}  // namespace kvarnel_private
