// Window locks across threads: handlers run locked, other threads get the lock
// between two events, messages and redraws come from any thread, kills are safe.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/interface/Alert.h"
#include "platform/interface/Control.h"
#include "platform/interface/View.h"
#include "platform/kernel/OS.h"
#include "platform/support/Message.h"
#include "platform/testing/MisuseLog.h"
#include "platform/testing/Responder.h"

using kvarnel_testing::ProcessEvents;

namespace {

constexpr uint32 kFirst = 0x46495253;   // 'FIRS'
constexpr uint32 kSecond = 0x5345434F;  // 'SECO'
constexpr uint32 kCount = 0x434F554E;   // 'COUN'
constexpr uint32 kAlert = 0x414C5254;   // 'ALRT'

void SpinUntil(const std::function<bool()>& done) {
    const bigtime_t until = system_time() + 10000000;
    while (!done() && system_time() < until)
        std::this_thread::yield();
}

class LockApp : public ::testing::Test {
protected:
    BApplication app{"application/x-vnd.Kvarnel-lock-test"};
};

// Records what the handlers see of a second thread that wants the lock.
class ContendedWindow : public BWindow {
public:
    ContendedWindow() : BWindow(BRect(10, 10, 200, 150), "contended", B_TITLED_WINDOW, 0) {}

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
            case kFirst:
                firstStarted = true;
                handlerLocked = IsLocked();
                handlerOnThread = find_thread(nullptr);
                // Hold on until the other thread is blocked in Lock().
                SpinUntil([this] { return CountLockRequests() >= 2; });
                otherHadLockDuringFirst = otherGotLock.load();
                break;
            case kSecond:
                otherHadLockBeforeSecond = otherGotLock.load();
                break;
            case kCount: {
                const void* data = nullptr;
                ssize_t size = 0;
                if (message->FindData("n", B_INT32_TYPE, &data, &size) == B_OK)
                    received.push_back(*static_cast<const int32*>(data));
                receivedLocked = receivedLocked && IsLocked();
                break;
            }
            case kAlert: {
                auto* alert = new BAlert("Busy", "Wait for me", "ok");
                alertReturned = false;
                alertShowing = true;
                alert->Go();
                alertReturned = true;
                break;
            }
            default:
                BWindow::MessageReceived(message);
        }
    }

    bool handlerLocked = false;
    thread_id handlerOnThread = -1;
    bool otherHadLockDuringFirst = true;
    bool otherHadLockBeforeSecond = false;
    std::atomic<bool> otherGotLock{false};
    std::atomic<bool> firstStarted{false};
    std::atomic<bool> alertShowing{false};
    std::vector<int32> received;
    bool receivedLocked = true;
    std::atomic<bool> alertReturned{false};
};

TEST_F(LockApp, SecondThreadBlocksDuringHandlerAndGetsLockBetweenEvents) {
    auto* window = new ContendedWindow;
    window->Show();
    window->PostMessage(kFirst);
    window->PostMessage(kSecond);
    std::thread other([window] {
        // Wait until the first handler runs, then ask for the lock.
        SpinUntil([window] { return window->firstStarted.load(); });
        window->Lock();
        window->otherGotLock = true;
        window->Unlock();
    });
    ProcessEvents();
    other.join();
    EXPECT_TRUE(window->handlerLocked);
    EXPECT_EQ(window->handlerOnThread, find_thread(nullptr));
    EXPECT_FALSE(window->otherHadLockDuringFirst);
    EXPECT_TRUE(window->otherHadLockBeforeSecond);
    window->Lock();
    window->Quit();
}

TEST_F(LockApp, PostMessageFromThreadsArrivesInOrderUnderTheLock) {
    auto* window = new ContendedWindow;
    std::thread poster([window] {
        for (int32 i = 0; i < 200; i++) {
            BMessage message(kCount);
            message.AddData("n", B_INT32_TYPE, &i, sizeof(i));
            EXPECT_EQ(window->PostMessage(&message), B_OK);
        }
    });
    poster.join();
    ProcessEvents();
    ASSERT_EQ(window->received.size(), 200u);
    for (int32 i = 0; i < 200; i++)
        EXPECT_EQ(window->received[static_cast<size_t>(i)], i);
    EXPECT_TRUE(window->receivedLocked);
    window->Lock();
    window->Quit();
}

class CountingView : public BView {
public:
    CountingView() : BView(BRect(0, 0, 49, 49), "counting", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}
    void Draw(BRect) override {
        draws++;
        lockedInDraw = lockedInDraw && Window()->IsLocked();
        mainThreadInDraw = mainThreadInDraw && find_thread(nullptr) == mainThread;
    }
    std::atomic<int> draws{0};
    bool lockedInDraw = true;
    bool mainThreadInDraw = true;
    thread_id mainThread = find_thread(nullptr);
};

TEST_F(LockApp, InvalidateFromThreadDrawsOnMainThreadLocked) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "invalidate", B_TITLED_WINDOW, 0);
    auto* view = new CountingView;
    window->AddChild(view);
    window->Show();
    ProcessEvents();
    const int before = view->draws;
    std::thread animator([window, view] {
        window->Lock();
        view->Invalidate();
        window->Unlock();
    });
    animator.join();
    ProcessEvents();
    EXPECT_GT(view->draws, before);
    EXPECT_TRUE(view->lockedInDraw);
    EXPECT_TRUE(view->mainThreadInDraw);
    window->Lock();
    window->Quit();
}

// How often the calling thread has gone to sleep and been woken since it began.
long WakeUps() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Notes the main thread's wake-ups at every tick it hears of, and ends the
// loop at the last one.
class TickWindow : public BWindow {
public:
    TickWindow() : BWindow(BRect(0, 0, 99, 99), "ticks", B_TITLED_WINDOW, 0) {}
    void MessageReceived(BMessage* message) override {
        if (message->what != kCount)
            return BWindow::MessageReceived(message);
        wakeUps.push_back(WakeUps());
        if (++ticks == lastTick && loop != nullptr)
            loop->quit();
    }
    std::atomic<int> ticks{0};
    int lastTick = 0;
    QEventLoop* loop = nullptr;
    std::vector<long> wakeUps;
};

// A frame as the animation asks for it: with the window locked, a redraw,
// some time (a long step), another redraw and a message. The main thread must
// sleep once per frame: not wake into the lock that is still held, nor once
// per thing posted.
TEST_F(LockApp, EachFrameFromAnotherThreadWakesTheMainThreadOnce) {
    constexpr int kTicks = 20;
    auto* window = new TickWindow;
    auto* view = new CountingView;
    window->AddChild(view);
    window->Show();
    ProcessEvents();
    const int drawsBefore = view->draws;
    QEventLoop loop;
    window->loop = &loop;
    window->lastTick = kTicks;
    std::thread animator([window, view] {
        for (int tick = 0; tick < kTicks; tick++) {
            // The main thread is idle again before the next frame begins.
            while (window->ticks.load() < tick)
                snooze(500);
            window->Lock();
            view->Invalidate();
            snooze(2000);
            view->Invalidate(BRect(0, 0, 9, 9));
            window->PostMessage(kCount);
            window->Unlock();
        }
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // never hang
    loop.exec();
    animator.join();
    ASSERT_EQ(window->ticks.load(), kTicks);
    EXPECT_EQ(view->draws - drawsBefore, kTicks) << "the two redraws of a frame are one";
    // From the first tick's handler to the last one's: one wake-up per tick.
    const long wakeUps = window->wakeUps.back() - window->wakeUps.front();
    EXPECT_LE(wakeUps, kTicks - 1);
    window->Lock();
    window->Quit();
}

TEST_F(LockApp, ModalAlertKeepsTheLockUntilAnswered) {
    auto* window = new ContendedWindow;
    window->Show();
    std::atomic<bool> gotLock{false};
    std::atomic<bool> alertDoneWhenLocked{false};
    std::thread other([&] {
        SpinUntil([window] { return window->alertShowing.load(); });
        window->Lock();
        alertDoneWhenLocked = window->alertReturned.load();
        gotLock = true;
        window->Unlock();
    });
    // Inside the alert's own loop: once the thread waits for the lock, check
    // it did not get it, then press the button.
    bool waitedWhileShown = false;
    QTimer presser;
    presser.setInterval(1);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        QDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible())
                dialog = static_cast<QDialog*>(w);
        }
        if (dialog == nullptr || window->CountLockRequests() < 2)
            return;
        waitedWhileShown = !gotLock;
        presser.stop();
        dialog->findChild<QPushButton*>()->click();
    });
    presser.start();
    window->PostMessage(kAlert);
    ProcessEvents();
    other.join();
    EXPECT_TRUE(waitedWhileShown);
    EXPECT_TRUE(window->alertReturned);
    EXPECT_TRUE(gotLock);
    EXPECT_TRUE(alertDoneWhenLocked);
    window->Lock();
    window->Quit();
}

TEST_F(LockApp, AWindowsControlsFromAnotherThreadNeedItsLock) {
    auto* window = new BWindow(BRect(0, 0, 99, 99), "locked rule", B_TITLED_WINDOW, 0);
    auto* control = new BControl(BRect(0, 0, 20, 20), "control", "", nullptr, B_FOLLOW_NONE, 0);
    window->AddChild(control);
    struct Case {
        const char* name;
        bool onMainThread;
        bool withLock;
        const char* report;  // the start of the sentence, or null for none
    };
    const Case cases[] = {
        {"main thread", true, false, nullptr},
        {"other thread with the lock", false, true, nullptr},
        {"other thread without the lock", false, false,
         "BControl::SetValue on window \"locked rule\" from a thread that does not hold its "
         "lock"},
    };
    int32 value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvarnel_testing::MisuseLog misuse;
        auto call = [&] {
            if (c.withLock)
                window->Lock();
            control->SetValue(++value);
            if (c.withLock)
                window->Unlock();
        };
        if (c.onMainThread)
            call();
        else
            std::thread(call).join();
        // Reported or not, the value is set, as it always was.
        EXPECT_EQ(control->Value(), value);
        const std::vector<std::string> sentences = misuse.Sentences();
        if (c.report == nullptr) {
            EXPECT_TRUE(sentences.empty()) << sentences.front();
        } else {
            ASSERT_EQ(sentences.size(), 1u);
            EXPECT_EQ(sentences[0].rfind(c.report, 0), 0u) << sentences[0];
        }
    }
    ProcessEvents();
    window->Lock();
    window->Quit();
}

// A stand-in for the animation thread: lock, touch the window, unlock, sleep.
struct Pulser {
    BWindow* window;
    std::atomic<int> ticks{0};
    size_t seen = 0;
};

int32 PulserCode(void* data) {
    auto* pulser = static_cast<Pulser*>(data);
    BWindow* window = pulser->window;
    for (;;) {
        window->Lock();
        // Touches the window's memory, so a use after free would show.
        pulser->seen += std::strlen(window->Title()) + window->CountChildren();
        pulser->ticks++;
        window->Unlock();
        snooze_until(system_time() + 1000, B_SYSTEM_TIMEBASE);
    }
    return 0;
}

TEST_F(LockApp, KillWhileHoldingLockStopsTicksAndWindowCanGo) {
    struct Case {
        const char* name;
        bool waitForLockFirst;  // the victim is blocked in Lock when killed
    };
    for (const Case& c :
         {Case{"sleeping or between ticks", false}, Case{"waiting for the lock", true}}) {
        SCOPED_TRACE(c.name);
        auto* window = new BWindow(BRect(0, 0, 99, 99), "kill", B_TITLED_WINDOW, 0);
        Pulser pulser{window};
        const thread_id thread = spawn_thread(PulserCode, "ViewPulser", 80, &pulser);
        ASSERT_GT(thread, 0);
        ASSERT_EQ(resume_thread(thread), B_OK);
        SpinUntil([&] { return pulser.ticks >= 3; });
        window->Lock();
        if (c.waitForLockFirst)
            SpinUntil([&] { return window->CountLockRequests() >= 2; });
        EXPECT_EQ(kill_thread(thread), B_OK);
        const int ticksAtKill = pulser.ticks;
        // Destroyed right after the kill, still locked.
        delete window;
        EXPECT_EQ(pulser.ticks, ticksAtKill);
        EXPECT_EQ(kill_thread(thread), B_BAD_THREAD_ID);
    }
}

}  // namespace
