#include "shell/CommandLine.h"

#include <cstdio>

#include "platform/app/Window.h"
#include "platform/storage/Entry.h"
#include "platform/support/Message.h"
#include "shell/Appwindow.h"

const char* const kKvarnelUsage =
    "usage: kvarnel [FILE]\n"
    "\n"
    "Shows a 3D Studio ASCII model turning and saves it as a Tumblor point list.\n"
    "FILE is loaded once the window is up, as if chosen with File > Load.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "kvarnel-convert converts without a window.\n";

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsDone = false;
    int files = 0;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h") {
                return CommandLine{CommandLine::kHelp, {}, {}};
            } else if (arg == "--version") {
                return CommandLine{CommandLine::kVersion, {}, {}};
            }
            return CommandLine{CommandLine::kUsageError, {}, "unknown option '" + arg + "'"};
        } else if (++files > 1) {
            return CommandLine{CommandLine::kUsageError, {}, "only one FILE can be opened"};
        } else {
            line.file = arg;
        }
    }
    return line;
}

int AnswerWithoutWindow(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::kHelp:
            std::fputs(kKvarnelUsage, stdout);
            return kKvarnelOk;
        case CommandLine::kVersion:
            std::puts("kvarnel 0.4b");
            return kKvarnelOk;
        case CommandLine::kUsageError:
            std::fprintf(stderr, "kvarnel: %s\n%s", line.problem.c_str(), kKvarnelUsage);
            return kKvarnelUsageError;
        case CommandLine::kRun:
            break;
    }
    return -1;
}

void OpenAtStart(BWindow* window, const char* path) {
    BMessage message(FILE_OPEN);
    entry_ref ref(path);
    message.AddRef("refs", &ref);
    window->PostMessage(&message);
}
