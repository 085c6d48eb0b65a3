#pragma once
// Work posted by network and SDK threads, run on the main thread at the start of a frame.
//
// The queue is bounded: a thread that posts faster than frames drain must not grow memory
// without end or stall the frames. Past the capacity tasks are dropped and counted, and the next
// drain says how many. Work that only needs its latest request per frame (a store write, a file
// rewrite) goes through Coalesce.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;
    static constexpr std::size_t kDefaultCapacity = 4096;

    explicit MainThreadQueue(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    // False when the queue is full; the task is then dropped.
    bool Post(Task task);
    // Runs every task posted before the call; tasks posted while draining wait for the next frame.
    // A task that throws is logged and the others still run. Then the coalesced work runs.
    std::size_t Drain();
    std::size_t Pending() const;
    std::size_t Dropped() const;  // tasks refused since the queue was made

    // While this thread drains a queue, `task` waits until the drained tasks are done, replacing
    // an earlier task of the same key; it runs where the first request would have (keys keep the
    // order they were first asked in). Outside a drain it runs at once.
    static void Coalesce(const std::string& key, Task task);

private:
    void RunCoalesced();

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::size_t dropped_ = 0;
    std::size_t droppedUnreported_ = 0;
    // Main thread only: the coalesced work of the drain in progress.
    std::vector<std::pair<std::string, Task>> coalesced_;
};

}  // namespace engine
