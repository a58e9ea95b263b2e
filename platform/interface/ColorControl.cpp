#include "platform/interface/ColorControl.h"

#include <QColor>
#include <QColorDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/app/Window.h"
#include "platform/private/Accessible.h"
#include "platform/private/KitKeys.h"

namespace {

using kvarnel_private::Dimmed;

// Pixels per column and per row of the cell grid when the caller gives no size.
constexpr float kDefaultCellWidth = 8.5f;
constexpr float kDefaultCellHeight = 6.75f;
constexpr int kMinWidth = 120;
constexpr int kMinHeight = 36;
constexpr int kRampGap = 3;
// Room above the first ramp and below the last for the focus frame.
constexpr int kFocusRoom = 3;
// Pixels at each end of a ramp that give its end value: the marker, three
// pixels wide, then still leaves the end's own colour in sight.
constexpr int kRampEnd = 2;

int Columns(color_control_layout layout) {
    switch (layout) {
        case B_CELLS_4x64:
        case B_CELLS_8x32:
        case B_CELLS_16x16:
        case B_CELLS_32x8:
        case B_CELLS_64x4:
            return static_cast<int>(layout);
    }
    return static_cast<int>(B_CELLS_32x8);
}

BRect FrameFor(BPoint leftTop, color_control_layout layout, float cellSize) {
    const int columns = Columns(layout);
    const int rows = 256 / columns;
    const bool given = cellSize > 0.0f && std::isfinite(cellSize) && cellSize < 64.0f;
    const float width = given ? columns * cellSize : columns * kDefaultCellWidth;
    const float height = given ? rows * cellSize : rows * kDefaultCellHeight;
    const int w = std::max(kMinWidth, static_cast<int>(width));
    const int h = std::max(kMinHeight, static_cast<int>(height));
    return BRect(leftTop.x, leftTop.y, leftTop.x + w - 1, leftTop.y + h - 1);
}

uint32 Pack(rgb_color c) {
    return static_cast<uint32>(c.red) << 24 | static_cast<uint32>(c.green) << 16 |
           static_cast<uint32>(c.blue) << 8;
}

uint8 Channel(rgb_color c, int index) {
    return index == 0 ? c.red : index == 1 ? c.green : c.blue;
}

void SetChannel(rgb_color& c, int index, uint8 value) {
    (index == 0 ? c.red : index == 1 ? c.green : c.blue) = value;
}

}  // namespace

// A double click on the swatch opens the colour dialog; the view's hooks only
// see single presses.
class ColorControlFilter : public QObject {
public:
    explicit ColorControlFilter(BColorControl* control) : fControl(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                if (fControl->IsEnabled()) {
                    const QPointF pos = static_cast<QMouseEvent*>(event)->position();
                    const BRect bounds = fControl->Bounds();
                    // The swatch is the square-ish part left of the ramps.
                    if (pos.x() < (bounds.Height() + 1) * 0.75 && pos.y() <= bounds.Height()) {
                        fControl->OpenColorDialog();
                        return true;
                    }
                }
                break;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                // Menu shortcuts stay the menus'.
                if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                    fControl->KeyDown(kvarnel_private::KitKey(key->key()))) {
                    return true;
                }
                break;
            }
            case QEvent::Wheel: {
                const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
                fControl->WheelTurned(delta.y() != 0 ? delta.y() : delta.x());
                return true;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                fControl->Invalidate();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    BColorControl* fControl;
};

struct BColorControl::Geometry {
    QRect swatch;
    QRect ramps[3];
    int textLeft;
};

BColorControl::BColorControl(BPoint leftTop, color_control_layout layout, float cellSize,
                             const char* name, BMessage* message, bool /*useOffscreen*/)
    : BControl(FrameFor(leftTop, layout, cellSize), name, nullptr, message,
               B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
      fLayout(layout),
      fCellSize(cellSize) {
    if (QWidget* widget = Widget()) {
        widget->setFocusPolicy(Qt::StrongFocus);
        fEventFilter = new ColorControlFilter(this);
        widget->installEventFilter(fEventFilter);
    }
}

BColorControl::~BColorControl() {
    delete fEventFilter;
}

void BColorControl::SetValue(int32 value) {
    BControl::SetValue(static_cast<int32>(static_cast<uint32>(value) & 0xFFFFFF00u));
}

void BColorControl::SetValue(rgb_color color) {
    SetValue(static_cast<int32>(Pack(color)));
}

rgb_color BColorControl::ValueAsColor() const {
    const uint32 v = static_cast<uint32>(Value());
    return make_color(static_cast<uint8>(v >> 24), static_cast<uint8>(v >> 16),
                      static_cast<uint8>(v >> 8), 255);
}

void BColorControl::SetEnabled(bool enabled) {
    if (!enabled) {
        fTrackedRamp = -1;
    }
    BControl::SetEnabled(enabled);
}

BColorControl::Geometry BColorControl::ComputeGeometry() const {
    const int width = static_cast<int>(Bounds().Width()) + 1;
    const int height = static_cast<int>(Bounds().Height()) + 1;
    const QFontMetrics metrics(kvarnel_private::ControlFont());
    Geometry g;
    const int swatchWidth = height * 3 / 4;
    g.swatch = QRect(0, 0, swatchWidth, height);
    const int textWidth = metrics.horizontalAdvance(QStringLiteral("255")) + 2;
    g.textLeft = width - textWidth;
    const int left = swatchWidth + 6;
    const int right = g.textLeft - 4;
    const int rampHeight = (height - 2 * kFocusRoom - 2 * kRampGap) / 3;
    for (int i = 0; i < 3; i++) {
        g.ramps[i] = QRect(left, kFocusRoom + i * (rampHeight + kRampGap),
                           std::max(right - left, 2), rampHeight);
    }
    return g;
}

BRect BColorControl::RampFrame(int32 channel) const {
    const QRect r = ComputeGeometry().ramps[std::clamp<int32>(channel, 0, 2)];
    return BRect(r.left(), r.top(), r.right(), r.bottom());
}

int BColorControl::RampAt(BPoint where) const {
    const Geometry g = ComputeGeometry();
    for (int i = 0; i < 3; i++) {
        const QRect& r = g.ramps[i];
        // Generous vertically, and a little past both ends, so the extremes are easy to reach.
        if (where.x >= r.left() - 3 && where.x <= r.right() + 3 &&
            where.y >= r.top() - kRampGap / 2.0f && where.y <= r.bottom() + kRampGap / 2.0f) {
            return i;
        }
    }
    return -1;
}

void BColorControl::TrackTo(BPoint where) {
    if (fTrackedRamp < 0) {
        return;
    }
    const QRect r = ComputeGeometry().ramps[fTrackedRamp];
    const int first = r.left() + kRampEnd;
    const int last = std::max(first + 1, r.right() - kRampEnd);
    const double fraction = (static_cast<double>(where.x) - first) / (last - first);
    const int channel = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
    rgb_color color = ValueAsColor();
    SetChannel(color, fTrackedRamp, static_cast<uint8>(channel));
    SetByUser(color);
}

void BColorControl::SetByUser(rgb_color color) {
    const int32 before = Value();
    SetValue(color);
    if (Value() != before && Message()) {
        Invoke();
    }
}

void BColorControl::MouseDown(BPoint where) {
    if (!IsEnabled()) {
        return;
    }
    fTrackedRamp = RampAt(where);
    if (fTrackedRamp >= 0) {
        SetKeyChannel(fTrackedRamp);
    }
    TrackTo(where);
}

void BColorControl::SetKeyChannel(int32 channel) {
    const int32 before = fKeyChannel;
    fKeyChannel = std::clamp<int32>(channel, 0, 2);
    Invalidate();
    // The channel the keys change is what a screen reader reads as the value.
    if (fKeyChannel != before) {
        kvarnel_private::AnnounceValueChange(this);
    }
}

bool BColorControl::KeyDown(uint32 key) {
    if (!IsEnabled()) {
        return false;
    }
    rgb_color color = ValueAsColor();
    const int value = Channel(color, fKeyChannel);
    int next = value;
    switch (key) {
        case B_UP_ARROW:
        case B_DOWN_ARROW:
            SetKeyChannel(fKeyChannel + (key == B_UP_ARROW ? -1 : 1));
            return true;
        case B_LEFT_ARROW:
            next = value - 1;
            break;
        case B_RIGHT_ARROW:
            next = value + 1;
            break;
        case B_PAGE_DOWN:
            next = value - 16;
            break;
        case B_PAGE_UP:
            next = value + 16;
            break;
        case B_HOME:
            next = 0;
            break;
        case B_END:
            next = 255;
            break;
        default:
            return false;
    }
    SetChannel(color, fKeyChannel, static_cast<uint8>(std::clamp(next, 0, 255)));
    SetByUser(color);
    return true;
}

void BColorControl::WheelTurned(int delta) {
    if (!IsEnabled()) {
        return;
    }
    fWheelRest += delta;
    const int notches = fWheelRest / 120;
    fWheelRest -= notches * 120;
    if (notches == 0) {
        return;
    }
    rgb_color color = ValueAsColor();
    const int next = std::clamp(Channel(color, fKeyChannel) + notches, 0, 255);
    SetChannel(color, fKeyChannel, static_cast<uint8>(next));
    SetByUser(color);
}

void BColorControl::MouseMoved(BPoint where, uint32 /*buttons*/) {
    TrackTo(where);
}

void BColorControl::MouseUp(BPoint where) {
    TrackTo(where);
    fTrackedRamp = -1;
}

void BColorControl::OpenColorDialog() {
    QWidget* widget = Widget();
    if (!widget || !IsEnabled()) {
        return;
    }
    const rgb_color c = ValueAsColor();
    // A child of the control's widget: it goes when the control goes, and its
    // events count as the window's.
    auto* dialog = new QColorDialog(widget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog before the colour: a platform theme's (gtk3's) would be
    // given it instead, and Qt's then open on black.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setCurrentColor(QColor(c.red, c.green, c.blue));
    QObject::connect(dialog, &QColorDialog::colorSelected, dialog, [this](const QColor& chosen) {
        BWindow* window = Window();
        if (window && !window->Lock()) {
            return;
        }
        SetByUser(make_color(static_cast<uint8>(chosen.red()), static_cast<uint8>(chosen.green()),
                             static_cast<uint8>(chosen.blue())));
        if (window) {
            window->Unlock();
        }
    });
    dialog->open();
}

void BColorControl::Draw(BRect /*updateRect*/) {
    QPainter* painter = Painter();
    if (!painter) {
        return;
    }
    const Geometry g = ComputeGeometry();
    const bool enabled = IsEnabled();
    auto shade = [enabled](QColor c) { return enabled ? c : Dimmed(c); };
    const rgb_color color = ValueAsColor();
    const QWidget* widget = Widget();
    const bool focused = enabled && widget != nullptr && widget->hasFocus();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setFont(kvarnel_private::ControlFont());

    const kvarnel_private::KitColors& colors = kvarnel_private::PanelColors();
    auto qt = [](rgb_color c) { return QColor(c.red, c.green, c.blue); };
    // Swatch, sunk into the panel.
    painter->fillRect(g.swatch.adjusted(1, 1, -1, -1),
                      shade(QColor(color.red, color.green, color.blue)));
    painter->setPen(shade(qt(colors.sunk)));
    painter->drawLine(g.swatch.topLeft(), g.swatch.topRight());
    painter->drawLine(g.swatch.topLeft(), g.swatch.bottomLeft());
    painter->setPen(shade(qt(colors.lit)));
    painter->drawLine(g.swatch.bottomLeft(), g.swatch.bottomRight());
    painter->drawLine(g.swatch.topRight(), g.swatch.bottomRight());

    for (int i = 0; i < 3; i++) {
        const QRect& r = g.ramps[i];
        // Each ramp runs its channel from 0 to 255 with the other two as they are.
        rgb_color from = color;
        rgb_color to = color;
        SetChannel(from, i, 0);
        SetChannel(to, i, 255);
        QLinearGradient gradient(r.left(), 0, r.right(), 0);
        gradient.setColorAt(0.0, shade(QColor(from.red, from.green, from.blue)));
        gradient.setColorAt(1.0, shade(QColor(to.red, to.green, to.blue)));
        painter->fillRect(r, gradient);
        painter->setPen(shade(qt(colors.sunk)));
        painter->drawRect(r.adjusted(-1, -1, 0, 0));

        // The marker: a black line in a white one, visible on any colour.
        const int first = r.left() + kRampEnd;
        const int last = std::max(first + 1, r.right() - kRampEnd);
        const int x = first + (Channel(color, i) * (last - first) + 127) / 255;
        painter->fillRect(QRect(x - 1, r.top(), 3, r.height()), shade(Qt::white));
        painter->fillRect(QRect(x, r.top(), 1, r.height()), shade(Qt::black));

        if (i == fKeyChannel && focused) {
            // Two pixels strong, as on the sliders' thumbs.
            painter->setPen(qt(colors.navigation));
            painter->drawRect(r.adjusted(-2, -2, 1, 1));
            painter->drawRect(r.adjusted(-3, -3, 2, 2));
        }

        const QRect text(g.textLeft, r.top(), static_cast<int>(Bounds().Width()) + 1 - g.textLeft,
                         r.height());
        painter->setPen(shade(qt(colors.text)));
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(Channel(color, i)));
    }
    painter->restore();
}
