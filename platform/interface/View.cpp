/*
 * Ties each BView to a Qt widget that paints it and passes on its mouse events, and keeps the tree
 * of views with its geometry and drawing state. During a paint, Paint sets fPainter and calls
 * Draw; with no painter, fills and strokes go to a raster over the pixels of the bitmap the view
 * hangs in. A view whose pixels come from Draw alone may use its widget's own surface, which is
 * taken up or dropped as colour, children and visibility change. A redraw asked for on another
 * thread is drawn there if possible, or else reaches the main thread by token through UpdateView.
 */
#include "platform/interface/View.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/app/Cursor.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/kernel/OS.h"
#include "platform/private/Accessible.h"
#include "platform/private/LockRule.h"
#include "platform/private/QtBridge.h"
#include "platform/private/WindowWidget.h"
#include "platform/private/present/BitmapPresenter.h"
#include "platform/private/present/OwnSurface.h"
#include "platform/raster/ColorMap.h"

using namespace kvarnel_private;

namespace kvarnel_private {

namespace {

// QRect::right() is left + width - 1, so both types include their last pixel and the edges carry
// over unchanged: 401 by 312 pixels at (0, 0) become (0, 0)-(400, 311).
BRect ToBRect(const QRect& r) {
    return BRect(static_cast<float>(r.left()), static_cast<float>(r.top()),
                 static_cast<float>(r.right()), static_cast<float>(r.bottom()));
}

}  // namespace

// The widget behind one BView, which creates and deletes it. The BView's destructor sets `view` to
// null just before the delete; showEvent and ViewOfWidget test for that.
class ViewWidget : public QWidget {
public:
    explicit ViewWidget(BView* view) : view(view) {}
    BView* view;
    OwnSurface surface;

protected:
    QPaintEngine* paintEngine() const override {
        return surface.PaintsOnScreen() ? nullptr : QWidget::paintEngine();
    }
    void paintEvent(QPaintEvent* event) override {
        auto paint = [this](QPainter& painter, const QRect& r) {
            view->Paint(&painter, ToBRect(r));
        };
        // The surface gets the first chance to paint. When it returns false, the same lambda runs
        // with an ordinary QPainter on the widget, so both routes end in BView::Paint.
        if (surface.Paint(*this, event->rect(), Redirected(), paint))
            return;
        QPainter painter(this);
        paint(painter, event->rect());
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // AttachTo shows the widget after giving it a parent, so a view that qualifies gets its
        // surface here once it becomes visible.
        if (view != nullptr && view->OwnsItsPixels())
            surface.Use(*this);
    }
    void hideEvent(QHideEvent* event) override {
        surface.Hidden(*this);
        QWidget::hideEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        surface.Moved(*this);
        QWidget::moveEvent(event);
    }
    bool event(QEvent* event) override {
        // A new native window (the widget moved to another window): the
        // surface's is gone. The next show makes one for the new window.
        if (event->type() == QEvent::WinIdChange)
            surface.Drop(*this);
        return QWidget::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override { view->MouseDown(Where(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { view->MouseUp(Where(event)); }
    void mouseMoveEvent(QMouseEvent* event) override {
        view->MouseMoved(Where(event), static_cast<uint32>(event->buttons()));
    }

private:
    // Painted elsewhere than on the screen: a grab or render(). Outside a
    // native window Qt paints the window's backing store by redirection too.
    bool Redirected() const {
        QPoint offset;
        QPaintDevice* device = redirected(&offset);
        if (device == nullptr)
            return false;
        // A redirection into the window's own backing store still ends up on the screen and does
        // not count. Another device, or a window with no store, does.
        QBackingStore* store = window()->backingStore();
        return store == nullptr || device != store->paintDevice();
    }
    static BPoint Where(QMouseEvent* event) {
        // Floor, not a cast: a pointer at -0.5 is outside the view and gives -1, where a cast
        // would give 0, the first pixel inside.
        const QPointF p = event->position();
        return BPoint(static_cast<float>(std::floor(p.x())), static_cast<float>(std::floor(p.y())));
    }
};

}  // namespace kvarnel_private

namespace {

// Token -> view, so that an update asked for on another thread never reaches a
// view that is gone by the time the main thread gets to it.
std::mutex gViewsMutex;
// Does not own the views: the constructor enters each one and the destructor takes it out. Both
// this map and gNextViewToken are used under gViewsMutex.
std::unordered_map<int32, BView*> gViews;
int32 gNextViewToken = 1;

int Round(float v) {
    // The clamp keeps the result inside int, and also keeps the width computed in ToQRect there:
    // from -1e9 to 1e9 is 2,000,000,001 pixels, still below the limit of a 32-bit int. Halves
    // round away from zero, so 2.5 gives 3.
    return static_cast<int>(std::lround(std::clamp(v, -1.0e9f, 1.0e9f)));
}

QColor ToQColor(rgb_color c) {
    return QColor(c.red, c.green, c.blue);
}

QRect ToQRect(BRect r) {
    const int l = Round(r.left);
    const int t = Round(r.top);
    // Both edges count, hence the + 1: left 0 and right 400 give a width of 401. Edges the wrong
    // way round give 0 instead of a negative size.
    return QRect(l, t, std::max(0, Round(r.right) - l + 1), std::max(0, Round(r.bottom) - t + 1));
}

}  // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags) {
    // Qt needs its application object before the first widget is constructed.
    EnsureQtApplication();
    {
        std::lock_guard<std::mutex> guard(gViewsMutex);
        fToken = gNextViewToken++;
        gViews[fToken] = this;
    }
    fWidget = new ViewWidget(this);
    fWidget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    SyncWidgetGeometry();
}

BView::~BView() {
    {
        // The token goes first, so an update still on its way finds no view from here on.
        std::lock_guard<std::mutex> guard(gViewsMutex);
        gViews.erase(fToken);
    }
    RemoveSelf();
    // Each child's destructor calls RemoveSelf, which takes it out of fChildren, so the loop ends.
    // That also unhooks the child's widget, so deleting ours below does not delete it a second
    // time. Our widget must outlive this loop, because a leaving child may make RemoveSelf use our
    // surface.
    while (!fChildren.empty())
        delete fChildren.back();
    fWidget->view = nullptr;
    delete fWidget;
}

void BView::AddChild(BView* child, BView* before) {
    CheckWindowLock(Window(), "BView::AddChild");
    if (child == nullptr || !CheckFreeToAdd(child, this, "BView::AddChild"))
        return;
    // A null `before`, or one that is not a child of this view, is not found; the search then
    // yields end() and the child is appended.
    auto it = std::find(fChildren.begin(), fChildren.end(), before);
    fChildren.insert(it, child);
    // A child widget would be painted over the picture of our own.
    fWidget->surface.Drop(*fWidget);
    child->AttachTo(this, fWindow, nullptr);
}

bool BView::RemoveChild(BView* child) {
    CheckWindowLock(Window(), "BView::RemoveChild");
    if (child == nullptr || child->fParent != this)
        return false;
    return child->RemoveSelf();
}

bool BView::RemoveSelf() {
    BWindow* window = fWindow;
    CheckWindowLock(window, "BView::RemoveSelf");
    // The parent is tested first because a nested view has fWindow set as well, yet is listed in
    // its parent and not in the window.
    if (fParent != nullptr) {
        BView* parent = fParent;
        auto& siblings = parent->fChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        fParent = nullptr;
        // Tested after the erase: losing its last child can make the parent the only painter of
        // its pixels again.
        if (parent->OwnsItsPixels())
            parent->fWidget->surface.Use(*parent->fWidget);
    } else if (fBitmap != nullptr) {
        auto& views = fBitmap->fChildren;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
        fBitmap = nullptr;
    } else if (window != nullptr) {
        auto& views = window->fChildren;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
    } else {
        return false;
    }
    // fHidden stays as it was, so AttachTo shows the view again if it is added elsewhere, unless
    // Hide was called.
    fWidget->hide();
    fWidget->setParent(nullptr);
    if (window != nullptr) {
        // Clears the window in the whole subtree, but the hook below is called for this view
        // alone, not for its children.
        SetWindow(nullptr);
        // The hook runs last, once the view is out of the hierarchy.
        DetachedFromWindow();
    }
    ForgetRaster();
    return true;
}

void BView::AttachTo(BView* parent, BWindow* window, BBitmap* bitmap) {
    fParent = parent;
    fBitmap = bitmap;
    // A view added to a bitmap has neither parent nor window here, so its widget stays without a
    // parent and is not shown. Changing the parent makes Qt hide a widget, which is why show() is
    // needed each time.
    QWidget* parentWidget = parent ? parent->fWidget : (window ? window->Widget() : nullptr);
    if (parentWidget != nullptr) {
        fWidget->setParent(parentWidget);
        SyncWidgetGeometry();
        if (!fHidden)
            fWidget->show();
    }
    ForgetRaster();
    // Comes last, so that AttachedToWindow finds the widget already placed and shown.
    if (window != nullptr)
        SetWindow(window);
}

void BView::SetWindow(BWindow* window) {
    // Taken before fWindow changes, so the hook runs on the step from no window to a window and
    // not on a repeat. A child that AttachedToWindow adds is attached by AddChild and met again in
    // the loop below, without a second call of its hook.
    const bool attaching = window != nullptr && fWindow == nullptr;
    fWindow = window;
    SetLooper(window);
    if (attaching)
        AttachedToWindow();
    for (BView* child : fChildren)
        child->SetWindow(window);
}

BView* BView::ChildAt(int32 index) const {
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fChildren[static_cast<size_t>(index)];
}

// Searches depth first, starting with this view, so with duplicate names a match deep inside an
// earlier child wins over a later sibling.
BView* BView::FindView(const char* name) const {
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(Name(), name) == 0)
        return const_cast<BView*>(this);
    for (BView* child : fChildren) {
        if (BView* found = child->FindView(name))
            return found;
    }
    return nullptr;
}

BWindow* BView::Window() const {
    return fWindow;
}

BBitmap* BView::Bitmap() const {
    // fBitmap is set on the topmost view alone, so the answer lies at the end of the parent chain.
    const BView* v = this;
    while (v->fParent != nullptr)
        v = v->fParent;
    return v->fBitmap;
}

void BView::Draw(BRect) {}
void BView::Pulse() {}
void BView::AttachedToWindow() {}
void BView::DetachedFromWindow() {}
void BView::FrameResized(float, float) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32) {}

void BView::ResizeTo(float width, float height) {
    CheckWindowLock(Window(), "BView::ResizeTo");
    const float dw = width - fFrame.Width();
    const float dh = height - fFrame.Height();
    if (dw == 0.0f && dh == 0.0f)
        return;
    fFrame.right = fFrame.left + width;
    fFrame.bottom = fFrame.top + height;
    SyncWidgetGeometry();
    ForgetRaster();
    // Walks a copy, because a child's FrameResized hook may add or remove views and so invalidate
    // iterators into fChildren. Our own hook runs after the children have their new frames.
    for (BView* child : std::vector<BView*>(fChildren))
        child->ParentResized(dw, dh);
    if (fFlags & B_FRAME_EVENTS)
        FrameResized(fFrame.Width(), fFrame.Height());
}

void BView::MakeFocus(bool focus) {
    if (focus)
        fWidget->setFocus(Qt::OtherFocusReason);
    else if (IsFocus())
        fWidget->clearFocus();
}

bool BView::IsFocus() const {
    // Asks which widget holds the focus within its window, so the answer can be true while that
    // window is not the active one.
    const QWidget* window = fWidget->window();
    return window != nullptr && window->focusWidget() == fWidget;
}

void BView::MoveTo(float x, float y) {
    CheckWindowLock(Window(), "BView::MoveTo");
    fFrame.OffsetTo(x, y);
    SyncWidgetGeometry();
    ForgetRaster();
}

void BView::ParentResized(float dw, float dh) {
    // Each nibble of the mode names the parent edge an edge of ours keeps its
    // distance to; only edges tied to the right or bottom move.
    const uint32 m = fResizingMode;
    // Mode 0x1234 has 2 for left, 4 for right, 1 for top and 3 for bottom. With a frame of (10,
    // 10)-(50, 30) and a parent grown by 20 and 5, right becomes 70 and bottom 35, and the view is
    // resized to 60 by 25. With 0x1414 both left and right move by 20, so the view shifts and
    // keeps its size.
    auto dx = [dw](uint32 rule) { return rule == 4 ? dw : 0.0f; };
    auto dy = [dh](uint32 rule) { return rule == 3 ? dh : 0.0f; };
    const float left = fFrame.left + dx((m >> 8) & 0xF);
    const float right = fFrame.right + dx(m & 0xF);
    const float top = fFrame.top + dy((m >> 12) & 0xF);
    const float bottom = fFrame.bottom + dy((m >> 4) & 0xF);
    // All four edges are computed before this call, which already changes fFrame.
    MoveTo(left, top);
    ResizeTo(right - left, bottom - top);
}

void BView::Show() {
    CheckWindowLock(Window(), "BView::Show");
    fHidden = false;
    // A widget without a parent would open as a window of its own. For a view not yet attached,
    // clearing fHidden is enough, as AttachTo shows it later.
    if (fWidget->parentWidget() != nullptr)
        fWidget->show();
}

void BView::Hide() {
    CheckWindowLock(Window(), "BView::Hide");
    fHidden = true;
    fWidget->hide();
}

void BView::SyncWidgetGeometry() {
    QRect rect = ToQRect(fFrame);
    // One of the window's own views sits where the window lays out its content.
    if (fParent == nullptr && fBitmap == nullptr) {
        // Only the widget's rectangle is replaced; fFrame keeps the values the caller gave. The
        // cast gives null for a missing parent or another kind of widget.
        if (auto* host = dynamic_cast<WindowWidget*>(fWidget->parentWidget());
            host != nullptr && host->window != nullptr)
            rect = host->window->PlacedRect(this, rect);
    }
    fWidget->setGeometry(rect);
}

void BView::SetViewCursor(const BCursor* cursor) {
    CheckWindowLock(Window(), "BView::SetViewCursor");
    // Progress is the one cursor with a shape of its own here; null and every other ID fall back
    // to the inherited cursor.
    if (cursor && cursor->ID() == B_CURSOR_ID_PROGRESS)
        fWidget->setCursor(Qt::BusyCursor);
    else
        fWidget->unsetCursor();
}

void BView::SetViewColor(rgb_color color) {
    CheckWindowLock(Window(), "BView::SetViewColor");
    fViewColor = color;
    // Transparent: Qt must not erase either, so the last frame stays until Draw.
    const bool transparent = color == B_TRANSPARENT_COLOR;
    fWidget->setAttribute(Qt::WA_OpaquePaintEvent, transparent);
    fWidget->setAttribute(Qt::WA_NoSystemBackground, transparent);
    // The view colour is one of the conditions in OwnsItsPixels, so the surface has to be decided
    // anew.
    if (OwnsItsPixels())
        fWidget->surface.Use(*fWidget);
    else
        fWidget->surface.Drop(*fWidget);
}

void BView::Paint(QPainter* painter, BRect update) {
    if (!(fViewColor == B_TRANSPARENT_COLOR)) {
        painter->fillRect(ToQRect(update), ToQColor(fViewColor));
        DrewOnScreen();
    }
    if (!(fFlags & B_WILL_DRAW))
        return;
    fPainter = painter;
    fUpdate = update;
    // Resets fPainter on every way out of Draw, an exception included. The drawing methods take a
    // non-null fPainter to mean the screen, so a stale one would send later bitmap drawing to a
    // dead painter.
    struct Clear {
        QPainter*& painter;
        ~Clear() { painter = nullptr; }
    } clear{fPainter};
    Draw(update);
}

uint8 BView::LookUpIndex(rgb_color color) {
    fIndexColor = color;
    fIndex = ColorMap::Default().IndexForColor(color);
    return fIndex;
}

// Origin and clip depend on the frames of all views above, so a change here makes the rasters of
// the whole subtree stale.
void BView::ForgetRaster() {
    fRasterReady = false;
    for (BView* child : fChildren)
        child->ForgetRaster();
}

Raster8* BView::BitmapRaster() {
    if (fRasterReady)
        return &fRaster;
    // Our origin and clip in the bitmap: walk up to the view added to it.
    BPoint origin(0.0f, 0.0f);
    // The clip stays in this view's coordinates while origin grows. For a view at (10, 5) in a
    // parent at (20, 30) with bounds (0, 0)-(99, 99), the parent's bounds become (-10, -5)-(89,
    // 94) before the intersection, and the final origin is (30, 35).
    BRect clip = Bounds();
    const BView* v = this;
    for (;;) {
        origin += v->fFrame.LeftTop();
        if (v->fParent == nullptr)
            break;
        const BRect parentBounds = v->fParent->Bounds();
        clip = clip & parentBounds.OffsetByCopy(-origin.x, -origin.y);
        v = v->fParent;
    }
    BBitmap* bitmap = v->fBitmap;
    if (bitmap == nullptr || !bitmap->IsValid())
        return nullptr;
    fRaster.SetSurface(static_cast<uint8*>(bitmap->Bits()), bitmap->fWidth, bitmap->fHeight,
                       bitmap->fBytesPerRow);
    fRaster.SetOrigin(origin);
    fRaster.SetClip(clip);
    // Runs while fRasterReady is still false, so PatternIndex cannot take its short cut and must
    // look the colour up. That fills fIndex and fIndexColor before the inline drawing calls rely
    // on them.
    PatternIndex(B_SOLID_HIGH);
    fRasterReady = true;
    return &fRaster;
}

void BView::DrawFillRect(BRect rect, const ::pattern& p) {
    // With neither a painter nor a valid bitmap, as for a view in a window outside Draw, nothing
    // is drawn.
    if (fPainter != nullptr) {
        fPainter->fillRect(ToQRect(rect), ToQColor(PatternColor(p)));
        DrewOnScreen();
    } else if (Raster8* raster = BitmapRaster()) {
        raster->FillRect(rect, PatternIndex(p));
    }
}

void BView::StrokeLine(BPoint start, BPoint end, ::pattern p) {
    if (fPainter != nullptr) {
        // The pen is at least one pixel wide, so a size of 0.5 draws as 1. The raster branch does
        // not use the pen size.
        fPainter->setPen(QPen(ToQColor(PatternColor(p)), std::max(1.0f, fPenSize)));
        fPainter->drawLine(QPointF(start.x, start.y), QPointF(end.x, end.y));
        DrewOnScreen();
    } else if (Raster8* raster = BitmapRaster()) {
        raster->StrokeLine(start, end, PatternIndex(p));
    }
    // The pen moves to the end even if nothing was drawn, so a chain of lines keeps its position.
    fPenLocation = end;
}

void BView::DrawStrokeTriangle(BPoint p1, BPoint p2, BPoint p3, const ::pattern& p) {
    if (fPainter != nullptr) {
        fPainter->setPen(QPen(ToQColor(PatternColor(p)), std::max(1.0f, fPenSize)));
        // drawPolygon would otherwise fill the triangle with whatever brush the painter has.
        fPainter->setBrush(Qt::NoBrush);
        const QPointF points[3] = {QPointF(p1.x, p1.y), QPointF(p2.x, p2.y), QPointF(p3.x, p3.y)};
        fPainter->drawPolygon(points, 3);
        DrewOnScreen();
    } else if (Raster8* raster = BitmapRaster()) {
        raster->StrokeTriangle(p1, p2, p3, PatternIndex(p));
    }
}

void BView::DrawBitmap(const BBitmap* bitmap) {
    DrawBitmap(bitmap, fPenLocation);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where) {
    // Works on screen only: without a painter, as in a view inside a bitmap, the call does
    // nothing.
    if (bitmap == nullptr || !bitmap->IsValid() || fPainter == nullptr)
        return;
    if (fPresenter == nullptr)
        fPresenter = std::make_unique<BitmapPresenter>();
    fPresenter->Present(*fPainter, *fWidget, *bitmap, QPoint(Round(where.x), Round(where.y)),
                        ToQRect(fUpdate), fWidget->surface.PaintingOwnBuffers());
}

void BView::DrewOnScreen() {
    if (fPresenter != nullptr)
        fPresenter->DrewOther();
}

bool BView::OwnsItsPixels() const {
    // A background fill or a child widget would add pixels that Draw did not make. AddChild,
    // RemoveSelf and SetViewColor each change one of these conditions and update the surface to
    // match.
    return fViewColor == B_TRANSPARENT_COLOR && (fFlags & B_WILL_DRAW) && fChildren.empty();
}

void BView::Sync() const {
    // Drawing into a bitmap is done when each call returns; on screen Qt paints
    // within the paint event.
}

void BView::Invalidate() {
    Invalidate(BRect());
}

void BView::Invalidate(BRect rect) {
    // An invalid rectangle becomes a null QRect, which UpdateView and DrawNow take as the whole
    // view. Invalidate() without arguments relies on this.
    const QRect r = rect.IsValid() ? ToQRect(rect) : QRect();
    if (IsMainThread())
        UpdateView(fToken, r, false);
    else if (!DrawNow(r))
        PostUpdate(fToken, r);
}

void BView::SetAccessibleName(const char* name) {
    CheckWindowLock(Window(), "BView::SetAccessibleName");
    fAccessibleName = name ? name : "";
    // Qt tells a listening screen reader of the new name.
    fWidget->setAccessibleName(QString::fromStdString(fAccessibleName));
}

bool BView::DrawNow(const QRect& rect) {
    // The thread that holds the window's lock may act as its window thread:
    // a view with a picture of its own draws and puts its frame at once, and
    // the main thread need not wake for it. Anything else, Qt's way.
    BWindow* window = Window();
    // The lock test comes before the questions about the surface and the widget, so a thread that
    // does not hold the lock leaves without looking at them.
    if (window == nullptr || window->LockingThread() != find_thread(nullptr) ||
        !window->IsOnScreen() || !OwnsItsPixels() || !fWidget->surface.InUse() ||
        !fWidget->isVisible())
        return false;
    const QRect area = rect.isNull() ? fWidget->rect() : rect & fWidget->rect();
    // Nothing of the rectangle lies inside the view, so the request counts as done and the main
    // thread is not bothered.
    if (area.isEmpty())
        return true;
    return fWidget->surface.PaintNow(
        fWidget->size(), area,
        [this](QPainter& painter, const QRect& r) { Paint(&painter, ToBRect(r)); });
}

QWidget* BView::Widget() const {
    return fWidget;
}

namespace kvarnel_private {

// Must run on the main thread. The mutex is released before painting, because repaint() runs Draw
// at once, and a view created or deleted there takes the same mutex. With `now` false, Qt paints
// later and may merge several requests into one.
void UpdateView(int32 viewToken, const QRect& rect, bool now) {
    BView* view = nullptr;
    {
        std::lock_guard<std::mutex> guard(gViewsMutex);
        auto it = gViews.find(viewToken);
        if (it != gViews.end())
            view = it->second;
    }
    // Views are deleted on the main thread only, so it cannot go meanwhile.
    if (view == nullptr)
        return;
    QWidget* widget = view->fWidget;
    const QRect area = rect.isNull() ? widget->rect() : rect;
    if (now)
        widget->repaint(area);
    else
        widget->update(area);
}

bool UsesOwnSurface(const QWidget& widget) {
    auto* view = dynamic_cast<const ViewWidget*>(&widget);
    return view != nullptr && view->surface.InUse();
}

// A widget that is not a view's gets a default Pacing instead of an error.
OwnSurface::Pacing FramePacingOf(QWidget& widget) {
    auto* view = dynamic_cast<ViewWidget*>(&widget);
    return view != nullptr ? view->surface.FramePacing() : OwnSurface::Pacing();
}

// Null for a null object, for other kinds of object, and for a widget whose BView is being
// destroyed.
BView* ViewOfWidget(const QObject* object) {
    auto* widget = dynamic_cast<const ViewWidget*>(object);
    return widget != nullptr ? widget->view : nullptr;
}

}  // namespace kvarnel_private
