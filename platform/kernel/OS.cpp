#include "platform/kernel/OS.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/kernel/private/ThreadWait.h"
#include "platform/support/Misuse.h"

namespace kvarnel_private {
namespace {

enum class ThreadState { Suspended, Running, Ended };

// One per thread that the kit has seen. Its channel serves sleeping, the wait
// for resume_thread and the wait for the thread's end.
struct ThreadRecord : WaitChannel {
    thread_id id = -1;
    bool spawned = false;
    std::string name;
    int32 priority = B_NORMAL_PRIORITY;
    thread_func func = nullptr;
    void* data = nullptr;
    ThreadState state = ThreadState::Running;  // guarded by mutex
    status_t exitValue = B_OK;                 // guarded by mutex
    std::atomic<bool> killed{false};
    bool killThrown = false;  // the thread's own: its kill has begun to unwind it

    std::mutex waitMutex;
    std::shared_ptr<WaitChannel> waitingOn;  // guarded by waitMutex
};

struct Death {
    thread_id id;
    status_t exitValue;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<thread_id, std::shared_ptr<ThreadRecord>> threads;
    // Exit values of ended threads nobody has waited for yet, newest last;
    // bounded so that threads never waited for cost nothing in the long run.
    std::deque<Death> deaths;
    thread_id nextId = 1;
};

constexpr size_t kMaxDeaths = 1024;

// Never destroyed: threads may still use it while the process exits.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

thread_id AllocateId(Registry& registry) {
    if (registry.nextId == INT32_MAX)
        return B_NO_MORE_THREADS;
    return registry.nextId++;
}

std::shared_ptr<ThreadRecord> Find(thread_id id) {
    if (id <= 0)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.mutex);
    auto it = registry.threads.find(id);
    return it == registry.threads.end() ? nullptr : it->second;
}

void MarkEnded(const std::shared_ptr<ThreadRecord>& record, status_t exitValue) {
    Registry& registry = TheRegistry();
    {
        // Gone from the registry before anyone sees it ended, so a second
        // kill_thread after the first returned finds no thread.
        std::lock_guard guard(registry.mutex);
        registry.threads.erase(record->id);
        if (record->spawned) {
            if (registry.deaths.size() == kMaxDeaths)
                registry.deaths.pop_front();
            registry.deaths.push_back(Death{record->id, exitValue});
        }
    }
    {
        std::lock_guard guard(record->mutex);
        record->state = ThreadState::Ended;
        record->exitValue = exitValue;
    }
    record->cond.notify_all();
}

// Holds the calling thread's record; for threads the kit did not start it is
// made on first use and retired when the thread exits.
struct CurrentHolder {
    std::shared_ptr<ThreadRecord> record;
    ~CurrentHolder() {
        if (record && !record->spawned)
            MarkEnded(record, B_OK);
    }
};

thread_local CurrentHolder tCurrent;

ThreadRecord& Current() {
    if (!tCurrent.record) {
        auto record = std::make_shared<ThreadRecord>();
        Registry& registry = TheRegistry();
        std::lock_guard guard(registry.mutex);
        // Past two billion threads ids run out and such a thread has none.
        record->id = AllocateId(registry);
        if (record->id > 0)
            registry.threads.emplace(record->id, record);
        tCurrent.record = std::move(record);
    }
    return *tCurrent.record;
}

// Takes an ended thread's exit value, which only one waiter gets.
std::optional<status_t> TakeDeath(thread_id id) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.mutex);
    for (auto it = registry.deaths.begin(); it != registry.deaths.end(); ++it) {
        if (it->id == id) {
            const status_t value = it->exitValue;
            registry.deaths.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

void Wake(ThreadRecord& record) {
    std::shared_ptr<WaitChannel> channel;
    {
        std::lock_guard guard(record.waitMutex);
        channel = record.waitingOn;
    }
    if (channel) {
        // Taking the mutex orders this wake-up after the sleeper's last look at the flag.
        { std::lock_guard guard(channel->mutex); }
        channel->cond.notify_all();
    }
}

void Run(std::shared_ptr<ThreadRecord> record) {
    tCurrent.record = record;
    std::string shortName = record->name.substr(0, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());
    status_t exitValue = B_INTERRUPTED;
    try {
        {
            std::unique_lock lock(record->mutex);
            WaitFor(
                lock, record, [&] { return record->state != ThreadState::Suspended; },
                B_INFINITE_TIMEOUT);
        }
        exitValue = record->func(record->data);
    } catch (const ThreadKilled&) {
        exitValue = B_INTERRUPTED;
    }
    MarkEnded(record, exitValue);
}

}  // namespace

thread_id CurrentThread() {
    return Current().id;
}

bool CurrentThreadKilled() {
    return Current().killed.load();
}

bool StopIfKilled() {
    ThreadRecord& self = Current();
    if (!self.killed.load())
        return false;
    if (std::uncaught_exceptions() > 0)
        return true;
    // Inside a handler that will rethrow, the kill is still on its way out.
    if (self.killThrown && std::current_exception() == nullptr)
        ReportMisuse("thread \"" + self.name +
                     "\" called the kit again after its kill was caught: code on a spawned "
                     "thread must let the kill unwind (no catch (...) that does not rethrow)");
    self.killThrown = true;
    throw ThreadKilled{};
}

void BeginWait(const std::shared_ptr<WaitChannel>& channel) {
    ThreadRecord& self = Current();
    std::lock_guard guard(self.waitMutex);
    self.waitingOn = channel;
}

void EndWait() {
    ThreadRecord& self = Current();
    std::lock_guard guard(self.waitMutex);
    self.waitingOn.reset();
}

std::chrono::steady_clock::time_point ToTimePoint(bigtime_t time) {
    using std::chrono::microseconds;
    using std::chrono::steady_clock;
    // Keep the conversion to the clock's nanoseconds inside 64 bits.
    constexpr bigtime_t kLimit = INT64_MAX / 1000 - 1;
    time = std::clamp<bigtime_t>(time, -kLimit, kLimit);
    return steady_clock::time_point(
        std::chrono::duration_cast<steady_clock::duration>(microseconds(time)));
}

}  // namespace kvarnel_private

using namespace kvarnel_private;

thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data) {
    if (func == nullptr)
        return B_BAD_VALUE;
    std::shared_ptr<ThreadRecord> record;
    Registry& registry = TheRegistry();
    try {
        record = std::make_shared<ThreadRecord>();
        record->spawned = true;
        record->name = name != nullptr ? name : "";
        if (record->name.size() > B_OS_NAME_LENGTH - 1)
            record->name.resize(B_OS_NAME_LENGTH - 1);
        record->priority = std::clamp(priority, B_LOWEST_ACTIVE_PRIORITY, B_REAL_TIME_PRIORITY);
        record->func = func;
        record->data = data;
        record->state = ThreadState::Suspended;
        std::lock_guard guard(registry.mutex);
        record->id = AllocateId(registry);
        if (record->id < 0)
            return record->id;
        registry.threads.emplace(record->id, record);
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
    try {
        std::thread(Run, record).detach();
    } catch (const std::exception&) {
        std::lock_guard guard(registry.mutex);
        registry.threads.erase(record->id);
        return B_NO_MORE_THREADS;
    }
    return record->id;
}

status_t resume_thread(thread_id thread) {
    std::shared_ptr<ThreadRecord> record = Find(thread);
    if (!record)
        return B_BAD_THREAD_ID;
    {
        std::lock_guard guard(record->mutex);
        if (record->state == ThreadState::Ended)
            return B_BAD_THREAD_ID;
        if (record->state != ThreadState::Suspended)
            return B_BAD_THREAD_STATE;
        record->state = ThreadState::Running;
    }
    record->cond.notify_all();
    return B_OK;
}

status_t kill_thread(thread_id thread) {
    std::shared_ptr<ThreadRecord> record = Find(thread);
    if (!record)
        return B_BAD_THREAD_ID;
    if (!record->spawned)
        return B_NOT_ALLOWED;
    if (record.get() == &Current()) {
        record->killed.store(true);
        record->killThrown = true;
        throw ThreadKilled{};
    }
    {
        std::lock_guard guard(record->mutex);
        if (record->state == ThreadState::Ended)
            return B_BAD_THREAD_ID;
    }
    record->killed.store(true);
    Wake(*record);
    // Every kit call of a killed thread gives up at once, so this wait never
    // depends on a lock the caller holds.
    std::unique_lock lock(record->mutex);
    if (!WaitFor(
            lock, record, [&] { return record->state == ThreadState::Ended; }, B_INFINITE_TIMEOUT))
        return B_INTERRUPTED;
    return B_OK;
}

status_t wait_for_thread(thread_id thread, status_t* exitValue) {
    std::shared_ptr<ThreadRecord> record = Find(thread);
    if (!record) {
        // It may have ended before anyone waited.
        std::optional<status_t> value = TakeDeath(thread);
        if (!value)
            return B_BAD_THREAD_ID;
        if (exitValue != nullptr)
            *exitValue = *value;
        return B_OK;
    }
    if (record.get() == &Current())
        return B_NOT_ALLOWED;
    std::unique_lock lock(record->mutex);
    if (record->state == ThreadState::Suspended) {
        record->state = ThreadState::Running;
        record->cond.notify_all();
    }
    if (!WaitFor(
            lock, record, [&] { return record->state == ThreadState::Ended; }, B_INFINITE_TIMEOUT))
        return B_INTERRUPTED;
    if (exitValue != nullptr)
        *exitValue = record->exitValue;
    lock.unlock();
    TakeDeath(thread);
    return B_OK;
}

thread_id find_thread(const char* name) {
    if (name == nullptr)
        return CurrentThread();
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.mutex);
    thread_id found = B_NAME_NOT_FOUND;
    for (const auto& [id, record] : registry.threads) {
        if (record->spawned && record->name == name && (found < 0 || id < found))
            found = id;
    }
    return found;
}

bigtime_t system_time() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

status_t snooze(bigtime_t microseconds) {
    bigtime_t now = system_time();
    bigtime_t until =
        microseconds >= B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT : now + microseconds;
    return snooze_until(until, B_SYSTEM_TIMEBASE);
}

status_t snooze_until(bigtime_t time, int timebase) {
    if (timebase != B_SYSTEM_TIMEBASE)
        return B_BAD_VALUE;
    ThreadRecord& self = Current();
    std::shared_ptr<ThreadRecord> channel = tCurrent.record;
    std::unique_lock lock(self.mutex);
    WaitFor(
        lock, channel, [] { return false; }, time);
    return CurrentThreadKilled() ? B_INTERRUPTED : B_OK;
}
