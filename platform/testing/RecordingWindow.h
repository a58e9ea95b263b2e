// A window for tests that notes every message reaching its MessageReceived: what it
// was, which message object, and whether the window's lock was held.
#pragma once

#include <vector>

#include "platform/app/Window.h"

namespace kvarnel_testing {

class RecordingWindow : public BWindow {
public:
    RecordingWindow(BRect frame, const char* title);
    void MessageReceived(BMessage* message) override;

    struct Received {
        uint32 what;
        const BMessage* message;  // only for comparing: it may be gone
        bool locked;
    };
    std::vector<Received> received;

    // The received whats, in order.
    std::vector<uint32> Whats() const;
    // Whether the lock was held for every message received.
    bool AllLocked() const;
};

}  // namespace kvarnel_testing
