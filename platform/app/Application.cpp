#include "platform/app/Application.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "platform/app/AppDefs.h"
#include "platform/app/Window.h"
#include "platform/kernel/OS.h"
#include "platform/private/DisplayProbe.h"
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

DisplayChoice ChooseDisplay() {
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && value[0] != '\0';
    };
    // The platforms Qt would try, in its order: the one chosen by hand, else
    // Wayland where a compositor is named, then X11.
    const bool byHand = named("QT_QPA_PLATFORM");
    std::vector<std::string> platforms;
    if (byHand) {
        std::string list = std::getenv("QT_QPA_PLATFORM");
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find(';', start), list.size());
            platforms.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    } else {
        if (named("WAYLAND_DISPLAY"))
            platforms.push_back("wayland");
        platforms.push_back("xcb");
    }
    DisplayChoice choice;
    for (size_t i = 0; i < platforms.size(); i++) {
        // Options after a colon ("xcb:...") are Qt's.
        const std::string kind = platforms[i].substr(0, platforms[i].find(':'));
        std::string problem;
        if (kind == "xcb")
            problem = named("DISPLAY") ? ProbeX11Display(std::getenv("DISPLAY"))
                                       : "no X11 display named (DISPLAY is not set)";
        else if (kind.rfind("wayland", 0) == 0)
            problem = ProbeWaylandDisplay();
        if (problem.empty()) {
            // Qt, left to choose, would try the first in vain and say that its
            // plugin "could not be loaded"; a list chosen by hand stands.
            if (i > 0 && !byHand)
                choice.platform = platforms[i];
            choice.problem.clear();
            return choice;
        }
        if (choice.problem.empty())
            choice.problem = problem;
    }
    return choice;
}

std::string DisplayUnreachable() {
    return ChooseDisplay().problem;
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
