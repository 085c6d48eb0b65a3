/*
 * Keeps each started coroutine in a slot, resumes it when its wait is over and destroys its frame
 * when it ends. Start runs the first stretch and queues an entry; ResumeDue merges woken sleepers
 * with that queue by start number, resumes what is due and parks what still waits. A slot's serial
 * ties entries and handles to one routine, so those left from an ended one are skipped. Resumed
 * code may call back into Start or Stop, so slots are looked up by index again after a resume.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace engine {
// Called inside the handler for the escaped exception, which is why rethrowing can recover its
// type. Returning normally takes the coroutine to its final suspend, so done() is true and the
// scheduler finishes it like one that returned.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = owner;
    s.serial = nextSerial_++;
    // Serial 0 marks the null handle and a free slot, so the counter skips it when it wraps.
    if (nextSerial_ == 0) nextSerial_ = 1;
    s.running = false;
    s.cancelled = false;
    Link(index);
    ++live_;
    order_.push_back({index, s.serial, nextSeq_++});
    RoutineHandle result{index, s.serial};

    // The first stretch runs now, as the caller expects of a started routine.
    slots_[index].running = true;
    h.resume();
    Slot& after = slots_[index];
    after.running = false;
    Arm(h);
    if (after.cancelled || h.done()) {
        Finish(index);
        return {};
    }
    return result;
}

void RoutineScheduler::Link(uint32_t index) {
    Slot& s = slots_[index];
    s.ownerPrev = kNone;
    s.ownerNext = kNone;
    if (!s.owner) return;
    // The head lives on the component itself: stopping an object's routines on despawn then
    // costs no lookup when it has none.
    if (s.owner->routineHead_ != kNone) {
        s.ownerNext = s.owner->routineHead_;
        slots_[s.ownerNext].ownerPrev = index;
    }
    s.owner->routineHead_ = index;
}

void RoutineScheduler::Unlink(uint32_t index) {
    Slot& s = slots_[index];
    // StopAllOf unlinks a running routine and clears its owner; when Finish comes here later, this
    // return keeps it from touching a component that may be gone.
    if (!s.owner) return;
    if (s.ownerNext != kNone) slots_[s.ownerNext].ownerPrev = s.ownerPrev;
    if (s.ownerPrev != kNone)
        slots_[s.ownerPrev].ownerNext = s.ownerNext;
    else
        s.owner->routineHead_ = s.ownerNext;
    s.ownerPrev = s.ownerNext = kNone;
}

void RoutineScheduler::Finish(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.handle) return;
    Unlink(index);
    Routine::Handle h = s.handle;
    s.handle = {};
    s.owner = nullptr;
    s.serial = 0;
    s.cancelled = false;
    --live_;
    free_.push_back(index);
    // Destroyed last: destructors in the frame may call Start or Stop, and by now the slot is
    // fully released and `s`, which a growing slots_ would leave dangling, is no longer used.
    h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle || handle.index >= slots_.size()) return;
    Slot& s = slots_[handle.index];
    // If slot 3 was given out with serial 7, ended and was reused with serial 12, Stop({3, 7})
    // finds 12 and leaves the newer routine alone.
    if (s.serial != handle.serial || !s.handle) return;
    if (s.running) {
        s.cancelled = true;  // destroyed once it suspends; its frame is executing now
        return;
    }
    Finish(handle.index);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    if (!owner || owner->routineHead_ == kNone) return;
    // Destroying a routine frame may stop others of the same owner: take the list first.
    stopping_.clear();
    for (uint32_t i = owner->routineHead_; i != kNone; i = slots_[i].ownerNext) stopping_.push_back(i);
    std::vector<uint32_t> indices;
    // Taken out of the member so that a nested StopAllOf, reached from a frame's destructor,
    // cannot overwrite the list being walked; swapping it back at the end keeps its capacity.
    indices.swap(stopping_);
    for (uint32_t i : indices) {
        Slot& s = slots_[i];
        if (!s.handle || s.owner != owner) continue;
        if (s.running) {
            // Its frame is executing now and is destroyed once it suspends; the owner may be
            // gone by then, so it leaves the owner's list at once.
            Unlink(i);
            s.owner = nullptr;
            s.cancelled = true;
        } else {
            Finish(i);
        }
    }
    indices.clear();
    stopping_.swap(indices);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.index >= slots_.size()) return false;
    const Slot& s = slots_[handle.index];
    return s.handle && s.serial == handle.serial && !s.cancelled;
}

bool RoutineScheduler::Due(const Slot& s, double gameTime, double unscaledTime) const {
    const Routine::promise_type& p = s.handle.promise();
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return gameTime >= p.wakeAt;
        case WaitKind::RealSeconds:
            return unscaledTime >= p.wakeAt;
        case WaitKind::Until:
            // An empty condition counts as met; calling it would throw std::bad_function_call.
            return !p.until || p.until();
    }
    return true;
}

void RoutineScheduler::Sleepers::Add(const Sleeper& s) {
    // The lane whose last wakes latest but not after this one keeps the lanes apart the longest.
    Lane* best = nullptr;
    for (Lane& lane : lanes) {
        if (lane.head == lane.queue.size()) {
            if (!best) best = &lane;
            continue;
        }
        const double last = lane.queue.back().wakeAt;
        // With lanes ending at 3.0, 5.0 and 8.0, a sleeper for 6.0 joins the one ending at 5.0,
        // which leaves the 3.0 lane open to earlier ones. An empty lane is taken only when no
        // occupied one fits.
        if (last <= s.wakeAt && (!best || best->head == best->queue.size() || best->queue.back().wakeAt < last))
            best = &lane;
    }
    if (!best && lanes.size() < kLanes) best = &lanes.emplace_back();
    if (!best) {
        heap.push_back(s);
        std::push_heap(heap.begin(), heap.end(), Later);
        return;
    }
    if (best->head == best->queue.size()) {
        best->queue.clear();
        best->head = 0;
    }
    best->queue.push_back(s);
}

void RoutineScheduler::Sleepers::Clear() {
    lanes.clear();
    heap.clear();
}

void RoutineScheduler::Park(const Entry& e, std::vector<Entry>& waiting) {
    const Routine::promise_type& p = slots_[e.index].handle.promise();
    if (p.wait == WaitKind::Seconds)
        sleepingGame_.Add({p.wakeAt, e});
    else if (p.wait == WaitKind::RealSeconds)
        sleepingReal_.Add({p.wakeAt, e});
    else
        waiting.push_back(e);
}

void RoutineScheduler::WakeSleepers(Sleepers& sleepers, double now) {
    for (Lane& lane : sleepers.lanes) {
        std::vector<Sleeper>& q = lane.queue;
        size_t h = lane.head;
        for (; h < q.size() && now >= q[h].wakeAt; ++h) due_.push_back(q[h].entry);
        if (h == q.size()) {
            q.clear();
            h = 0;
        } else if (h > 256 && h * 2 > q.size()) {
            // Woken entries are dropped once they exceed half the queue, so fewer are moved than
            // removed: head 300 of 500 erases 300 and shifts 200, while 300 of 700 stays as it is.
            q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(h));
            h = 0;
        }
        lane.head = h;
    }
    std::vector<Sleeper>& heap = sleepers.heap;
    while (!heap.empty() && now >= heap.front().wakeAt) {
        std::pop_heap(heap.begin(), heap.end(), Later);
        due_.push_back(heap.back().entry);
        heap.pop_back();
    }
}

void RoutineScheduler::SetClock(double gameTime, double unscaledTime) {
    gameTime_ = gameTime;
    unscaledTime_ = unscaledTime;
}

// Must run once per suspension, since it adds the clock to the length in place: Seconds(1.5) begun
// at game time 10 becomes 11.5, which Due and the sleepers compare directly.
void RoutineScheduler::Arm(Routine::Handle h) const {
    if (h.done()) return;
    Routine::promise_type& p = h.promise();
    if (p.wait == WaitKind::Seconds)
        p.wakeAt += gameTime_;
    else if (p.wait == WaitKind::RealSeconds)
        p.wakeAt += unscaledTime_;
}

void RoutineScheduler::ResumeDue(double gameTime, double unscaledTime) {
    SetClock(gameTime, unscaledTime);
    if (live_ == 0) {
        order_.clear();
        sleepingGame_.Clear();
        sleepingReal_.Clear();
        return;
    }
    due_.clear();
    WakeSleepers(sleepingGame_, gameTime);
    WakeSleepers(sleepingReal_, unscaledTime);
    // order_ is already sorted by seq, so sorting the woken ones lets the loop merge the two:
    // woken 2 and 7 with queued 4 and 5 are visited as 2, 4, 5, 7.
    std::sort(due_.begin(), due_.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
    // Routines started during this pass wait for the next frame.
    const size_t count = order_.size();
    kept_.clear();
    size_t i = 0, d = 0;
    while (i < count || d < due_.size()) {
        const bool woken = d < due_.size() && (i == count || due_[d].seq < order_[i].seq);
        const Entry e = woken ? due_[d++] : order_[i++];
        Slot& s = slots_[e.index];
        if (!s.handle || s.serial != e.serial) continue;  // ended earlier
        if (s.cancelled) {
            Finish(e.index);
            continue;
        }
        if (!woken && !Due(s, gameTime, unscaledTime)) {
            Park(e, kept_);
            continue;
        }
        s.running = true;
        // Cleared so that a suspension which sets no wait means the next frame; with an old
        // Seconds left in place, Arm would add the clock to a wake time that already includes it.
        s.handle.promise().wait = WaitKind::None;
        Routine::Handle h = s.handle;
        h.resume();
        Slot& after = slots_[e.index];  // slots_ may have grown during the resume
        after.running = false;
        Arm(h);
        if (after.cancelled || h.done()) {
            Finish(e.index);
            continue;
        }
        Park(e, kept_);
    }
    // Routines started during the pass keep their place after the survivors.
    kept_.insert(kept_.end(), order_.begin() + static_cast<std::ptrdiff_t>(count), order_.end());
    order_.swap(kept_);
}

// Finish zeroes the serials but the slots stay, so handles given out earlier can still be asked
// about and answer that their routine ended.
void RoutineScheduler::Clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].handle && !slots_[i].running) Finish(i);
    order_.clear();
    sleepingGame_.Clear();
    sleepingReal_.Clear();
}

}  // namespace engine
