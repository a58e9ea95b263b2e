// The colour walk of one frame: element k is drawn in start + k * step, with
// step = (end - start) / n and the sum accumulated in single precision, so the
// last of n elements stops one step short of the end colour.
#pragma once

#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

class ColorFade {
public:
    // With n of 0 or less there is nothing to fade over and every step is 0.
    ColorFade(rgb_color start, rgb_color end, int32 n);

    // The current colour, each channel truncated toward zero, alpha 255.
    rgb_color Current() const;
    void Advance();

    float Step(int channel) const { return fStep[channel]; }

private:
    float fCurrent[3];
    float fStep[3];
};
