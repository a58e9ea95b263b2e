// A bitmap on the screen, frame after frame. Built twice: on Qt's offscreen
// platform, where the bitmap goes into the window's backing store, and under
// an X server of the test's own, where the view paints a shared-memory
// picture into a native window of its own (or, reached over TCP as from
// another machine, goes through Qt's backing store again).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Bitmap.h"
#include "platform/interface/View.h"
#include "platform/raster/ColorMap.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

// Set by the main of the tests on a real X server when the view should paint
// its own picture there: not on Qt's offscreen platform, nor over TCP.
namespace kvarnel_testing {
bool gOwnSurfaceExpected = false;
}

namespace {

class ViewOnScreenTest : public ::testing::Test {
protected:
    BApplication app{"application/x-vnd.Kvarnel-screen-test"};
};

// Shows the window and delivers events until a real X server has mapped and
// exposed it (at once offscreen): before that, nothing is painted.
void ShowAndWait(BWindow* window) {
    window->Show();
    QWindow* handle = window->Widget()->windowHandle();
    const QDeadlineTimer deadline(5000);
    for (;;) {
        ProcessEvents();
        if ((handle != nullptr && handle->isExposed()) || deadline.hasExpired())
            break;
        QThread::msleep(1);
    }
    ASSERT_TRUE(handle != nullptr && handle->isExposed()) << "the window was never shown";
}

// An image with one pixel per logical pixel: on a scaled screen every pixel
// of the view is drawn as a block, one of which is taken.
QImage Logical(const QImage& image, QSize size) {
    return image.size() == size ? image
                                : image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// What the window shows at (x, y), w by h logical pixels.
QImage GrabWindow(BWindow* window, int x, int y, int w, int h) {
    return Logical(QGuiApplication::primaryScreen()
                       ->grabWindow(window->Widget()->winId(), x, y, w, h)
                       .toImage(),
                   QSize(w, h));
}

// Whether the view paints past Qt's backing store: only on X11, and only while
// nothing but its own Draw paints it.
void ExpectOwnSurface(BView* view, bool alone) {
    const QWidget* widget = view->Widget();
    const bool own = widget->testAttribute(Qt::WA_PaintOnScreen);
    EXPECT_EQ(own, kvarnel_testing::gOwnSurfaceExpected && alone);
    if (own) {
        EXPECT_NE(widget->internalWinId(), 0u);
    }
}

// Shows a bitmap that covers the view, with an optional mark drawn over it on
// the screen.
class BitmapView : public BView {
public:
    explicit BitmapView(const BBitmap* bitmap)
        : BView(BRect(10, 10, 49, 39), "bitmap", B_FOLLOW_NONE, B_WILL_DRAW), bitmap(bitmap) {
        SetViewColor(B_TRANSPARENT_COLOR);
    }
    void Draw(BRect) override {
        if (markFirst)
            DrawMark();
        MovePenTo(pen, pen);
        DrawBitmap(bitmap);
        if (markAfter)
            DrawMark();
    }
    void DrawMark() {
        SetHighColor(1, 2, 3);
        FillRect(BRect(2, 2, 12, 6));
    }
    const BBitmap* bitmap;
    bool markFirst = false;
    bool markAfter = false;
    float pen = 0.0f;
};

// The bitmap is written into the window's own backing store, converting only
// what changed; whatever happened since the last frame (a mark drawn over it
// or under it, a new backing store, a child view over it), the window must
// show every pixel of the view as the bitmap's colour or the mark's.
TEST_F(ViewOnScreenTest, BitmapOnScreenFollowsEveryFrame) {
    auto* window = new BWindow(BRect(0, 0, 99, 79), "frames", B_TITLED_WINDOW, 0);
    BBitmap bitmap(BRect(0, 0, 43, 33), B_CMAP8);  // 4 more than the view each way
    auto* view = new BitmapView(&bitmap);
    window->AddChild(view);
    ShowAndWait(window);
    ExpectOwnSurface(view, true);
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    const int32 stride = bitmap.BytesPerRow();
    uint32 seed = 99;
    auto next = [&seed](uint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    struct Step {
        const char* what;
        bool markFirst, markAfter;
        int changes;  // pixels changed before the frame; -1: all
        float pen = 0.0f;
    };
    const Step steps[] = {
        {"first frame", false, false, -1},
        {"a few pixels", false, false, 5},
        {"nothing", false, false, 0},
        {"mark over the bitmap", false, true, 3},
        {"mark gone", false, false, 0},
        {"mark under the bitmap", true, false, 4},
        {"after it", false, false, 2},
        {"new backing store", false, false, 6},
        {"child over the view", false, false, 3},
        {"child gone", false, false, 3},
        {"bitmap moved", false, false, 2, -3.0f},
        {"and back", false, false, 2},
        {"every pixel", false, false, -1},
    };
    BView* child = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int changes = step.changes < 0 ? stride * 34 : step.changes;
        for (int i = 0; i < changes; i++)
            bits[next(34) * stride + next(44)] = static_cast<uint8>(next(256));
        view->pen = step.pen;
        view->markFirst = step.markFirst;
        view->markAfter = step.markAfter;
        if (std::string(step.what) == "new backing store")
            window->ResizeTo(119, 89);
        if (std::string(step.what) == "child over the view") {
            child = new BView(BRect(30, 20, 35, 25), "child", B_FOLLOW_NONE, 0);
            child->SetViewColor(0, 0, 255);
            view->AddChild(child);
        }
        if (std::string(step.what) == "child gone") {
            child->RemoveSelf();
            delete child;
        }
        ProcessEvents();
        view->Widget()->repaint();
        const QImage shown = GrabWindow(window, 10, 10, 40, 30);
        ASSERT_EQ(shown.size(), QSize(40, 30));
        const bool childShown = std::string(step.what) == "child over the view";
        ExpectOwnSurface(view, !childShown);
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 40; x++) {
                const int shift = -static_cast<int>(step.pen);
                const rgb_color c =
                    ColorMap::Default().ColorForIndex(bits[(y + shift) * stride + x + shift]);
                QRgb expected = qRgb(c.red, c.green, c.blue);
                if (step.markAfter && x >= 2 && x <= 12 && y >= 2 && y <= 6)
                    expected = qRgb(1, 2, 3);
                if (childShown && x >= 30 && x <= 35 && y >= 20 && y <= 25)
                    expected = qRgb(0, 0, 255);
                ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF)
                    << "at " << x << "," << y;
            }
        }
    }
    window->Lock();
    window->Quit();
}

// The pixels the view shows at (x, y) of the window, against the bitmap's.
::testing::AssertionResult ShowsBitmap(const QImage& shown, const BBitmap& bitmap) {
    const auto* bits = static_cast<const uint8*>(bitmap.Bits());
    for (int y = 0; y < shown.height(); y++) {
        for (int x = 0; x < shown.width(); x++) {
            const rgb_color c =
                ColorMap::Default().ColorForIndex(bits[y * bitmap.BytesPerRow() + x]);
            if ((shown.pixel(x, y) & 0xFFFFFF) != (qRgb(c.red, c.green, c.blue) & 0xFFFFFF))
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        }
    }
    return ::testing::AssertionSuccess();
}

// A grab paints the view the Qt way; a view moved to another window shows its
// bitmap there, and all of it once it grows.
TEST_F(ViewOnScreenTest, AGrabAndAMoveToAnotherWindowShowTheBitmap) {
    BBitmap bitmap(BRect(0, 0, 43, 33), B_CMAP8);
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength(); i++)
        bits[i] = static_cast<uint8>(i * 7 + i / 44);
    auto* first = new BWindow(BRect(0, 0, 99, 79), "first", B_TITLED_WINDOW, 0);
    auto* view = new BitmapView(&bitmap);
    first->AddChild(view);
    ShowAndWait(first);
    ExpectOwnSurface(view, true);
    EXPECT_TRUE(ShowsBitmap(Logical(view->Widget()->grab().toImage(), QSize(40, 30)), bitmap));

    first->Lock();
    view->RemoveSelf();
    first->Unlock();
    auto* second = new BWindow(BRect(200, 0, 299, 79), "second", B_TITLED_WINDOW, 0);
    second->AddChild(view);
    first->Lock();
    first->Quit();
    ShowAndWait(second);
    view->Widget()->repaint();
    ExpectOwnSurface(view, true);
    EXPECT_TRUE(ShowsBitmap(GrabWindow(second, 10, 10, 40, 30), bitmap));
    EXPECT_TRUE(ShowsBitmap(Logical(view->Widget()->grab().toImage(), QSize(40, 30)), bitmap));

    // Grown to the bitmap's whole size: a larger picture, all of it shown.
    second->Lock();
    view->ResizeTo(43, 33);
    second->Unlock();
    ProcessEvents();
    view->Widget()->repaint();
    ExpectOwnSurface(view, true);
    EXPECT_TRUE(ShowsBitmap(GrabWindow(second, 10, 10, 44, 34), bitmap));
    second->Lock();
    second->Quit();
}

// Frame `frame` of a pattern that changes every pixel from one to the next.
void Fill(BBitmap& bitmap, int frame) {
    auto* bits = static_cast<uint8*>(bitmap.Bits());
    for (int32 i = 0; i < bitmap.BitsLength(); i++)
        bits[i] = static_cast<uint8>(i * frame + frame);
}

// A frame drawn on another thread that holds the window's lock, as the
// animation does: with a picture of its own the view puts it on the screen at
// once, before the main thread has handled anything; otherwise the main
// thread paints it at its next events. Either way the window shows it whole.
TEST_F(ViewOnScreenTest, AFrameFromAThreadHoldingTheLockIsShown) {
    BBitmap bitmap(BRect(0, 0, 43, 33), B_CMAP8);
    auto* window = new BWindow(BRect(0, 0, 99, 79), "thread", B_TITLED_WINDOW, 0);
    auto* view = new BitmapView(&bitmap);
    window->AddChild(view);
    ShowAndWait(window);
    view->Widget()->repaint();
    ASSERT_TRUE(ShowsBitmap(GrabWindow(window, 10, 10, 40, 30), bitmap));
    for (const int frame : {1, 2, 3}) {
        SCOPED_TRACE(frame);
        std::thread animation([&] {
            ASSERT_TRUE(window->Lock());
            Fill(bitmap, frame);
            view->Invalidate();
            // The second put waits until the server has read the first.
            view->Invalidate();
            window->Unlock();
        });
        animation.join();
        if (kvarnel_testing::gOwnSurfaceExpected) {
            EXPECT_TRUE(ShowsBitmap(GrabWindow(window, 10, 10, 40, 30), bitmap));
        }
        ProcessEvents();
        EXPECT_TRUE(ShowsBitmap(GrabWindow(window, 10, 10, 40, 30), bitmap));
    }
    window->Lock();
    window->Quit();
}

// Frames drawn without pause by a thread that takes the window's lock for each,
// while the main thread grows and shrinks the view, hides, shows and minimises
// the window and delivers every event in between: the picture follows each new
// size, no frame goes into a window that is gone, and once the thread stops the
// window shows the last frame whole.
TEST_F(ViewOnScreenTest, FramesFromAnotherThreadSurviveResizesHidesAndMinimising) {
    BBitmap bitmap(BRect(0, 0, 63, 47), B_CMAP8);
    auto* window = new BWindow(BRect(0, 0, 119, 99), "busy", B_TITLED_WINDOW, 0);
    auto* view = new BitmapView(&bitmap);
    window->AddChild(view);
    ShowAndWait(window);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread animation([&] {
        for (int frame = 1; !stop.load(); frame++) {
            if (!window->Lock())
                return;
            Fill(bitmap, frame);
            view->Invalidate();
            window->Unlock();
            frames++;
            // Room for the main thread's events between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const struct {
        const char* what;
        void (*change)(BWindow*, BView*);
    } changes[] = {
        {"view grown", [](BWindow*, BView* v) { v->ResizeTo(59, 43); }},
        {"view shrunk", [](BWindow*, BView* v) { v->ResizeTo(29, 19); }},
        {"window hidden", [](BWindow* w, BView*) { w->Hide(); }},
        {"window shown", [](BWindow* w, BView*) { w->Show(); }},
        {"minimised", [](BWindow* w, BView*) { w->Minimize(true); }},
        {"restored", [](BWindow* w, BView*) { w->Minimize(false); }},
        {"view back", [](BWindow*, BView* v) { v->ResizeTo(39, 29); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const int before = frames.load();
        ASSERT_TRUE(window->Lock());
        change.change(window, view);
        window->Unlock();
        // Events delivered while frames go on, until a few have been drawn.
        const QDeadlineTimer deadline(5000);
        while (frames.load() < before + 3 && !deadline.hasExpired())
            ProcessEvents();
        ProcessEvents();
    }
    ASSERT_TRUE(window->Lock());
    stop = true;
    window->Unlock();
    animation.join();
    ShowAndWait(window);
    view->Widget()->repaint();
    EXPECT_TRUE(ShowsBitmap(GrabWindow(window, 10, 10, 40, 30), bitmap));
    window->Lock();
    window->Quit();
}

}  // namespace
