#include "platform/kernel/Locker.h"

#include <string>

#include "platform/kernel/OS.h"
#include "platform/kernel/ThreadWait.h"

// Waiters hold their own reference, so the state outlives a BLocker destroyed
// under them.
struct BLocker::State : kernel_private::WaitChannel {
    std::string name;
    thread_id owner = -1;  // all guarded by mutex
    int32 count = 0;
    int32 waiting = 0;
    bool deleted = false;
};

namespace {

status_t Acquire(const std::shared_ptr<BLocker::State>& state, bigtime_t deadline) {
    const thread_id self = kernel_private::CurrentThread();
    std::unique_lock lock(state->mutex);
    if (state->owner == self) {
        if (kernel_private::StopIfKilled())
            return B_INTERRUPTED;
        ++state->count;
        return B_OK;
    }
    if (state->deleted)
        return B_ERROR;
    ++state->waiting;
    struct Waiting {
        BLocker::State& state;
        ~Waiting() { --state.waiting; }
    } waiting{*state};
    const bool got = kernel_private::WaitFor(
        lock, state, [&] { return state->owner < 0 || state->deleted; }, deadline);
    if (!got)
        return kernel_private::CurrentThreadKilled() ? B_INTERRUPTED : B_TIMED_OUT;
    if (state->deleted)
        return B_ERROR;
    state->owner = self;
    state->count = 1;
    return B_OK;
}

}  // namespace

BLocker::BLocker() : BLocker("some BLocker", true) {}

BLocker::BLocker(const char* name) : BLocker(name, true) {}

BLocker::BLocker(bool benaphoreStyle) : BLocker("some BLocker", benaphoreStyle) {}

BLocker::BLocker(const char* name, bool) : fState(std::make_shared<State>()) {
    fState->name = name != nullptr ? name : "";
}

BLocker::~BLocker() {
    {
        std::lock_guard guard(fState->mutex);
        fState->deleted = true;
    }
    fState->cond.notify_all();
}

status_t BLocker::InitCheck() const {
    return B_OK;
}

bool BLocker::Lock() {
    // A copy, so that a wait that outlasts *this touches only the shared state.
    std::shared_ptr<State> state = fState;
    return Acquire(state, B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout) {
    std::shared_ptr<State> state = fState;
    bigtime_t deadline = B_INFINITE_TIMEOUT;
    if (timeout < B_INFINITE_TIMEOUT) {
        const bigtime_t now = system_time();
        deadline = timeout >= B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT : now + timeout;
    }
    return Acquire(state, deadline);
}

void BLocker::Unlock() {
    const thread_id self = kernel_private::CurrentThread();
    {
        std::lock_guard guard(fState->mutex);
        if (fState->owner != self || fState->count <= 0)
            return;
        if (--fState->count > 0)
            return;
        fState->owner = -1;
    }
    // All, not one: a waiter that has been killed leaves without taking the lock.
    fState->cond.notify_all();
}

const char* BLocker::Name() const {
    return fState->name.c_str();
}

bool BLocker::IsLocked() const {
    const thread_id self = kernel_private::CurrentThread();
    std::lock_guard guard(fState->mutex);
    return fState->owner == self;
}

thread_id BLocker::LockingThread() const {
    std::lock_guard guard(fState->mutex);
    return fState->owner;
}

int32 BLocker::CountLocks() const {
    std::lock_guard guard(fState->mutex);
    return fState->count;
}

int32 BLocker::CountLockRequests() const {
    std::lock_guard guard(fState->mutex);
    return fState->waiting + (fState->owner >= 0 ? 1 : 0);
}
