// Inside the kits: tells a window whether it can be seen, as the platform reports it.
#pragma once

class BWindow;
class QWindow;

namespace kvarnel_private {

// How the watch reaches the window's state and hook.
struct OnScreenAccess {
    // Locks the window and calls its hook when seen differs from what it knew.
    static void Report(BWindow* window, bool seen);
};

// From now on, every change of native's exposure (shown, hidden, minimised, restored,
// and covered or on another workspace where the platform reports it) reaches window.
// Once per native window; main thread.
void WatchOnScreen(BWindow* window, QWindow* native);

}  // namespace kvarnel_private
