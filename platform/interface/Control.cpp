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

QColor Dimmed(const QColor& c) {
    return QColor((c.red() + kPanelColor.red) / 2, (c.green() + kPanelColor.green) / 2,
                  (c.blue() + kPanelColor.blue) / 2);
}

}  // namespace kvarnel_private

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fLabel(label ? label : "") {
    if (message) {
        SetMessage(message);
    }
    SetViewColor(kvarnel_private::kPanelColor);
    SetLowColor(kvarnel_private::kPanelColor);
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
