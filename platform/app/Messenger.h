// An address for messages: a looper, and optionally one of its handlers.
//
// It holds the looper's token, not a pointer, so sending to a looper that has
// quit fails cleanly with B_BAD_VALUE instead of touching freed memory.
#pragma once

#include "platform/support/SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

class BMessenger {
public:
    BMessenger();
    // A looper as handler targets that looper; a view targets its window (the
    // view's MessageReceived gets the messages). B_BAD_VALUE in result when no
    // looper can be found.
    BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
               status_t* result = nullptr);
    BMessenger(const BMessenger& other) = default;
    BMessenger& operator=(const BMessenger& other) = default;
    ~BMessenger() = default;

    // True while the target looper exists.
    bool IsValid() const;

    // Any thread. A copy of the message is queued; the caller keeps its own.
    status_t SendMessage(uint32 what) const;
    status_t SendMessage(BMessage* message) const;

    bool operator==(const BMessenger& other) const = default;

private:
    int32 fToken = -1;
    const BHandler* fHandler = nullptr;  // null: the looper itself
};
