// Windows: inclusive frames, size limits, the zoom of a window that cannot be
// resized, child views, and messages to windows and their views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Invoker.h"
#include "platform/app/Messenger.h"
#include "platform/app/Window.h"
#include "platform/interface/ColorControl.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/Slider.h"
#include "platform/interface/View.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

// Drives windows through their own calls, through Qt and through the native window, and checks
// that the three agree on size, focus and state. SizedWindow records resize reports and pings, and
// PingView counts pings sent to a view. Posted messages and native changes arrive only when events
// are processed, so tests call ProcessEvents before they look at the results. Frames are
// inclusive, so a widget is one pixel larger each way than the window's bounds.
constexpr uint32 kPing = 0x50494E47;  // 'PING'

class SizedWindow : public BWindow {
public:
    // The inclusive frame gives bounds of 810 - 100 = 710 by 430 - 100 = 330, and a widget of 711
    // by 331 pixels. The tests' limits start from this size.
    explicit SizedWindow(uint32 flags)
        : BWindow(BRect(100, 100, 810, 430), "Kvarnel", B_TITLED_WINDOW, flags) {}
    void FrameResized(float w, float h) override {
        sizes.push_back({w, h});
        // Once false it stays false, so a single call without the lock is remembered.
        lockedInHook = lockedInHook && IsLocked();
    }
    // Counts pings itself and hands other messages to the base class, which keeps its default
    // handling.
    void MessageReceived(BMessage* message) override {
        if (message->what == kPing)
            pings++;
        else
            BWindow::MessageReceived(message);
    }
    std::vector<std::pair<float, float>> sizes;
    // Starts true, so it proves something only together with a check that reports did arrive.
    bool lockedInHook = true;
    int pings = 0;
};

class WindowTest : public ::testing::Test {
protected:
    BApplication app{"application/x-vnd.Kvarnel-window-test"};
};

// Tab, or Shift+Tab, as the keyboard gives it to the focused widget.
void PressTab(BWindow* window, bool forward) {
    // Asks the window and not the application, so it works even if the platform has not made the
    // window active. With no focused child the key goes to the window itself.
    QWidget* target = window->Widget()->focusWidget();
    if (target == nullptr)
        target = window->Widget();
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab, and not as Key_Tab with a modifier.
    QKeyEvent press(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &press);
    ProcessEvents();
}

TEST_F(WindowTest, KeyboardFocusWaitsForTheUserThenTabsInReadingOrder) {
    auto* window = new SizedWindow(B_NOT_RESIZABLE);
    // Added out of reading order; a disabled one, and one that is not navigable.
    auto* lowLeft = new BSlider(BRect(10, 100, 180, 120), "low left", "", nullptr, 0, 20);
    auto* topRight = new BSlider(BRect(200, 10, 380, 30), "top right", "", nullptr, 0, 20);
    // Placed at (10, 10), the leftmost control of the top row, so it comes first although it was
    // added third.
    auto* colors = new BColorControl(BPoint(10, 10), B_CELLS_32x8, 0, "colours");
    auto* disabled = new BSlider(BRect(200, 100, 380, 120), "disabled", "", nullptr, 0, 20);
    // Spells out the flags to leave out B_NAVIGABLE, so Tab must pass over this slider. The
    // earlier arguments are there only to reach that one.
    auto* plain = new BSlider(BRect(10, 200, 180, 220), "plain", "", nullptr, 0, 20, B_BLOCK_THUMB,
                              B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
    auto* lowRight = new BSlider(BRect(400, 100, 580, 120), "low right", "", nullptr, 0, 20);
    // The casts give the list a single element type; without them the mixed pointer types could
    // not form one.
    for (BView* view :
         {static_cast<BView*>(lowLeft), static_cast<BView*>(topRight), static_cast<BView*>(colors),
          static_cast<BView*>(disabled), static_cast<BView*>(plain), static_cast<BView*>(lowRight)})
        window->AddChild(view);
    disabled->SetEnabled(false);
    window->Show();
    window->Widget()->activateWindow();
    ProcessEvents();
    QWidget* focus = QApplication::focusWidget();
    // Whether the window becomes active depends on the platform, so both no focus and focus on the
    // window itself are accepted.
    EXPECT_TRUE(focus == nullptr || focus == window->Widget()) << "a control took the focus";

    // Rows go from top to bottom and left to right inside a row: y = 10 holds x = 10 and 200, then
    // y = 100 holds x = 10 and 400. The disabled slider at x = 200 and the one without navigation
    // are left out.
    const std::vector<BView*> order = {colors, topRight, lowLeft, lowRight};
    // The second round shows that Tab wraps from the last control to the first.
    for (int round = 0; round < 2; round++) {
        for (BView* expected : order) {
            PressTab(window, true);
            EXPECT_EQ(window->Widget()->focusWidget(), expected->Widget()) << expected->Name();
        }
    }
    for (int i = 0; i < 5; i++) {
        PressTab(window, false);
        // Focus rests on index 3 after the rounds, so going back starts at (8 - 2 - 0) % 4 = 2,
        // then gives 1, 0, 3 and 2. Doubling the size keeps the unsigned subtraction from going
        // below zero.
        BView* expected = order[(order.size() * 2 - 2 - i) % order.size()];
        EXPECT_EQ(window->Widget()->focusWidget(), expected->Widget()) << expected->Name();
    }
    window->Lock();
    window->Quit();
}

TEST_F(WindowTest, FrameIsInclusive) {
    auto* window = new SizedWindow(0);
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 710, 330));
    EXPECT_EQ(window->Frame(), BRect(100, 100, 810, 430));
    EXPECT_EQ(window->Widget()->width(), 711);
    EXPECT_EQ(window->Widget()->height(), 331);
    EXPECT_STREQ(window->Title(), "Kvarnel");
    EXPECT_EQ(window->Type(), B_TITLED_WINDOW);
    window->Lock();
    window->Quit();
}

// Zoom still works on a window the user cannot resize. It starts at the minimum, so the first zoom
// goes to the maximum and the second comes back.
TEST_F(WindowTest, NotResizableZoomsBetweenLimits) {
    auto* window =
        new SizedWindow(B_NOT_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS);
    // The order is minimum and maximum width, then minimum and maximum height.
    window->SetSizeLimits(710, 910, 330, 620);
    window->Show();
    ProcessEvents();
    // The border cannot be dragged: Qt's minimum and maximum are the current size.
    EXPECT_EQ(window->Widget()->minimumSize(), QSize(711, 331));
    EXPECT_EQ(window->Widget()->maximumSize(), QSize(711, 331));
    window->Zoom();
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 910, 620));
    EXPECT_EQ(window->Widget()->size(), QSize(911, 621));
    window->Zoom();
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 710, 330));
    ProcessEvents();
    using Size = std::pair<float, float>;
    // Two zooms give exactly two reports, so fixing the widget's size again adds none.
    EXPECT_EQ(window->sizes, (std::vector<Size>{{910, 620}, {710, 330}}));
    EXPECT_TRUE(window->lockedInHook);
    window->Lock();
    window->Quit();
}

// The window manager is offered no largest size, so that it shows a maximise
// and a compositor may give any size, while the widget itself stays fixed at
// the current size.
TEST_F(WindowTest, NotResizableOffersMaximiseToTheWindowManager) {
    auto* window = new SizedWindow(B_NOT_RESIZABLE);
    window->SetSizeLimits(710, 910, 330, 620);
    window->Show();
    ProcessEvents();
    QWindow* native = window->Widget()->windowHandle();
    ASSERT_NE(native, nullptr);
    const QSize sizes[] = {{711, 331}, {911, 621}, {711, 331}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        EXPECT_EQ(window->Widget()->size(), size);
        EXPECT_EQ(window->Widget()->minimumSize(), size);
        EXPECT_EQ(window->Widget()->maximumSize(), size);
        EXPECT_EQ(native->minimumSize(), QSize(711, 331));
        EXPECT_EQ(native->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        window->Zoom();
        ProcessEvents();
    }
    window->Lock();
    window->Quit();
}

// Maximised or full screen, whichever way it was asked for, the window takes
// the size the desktop gives: its views at the largest layout in the middle,
// a menu bar along the top. Back to normal, it has the size it had before.
TEST_F(WindowTest, DesktopSizeCentresTheLargestLayoutAndRestoreGivesBackTheSize) {
    struct Route {
        const char* name;
        Qt::WindowState state;
        bool native;
    };
    const Route routes[] = {
        {"maximised widget", Qt::WindowMaximized, false},
        {"maximised native window", Qt::WindowMaximized, true},
        {"full screen", Qt::WindowFullScreen, false},
    };
    using Size = std::pair<float, float>;
    for (const Route& route : routes) {
        for (bool zoomedBefore : {false, true}) {
            SCOPED_TRACE(testing::Message() << route.name << (zoomedBefore ? ", zoomed" : ""));
            auto* window = new SizedWindow(B_NOT_RESIZABLE);
            window->SetSizeLimits(710, 910, 330, 620);
            auto* bar = new BMenuBar(BRect(0, 0, 710, 16), "MenuBar",
                                     B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, false);
            auto* panel =
                new BView(BRect(10, 20, 100, 60), "panel", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0);
            window->AddChild(bar);
            window->AddChild(panel);
            window->Show();
            if (zoomedBefore)
                window->Zoom();
            ProcessEvents();
            window->sizes.clear();
            const BRect before = window->Bounds();
            const BPoint place = window->Frame().LeftTop();
            auto set = [&](Qt::WindowStates states) {
                if (route.native)
                    window->Widget()->windowHandle()->setWindowStates(states);
                else
                    window->Widget()->setWindowState(states);
                ProcessEvents();
            };

            set(route.state);
            EXPECT_EQ(window->Widget()->size(), QSize(1300, 868));
            EXPECT_TRUE(window->Widget()->windowState() & route.state);
            EXPECT_EQ(window->Bounds(), BRect(0, 0, 910, 620));
            const std::vector<Size> grown = {{910, 620}};
            EXPECT_EQ(window->sizes, zoomedBefore ? std::vector<Size>() : grown);
            // The 911 by 621 pixels of the content, 194 and 123 from the edges.
            EXPECT_EQ(panel->Frame(), BRect(210, 20, 300, 60));
            EXPECT_EQ(panel->Widget()->geometry(), QRect(210 + 194, 20 + 123, 91, 41));
            EXPECT_EQ(bar->Frame(), BRect(0, 0, 910, 16));
            EXPECT_EQ(bar->Widget()->geometry(), QRect(0, 0, 1300, 17));
            // A zoom now sets the size to come back to, and two bring it back.
            window->Lock();
            window->Zoom();
            window->Zoom();
            window->Unlock();
            EXPECT_EQ(window->Bounds(), BRect(0, 0, 910, 620));

            set(Qt::WindowNoState);
            EXPECT_EQ(window->Bounds(), before);
            EXPECT_EQ(window->Widget()->size(), QSize(static_cast<int>(before.right) + 1,
                                                      static_cast<int>(before.bottom) + 1));
            EXPECT_EQ(window->Widget()->maximumSize(), window->Widget()->size());
            EXPECT_EQ(window->Frame().LeftTop(), place);
            EXPECT_EQ(panel->Widget()->geometry().topLeft(), QPoint(zoomedBefore ? 210 : 10, 20));
            EXPECT_EQ(bar->Widget()->width(), static_cast<int>(before.right) + 1);
            const std::vector<Size> back = {{910, 620}, {710, 330}};
            EXPECT_EQ(window->sizes, zoomedBefore ? std::vector<Size>() : back);
            EXPECT_TRUE(window->lockedInHook);
            window->Lock();
            window->Quit();
        }
    }
}

// A desktop with less room than the largest layout (a small screen) gets the
// largest layout it holds, each side within the size limits, whether it is
// given so at once or later; given room again, the largest layout.
TEST_F(WindowTest, DesktopSizeSmallerThanTheLargestLayoutGetsTheLayoutItHolds) {
    auto* window = new SizedWindow(B_NOT_RESIZABLE);
    window->SetSizeLimits(710, 910, 330, 620);
    auto* bar = new BMenuBar(BRect(0, 0, 710, 16), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                             B_ITEMS_IN_ROW, false);
    auto* panel = new BView(BRect(10, 20, 100, 60), "panel", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0);
    window->AddChild(bar);
    window->AddChild(panel);
    window->Show();
    ProcessEvents();
    QWindow* native = window->Widget()->windowHandle();
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->size(), QSize(800, 600));
    struct Step {
        int screen;
        Qt::WindowState state;
        QSize widget;
        BRect bounds;
        QPoint panelAt;  // its widget's place, the content in the middle
    };
    const Step steps[] = {
        // 800 by 600: 799 by 599, the panel moved by the 89 more.
        {1, Qt::WindowMaximized, {800, 600}, BRect(0, 0, 799, 599), {99, 20}},
        {0, Qt::WindowFullScreen, {1300, 868}, BRect(0, 0, 910, 620), {210 + 194, 20 + 123}},
        {1, Qt::WindowMaximized, {800, 600}, BRect(0, 0, 799, 599), {99, 20}},
        {1, Qt::WindowNoState, {711, 331}, BRect(0, 0, 710, 330), {10, 20}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "screen " << step.screen << ", state " << step.state);
        window->sizes.clear();
        native->setScreen(screens[step.screen]);
        window->Widget()->setWindowState(step.state);
        ProcessEvents();
        EXPECT_EQ(window->Widget()->size(), step.widget);
        EXPECT_EQ(window->Bounds(), step.bounds);
        using Size = std::pair<float, float>;
        EXPECT_EQ(window->sizes, (std::vector<Size>{{step.bounds.right, step.bounds.bottom}}));
        EXPECT_EQ(panel->Widget()->geometry().topLeft(), step.panelAt);
        EXPECT_EQ(bar->Widget()->geometry(), QRect(0, 0, step.widget.width(), 17));
    }
    EXPECT_TRUE(window->lockedInHook);
    window->Lock();
    window->Quit();
}

// A size that the window manager sets on its own (a border drag) is put back,
// with the place that a drag of the left or top border moved, and the window's
// hook never hears of it. A move of its own, or of the user's, is kept.
TEST_F(WindowTest, NotResizablePutsBackASizeItDidNotAskFor) {
    auto* window = new SizedWindow(B_NOT_RESIZABLE);
    window->SetSizeLimits(710, 910, 330, 620);
    window->Show();
    ProcessEvents();
    QWindow* native = window->Widget()->windowHandle();
    // The right or bottom border, the left one, the top left corner.
    const QRect drags[] = {{100, 100, 800, 400},
                           {100, 100, 911, 621},
                           {100, 100, 711, 500},
                           {49, 100, 762, 331},
                           {80, 60, 731, 371}};
    for (const QRect& drag : drags) {
        SCOPED_TRACE(testing::Message()
                     << drag.x() << "," << drag.y() << " " << drag.width() << "x" << drag.height());
        native->setGeometry(drag);
        ProcessEvents();
        EXPECT_EQ(window->Widget()->size(), QSize(711, 331));
        EXPECT_EQ(native->size(), QSize(711, 331));
        EXPECT_EQ(window->Frame(), BRect(100, 100, 810, 430));
        EXPECT_EQ(window->Bounds(), BRect(0, 0, 710, 330));
        EXPECT_TRUE(window->sizes.empty());
    }
    window->Lock();
    window->MoveTo(300, 200);
    window->Unlock();
    ProcessEvents();
    native->setGeometry(QRect(250, 200, 761, 331));
    ProcessEvents();
    EXPECT_EQ(window->Frame(), BRect(300, 200, 1010, 530));
    native->setPosition(QPoint(40, 30));
    ProcessEvents();
    native->setGeometry(QRect(40, 10, 711, 351));
    ProcessEvents();
    EXPECT_EQ(window->Frame(), BRect(40, 30, 750, 360));
    window->Lock();
    window->Quit();
}

// Width and height are held to the limits separately: 2000 by 10 becomes 910 by 330, and 0 by 5000
// becomes 710 by 620.
TEST_F(WindowTest, ResizeToKeepsWithinLimitsAndReportsOnlyChanges) {
    auto* window = new SizedWindow(0);
    window->SetSizeLimits(710, 910, 330, 620);
    struct Case {
        float w, h;
        BRect expected;
    };
    const Case cases[] = {
        {800, 400, BRect(0, 0, 800, 400)},
        {800, 400, BRect(0, 0, 800, 400)},  // unchanged: no second report
        {2000, 10, BRect(0, 0, 910, 330)},
        {0, 5000, BRect(0, 0, 710, 620)},
    };
    for (const Case& c : cases) {
        window->ResizeTo(c.w, c.h);
        EXPECT_EQ(window->Bounds(), c.expected);
    }
    using Size = std::pair<float, float>;
    // Four calls leave three reports. No events are processed before this, so the hook has already
    // run inside ResizeTo.
    EXPECT_EQ(window->sizes, (std::vector<Size>{{800, 400}, {910, 330}, {710, 620}}));
    window->Lock();
    window->Quit();
}

TEST_F(WindowTest, ChildrenFoundInOrderAndFollowTheContent) {
    auto* window = new SizedWindow(0);
    auto* bar = new BView(BRect(0, 0, 710, 16), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0);
    // Reaches 16 below the window's content. Following adds the growth and does not fit the view
    // to the window, so the bottom goes 346 + 290 = 636.
    auto* top = new BView(BRect(0, 16, 710, 346), "top", B_FOLLOW_ALL_SIDES, B_NAVIGABLE);
    auto* right = new BView(BRect(410, 10, 700, 80), "Zoom", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0);
    window->AddChild(bar);
    window->AddChild(top);
    top->AddChild(right);
    EXPECT_EQ(window->CountChildren(), 2);
    EXPECT_EQ(window->ChildAt(0), bar);
    EXPECT_EQ(window->ChildAt(1), top);
    EXPECT_EQ(window->ChildAt(2), nullptr);
    // The view sits inside `top`, so the search goes deeper than the window's direct children.
    EXPECT_EQ(window->FindView("Zoom"), right);
    EXPECT_EQ(window->FindView("nothing"), nullptr);
    EXPECT_EQ(right->Window(), window);
    window->ResizeTo(910, 620);
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 910, 16));
    EXPECT_EQ(top->Frame(), BRect(0, 16, 910, 636));
    // Follows its parent, which grew by 910 - 710 = 200: left goes from 410 to 610 and right from
    // 700 to 900, with the width kept.
    EXPECT_EQ(right->Frame(), BRect(610, 10, 900, 80));
    // Widgets follow the inclusive frames.
    EXPECT_EQ(top->Widget()->geometry(), QRect(0, 16, 911, 621));
    window->Lock();
    window->Quit();
}

class PingView : public BView {
public:
    PingView() : BView(BRect(0, 0, 9, 9), "ping", B_FOLLOW_NONE, 0) {}
    // Other messages are dropped here and not passed to the base class.
    void MessageReceived(BMessage* message) override {
        if (message->what == kPing)
            pings++;
    }
    int pings = 0;
};

TEST_F(WindowTest, MessengersReachWindowOrViewAndFailAfterQuit) {
    auto* window = new SizedWindow(0);
    auto* view = new PingView;
    window->AddChild(view);
    BMessenger toWindow(window);
    BMessenger toView(view);
    EXPECT_TRUE(toWindow.IsValid());
    // B_OK means the message was accepted, not handled; the counts are read after ProcessEvents.
    EXPECT_EQ(toWindow.SendMessage(kPing), B_OK);
    EXPECT_EQ(toView.SendMessage(kPing), B_OK);
    EXPECT_EQ(toView.SendMessage(kPing), B_OK);
    ProcessEvents();
    EXPECT_EQ(window->pings, 1);
    EXPECT_EQ(view->pings, 2);

    // A message for a view that left the window is dropped, not delivered to freed memory.
    EXPECT_EQ(toView.SendMessage(kPing), B_OK);
    // Deleted between sending and processing, so the message is still waiting when its view goes.
    delete window->ChildAt(0);
    ProcessEvents();

    window->Lock();
    window->Quit();
    EXPECT_FALSE(toWindow.IsValid());
    EXPECT_EQ(toWindow.SendMessage(kPing), B_BAD_VALUE);

    // Starts as B_OK so that the failure written by the constructor can be seen.
    status_t result = B_OK;
    // A view in no window has no looper to deliver to, so a messenger for it fails from the start.
    PingView loose;
    BMessenger nowhere(&loose, nullptr, &result);
    EXPECT_EQ(result, B_BAD_VALUE);
    EXPECT_EQ(nowhere.SendMessage(kPing), B_BAD_VALUE);
}

TEST_F(WindowTest, QuitInsideOwnHandlerDefersDeletion) {
    // Lives outside the window, because the checks read it after the window has been deleted.
    struct Seen {
        bool gone = false;
        bool aliveAfterQuit = false;
        int handled = 0;
    } seen;
    class SelfQuitting : public BWindow {
    public:
        explicit SelfQuitting(Seen* seen)
            : BWindow(BRect(0, 0, 50, 50), "self", B_TITLED_WINDOW, 0), seen(seen) {}
        ~SelfQuitting() override { seen->gone = true; }
        void MessageReceived(BMessage*) override {
            seen->handled++;
            // Called without Lock, since the handler already runs with the window locked. Deletion
            // has to wait until the handler returns, or the code after this call would use a dead
            // object.
            Quit();
            // Still inside our own event: the window must not be gone yet.
            seen->aliveAfterQuit = !seen->gone && IsLocked();
        }
        Seen* seen;
    };
    auto* window = new SelfQuitting(&seen);
    window->PostMessage(kPing);
    window->PostMessage(kPing);  // dropped: the window has quit
    ProcessEvents();
    EXPECT_TRUE(seen.gone);
    EXPECT_TRUE(seen.aliveAfterQuit);
    // The second post was already waiting when the window quit, and it must not reach the handler.
    EXPECT_EQ(seen.handled, 1);
}

// An invoker needs both a message and a target. Invoke fails with B_BAD_VALUE while either is
// missing, and again once the target is gone.
TEST_F(WindowTest, InvokerSendsItsMessageOrTheGivenOne) {
    auto* window = new SizedWindow(0);
    BInvoker none;
    EXPECT_EQ(none.Invoke(), B_BAD_VALUE);  // no message
    EXPECT_EQ(none.Command(), 0u);
    none.SetMessage(new BMessage(kPing));
    EXPECT_EQ(none.Invoke(), B_BAD_VALUE);  // no target
    EXPECT_FALSE(none.HasTarget());

    BInvoker invoker(new BMessage(0x4F544852), window);  // 'OTHR', replaced below
    EXPECT_TRUE(invoker.HasTarget());
    invoker.SetMessage(new BMessage(kPing));  // the old one is deleted
    EXPECT_EQ(invoker.Command(), kPing);
    EXPECT_EQ(invoker.Invoke(), B_OK);
    // A local message stays the caller's; the invoker sends it this once without replacing its
    // own.
    BMessage other(0x4F544852);
    EXPECT_EQ(invoker.Invoke(&other), B_OK);  // goes to MessageReceived's default
    ProcessEvents();
    // Two messages were sent but only one was a ping; the other went to the base class.
    EXPECT_EQ(window->pings, 1);
    EXPECT_EQ(invoker.Message()->what, kPing);  // kept, only copies were sent
    window->Lock();
    window->Quit();
    EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);  // the target has quit
}

}  // namespace
