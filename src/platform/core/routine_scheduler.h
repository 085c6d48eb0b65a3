#pragma once
// The pending routines of one engine, resumed once per frame after Update, in start order.
#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; a null handle when it finished at once.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;

    // The engine's clock, which a timed wait begun from now on counts from; ResumeDue sets it too.
    void SetClock(double gameTime, double unscaledTime);
    void ResumeDue(double gameTime, double unscaledTime);
    size_t Pending() const { return live_; }
    void Clear();

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t serial = 0;
        // The owner's routines form a list, so stopping them costs what the owner has pending,
        // not what the whole engine has.
        uint32_t ownerPrev = kNone;
        uint32_t ownerNext = kNone;
        bool running = false;
        bool cancelled = false;
    };
    void Finish(uint32_t index);
    // A routine that just suspended on a timed wait holds the wait's length: make it a time.
    void Arm(Routine::Handle h) const;
    void Link(uint32_t index);
    void Unlink(uint32_t index);
    bool Due(const Slot& s, double gameTime, double unscaledTime) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    struct Entry {
        uint32_t index;
        uint32_t serial;  // an entry of a slot since reused is stale
        uint64_t seq;     // start order
    };
    // Routines waiting for a time sleep by their waking time, so a frame touches only those due;
    // the others wait in `order_`. Both are resumed together in start order.
    struct Sleeper {
        double wakeAt;
        Entry entry;
    };
    static bool Later(const Sleeper& a, const Sleeper& b) {
        return a.wakeAt != b.wakeAt ? a.wakeAt > b.wakeAt : a.entry.seq > b.entry.seq;
    }
    // Sleepers of one clock. Waits of one length started frame after frame wake in the order
    // they began, so they queue in a lane whose waking times never fall, joined and left at its
    // ends; a sleeper waking before the last of every lane opens another, and past kLanes it
    // goes to a heap.
    struct Lane {
        std::vector<Sleeper> queue;
        size_t head = 0;  // the first still asleep
    };
    struct Sleepers {
        static constexpr size_t kLanes = 8;
        std::vector<Lane> lanes;
        std::vector<Sleeper> heap;
        void Add(const Sleeper& s);
        void Clear();
    };
    // Puts a suspended routine where it waits: the sleepers for the timed waits, else `waiting`.
    void Park(const Entry& e, std::vector<Entry>& waiting);
    void WakeSleepers(Sleepers& sleepers, double now);
    Sleepers sleepingGame_, sleepingReal_;
    std::vector<Entry> due_, kept_;  // scratch of ResumeDue
    uint64_t nextSeq_ = 0;
    std::vector<Entry> order_;        // in start order
    std::vector<uint32_t> stopping_;  // scratch of StopAllOf
    uint32_t nextSerial_ = 1;
    size_t live_ = 0;
    double gameTime_ = 0.0, unscaledTime_ = 0.0;
};

}  // namespace engine
