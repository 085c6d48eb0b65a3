#pragma once
// Work posted by network and SDK threads, run on the main thread at the start of a frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    void Post(Task task);
    // Runs every task posted before the call; tasks posted while draining wait for the next frame.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
