// A program run as a child process: it reads a descriptor the parent hands it as its
// standard input and writes into a pipe the parent reads; it inherits no other descriptor,
// and its standard error goes nowhere.
//
// One thread runs Start and Finish; any thread may call Stop meanwhile.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

struct ChildEnd {
    enum Kind {
        kExited,     // code is its exit status
        kSignalled,  // code is the signal that ended it
        kTimedOut,   // still running after the timeout, so killed
        kTooMuch,    // wrote more than the limit, so killed
        kStopped,    // ended by Stop
    };
    Kind kind = kExited;
    int code = 0;
    std::string output;  // all it wrote, up to the limit
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the child if it still runs, and reaps it.
    ~ChildProcess();

    // Runs program (a path, no search) with arguments (argv[1] on); input becomes its
    // standard input. B_OK, B_BUSY after an earlier Start, or the system's reason.
    status_t Start(const std::string& program, const std::vector<std::string>& arguments,
                   int input);

    // Reads what the child writes until it ends, and reaps it. The child is killed when it
    // still runs timeout microseconds after Finish began, or writes more than limit bytes.
    ChildEnd Finish(bigtime_t timeout, size_t limit);

    // Any thread: kills the child now, or as soon as Start has run.
    void Stop();

private:
    void Kill();

    std::mutex lock_;  // guards pid_, processFd_ and stopped_ against Stop
    pid_t pid_ = -1;
    int processFd_ = -1;  // the child's pidfd, open until the end
    int outputFd_ = -1;
    bool stopped_ = false;
    bool reaped_ = false;
};
