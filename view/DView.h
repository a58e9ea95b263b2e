// The 3D view: an offscreen 8-bit surface, the per-tick rotation and
// projection of the model and the frame drawing.
#pragma once

#include "geometry/Model.h"
#include "platform/interface/View.h"
#include "platform/raster/Raster8.h"
#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"
#include "view/ColorFade.h"
#include "view/LastEdges.h"

class BBitmap;
class BColorControl;
class BSlider;

class DView : public BView {
public:
    explicit DView(BRect frame);
    ~DView() override;

    void Draw(BRect updateRect) override;
    void Pulse() override;

    // The centre the model turns about, and wanders around, at the view's
    // present size: (200, 150) at the start size, the middle of a larger view.
    int32 BaseCenterX() const;
    int32 BaseCenterY() const;

    // Public data: the window, the reader and the writer use the fields
    // directly. The window's lock guards them all.
    BBitmap* bitmap;
    BView* bitmapView;
    BColorControl* colorControl2;  // start of a fade
    BColorControl* colorControl1;  // end of a fade, and the plain colour
    BSlider* xSlider;              // rotation speeds; only Value() is read
    BSlider* ySlider;
    BSlider* zSlider;
    Vertex* vertexTable;
    FaceDef* faceTable;
    bool moveObject;
    bool fadeColors;
    bool wireframe;
    float angleX;
    float angleZ;
    float angleY;
    int32 centerX;
    int32 centerY;
    float phaseX;
    float phaseY;
    int32 faceCount;
    int32 vertexCount;
    int32 zoomDistance;

private:
    LastEdges lastEdges;
    FadeIndices fadeIndices;
    Raster8 raster;  // the bitmap's, set up again for every frame
};
