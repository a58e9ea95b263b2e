// Something that sends a message of its own to a target: controls, menu items.
#pragma once

#include "platform/app/Messenger.h"
#include "platform/support/SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

class BInvoker {
public:
    BInvoker();
    // Takes over message.
    BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper = nullptr);
    BInvoker(BMessage* message, BMessenger target);
    virtual ~BInvoker();

    BInvoker(const BInvoker&) = delete;
    BInvoker& operator=(const BInvoker&) = delete;

    // Takes over message and deletes the previous one; null clears it.
    virtual status_t SetMessage(BMessage* message);
    BMessage* Message() const { return fMessage; }
    // The message's code, 0 without a message.
    uint32 Command() const;

    virtual status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    virtual status_t SetTarget(BMessenger messenger);
    BMessenger Messenger() const { return fMessenger; }
    // True once a target was set (even if it has quit since).
    bool HasTarget() const { return fHasTarget; }

    // Sends a copy of message, or of Message() when message is null, to the
    // target. B_BAD_VALUE without a message, B_BAD_VALUE when the target is gone
    // or was never set.
    virtual status_t Invoke(BMessage* message = nullptr);

private:
    BMessage* fMessage = nullptr;
    BMessenger fMessenger;
    bool fHasTarget = false;
};
