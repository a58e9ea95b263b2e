#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
#include "shell/Appwindow.h"
#include "shell/CommandLine.h"

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    if (const int status = AnswerWithoutWindow(line); status >= 0)
        return status;
    // Qt would abort without a display; say so in one line instead.
    if (!DisplayAvailable()) {
        std::fputs(
            "kvarnel: no display to show the window on (kvarnel-convert converts without one)\n",
            stderr);
        return 1;
    }
    // A display that is named but does not answer (a stale DISPLAY after ssh
    // or tmux) would end in Qt's abort.
    const DisplayChoice display = ChooseDisplay();
    if (!display.problem.empty()) {
        std::fprintf(stderr, "kvarnel: %s\n", display.problem.c_str());
        return 1;
    }
    // Straight to the display that answers, without Qt's word on the other.
    if (!display.platform.empty())
        setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);

    // The diagnostic lines reach a pipe or a log as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    new BApplication("application/x-vnd.Kvarnel");
    be_app->SetDesktopEntry(KVARNEL_APP_ID);
    // The window shows itself and belongs to the application from now on.
    Appwindow* window = new Appwindow(kAppwindowFrame);
    if (!line.file.empty())
        OpenAtStart(window, line.file.c_str());
    be_app->Run();
    delete be_app;
    return 0;
}
