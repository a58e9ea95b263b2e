// Inside the kits: the windows that have not quit, in the order they were made.
#pragma once

#include "platform/support/SupportDefs.h"

class BWindow;

namespace kvarnel_private {

struct WindowList {
    static void Add(BWindow* window);
    static void Remove(BWindow* window);
    static int32 Count();
    static BWindow* At(int32 index);
};

}  // namespace kvarnel_private
