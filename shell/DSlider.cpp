#include "shell/DSlider.h"

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/support/Message.h"

const rgb_color LB = {170, 170, 255, 255};
const rgb_color DB = {0, 140, 225, 255};

DSlider::DSlider(BRect frame, const char* label, int32 minValue, int32 maxValue,
                 const char* minLabel, const char* maxLabel, int32 hashMarkCount, BMessage* message)
    : BSlider(frame, nullptr, label, message, minValue, maxValue, B_BLOCK_THUMB,
              B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE),
      // Sliders are built by the main window's constructor, when that window is
      // already the application's first (and only) one: it is the target.
      target(be_app ? be_app->WindowAt(0) : nullptr) {
    // One object in both roles; the base deletes it once.
    SetModificationMessage(message);
    SetHashMarks(B_HASH_MARKS_BOTTOM);
    SetHashMarkCount(hashMarkCount);
    SetLimitLabels(minLabel, maxLabel);
    SetBarColor(LB);
    UseFillColor(true, &DB);
}

DSlider::~DSlider() {}

// The base asks for the text at every change of the value (the user's or
// SetValue's) and when the slider first draws. That is how the window hears of
// the zoom: its hook is called here, synchronously, on the window thread with the
// window locked, not through its queue. The hook is const; what it changes is
// the window's.
const char* DSlider::UpdateText() const {
    BMessage* message = ModificationMessage();
    if (message != nullptr && target != nullptr) {
        target->MessageReceived(message);
    }
    return nullptr;
}
