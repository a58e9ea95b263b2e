// Which edges of each face a frame must draw. An edge's pixels depend only on
// its two ends, and a later face paints over an earlier one, so an edge that a
// later drawn face shares (the same two vertices, in either order) can be left
// to that face alone: the frame comes out the same with about half the pixels
// written, as most edges of a closed mesh belong to two faces.
#pragma once

#include <vector>

#include "geometry/Model.h"
#include "platform/support/SupportDefs.h"

class LastEdges {
public:
    // Room for the largest model, so that a new model allocates nothing.
    LastEdges();

    // One mask per face in Raster8's edge bits (a-b, b-c, c-a): the edges no
    // later face draws. Faces with a corner below 0 or at cornerLimit or beyond
    // are not drawn and get 0. Worked out again only when the faces or the limit
    // differ from the last call's.
    const uint8* For(const FaceDef* faces, int32 count, int32 cornerLimit);

private:
    void Compute(int32 cornerLimit);

    struct Use {
        uint64 edge;  // the lower vertex above the higher
        int32 place;  // 3 * face + edge of the face
    };
    std::vector<FaceDef> fFaces;
    int32 fCornerLimit = -1;
    bool fValid = false;
    std::vector<uint8> fMasks;
    std::vector<Use> fUses;
};
