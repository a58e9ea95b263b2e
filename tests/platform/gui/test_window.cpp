// Windows: inclusive frames, size limits, the zoom of a window that cannot be
// resized, child views, and messages to windows and their views.
#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Invoker.h"
#include "platform/app/Messenger.h"
#include "platform/app/Window.h"
#include "platform/interface/View.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

// Checks the size, zoom, child views and message delivery of windows, with SizedWindow and
// PingView recording what reaches them. Size changes made by calls are reported at once, while
// messages wait until ProcessEvents runs. Most tests lock the window before Quit, which ends its
// life; the one that quits from its own handler runs locked already. Bounds are inclusive, so 710
// by 330 means a widget of 711 by 331 pixels.
constexpr uint32 kPing = 0x50494E47;  // 'PING'

class SizedWindow : public BWindow {
public:
    // The corners give a size of 710 by 330, which is also the lower limit the resizing tests set.
    explicit SizedWindow(uint32 flags)
        : BWindow(BRect(100, 100, 810, 430), "Kvarnel", B_TITLED_WINDOW, flags) {}
    void FrameResized(float w, float h) override {
        sizes.push_back({w, h});
        // Combines with the earlier value, so one unlocked report is not hidden by later locked
        // ones.
        lockedInHook = lockedInHook && IsLocked();
    }
    void MessageReceived(BMessage* message) override {
        if (message->what == kPing)
            pings++;
        else
            BWindow::MessageReceived(message);
    }
    // Reports in order of arrival, so tests can check both their number and their sequence.
    std::vector<std::pair<float, float>> sizes;
    bool lockedInHook = true;
    int pings = 0;
};

class WindowTest : public ::testing::Test {
protected:
    // Created before the test body and destroyed after it, so windows have an application
    // throughout.
    BApplication app{"application/x-vnd.Kvarnel-window-test"};
};

// Bounds start at (0, 0) while Frame keeps the screen position; both describe the same 711 by 331
// pixels.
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

TEST_F(WindowTest, NotResizableZoomsBetweenLimits) {
    auto* window =
        new SizedWindow(B_NOT_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK | B_ASYNCHRONOUS_CONTROLS);
    // The window already has the minimum size, so the first zoom has to go to the maximum.
    window->SetSizeLimits(710, 910, 330, 620);
    window->Show();
    ProcessEvents();
    // The border cannot be dragged: Qt's minimum and maximum are the current size.
    EXPECT_EQ(window->Widget()->minimumSize(), QSize(711, 331));
    EXPECT_EQ(window->Widget()->maximumSize(), QSize(711, 331));
    window->Zoom();
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 910, 620));
    EXPECT_EQ(window->Widget()->size(), QSize(911, 621));
    // The second zoom returns to the size before the first, which here is also the minimum.
    window->Zoom();
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 710, 330));
    ProcessEvents();
    using Size = std::pair<float, float>;
    EXPECT_EQ(window->sizes, (std::vector<Size>{{910, 620}, {710, 330}}));
    // Means something only because the line above has shown that the hook ran.
    EXPECT_TRUE(window->lockedInHook);
    window->Lock();
    window->Quit();
}

TEST_F(WindowTest, MaximiseButtonZoomsInstead) {
    auto* window = new SizedWindow(B_NOT_RESIZABLE);
    window->SetSizeLimits(710, 910, 330, 620);
    window->Show();
    ProcessEvents();
    // The maximise request is turned into a zoom while events are processed, so the result is
    // limited to 910 by 620 and not to the screen.
    window->Widget()->setWindowState(Qt::WindowMaximized);
    ProcessEvents();
    EXPECT_EQ(window->Bounds(), BRect(0, 0, 910, 620));
    EXPECT_FALSE(window->Widget()->isMaximized());
    // Guards the call to back() below, which needs at least one entry.
    ASSERT_FALSE(window->sizes.empty());
    EXPECT_EQ(window->sizes.back(), (std::pair<float, float>{910, 620}));
    window->Lock();
    window->Quit();
}

// Each side is limited by itself, so one call can meet the maximum width and the minimum height
// together, as 2000 by 10 does.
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
    // The repeated 800 by 400 adds nothing, so four calls leave three entries.
    EXPECT_EQ(window->sizes, (std::vector<Size>{{800, 400}, {910, 330}, {710, 620}}));
    window->Lock();
    window->Quit();
}

TEST_F(WindowTest, ChildrenFoundInOrderAndFollowTheContent) {
    auto* window = new SizedWindow(0);
    auto* bar = new BView(BRect(0, 0, 710, 16), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0);
    // Its bottom starts past the window's 330. It moves by the window's growth of 620 - 330 = 290,
    // from 346 to 636, and is not cut to the window.
    auto* top = new BView(BRect(0, 16, 710, 346), "top", B_FOLLOW_ALL_SIDES, B_NAVIGABLE);
    auto* right = new BView(BRect(410, 10, 700, 80), "Zoom", B_FOLLOW_RIGHT | B_FOLLOW_TOP, 0);
    window->AddChild(bar);
    window->AddChild(top);
    top->AddChild(right);
    EXPECT_EQ(window->CountChildren(), 2);
    EXPECT_EQ(window->ChildAt(0), bar);
    EXPECT_EQ(window->ChildAt(1), top);
    // An index past the last child gives null, which lets a caller loop until it meets it.
    EXPECT_EQ(window->ChildAt(2), nullptr);
    // Found although it is a child of `top` and not of the window.
    EXPECT_EQ(window->FindView("Zoom"), right);
    EXPECT_EQ(window->FindView("nothing"), nullptr);
    EXPECT_EQ(right->Window(), window);
    window->ResizeTo(910, 620);
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 910, 16));
    EXPECT_EQ(top->Frame(), BRect(0, 16, 910, 636));
    // Keeps its distance of 10 to the parent's right edge: 710 - 700 before, 910 - 900 after.
    EXPECT_EQ(right->Frame(), BRect(610, 10, 900, 80));
    // Widgets follow the inclusive frames.
    EXPECT_EQ(top->Widget()->geometry(), QRect(0, 16, 911, 621));
    window->Lock();
    window->Quit();
}

class PingView : public BView {
public:
    PingView() : BView(BRect(0, 0, 9, 9), "ping", B_FOLLOW_NONE, 0) {}
    // Counts pings only and swallows anything else.
    void MessageReceived(BMessage* message) override {
        if (message->what == kPing)
            pings++;
    }
    int pings = 0;
};

TEST_F(WindowTest, MessengersReachWindowOrViewAndFailAfterQuit) {
    // The window takes the view when it is added, so the test never deletes the view variable
    // itself.
    auto* window = new SizedWindow(0);
    auto* view = new PingView;
    window->AddChild(view);
    BMessenger toWindow(window);
    BMessenger toView(view);
    EXPECT_TRUE(toWindow.IsValid());
    EXPECT_EQ(toWindow.SendMessage(kPing), B_OK);
    EXPECT_EQ(toView.SendMessage(kPing), B_OK);
    // Sent twice to show that equal messages are delivered separately and not merged.
    EXPECT_EQ(toView.SendMessage(kPing), B_OK);
    ProcessEvents();
    EXPECT_EQ(window->pings, 1);
    EXPECT_EQ(view->pings, 2);

    // A message for a view that left the window is dropped, not delivered to freed memory.
    EXPECT_EQ(toView.SendMessage(kPing), B_OK);
    // Child 0 is the ping view. It is deleted while its message is still queued, so the order of
    // these steps is what the test depends on.
    delete window->ChildAt(0);
    ProcessEvents();

    window->Lock();
    window->Quit();
    EXPECT_FALSE(toWindow.IsValid());
    EXPECT_EQ(toWindow.SendMessage(kPing), B_BAD_VALUE);

    // Preset to B_OK, so the failure below must come from the constructor.
    status_t result = B_OK;
    // Not added to a window, so there is nothing that could deliver its messages.
    PingView loose;
    BMessenger nowhere(&loose, nullptr, &result);
    EXPECT_EQ(result, B_BAD_VALUE);
    EXPECT_EQ(nowhere.SendMessage(kPing), B_BAD_VALUE);
}

TEST_F(WindowTest, QuitInsideOwnHandlerDefersDeletion) {
    // Declared outside the window so that it can still be read after the window's destructor has
    // set `gone`.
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
            // Only marks the window for its end; it must live until the handler returns, because
            // the next lines still use its members and its lock.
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
    // The first message made the window quit, so the second must not be handled.
    EXPECT_EQ(seen.handled, 1);
}

// Walks through the failures first: no message, then a message but no target. After that, both
// Invoke forms succeed until the window quits.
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
    // Belongs to the test and is used for one call only; the invoker's own message stays as it
    // was.
    BMessage other(0x4F544852);
    EXPECT_EQ(invoker.Invoke(&other), B_OK);  // goes to MessageReceived's default
    ProcessEvents();
    // Only the invoker's own message was a ping, so the count stays at one after two sends.
    EXPECT_EQ(window->pings, 1);
    EXPECT_EQ(invoker.Message()->what, kPing);  // kept, only copies were sent
    window->Lock();
    window->Quit();
    EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);  // the target has quit
}

}  // namespace
