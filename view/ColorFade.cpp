#include "view/ColorFade.h"

namespace {

uint8 Channel(float value) {
    // Truncation toward zero keeps a hair below 0 at 0; only the low byte is
    // kept, which never matters for values inside 0..255.
    return static_cast<uint8>(static_cast<int32>(value) & 0xff);
}

}  // namespace

ColorFade::ColorFade(rgb_color start, rgb_color end, int32 n) {
    const int32 from[3] = {start.red, start.green, start.blue};
    const int32 to[3] = {end.red, end.green, end.blue};
    for (int c = 0; c < 3; c++) {
        fCurrent[c] = static_cast<float>(from[c]);
        fStep[c] = n > 0 ? static_cast<float>(static_cast<double>(to[c] - from[c]) / n) : 0.0f;
    }
}

rgb_color ColorFade::Current() const {
    return rgb_color{Channel(fCurrent[0]), Channel(fCurrent[1]), Channel(fCurrent[2]), 255};
}

void ColorFade::Advance() {
    for (int c = 0; c < 3; c++) {
        fCurrent[c] =
            static_cast<float>(static_cast<double>(fCurrent[c]) + static_cast<double>(fStep[c]));
    }
}
