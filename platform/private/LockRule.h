// Inside the kits: the rules a caller of a window, its views and controls must
// keep, checked where the call comes in (see platform/support/Misuse.h).
#pragma once

class BLooper;
class BView;

namespace kvarnel_private {

// A window is used on the main thread, or from a thread that holds its lock.
// Reports misuse otherwise; nothing when window is null (a view not in a window).
void CheckWindowLock(const BLooper* window, const char* call);

// A view is added only while it belongs to nothing (no parent, window or
// bitmap), and never under itself. Reports misuse and returns false otherwise.
bool CheckFreeToAdd(const BView* child, const BView* parent, const char* call);

}  // namespace kvarnel_private
