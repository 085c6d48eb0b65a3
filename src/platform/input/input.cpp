/*
 * Turns queued press, move and release events into touch and pointer state, frame by frame.
 * future_ holds one batch of events per coming frame; BeginFrame clears the one-frame flags, drops
 * finished touches, then runs the front batch through Apply in order. One finger, driver_, also
 * moves the pointer, while each pressed finger has its own entry in touches_.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

Input& Input::Get(Engine& engine) {
    if (Input* i = engine.GetSystem<Input>()) return *i;
    return engine.AddSystem<Input>();
}

// Joins the last waiting batch rather than opening a new one: after QueueTap, the event lands in
// the release's frame.
void Input::Queue(Action action, glm::vec2 position, int finger) {
    if (future_.empty()) future_.emplace_back();
    future_.back().push_back({action, position, finger});
}

void Input::QueueTap(glm::vec2 position) {
    // Separate batches let readers see a frame with the touch Began before the one where it has
    // Ended.
    future_.push_back({{Action::Press, position}});
    future_.push_back({{Action::Release, position}});
}

void Input::QueueSwipe(glm::vec2 from, glm::vec2 to, int frames) {
    if (frames < 1) frames = 1;
    future_.push_back({{Action::Press, from}});
    for (int i = 1; i <= frames; ++i) {
        // With frames = 4 the moves land at 1/4, 2/4, 3/4 and the end, six batches in all with
        // press and release.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        future_.push_back({{Action::Move, from + (to - from) * t}});
    }
    future_.push_back({{Action::Release, to}});
}

void Input::BeginFrame(Engine& engine) {
    downThisFrame_ = false;
    upThisFrame_ = false;
    // Touches that ended last frame are gone; the others rest unless moved again.
    std::vector<Touch> kept;
    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
        kept.push_back(t);
    }
    touches_ = std::move(kept);
    const float dt = engine.time().unscaledDeltaTime;
    for (Touch& t : touches_) t.deltaTime = dt;
    if (future_.empty()) return;
    std::vector<Event> events = std::move(future_.front());
    future_.pop_front();
    for (const Event& ev : events) Apply(ev, dt);
}

Touch* Input::TouchOf(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void Input::Apply(const Event& ev, float dt) {
    Touch* touch = TouchOf(ev.finger);
    // The driving finger alone moves the pointer; another finger is only a touch of its own.
    const bool drives = held_ ? ev.finger == driver_ : ev.action == Action::Press || ev.finger == driver_;
    switch (ev.action) {
        case Action::Press:
            // While a finger is held, another finger's press leaves the pointer and driver_ alone.
            if (drives) {
                downThisFrame_ = true;
                held_ = true;
                driver_ = ev.finger;
                position_ = ev.position;
            }
            if (touch) {
                // Pressed again without a release in between: a new touch.
                *touch = {ev.finger, ev.position, glm::vec2(0.0f), dt, TouchPhase::Began};
            } else {
                touches_.push_back({ev.finger, ev.position, glm::vec2(0.0f), dt, TouchPhase::Began});
            }
            // The driving touch comes first, where single-touch readers look.
            if (drives && touches_.size() > 1) {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == ev.finger; });
                // Rotating keeps the other touches in order: 1, 2, 3 with 3 driving becomes 3, 1,
                // 2.
                std::rotate(touches_.begin(), it, it + 1);
            }
            break;
        case Action::Move:
            if (touch) {
                // Adds up over the frame: moves from 10 to 14 to 20 give 10, not 6.
                touch->deltaPosition += ev.position - touch->position;
                touch->position = ev.position;
                // A touch pressed and moved in one frame stays Began, so its start is not lost.
                if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            }
            if (drives) position_ = ev.position;
            break;
        case Action::Release:
            if (drives) {
                // A release with nothing held moves the pointer but reports no up.
                if (held_) upThisFrame_ = true;
                held_ = false;
                position_ = ev.position;
            }
            if (touch) {
                touch->deltaPosition += ev.position - touch->position;
                touch->position = ev.position;
                // The entry stays readable as Ended until the next BeginFrame removes it.
                touch->phase = TouchPhase::Ended;
            }
            break;
    }
}

}  // namespace engine
