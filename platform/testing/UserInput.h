// What a person does at the keyboard and the mouse, and what they then see, for
// tests: keys and the wheel delivered as the platform would, the keyboard focus,
// the close box, and the dialogs on screen. Main thread; never sleeps.
#pragma once

#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"

class BView;
class BWindow;

namespace kvarnel_testing {

enum class Key {
    kTab,
    kShiftTab,
    kLeft,
    kRight,
    kUp,
    kDown,
    kPageUp,
    kPageDown,
    kHome,
    kEnd,
    kCtrlQ,
};

// Makes the window the active one, as a click on its title bar does.
void Activate(BWindow* window);
// The view that has the keyboard focus in the window; null when none has.
BView* FocusedView(const BWindow* window);
// A key pressed while the window is the active one: it goes to the focused
// view, or to the window itself when no view has the focus.
void PressKey(BWindow* window, Key key);
// Notches of the mouse wheel over the view, away from the user when positive.
void TurnWheel(BView* view, int notches);
// The close box of the window's title bar.
void PressCloseBox(BWindow* window);

enum class DesktopState { kNormal, kMaximised, kFullScreen };
// What the window manager does when the user maximises, fills the screen with
// or restores the window: the window takes the state and the size it is given.
void SetDesktopState(BWindow* window, DesktopState state);
// Where the view shows, in the window's content area in pixels.
BRect ShownFrame(const BView* view);

// Colour dialogs open now.
int32 ShownColorDialogs();

}  // namespace kvarnel_testing
