// Constants and the shared look of the controls, boxes and menus.
#pragma once

#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

// Modifier keys of a menu item's shortcut, on top of the command key (Ctrl).
constexpr uint32 B_SHIFT_KEY = 0x00000001;
constexpr uint32 B_COMMAND_KEY = 0x00000002;
constexpr uint32 B_OPTION_KEY = 0x00000040;

class QColor;
class QFont;
class QString;

namespace kvarnel_private {

// The background every control, box and menu bar sits on.
constexpr rgb_color kPanelColor = {216, 216, 216, 255};
// The keyboard focus on a control.
constexpr rgb_color kNavigationColor = {0, 0, 229, 255};

// Halfway towards the panel colour: how a disabled control shows its colours.
QColor Dimmed(const QColor& c);

// The small plain font that controls and boxes draw their text in; small enough
// that the fixed layouts (a 17-pixel menu bar, sliders in 70-pixel boxes) fit.
QFont ControlFont();
// The font of menu bars and menus.
QFont MenuFont();
// A label as Qt shows it in a menu: '&' stays a plain character.
QString MenuText(const char* label);

}  // namespace kvarnel_private
