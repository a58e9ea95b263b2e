// A horizontal slider: a bar with a thumb between a minimum and a maximum, hash
// marks, labels at both ends, and a value text that a subclass supplies through
// UpdateText.
#pragma once

#include <string>

#include "platform/interface/Control.h"
#include "platform/raster/GraphicsDefs.h"

class QObject;

namespace kvarnel_private {
class AccessibleSlider;
}

enum thumb_style : uint32 {
    B_BLOCK_THUMB = 0,
    B_TRIANGLE_THUMB = 1,
};

enum hash_mark_location : uint32 {
    B_HASH_MARKS_NONE = 0,
    B_HASH_MARKS_TOP = 1,
    B_HASH_MARKS_BOTTOM = 2,
    B_HASH_MARKS_BOTH = 3,
};

class BSlider : public BControl {
public:
    // message (may be null) is sent when the user lets go of the thumb.
    BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
            int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
    ~BSlider() override;

    // Kept within the limits. A change refreshes the value text (UpdateText).
    void SetValue(int32 value) override;

    void GetLimits(int32* minimum, int32* maximum) const;
    thumb_style Style() const { return fStyle; }

    void SetLimitLabels(const char* minLabel, const char* maxLabel);
    const char* MinLimitLabel() const { return fMinLabel.c_str(); }
    const char* MaxLimitLabel() const { return fMaxLabel.c_str(); }

    void SetHashMarks(hash_mark_location where);
    hash_mark_location HashMarks() const { return fHashMarks; }
    void SetHashMarkCount(int32 count);
    int32 HashMarkCount() const { return fHashMarkCount; }

    // What an arrow key and a notch of the mouse wheel move the value by; 1 at first.
    void SetKeyIncrementValue(int32 increment);
    int32 KeyIncrementValue() const { return fKeyIncrement; }

    void SetBarColor(rgb_color color);
    rgb_color BarColor() const { return fBarColor; }
    // With use, the bar between the minimum end and the thumb takes the fill
    // colour (color, when given).
    void UseFillColor(bool use, const rgb_color* color = nullptr);
    // True when the fill colour is in use; the colour goes to *color.
    bool FillColor(rgb_color* color) const;

    // Sent while the user drags, at every change of value; may be null. The
    // slider owns it. It may be Message() itself: one object in both roles,
    // deleted once.
    void SetModificationMessage(BMessage* message);
    BMessage* ModificationMessage() const { return fModificationMessage; }

    // Keeps a modification message that is also the invocation message alive
    // when the invocation message is replaced.
    status_t SetMessage(BMessage* message) override;

    // The text shown at the right of the label; null shows none. Called the
    // first time the slider is drawn and after every change of value.
    virtual const char* UpdateText() const;

    // The height the label, bar, hash marks and limit labels need, at the width
    // the slider has. The slider grows to it when attached to a window.
    void GetPreferredSize(float* width, float* height) const;

    void Draw(BRect updateRect) override;
    void AttachedToWindow() override;

    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 buttons) override;
    void MouseUp(BPoint where) override;

protected:
    void ValueChanged() override;

private:
    friend class SliderKeyFilter;
    friend class kvarnel_private::AccessibleSlider;
    struct Layout;

    Layout ComputeLayout() const;
    int32 ValueForX(float x) const;
    void TrackTo(float x);
    void RefreshText();
    // With B_NAVIGABLE the slider takes the keyboard focus when clicked or
    // tabbed to: the arrow keys step by the key increment, Page Up and Page Down
    // by a twentieth of the range, Home and End go to the ends, each step sent
    // as the user's change.
    void KeyDown(uint32 key);
    // The mouse wheel, in eighths of a degree (a notch is 120): a key increment
    // per notch, up or right to the maximum. Parts of a notch add up.
    void WheelTurned(int delta);
    void StepTo(int64 value);

    int32 fMinValue;
    int32 fMaxValue;
    thumb_style fStyle;
    std::string fMinLabel;
    std::string fMaxLabel;
    hash_mark_location fHashMarks = B_HASH_MARKS_NONE;
    int32 fHashMarkCount = 0;
    rgb_color fBarColor = {200, 200, 200, 255};
    rgb_color fFillColor = {0, 0, 229, 255};
    bool fUseFillColor = false;
    BMessage* fModificationMessage = nullptr;
    std::string fText;
    bool fTextShown = false;
    bool fDrawnOnce = false;
    bool fTracking = false;
    int32 fKeyIncrement = 1;
    int fWheelRest = 0;
    QObject* fKeyFilter = nullptr;
};
