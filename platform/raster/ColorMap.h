// The 256-colour map behind B_CMAP8 surfaces.
//
// Indices 0..215 are a 6x6x6 cube (levels 0, 51, ..., 255; index = 36 r + 6 g + b),
// so index 0 is black and 215 white. Then come ten greys and ten levels each of
// pure red, green and blue at the multiples of 17 that the cube lacks, which
// softens the banding of fades towards black, grey and the primaries.
// IndexForColor finds the nearest colour exactly (squared RGB distance) in
// constant time: nearest cube corner per channel, plus the nearest entry of each
// ramp, all from small precomputed tables. Faster still, a table of 8x8x8 cells
// answers at once for every cell whose corners share one nearest colour (then
// all its colours do, nearest regions being convex).
#pragma once

#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

class ColorMap {
public:
    static constexpr int32 kCount = 256;
    static constexpr uint8 kBlack = 0;
    static constexpr uint8 kWhite = 215;

    // The one map every B_CMAP8 surface uses.
    static const ColorMap& Default();

    // The index of the nearest colour; alpha is ignored. Ties go to the lower index.
    uint8 IndexForColor(uint8 red, uint8 green, uint8 blue) const {
        const uint32 cell = uint32(red >> 3) << 10 | uint32(green >> 3) << 5 | uint32(blue >> 3);
        if (fCellUniform[cell >> 3] & (1u << (cell & 7)))
            return fCell[cell];
        return Nearest(red, green, blue);
    }
    uint8 IndexForColor(rgb_color color) const {
        return IndexForColor(color.red, color.green, color.blue);
    }

    // The colour of an index, with alpha 255.
    rgb_color ColorForIndex(uint8 index) const { return fColors[index]; }
    // All 256 colours, in index order.
    const rgb_color* Colors() const { return fColors; }

private:
    ColorMap();
    uint8 Nearest(uint8 red, uint8 green, uint8 blue) const;

    rgb_color fColors[kCount];
    uint8 fCubeLevel[256];  // channel value -> nearest cube level 0..5
    uint8 fRampLevel[256];  // channel value -> nearest multiple of 17, as 0..15
    uint8 fGreyIndex[16];   // multiple of 17 -> index of that grey
    uint8 fRedIndex[16];
    uint8 fGreenIndex[16];
    uint8 fBlueIndex[16];
    uint8 fCell[32 * 32 * 32];  // by the top five bits of each channel
    uint8 fCellUniform[32 * 32 * 32 / 8];
};
