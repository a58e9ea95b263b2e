// A message loop with its lock.
//
// Every looper's messages are dispatched on the main thread (all Qt widgets live
// there), each with the looper's lock held, and the lock is released between two
// messages or events, so another thread that locks the looper acts on it as if it
// were the looper's own thread. The lock is recursive and kill-aware: a thread
// killed while it waits in Lock() ends there, even when the looper is gone.
#pragma once

#include <atomic>
#include <memory>

#include "platform/app/Handler.h"
#include "platform/kernel/Locker.h"
#include "platform/support/SupportDefs.h"

class BMessage;

namespace kvarnel_private {
struct LooperAccess;
}  // namespace kvarnel_private

class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr);
    ~BLooper() override;

    // Any thread. False when the looper's lock was destroyed meanwhile.
    bool Lock();
    void Unlock();
    // True when the calling thread holds the lock.
    bool IsLocked() const;
    thread_id LockingThread() const;
    int32 CountLocks() const;
    // Threads waiting for the lock, plus the holder.
    int32 CountLockRequests() const;

    // Any thread. Queues a copy of the message (the caller keeps its own) for
    // DispatchMessage on the main thread, with the lock held. B_BAD_VALUE for no
    // message, B_ERROR once the looper has quit.
    status_t PostMessage(uint32 what);
    status_t PostMessage(BMessage* message);
    // The same, delivered to handler's MessageReceived (a view of the window, or
    // the looper itself when handler is null).
    status_t PostMessage(BMessage* message, BHandler* handler);

    // Handles B_QUIT_REQUESTED (QuitRequested, then Quit) and passes everything
    // else to the target's MessageReceived.
    virtual void DispatchMessage(BMessage* message, BHandler* target);
    // True lets the looper quit.
    virtual bool QuitRequested();
    // Ends the looper and deletes it; see BWindow::Quit.
    virtual void Quit();

    // An id that stays unique for the run; messengers hold it instead of a pointer.
    int32 Token() const { return fToken; }
    // Any thread: posts to the looper with this token if it still exists.
    static status_t PostToToken(int32 token, BMessage* message, BHandler* handler);

protected:
    // True while the main thread is inside one of this looper's events.
    bool IsDispatching() const { return fDispatchDepth > 0; }
    // Stops taking messages: queued and later ones are dropped.
    void StopMessages();
    // The handler a message posted for `handler` goes to, or null to drop it
    // (a handler that is no longer the looper's).
    virtual BHandler* ResolveTarget(const BHandler* handler);

private:
    friend struct kvarnel_private::LooperAccess;

    BLocker fLocker;
    int32 fToken;
    int32 fDispatchDepth = 0;
    std::atomic<bool> fStopped{false};
};
