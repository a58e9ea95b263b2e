#include "platform/app/Application.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "platform/app/AppDefs.h"
#include "platform/app/Window.h"
#include "platform/kernel/OS.h"
#include "platform/private/QtBridge.h"
#include "platform/private/WindowList.h"
#include "platform/storage/ReplacingFile.h"
#include "platform/support/Message.h"

using namespace kvarnel_private;

BApplication* be_app = nullptr;

namespace {

// Deletes every window that is still there, each with its lock held.
void DeleteWindows() {
    while (BWindow* window = WindowList::At(0)) {
        window->Lock();
        delete window;
    }
}

}  // namespace

bool DisplayAvailable() {
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && value[0] != '\0';
    };
    if (named("DISPLAY") || named("WAYLAND_DISPLAY"))
        return true;
    // A platform chosen by hand that is not one of the two display servers.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform != nullptr && platform[0] != '\0' && std::strncmp(platform, "xcb", 3) != 0 &&
           std::strncmp(platform, "wayland", 7) != 0;
}

BApplication::BApplication(const char* signature) : BApplication(signature, nullptr) {}

BApplication::BApplication(const char* signature, status_t* error)
    // Made here first, without the headless fallback.
    : BLooper((EnsureQtApplication(false), signature)), fSignature(signature ? signature : "") {
    if (signature == nullptr || strncasecmp(signature, "application/", 12) != 0 ||
        fSignature.size() == 12)
        fInitStatus = B_BAD_VALUE;
    else if (be_app != nullptr)
        fInitStatus = B_NOT_ALLOWED;
    if (be_app == nullptr) {
        be_app = this;
        // Told to end in the middle of a save, the program leaves no temporary file behind.
        remove_pending_temporary_file_on_signals();
    }
    if (error != nullptr)
        *error = fInitStatus;
}

BApplication::~BApplication() {
    if (be_app == this) {
        // Windows that quit inside their own last event.
        RunPosted(true);
        DeleteWindows();
        be_app = nullptr;
    }
}

void BApplication::SetDesktopEntry(const char* name) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(name ? name : ""));
}

thread_id BApplication::Run() {
    if (!fQuitRequested) {
        fRunning = true;
        QCoreApplication::exec();
        fRunning = false;
    }
    // Windows that quit during the last event are deleted by now or here.
    RunPosted(true);
    DeleteWindows();
    return find_thread(nullptr);
}

void BApplication::Quit() {
    fQuitRequested = true;
    // Only a running loop may be told: Qt would make every later nested loop
    // (a modal alert's) return at once.
    if (fRunning)
        QCoreApplication::exit(0);
}

bool BApplication::QuitRequested() {
    // A window's QuitRequested may post another quit request; it is answered by
    // this round.
    if (fAsking)
        return false;
    fAsking = true;
    bool all = true;
    for (int32 i = 0; BWindow* window = WindowList::At(i);) {
        window->Lock();
        if (window->QuitRequested()) {
            window->Quit();
        } else {
            window->Unlock();
            all = false;
            i++;
        }
    }
    fAsking = false;
    return all;
}

int32 BApplication::CountWindows() const {
    return WindowList::Count();
}

BWindow* BApplication::WindowAt(int32 index) const {
    return WindowList::At(index);
}
