// The application object: the process's one main loop.
#pragma once

#include <string>

#include "platform/app/Looper.h"
#include "platform/support/SupportDefs.h"

class BWindow;

class BApplication : public BLooper {
public:
    // Main thread. The signature must start with "application/" (else InitCheck
    // gives B_BAD_VALUE); a second live application gives B_NOT_ALLOWED and
    // does not become be_app. The one that does ends the program on SIGINT, SIGTERM and
    // SIGHUP as kvarnel-convert does, without a save's temporary file.
    explicit BApplication(const char* signature);
    BApplication(const char* signature, status_t* error);
    // Deletes the windows that are left.
    ~BApplication() override;

    status_t InitCheck() const { return fInitStatus; }
    const char* Signature() const { return fSignature.c_str(); }
    // The desktop entry this application's windows belong to, named by its file name
    // without ".desktop": the desktop shows them with its name and icon, and on Wayland
    // matches them to it. Main thread, before the first window is shown.
    void SetDesktopEntry(const char* name);

    // Runs the main loop until Quit; then deletes the windows that are left.
    // Returns the main thread's id.
    virtual thread_id Run();
    // Ends Run's loop (any thread; also before Run, which then returns at once).
    void Quit() override;
    // Asks every window's QuitRequested, in order, and quits each that agrees;
    // true when all did.
    bool QuitRequested() override;

    // Windows in the order they were created, quitting ones left out. Any thread.
    int32 CountWindows() const;
    BWindow* WindowAt(int32 index) const;

private:
    std::string fSignature;
    status_t fInitStatus = B_OK;
    bool fQuitRequested = false;
    bool fAsking = false;
    bool fRunning = false;
};

extern BApplication* be_app;

// True when there is somewhere to show windows: the environment names an X11 or
// a Wayland display, or QT_QPA_PLATFORM picks a platform that needs neither
// (offscreen, vnc, ...). Without one an application object cannot be made; ask
// before making it.
bool DisplayAvailable();

// Once DisplayAvailable: empty when a display that Qt would open answers, else
// one line naming the display and why it cannot be opened ("cannot open display
// :29: Connection refused"). Qt itself would end the process there.
std::string DisplayUnreachable();

// Once DisplayAvailable: DisplayUnreachable's problem, and where the environment
// leaves the platform to Qt and the first one Qt would try does not answer but
// a later one does (a stale WAYLAND_DISPLAY beside a working DISPLAY), that
// one ("xcb"), for QT_QPA_PLATFORM; else an empty platform.
struct DisplayChoice {
    std::string problem;
    std::string platform;
};
DisplayChoice ChooseDisplay();
