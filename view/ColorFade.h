// The colour walk of one frame: element k is drawn in start + k * step, with
// step = (end - start) / n and the sum accumulated in single precision, so the
// last of n elements stops one step short of the end colour.
#pragma once

#include <vector>

#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

class ColorFade {
public:
    // With n of 0 or less there is nothing to fade over and every step is 0.
    ColorFade(rgb_color start, rgb_color end, int32 n);

    // The current colour, each channel truncated toward zero, alpha 255.
    rgb_color Current() const {
        return rgb_color{Channel(fCurrent[0]), Channel(fCurrent[1]), Channel(fCurrent[2]), 255};
    }
    void Advance() {
        for (int c = 0; c < 3; c++) {
            fCurrent[c] = static_cast<float>(static_cast<double>(fCurrent[c]) +
                                             static_cast<double>(fStep[c]));
        }
    }

    float Step(int channel) const { return fStep[channel]; }

private:
    // Truncation toward zero keeps a hair below 0 at 0; only the low byte is
    // kept, which never matters for values inside 0..255.
    static uint8 Channel(float value) {
        return static_cast<uint8>(static_cast<int32>(value) & 0xff);
    }

    float fCurrent[3];
    float fStep[3];
};

// The colour map index of every element of a fade, for a painter to take
// instead of each element's colour: the same every frame while the fade's ends
// and length stay, so worked out once rather than per element and frame.
class FadeIndices {
public:
    // Room for the largest model, so that a new model allocates nothing.
    FadeIndices();

    // n indices (none when n is 0 or less): element k gets the index of
    // ColorFade(start, end, n)'s k-th colour. Worked out again only when
    // start, end or n differ from the last call's (alpha is ignored).
    const uint8* For(rgb_color start, rgb_color end, int32 n);

private:
    bool fValid = false;
    rgb_color fStart{};
    rgb_color fEnd{};
    std::vector<uint8> fIndices;
};
