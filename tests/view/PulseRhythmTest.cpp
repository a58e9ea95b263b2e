// The tick rhythm against a fake clock: every lock, pulse and sleep advances
// simulated time, so the schedule is checked exactly and without real waiting.
#include <gtest/gtest.h>

#include <vector>

#include "view/PulseRhythm.h"

namespace {

struct FakeEnv {
    bigtime_t now = 0;
    bigtime_t lockWait = 0;               // time spent waiting for the window lock
    std::vector<bigtime_t> pulseCosts;    // cost of pulse k; the last entry repeats
    std::vector<bigtime_t> pulseStarts;   // when each pulse began
    std::vector<bigtime_t> sleepTargets;  // deadline of every sleep
    int sleepsSinceLastPulse = 0;
    std::vector<int> sleptBefore;  // for each pulse: did a sleep precede it

    bool lockFails = false;

    bool Lock() {
        now += lockWait;
        return !lockFails;
    }
    void Unlock() {}
    void Pulse() {
        sleptBefore.push_back(sleepsSinceLastPulse);
        sleepsSinceLastPulse = 0;
        pulseStarts.push_back(now);
        const size_t k = pulseStarts.size() - 1;
        now += pulseCosts.empty() ? 0 : pulseCosts[std::min(k, pulseCosts.size() - 1)];
    }
    bigtime_t Now() const { return now; }
    void SleepUntil(bigtime_t t) {
        sleepTargets.push_back(t);
        sleepsSinceLastPulse++;
        if (t > now)
            now = t;
    }
};

void RunTicks(FakeEnv& env, int ticks) {
    bigtime_t deadline = 0;
    for (int i = 0; i < ticks; i++)
        EXPECT_TRUE(RunPulseTick(env, deadline));
}

}  // namespace

TEST(PulseRhythm, FirstTickIsLateThenTicksAre10msApartDeadlineToDeadline) {
    FakeEnv env;
    env.now = 5'000'000;  // the clock has long passed the first deadline of 10 ms
    env.pulseCosts = {3000};
    RunTicks(env, 8);

    ASSERT_EQ(env.pulseStarts.size(), 8u);
    // The first tick moves the deadline to the moment it noticed lateness and the
    // second follows it without sleeping.
    EXPECT_EQ(env.sleptBefore[1], 0);
    EXPECT_EQ(env.pulseStarts[1], env.pulseStarts[0] + 3000);
    // From then on a 3 ms step is followed by 7 ms of sleep: fixed 10 ms rhythm.
    const bigtime_t base = env.pulseStarts[0] + 3000;  // the deadline set by tick 0
    for (size_t k = 2; k < env.pulseStarts.size(); k++) {
        EXPECT_EQ(env.sleptBefore[k], 1) << "tick " << k;
        EXPECT_EQ(env.pulseStarts[k], base + static_cast<bigtime_t>(k - 1) * 10000) << "tick " << k;
    }
    for (size_t s = 1; s < env.sleepTargets.size(); s++) {
        EXPECT_EQ(env.sleepTargets[s] - env.sleepTargets[s - 1], 10000);
    }
}

TEST(PulseRhythm, OverrunIsFollowedAtOnceAndNotCaughtUp) {
    FakeEnv env;
    env.now = 1'000'000;
    // Ticks 0..4 cost 1 ms, tick 5 costs 35 ms (three and a half intervals), the
    // rest 1 ms again.
    env.pulseCosts = {1000, 1000, 1000, 1000, 1000, 35000, 1000};
    RunTicks(env, 14);

    const auto& t = env.pulseStarts;
    ASSERT_EQ(t.size(), 14u);
    for (size_t k = 3; k <= 5; k++)
        EXPECT_EQ(t[k] - t[k - 1], 10000) << "tick " << k;
    // The tick after the overrun starts the moment the overrun ends, without sleep.
    EXPECT_EQ(env.sleptBefore[6], 0);
    EXPECT_EQ(t[6], t[5] + 35000);
    // Its deadline is 10 ms after the lateness was noticed; after that the rhythm is
    // 10 ms again: no burst of short intervals to make up the missed ticks.
    for (size_t k = 7; k < t.size(); k++) {
        EXPECT_EQ(t[k] - t[k - 1], 10000) << "tick " << k;
        EXPECT_EQ(env.sleptBefore[k], 1) << "tick " << k;
    }
}

TEST(PulseRhythm, EveryTickOverrunningRunsBackToBack) {
    FakeEnv env;
    env.now = 1'000'000;
    env.pulseCosts = {12000};
    RunTicks(env, 6);
    EXPECT_TRUE(env.sleepTargets.empty());
    for (size_t k = 1; k < env.pulseStarts.size(); k++) {
        EXPECT_EQ(env.pulseStarts[k] - env.pulseStarts[k - 1], 12000);
    }
}

TEST(PulseRhythm, WaitingForTheLockDelaysATickWithoutMovingItsDeadline) {
    FakeEnv env;
    env.now = 1'000'000;
    env.pulseCosts = {1000};
    env.lockWait = 4000;  // the window thread holds the lock for 4 ms every tick
    RunTicks(env, 8);
    // Sleeps still target deadlines 10 ms apart; each pulse begins 4 ms after one.
    ASSERT_GE(env.sleepTargets.size(), 5u);
    for (size_t s = 1; s < env.sleepTargets.size(); s++) {
        EXPECT_EQ(env.sleepTargets[s] - env.sleepTargets[s - 1], 10000);
    }
    // Every pulse that followed a sleep began 4 ms after that sleep's deadline.
    size_t woken = 0;
    for (size_t k = 0; k < env.pulseStarts.size(); k++) {
        if (env.sleptBefore[k] == 0)
            continue;
        EXPECT_EQ(env.pulseStarts[k], env.sleepTargets[woken] + 4000) << "tick " << k;
        woken++;
    }
    EXPECT_GE(woken, 5u);
}

TEST(PulseRhythm, ALockThatFailsEndsTheTickWithoutPulsing) {
    FakeEnv env;
    env.now = 1'000'000;
    env.lockFails = true;
    bigtime_t deadline = 20000;
    EXPECT_FALSE(RunPulseTick(env, deadline));
    EXPECT_TRUE(env.pulseStarts.empty());
    EXPECT_TRUE(env.sleepTargets.empty());
    EXPECT_EQ(deadline, 20000);
}
