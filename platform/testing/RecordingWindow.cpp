/*
 * Notes each message before passing it on to the normal window handling, so a test can check
 * afterwards which codes arrived and whether the lock was held.
 */
#include "platform/testing/RecordingWindow.h"

#include <algorithm>

#include "platform/support/Message.h"

namespace kvarnel_testing {

RecordingWindow::RecordingWindow(BRect frame, const char* title)
    : BWindow(frame, title, B_TITLED_WINDOW, 0) {}

void RecordingWindow::MessageReceived(BMessage* message) {
    received.push_back({message->what, message, IsLocked()});
    BWindow::MessageReceived(message);
}

std::vector<uint32> RecordingWindow::Whats() const {
    std::vector<uint32> whats;
    for (const Received& r : received)
        whats.push_back(r.what);
    return whats;
}

// True as well when nothing was received at all.
bool RecordingWindow::AllLocked() const {
    return std::all_of(received.begin(), received.end(),
                       [](const Received& r) { return r.locked; });
}

}  // namespace kvarnel_testing
