#include "platform/private/KitLook.h"

#include <QApplication>
#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/interface/ControlDefs.h"

namespace kvarnel_private {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

QColor Q(rgb_color c) {
    return QColor(c.red, c.green, c.blue);
}

bool IsSocket(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// A D-Bus address value with its %XX escapes undone.
std::string Unescaped(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() &&
            std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
            continue;
        }
        out += value[i];
    }
    return out;
}

std::optional<unsigned> PortalColorScheme() {
    if (!SessionBusMayAnswer(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                             std::getenv("XDG_RUNTIME_DIR")))
        return std::nullopt;
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Only a portal that runs already: starting one could take seconds.
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(service).value())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(read, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // A variant in a variant.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const unsigned scheme = value.toUInt(&ok);
    return ok ? std::optional<unsigned>(scheme) : std::nullopt;
}

std::optional<std::string> GtkThemeSetting() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("gtk-theme")});
    if (!process.waitForFinished(500) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(100);
        return std::nullopt;
    }
    // 'Adwaita-dark', quoted.
    QString name = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
        name = name.mid(1, name.size() - 2);
    return name.toStdString();
}

}  // namespace

ColorScheme ChooseColorScheme(const SchemeHints& hints) {
    if (hints.portal == 1u)
        return ColorScheme::kDark;
    if (hints.portal == 2u)
        return ColorScheme::kLight;
    if (hints.gtkThemeVariable.has_value() && !hints.gtkThemeVariable->empty())
        return Lower(*hints.gtkThemeVariable).find(":dark") != std::string::npos
                   ? ColorScheme::kDark
                   : ColorScheme::kLight;
    if (hints.gtkThemeSetting.has_value() && EndsWith(Lower(*hints.gtkThemeSetting), "-dark"))
        return ColorScheme::kDark;
    return ColorScheme::kLight;
}

bool SessionBusMayAnswer(const char* address, const char* runtimeDir) {
    if (address == nullptr || address[0] == '\0')
        return runtimeDir != nullptr && runtimeDir[0] != '\0' &&
               IsSocket(std::string(runtimeDir) + "/bus");
    // Ways to the bus are separated by ';', a way's key=value pairs by ','.
    for (const std::string& way : Split(address, ';')) {
        if (way.empty())
            continue;
        if (way.rfind("unix:", 0) != 0)
            return true;  // abstract sockets, tcp, launchers: only trying tells
        bool hasPath = false;
        for (const std::string& pair : Split(way.substr(5), ',')) {
            if (pair.rfind("path=", 0) != 0)
                continue;
            hasPath = true;
            if (IsSocket(Unescaped(pair.substr(5))))
                return true;
        }
        if (!hasPath)
            return true;
    }
    return false;
}

SchemeHints DesktopSchemeHints() {
    SchemeHints hints;
    hints.portal = PortalColorScheme();
    if (hints.portal == 1u || hints.portal == 2u)
        return hints;
    if (const char* theme = std::getenv("GTK_THEME"); theme != nullptr && theme[0] != '\0') {
        hints.gtkThemeVariable = theme;
        return hints;
    }
    hints.gtkThemeSetting = GtkThemeSetting();
    return hints;
}

QPalette KitPalette(ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::kDark;
    const KitColors& colors = dark ? kDarkColors : kLightColors;
    const QColor panel = Q(colors.panel);
    const QColor text = Q(colors.text);
    const QColor dimmed = dark ? QColor(136, 136, 136) : QColor(128, 128, 128);
    const QColor base = dark ? QColor(32, 32, 32) : QColor(Qt::white);
    const QColor button = dark ? QColor(72, 72, 72) : QColor(232, 232, 232);
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, panel);
        palette.setColor(group, QPalette::WindowText, disabled ? dimmed : text);
        palette.setColor(group, QPalette::Base, disabled ? panel : base);
        palette.setColor(group, QPalette::AlternateBase,
                         dark ? QColor(44, 44, 44) : QColor(232, 232, 232));
        palette.setColor(group, QPalette::Text, disabled ? dimmed : text);
        palette.setColor(group, QPalette::PlaceholderText, dimmed);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, disabled ? dimmed : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, dark ? QColor(96, 96, 96) : QColor(Qt::white));
        palette.setColor(group, QPalette::Midlight,
                         dark ? QColor(80, 80, 80) : QColor(232, 232, 232));
        palette.setColor(group, QPalette::Mid, dark ? QColor(44, 44, 44) : QColor(184, 184, 184));
        palette.setColor(group, QPalette::Dark, dark ? QColor(32, 32, 32) : QColor(152, 152, 152));
        palette.setColor(group, QPalette::Shadow, dark ? QColor(16, 16, 16) : QColor(96, 96, 96));
        // Selections as the menu bar shows them.
        palette.setColor(group, QPalette::Highlight, Q(colors.selection));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase,
                         dark ? QColor(64, 64, 48) : QColor(255, 255, 208));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Link, dark ? QColor(120, 170, 255) : QColor(0, 0, 229));
        palette.setColor(group, QPalette::LinkVisited,
                         dark ? QColor(190, 140, 240) : QColor(85, 26, 139));
    }
    return palette;
}

void ApplyKitLook(QApplication* app) {
    const ColorScheme scheme = ChooseColorScheme(DesktopSchemeHints());
    UsePanelColors(scheme == ColorScheme::kDark ? kDarkColors : kLightColors);
    // A style that draws with the palette it is given, on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app->setStyle(fusion);
    QApplication::setPalette(KitPalette(scheme));
}

}  // namespace kvarnel_private
