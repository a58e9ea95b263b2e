// Inside the kits: whether the display a Qt platform would open answers, asked
// before Qt is started, since Qt ends the process when none does.
#pragma once

#include <string>

namespace kvarnel_private {

// Empty when the X server that name (DISPLAY) names takes a connection; else
// the line that says which display could not be opened and why. A connection
// that was taken stays open until ReleaseProbedDisplay: a server that no other
// client holds resets when its last one goes, and for that moment refuses the
// next, which would be Qt's.
std::string ProbeX11Display(const char* name);

// Closes the connection the last probe kept, once Qt has its own.
void ReleaseProbedDisplay();

// The same for the Wayland compositor that WAYLAND_DISPLAY (or "wayland-0")
// names in XDG_RUNTIME_DIR.
std::string ProbeWaylandDisplay();

}  // namespace kvarnel_private
