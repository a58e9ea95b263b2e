#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/Locker.h"
#include "platform/kernel/OS.h"
#include "platform/testing/MisuseLog.h"

namespace {

// Polls until done() holds or five seconds pass; threads here finish in microseconds.
template <class Done>
bool Eventually(Done done) {
    const bigtime_t until = system_time() + 5000000;
    while (!done()) {
        if (system_time() > until)
            return false;
        snooze(200);
    }
    return true;
}

struct Probe {
    std::atomic<bool> started{false};
    std::atomic<bool> after{false};  // set when the blocking call returned
    std::atomic<bool> unwound{false};
    thread_id self = -1;
};

struct UnwindMark {
    Probe* probe;
    ~UnwindMark() { probe->unwound = true; }
};

int32 Returns42(void* data) {
    auto* probe = static_cast<Probe*>(data);
    probe->self = find_thread(nullptr);
    probe->started = true;
    return 42;
}

TEST(ThreadTest, SpawnedThreadWaitsForResumeAndReturnsItsValue) {
    Probe probe;
    const thread_id id = spawn_thread(Returns42, "returns 42", B_NORMAL_PRIORITY, &probe);
    ASSERT_GT(id, 0);
    snooze(20000);
    EXPECT_FALSE(probe.started) << "ran before resume_thread";
    EXPECT_EQ(find_thread("returns 42"), id);

    ASSERT_EQ(resume_thread(id), B_OK);
    status_t result = 0;
    ASSERT_EQ(wait_for_thread(id, &result), B_OK);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(probe.self, id);
    // Ended threads are forgotten.
    EXPECT_EQ(resume_thread(id), B_BAD_THREAD_ID);
    EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
    EXPECT_EQ(wait_for_thread(id, &result), B_BAD_THREAD_ID);
    EXPECT_EQ(find_thread("returns 42"), B_NAME_NOT_FOUND);
}

TEST(ThreadTest, WaitForThreadStartsASuspendedThread) {
    Probe probe;
    const thread_id id = spawn_thread(Returns42, "waited", 80, &probe);
    ASSERT_GT(id, 0);
    status_t result = 0;
    ASSERT_EQ(wait_for_thread(id, &result), B_OK);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(probe.started);
}

TEST(ThreadTest, IdsAreDistinctAndEveryThreadHasOne) {
    const thread_id self = find_thread(nullptr);
    EXPECT_GT(self, 0);
    EXPECT_EQ(find_thread(nullptr), self);
    Probe a, b;
    const thread_id ida = spawn_thread(Returns42, "a", B_NORMAL_PRIORITY, &a);
    const thread_id idb = spawn_thread(Returns42, "b", B_NORMAL_PRIORITY, &b);
    EXPECT_NE(ida, idb);
    EXPECT_NE(ida, self);
    EXPECT_EQ(wait_for_thread(ida, nullptr), B_OK);
    EXPECT_EQ(wait_for_thread(idb, nullptr), B_OK);
}

TEST(ThreadTest, LongNamesAreCut) {
    Probe probe;
    const std::string longName(60, 'n');
    const thread_id id = spawn_thread(Returns42, longName.c_str(), B_NORMAL_PRIORITY, &probe);
    ASSERT_GT(id, 0);
    EXPECT_EQ(find_thread(std::string(B_OS_NAME_LENGTH - 1, 'n').c_str()), id);
    EXPECT_EQ(wait_for_thread(id, nullptr), B_OK);
}

TEST(ThreadTest, BadArgumentsAreErrors) {
    Probe probe;
    EXPECT_EQ(spawn_thread(nullptr, "none", B_NORMAL_PRIORITY, &probe), B_BAD_VALUE);

    const thread_id unknown[] = {-1, 0, B_BAD_THREAD_ID, INT32_MAX - 1};
    for (thread_id id : unknown) {
        SCOPED_TRACE(id);
        EXPECT_EQ(resume_thread(id), B_BAD_THREAD_ID);
        EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
        EXPECT_EQ(wait_for_thread(id, nullptr), B_BAD_THREAD_ID);
    }
    EXPECT_EQ(kill_thread(find_thread(nullptr)), B_NOT_ALLOWED);
    EXPECT_EQ(wait_for_thread(find_thread(nullptr), nullptr), B_NOT_ALLOWED);
    EXPECT_EQ(snooze_until(0, B_SYSTEM_TIMEBASE + 1), B_BAD_VALUE);

    const thread_id id = spawn_thread(Returns42, "twice", B_NORMAL_PRIORITY, &probe);
    ASSERT_EQ(resume_thread(id), B_OK);
    const status_t again = resume_thread(id);
    EXPECT_TRUE(again == B_BAD_THREAD_STATE || again == B_BAD_THREAD_ID) << again;
    EXPECT_EQ(wait_for_thread(id, nullptr), B_OK);
}

TEST(ThreadClockTest, ClockIsMonotonicAndSleepsLastTheirTime) {
    const bigtime_t t0 = system_time();
    EXPECT_GT(t0, 10000) << "the animation relies on its first deadline having passed";
    EXPECT_EQ(snooze(15000), B_OK);
    const bigtime_t t1 = system_time();
    EXPECT_GE(t1 - t0, 15000);

    EXPECT_EQ(snooze_until(t1 + 10000, B_SYSTEM_TIMEBASE), B_OK);
    const bigtime_t t2 = system_time();
    EXPECT_GE(t2, t1 + 10000);

    // A time already passed, or absurdly far back, returns at once.
    EXPECT_EQ(snooze_until(t2 - 1000000, B_SYSTEM_TIMEBASE), B_OK);
    EXPECT_EQ(snooze_until(INT64_MIN, B_SYSTEM_TIMEBASE), B_OK);
    EXPECT_EQ(snooze(-5), B_OK);
    EXPECT_LT(system_time() - t2, 1000000);
}

// What a victim blocks in when it is killed.
enum class Block { Suspended, SnoozeUntil, Snooze, Lock, LockWithTimeout, WaitForThread };

struct Victim {
    Block block;
    Probe probe;
    BLocker* locker = nullptr;
    thread_id other = -1;
};

int32 VictimBody(void* data) {
    auto* victim = static_cast<Victim*>(data);
    UnwindMark mark{&victim->probe};
    victim->probe.started = true;
    switch (victim->block) {
        case Block::Suspended:
            break;
        case Block::SnoozeUntil:
            snooze_until(B_INFINITE_TIMEOUT, B_SYSTEM_TIMEBASE);
            break;
        case Block::Snooze:
            snooze(3600LL * 1000000);
            break;
        case Block::Lock:
            victim->locker->Lock();
            break;
        case Block::LockWithTimeout:
            victim->locker->LockWithTimeout(3600LL * 1000000);
            break;
        case Block::WaitForThread:
            wait_for_thread(victim->other, nullptr);
            break;
    }
    victim->probe.after = true;
    return 7;
}

int32 SleepsForever(void*) {
    snooze_until(B_INFINITE_TIMEOUT, B_SYSTEM_TIMEBASE);
    return 0;
}

TEST(KillThreadTest, KilledWhereverItBlocksItNeverReturnsToItsCaller) {
    const struct {
        const char* name;
        Block block;
    } cases[] = {
        {"suspended", Block::Suspended},
        {"snooze_until", Block::SnoozeUntil},
        {"snooze", Block::Snooze},
        {"Lock of a lock the killer holds", Block::Lock},
        {"LockWithTimeout", Block::LockWithTimeout},
        {"wait_for_thread", Block::WaitForThread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BLocker locker("held by the killer");
        ASSERT_TRUE(locker.Lock());
        Victim victim;
        victim.block = c.block;
        victim.locker = &locker;
        if (c.block == Block::WaitForThread) {
            victim.other = spawn_thread(SleepsForever, "other", B_NORMAL_PRIORITY, nullptr);
            ASSERT_EQ(resume_thread(victim.other), B_OK);
        }
        const thread_id id = spawn_thread(VictimBody, "victim", B_NORMAL_PRIORITY, &victim);
        ASSERT_GT(id, 0);
        if (c.block != Block::Suspended) {
            ASSERT_EQ(resume_thread(id), B_OK);
            ASSERT_TRUE(Eventually([&] { return victim.probe.started.load(); }));
            if (c.block == Block::Lock || c.block == Block::LockWithTimeout) {
                ASSERT_TRUE(Eventually([&] { return locker.CountLockRequests() == 2; }));
            }
            snooze(2000);  // let it settle into the blocking call
        }

        EXPECT_EQ(kill_thread(id), B_OK);
        EXPECT_FALSE(victim.probe.after) << "the blocking call returned";
        EXPECT_EQ(victim.probe.unwound.load(), c.block != Block::Suspended)
            << "the stack unwinds before kill_thread returns";
        EXPECT_FALSE(c.block == Block::Suspended && victim.probe.started) << "ran after all";
        EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
        // The killer's lock is as it was.
        EXPECT_EQ(locker.LockingThread(), find_thread(nullptr));
        EXPECT_EQ(locker.CountLocks(), 1);
        locker.Unlock();
        if (victim.other > 0) {
            EXPECT_EQ(kill_thread(victim.other), B_OK);
        }
    }
}

TEST(KillThreadTest, AWaiterOfAKilledThreadHearsItWasInterrupted) {
    const thread_id sleeper = spawn_thread(SleepsForever, "sleeper", B_NORMAL_PRIORITY, nullptr);
    ASSERT_EQ(resume_thread(sleeper), B_OK);
    struct Waiter {
        thread_id target;
        std::atomic<status_t> status{1};
        std::atomic<status_t> exitValue{1};
    } waiter{sleeper};
    const thread_id w = spawn_thread(
        [](void* data) -> int32 {
            auto* self = static_cast<Waiter*>(data);
            status_t value = 0;
            self->status = wait_for_thread(self->target, &value);
            self->exitValue = value;
            return 0;
        },
        "waiter", B_NORMAL_PRIORITY, &waiter);
    ASSERT_EQ(resume_thread(w), B_OK);
    snooze(5000);
    EXPECT_EQ(kill_thread(sleeper), B_OK);
    EXPECT_EQ(wait_for_thread(w, nullptr), B_OK);
    EXPECT_EQ(waiter.status, B_OK);
    EXPECT_EQ(waiter.exitValue, B_INTERRUPTED);
}

TEST(KillThreadTest, AThreadThatKillsItselfEndsAtOnce) {
    Probe probe;
    const thread_id id = spawn_thread(
        [](void* data) -> int32 {
            auto* probe = static_cast<Probe*>(data);
            UnwindMark mark{probe};
            kill_thread(find_thread(nullptr));
            probe->after = true;
            return 0;
        },
        "suicide", B_NORMAL_PRIORITY, &probe);
    status_t result = 0;
    ASSERT_EQ(wait_for_thread(id, &result), B_OK);
    EXPECT_EQ(result, B_INTERRUPTED);
    EXPECT_FALSE(probe.after);
    EXPECT_TRUE(probe.unwound);
}

struct CleanupProbe {
    BLocker* held;  // by the killer
    std::atomic<bool> cleanedUp{false};
    std::atomic<bool> lockFailed{false};
    std::atomic<status_t> snoozeStatus{1};
};

// A destructor that calls the kit while the kill unwinds the stack.
struct KitCallingCleanup {
    CleanupProbe* probe;
    ~KitCallingCleanup() {
        probe->snoozeStatus = snooze(3600LL * 1000000);
        probe->lockFailed = !probe->held->Lock();
        probe->cleanedUp = true;
    }
};

TEST(KillThreadTest, KitCallsDuringTheUnwindingFailAtOnce) {
    BLocker held("held by the killer");
    ASSERT_TRUE(held.Lock());
    CleanupProbe probe{&held};
    const thread_id id = spawn_thread(
        [](void* data) -> int32 {
            auto* probe = static_cast<CleanupProbe*>(data);
            KitCallingCleanup cleanup{probe};
            snooze_until(B_INFINITE_TIMEOUT, B_SYSTEM_TIMEBASE);
            return 0;
        },
        "cleaner", B_NORMAL_PRIORITY, &probe);
    ASSERT_EQ(resume_thread(id), B_OK);
    snooze(5000);
    EXPECT_EQ(kill_thread(id), B_OK);
    EXPECT_TRUE(probe.cleanedUp);
    EXPECT_EQ(probe.snoozeStatus, B_INTERRUPTED);
    EXPECT_TRUE(probe.lockFailed);
    EXPECT_EQ(held.CountLocks(), 1);
    held.Unlock();
}

// What the body of a spawned thread does with its kill, caught around a blocking call.
enum class Handling { Rethrows, RethrowsAfterAKitCall, Swallows };

struct Catcher {
    Handling handling;
    std::atomic<bool> inTry{false};  // a kill from now on is caught
    std::atomic<bool> wentOn{false};
};

int32 CatchingBody(void* data) {
    auto* catcher = static_cast<Catcher*>(data);
    try {
        catcher->inTry = true;
        snooze_until(B_INFINITE_TIMEOUT, B_SYSTEM_TIMEBASE);
    } catch (...) {
        if (catcher->handling == Handling::RethrowsAfterAKitCall)
            snooze(1000);
        if (catcher->handling != Handling::Swallows)
            throw;
    }
    catcher->wentOn = true;
    snooze(3600LL * 1000000);
    return 0;
}

TEST(KillThreadTest, ACaughtKillThatDoesNotUnwindIsReportedAtTheNextKitCall) {
    const struct {
        const char* name;
        Handling handling;
        bool reported;
    } cases[] = {
        {"rethrown", Handling::Rethrows, false},
        {"rethrown after a kit call in the handler", Handling::RethrowsAfterAKitCall, false},
        {"swallowed", Handling::Swallows, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvarnel_testing::MisuseLog misuse;
        Catcher catcher{c.handling};
        const thread_id id = spawn_thread(CatchingBody, "catcher", B_NORMAL_PRIORITY, &catcher);
        ASSERT_EQ(resume_thread(id), B_OK);
        ASSERT_TRUE(Eventually([&] { return catcher.inTry.load(); }));
        // Even a swallowed kill ends the thread: its next kit call unwinds it again.
        EXPECT_EQ(kill_thread(id), B_OK);
        EXPECT_EQ(catcher.wentOn, c.reported);
        const std::vector<std::string> expected =
            c.reported ? std::vector<std::string>{"thread \"catcher\" called the kit again after "
                                                  "its kill was caught: code on a spawned thread "
                                                  "must let the kill unwind (no catch (...) that "
                                                  "does not rethrow)"}
                       : std::vector<std::string>{};
        EXPECT_EQ(misuse.Sentences(), expected);
    }
}

TEST(KillThreadTest, LockDestroyedRightAfterKillIsNotTouched) {
    // Run under the address or thread sanitizer, a touch of the freed lock fails.
    for (int round = 0; round < 20; ++round) {
        auto* locker = new BLocker("window");
        ASSERT_TRUE(locker->Lock());
        Victim victim;
        victim.block = Block::Lock;
        victim.locker = locker;
        const thread_id id = spawn_thread(VictimBody, "victim", B_NORMAL_PRIORITY, &victim);
        ASSERT_EQ(resume_thread(id), B_OK);
        if (round % 2 == 0) {
            ASSERT_TRUE(Eventually([&] { return locker->CountLockRequests() == 2; }));
        }
        EXPECT_EQ(kill_thread(id), B_OK);
        delete locker;
        EXPECT_FALSE(victim.probe.after);
    }
}

TEST(KillThreadTest, LockDestroyedUnderAWaiterFailsItsLock) {
    struct Waiter {
        BLocker* locker;
        std::atomic<int> result{-1};
    };
    auto* locker = new BLocker();
    ASSERT_TRUE(locker->Lock());
    Waiter waiter{locker};
    const thread_id id = spawn_thread(
        [](void* data) -> int32 {
            auto* self = static_cast<Waiter*>(data);
            self->result = self->locker->Lock() ? 1 : 0;
            return 0;
        },
        "waiter", B_NORMAL_PRIORITY, &waiter);
    ASSERT_EQ(resume_thread(id), B_OK);
    ASSERT_TRUE(Eventually([&] { return locker->CountLockRequests() == 2; }));
    delete locker;
    ASSERT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_EQ(waiter.result, 0);
}

// The animation thread's loop: lock, work, unlock, sleep to the next deadline.
struct Pulser {
    BLocker* lock;
    std::atomic<bool>* killReturned;
    std::atomic<int> ticks{0};
    std::atomic<int> workAfterKill{0};
};

int32 PulserLoop(void* data) {
    auto* p = static_cast<Pulser*>(data);
    bigtime_t deadline = 0;
    for (;;) {
        p->lock->Lock();
        deadline += 1000;
        if (p->killReturned->load())
            ++p->workAfterKill;
        ++p->ticks;
        p->lock->Unlock();
        const bigtime_t now = system_time();
        if (now > deadline)
            deadline = now;
        else
            snooze_until(deadline, B_SYSTEM_TIMEBASE);
    }
}

TEST(PulserKillTest, TickLoopKilledAtRandomMomentsNeverWorksAfterTheKill) {
    std::mt19937 random(2026);
    for (int round = 0; round < 60; ++round) {
        const bool killerHoldsLock = round % 3 != 2;
        SCOPED_TRACE(round);
        auto* lock = new BLocker("window");
        std::atomic<bool> killReturned{false};
        Pulser pulser{lock, &killReturned};
        const thread_id id = spawn_thread(PulserLoop, "ViewPulser", 80, &pulser);
        ASSERT_GT(id, 0);
        ASSERT_EQ(resume_thread(id), B_OK);
        snooze(std::uniform_int_distribution<int>(0, 4000)(random));
        if (killerHoldsLock)
            lock->Lock();
        EXPECT_EQ(kill_thread(id), B_OK);
        killReturned = true;
        if (killerHoldsLock)
            lock->Unlock();
        // Give a surviving thread every chance to show itself, then take its lock away.
        snooze(1500);
        delete lock;
        EXPECT_EQ(pulser.workAfterKill, 0);
        EXPECT_EQ(kill_thread(id), B_BAD_THREAD_ID);
    }
}

}  // namespace
