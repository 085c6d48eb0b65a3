/*
 * Post stores tasks under a mutex from whichever thread calls it, and Drain takes the whole batch
 * and runs it on its caller's thread without the lock. A thread-local pointer to the queue being
 * drained lets the static Coalesce find where to hold its work until the batch is done.
 */
#include "platform/core/main_thread_queue.h"

#include <exception>

#include "platform/core/log.h"

namespace engine {

namespace {

// The queue this thread is draining, if any.
thread_local MainThreadQueue* tDraining = nullptr;

void RunGuarded(const MainThreadQueue::Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        Log::Error(std::string("main thread task failed: ") + e.what());
    } catch (...) {
        Log::Error("main thread task failed");
    }
}

}  // namespace

bool MainThreadQueue::Post(Task task) {
    std::lock_guard lock(mutex_);
    if (tasks_.size() >= capacity_) {
        // One counter is the lifetime total, the other is reset by each Drain.
        ++dropped_;
        ++droppedUnreported_;
        return false;
    }
    tasks_.push_back(std::move(task));
    return true;
}

std::size_t MainThreadQueue::Drain() {
    std::vector<Task> batch;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        // Swapping leaves tasks_ empty, so a running task can Post without deadlock or disturbing
        // this loop.
        batch.swap(tasks_);
        dropped = droppedUnreported_;
        droppedUnreported_ = 0;
    }
    if (dropped > 0) {
        Log::Warning("main thread queue full: " + std::to_string(dropped) + " tasks dropped");
    }
    // Kept so that a Drain called from inside a task restores the outer one.
    MainThreadQueue* const outer = tDraining;
    tDraining = this;
    for (Task& t : batch) RunGuarded(t);
    tDraining = outer;
    RunCoalesced();
    return batch.size();
}

void MainThreadQueue::RunCoalesced() {
    // Work coalesced by coalesced work runs at once: the drain is over.
    std::vector<std::pair<std::string, Task>> work;
    work.swap(coalesced_);
    for (auto& [key, task] : work) RunGuarded(task);
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::size_t MainThreadQueue::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void MainThreadQueue::Coalesce(const std::string& key, Task task) {
    if (tDraining == nullptr) {
        RunGuarded(task);
        return;
    }
    // Requests a, b, a leave two entries, and the newer a runs before b.
    for (auto& [pendingKey, pending] : tDraining->coalesced_) {
        if (pendingKey == key) {
            pending = std::move(task);
            return;
        }
    }
    tDraining->coalesced_.emplace_back(key, std::move(task));
}

}  // namespace engine
