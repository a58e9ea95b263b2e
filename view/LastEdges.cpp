#include "view/LastEdges.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/Raster8.h"

LastEdges::LastEdges() {
    fFaces.reserve(MAX_FACES);
    fMasks.reserve(MAX_FACES);
    fUses.reserve(3 * MAX_FACES);
}

const uint8* LastEdges::For(const FaceDef* faces, int32 count, int32 cornerLimit) {
    const size_t n = count > 0 && faces != nullptr ? static_cast<size_t>(count) : 0;
    // The model may have changed in place, so the faces themselves are compared:
    // a few microseconds for the largest model.
    const bool same = fValid && cornerLimit == fCornerLimit && n == fFaces.size() &&
                      (n == 0 || std::memcmp(faces, fFaces.data(), n * sizeof(FaceDef)) == 0);
    if (!same) {
        fFaces.assign(faces, faces + n);
        Compute(cornerLimit);
    }
    return fMasks.data();
}

void LastEdges::Compute(int32 cornerLimit) {
    const auto inside = [cornerLimit](int32 index) { return index >= 0 && index < cornerLimit; };
    const int32 count = static_cast<int32>(fFaces.size());
    fMasks.assign(fFaces.size(), 0);
    fUses.clear();
    for (int32 j = 0; j < count; j++) {
        const FaceDef& f = fFaces[j];
        if (!inside(f.a) || !inside(f.b) || !inside(f.c))
            continue;
        const int32 corners[4] = {f.a, f.b, f.c, f.a};
        for (int32 e = 0; e < 3; e++) {
            const auto lo = static_cast<uint64>(std::min(corners[e], corners[e + 1]));
            const auto hi = static_cast<uint64>(std::max(corners[e], corners[e + 1]));
            fUses.push_back(Use{lo << 32 | hi, 3 * j + e});
        }
    }
    std::sort(fUses.begin(), fUses.end(), [](const Use& x, const Use& y) {
        return x.edge != y.edge ? x.edge < y.edge : x.place < y.place;
    });
    // The last use of each edge draws it.
    for (size_t k = 0; k < fUses.size(); k++) {
        if (k + 1 < fUses.size() && fUses[k + 1].edge == fUses[k].edge)
            continue;
        const int32 place = fUses[k].place;
        fMasks[static_cast<size_t>(place / 3)] |=
            static_cast<uint8>(Raster8::kEdge12 << (place % 3));
    }
    fCornerLimit = cornerLimit;
    fValid = true;
}
