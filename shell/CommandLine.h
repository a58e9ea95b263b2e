// What `kvarnel` makes of its arguments: at most one file to load once the
// window is up, --help, --version, or a usage error.
#pragma once

#include <string>

class BWindow;

struct CommandLine {
    enum Action { kRun, kHelp, kVersion, kUsageError };
    Action action = kRun;
    std::string file;     // kRun: the file to load, or empty
    std::string problem;  // kUsageError: what was wrong, for the first line
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The help text; also printed, after the problem, on standard error for a usage error.
extern const char* const kKvarnelUsage;

// Exit statuses of kvarnel.
enum KvarnelExit { kKvarnelOk = 0, kKvarnelUsageError = 2 };

// Prints what help, version and usage errors call for and gives the exit
// status; -1 for kRun, which starts the program.
int AnswerWithoutWindow(const CommandLine& line);

// Hands the window the file as the open panel would: FILE_OPEN with its
// entry_ref in "refs", handled once the window's loop runs. A relative path is
// taken from the current directory.
void OpenAtStart(BWindow* window, const char* path);
