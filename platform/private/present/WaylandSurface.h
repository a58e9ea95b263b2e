// Inside the kits: a widget's own picture on Wayland, a subsurface of the
// window's surface with shared-memory buffers of its own, past Qt's backing
// store.
//
// Qt's backing store paints on the window thread and copies the window's last
// buffer into the next whenever the compositor still holds it. Here a thread
// holding the window's lock paints straight into a free buffer of ours and
// commits it; the subsurface is desynchronised, so that commit alone shows it,
// and its events (frames shown) go to a queue of our own that only we
// dispatch, when the next frame begins. The subsurface takes no input: the
// pointer and keys still reach the window under it.
//
// Every message the compositor sends wakes Qt's threads, which read the
// connection we share. So a frame of the animation, which ticks faster than a
// compositor repaints, is only drawn once the compositor has shown the last
// one (its frame callback); a frame left out is drawn on the main thread a
// moment later unless another frame comes first, so that the last state
// always reaches the screen. And the buffer shown is given up (destroyed) as
// the next is committed, rather than given back by a message of its own; its
// memory is painted again once the compositor has shown a later commit or
// answered a sync, by when it reads it no more.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

#include "platform/support/SupportDefs.h"

class QWidget;

namespace kvarnel_private {

class WaylandSurface {
public:
    // Null unless the application runs on Qt's Wayland platform, the
    // compositor offers subsurfaces and shared memory, the widget's window has
    // its surface and the widget is at one pixel per pixel. Main thread.
    static std::unique_ptr<WaylandSurface> Create(QWidget* widget);
    // Main thread: whether the application runs on Qt's Wayland platform, and
    // whether the widget's window has its surface now (a window shown again
    // has it only after its widgets' show events).
    static bool OnWayland();
    static bool WindowHasSurface(const QWidget& widget);
    // Main thread, once Qt's application is made: on Qt's Wayland platform,
    // its connection is settled just before Qt tears it down, so that the
    // teardown ends (see the .cpp).
    static void SettleBeforeTeardown();
    ~WaylandSurface();

    WaylandSurface(const WaylandSurface&) = delete;
    WaylandSurface& operator=(const WaylandSurface&) = delete;

    // Main thread: whether the picture still belongs to the widget's window
    // as it is now (Qt makes the window a new surface when it is shown again).
    bool Fits(const QWidget& widget) const;
    // Main thread: puts the picture where the widget is in its window. The
    // place takes effect with the window's next commit, for which the widget
    // is repainted when it moved.
    void Place(QWidget& widget);

    // Main thread, or a thread holding the window's lock: a buffer at this
    // size to paint into, one the compositor reads no more. Its pixels are
    // those of an earlier frame, so the whole picture is to be painted. Null
    // when none could be had.
    QImage* Begin(QSize size);
    // The same: shows the buffer Begin gave, `rect` of it changed.
    void Put(const QRect& rect);

    // A thread holding the window's lock, before a frame of the animation:
    // whether the compositor has shown the last frame put, so that this one
    // will be seen rather than replace one nobody saw. A compositor that has
    // not said so within a second (the window hidden, say) gets the frame
    // anyway.
    bool Ready();
    // The same: a frame was left out for want of Ready. Unless a frame is put
    // meanwhile, the widget is repainted on the main thread in a moment.
    void Skipped();
    // The same: how many frames the compositor has said it showed.
    uint64 FramesShown() const;

    struct Native;

private:
    explicit WaylandSurface(std::unique_ptr<Native> native);
    bool WaitForBuffer();

    std::unique_ptr<Native> fNative;
};

}  // namespace kvarnel_private
