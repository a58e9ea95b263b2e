#include "platform/private/KitLook.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyleFactory>

#include "platform/interface/ControlDefs.h"

namespace kvarnel_private {

QPalette KitPalette() {
    const QColor panel(kPanelColor.red, kPanelColor.green, kPanelColor.blue);
    const QColor text(Qt::black);
    const QColor dimmed(128, 128, 128);
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, panel);
        palette.setColor(group, QPalette::WindowText, disabled ? dimmed : text);
        palette.setColor(group, QPalette::Base, disabled ? panel : QColor(Qt::white));
        palette.setColor(group, QPalette::AlternateBase, QColor(232, 232, 232));
        palette.setColor(group, QPalette::Text, disabled ? dimmed : text);
        palette.setColor(group, QPalette::PlaceholderText, dimmed);
        palette.setColor(group, QPalette::Button, QColor(232, 232, 232));
        palette.setColor(group, QPalette::ButtonText, disabled ? dimmed : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, QColor(232, 232, 232));
        palette.setColor(group, QPalette::Mid, QColor(184, 184, 184));
        palette.setColor(group, QPalette::Dark, QColor(152, 152, 152));
        palette.setColor(group, QPalette::Shadow, QColor(96, 96, 96));
        // Selections as the menu bar shows them.
        palette.setColor(group, QPalette::Highlight, QColor(152, 152, 152));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 208));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Link, QColor(0, 0, 229));
        palette.setColor(group, QPalette::LinkVisited, QColor(85, 26, 139));
    }
    return palette;
}

void ApplyKitLook(QApplication* app) {
    // A style that draws with the palette it is given, on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app->setStyle(fusion);
    QApplication::setPalette(KitPalette());
}

}  // namespace kvarnel_private
