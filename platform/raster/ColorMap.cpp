/*
 * Builds a fixed 256-colour palette and finds the entry closest to a given RGB colour. The
 * constructor fills the palette and the tables that lead from channel values to levels and from
 * levels to indices, then runs Nearest over 32768 cells of colour space to record the cells with
 * one answer. Nearest turns the same tables into five candidates and measures each. Nothing
 * changes after construction, so the shared instance is only read.
 */
#include "platform/raster/ColorMap.h"

namespace {

constexpr int32 kRampStart = 216;  // ten greys, then ten each of red, green, blue
constexpr int32 kRampLength = 10;

// The ramp position of 17 k, or -1 when 17 k is a cube level (k a multiple of 3).
constexpr int32 RampSlot(int32 k) {
    // Leaves out the k / 3 + 1 cube levels at or below k: k = 4 gives slot 2, and k = 14 the last
    // slot, 9.
    return k % 3 == 0 ? -1 : k - 1 - k / 3;
}

int32 Distance(rgb_color c, int32 r, int32 g, int32 b) {
    const int32 dr = c.red - r;
    const int32 dg = c.green - g;
    const int32 db = c.blue - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

ColorMap::ColorMap()
    : fColors{},
      fCubeLevel{},
      fRampLevel{},
      fGreyIndex{},
      fRedIndex{},
      fGreenIndex{},
      fBlueIndex{},
      fCell{},
      fCellUniform{} {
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
        const int32 slot = RampSlot(k);
        const auto level = static_cast<uint8>(17 * k);
        // A cube level reuses its cube entry: grey c is 36 c + 6 c + c = 43 c, so k = 6 gives
        // index 86.
        if (slot < 0) {
            const int32 c = k / 3;
            fGreyIndex[k] = static_cast<uint8>(43 * c);
            fRedIndex[k] = static_cast<uint8>(36 * c);
            fGreenIndex[k] = static_cast<uint8>(6 * c);
            fBlueIndex[k] = static_cast<uint8>(c);
            continue;
        }
        fGreyIndex[k] = static_cast<uint8>(kRampStart + slot);
        fRedIndex[k] = static_cast<uint8>(kRampStart + kRampLength + slot);
        fGreenIndex[k] = static_cast<uint8>(kRampStart + 2 * kRampLength + slot);
        fBlueIndex[k] = static_cast<uint8>(kRampStart + 3 * kRampLength + slot);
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
    // Nearest reads fColors and every table filled above, so this loop has to come last.
    for (uint32 cell = 0; cell < 32 * 32 * 32; ++cell) {
        const auto r = static_cast<uint8>((cell >> 10) << 3);
        const auto g = static_cast<uint8>(((cell >> 5) & 31) << 3);
        const auto b = static_cast<uint8>((cell & 31) << 3);
        const uint8 first = Nearest(r, g, b);
        bool uniform = true;
        for (int corner = 1; corner < 8 && uniform; ++corner) {
            // Bits 4, 2 and 1 of corner pick the far end of red, green and blue; a base is at most
            // 248, so adding 7 still fits a byte.
            uniform = Nearest(static_cast<uint8>(r + (corner & 4 ? 7 : 0)),
                              static_cast<uint8>(g + (corner & 2 ? 7 : 0)),
                              static_cast<uint8>(b + (corner & 1 ? 7 : 0))) == first;
        }
        // Other cells keep a clear bit, which sends IndexForColor to Nearest before it would read
        // their zero in fCell.
        if (uniform) {
            fCell[cell] = first;
            fCellUniform[cell >> 3] |= static_cast<uint8>(1u << (cell & 7));
        }
    }
}

// Built on the first call, and only once even if threads race, as the language guarantees for
// local statics.
const ColorMap& ColorMap::Default() {
    static const ColorMap map;
    return map;
}

uint8 ColorMap::Nearest(uint8 red, uint8 green, uint8 blue) const {
    // The map is the cube and four ramps of every multiple of 17, so the nearest
    // entry is the nearest of each part's own nearest entry.
    const int32 r = red;
    const int32 g = green;
    const int32 b = blue;
    const uint8 candidates[5] = {
        static_cast<uint8>(36 * fCubeLevel[r] + 6 * fCubeLevel[g] + fCubeLevel[b]),
        fGreyIndex[(r + g + b + 25) / 51],  // 17 k nearest to the mean
        fRedIndex[fRampLevel[r]],
        fGreenIndex[fRampLevel[g]],
        fBlueIndex[fRampLevel[b]],
    };
    uint8 best = candidates[0];
    int32 bestDistance = Distance(fColors[best], r, g, b);
    for (int32 i = 1; i < 5; ++i) {
        const uint8 index = candidates[i];
        const int32 distance = Distance(fColors[index], r, g, b);
        // Candidates do not come in index order, so a tie needs the index test to keep the lower
        // one.
        if (distance < bestDistance || (distance == bestDistance && index < best)) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}
