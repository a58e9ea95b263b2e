#include <gtest/gtest.h>

#include <atomic>

#include "platform/kernel/Locker.h"
#include "platform/kernel/OS.h"

namespace {

TEST(LockerTest, OwnerLocksRecursivelyAndUnlocksAsOften) {
    BLocker locker("window lock");
    EXPECT_STREQ(locker.Name(), "window lock");
    EXPECT_EQ(locker.InitCheck(), B_OK);
    EXPECT_FALSE(locker.IsLocked());
    EXPECT_EQ(locker.LockingThread(), -1);
    EXPECT_EQ(locker.CountLocks(), 0);

    ASSERT_TRUE(locker.Lock());
    ASSERT_TRUE(locker.Lock());
    EXPECT_EQ(locker.LockWithTimeout(0), B_OK);
    EXPECT_TRUE(locker.IsLocked());
    EXPECT_EQ(locker.LockingThread(), find_thread(nullptr));
    EXPECT_EQ(locker.CountLocks(), 3);
    EXPECT_EQ(locker.CountLockRequests(), 1);

    locker.Unlock();
    locker.Unlock();
    EXPECT_TRUE(locker.IsLocked());
    EXPECT_EQ(locker.CountLocks(), 1);
    locker.Unlock();
    EXPECT_FALSE(locker.IsLocked());
    EXPECT_EQ(locker.LockingThread(), -1);
    // One Unlock too many is ignored.
    locker.Unlock();
    EXPECT_EQ(locker.CountLocks(), 0);
    EXPECT_TRUE(locker.Lock());
    locker.Unlock();
}

struct Shared {
    BLocker locker;
    std::atomic<int> step{0};
    std::atomic<status_t> status{1};
    std::atomic<bool> locked{false};
    std::atomic<thread_id> holder{-2};
    std::atomic<bool> sawLocked{true};
};

TEST(LockerTest, AnotherThreadWaitsForTheHolderAndCannotUnlockForIt) {
    Shared shared;
    ASSERT_TRUE(shared.locker.Lock());
    const thread_id id = spawn_thread(
        [](void* data) -> int32 {
            auto* s = static_cast<Shared*>(data);
            s->sawLocked = s->locker.IsLocked();
            s->status = s->locker.LockWithTimeout(20000);
            s->locker.Unlock();  // not the holder: ignored
            s->step = 1;
            s->locked = s->locker.Lock();
            s->holder = s->locker.LockingThread();
            s->locker.Unlock();
            return 0;
        },
        "contender", B_NORMAL_PRIORITY, &shared);
    ASSERT_EQ(resume_thread(id), B_OK);
    while (shared.step == 0)
        snooze(200);
    EXPECT_FALSE(shared.sawLocked) << "IsLocked answers for the calling thread";
    EXPECT_EQ(shared.status, B_TIMED_OUT);
    EXPECT_EQ(shared.locker.LockingThread(), find_thread(nullptr));
    snooze(10000);
    EXPECT_FALSE(shared.locked) << "got a lock that is held";
    shared.locker.Unlock();
    ASSERT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_TRUE(shared.locked);
    EXPECT_EQ(shared.holder, id);
    EXPECT_EQ(shared.locker.LockingThread(), -1);
}

struct Counter {
    BLocker locker;
    long value = 0;  // plain: only the lock protects it
};

TEST(LockerTest, ExcludesConcurrentWriters) {
    Counter counter;
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    thread_id ids[kThreads];
    for (thread_id& id : ids) {
        id = spawn_thread(
            [](void* data) -> int32 {
                auto* c = static_cast<Counter*>(data);
                for (int i = 0; i < kRounds; ++i) {
                    c->locker.Lock();
                    c->locker.Lock();
                    ++c->value;
                    c->locker.Unlock();
                    c->locker.Unlock();
                }
                return 0;
            },
            "writer", B_NORMAL_PRIORITY, &counter);
        ASSERT_EQ(resume_thread(id), B_OK);
    }
    for (thread_id id : ids)
        ASSERT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_EQ(counter.value, kThreads * kRounds);
}

// Threads that wait get the lock in the order they asked, before a holder that
// lets go and locks again at once: that is how another thread gets a window
// between two of its events.
struct Queue {
    BLocker locker;
    std::atomic<int> order{0};
    std::atomic<int> turn[2] = {-1, -1};
};

TEST(LockerTest, WaitersGetTheLockInOrderBeforeTheHolderRelocks) {
    Queue queue;
    ASSERT_TRUE(queue.locker.Lock());
    thread_id ids[2];
    for (int i = 0; i < 2; ++i) {
        struct Start {
            Queue* queue;
            int index;
        };
        static Start starts[2];
        starts[i] = {&queue, i};
        ids[i] = spawn_thread(
            [](void* data) -> int32 {
                auto* start = static_cast<Start*>(data);
                start->queue->locker.Lock();
                start->queue->turn[start->index] = start->queue->order++;
                start->queue->locker.Unlock();
                return 0;
            },
            "waiter", B_NORMAL_PRIORITY, &starts[i]);
        ASSERT_EQ(resume_thread(ids[i]), B_OK);
        // The second waiter asks only once the first one waits.
        while (queue.locker.CountLockRequests() < 2 + i)
            snooze(100);
    }
    queue.locker.Unlock();
    ASSERT_TRUE(queue.locker.Lock());
    const int mine = queue.order++;
    queue.locker.Unlock();
    for (thread_id id : ids)
        ASSERT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_EQ(queue.turn[0], 0);
    EXPECT_EQ(queue.turn[1], 1);
    EXPECT_EQ(mine, 2);
}

TEST(LockerTest, AWaiterThatTimesOutLeavesTheQueue) {
    Shared shared;
    ASSERT_TRUE(shared.locker.Lock());
    const thread_id id = spawn_thread(
        [](void* data) -> int32 {
            auto* s = static_cast<Shared*>(data);
            s->status = s->locker.LockWithTimeout(5000);
            return 0;
        },
        "impatient", B_NORMAL_PRIORITY, &shared);
    ASSERT_EQ(resume_thread(id), B_OK);
    ASSERT_EQ(wait_for_thread(id, nullptr), B_OK);
    EXPECT_EQ(shared.status, B_TIMED_OUT);
    EXPECT_EQ(shared.locker.CountLockRequests(), 1);
    shared.locker.Unlock();
    EXPECT_EQ(shared.locker.LockingThread(), -1) << "handed to a thread that left";
}

}  // namespace
