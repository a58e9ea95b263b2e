// Inside the kernel kit: the one way a kit call blocks, so that kill_thread can
// wake it and end the thread instead of returning to the caller.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/kernel/OS.h"
#include "platform/support/SupportDefs.h"

namespace kvarnel_private {

struct WaitChannel {
    std::mutex mutex;
    std::condition_variable cond;
};

// Thrown through a killed thread's stack; only the thread's entry point catches it.
struct ThreadKilled {};

thread_id CurrentThread();
bool CurrentThreadKilled();
// False while the calling thread lives. Once it is killed, throws ThreadKilled;
// but while that (or any) exception is already unwinding the stack, a throw
// would end the program, so it returns true and the kit call must fail at once.
bool StopIfKilled();

// Tells kill_thread which channel to wake while the calling thread sleeps on it.
void BeginWait(const std::shared_ptr<WaitChannel>& channel);
void EndWait();

std::chrono::steady_clock::time_point ToTimePoint(bigtime_t time);

// Blocks on channel, whose mutex `lock` holds, until ready() holds (true) or
// deadline passes (false; B_INFINITE_TIMEOUT waits for ever). When the calling
// thread is killed, before or while waiting, even if ready() holds too, it
// stops as StopIfKilled says (false when it does not throw).
template <class Ready>
bool WaitFor(std::unique_lock<std::mutex>& lock, const std::shared_ptr<WaitChannel>& channel,
             Ready ready, bigtime_t deadline) {
    if (StopIfKilled())
        return false;
    if (ready())
        return true;
    BeginWait(channel);
    struct Registered {
        ~Registered() { EndWait(); }
    } registered;
    const bool forever = deadline == B_INFINITE_TIMEOUT;
    const auto until = ToTimePoint(deadline);
    for (;;) {
        // The kill flag is set before the killer takes the channel's mutex to
        // wake us, so testing it under that mutex cannot miss the wake-up.
        if (StopIfKilled())
            return false;
        if (ready())
            return true;
        if (forever) {
            channel->cond.wait(lock);
        } else if (channel->cond.wait_until(lock, until) == std::cv_status::timeout) {
            return !StopIfKilled() && ready();
        }
    }
}

}  // namespace kvarnel_private
