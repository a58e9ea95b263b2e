// The animation thread on a real window and the real clock: starting, stopping
// around loads, and the window going away. Waits are bounded polls for
// something that must happen, never a measured interval.
#include <atomic>
#include <set>

#include "platform/app/Window.h"
#include "platform/kernel/OS.h"
#include "tests/view/ViewFixture.h"
#include "view/ViewPulser.h"

namespace {

// Counts the steps and remembers which threads ran them. Read with the window
// locked, like every field of the view.
class CountingView : public DView {
public:
    explicit CountingView(BRect frame) : DView(frame) {}
    void Pulse() override {
        pulses++;
        threads.insert(find_thread(nullptr));
        DView::Pulse();
    }
    int pulses = 0;
    std::set<thread_id> threads;
};

}  // namespace

class PulserThreadTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ViewPulseThreadID = -1;
        window = new BWindow(BRect(100, 100, 500, 420), "pulser", B_TITLED_WINDOW, 0);
        counting = new CountingView(BRect(0, 0, 400, 311));
        xSlider = MakeSlider("X", 2);
        ySlider = MakeSlider("Y", 0);
        zSlider = MakeSlider("Z", 1);
        counting->xSlider = xSlider.get();
        counting->ySlider = ySlider.get();
        counting->zSlider = zSlider.get();
        counting->vertexTable = vertices;
        counting->faceTable = facedefs;
        vertices[0] = Vertex{1, 0, 0, 0, 0};
        counting->vertexCount = 1;
        window->AddChild(counting);
    }

    void TearDown() override {
        if (window != nullptr)
            DestroyWindow();
    }

    // As the window's destructor does: stop the thread with the window locked,
    // then take the window and its views down.
    void DestroyWindow() {
        window->Lock();
        StopViewPulser();
        delete window;
        window = nullptr;
    }

    int Pulses() {
        window->Lock();
        const int n = counting->pulses;
        window->Unlock();
        return n;
    }

    // Waits up to five seconds for the count to pass `than`.
    bool PulsesExceed(int than) {
        for (int i = 0; i < 5000; i++) {
            if (Pulses() > than)
                return true;
            snooze(1000);
        }
        return false;
    }

    BWindow* window = nullptr;
    CountingView* counting = nullptr;  // the window's
};

TEST_F(PulserThreadTest, StartedThreadTurnsTheModelAndStopEndsIt) {
    window->Lock();
    StartViewPulser(counting);
    const thread_id id = ViewPulseThreadID;
    window->Unlock();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(PulsesExceed(3));

    window->Lock();
    StopViewPulser();
    EXPECT_EQ(ViewPulseThreadID, -1);
    const int stoppedAt = counting->pulses;
    const float angle = counting->angleX;
    window->Unlock();
    // The thread has ended by the time the stop returns: no id, no more steps.
    EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
    snooze(30000);
    window->Lock();
    EXPECT_EQ(counting->pulses, stoppedAt);
    EXPECT_EQ(counting->angleX, angle);
    EXPECT_EQ(counting->threads, std::set<thread_id>{id});
    window->Unlock();
}

TEST_F(PulserThreadTest, ASecondModelReplacesTheThreadAndAFailedLoadLeavesNone) {
    window->Lock();
    StartViewPulser(counting);
    const thread_id first = ViewPulseThreadID;
    window->Unlock();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(PulsesExceed(2));

    // A second load that succeeds, done as the command handling does it.
    window->Lock();
    StopViewPulser();
    counting->threads.clear();
    vertices[1] = Vertex{0, 1, 0, 0, 0};
    counting->vertexCount = 2;
    StartViewPulser(counting);
    const thread_id second = ViewPulseThreadID;
    const int before = counting->pulses;
    window->Unlock();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(kill_thread(first), B_BAD_THREAD_ID);
    ASSERT_TRUE(PulsesExceed(before + 2));

    // Starting again without a stop still leaves one thread.
    window->Lock();
    StartViewPulser(counting);
    const thread_id third = ViewPulseThreadID;
    counting->threads.clear();
    const int beforeThird = counting->pulses;
    window->Unlock();
    EXPECT_EQ(kill_thread(second), B_BAD_THREAD_ID);
    ASSERT_TRUE(PulsesExceed(beforeThird + 2));
    window->Lock();
    EXPECT_EQ(counting->threads, std::set<thread_id>{third});

    // A load that fails: stopped before the read, not started after it.
    StopViewPulser();
    const int stoppedAt = counting->pulses;
    window->Unlock();
    EXPECT_EQ(ViewPulseThreadID, -1);
    snooze(30000);
    EXPECT_EQ(Pulses(), stoppedAt);
}

TEST_F(PulserThreadTest, StopWhileTheThreadWaitsForTheLock) {
    window->Lock();
    StartViewPulser(counting);
    const thread_id id = ViewPulseThreadID;
    window->Unlock();
    ASSERT_TRUE(PulsesExceed(1));
    // Hold the lock long enough for the thread to be blocked on it, then stop it
    // without ever releasing the lock in between.
    window->Lock();
    snooze(30000);
    StopViewPulser();
    EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
    window->Unlock();
}

TEST_F(PulserThreadTest, ClosingTheWindowWhileTurningLeavesNoThread) {
    window->Lock();
    StartViewPulser(counting);
    const thread_id id = ViewPulseThreadID;
    window->Unlock();
    ASSERT_TRUE(PulsesExceed(2));
    DestroyWindow();
    // Gone before the view was: a late step would touch freed memory, which the
    // sanitizer build reports.
    EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
    snooze(20000);
}

TEST_F(PulserThreadTest, StopWithNoThreadKillsNothing) {
    for (thread_id id : {thread_id{-1}, thread_id{B_NO_MORE_THREADS}}) {
        ViewPulseThreadID = id;
        window->Lock();
        StopViewPulser();
        window->Unlock();
        EXPECT_EQ(ViewPulseThreadID, -1);
    }
    EXPECT_EQ(Pulses(), 0);
}
