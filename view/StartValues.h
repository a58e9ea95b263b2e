// Where the view starts, and where it centres the model: the values the view,
// the window and Reset share.
#pragma once

#include "platform/support/SupportDefs.h"

// The view's frame at the window's start size ends at (400, 311).
constexpr int32 kStartViewRight = 400;
constexpr int32 kStartViewBottom = 311;

// The model turns about (200, 150) in a view of the start size.
constexpr int32 kStartCenterX = 200;
constexpr int32 kStartCenterY = 150;

// The rotation sliders' speeds at the start, about X, Y and Z: the window's
// first frame, and so every thumbnail, shows the model one step past these.
constexpr int32 kStartSpeedX = 2;
constexpr int32 kStartSpeedY = 0;
constexpr int32 kStartSpeedZ = 1;

// The zoom slider's value v puts the viewer at kZoomBase - v; it starts at the
// value that gives kStartZoomDistance.
constexpr int32 kZoomBase = 7936;
constexpr int32 kStartZoomDistance = 3968;
constexpr int32 kStartZoomValue = kZoomBase - kStartZoomDistance;

// The base centre of a view whose frame ends at (right, bottom): the start
// centre moved by half of what the view grew, so the model stays in the middle.
// Integer halves, truncated toward zero.
constexpr int32 BaseCenterX(int32 right) {
    return kStartCenterX + (right - kStartViewRight) / 2;
}
constexpr int32 BaseCenterY(int32 bottom) {
    return kStartCenterY + (bottom - kStartViewBottom) / 2;
}
