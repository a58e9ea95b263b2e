// The 3D view: an offscreen 8-bit surface, the per-tick rotation and
// projection of the model, the frame drawing and the animation thread.
#pragma once

#include "geometry/FileLoad.h"
#include "platform/interface/View.h"
#include "platform/kernel/OS.h"
#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"

class BBitmap;
class BColorControl;
class BSlider;

class DView : public BView {
public:
    explicit DView(BRect frame);
    ~DView() override;

    void Draw(BRect updateRect) override;
    void Pulse() override;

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
};

// The animation thread, or -1 when there is none. After a failed start it holds
// the negative error of spawn_thread. Only the window thread touches it.
extern thread_id ViewPulseThreadID;

// Body of the "ViewPulser" thread; data is the DView, already in its window.
// Every 10 ms it locks the window, runs Pulse and unlocks. It ends only when
// killed, or when the window's lock is gone.
int32 ViewPulserCode(void* data);

// After a load that gave a model, with the window locked: spawns "ViewPulser"
// at priority 80 with the view, keeps the result in ViewPulseThreadID and
// resumes the thread only when that id is above 0. A thread still running is
// stopped first, so there are never two.
void StartViewPulser(DView* view);

// Before a load, and when the window goes: kills the thread when
// ViewPulseThreadID is not -1, then sets it to -1. On return the thread has
// ended and will not touch the view or the window again. Safe with the window
// locked: a killed thread gives up waiting for that lock.
void StopViewPulser();
