// A recursive lock that any thread may take.
//
// The owning thread may lock again; it must unlock as often as it locked.
// Waiting threads get it in the order they asked for it.
// Lock() of a killed thread does not return, or during the kill's unwinding
// fails at once, and never takes the lock (see OS.h). A waiter keeps the
// lock's state alive on its own, so destroying the BLocker while threads wait
// is safe: they get false from Lock() and never touch the object again.
#pragma once

#include <memory>

#include "platform/support/SupportDefs.h"

class BLocker {
public:
    BLocker();
    explicit BLocker(const char* name);
    BLocker(const char* name, bool benaphoreStyle);
    explicit BLocker(bool benaphoreStyle);
    ~BLocker();

    BLocker(const BLocker&) = delete;
    BLocker& operator=(const BLocker&) = delete;

    status_t InitCheck() const;

    // Waits as long as it takes. False when the lock was destroyed meanwhile.
    bool Lock();
    // B_OK, B_TIMED_OUT after timeout microseconds (0: only try), or B_ERROR
    // when the lock was destroyed meanwhile.
    status_t LockWithTimeout(bigtime_t timeout);
    // Releases one level. Ignored from a thread that does not hold the lock.
    void Unlock();

    const char* Name() const;
    // True when the calling thread holds the lock.
    bool IsLocked() const;
    // The holder, or -1 when nobody holds it.
    thread_id LockingThread() const;
    // How often the holder has locked it (0 when free).
    int32 CountLocks() const;
    // Threads waiting, plus the holder.
    int32 CountLockRequests() const;

    struct State;

private:
    std::shared_ptr<State> fState;
};
