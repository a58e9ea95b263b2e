// Inside the kits: the look every widget of the program shares, whatever the
// desktop's theme.
#pragma once

class QApplication;
class QPalette;

namespace kvarnel_private {

// The light panel greys and the dark text that the kits' own controls draw
// with, for every colour role, so that Qt's widgets (menus, alerts, panels,
// the colour dialog) match them. A dark desktop theme would otherwise hand
// them white text to draw on the kits' light greys.
QPalette KitPalette();

// Gives the application that palette and a style that draws with it.
void ApplyKitLook(QApplication* app);

}  // namespace kvarnel_private
