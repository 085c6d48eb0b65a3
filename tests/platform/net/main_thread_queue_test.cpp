// The queue between the network thread and the game's frames: bounded, and work that only its
// last request needs done once per drain.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

namespace engine {
namespace {

TEST(MainThreadQueue, AFloodIsCutAtTheCapacityAndTheDropsAreCountedOnce) {
    LogCapture log;
    MainThreadQueue queue(100);
    int ran = 0;
    std::thread poster([&] {
        for (int i = 0; i < 10000; ++i) queue.Post([&] { ++ran; });
    });
    poster.join();
    EXPECT_EQ(queue.Pending(), 100u);
    EXPECT_EQ(queue.Dropped(), 9900u);

    EXPECT_EQ(queue.Drain(), 100u);
    EXPECT_EQ(ran, 100);
    EXPECT_EQ(log.Count("main thread queue full: 9900 tasks dropped"), 1u);
    // Room again, and nothing more to report.
    EXPECT_TRUE(queue.Post([&] { ++ran; }));
    queue.Drain();
    EXPECT_EQ(ran, 101);
    EXPECT_EQ(log.Count("main thread queue full"), 1u);
}

TEST(MainThreadQueue, ATaskThatThrowsIsLoggedAndTheRestStillRun) {
    LogCapture log;
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Post([&] { ran.push_back(1); });
    queue.Post([] { throw std::runtime_error("bad packet"); });
    queue.Post([&] { ran.push_back(3); });
    queue.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains("bad packet"));
}

TEST(MainThreadQueue, CoalescedWorkRunsOnceAfterTheDrainWithTheLastValue) {
    MainThreadQueue queue;
    std::vector<std::string> writes;
    for (int i = 0; i < 50; ++i) {
        queue.Post([&, i] {
            MainThreadQueue::Coalesce("code", [&, i] { writes.push_back("code=" + std::to_string(i)); });
            MainThreadQueue::Coalesce("file", [&] { writes.push_back("file"); });
            writes.push_back("task");
        });
    }
    queue.Drain();
    ASSERT_EQ(writes.size(), 52u);
    EXPECT_EQ(writes[49], "task");
    // In the order first asked for, each with its last request.
    EXPECT_EQ(writes[50], "code=49");
    EXPECT_EQ(writes[51], "file");

    // Outside a drain there is no frame to wait for.
    writes.clear();
    MainThreadQueue::Coalesce("code", [&] { writes.push_back("now"); });
    EXPECT_EQ(writes, (std::vector<std::string>{"now"}));
}

}  // namespace
}  // namespace engine
