#pragma once
// The desktop's NetLoop: one thread runs an io_context, and every task and timer of the loop
// goes through one strand of it. The Beast transport runs on the same strand.
#include <future>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include "platform/net/internal/net_loop.h"

namespace engine {

using NetStrand = boost::asio::strand<boost::asio::io_context::executor_type>;

struct NetLoop::Impl {
    // The context goes first so it is destroyed last, after everything bound to it.
    boost::asio::io_context ioc;
    NetStrand strand{boost::asio::make_strand(ioc)};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{boost::asio::make_work_guard(ioc)};
    std::promise<void> stopped;
    std::thread thread;
};

}  // namespace engine
