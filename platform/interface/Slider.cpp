#include "platform/interface/Slider.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QObject>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/private/KitKeys.h"
#include "platform/support/Message.h"

namespace {

using kvarnel_private::Dimmed;

constexpr int kThumbWidth = 11;
constexpr int kThumbHeight = 14;
constexpr int kBarHeight = 6;
constexpr int kHashLength = 4;
constexpr int kGap = 1;

QColor ToQColor(rgb_color c) {
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

// Keys and focus reach the view's widget only; this hands them to the slider.
class SliderKeyFilter : public QObject {
public:
    explicit SliderKeyFilter(BSlider* slider) : fSlider(slider) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
                    break;  // leave menu shortcuts alone
                }
                if (const uint32 kitKey = kvarnel_private::KitKey(key->key())) {
                    fSlider->KeyDown(kitKey);
                    return true;
                }
                break;
            }
            case QEvent::Wheel: {
                const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
                fSlider->WheelTurned(delta.y() != 0 ? delta.y() : delta.x());
                return true;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                fSlider->Invalidate();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    BSlider* fSlider;
};

// Rows and columns of the slider in its own pixel coordinates.
struct BSlider::Layout {
    int textBaseline;
    int thumbTop;
    int barTop;
    int topHashTop;
    int bottomHashTop;
    int limitBaseline;
    int barLeft;   // thumb centre at the minimum
    int barRight;  // thumb centre at the maximum
    int height;    // pixels the whole slider needs
};

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
                 int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode,
                 uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fMinValue(std::min(minValue, maxValue)),
      fMaxValue(std::max(minValue, maxValue)),
      fStyle(thumbType) {
    SetValueNoUpdate(fMinValue);
    if (QWidget* widget = Widget()) {
        if (flags & B_NAVIGABLE)
            widget->setFocusPolicy(Qt::StrongFocus);
        // Keys reach only a slider that can take the focus; the wheel any slider.
        fKeyFilter = new SliderKeyFilter(this);
        widget->installEventFilter(fKeyFilter);
    }
}

BSlider::~BSlider() {
    delete fKeyFilter;
    if (fModificationMessage != Message()) {
        delete fModificationMessage;
    }
}

void BSlider::SetValue(int32 value) {
    BControl::SetValue(std::clamp(value, fMinValue, fMaxValue));
}

void BSlider::GetLimits(int32* minimum, int32* maximum) const {
    if (minimum) {
        *minimum = fMinValue;
    }
    if (maximum) {
        *maximum = fMaxValue;
    }
}

void BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel) {
    fMinLabel = minLabel ? minLabel : "";
    fMaxLabel = maxLabel ? maxLabel : "";
    Invalidate();
}

void BSlider::SetHashMarks(hash_mark_location where) {
    fHashMarks = where;
    Invalidate();
}

void BSlider::SetHashMarkCount(int32 count) {
    fHashMarkCount = std::max<int32>(count, 0);
    Invalidate();
}

void BSlider::SetKeyIncrementValue(int32 increment) {
    fKeyIncrement = std::max<int32>(increment, 1);
}

void BSlider::SetBarColor(rgb_color color) {
    fBarColor = color;
    Invalidate();
}

void BSlider::UseFillColor(bool use, const rgb_color* color) {
    fUseFillColor = use;
    if (color) {
        fFillColor = *color;
    }
    Invalidate();
}

bool BSlider::FillColor(rgb_color* color) const {
    if (color) {
        *color = fFillColor;
    }
    return fUseFillColor;
}

void BSlider::SetModificationMessage(BMessage* message) {
    if (message == fModificationMessage) {
        return;
    }
    if (fModificationMessage != Message()) {
        delete fModificationMessage;
    }
    fModificationMessage = message;
}

status_t BSlider::SetMessage(BMessage* message) {
    if (message == Message()) {
        return B_OK;
    }
    if (fModificationMessage && fModificationMessage == Message()) {
        // The base deletes the shared object; the modification role goes on with a copy.
        fModificationMessage = new BMessage(*fModificationMessage);
    }
    return BControl::SetMessage(message);
}

const char* BSlider::UpdateText() const {
    return nullptr;
}

void BSlider::ValueChanged() {
    RefreshText();
}

void BSlider::RefreshText() {
    const char* text = UpdateText();
    fTextShown = text != nullptr;
    fText = text ? text : "";
}

BSlider::Layout BSlider::ComputeLayout() const {
    const QFontMetrics metrics(kvarnel_private::ControlFont());
    const int lineHeight = metrics.height();
    Layout l{};
    int y = 0;
    l.textBaseline = metrics.ascent();
    y += lineHeight + kGap;
    if (fHashMarks & B_HASH_MARKS_TOP) {
        l.topHashTop = y;
        y += kHashLength + kGap;
    }
    l.thumbTop = y;
    l.barTop = y + (kThumbHeight - kBarHeight) / 2;
    y += kThumbHeight;
    if (fHashMarks & B_HASH_MARKS_BOTTOM) {
        l.bottomHashTop = y + kGap;
        y += kHashLength + kGap;
    }
    if (!fMinLabel.empty() || !fMaxLabel.empty()) {
        l.limitBaseline = y + kGap + metrics.ascent();
        y += kGap + lineHeight;
    }
    l.height = y;
    const int width = static_cast<int>(Bounds().Width()) + 1;
    l.barLeft = kThumbWidth / 2 + 1;
    l.barRight = std::max(l.barLeft, width - 2 - kThumbWidth / 2);
    return l;
}

void BSlider::GetPreferredSize(float* width, float* height) const {
    const Layout l = ComputeLayout();
    if (width) {
        *width = Bounds().Width();
    }
    if (height) {
        *height = static_cast<float>(l.height - 1);
    }
}

void BSlider::AttachedToWindow() {
    BControl::AttachedToWindow();
    float width = 0.0f;
    float height = 0.0f;
    GetPreferredSize(&width, &height);
    // Grow only: a caller that gave more room keeps it.
    if (height > Bounds().Height()) {
        ResizeTo(width, height);
    }
}

int32 BSlider::ValueForX(float x) const {
    const Layout l = ComputeLayout();
    if (l.barRight <= l.barLeft) {
        return fMinValue;
    }
    const double range = static_cast<double>(fMaxValue) - static_cast<double>(fMinValue);
    const double fraction = (static_cast<double>(x) - l.barLeft) / (l.barRight - l.barLeft);
    const double value = static_cast<double>(fMinValue) + std::round(fraction * range);
    return static_cast<int32>(
        std::clamp(value, static_cast<double>(fMinValue), static_cast<double>(fMaxValue)));
}

void BSlider::TrackTo(float x) {
    const int32 value = ValueForX(x);
    if (value == Value()) {
        return;
    }
    SetValue(value);
    if (fModificationMessage) {
        Invoke(fModificationMessage);
    }
}

void BSlider::StepTo(int64 value) {
    const int32 clamped = static_cast<int32>(std::clamp<int64>(value, fMinValue, fMaxValue));
    if (clamped == Value()) {
        return;
    }
    SetValue(clamped);
    if (fModificationMessage) {
        Invoke(fModificationMessage);
    }
    Invoke();
}

void BSlider::KeyDown(uint32 key) {
    if (!IsEnabled()) {
        return;
    }
    const int64 value = Value();
    const int64 page = std::max<int64>(1, (static_cast<int64>(fMaxValue) - fMinValue) / 20);
    switch (key) {
        case B_LEFT_ARROW:
        case B_DOWN_ARROW:
            StepTo(value - fKeyIncrement);
            break;
        case B_RIGHT_ARROW:
        case B_UP_ARROW:
            StepTo(value + fKeyIncrement);
            break;
        case B_PAGE_DOWN:
            StepTo(value - page);
            break;
        case B_PAGE_UP:
            StepTo(value + page);
            break;
        case B_HOME:
            StepTo(fMinValue);
            break;
        case B_END:
            StepTo(fMaxValue);
            break;
        default:
            break;
    }
}

void BSlider::WheelTurned(int delta) {
    if (!IsEnabled())
        return;
    fWheelRest += delta;
    const int notches = fWheelRest / 120;
    fWheelRest -= notches * 120;
    if (notches != 0)
        StepTo(static_cast<int64>(Value()) + static_cast<int64>(notches) * fKeyIncrement);
}

void BSlider::MouseDown(BPoint where) {
    if (!IsEnabled()) {
        return;
    }
    fTracking = true;
    TrackTo(where.x);
}

void BSlider::MouseMoved(BPoint where, uint32 /*buttons*/) {
    if (fTracking) {
        TrackTo(where.x);
    }
}

void BSlider::MouseUp(BPoint where) {
    if (!fTracking) {
        return;
    }
    TrackTo(where.x);
    fTracking = false;
    Invoke();
}

void BSlider::Draw(BRect /*updateRect*/) {
    if (!fDrawnOnce) {
        fDrawnOnce = true;
        RefreshText();
    }
    QPainter* painter = Painter();
    if (!painter) {
        return;
    }
    const Layout l = ComputeLayout();
    const int width = static_cast<int>(Bounds().Width()) + 1;
    const bool enabled = IsEnabled();
    auto shade = [enabled](QColor c) { return enabled ? c : Dimmed(c); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setFont(kvarnel_private::ControlFont());
    const QFontMetrics metrics(painter->font());
    const kvarnel_private::KitColors& colors = kvarnel_private::PanelColors();
    const QColor textColor = shade(ToQColor(colors.text));

    // Label on the left, the value text on the right of the same row.
    painter->setPen(textColor);
    if (Label()[0] != '\0') {
        painter->drawText(0, l.textBaseline, QString::fromUtf8(Label()));
    }
    if (fTextShown && !fText.empty()) {
        const QString text = QString::fromUtf8(fText.c_str());
        painter->drawText(width - 1 - metrics.horizontalAdvance(text), l.textBaseline, text);
    }

    // The bar, sunk into the panel, filled up to the thumb.
    const int thumbX = [&] {
        if (fMaxValue == fMinValue) {
            return l.barLeft;
        }
        const double fraction = (static_cast<double>(Value()) - fMinValue) /
                                (static_cast<double>(fMaxValue) - fMinValue);
        return l.barLeft + static_cast<int>(std::lround(fraction * (l.barRight - l.barLeft)));
    }();
    const QRect bar(1, l.barTop, width - 2, kBarHeight);
    painter->fillRect(bar, shade(ToQColor(fBarColor)));
    if (fUseFillColor) {
        painter->fillRect(QRect(bar.left(), bar.top(), thumbX - bar.left() + 1, bar.height()),
                          shade(ToQColor(fFillColor)));
    }
    painter->setPen(shade(ToQColor(colors.sunk)));
    painter->drawLine(bar.left() - 1, bar.top() - 1, bar.right(), bar.top() - 1);
    painter->drawLine(bar.left() - 1, bar.top() - 1, bar.left() - 1, bar.bottom());
    painter->setPen(shade(ToQColor(colors.lit)));
    painter->drawLine(bar.left() - 1, bar.bottom() + 1, bar.right() + 1, bar.bottom() + 1);
    painter->drawLine(bar.right() + 1, bar.top() - 1, bar.right() + 1, bar.bottom() + 1);

    // Hash marks, evenly from the minimum end to the maximum end.
    painter->setPen(shade(ToQColor(colors.hashMarks)));
    if (fHashMarkCount > 0 && fHashMarks != B_HASH_MARKS_NONE) {
        for (int32 i = 0; i < fHashMarkCount; i++) {
            const int x = fHashMarkCount == 1
                              ? (l.barLeft + l.barRight) / 2
                              : l.barLeft + static_cast<int>(
                                                (static_cast<int64>(i) * (l.barRight - l.barLeft)) /
                                                (fHashMarkCount - 1));
            if (fHashMarks & B_HASH_MARKS_TOP) {
                painter->drawLine(x, l.topHashTop, x, l.topHashTop + kHashLength - 1);
            }
            if (fHashMarks & B_HASH_MARKS_BOTTOM) {
                painter->drawLine(x, l.bottomHashTop, x, l.bottomHashTop + kHashLength - 1);
            }
        }
    }

    // The thumb.
    if (fStyle == B_TRIANGLE_THUMB) {
        const int top = l.barTop + kBarHeight / 2;
        const QPolygon triangle({QPoint(thumbX, top), QPoint(thumbX - kThumbWidth / 2, top + 7),
                                 QPoint(thumbX + kThumbWidth / 2, top + 7)});
        painter->setPen(shade(QColor(64, 64, 64)));
        painter->setBrush(shade(QColor(232, 232, 232)));
        painter->drawPolygon(triangle);
        painter->setBrush(Qt::NoBrush);
    } else {
        const QRect thumb(thumbX - kThumbWidth / 2, l.thumbTop, kThumbWidth, kThumbHeight);
        painter->fillRect(thumb, shade(QColor(232, 232, 232)));
        painter->setPen(shade(Qt::white));
        painter->drawLine(thumb.left() + 1, thumb.top() + 1, thumb.right() - 1, thumb.top() + 1);
        painter->drawLine(thumb.left() + 1, thumb.top() + 1, thumb.left() + 1, thumb.bottom() - 1);
        painter->setPen(shade(QColor(150, 150, 150)));
        painter->drawLine(thumb.left() + 2, thumb.bottom() - 1, thumb.right() - 1,
                          thumb.bottom() - 1);
        painter->drawLine(thumb.right() - 1, thumb.top() + 2, thumb.right() - 1,
                          thumb.bottom() - 1);
        // The keyboard focus: the thumb in the navigation colour, two pixels strong.
        const QWidget* widget = Widget();
        const bool focused = widget && widget->hasFocus() && enabled;
        const QColor navigation = ToQColor(colors.navigation);
        if (focused) {
            painter->setPen(navigation);
        }
        painter->drawLine(thumbX, thumb.top() + 3, thumbX, thumb.bottom() - 3);
        painter->setPen(focused ? navigation : shade(QColor(64, 64, 64)));
        painter->drawRect(thumb.adjusted(0, 0, -1, -1));
        if (focused) {
            painter->drawRect(thumb.adjusted(1, 1, -2, -2));
        }
    }

    // Limit labels under the bar.
    if (!fMinLabel.empty() || !fMaxLabel.empty()) {
        painter->setPen(textColor);
        painter->drawText(0, l.limitBaseline, QString::fromUtf8(fMinLabel.c_str()));
        const QString maxText = QString::fromUtf8(fMaxLabel.c_str());
        painter->drawText(width - 1 - metrics.horizontalAdvance(maxText), l.limitBaseline, maxText);
    }
    painter->restore();
}
