#pragma once
// Where the Socket.IO link runs: its tasks one at a time and in order, and its timers. The
// desktop runs them on a network thread of their own (net_loop.cpp, Asio); the browser on the
// page's one thread between the page's events (net_loop_web.cpp), where a task runs at once.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class NetLoop {
public:
    // `onFailure` hears of an exception that escaped a task; the loop goes on.
    explicit NetLoop(std::function<void(const std::string& what)> onFailure = {});
    ~NetLoop();  // stops, if Stop has not
    NetLoop(const NetLoop&) = delete;
    NetLoop& operator=(const NetLoop&) = delete;

    // Thread-safe: runs `task` on the loop, after the tasks posted before it.
    void Post(std::function<void()> task);
    // Runs `task` at once when called on the loop, as Post otherwise.
    void Dispatch(std::function<void()> task);
    // Lets the work in hand finish for at most `grace`, then cuts the rest off; no task runs after.
    void Stop(std::chrono::milliseconds grace);

    // The build's own machinery, for the transport it links.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// One wait at a time on a loop. Use it on its loop only.
class NetTimer {
public:
    explicit NetTimer(NetLoop& loop);
    ~NetTimer();
    NetTimer(const NetTimer&) = delete;
    NetTimer& operator=(const NetTimer&) = delete;

    // Runs `fn` on the loop once `delay` has passed, in place of the wait in progress. A wait
    // already due when it is replaced or cancelled may still run: `fn` checks that it still
    // applies.
    void Start(std::chrono::milliseconds delay, std::function<void()> fn);
    void Cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
