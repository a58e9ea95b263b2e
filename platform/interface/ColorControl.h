// A colour picker: a swatch of the current colour beside red, green and blue
// ramps that the user clicks or drags. The value packs the colour as
// red << 24 | green << 16 | blue << 8, the low byte 0.
#pragma once

#include "platform/interface/Control.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Point.h"

class QObject;

namespace kvarnel_private {
class AccessibleColorControl;
}

// Columns by rows of the cell grid the control is sized by.
enum color_control_layout : uint32 {
    B_CELLS_4x64 = 4,
    B_CELLS_8x32 = 8,
    B_CELLS_16x16 = 16,
    B_CELLS_32x8 = 32,
    B_CELLS_64x4 = 64,
};

class BColorControl : public BControl {
public:
    // cellSize 0 takes the default cells, which give the 32x8 layout 272 by 54
    // pixels. message (may be null) is sent at every change the user makes.
    // Drawing is always direct; useOffscreen is accepted and has no effect.
    BColorControl(BPoint leftTop, color_control_layout layout, float cellSize, const char* name,
                  BMessage* message = nullptr, bool useOffscreen = false);
    ~BColorControl() override;

    // The low byte is always 0.
    void SetValue(int32 value) override;
    void SetValue(rgb_color color);
    // Alpha is 255.
    rgb_color ValueAsColor() const;

    void SetEnabled(bool enabled) override;

    color_control_layout Layout() const { return fLayout; }
    float CellSize() const { return fCellSize; }

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 buttons) override;
    void MouseUp(BPoint where) override;

    // Opens the colour dialog that a double click on the swatch opens.
    void OpenColorDialog();

    // The ramp of a channel (0 red, 1 green, 2 blue) in the control's
    // coordinates. A press within two pixels of its left end gives 0, within two
    // of its right end 255, so the marker never hides an end.
    BRect RampFrame(int32 channel) const;

    // With B_NAVIGABLE the control takes the keyboard focus when clicked or
    // tabbed to; then Up and Down choose the channel (the one last clicked, at
    // first red), Left and Right change it by 1, Page Up and Page Down by 16,
    // Home and End go to 0 and 255; a notch of the mouse wheel changes it by 1
    // (away from the user up), as the arrow keys do. The focused channel's ramp is framed in the
    // navigation colour.
    int32 KeyChannel() const { return fKeyChannel; }
    void SetKeyChannel(int32 channel);

private:
    struct Geometry;
    Geometry ComputeGeometry() const;
    // Which ramp (0 red, 1 green, 2 blue) holds the point, or -1.
    int RampAt(BPoint where) const;
    void TrackTo(BPoint where);
    void SetByUser(rgb_color color);
    friend class ColorControlFilter;
    friend class kvarnel_private::AccessibleColorControl;
    // True when the key was one of the control's.
    bool KeyDown(uint32 key);
    // Turns of the mouse wheel, in eighths of a degree as Qt counts them.
    void WheelTurned(int delta);

    color_control_layout fLayout;
    float fCellSize;
    int fTrackedRamp = -1;
    int fWheelRest = 0;  // a part of a notch not yet taken
    int32 fKeyChannel = 0;
    QObject* fEventFilter = nullptr;
};
