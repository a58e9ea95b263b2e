// Inside the kits: whether the display a Qt platform would open answers, asked
// before Qt is started, since Qt ends the process when none does.
#pragma once

#include <string>

namespace kvarnel_private {

// Empty when the X server that name (DISPLAY) names takes a connection; else
// the line that says which display could not be opened and why.
std::string ProbeX11Display(const char* name);

// The same for the Wayland compositor that WAYLAND_DISPLAY (or "wayland-0")
// names in XDG_RUNTIME_DIR.
std::string ProbeWaylandDisplay();

}  // namespace kvarnel_private
