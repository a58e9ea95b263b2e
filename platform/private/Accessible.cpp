#include "platform/private/Accessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/app/Window.h"
#include "platform/interface/Box.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Control.h"
#include "platform/interface/Slider.h"
#include "platform/private/QtBridge.h"
#include "platform/private/WindowWidget.h"

namespace kvarnel_private {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

const char* const kChannelNames[3] = {"red", "green", "blue"};

uint8 Channel(rgb_color color, int32 channel) {
    return channel == 0 ? color.red : channel == 1 ? color.green : color.blue;
}

// "red 255, green 0, blue 255"
QString ColorText(rgb_color color) {
    return QStringLiteral("red %1, green %2, blue %3")
        .arg(color.red)
        .arg(color.green)
        .arg(color.blue);
}

// A change a screen reader asks for comes outside any event of the window, so
// without its lock.
class WindowLock {
public:
    explicit WindowLock(BView* view) : fWindow(view->Window()) {
        if (fWindow != nullptr && !fWindow->Lock())
            fWindow = nullptr;
    }
    ~WindowLock() {
        if (fWindow != nullptr)
            fWindow->Unlock();
    }
    WindowLock(const WindowLock&) = delete;
    WindowLock& operator=(const WindowLock&) = delete;

private:
    BWindow* fWindow;
};

}  // namespace

// Any view's widget. Everything is read from the view when asked, so nothing is
// out of date, and nothing is read once the view is gone.
class AccessibleView : public QAccessibleWidget {
public:
    explicit AccessibleView(QWidget* widget, QAccessible::Role role = QAccessible::Client)
        : QAccessibleWidget(widget, role) {}

    QAccessible::Role role() const override {
        BView* view = View();
        if (view == nullptr)
            return QAccessibleWidget::role();
        if (dynamic_cast<BBox*>(view) != nullptr)
            return QAccessible::Grouping;
        // A view that draws something of its own, given a name by its window.
        if (view->AccessibleName()[0] != '\0')
            return QAccessible::Canvas;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text type) const override {
        BView* view = View();
        if (view != nullptr && type == QAccessible::Name)
            return Name(view);
        return QAccessibleWidget::text(type);
    }

protected:
    BView* View() const { return ViewOfWidget(object()); }

private:
    // The name the window gave, else the label the view shows.
    static QString Name(BView* view) {
        if (view->AccessibleName()[0] != '\0')
            return Utf8(view->AccessibleName());
        if (auto* control = dynamic_cast<BControl*>(view))
            return Utf8(control->Label());
        if (auto* box = dynamic_cast<BBox*>(view))
            return Utf8(box->Label());
        return {};
    }
};

// A control with a value between limits, which a screen reader reads and may set as
// the user would.
class AccessibleValue : public AccessibleView, public QAccessibleValueInterface {
public:
    explicit AccessibleValue(QWidget* widget) : AccessibleView(widget, QAccessible::Slider) {}

    QAccessible::Role role() const override { return QAccessible::Slider; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return AccessibleView::interface_cast(type);
    }
};

// A slider: its value, limits and key step. The limit labels ("out", "in") say which
// way is which.
class AccessibleSlider final : public AccessibleValue {
public:
    using AccessibleValue::AccessibleValue;

    QString text(QAccessible::Text type) const override {
        if (const BSlider* slider = Slider()) {
            if (type == QAccessible::Value)
                return QString::number(slider->Value());
            if (type == QAccessible::Description && slider->MinLimitLabel()[0] != '\0' &&
                slider->MaxLimitLabel()[0] != '\0') {
                return QStringLiteral("from %1 to %2")
                    .arg(Utf8(slider->MinLimitLabel()), Utf8(slider->MaxLimitLabel()));
            }
        }
        return AccessibleValue::text(type);
    }

    QVariant currentValue() const override {
        const BSlider* slider = Slider();
        return slider ? QVariant(slider->Value()) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        BSlider* slider = Slider();
        if (slider == nullptr || !slider->IsEnabled())
            return;
        WindowLock lock(slider);
        slider->StepTo(value.toLongLong());
    }
    QVariant minimumValue() const override { return Limit(false); }
    QVariant maximumValue() const override { return Limit(true); }
    QVariant minimumStepSize() const override {
        const BSlider* slider = Slider();
        return slider ? QVariant(slider->KeyIncrementValue()) : QVariant();
    }

private:
    BSlider* Slider() const { return dynamic_cast<BSlider*>(View()); }
    QVariant Limit(bool maximum) const {
        const BSlider* slider = Slider();
        if (slider == nullptr)
            return {};
        int32 low = 0, high = 0;
        slider->GetLimits(&low, &high);
        return maximum ? high : low;
    }
};

// A colour control: its colour as red, green and blue, and as its value the channel
// the arrow keys change, 0 to 255.
class AccessibleColorControl final : public AccessibleValue {
public:
    using AccessibleValue::AccessibleValue;

    QString text(QAccessible::Text type) const override {
        if (const BColorControl* control = Control()) {
            const rgb_color color = control->ValueAsColor();
            if (type == QAccessible::Description)
                return ColorText(color);
            if (type == QAccessible::Value) {
                const int32 channel = control->KeyChannel();
                return QStringLiteral("%1 %2")
                    .arg(QLatin1String(kChannelNames[channel]))
                    .arg(Channel(color, channel));
            }
        }
        return AccessibleValue::text(type);
    }

    QVariant currentValue() const override {
        const BColorControl* control = Control();
        if (control == nullptr)
            return {};
        return static_cast<int>(Channel(control->ValueAsColor(), control->KeyChannel()));
    }
    void setCurrentValue(const QVariant& value) override {
        BColorControl* control = Control();
        if (control == nullptr || !control->IsEnabled())
            return;
        WindowLock lock(control);
        const uint8 level = static_cast<uint8>(std::clamp(value.toInt(), 0, 255));
        rgb_color color = control->ValueAsColor();
        uint8* channels[3] = {&color.red, &color.green, &color.blue};
        *channels[control->KeyChannel()] = level;
        control->SetByUser(color);
    }
    QVariant minimumValue() const override { return 0; }
    QVariant maximumValue() const override { return 255; }
    QVariant minimumStepSize() const override { return 1; }

private:
    BColorControl* Control() const { return dynamic_cast<BColorControl*>(View()); }
};

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // A view's widget has no meta-object of its own: Qt asks by its base's name.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A window is a frame, named by its title.
    if (dynamic_cast<WindowWidget*>(object) != nullptr)
        return new QAccessibleWidget(widget, QAccessible::Window);
    BView* view = ViewOfWidget(object);
    if (view == nullptr)
        return nullptr;
    if (dynamic_cast<BSlider*>(view) != nullptr)
        return new AccessibleSlider(widget);
    if (dynamic_cast<BColorControl*>(view) != nullptr)
        return new AccessibleColorControl(widget);
    return new AccessibleView(widget);
}

}  // namespace

void InstallAccessibleFactory() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}

void AnnounceValueChange(BControl* control) {
    // Nothing to tell while no screen reader listens.
    if (!IsMainThread() || !QAccessible::isActive())
        return;
    QWidget* widget = control->Widget();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr || accessible->valueInterface() == nullptr)
        return;
    QAccessibleValueChangeEvent changed(widget, accessible->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&changed);
    // A colour control's description gives the whole colour.
    if (dynamic_cast<BColorControl*>(control) != nullptr) {
        QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

}  // namespace kvarnel_private
