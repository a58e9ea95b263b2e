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
// all its colours do, nearest regions being convex). A cell is looked at the
// first time a colour in it is asked for, so the map costs nothing at start:
// a fade touches a few hundred of the 32,768 cells.
#pragma once

#include <atomic>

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
    // Any thread.
    uint8 IndexForColor(uint8 red, uint8 green, uint8 blue) const {
        const uint32 cell = uint32(red >> 3) << 10 | uint32(green >> 3) << 5 | uint32(blue >> 3);
        const uint16 known = fCell[cell].load(std::memory_order_relaxed);
        if (known & kUniform)
            return static_cast<uint8>(known);
        return IndexOutsideTable(cell, red, green, blue);
    }
    uint8 IndexForColor(rgb_color color) const {
        return IndexForColor(color.red, color.green, color.blue);
    }

    // The colour of an index, with alpha 255.
    rgb_color ColorForIndex(uint8 index) const { return fColors[index]; }
    // All 256 colours, in index order.
    const rgb_color* Colors() const { return fColors; }

    // Constant: the one map is made by the compiler.
    constexpr ColorMap();

private:
    // A cell's entry: 0 not looked at yet, kMixed when its corners differ, else kUniform
    // with the index of all its colours in the low byte.
    static constexpr uint16 kMixed = 0x100;
    static constexpr uint16 kUniform = 0x200;

    uint8 IndexOutsideTable(uint32 cell, uint8 red, uint8 green, uint8 blue) const;
    uint8 Nearest(uint8 red, uint8 green, uint8 blue) const;
    // Fills in the cell's entry and returns it; from any thread, as every thread finds
    // the same.
    uint16 LookAtCell(uint32 cell) const;

    rgb_color fColors[kCount];
    uint8 fCubeLevel[256];  // channel value -> nearest cube level 0..5
    uint8 fRampLevel[256];  // channel value -> nearest multiple of 17, as 0..15
    uint8 fGreyIndex[16];   // multiple of 17 -> index of that grey
    uint8 fRedIndex[16];
    uint8 fGreenIndex[16];
    uint8 fBlueIndex[16];
    mutable std::atomic<uint16> fCell[32 * 32 * 32];  // by the top five bits of each channel
};

namespace kvarnel_private {

constexpr int32 kRampStart = 216;  // ten greys, then ten each of red, green, blue
constexpr int32 kRampLength = 10;

// The ramp position of 17 k, or -1 when 17 k is a cube level (k a multiple of 3).
constexpr int32 RampSlot(int32 k) {
    return k % 3 == 0 ? -1 : k - 1 - k / 3;
}

}  // namespace kvarnel_private

constexpr ColorMap::ColorMap()
    : fColors{},
      fCubeLevel{},
      fRampLevel{},
      fGreyIndex{},
      fRedIndex{},
      fGreenIndex{},
      fBlueIndex{},
      fCell{} {
    for (int32 r = 0; r < 6; ++r) {
        for (int32 g = 0; g < 6; ++g) {
            for (int32 b = 0; b < 6; ++b) {
                fColors[36 * r + 6 * g + b] =
                    make_color(static_cast<uint8>(51 * r), static_cast<uint8>(51 * g),
                               static_cast<uint8>(51 * b));
            }
        }
    }
    for (int32 k = 0; k < 16; ++k) {
        const int32 slot = kvarnel_private::RampSlot(k);
        const auto level = static_cast<uint8>(17 * k);
        if (slot < 0) {
            const int32 c = k / 3;
            fGreyIndex[k] = static_cast<uint8>(43 * c);
            fRedIndex[k] = static_cast<uint8>(36 * c);
            fGreenIndex[k] = static_cast<uint8>(6 * c);
            fBlueIndex[k] = static_cast<uint8>(c);
            continue;
        }
        fGreyIndex[k] = static_cast<uint8>(kvarnel_private::kRampStart + slot);
        fRedIndex[k] =
            static_cast<uint8>(kvarnel_private::kRampStart + kvarnel_private::kRampLength + slot);
        fGreenIndex[k] = static_cast<uint8>(kvarnel_private::kRampStart +
                                            2 * kvarnel_private::kRampLength + slot);
        fBlueIndex[k] = static_cast<uint8>(kvarnel_private::kRampStart +
                                           3 * kvarnel_private::kRampLength + slot);
        fColors[fGreyIndex[k]] = make_color(level, level, level);
        fColors[fRedIndex[k]] = make_color(level, 0, 0);
        fColors[fGreenIndex[k]] = make_color(0, level, 0);
        fColors[fBlueIndex[k]] = make_color(0, 0, level);
    }
    // 51 and 17 are odd, so these nearest levels never fall on a tie.
    for (int32 v = 0; v < 256; ++v) {
        fCubeLevel[v] = static_cast<uint8>((v + 25) / 51);
        fRampLevel[v] = static_cast<uint8>((v + 8) / 17);
    }
}
