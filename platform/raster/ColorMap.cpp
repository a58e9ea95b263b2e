#include "platform/raster/ColorMap.h"

namespace {

constexpr int32 Distance(rgb_color c, int32 r, int32 g, int32 b) {
    const int32 dr = c.red - r;
    const int32 dg = c.green - g;
    const int32 db = c.blue - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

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

namespace {

// Made by the compiler; only the cells' entries change, as colours are asked for.
constinit ColorMap kDefaultMap;

}  // namespace

const ColorMap& ColorMap::Default() {
    return kDefaultMap;
}

uint8 ColorMap::IndexOutsideTable(uint32 cell, uint8 red, uint8 green, uint8 blue) const {
    uint16 known = fCell[cell].load(std::memory_order_relaxed);
    if (known == 0)
        known = LookAtCell(cell);
    return known & kUniform ? static_cast<uint8>(known) : Nearest(red, green, blue);
}

uint16 ColorMap::LookAtCell(uint32 cell) const {
    const auto r = static_cast<uint8>((cell >> 10) << 3);
    const auto g = static_cast<uint8>(((cell >> 5) & 31) << 3);
    const auto b = static_cast<uint8>((cell & 31) << 3);
    const uint8 first = Nearest(r, g, b);
    bool uniform = true;
    for (int corner = 1; corner < 8 && uniform; ++corner) {
        uniform = Nearest(static_cast<uint8>(r + (corner & 4 ? 7 : 0)),
                          static_cast<uint8>(g + (corner & 2 ? 7 : 0)),
                          static_cast<uint8>(b + (corner & 1 ? 7 : 0))) == first;
    }
    const uint16 known = uniform ? kUniform | first : kMixed;
    fCell[cell].store(known, std::memory_order_relaxed);
    return known;
}
