/*
 * Runs another program with its standard output captured through a pipe, its input taken from a
 * given descriptor and its errors discarded. Start spawns the child, Finish collects the output
 * until the end, a deadline or a size limit and then reaps the process, and Stop can end it early
 * from another thread. A pidfd serves both to wait for the process and to signal it. lock_ guards
 * the state that Start, Stop and the end of Finish share.
 */
#include "platform/kernel/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/OS.h"
#include "platform/support/Errors.h"
#include "platform/support/StatusText.h"

extern char** environ;

namespace {

// (glibc's own wrappers of the pidfd calls lack C linkage in this version's header.)

// A descriptor at 3 or above, so that the child's dup2 onto 0..2 never meets itself.
int HighDescriptor(int fd) {
    // Makes a copy and leaves the original open. Were the write end at 0, for example, the child's
    // dup2 of the input onto 0 would replace it before it was copied to 1.
    return fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

void CloseIfOpen(int* fd) {
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

bigtime_t Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Microseconds on a clock that does not jump when the time of day is set: 2 s and 5,000,000 ns
    // give 2,005,000.
    return bigtime_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

ChildProcess::~ChildProcess() {
    // The kill comes first, or waitpid could block for as long as the child cares to run. Waiting
    // then keeps it from staying behind as a zombie.
    Kill();
    if (pid_ > 0 && !reaped_) {
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    CloseIfOpen(&outputFd_);
    CloseIfOpen(&processFd_);
}

status_t ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                             int input) {
    std::lock_guard<std::mutex> guard(lock_);
    // pid_ stays set after Finish, so an object runs one child in its life. A failed start leaves
    // it unset.
    if (pid_ > 0)
        return B_BUSY;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return status_from_errno(errno);
    int readEnd = pipeFds[0], writeEnd = HighDescriptor(pipeFds[1]);
    close(pipeFds[1]);
    int inputFd = HighDescriptor(input);
    if (writeEnd < 0 || inputFd < 0) {
        // errno is read before the closes, which may overwrite it.
        const status_t reason = status_from_errno(errno);
        close(readEnd);
        CloseIfOpen(&writeEnd);
        CloseIfOpen(&inputFd);
        return reason;
    }
    // A larger pipe wakes the parent less often for a mesh of some megabytes.
    fcntl(readEnd, F_SETPIPE_SZ, 1 << 20);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals are inherited by a new program, so the child gets an empty mask
    // and default actions. SIGKILL and SIGSTOP are left out, as their action cannot be changed.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must give up its copy of the write end, or Finish would never see the pipe close.
    close(writeEnd);
    close(inputFd);
    // posix_spawn returns the error number itself instead of setting errno.
    if (failed != 0) {
        close(readEnd);
        return status_from_errno(failed);
    }
    pid_ = pid;
    outputFd_ = readEnd;
    processFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // A Stop that came before the child existed is remembered in stopped_ and takes effect now.
    if (stopped_)
        Kill();
    return B_OK;
}

ChildEnd ChildProcess::Finish(bigtime_t timeout, size_t limit) {
    ChildEnd end;
    const bigtime_t deadline = timeout == B_INFINITE_TIMEOUT ? timeout : Now() + timeout;
    bool timedOut = false, tooMuch = false;
    // Reads until the pipe closes, then waits for the process to end.
    while (outputFd_ >= 0 || processFd_ >= 0) {
        pollfd fds[2];
        nfds_t count = 0;
        if (outputFd_ >= 0)
            fds[count++] = {outputFd_, POLLIN, 0};
        else
            fds[count++] = {processFd_, POLLIN, 0};
        const bigtime_t left = deadline - Now();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // Rounds up, so 2,500 microseconds wait 3 ms and the last fraction is not spent polling
        // with a zero timeout. A wait too long for an int becomes -1, no limit.
        const int ms = left >= INT32_MAX * bigtime_t{1000} ? -1 : static_cast<int>(left / 1000 + 1);
        const int ready = poll(fds, count, ms);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (outputFd_ < 0)
            break;  // the process has ended
        const size_t had = end.output.size();
        const size_t chunk = 1 << 20;
        end.output.resize(had + chunk);
        const ssize_t got = read(outputFd_, end.output.data() + had, chunk);
        // Trims the buffer to what arrived: 100 bytes held and 4,096 read leave 4,196, while an
        // error or the end of the pipe leaves 100.
        end.output.resize(had + (got > 0 ? got : 0));
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            CloseIfOpen(&outputFd_);
            if (processFd_ < 0)
                break;
        } else if (end.output.size() > limit) {
            // Output of exactly `limit` bytes still passes; one byte more ends the run.
            tooMuch = true;
            break;
        }
    }
    if (timedOut || tooMuch)
        Kill();
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Set under the lock because Kill falls back on the bare pid when there is no pidfd, and a
        // reaped pid may soon belong to another process.
        reaped_ = true;
    }
    CloseIfOpen(&outputFd_);
    bool stopped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopped = stopped_;
    }
    // The order matters: Stop, the deadline and the size limit all end the child with SIGKILL,
    // which would otherwise be reported as kSignalled.
    if (stopped) {
        end.kind = ChildEnd::kStopped;
    } else if (timedOut) {
        end.kind = ChildEnd::kTimedOut;
    } else if (tooMuch) {
        end.kind = ChildEnd::kTooMuch;
    } else if (waited == pid_ && WIFSIGNALED(status)) {
        end.kind = ChildEnd::kSignalled;
        end.code = WTERMSIG(status);
    } else {
        end.kind = ChildEnd::kExited;
        end.code = waited == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Output cut short by us is dropped. A child that exited, with whatever code, or died from a
    // signal keeps what it wrote.
    if (end.kind != ChildEnd::kExited && end.kind != ChildEnd::kSignalled)
        end.output.clear();
    return end;
}

void ChildProcess::Stop() {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    Kill();
}

// Takes no lock itself, since Start and Stop call it while holding lock_.
void ChildProcess::Kill() {
    // Through the pidfd, which names this child even once it has been reaped.
    if (processFd_ >= 0)
        syscall(SYS_pidfd_send_signal, processFd_, SIGKILL, nullptr, 0);
    else if (pid_ > 0 && !reaped_)
        kill(pid_, SIGKILL);
}
