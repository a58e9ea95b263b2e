/*
 * Runs small /bin/sh scripts through ChildProcess and checks the ChildEnd that Finish gives back:
 * how the child ended, its code and its collected output. The script tests go through RunScript,
 * which starts and finishes a child in one call. The stop test holds the object itself, because a
 * second thread must reach it while Finish waits.
 */
#include "platform/kernel/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/kernel/OS.h"
#include "platform/support/Errors.h"

namespace {

ChildEnd RunScript(const std::string& script, int input = STDIN_FILENO,
                   bigtime_t timeout = 10'000'000, size_t limit = 1 << 20) {
    ChildProcess child;
    EXPECT_EQ(child.Start("/bin/sh", {"-c", script}, input), B_OK);
    return child.Finish(timeout, limit);
}

TEST(ChildProcess, ReadsItsInputAndGivesWhatItWrote) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Four bytes fit into a pipe's buffer, so this cannot block though nobody reads yet. Closing
    // the write end afterwards is what lets cat see the end of its input and the script go on to
    // exit 4.
    ASSERT_EQ(write(fds[1], "mesh", 4), 4);
    close(fds[1]);
    const ChildEnd end = RunScript("cat; printf ' seen'; exit 4", fds[0]);
    close(fds[0]);
    EXPECT_EQ(end.kind, ChildEnd::kExited);
    EXPECT_EQ(end.code, 4);
    EXPECT_EQ(end.output, "mesh seen");
}

TEST(ChildProcess, InheritsNoOtherDescriptor) {
    // Without close-on-exec, and high, as a library might leave one.
    const int open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(open, 0);
    ASSERT_EQ(dup2(open, 47), 47);
    // A number is printed just for a descriptor that is open in the child, so the expected output,
    // one path alone, also says that descriptor 2 leads to /dev/null.
    const ChildEnd end = RunScript(
        "for fd in 3 4 5 6 7 8 9 47; do [ -e /proc/self/fd/$fd ] && echo $fd; done; "
        "[ -e /proc/self/fd/2 ] && readlink /proc/self/fd/2");
    close(47);
    close(open);
    EXPECT_EQ(end.output, "/dev/null\n");
}

TEST(ChildProcess, CrashTimeoutAndTooMuchOutput) {
    ChildEnd end = RunScript("kill -SEGV $$");
    EXPECT_EQ(end.kind, ChildEnd::kSignalled);
    EXPECT_EQ(end.code, SIGSEGV);

    const auto before = std::chrono::steady_clock::now();
    // 200'000 microseconds are 0.2 s; the bound of five seconds below shows that the sleep of 30
    // was not waited out.
    end = RunScript("exec sleep 30", STDIN_FILENO, 200'000);
    EXPECT_EQ(end.kind, ChildEnd::kTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));

    // yes writes without end, so the 100'000 byte limit ends it well before the timeout; the
    // output is then empty, not cut to the limit.
    end = RunScript("exec yes", STDIN_FILENO, 10'000'000, 100'000);
    EXPECT_EQ(end.kind, ChildEnd::kTooMuch);
    EXPECT_EQ(end.output, "");
}

TEST(ChildProcess, StopFromAnotherThread) {
    ChildProcess child;
    ASSERT_EQ(child.Start("/bin/sh", {"-c", "exec sleep 30"}, STDIN_FILENO), B_OK);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        child.Stop();
    });
    const ChildEnd end = child.Finish(B_INFINITE_TIMEOUT, 1 << 20);
    stopper.join();
    EXPECT_EQ(end.kind, ChildEnd::kStopped);
}

TEST(ChildProcess, AProgramThatIsNotThereIsSaid) {
    ChildProcess child;
    EXPECT_NE(child.Start("/no/such/program", {}, STDIN_FILENO), B_OK);
}

}  // namespace
