// The picture a file manager shows for a model: the window's first frame (one
// step past the start angles, at the start zoom; a wireframe when the model
// has faces, else points; the start colours' fade on black), scaled and moved
// so that the model fills the picture. Plain C++: no display is needed.
#pragma once

#include <vector>

#include "geometry/Model.h"
#include "platform/support/SupportDefs.h"
#include "view/FrameDrawing.h"

class Raster8;

constexpr int32 kMaxThumbnailSize = 4096;

// Where the first frame puts the model: the perspective scale (the view's is
// projection::kViewScale) and the pixel the model's centre lands on.
struct Framing {
    int32 scale;
    int32 centerX;
    int32 centerY;
};

// What the window shows in its first frame: its start colours, wireframe when
// the load found faces.
FrameLook FirstFrameLook(const Model& model);

// Turns and projects the model as the first frame does, with this framing,
// into the vertex records' sx and sy, then draws it into raster (cleared to
// black first). With the view's scale and centre this is the window's frame.
void DrawFirstFrame(Model& model, const Framing& framing, const FrameLook& look, Raster8& raster);

struct ThumbnailPicture {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> pixels;  // B_CMAP8 colour indices, width bytes a row
};

// size is the longer side, 1 to kMaxThumbnailSize; the shorter follows the
// model's shape (a quarter of size at the least). Writes the model's sx, sy.
ThumbnailPicture MakeThumbnail(Model& model, int32 size, const FrameLook& look);
