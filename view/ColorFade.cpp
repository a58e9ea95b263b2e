/*
 * Splits the way between two colours into equal steps per channel, and walks them once to fill a
 * table of colour map indices. The table is kept until the ends or the length change, so a steady
 * animation pays for the colour lookups only once.
 */
#include "view/ColorFade.h"

#include "geometry/Model.h"
#include "platform/raster/ColorMap.h"

ColorFade::ColorFade(rgb_color start, rgb_color end, int32 n) {
    const int32 from[3] = {start.red, start.green, start.blue};
    const int32 to[3] = {end.red, end.green, end.blue};
    for (int c = 0; c < 3; c++) {
        fCurrent[c] = static_cast<float>(from[c]);
        // From white to (255, 0, 255) over 5 elements the green step is -255 / 5 = -51, giving
        // 255, 204, 153, 102 and 51.
        fStep[c] = n > 0 ? static_cast<float>(static_cast<double>(to[c] - from[c]) / n) : 0.0f;
    }
}

FadeIndices::FadeIndices() {
    fIndices.reserve(MAX_FACES);
}

const uint8* FadeIndices::For(rgb_color start, rgb_color end, int32 n) {
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    const auto same = [](rgb_color a, rgb_color b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    if (fValid && count == fIndices.size() && same(start, fStart) && same(end, fEnd))
        return fIndices.data();
    fIndices.resize(count);
    ColorFade fade(start, end, n);
    const ColorMap& map = ColorMap::Default();
    for (size_t k = 0; k < count; k++) {
        fIndices[k] = map.IndexForColor(fade.Current());
        fade.Advance();
    }
    fStart = start;
    fEnd = end;
    fValid = true;
    return fIndices.data();
}
