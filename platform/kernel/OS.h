// Threads, the clock and sleeping.
//
// Threads are cooperative about being killed: kill_thread marks the thread and
// wakes it from snooze/snooze_until, wait_for_thread and a wait in BLocker::Lock.
// The killed thread ends at its next such call (or the one it is blocked in):
// the call does not return to its caller but unwinds the thread's stack to the
// entry point that spawn_thread set up, which ends the thread. (The unwinding is
// an exception of the kit's own, so code on a spawned thread must not swallow it
// with catch (...) nor sit in a noexcept function around such a call.)
// kill_thread returns once the victim has ended, so no code of the victim runs
// after it returns; since every blocking call of a killed thread gives up at
// once, that wait never needs a lock the killer holds. A thread that never
// makes such a call cannot be killed and would keep kill_thread waiting.
// Destructors that run during the unwinding may still call the kit: their
// calls fail at once (Lock() returns false, snooze B_INTERRUPTED) instead of
// blocking. Locks the killed thread holds stay held.
//
// Priorities use the kit's scale (1..120, B_NORMAL_PRIORITY 10). On Linux every
// thread runs at the normal time-sharing priority whatever it asks for: raising
// priority needs privileges, lowering it would only cost the 10 ms animation
// rhythm. The value is kept and clamped to 1..120 but has no effect.
#pragma once

#include "platform/support/SupportDefs.h"

using thread_func = int32 (*)(void*);

constexpr int32 B_OS_NAME_LENGTH = 32;

constexpr int32 B_IDLE_PRIORITY = 0;
constexpr int32 B_LOWEST_ACTIVE_PRIORITY = 1;
constexpr int32 B_LOW_PRIORITY = 5;
constexpr int32 B_NORMAL_PRIORITY = 10;
constexpr int32 B_DISPLAY_PRIORITY = 15;
constexpr int32 B_URGENT_DISPLAY_PRIORITY = 20;
constexpr int32 B_REAL_TIME_DISPLAY_PRIORITY = 100;
constexpr int32 B_URGENT_PRIORITY = 110;
constexpr int32 B_REAL_TIME_PRIORITY = 120;

constexpr int32 B_SYSTEM_TIMEBASE = 0;
constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Creates a suspended thread that will run func(data) once resume_thread starts
// it. Returns its id (greater than 0), or B_BAD_VALUE for no function,
// B_NO_MORE_THREADS or B_NO_MEMORY. A name of more than B_OS_NAME_LENGTH - 1
// characters is cut; no name is "".
thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data);

// Starts a suspended thread. B_BAD_THREAD_ID for an unknown or ended id,
// B_BAD_THREAD_STATE when the thread is not suspended.
status_t resume_thread(thread_id thread);

// Ends a thread started by spawn_thread (see above) and returns B_OK once it
// has ended; a suspended thread ends without running. B_BAD_THREAD_ID for an
// unknown or ended id, B_NOT_ALLOWED for a thread the kit did not start (the
// main thread, for one). A thread that kills itself ends at once.
status_t kill_thread(thread_id thread);

// Waits until the thread has ended (resuming it if it is suspended) and gives
// the value its function returned, or B_INTERRUPTED when it was killed. A
// thread that ended before anyone waited still gives its value, once (the
// last 1024 such threads are remembered). B_BAD_THREAD_ID for an unknown id or
// one already waited for, B_NOT_ALLOWED for oneself.
status_t wait_for_thread(thread_id thread, status_t* exitValue);

// The id of the calling thread for a null name (every thread has one, the
// main thread too), else of a running thread of that name, or B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);

// Microseconds on a monotonic clock that starts at boot.
bigtime_t system_time();

// Sleep for a span, or until system_time() reaches a time. B_OK; B_BAD_VALUE
// for a timebase other than B_SYSTEM_TIMEBASE. A time already passed returns
// at once.
status_t snooze(bigtime_t microseconds);
status_t snooze_until(bigtime_t time, int timebase);
