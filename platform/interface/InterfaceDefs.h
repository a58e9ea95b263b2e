// Resizing modes, view flags, keys, window types and window flags.
#pragma once

#include "platform/support/SupportDefs.h"

// A resizing mode holds one nibble per edge of the view: top (bits 12-15), left
// (8-11), bottom (4-7) and right (0-3). Each nibble names the parent's edge that
// the view's edge keeps its distance to: 1 top, 2 left, 3 bottom, 4 right.
constexpr uint32 B_FOLLOW_NONE = 0x0000;
constexpr uint32 B_FOLLOW_LEFT = 0x0202;
constexpr uint32 B_FOLLOW_RIGHT = 0x0404;
constexpr uint32 B_FOLLOW_LEFT_RIGHT = 0x0204;
constexpr uint32 B_FOLLOW_TOP = 0x1010;
constexpr uint32 B_FOLLOW_BOTTOM = 0x3030;
constexpr uint32 B_FOLLOW_TOP_BOTTOM = 0x1030;
constexpr uint32 B_FOLLOW_ALL_SIDES = 0x1234;
constexpr uint32 B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES;

// View flags.
constexpr uint32 B_WILL_DRAW = 0x20000000;  // Draw is called
constexpr uint32 B_NAVIGABLE_JUMP = 0x08000000;
constexpr uint32 B_FRAME_EVENTS = 0x04000000;  // the view's FrameResized is called
constexpr uint32 B_NAVIGABLE = 0x02000000;

// The keys the controls answer, as their KeyDown gets them.
constexpr uint32 B_HOME = 0x01;
constexpr uint32 B_END = 0x04;
constexpr uint32 B_PAGE_UP = 0x0B;
constexpr uint32 B_PAGE_DOWN = 0x0C;
constexpr uint32 B_LEFT_ARROW = 0x1C;
constexpr uint32 B_RIGHT_ARROW = 0x1D;
constexpr uint32 B_UP_ARROW = 0x1E;
constexpr uint32 B_DOWN_ARROW = 0x1F;

enum window_type : uint32 {
    B_TITLED_WINDOW = 1,
};

// Window flags.
constexpr uint32 B_NOT_RESIZABLE = 0x00000002;  // no border drag; the zoom still works
constexpr uint32 B_WILL_ACCEPT_FIRST_CLICK = 0x00000010;
constexpr uint32 B_ASYNCHRONOUS_CONTROLS = 0x00080000;

constexpr uint32 B_CURRENT_WORKSPACE = 0;

enum border_style : uint32 {
    B_PLAIN_BORDER = 0,
    B_FANCY_BORDER = 1,
    B_NO_BORDER = 2,
};
