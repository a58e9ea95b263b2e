// A top-level window: a looper with a view hierarchy on a Qt widget.
//
// Frames follow the kit's inclusive convention: a window whose frame is
// (100, 100)-(810, 430) has a content area of 711 by 331 pixels and bounds
// (0, 0)-(710, 330); FrameResized gets right - left and bottom - top.
#pragma once

#include <vector>

#include "platform/app/Looper.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/raster/Rect.h"

class BView;
class QWidget;
class QWindow;

namespace kvarnel_private {
class WindowWidget;
class ZoomFilter;
}  // namespace kvarnel_private

class BWindow : public BLooper {
public:
    // Main thread. The window starts hidden.
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    // Deletes the views still attached. Main thread, with the window locked or
    // not locked by anyone else; Quit is the usual way.
    ~BWindow() override;

    // Hooks, called on the main thread with the window locked.
    // The close box asks this; true lets the window quit.
    bool QuitRequested() override;
    // After every change of the content size, also by Zoom and ResizeTo.
    virtual void FrameResized(float newWidth, float newHeight);

    // Hides and deletes the window: at once when called on the main thread
    // outside the window's own events, else as soon as the current event ends.
    // From another thread it is posted to the main thread.
    void Quit() override;

    void Show();
    void Hide();
    bool IsHidden() const;

    const char* Title() const;
    void SetTitle(const char* title);
    window_type Type() const { return fType; }
    uint32 Flags() const { return fFlags; }

    // In screen coordinates.
    BRect Frame() const;
    // (0, 0)-(width, height) of the content.
    BRect Bounds() const;
    void MoveTo(float x, float y);
    void MoveTo(BPoint where) { MoveTo(where.x, where.y); }
    // Sizes in the kit's units (pixels - 1), kept within the size limits.
    void ResizeTo(float width, float height);
    void ResizeBy(float dw, float dh);

    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
    void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;
    // Switches between the largest size the limits allow and the smallest; also
    // what the title bar's maximise button does.
    void Zoom();

    // Views added here lie in the content area. child is the window's from now on.
    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
    BView* ChildAt(int32 index) const;
    // Depth-first over all attached views; null when none has that name.
    BView* FindView(const char* name) const;

    // The Qt widget of the content area. Platform use only.
    QWidget* Widget() const;

protected:
    BHandler* ResolveTarget(const BHandler* handler) override;

private:
    friend class kvarnel_private::WindowWidget;
    friend class kvarnel_private::ZoomFilter;
    friend class BView;

    void ContentResized(int pixelWidth, int pixelHeight);
    void ApplyLimits();
    void ApplyWindowHints();
    // A state that the window manager reports: a maximise becomes one Zoom.
    void StateReported(QWindow* native);
    // A move that the window manager reports: kept as the place to zoom at.
    void MoveReported(QWindow* native);
    // While the window manager maximises or puts back, the size is its own.
    bool WindowManagerSizing() const;

    kvarnel_private::WindowWidget* fWidget = nullptr;
    std::vector<BView*> fChildren;
    window_type fType;
    uint32 fFlags;
    float fMinWidth = 0.0f;
    float fMaxWidth = 32767.0f;
    float fMinHeight = 0.0f;
    float fMaxHeight = 32767.0f;
    BRect fBounds;  // the content size last reported by FrameResized
    bool fQuitting = false;
    bool fLeavingMaximised = false;  // asked the platform to leave a maximise
    int fLeftBeforeMaximise = 0;
    int fTopBeforeMaximise = 0;
};
