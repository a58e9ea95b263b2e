#include "platform/interface/Control.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include "platform/app/Messenger.h"
#include "platform/app/Window.h"
#include "platform/private/Accessible.h"
#include "platform/private/LockRule.h"

namespace kvarnel_private {

QFont ControlFont() {
    QFont font;
    font.setPixelSize(11);
    return font;
}

const KitColors kLightColors = {
    .panel = {216, 216, 216, 255},
    .text = {0, 0, 0, 255},
    .boxEdge = {152, 152, 152, 255},
    .lit = {255, 255, 255, 255},
    .sunk = {128, 128, 128, 255},
    .hashMarks = {120, 120, 120, 255},
    .navigation = {0, 0, 229, 255},
    .selection = {152, 152, 152, 255},
};

const KitColors kDarkColors = {
    .panel = {53, 53, 53, 255},
    .text = {232, 232, 232, 255},
    .boxEdge = {24, 24, 24, 255},
    .lit = {96, 96, 96, 255},
    .sunk = {20, 20, 20, 255},
    .hashMarks = {176, 176, 176, 255},
    .navigation = {110, 160, 255, 255},
    .selection = {96, 96, 96, 255},
};

namespace {
const KitColors* gColors = &kLightColors;
}  // namespace

const KitColors& PanelColors() {
    return *gColors;
}

void UsePanelColors(const KitColors& colors) {
    gColors = &colors;
}

QColor Dimmed(const QColor& c) {
    const rgb_color panel = PanelColors().panel;
    return QColor((c.red() + panel.red) / 2, (c.green() + panel.green) / 2,
                  (c.blue() + panel.blue) / 2);
}

}  // namespace kvarnel_private

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fLabel(label ? label : "") {
    if (message) {
        SetMessage(message);
    }
    SetViewColor(kvarnel_private::PanelColors().panel);
    SetLowColor(kvarnel_private::PanelColors().panel);
}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label) {
    std::string text = label ? label : "";
    if (text == fLabel) {
        return;
    }
    fLabel = std::move(text);
    Invalidate();
}

void BControl::SetValue(int32 value) {
    kvarnel_private::CheckWindowLock(Window(), "BControl::SetValue");
    if (value == fValue) {
        return;
    }
    fValue = value;
    Invalidate();
    ValueChanged();
    kvarnel_private::AnnounceValueChange(this);
}

void BControl::SetEnabled(bool enabled) {
    kvarnel_private::CheckWindowLock(Window(), "BControl::SetEnabled");
    if (enabled == fEnabled) {
        return;
    }
    fEnabled = enabled;
    // A disabled control takes no keyboard focus either; one that has it gives it up.
    if (QWidget* widget = Widget()) {
        widget->setEnabled(enabled);
    }
    Invalidate();
}

status_t BControl::Invoke(BMessage* message) {
    if (HasTarget()) {
        return BInvoker::Invoke(message);
    }
    BMessage* toSend = message ? message : Message();
    BWindow* window = Window();
    if (!toSend || !window) {
        return B_BAD_VALUE;
    }
    return BMessenger(window).SendMessage(toSend);
}

void BControl::ValueChanged() {}
