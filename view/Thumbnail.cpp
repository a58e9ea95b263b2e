#include "view/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/DefaultColors.h"
#include "platform/raster/ColorMap.h"
#include "platform/raster/Raster8.h"
#include "view/Projection.h"
#include "view/StartValues.h"

namespace {

using projection::Turned;

// A raster in the colour map's indices, as DrawModel paints.
struct RasterPainter {
    Raster8& raster;
    uint8 index = ColorMap::kBlack;
    void SetColor(rgb_color color) { index = ColorMap::Default().IndexForColor(color); }
    void SetIndex(uint8 i) { index = i; }
    void Point(float x, float y) { raster.FillRect(BRect(x, y, x, y), index); }
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, uint8 edges) {
        const int32 corners[6] = {a.sx, a.sy, b.sx, b.sy, c.sx, c.sy};
        raster.StrokeTriangle(corners, index, edges);
    }
};

projection::Rotation FirstRotation() {
    return projection::Rotation(projection::Advanced(0.0f, kStartSpeedX),
                                projection::Advanced(0.0f, kStartSpeedY),
                                projection::Advanced(0.0f, kStartSpeedZ));
}

// As projection::Project, at any scale; 64 bits, as a large scale would overflow.
int32 ProjectAt(int32 value, int32 depth, int32 center, int32 scale) {
    if (depth == 0)
        return projection::Project(value, depth, center);
    return static_cast<int32>(static_cast<int64>(value) * scale / depth) + center;
}

// Only what is drawn counts for the framing: every vertex as points, the
// corners of the faces drawn in wireframe.
template <class Visit>
void ForEachDrawnVertex(const Model& model, bool wireframe, Visit visit) {
    if (!wireframe) {
        for (int32 i = 0; i < model.vertexCount; i++)
            visit(i);
        return;
    }
    for (int32 j = 0; j < model.faceCount; j++) {
        const FaceDef& f = model.faceTable[j];
        if (f.a >= 0 && f.a < model.vertexCount && f.b >= 0 && f.b < model.vertexCount &&
            f.c >= 0 && f.c < model.vertexCount) {
            visit(f.a);
            visit(f.b);
            visit(f.c);
        }
    }
}

struct Extent {
    int32 minX = std::numeric_limits<int32>::max();
    int32 minY = std::numeric_limits<int32>::max();
    int32 maxX = std::numeric_limits<int32>::min();
    int32 maxY = std::numeric_limits<int32>::min();
    bool Empty() const { return minX > maxX; }
};

// The drawn vertices turned to the first frame's angles, once: the framing
// projects them at several scales.
std::vector<Turned> TurnDrawn(const Model& model, bool wireframe) {
    const projection::Rotation rotation = FirstRotation();
    std::vector<uint8> drawn(static_cast<size_t>(std::max(model.vertexCount, int32(0))), 0);
    ForEachDrawnVertex(model, wireframe, [&](int32 i) { drawn[i] = 1; });
    std::vector<Turned> turned;
    for (int32 i = 0; i < model.vertexCount; i++) {
        if (!drawn[i])
            continue;
        const Turned t = projection::Turn(model.vertexTable[i], rotation, kStartZoomDistance);
        if (t.depth != 0)
            turned.push_back(t);
    }
    return turned;
}

Extent ExtentAt(const std::vector<Turned>& turned, int32 scale) {
    Extent e;
    for (const Turned& t : turned) {
        const int32 x = ProjectAt(t.x, t.depth, 0, scale);
        const int32 y = ProjectAt(t.y, t.depth, 0, scale);
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
    return e;
}

}  // namespace

FrameLook FirstFrameLook(const Model& model) {
    return FrameLook{model.wireframe, true, kDefaultStartColor, kDefaultEndColor};
}

void DrawFirstFrame(Model& model, const Framing& framing, const FrameLook& look, Raster8& raster) {
    const projection::Rotation rotation = FirstRotation();
    for (int32 i = 0; i < model.vertexCount; i++) {
        Vertex& v = model.vertexTable[i];
        const Turned t = projection::Turn(v, rotation, kStartZoomDistance);
        v.sx = ProjectAt(t.x, t.depth, framing.centerX, framing.scale);
        v.sy = ProjectAt(t.y, t.depth, framing.centerY, framing.scale);
    }
    raster.ClearClip();
    raster.FillRect(BRect(0, 0, static_cast<float>(raster.Width() - 1),
                          static_cast<float>(raster.Height() - 1)),
                    ColorMap::kBlack);
    RasterPainter painter{raster};
    // Records past the count hold nothing of this model: faces that name them
    // are left out, where the view would draw whatever an earlier model left.
    DrawModel(painter, model.vertexTable, model.vertexCount, model.faceTable, model.faceCount,
              model.vertexCount, look);
}

ThumbnailPicture MakeThumbnail(Model& model, int32 size, const FrameLook& look) {
    size = std::clamp(size, int32(1), kMaxThumbnailSize);
    // A margin of about 3% keeps lines off the edges.
    const int32 margin = size >= 32 ? size / 32 : 0;
    const std::vector<Turned> turned = TurnDrawn(model, look.wireframe);
    const Extent atView = ExtentAt(turned, projection::kViewScale);

    ThumbnailPicture picture;
    Framing framing{projection::kViewScale, size / 2, size / 2};
    picture.width = picture.height = size;
    if (!atView.Empty()) {
        const int64 wide = int64(atView.maxX) - atView.minX;
        const int64 tall = int64(atView.maxY) - atView.minY;
        const int64 longer = std::max(wide, tall);
        // Scaled so that the longer extent spans the picture inside the margins;
        // the truncations of the divide can make it a pixel longer than its
        // share, so the scale comes down until it fits.
        const int64 room = std::max(size - 1 - 2 * margin, 0);
        Extent e = atView;
        if (longer > 0) {
            int64 scale = std::clamp<int64>(projection::kViewScale * room / longer, 1, 1 << 24);
            for (;;) {
                e = ExtentAt(turned, static_cast<int32>(scale));
                const int64 reach = std::max(int64(e.maxX) - e.minX, int64(e.maxY) - e.minY);
                if (reach <= room || scale == 1)
                    break;
                scale = std::max<int64>(1, std::min(scale - 1, scale * room / reach));
            }
            framing.scale = static_cast<int32>(scale);
        }
        const int32 least = std::max(size / 4, 1);
        const auto side = [&](int64 extent) {
            return static_cast<int32>(std::clamp<int64>(extent + 1 + 2 * margin, least, size));
        };
        if (longer > 0 && wide >= tall) {
            picture.height = side(int64(e.maxY) - e.minY);
        } else if (longer > 0) {
            picture.width = side(int64(e.maxX) - e.minX);
        }
        // As much room before the extent as after it (a pixel less when odd).
        framing.centerX =
            static_cast<int32>((picture.width - 1 - (int64(e.maxX) - e.minX)) / 2 - e.minX);
        framing.centerY =
            static_cast<int32>((picture.height - 1 - (int64(e.maxY) - e.minY)) / 2 - e.minY);
    }
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, ColorMap::kBlack);
    Raster8 raster(picture.pixels.data(), picture.width, picture.height, picture.width);
    DrawFirstFrame(model, framing, look, raster);
    return picture;
}
