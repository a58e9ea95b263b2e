// The slider of the main window: a block thumb, hash marks below the bar,
// labels at both ends, and every refresh of its value text reported at once to
// the main window's message hook.
#pragma once

#include "platform/interface/Slider.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"

class BMessage;
class BWindow;

// The bar colour and the fill colour of every DSlider.
extern const rgb_color LB;
extern const rgb_color DB;

class DSlider : public BSlider {
public:
    // message (may be null) is both the message sent on release and the
    // modification message; the slider owns it.
    DSlider(BRect frame, const char* label, int32 minValue, int32 maxValue, const char* minLabel,
            const char* maxLabel, int32 hashMarkCount, BMessage* message);
    ~DSlider() override;

    // Hands the modification message straight to target's MessageReceived and
    // shows no value text; called by the base at each change of the value.
    const char* UpdateText() const override;

    // The application's first window when the slider was built; not owned.
    BWindow* target;
};
