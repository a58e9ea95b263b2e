/*
 * Prepares the fade's start and steps: 255 to 0 over 4 elements steps by -63.75, drawn as 255,
 * 191, 127, 63.
 */
#include "view/ColorFade.h"

ColorFade::ColorFade(rgb_color start, rgb_color end, int32 n) {
    const int32 from[3] = {start.red, start.green, start.blue};
    const int32 to[3] = {end.red, end.green, end.blue};
    for (int c = 0; c < 3; c++) {
        fCurrent[c] = static_cast<float>(from[c]);
        fStep[c] = n > 0 ? static_cast<float>(static_cast<double>(to[c] - from[c]) / n) : 0.0f;
    }
}
