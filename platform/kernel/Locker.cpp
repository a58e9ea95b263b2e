#include "platform/kernel/Locker.h"

#include <string>

#include "platform/kernel/OS.h"
#include "platform/kernel/private/ThreadWait.h"

// Waiters hold their own reference, so the state outlives a BLocker destroyed
// under them.
// The lock is handed over in the order threads asked for it: an Unlock with
// threads waiting makes the first of them the owner at once, so a thread that
// locks again right away (the main thread between two events) queues behind
// them instead of winning the lock back before they wake.
struct Waiter {
    thread_id thread;
    Waiter* next = nullptr;
};

struct BLocker::State : kvarnel_private::WaitChannel {
    std::string name;
    thread_id owner = -1;  // all guarded by mutex
    int32 count = 0;
    int32 waiting = 0;
    Waiter* first = nullptr;  // nobody owns the lock while someone waits
    Waiter* last = nullptr;
    bool deleted = false;

    void Enqueue(Waiter* waiter) {
        (last != nullptr ? last->next : first) = waiter;
        last = waiter;
        ++waiting;
    }

    void Remove(Waiter* waiter) {
        Waiter* previous = nullptr;
        for (Waiter* w = first; w != nullptr; previous = w, w = w->next) {
            if (w != waiter)
                continue;
            (previous != nullptr ? previous->next : first) = w->next;
            if (last == w)
                last = previous;
            --waiting;
            return;
        }
    }

    // The owner lets go: the first waiter, if any, owns the lock from now on.
    void Release() {
        if (first == nullptr) {
            owner = -1;
            count = 0;
            return;
        }
        Waiter* next = first;
        Remove(next);
        owner = next->thread;
        count = 1;
    }
};

namespace {

status_t Acquire(const std::shared_ptr<BLocker::State>& state, bigtime_t deadline) {
    const thread_id self = kvarnel_private::CurrentThread();
    std::unique_lock lock(state->mutex);
    if (state->owner == self) {
        if (kvarnel_private::StopIfKilled())
            return B_INTERRUPTED;
        ++state->count;
        return B_OK;
    }
    if (state->deleted)
        return B_ERROR;
    if (state->owner < 0) {
        if (kvarnel_private::StopIfKilled())
            return B_INTERRUPTED;
        state->owner = self;
        state->count = 1;
        return B_OK;
    }
    Waiter waiter{self};
    state->Enqueue(&waiter);
    // Whatever ends the wait (a kill unwinds through here too), a thread that
    // does not return B_OK leaves the queue, and passes on a lock it was
    // handed meanwhile.
    struct Waiting {
        BLocker::State& state;
        Waiter& waiter;
        bool taken = false;
        ~Waiting() {
            if (taken)
                return;
            if (state.owner == waiter.thread) {
                state.Release();
                state.cond.notify_all();
            } else {
                state.Remove(&waiter);
            }
        }
    } waiting{*state, waiter};
    const bool got = kvarnel_private::WaitFor(
        lock, state, [&] { return state->owner == self || state->deleted; }, deadline);
    if (!got)
        return kvarnel_private::CurrentThreadKilled() ? B_INTERRUPTED : B_TIMED_OUT;
    if (state->deleted)
        return B_ERROR;
    waiting.taken = true;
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
    const thread_id self = kvarnel_private::CurrentThread();
    {
        std::lock_guard guard(fState->mutex);
        if (fState->owner != self || fState->count <= 0)
            return;
        if (--fState->count > 0)
            return;
        fState->Release();
        if (fState->owner < 0)
            return;
    }
    // All, not one: the new owner must wake, whichever of the waiters it is.
    fState->cond.notify_all();
}

const char* BLocker::Name() const {
    return fState->name.c_str();
}

bool BLocker::IsLocked() const {
    const thread_id self = kvarnel_private::CurrentThread();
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
