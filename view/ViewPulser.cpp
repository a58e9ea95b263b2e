#include "view/ViewPulser.h"

#include "platform/app/Window.h"
#include "view/DView.h"
#include "view/PulseRhythm.h"

thread_id ViewPulseThreadID = -1;

namespace {

// The real clock and the view's window. None of these may be noexcept: a kill
// unwinds through Lock and SleepUntil.
struct WindowPulse {
    BWindow* window;
    DView* view;

    bool Lock() { return window->Lock(); }
    void Unlock() { window->Unlock(); }
    void Pulse() { view->Pulse(); }
    bigtime_t Now() const { return system_time(); }
    void SleepUntil(bigtime_t deadline) { snooze_until(deadline, B_SYSTEM_TIMEBASE); }
};

}  // namespace

int32 ViewPulserCode(void* data) {
    DView* view = static_cast<DView*>(data);
    WindowPulse env{view->Window(), view};
    if (env.window == nullptr) {
        return B_ERROR;
    }
    bigtime_t deadline = 0;
    while (RunPulseTick(env, deadline)) {
    }
    return B_ERROR;
}

void StartViewPulser(DView* view) {
    StopViewPulser();
    ViewPulseThreadID = spawn_thread(ViewPulserCode, "ViewPulser", 80, view);
    if (ViewPulseThreadID > 0) {
        resume_thread(ViewPulseThreadID);
    }
}

void StopViewPulser() {
    if (ViewPulseThreadID != -1) {
        kill_thread(ViewPulseThreadID);
    }
    ViewPulseThreadID = -1;
}
