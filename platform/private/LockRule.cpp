#include "platform/private/LockRule.h"

#include <string>

#include "platform/app/Looper.h"
#include "platform/interface/View.h"
#include "platform/private/QtBridge.h"
#include "platform/support/Misuse.h"

namespace kvarnel_private {

void CheckWindowLock(const BLooper* window, const char* call) {
    if (window == nullptr || IsMainThread() || window->IsLocked())
        return;
    ReportMisuse(std::string(call) + " on window \"" + window->Name() +
                 "\" from a thread that does not hold its lock: Lock() the window first, "
                 "or post a message to it");
}

bool CheckFreeToAdd(const BView* child, const BView* parent, const char* call) {
    if (child->Parent() != nullptr || child->Window() != nullptr || child->Bitmap() != nullptr) {
        ReportMisuse(std::string(call) + ": view \"" + child->Name() +
                     "\" already belongs to a parent, a window or a bitmap; call RemoveSelf "
                     "first");
        return false;
    }
    for (const BView* p = parent; p != nullptr; p = p->Parent()) {
        if (p == child) {
            ReportMisuse(std::string(call) + ": view \"" + child->Name() +
                         "\" cannot be added under itself or one of its own children");
            return false;
        }
    }
    return true;
}

}  // namespace kvarnel_private
