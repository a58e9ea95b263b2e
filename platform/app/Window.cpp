#include "platform/app/Window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/app/AppDefs.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/View.h"
#include "platform/private/LockRule.h"
#include "platform/private/OnScreenWatch.h"
#include "platform/private/QtBridge.h"
#include "platform/private/WindowList.h"
#include "platform/private/WindowWidget.h"

using namespace kvarnel_private;

namespace {

int Pixels(float units) {
    return std::max(1, static_cast<int>(std::lround(units)) + 1);
}

bool Contains(const BView* root, const BHandler* handler) {
    if (root == handler)
        return true;
    for (int32 i = 0; i < root->CountChildren(); i++) {
        if (Contains(root->ChildAt(i), handler))
            return true;
    }
    return false;
}

}  // namespace

namespace {

// Where the X server has another size or place for a widget's window than Qt
// has, asks for the widget's fixed size and place again; whether it had to.
bool PutBackOnTheServer(QWidget* widget, QPoint place) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || widget->devicePixelRatioF() != 1.0)
        return false;
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(widget->winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry == nullptr)
        return false;
    const QSize size(geometry->width, geometry->height);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr);
    std::free(geometry);
    if (origin == nullptr)
        return false;
    const QPoint at(origin->dst_x, origin->dst_y);
    std::free(origin);
    const QSize wanted = widget->minimumSize();
    const bool sized = size != wanted;
    const bool moved = at != widget->geometry().topLeft();
    if (sized) {
        const uint32_t values[] = {static_cast<uint32_t>(wanted.width()),
                                   static_cast<uint32_t>(wanted.height())};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(c);
    }
    if (moved) {
        // Qt takes itself for there already: a step aside first, so that it
        // asks, with the window manager's frame and gravity taken into account.
        widget->move(place + QPoint(1, 0));
        widget->move(place);
    }
    return sized || moved;
}

}  // namespace

namespace kvarnel_private {

// Hands the window states that the platform (the window manager) reports for a
// window that cannot be resized to its BWindow. The widget's own state changes
// are no use for this: Qt also sends them for its own setWindowState calls, and
// replays a report already overtaken by a newer one.
class ZoomFilter : public QObject {
public:
    static constexpr const char* kName = "kvarnel-zoom";
    ZoomFilter(WindowWidget* widget, QWindow* native) : QObject(native), fWidget(widget) {
        setObjectName(kName);
        native->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->spontaneous() && fWidget->window != nullptr) {
            if (event->type() == QEvent::WindowStateChange)
                fWidget->window->StateReported(static_cast<QWindow*>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    WindowWidget* fWidget;
};

}  // namespace kvarnel_private

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
    : BLooper(title), fType(type), fFlags(flags) {
    fWidget = new WindowWidget(this);
    fWidget->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    fWidget->setWindowTitle(QString::fromUtf8(title ? title : ""));
    fWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    fWidget->setAcceptDrops(true);
    const int w = Pixels(frame.Width());
    const int h = Pixels(frame.Height());
    fBounds = BRect(0.0f, 0.0f, static_cast<float>(w - 1), static_cast<float>(h - 1));
    fWidget->move(static_cast<int>(std::lround(frame.left)),
                  static_cast<int>(std::lround(frame.top)));
    fWidget->resize(w, h);
    fPlace = frame.LeftTop();
    ApplyLimits();
    WindowList::Add(this);
}

BWindow::~BWindow() {
    WindowList::Remove(this);
    StopMessages();
    fQuitting = true;
    // From here on no event of the widget takes the lock or reaches a hook.
    fWidget->window = nullptr;
    while (!fChildren.empty())
        delete fChildren.back();
    delete fWidget;
    fWidget = nullptr;
}

bool BWindow::QuitRequested() {
    return true;
}

void BWindow::OnScreenChanged(bool) {}

void kvarnel_private::OnScreenAccess::Report(BWindow* window, bool seen) {
    if (window->fQuitting || window->fOnScreen == seen || !window->Lock())
        return;
    window->fOnScreen = seen;
    window->OnScreenChanged(seen);
    window->Unlock();
}

void BWindow::FrameResized(float, float) {}

void BWindow::Quit() {
    if (fQuitting && !IsMainThread())
        return;
    fQuitting = true;
    WindowList::Remove(this);
    if (IsMainThread())
        fWidget->hide();
    BLooper::Quit();
}

void BWindow::Show() {
    CheckWindowLock(this, "BWindow::Show");
    // No control takes the keyboard focus by itself: a stray key would change it.
    // The window holds it until the user clicks a control or presses Tab.
    if (fWidget->focusWidget() == nullptr)
        fWidget->setFocus(Qt::OtherFocusReason);
    fWidget->show();
}

void BWindow::Hide() {
    CheckWindowLock(this, "BWindow::Hide");
    fWidget->hide();
}

bool BWindow::IsHidden() const {
    return fWidget->isHidden();
}

void BWindow::Minimize(bool minimize) {
    CheckWindowLock(this, "BWindow::Minimize");
    fWidget->setWindowState(minimize ? fWidget->windowState() | Qt::WindowMinimized
                                     : fWidget->windowState() & ~Qt::WindowMinimized);
}

bool BWindow::IsMinimized() const {
    return fWidget->isMinimized();
}

const char* BWindow::Title() const {
    return Name();
}

void BWindow::SetTitle(const char* title) {
    CheckWindowLock(this, "BWindow::SetTitle");
    SetName(title);
    fWidget->setWindowTitle(QString::fromUtf8(title ? title : ""));
}

BRect BWindow::Frame() const {
    const QPoint p = fWidget->pos();
    return fBounds.OffsetByCopy(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

BRect BWindow::Bounds() const {
    return fBounds;
}

void BWindow::MoveTo(float x, float y) {
    CheckWindowLock(this, "BWindow::MoveTo");
    fWidget->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void BWindow::ResizeTo(float width, float height) {
    CheckWindowLock(this, "BWindow::ResizeTo");
    width = std::clamp(width, fMinWidth, std::max(fMinWidth, fMaxWidth));
    height = std::clamp(height, fMinHeight, std::max(fMinHeight, fMaxHeight));
    if (fDesktopSized) {
        fNormalBounds = BRect(0.0f, 0.0f, width, height);
        return;
    }
    fRestoring = false;
    const int w = Pixels(width);
    const int h = Pixels(height);
    if (fFlags & B_NOT_RESIZABLE) {
        fWidget->setFixedSize(w, h);
        ApplyWindowHints();
    } else {
        fWidget->resize(w, h);
    }
    // The platform may deliver its resize event later, or not at all while
    // hidden; the hook must follow the call itself.
    Lock();
    ContentResized(w, h);
    Unlock();
}

void BWindow::ResizeBy(float dw, float dh) {
    const BRect bounds = fDesktopSized ? fNormalBounds : fBounds;
    ResizeTo(bounds.Width() + dw, bounds.Height() + dh);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight) {
    CheckWindowLock(this, "BWindow::SetSizeLimits");
    fMinWidth = std::max(0.0f, minWidth);
    fMaxWidth = std::max(fMinWidth, maxWidth);
    fMinHeight = std::max(0.0f, minHeight);
    fMaxHeight = std::max(fMinHeight, maxHeight);
    ApplyLimits();
    const BRect bounds = fDesktopSized ? fNormalBounds : fBounds;
    const float w = std::clamp(bounds.Width(), fMinWidth, fMaxWidth);
    const float h = std::clamp(bounds.Height(), fMinHeight, fMaxHeight);
    if (w != bounds.Width() || h != bounds.Height())
        ResizeTo(w, h);
    if (fDesktopSized) {
        Lock();
        LayOut(fMaxWidth, fMaxHeight);
        Unlock();
    }
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
                            float* maxHeight) const {
    if (minWidth)
        *minWidth = fMinWidth;
    if (maxWidth)
        *maxWidth = fMaxWidth;
    if (minHeight)
        *minHeight = fMinHeight;
    if (maxHeight)
        *maxHeight = fMaxHeight;
}

void BWindow::Zoom() {
    CheckWindowLock(this, "BWindow::Zoom");
    const BRect bounds = fDesktopSized ? fNormalBounds : fBounds;
    const bool atLargest = bounds.Width() >= fMaxWidth && bounds.Height() >= fMaxHeight;
    if (atLargest)
        ResizeTo(fMinWidth, fMinHeight);
    else
        ResizeTo(fMaxWidth, fMaxHeight);
}

void BWindow::ApplyLimits() {
    if (fFlags & B_NOT_RESIZABLE) {
        // No border drag: the size changes only through ResizeTo and Zoom, or
        // while the desktop has the window maximised.
        if (!fDesktopSized && !fRestoring)
            fWidget->setFixedSize(Pixels(fBounds.Width()), Pixels(fBounds.Height()));
        ApplyWindowHints();
        return;
    }
    fWidget->setMinimumSize(Pixels(fMinWidth), Pixels(fMinHeight));
    fWidget->setMaximumSize(std::min(Pixels(fMaxWidth), QWIDGETSIZE_MAX),
                            std::min(Pixels(fMaxHeight), QWIDGETSIZE_MAX));
}

void BWindow::ApplyWindowHints() {
    QWindow* native = fWidget->windowHandle();
    if (!(fFlags & B_NOT_RESIZABLE) || native == nullptr)
        return;
    if (native->findChild<ZoomFilter*>(ZoomFilter::kName, Qt::FindDirectChildrenOnly) == nullptr)
        new ZoomFilter(fWidget, native);
    // The widget itself stays fixed at its size. The window manager is told
    // no largest size, so that it offers maximise and full screen and the
    // platform takes whatever size they give (a Wayland compositor ends a
    // client whose maximised window keeps a smaller size). Any other size it
    // sets (a border drag) is put back by ContentResized.
    native->setMinimumSize(QSize(Pixels(fMinWidth), Pixels(fMinHeight)));
    native->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void BWindow::StateReported(QWindow* native) {
    const bool desktop = native->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (desktop == fDesktopSized)
        return;
    fDesktopSized = desktop;
    fRestoring = !desktop;
    Lock();
    if (desktop) {
        // Any size from here on: the views at their largest layout, in the middle.
        fNormalBounds = fBounds;
        fWidget->setMinimumSize(0, 0);
        fWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        ApplyWindowHints();
        // Until the window manager gives its size, the largest layout.
        const QSize given = fWidget->size();
        if (given == QSize(Pixels(fNormalBounds.Width()), Pixels(fNormalBounds.Height())))
            LayOut(fMaxWidth, fMaxHeight);
        else
            LayOutToFit(given.width(), given.height());
    } else {
        LayOut(fNormalBounds.Width(), fNormalBounds.Height());
    }
    PlaceViews();
    Unlock();
    if (desktop)
        return;
    // The window manager gives back the size from before, and the place: a
    // resize of ours would send Qt's idea of the place with it, which may
    // still be the maximised one. Only one that never does is resized here.
    if (fWidget->size() == QSize(Pixels(fBounds.Width()), Pixels(fBounds.Height())))
        EndRestoring();
    else
        QTimer::singleShot(250, fWidget, [widget = fWidget] {
            if (widget->window != nullptr && widget->window->fRestoring)
                widget->window->EndRestoring();
        });
}

void BWindow::LayOutToFit(int pixelWidth, int pixelHeight) {
    // A small screen, or a panel, may leave less room than the largest layout.
    const float width =
        std::clamp(static_cast<float>(pixelWidth - 1), fMinWidth, std::max(fMinWidth, fMaxWidth));
    const float height = std::clamp(static_cast<float>(pixelHeight - 1), fMinHeight,
                                    std::max(fMinHeight, fMaxHeight));
    LayOut(width, height);
}

void BWindow::EndRestoring() {
    fRestoring = false;
    ApplyLimits();
}

void BWindow::PutBackLater(WindowWidget* widget, int tries) {
    // xfwm4 ignores what a window asks for while it drags its border, and Qt
    // takes the request for done: asked again from the server's own size,
    // every 300 ms for a few seconds, until the drag has ended.
    QTimer::singleShot(300, widget, [widget, tries] {
        BWindow* window = widget->window;
        if (window == nullptr || window->WindowManagerSizing())
            return;
        const QPoint at(static_cast<int>(window->fPlace.x), static_cast<int>(window->fPlace.y));
        if (PutBackOnTheServer(widget, at) && tries > 1)
            PutBackLater(widget, tries - 1);
    });
}

void BWindow::ContentMoved() {
    if ((fFlags & B_NOT_RESIZABLE) && !WindowManagerSizing() &&
        fWidget->size() == fWidget->minimumSize())
        fPlace = BPoint(static_cast<float>(fWidget->x()), static_cast<float>(fWidget->y()));
}

bool BWindow::WindowManagerSizing() const {
    const QWindow* native = fWidget->windowHandle();
    return fDesktopSized || fRestoring ||
           (native != nullptr &&
            (native->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
}

void BWindow::ContentResized(int pixelWidth, int pixelHeight) {
    if (fDesktopSized) {
        Lock();
        LayOutToFit(pixelWidth, pixelHeight);
        PlaceViews();
        Unlock();
        return;
    }
    if (fRestoring) {
        if (QSize(pixelWidth, pixelHeight) ==
            QSize(Pixels(fBounds.Width()), Pixels(fBounds.Height())))
            EndRestoring();
        PlaceViews();
        return;
    }
    if ((fFlags & B_NOT_RESIZABLE) && QSize(pixelWidth, pixelHeight) != fWidget->minimumSize()) {
        // Only ResizeTo and Zoom size such a window: put back any other size
        // (a border drag), unless the window manager is maximising it, and the
        // place, which a drag of the left or top border moved.
        QTimer::singleShot(0, fWidget, [widget = fWidget] {
            if (widget->window == nullptr || widget->window->WindowManagerSizing())
                return;
            widget->resize(widget->minimumSize());
            const BPoint place = widget->window->fPlace;
            const QPoint at(static_cast<int>(place.x), static_cast<int>(place.y));
            widget->move(at);
            PutBackLater(widget, 20);
        });
        return;
    }
    LayOut(static_cast<float>(pixelWidth - 1), static_cast<float>(pixelHeight - 1));
}

void BWindow::LayOut(float width, float height) {
    const float dw = width - fBounds.Width();
    const float dh = height - fBounds.Height();
    if (dw == 0.0f && dh == 0.0f)
        return;
    fBounds = BRect(0.0f, 0.0f, width, height);
    for (BView* child : std::vector<BView*>(fChildren))
        child->ParentResized(dw, dh);
    FrameResized(width, height);
}

QRect BWindow::PlacedRect(const BView* view, const QRect& frame) const {
    if (!fDesktopSized)
        return frame;
    const int extraWidth = std::max(0, fWidget->width() - Pixels(fBounds.Width()));
    const int extraHeight = std::max(0, fWidget->height() - Pixels(fBounds.Height()));
    if (dynamic_cast<const BMenuBar*>(view) != nullptr)
        return frame.adjusted(0, 0, extraWidth, 0);
    return frame.translated(extraWidth / 2, extraHeight / 2);
}

void BWindow::PlaceViews() {
    for (BView* child : fChildren)
        child->SyncWidgetGeometry();
    // Qt moves a native child window (the view's own picture on X11) with its
    // own widget only, not when a widget above it moves.
    for (QWidget* widget : fWidget->findChildren<QWidget*>()) {
        QWindow* handle = widget->isWindow() ? nullptr : widget->windowHandle();
        if (handle == nullptr || widget->parentWidget() == nullptr)
            continue;
        QWidget* parent = widget->parentWidget();
        const QPoint at = parent->mapTo(parent->nativeParentWidget(), widget->pos());
        if (handle->position() != at)
            handle->setPosition(at);
    }
}

void BWindow::AddChild(BView* child, BView* before) {
    CheckWindowLock(this, "BWindow::AddChild");
    if (child == nullptr || !CheckFreeToAdd(child, nullptr, "BWindow::AddChild"))
        return;
    auto it = std::find(fChildren.begin(), fChildren.end(), before);
    fChildren.insert(it, child);
    child->AttachTo(nullptr, this, nullptr);
}

bool BWindow::RemoveChild(BView* child) {
    CheckWindowLock(this, "BWindow::RemoveChild");
    auto it = std::find(fChildren.begin(), fChildren.end(), child);
    if (it == fChildren.end())
        return false;
    return child->RemoveSelf();
}

BView* BWindow::ChildAt(int32 index) const {
    if (index < 0 || index >= CountChildren())
        return nullptr;
    return fChildren[static_cast<size_t>(index)];
}

BView* BWindow::FindView(const char* name) const {
    if (name == nullptr)
        return nullptr;
    for (BView* child : fChildren) {
        if (BView* found = child->FindView(name))
            return found;
    }
    return nullptr;
}

QWidget* BWindow::Widget() const {
    return fWidget;
}

BHandler* BWindow::ResolveTarget(const BHandler* handler) {
    if (handler == nullptr || handler == this)
        return this;
    for (BView* child : fChildren) {
        if (Contains(child, handler))
            return const_cast<BHandler*>(handler);
    }
    return nullptr;
}
