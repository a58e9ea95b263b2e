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

// The colours the kits' own controls, boxes and menu bars paint with: light
// greys and black text, or their dark counterparts on a dark desktop.
struct KitColors {
    rgb_color panel;       // the background every control, box and menu bar sits on
    rgb_color text;        // labels, value texts, menu titles
    rgb_color boxEdge;     // a box's border
    rgb_color lit;         // the lit side of an edge
    rgb_color sunk;        // the shaded side of a sunk bar, ramp or swatch
    rgb_color hashMarks;   // a slider's hash marks
    rgb_color navigation;  // the keyboard focus on a control
    rgb_color selection;   // a menu title that is open
};

// The light look, and the dark one.
extern const KitColors kLightColors;
extern const KitColors kDarkColors;
// The look in use: light until the application follows a dark desktop.
const KitColors& PanelColors();
void UsePanelColors(const KitColors& colors);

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
