// A box that groups views: an etched border, optionally broken at the top-left
// by a label.
#pragma once

#include <string>

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/View.h"

class BBox : public BView {
public:
    BBox(BRect frame, const char* name = nullptr,
         uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
         uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
         border_style border = B_FANCY_BORDER);
    ~BBox() override;

    // Null or empty: no label.
    void SetLabel(const char* label);
    const char* Label() const { return fHasLabel ? fLabel.c_str() : nullptr; }

    void SetBorder(border_style border);
    border_style Border() const { return fBorder; }

    void Draw(BRect updateRect) override;
    void FrameResized(float newWidth, float newHeight) override;

private:
    std::string fLabel;
    bool fHasLabel = false;
    border_style fBorder;
};
