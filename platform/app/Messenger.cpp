/*
 * Turns a handler and looper into a looper token at construction, so that later sends and validity
 * checks pass the token instead of a looper pointer.
 */
#include "platform/app/Messenger.h"

#include "platform/app/Looper.h"
#include "platform/private/QtBridge.h"
#include "platform/support/Message.h"

BMessenger::BMessenger() = default;

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) {
    status_t status = B_OK;
    if (looper == nullptr && handler != nullptr)
        looper = handler->Looper();
    if (looper == nullptr) {
        // fToken stays -1 here and on a mismatch, so IsValid is false and SendMessage returns
        // B_BAD_VALUE.
        status = B_BAD_VALUE;
    } else if (handler != nullptr && handler != looper && handler->Looper() != looper) {
        status = B_MISMATCHED_VALUES;
    } else {
        fToken = looper->Token();
        // Null stands for the looper itself however it was given, so both forms compare equal.
        fHandler = handler == looper ? nullptr : handler;
    }
    if (result != nullptr)
        *result = status;
}

bool BMessenger::IsValid() const {
    return fToken >= 0 && kvarnel_private::LooperAccess::Alive(fToken);
}

status_t BMessenger::SendMessage(uint32 what) const {
    BMessage message(what);
    return SendMessage(&message);
}

status_t BMessenger::SendMessage(BMessage* message) const {
    if (fToken < 0)
        return B_BAD_VALUE;
    return BLooper::PostToToken(fToken, message, const_cast<BHandler*>(fHandler));
}
