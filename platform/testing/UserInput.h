// What a person does at the keyboard and the mouse, and what they then see, for
// tests: keys and the wheel delivered to a view as the platform would, the
// keyboard focus, the close box, and the dialogs on screen. Main thread; never
// sleeps.
#pragma once

#include "platform/support/SupportDefs.h"

class BView;
class BWindow;

namespace kvarnel_testing {

// Colour dialogs open now.
int32 ShownColorDialogs();

}  // namespace kvarnel_testing
