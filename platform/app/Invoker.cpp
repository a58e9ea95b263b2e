#include "platform/app/Invoker.h"

#include "platform/support/Message.h"

BInvoker::BInvoker() = default;

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
    : fMessage(message) {
    SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target) : fMessage(message) {
    SetTarget(target);
}

BInvoker::~BInvoker() {
    delete fMessage;
}

status_t BInvoker::SetMessage(BMessage* message) {
    if (message != fMessage)
        delete fMessage;
    fMessage = message;
    return B_OK;
}

uint32 BInvoker::Command() const {
    return fMessage ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper) {
    status_t result = B_OK;
    fMessenger = BMessenger(handler, looper, &result);
    fHasTarget = result == B_OK;
    return result;
}

status_t BInvoker::SetTarget(BMessenger messenger) {
    fMessenger = messenger;
    fHasTarget = true;
    return B_OK;
}

status_t BInvoker::Invoke(BMessage* message) {
    BMessage* m = message ? message : fMessage;
    if (m == nullptr)
        return B_BAD_VALUE;
    return fMessenger.SendMessage(m);
}
