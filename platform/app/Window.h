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
class QRect;
class QWidget;
class QWindow;

namespace kvarnel_private {
class WindowWidget;
class ZoomFilter;
struct OnScreenAccess;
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
    // Minimises the window, or gives it back its place on the screen.
    void Minimize(bool minimize);
    bool IsMinimized() const;

    // Whether anything of the window can be seen: not while it is hidden or minimised,
    // nor while it is covered or on another workspace where the system says so. Taken as
    // seen until the system says otherwise. Main thread.
    bool IsOnScreen() const { return fOnScreen; }
    // Hook: IsOnScreen has changed. Main thread, window locked.
    virtual void OnScreenChanged(bool onScreen);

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
    // Switches between the largest size the limits allow and the smallest.
    // While the desktop has the window maximised or full screen, ResizeTo and
    // Zoom set the size it comes back to.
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
    friend struct kvarnel_private::OnScreenAccess;
    friend class BView;

    void ContentResized(int pixelWidth, int pixelHeight);
    // Where a window that cannot be resized sits at its own size, to go back
    // to after a border drag the window manager made.
    void ContentMoved();
    // After a border drag: the server's size put back too, where it differs.
    static void PutBackLater(kvarnel_private::WindowWidget* widget, int tries);
    // Gives the views the layout of this content size and calls FrameResized.
    void LayOut(float width, float height);
    void ApplyLimits();
    void ApplyWindowHints();
    // A state that the window manager reports: maximised or full screen, the
    // window takes the desktop's size and lays out at its largest; back to
    // normal, the size it had before.
    void StateReported(QWindow* native);
    // Maximised or full screen: the largest layout within the size limits that
    // the content size holds, or the smallest where it holds none.
    void LayOutToFit(int pixelWidth, int pixelHeight);
    // Back to normal and given the size from before: fixed at it again.
    void EndRestoring();
    // While the window manager maximises or puts back, the size is its own.
    bool WindowManagerSizing() const;
    // Where the widget of one of the window's own views goes: its frame, moved
    // so that the content sits in the middle of a larger widget; a menu bar
    // stays at the top and spans the whole width.
    QRect PlacedRect(const BView* view, const QRect& frame) const;
    void PlaceViews();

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
    bool fOnScreen = true;
    bool fDesktopSized = false;  // maximised or full screen by the window manager
    BRect fNormalBounds;         // the size to come back to from there
    bool fRestoring = false;     // back to normal, the window manager not yet done
    BPoint fPlace;               // where it sits at its own size (not resizable)
};
