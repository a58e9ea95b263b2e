// Inside the kits: the look every widget of the program shares, light or dark
// as the desktop prefers, whatever the desktop's theme otherwise.
#pragma once

#include <optional>
#include <string>

class QApplication;
class QPalette;

namespace kvarnel_private {

enum class ColorScheme { kLight, kDark };

// What the desktop says of its preference.
struct SchemeHints {
    // The portal's org.freedesktop.appearance color-scheme: 0 no preference,
    // 1 dark, 2 light; none when no portal answered.
    std::optional<unsigned> portal;
    // GTK_THEME ("Adwaita:dark"); none when unset.
    std::optional<std::string> gtkThemeVariable;
    // The desktop's gtk-theme setting ("Adwaita-dark"); none when unknown.
    std::optional<std::string> gtkThemeSetting;
};

// The portal's answer when it has a preference, else the GTK theme's name:
// dark for a GTK_THEME with the ":dark" variant, or, without GTK_THEME, a
// gtk-theme setting that ends in "-dark"; light otherwise.
ColorScheme ChooseColorScheme(const SchemeHints& hints);

// Whether a session bus may answer at ADDRESS (DBUS_SESSION_BUS_ADDRESS, null
// when unset) with RUNTIMEDIR (XDG_RUNTIME_DIR): false only when every way there
// is a socket path that does not exist, or no address is set and no
// RUNTIMEDIR/bus exists. Connecting then would only start Qt's bus thread, or
// have libdbus launch a bus of its own.
bool SessionBusMayAnswer(const char* address, const char* runtimeDir);

// Asks the running desktop: the portal over the session bus (only when one
// runs, with a short wait), GTK_THEME and gsettings.
SchemeHints DesktopSchemeHints();

// The panel greys and the text that the kits' own controls draw with, for
// every colour role, so that Qt's widgets (menus, alerts, panels, the colour
// dialog) match them.
QPalette KitPalette(ColorScheme scheme);

// Follows the desktop's light or dark preference: the kits' colours, the
// application's palette and a style that draws with it.
void ApplyKitLook(QApplication* app);

}  // namespace kvarnel_private
