#include <emscripten/eventloop.h>

#include <exception>

#include "platform/net/internal/net_loop.h"

namespace engine {

// The page has one thread, and the link is called only on it: a task runs at once. What throws
// out of a task is reported as on the desktop, so it never unwinds into the page's event.
struct NetLoop::Impl {
    std::function<void(const std::string& what)> onFailure;
    bool stopped = false;

    void Run(const std::function<void()>& task) const {
        if (stopped || !task) return;
        try {
            task();
        } catch (const std::exception& e) {
            if (onFailure) onFailure(e.what());
        }
    }
};

NetLoop::NetLoop(std::function<void(const std::string& what)> onFailure) : impl_(std::make_unique<Impl>()) {
    impl_->onFailure = std::move(onFailure);
}

NetLoop::~NetLoop() = default;

void NetLoop::Post(std::function<void()> task) {
    impl_->Run(task);
}

void NetLoop::Dispatch(std::function<void()> task) {
    impl_->Run(task);
}

void NetLoop::Stop(std::chrono::milliseconds) {
    impl_->stopped = true;
}

// A page timeout. The timer owns the task, so a cancelled one leaves nothing behind.
struct NetTimer::Impl {
    explicit Impl(NetLoop& owner) : loop(owner) {}
    NetLoop& loop;
    long id = 0;
    std::function<void()> fn;

    static void Fire(void* self) {
        auto* impl = static_cast<Impl*>(self);
        impl->id = 0;
        // The task may start this timer again, or destroy it: it runs from here, not from `fn`.
        std::function<void()> task = std::move(impl->fn);
        impl->fn = nullptr;
        impl->loop.Dispatch(std::move(task));
    }
};

NetTimer::NetTimer(NetLoop& loop) : impl_(std::make_unique<Impl>(loop)) {}

NetTimer::~NetTimer() {
    Cancel();
}

void NetTimer::Start(std::chrono::milliseconds delay, std::function<void()> fn) {
    Cancel();
    impl_->fn = std::move(fn);
    impl_->id = emscripten_set_timeout(&Impl::Fire, static_cast<double>(delay.count()), impl_.get());
}

void NetTimer::Cancel() {
    if (impl_->id != 0) emscripten_clear_timeout(impl_->id);
    impl_->id = 0;
    impl_->fn = nullptr;
}

}  // namespace engine
