// The model as one frame shows it, from the projected positions in the vertex
// records: a pixel per vertex, or the outline of every face, in one colour or
// in a colour that fades along the table order. The view draws it into its
// bitmap, the thumbnail into a raster of its own.
#pragma once

#include "geometry/Model.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Point.h"
#include "platform/raster/Raster8.h"
#include "platform/support/SupportDefs.h"
#include "view/ColorFade.h"

struct FrameLook {
    bool wireframe;
    bool fadeColors;
    rgb_color start;
    rgb_color end;  // also the plain colour
};

// Painter supplies SetColor(rgb_color), SetIndex(uint8), Point(float x, float y) and
// Triangle(const Vertex&, const Vertex&, const Vertex&, uint8 edges), which
// outlines the corners' projected positions, edges in Raster8's bits. A face
// with a corner at cornerLimit or beyond, or below 0, is not drawn but keeps its
// place in the fade. With `edges` (one mask per face, as LastEdges gives), a
// face draws only those edges and none when its mask is 0. With `fadeIndices`
// (FadeIndices' table for this fade), a fading element's colour is set by its
// colour map index through SetIndex instead: the same pixels.
template <class Painter>
void DrawModel(Painter& painter, const Vertex* vertexTable, int32 vertexCount,
               const FaceDef* faceTable, int32 faceCount, int32 cornerLimit, const FrameLook& look,
               const uint8* edges = nullptr, FadeIndices* fadeIndices = nullptr) {
    // Fading over the faces in wireframe, over the vertices otherwise. The steps
    // come from this count alone, so faces get defined colours even when there
    // are no vertices.
    const int32 fadeCount = look.wireframe ? faceCount : vertexCount;
    ColorFade fade(look.start, look.end, fadeCount);
    const uint8* indices = look.fadeColors && fadeIndices != nullptr
                               ? fadeIndices->For(look.start, look.end, fadeCount)
                               : nullptr;
    // Element k's colour.
    const auto color = [&](int32 k) {
        if (indices != nullptr)
            painter.SetIndex(indices[k]);
        else
            painter.SetColor(look.fadeColors ? fade.Current() : look.end);
    };
    if (!look.wireframe) {
        for (int32 i = 0; i < vertexCount; i++) {
            color(i);
            painter.Point(static_cast<float>(vertexTable[i].sx),
                          static_cast<float>(vertexTable[i].sy));
            if (indices == nullptr)
                fade.Advance();
        }
        return;
    }
    const auto inside = [cornerLimit](int32 index) { return index >= 0 && index < cornerLimit; };
    for (int32 j = 0; j < faceCount; j++) {
        const FaceDef& face = faceTable[j];
        const uint8 mask = edges != nullptr ? edges[j] : Raster8::kAllEdges;
        if (mask != 0 && inside(face.a) && inside(face.b) && inside(face.c)) {
            color(j);
            painter.Triangle(vertexTable[face.a], vertexTable[face.b], vertexTable[face.c], mask);
        }
        if (indices == nullptr)
            fade.Advance();
    }
}
