// The rhythm of the animation thread: one tick every 10 ms, measured from
// deadline to deadline. A late tick is followed at once by the next one, and
// missed ticks are dropped rather than caught up in a burst.
#pragma once

#include "platform/support/SupportDefs.h"

constexpr bigtime_t kViewPulseInterval = 10000;  // microseconds

// One tick. Env supplies bool Lock(), Pulse(), Unlock(), Now() and
// SleepUntil(t); the thread passes the window and the system clock, tests a
// fake clock. deadline starts at 0, so the first tick always finds itself late.
// False when the lock could not be had because the window is gone: nothing was
// pulsed and the thread must end rather than touch the view again.
template <class Env>
bool RunPulseTick(Env& env, bigtime_t& deadline) {
    if (!env.Lock()) {
        return false;
    }
    deadline += kViewPulseInterval;
    env.Pulse();
    env.Unlock();
    const bigtime_t now = env.Now();
    if (now > deadline) {
        deadline = now;
    } else {
        env.SleepUntil(deadline);
    }
    return true;
}
