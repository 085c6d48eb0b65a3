/*
 * Runs the link's tasks and timers on one thread that drives an Asio io_context, with a strand
 * keeping them in order. A work guard holds the run open while nothing is queued, until Stop
 * releases it and joins the thread. Timers are bound to the same strand, so their callbacks never
 * overlap a task.
 */
#include "platform/net/internal/net_loop.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/net/internal/net_loop_asio.h"

namespace engine {

namespace net = boost::asio;

NetLoop::NetLoop(std::function<void(const std::string& what)> onFailure) : impl_(std::make_unique<Impl>()) {
    impl_->thread = std::thread([impl = impl_.get(), onFailure = std::move(onFailure)] {
        // An exception from a task leaves run() but does not stop the context, so calling run()
        // again carries on with the tasks still queued.
        for (;;) {
            try {
                impl->ioc.run();
                break;
            } catch (const std::exception& e) {
                if (onFailure) onFailure(e.what());
            }
        }
        impl->stopped.set_value();
    });
}

NetLoop::~NetLoop() {
    Stop(std::chrono::milliseconds(0));
}

void NetLoop::Post(std::function<void()> task) {
    net::post(impl_->strand, std::move(task));
}

void NetLoop::Dispatch(std::function<void()> task) {
    net::dispatch(impl_->strand, std::move(task));
}

void NetLoop::Stop(std::chrono::milliseconds grace) {
    // A second call, such as the destructor's after an explicit Stop, ends here; get_future below
    // would throw if it were reached twice.
    if (!impl_->thread.joinable()) return;
    auto stopped = impl_->stopped.get_future();
    impl_->work.reset();
    // The run ends by itself once the work in hand is done; a resolver stuck in the system is cut off.
    if (stopped.wait_for(grace) != std::future_status::ready) impl_->ioc.stop();
    impl_->thread.join();
}

struct NetTimer::Impl {
    explicit Impl(NetStrand& strand) : timer(strand) {}
    net::steady_timer timer;
};

NetTimer::NetTimer(NetLoop& loop) : impl_(std::make_unique<Impl>(loop.impl().strand)) {}

NetTimer::~NetTimer() = default;

void NetTimer::Start(std::chrono::milliseconds delay, std::function<void()> fn) {
    // Setting a new expiry cancels the pending wait, whose handler then gets an error and skips
    // its fn.
    impl_->timer.expires_after(delay);
    impl_->timer.async_wait([fn = std::move(fn)](boost::system::error_code error) {
        if (!error) fn();
    });
}

void NetTimer::Cancel() {
    impl_->timer.cancel();
}

}  // namespace engine
