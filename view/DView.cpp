/*
 * Animates the model and paints it into an offscreen 8-bit bitmap, which is then copied to the
 * view. Pulse advances the centre and the angles and stores the projected positions in the vertex
 * table; Draw takes them from there, so a repaint between ticks shows the same positions. The
 * sliders, colour controls and tables start out null and must be set before the first Pulse or
 * Draw. BitmapPainter connects the shared DrawModel to the raster.
 */
#include "view/DView.h"

#include <cmath>

#include "platform/interface/Bitmap.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Slider.h"
#include "platform/raster/ColorMap.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Point.h"
#include "platform/raster/Raster8.h"
#include "view/FrameDrawing.h"
#include "view/Projection.h"
#include "view/StartValues.h"

namespace {

using projection::Single;
using projection::Trunc;
using projection::Wrapped;

// The bitmap's pixels, drawn into as its drawing view would (at the view's
// place, inside its bounds, in the colour map's indices) but straight from the
// frame loop, with the edges LastEdges leaves to each face.
class BitmapPainter {
public:
    // The raster is the view's own, kept from frame to frame.
    BitmapPainter(Raster8& raster, const BBitmap* bitmap, const BView* view) : raster(raster) {
        // Bounds are inclusive: a bitmap from 0 to 600 is 601 pixels wide, hence the + 1 on both
        // sides.
        const BRect bounds = bitmap->Bounds();
        raster.SetSurface(static_cast<uint8*>(bitmap->Bits()), bounds.IntegerWidth() + 1,
                          bounds.IntegerHeight() + 1, bitmap->BytesPerRow());
        raster.SetOrigin(view->Frame().LeftTop());
        raster.SetClip(view->Bounds());
    }
    void SetColor(rgb_color c) {
        // Neighbouring faces of a fade mostly share a colour.
        if (!colorKnown || c.red != color.red || c.green != color.green || c.blue != color.blue) {
            color = c;
            colorKnown = true;
            index = ColorMap::Default().IndexForColor(c);
        }
    }
    void SetIndex(uint8 i) {
        index = i;
        // The index no longer belongs to the remembered colour, so the next SetColor must look its
        // own up even if that colour hasn't changed.
        colorKnown = false;
    }
    void Point(float x, float y) { raster.FillRect(BRect(x, y, x, y), index); }
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, uint8 edges) {
        const int32 corners[6] = {a.sx, a.sy, b.sx, b.sy, c.sx, c.sy};
        raster.StrokeTriangle(corners, index, edges);
    }

private:
    Raster8& raster;
    rgb_color color = {0, 0, 0, 255};
    // True from the start because index is initialised from this same black. The initialiser of
    // index reads color, so color must stay declared first.
    bool colorKnown = true;
    uint8 index = ColorMap::Default().IndexForColor(color);
};

}  // namespace

DView::DView(BRect frame)
    : BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
      bitmap(nullptr),
      bitmapView(nullptr),
      colorControl2(nullptr),
      colorControl1(nullptr),
      xSlider(nullptr),
      ySlider(nullptr),
      zSlider(nullptr),
      vertexTable(nullptr),
      faceTable(nullptr),
      moveObject(false),
      fadeColors(true),
      wireframe(true),
      angleX(0.0f),
      angleZ(0.0f),
      angleY(0.0f),
      centerX(kStartCenterX),
      centerY(kStartCenterY),
      phaseX(0.0f),
      phaseY(0.0f),
      faceCount(0),
      vertexCount(0),
      zoomDistance(kStartZoomDistance) {
    SetHighColor(0, 0, 0, 255);
    FillRect(frame, B_SOLID_HIGH);
    // Keeps the view from being erased before each Draw, which would flicker, as the bitmap is
    // copied over it anyway.
    SetViewColor(B_TRANSPARENT_COLOR);

    // Allocated once at the largest view size, so a resize never reallocates.
    bitmap = new BBitmap(BRect(0, 0, 600, 600), B_CMAP8, true, false);
    bitmap->Lock();
    bitmapView = new BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    bitmapView->SetPenSize(1.0f);
    bitmap->AddChild(bitmapView);
    bitmap->Unlock();
}

// The bitmap takes its drawing view with it.
DView::~DView() {
    delete bitmap;
}

int32 DView::BaseCenterX() const {
    // In the view's own coordinates, where the projected points are.
    return ::BaseCenterX(static_cast<int32>(Bounds().right));
}

int32 DView::BaseCenterY() const {
    return ::BaseCenterY(static_cast<int32>(Bounds().bottom));
}

void DView::Pulse() {
    const int32 baseX = BaseCenterX();
    const int32 baseY = BaseCenterY();
    if (moveObject) {
        // The centre swings up to 50 pixels sideways and 40 up and down. With a base of 200, phase
        // 0 gives 200 and phase 1.57 gives 249, the fraction being cut off.
        centerX = Trunc(baseX + 50.0 * std::sin(static_cast<double>(phaseX)));
        centerY = Trunc(baseY + 40.0 * std::sin(static_cast<double>(phaseY)));
        phaseX = Wrapped(Single(static_cast<double>(phaseX) + 0.01));
        phaseY = Wrapped(Single(static_cast<double>(phaseY) + 0.013));
    } else {
        // The phases keep their values here, so switching the motion on again resumes the path
        // where it stopped.
        centerX = baseX;
        centerY = baseY;
    }

    // A slider at 20 adds 20 / 400 = 0.05 per tick, and one at 0 leaves its angle as it is.
    angleX = projection::Advanced(angleX, xSlider->Value());
    angleY = projection::Advanced(angleY, ySlider->Value());
    angleZ = projection::Advanced(angleZ, zSlider->Value());

    const projection::Rotation rotation(angleX, angleY, angleZ);
    projection::ProjectAll(vertexTable, vertexCount, rotation, zoomDistance, centerX, centerY);

    Invalidate();
}

void DView::Draw(BRect updateRect) {
    bitmap->Lock();
    bitmapView->SetHighColor(0, 0, 0, 255);
    bitmapView->FillRect(updateRect, B_SOLID_HIGH);

    const FrameLook look{wireframe, fadeColors, colorControl2->ValueAsColor(),
                         colorControl1->ValueAsColor()};
    BitmapPainter painter(raster, bitmap, bitmapView);
    // DrawModel and LastEdges must get the same corner limit. Otherwise an edge could be left to a
    // later face that DrawModel then skips, and would be missing from the frame.
    DrawModel(painter, vertexTable, vertexCount, faceTable, faceCount, MAX_VERTICES, look,
              lastEdges.For(faceTable, faceCount, MAX_VERTICES), &fadeIndices);

    bitmapView->Sync();
    bitmap->Unlock();
    MovePenTo(0, 0);
    DrawBitmap(bitmap);
}
