#include "engine/MDiskThread.h"

#include "engine/VXNThreadClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <pthread.h>
#include <semaphore>
#include <thread>
#include <vector>

namespace
{
// Stream buffers hold the better part of a second, so a refill asked for by
// the audio thread may wait this long before the thread sees it.
constexpr auto kPollInterval = std::chrono::milliseconds(1);

struct DiskThreadState
{
    // Held across starting and joining the thread; the thread never takes it.
    std::mutex lifecycleLock;
    // Guards the client list; the thread holds it for a whole pass, so a
    // client that has left the list is never served again.
    std::mutex registryLock;
    std::vector<VXNThreadClient*> clients;
    std::thread thread;
    std::atomic<bool> stopRequested { false };
    // A wake-up posts the semaphore only when no wake-up is outstanding, so
    // its count never exceeds one and a post never blocks. The audio thread
    // only sets the flag (no system call at all); the thread looks at it at
    // least every kPollInterval.
    std::atomic<bool> wakePending { false };
    std::binary_semaphore semaphore { 0 };

    // At process exit an instrument may still be alive (a static or leaked
    // one): stop and join the thread rather than let a joinable thread be
    // destroyed, which would terminate the process.
    ~DiskThreadState()
    {
        if (!thread.joinable())
            return;
        stopRequested.store(true, std::memory_order_release);
        wakePending.store(true);
        semaphore.release();
        thread.join();
    }
};

DiskThreadState& state()
{
    static DiskThreadState instance;
    return instance;
}

// One pass over every client; clients held by an edit are retried shortly.
void servePass(DiskThreadState& s)
{
    for (;;)
    {
        bool retry = false;
        {
            const std::lock_guard<std::mutex> lock(s.registryLock);
            for (VXNThreadClient* client : s.clients)
                if (!client->serviceDiskRequests())
                    retry = true;
        }
        if (!retry || s.stopRequested.load(std::memory_order_acquire))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The refills must keep ahead of the audio thread, so the disk thread runs
// before ordinary work (the message thread, background tasks) when the
// system allows it: real-time round-robin just above the lowest level, which
// stays below sound-card threads. Without the permission it keeps its priority.
void raisePriority()
{
    sched_param param {};
    param.sched_priority = sched_get_priority_min(SCHED_RR) + 1;
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

void run()
{
    raisePriority();
    DiskThreadState& s = state();
    for (;;)
    {
        const bool posted = s.semaphore.try_acquire_for(kPollInterval);
        if (!posted && !s.wakePending.load(std::memory_order_seq_cst) &&
            !s.stopRequested.load(std::memory_order_acquire))
            continue;
        // Cleared before the pass: a request made from now on is seen again.
        s.wakePending.store(false, std::memory_order_seq_cst);
        if (s.stopRequested.load(std::memory_order_acquire))
            return;
        servePass(s);
    }
}
} // namespace

namespace MDiskThread
{
void registerClient(VXNThreadClient* client)
{
    DiskThreadState& s = state();
    const std::lock_guard<std::mutex> lifecycle(s.lifecycleLock);
    {
        const std::lock_guard<std::mutex> lock(s.registryLock);
        s.clients.push_back(client);
    }
    if (!s.thread.joinable())
    {
        s.stopRequested.store(false);
        s.thread = std::thread(run);
    }
}

void unregisterClient(VXNThreadClient* client)
{
    DiskThreadState& s = state();
    const std::lock_guard<std::mutex> lifecycle(s.lifecycleLock);
    bool last = false;
    {
        const std::lock_guard<std::mutex> lock(s.registryLock);
        std::erase(s.clients, client);
        last = s.clients.empty();
    }
    if (!last || !s.thread.joinable())
        return;
    s.stopRequested.store(true, std::memory_order_release);
    // A wake-up still outstanding lets the thread see the stop as well.
    if (!s.wakePending.exchange(true))
        s.semaphore.release();
    s.thread.join();
    // Leave no post behind for the next thread.
    s.wakePending.store(false);
    while (s.semaphore.try_acquire())
    {
    }
}

void wake()
{
    DiskThreadState& s = state();
    if (!s.wakePending.exchange(true, std::memory_order_seq_cst))
        s.semaphore.release();
}

void requestService() noexcept
{
    state().wakePending.store(true, std::memory_order_seq_cst);
}

bool isRunning()
{
    DiskThreadState& s = state();
    const std::lock_guard<std::mutex> lifecycle(s.lifecycleLock);
    return s.thread.joinable();
}

int clientCount()
{
    DiskThreadState& s = state();
    const std::lock_guard<std::mutex> lock(s.registryLock);
    return static_cast<int>(s.clients.size());
}
} // namespace MDiskThread
