#include "platform/app/Looper.h"

#include <mutex>
#include <unordered_map>

#include "platform/app/AppDefs.h"
#include "platform/kernel/OS.h"
#include "platform/private/QtBridge.h"
#include "platform/support/Message.h"

using namespace kvarnel_private;

namespace {

// Token -> looper, so that messengers and other threads never hold a pointer to
// a looper that may be gone. Posting happens under the mutex, and a looper
// leaves the map before its proxy is deleted.
std::mutex gRegistryMutex;
std::unordered_map<int32, BLooper*> gRegistry;
int32 gNextToken = 1;

}  // namespace

BLooper::BLooper(const char* name) : BHandler(name) {
    EnsureQtApplication();
    SetLooper(this);
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    fToken = gNextToken++;
    gRegistry[fToken] = this;
}

BLooper::~BLooper() {
    {
        std::lock_guard<std::mutex> guard(gRegistryMutex);
        gRegistry.erase(fToken);
    }
    // Messages still queued for us find no looper and are dropped.
}

bool BLooper::Lock() {
    if (!fLocker.Lock())
        return false;
    LooperLocked();
    return true;
}

void BLooper::Unlock() {
    if (!fLocker.IsLocked())
        return;
    fLocker.Unlock();
    LooperUnlocked();
}

bool BLooper::IsLocked() const {
    return fLocker.IsLocked();
}

thread_id BLooper::LockingThread() const {
    return fLocker.LockingThread();
}

int32 BLooper::CountLocks() const {
    return fLocker.CountLocks();
}

int32 BLooper::CountLockRequests() const {
    return fLocker.CountLockRequests();
}

status_t BLooper::PostMessage(uint32 what) {
    BMessage message(what);
    return PostMessage(&message, nullptr);
}

status_t BLooper::PostMessage(BMessage* message) {
    return PostMessage(message, nullptr);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler) {
    return PostToToken(fToken, message, handler);
}

status_t BLooper::PostToToken(int32 token, BMessage* message, BHandler* handler) {
    if (message == nullptr)
        return B_BAD_VALUE;
    auto copy = std::make_unique<BMessage>(*message);
    {
        std::lock_guard<std::mutex> guard(gRegistryMutex);
        auto it = gRegistry.find(token);
        if (it == gRegistry.end())
            return B_BAD_VALUE;
        if (it->second->fStopped.load())
            return B_ERROR;
    }
    PostMessageToLooper(token, std::move(copy), handler);
    return B_OK;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* target) {
    if (message->what == B_QUIT_REQUESTED && target == this) {
        if (QuitRequested())
            Quit();
        return;
    }
    (target ? target : this)->MessageReceived(message);
}

bool BLooper::QuitRequested() {
    return true;
}

void BLooper::Quit() {
    StopMessages();
    if (IsMainThread() && fDispatchDepth == 0) {
        delete this;
        return;
    }
    PostQuitLooper(fToken);
    if (!IsMainThread() && IsLocked())
        Unlock();
}

void BLooper::StopMessages() {
    fStopped.store(true);
}

BHandler* BLooper::ResolveTarget(const BHandler* handler) {
    if (handler == nullptr || handler == this)
        return this;
    return nullptr;
}

namespace kvarnel_private {

void LooperAccess::Enter(BLooper* looper) {
    // The lock is handed over in order, so a thread that waited during the
    // last event gets it before this one.
    looper->Lock();
    looper->fDispatchDepth++;
}

void LooperAccess::Leave(BLooper* looper) {
    looper->fDispatchDepth--;
    looper->Unlock();
}

void LooperAccess::Deliver(int32 token, BMessage* message, const BHandler* handler) {
    BLooper* looper = Find(token);
    if (looper == nullptr || looper->fStopped.load())
        return;
    Enter(looper);
    struct Leave {
        BLooper* looper;
        ~Leave() { LooperAccess::Leave(looper); }
    } leave{looper};
    // Checked again under the lock: a thread may have quit it meanwhile.
    if (looper->fStopped.load())
        return;
    if (BHandler* target = looper->ResolveTarget(handler))
        looper->DispatchMessage(message, target);
}

BLooper* LooperAccess::Find(int32 token) {
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    auto it = gRegistry.find(token);
    return it == gRegistry.end() ? nullptr : it->second;
}

bool LooperAccess::Alive(int32 token) {
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    return gRegistry.count(token) != 0;
}

}  // namespace kvarnel_private
