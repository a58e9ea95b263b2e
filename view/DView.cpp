#include "view/DView.h"

#include <cmath>

#include "platform/interface/Bitmap.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/Slider.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Point.h"
#include "view/ColorFade.h"
#include "view/StartValues.h"

namespace {

// Toward zero, as every conversion of the step. The reader hands over only
// finite coordinates within -1..1, so the rotated values stay within +-444.
int32 Trunc(double value) {
    return static_cast<int32>(value);
}

float Single(double value) {
    return static_cast<float>(value);
}

float Wrapped(float angle) {
    return angle >= 360.0f ? Single(static_cast<double>(angle) - 360.0) : angle;
}

// The perspective divide, in 32-bit integers truncating toward zero.
int32 Project(int32 value, int32 depth, int32 center) {
    if (depth != 0) {
        return value * 1024 / depth + center;
    }
    // No division by zero: the point is thrown far outside the view instead.
    return (value + center) * 1024;
}

bool InTable(int32 index) {
    return index >= 0 && index < MAX_VERTICES;
}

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
        centerX = Trunc(baseX + 50.0 * std::sin(static_cast<double>(phaseX)));
        centerY = Trunc(baseY + 40.0 * std::sin(static_cast<double>(phaseY)));
        phaseX = Wrapped(Single(static_cast<double>(phaseX) + 0.01));
        phaseY = Wrapped(Single(static_cast<double>(phaseY) + 0.013));
    } else {
        centerX = baseX;
        centerY = baseY;
    }

    angleX = Single(static_cast<double>(angleX) + xSlider->Value() / 400.0);
    angleY = Single(static_cast<double>(angleY) + ySlider->Value() / 400.0);
    angleZ = Single(static_cast<double>(angleZ) + zSlider->Value() / 400.0);
    angleX = Wrapped(angleX);
    angleY = Wrapped(angleY);
    angleZ = Wrapped(angleZ);

    // The angles are fixed for the whole step, so each sine and cosine once.
    const double first = static_cast<double>(angleY) + 90.0;
    const double cosA = std::cos(first);
    const double sinA = std::sin(first);
    const double cosX = std::cos(static_cast<double>(angleX));
    const double sinX = std::sin(static_cast<double>(angleX));
    const double cosZ = std::cos(static_cast<double>(angleZ));
    const double sinZ = std::sin(static_cast<double>(angleZ));

    for (int32 i = 0; i < vertexCount; i++) {
        Vertex& v = vertexTable[i];
        const double X = Single(static_cast<double>(v.x) * 256.0);
        const double Y = Single(static_cast<double>(v.y) * 256.0);
        const double Z = Single(static_cast<double>(v.z) * 256.0);
        // Every rotation works on the truncated results of the one before.
        const int32 y1 = Trunc(Y * cosA - Z * sinA);
        const int32 z1 = Trunc(Z * cosA + Y * sinA);
        const int32 z2 = Trunc(z1 * cosX - X * sinX);
        const int32 x2 = Trunc(X * cosX + z1 * sinX);
        const int32 x3 = Trunc(x2 * cosZ - y1 * sinZ);
        const int32 y3 = Trunc(y1 * cosZ + x2 * sinZ);
        const int32 d = zoomDistance + z2;
        v.sx = Project(x3, d, centerX);
        v.sy = Project(y3, d, centerY);
    }

    Invalidate();
}

void DView::Draw(BRect updateRect) {
    bitmap->Lock();
    bitmapView->SetHighColor(0, 0, 0, 255);
    bitmapView->FillRect(updateRect, B_SOLID_HIGH);

    const rgb_color start = colorControl2->ValueAsColor();
    const rgb_color end = colorControl1->ValueAsColor();
    // Fading over the faces in wireframe, over the vertices otherwise. The steps
    // come from this count alone, so faces get defined colours even when there
    // are no vertices.
    ColorFade fade(start, end, wireframe ? faceCount : vertexCount);

    if (!wireframe) {
        for (int32 i = 0; i < vertexCount; i++) {
            bitmapView->SetHighColor(fadeColors ? fade.Current() : end);
            const float x = static_cast<float>(vertexTable[i].sx);
            const float y = static_cast<float>(vertexTable[i].sy);
            bitmapView->FillRect(BRect(x, y, x, y), B_SOLID_HIGH);
            fade.Advance();
        }
    } else {
        for (int32 j = 0; j < faceCount; j++) {
            const FaceDef& face = faceTable[j];
            // A corner outside the table is not read; the face is skipped but
            // keeps its place in the fade.
            if (InTable(face.a) && InTable(face.b) && InTable(face.c)) {
                const Vertex& a = vertexTable[face.a];
                const Vertex& b = vertexTable[face.b];
                const Vertex& c = vertexTable[face.c];
                bitmapView->SetHighColor(fadeColors ? fade.Current() : end);
                bitmapView->StrokeTriangle(
                    BPoint(static_cast<float>(a.sx), static_cast<float>(a.sy)),
                    BPoint(static_cast<float>(b.sx), static_cast<float>(b.sy)),
                    BPoint(static_cast<float>(c.sx), static_cast<float>(c.sy)), B_SOLID_HIGH);
            }
            fade.Advance();
        }
    }

    bitmapView->Sync();
    bitmap->Unlock();
    MovePenTo(0, 0);
    DrawBitmap(bitmap);
}
