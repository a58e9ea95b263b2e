// The base of everything that receives messages: loopers and views.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BLooper;
class BMessage;

class BHandler {
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();

    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // Called with the looper locked, once per message. The message stays the caller's.
    virtual void MessageReceived(BMessage* message);

    // The looper the handler belongs to: a looper is its own; a view has its window's.
    BLooper* Looper() const { return fLooper; }

    const char* Name() const { return fName.c_str(); }
    void SetName(const char* name) { fName = name ? name : ""; }

protected:
    void SetLooper(BLooper* looper) { fLooper = looper; }

private:
    std::string fName;
    BLooper* fLooper = nullptr;
};
