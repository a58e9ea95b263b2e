// A rectangle of a window, or of a bitmap, that draws and holds child views.
//
// Frames are in the parent's coordinates with both edges included: (0, 0)-(400,
// 311) covers 401 by 312 pixels. A view in a window draws on the screen, and
// only inside Draw; a view added to a BBitmap draws into the bitmap's pixels
// whenever the bitmap is locked, clipped to the view's bounds and the bitmap.
// Children are deleted with their parent. Except for Invalidate, Window and the
// drawing into a locked bitmap, use a view on the main thread, or from a thread
// that holds its window's lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Handler.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/raster/Point.h"
#include "platform/raster/Raster8.h"
#include "platform/raster/Rect.h"
#include "platform/support/SupportDefs.h"

class BBitmap;
class BCursor;
class BWindow;
class QPainter;
class QRect;
class QWidget;

namespace kvarnel_private {
class BitmapPresenter;
class ViewWidget;
void UpdateView(int32 viewToken, const QRect& rect, bool now);
}  // namespace kvarnel_private

class BView : public BHandler {
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    ~BView() override;

    // Hierarchy. AddChild appends (or inserts before `before`); the child is the
    // parent's from then on. RemoveSelf detaches the view from its parent,
    // window or bitmap without deleting it; it belongs to the caller again.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    bool RemoveSelf();
    int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
    BView* ChildAt(int32 index) const;
    BView* Parent() const { return fParent; }
    // This view or one below it with that name; null when none.
    BView* FindView(const char* name) const;
    // The window the view is attached to (through its parents), or null. Any thread.
    BWindow* Window() const;
    // The bitmap the view draws into (through its parents), or null.
    BBitmap* Bitmap() const;

    // Hooks.
    // With B_WILL_DRAW: the part to update, in the view's coordinates.
    virtual void Draw(BRect updateRect);
    virtual void Pulse();
    virtual void AttachedToWindow();
    virtual void DetachedFromWindow();
    // With B_FRAME_EVENTS, after the view's size changed: right - left, bottom - top.
    virtual void FrameResized(float newWidth, float newHeight);
    // Mouse, in the view's coordinates; buttons as in Qt's (1 left, 2 right, 4 middle).
    virtual void MouseDown(BPoint where);
    virtual void MouseUp(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 buttons);

    // The keyboard focus: MakeFocus gives it to the view (or takes it away, for
    // false); it reaches the view when its window is the active one.
    void MakeFocus(bool focus = true);
    bool IsFocus() const;

    // Geometry. ResizeTo and ResizeBy move the children by their resizing modes.
    BRect Frame() const { return fFrame; }
    BRect Bounds() const { return BRect(0.0f, 0.0f, fFrame.Width(), fFrame.Height()); }
    void ResizeTo(float width, float height);
    void ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }
    void MoveTo(float x, float y);
    void MoveTo(BPoint where) { MoveTo(where.x, where.y); }
    void MoveBy(float dx, float dy) { MoveTo(fFrame.left + dx, fFrame.top + dy); }
    uint32 ResizingMode() const { return fResizingMode; }
    void SetResizingMode(uint32 mode) { fResizingMode = mode; }
    uint32 Flags() const { return fFlags; }
    void SetFlags(uint32 flags) { fFlags = flags; }
    void Show();
    void Hide();
    bool IsHidden() const { return fHidden; }

    // Drawing state.
    void SetHighColor(rgb_color color) { fHighColor = color; }
    void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) {
        SetHighColor(make_color(r, g, b, a));
    }
    rgb_color HighColor() const { return fHighColor; }
    void SetLowColor(rgb_color color) { fLowColor = color; }
    void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) {
        SetLowColor(make_color(r, g, b, a));
    }
    rgb_color LowColor() const { return fLowColor; }
    // The colour the background is erased to before Draw; B_TRANSPARENT_COLOR:
    // never erased.
    void SetViewColor(rgb_color color);
    // The cursor over the view and the children that set none of their own; null for the
    // system's default.
    void SetViewCursor(const BCursor* cursor);
    void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) {
        SetViewColor(make_color(r, g, b, a));
    }
    rgb_color ViewColor() const { return fViewColor; }
    void SetPenSize(float size) { fPenSize = size; }
    float PenSize() const { return fPenSize; }
    void MovePenTo(BPoint where) { fPenLocation = where; }
    void MovePenTo(float x, float y) { fPenLocation = BPoint(x, y); }
    BPoint PenLocation() const { return fPenLocation; }

    // Drawing. Solid patterns only: B_SOLID_LOW takes the low colour, every other
    // pattern the high colour. Corners are inclusive: equal corners fill one pixel.
    // Drawing into a bitmap whose raster is set up, thousands of times a frame,
    // goes straight to the raster from here.
    void FillRect(BRect rect, ::pattern p = B_SOLID_HIGH) {
        if (fPainter == nullptr && fRasterReady)
            fRaster.FillRect(rect, PatternIndex(p));
        else
            DrawFillRect(rect, p);
    }
    void StrokeLine(BPoint start, BPoint end, ::pattern p = B_SOLID_HIGH);
    void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p = B_SOLID_HIGH) {
        if (fPainter == nullptr && fRasterReady)
            fRaster.StrokeTriangle(p1, p2, p3, PatternIndex(p));
        else
            DrawStrokeTriangle(p1, p2, p3, p);
    }
    // On screen, inside Draw: places the bitmap's top left corner at the pen, or
    // at `where`, clipped to the area being updated.
    void DrawBitmap(const BBitmap* bitmap);
    void DrawBitmap(const BBitmap* bitmap, BPoint where);
    // Returns once all drawing asked for so far is done.
    void Sync() const;

    // Any thread: asks for Draw of the whole view or of a part, on the main
    // thread, soon. Never touches the widget off the main thread.
    void Invalidate();
    void Invalidate(BRect rect);

    // What a screen reader calls the view. Empty at first: a control then says its label,
    // a box its label, and any other view nothing.
    void SetAccessibleName(const char* name);
    const char* AccessibleName() const { return fAccessibleName.c_str(); }

    // Platform use only: the view's Qt widget, and while Draw runs in a window,
    // the painter it draws with (null otherwise).
    QWidget* Widget() const;
    QPainter* Painter() const { return fPainter; }

private:
    friend class kvarnel_private::ViewWidget;
    friend void kvarnel_private::UpdateView(int32 viewToken, const QRect& rect, bool now);
    friend class BWindow;
    friend class BBitmap;

    void AttachTo(BView* parent, BWindow* window, BBitmap* bitmap);
    void SetWindow(BWindow* window);
    void SetBitmap(BBitmap* bitmap);
    void ParentResized(float dw, float dh);
    void SyncWidgetGeometry();
    void Paint(QPainter* painter, BRect update);
    // Off the main thread: draws `rect` (null: all) and puts it on the screen
    // at once where the view may; false when the main thread must.
    bool DrawNow(const QRect& rect);
    // The raster over the bitmap's pixels, set up for this view; null when the
    // view is not in a bitmap.
    Raster8* BitmapRaster();
    void ForgetRaster();
    // On screen: the painter drew something other than a bitmap written
    // straight into the image under it.
    void DrewOnScreen();
    // Nothing but Draw paints the view: no background, no child.
    bool OwnsItsPixels() const;
    void DrawFillRect(BRect rect, const ::pattern& p);
    void DrawStrokeTriangle(BPoint p1, BPoint p2, BPoint p3, const ::pattern& p);
    // The colour index of the pattern's colour, looked up again only when the
    // colour changed.
    uint8 PatternIndex(const ::pattern& p) {
        const rgb_color c = PatternColor(p);
        if (fRasterReady && c.red == fIndexColor.red && c.green == fIndexColor.green &&
            c.blue == fIndexColor.blue)
            return fIndex;
        return LookUpIndex(c);
    }
    uint8 LookUpIndex(rgb_color color);
    rgb_color PatternColor(const ::pattern& p) const {
        return p == B_SOLID_LOW ? fLowColor : fHighColor;
    }

    kvarnel_private::ViewWidget* fWidget = nullptr;
    int32 fToken = 0;
    BView* fParent = nullptr;
    BWindow* fWindow = nullptr;
    BBitmap* fBitmap = nullptr;  // set only on the view added to the bitmap itself
    std::vector<BView*> fChildren;
    BRect fFrame;
    uint32 fResizingMode;
    uint32 fFlags;
    std::string fAccessibleName;
    bool fHidden = false;
    rgb_color fHighColor = {0, 0, 0, 255};
    rgb_color fLowColor = {255, 255, 255, 255};
    rgb_color fViewColor = {255, 255, 255, 255};
    float fPenSize = 1.0f;
    BPoint fPenLocation;
    QPainter* fPainter = nullptr;
    BRect fUpdate;                                                 // while Draw runs
    std::unique_ptr<kvarnel_private::BitmapPresenter> fPresenter;  // from the first DrawBitmap
    Raster8 fRaster;
    bool fRasterReady = false;
    rgb_color fIndexColor = {0, 0, 0, 255};  // the colour fIndex was looked up for
    uint8 fIndex = 0;
};
