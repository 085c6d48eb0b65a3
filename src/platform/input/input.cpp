#include "platform/input/input.h"

#include "platform/core/engine.h"

namespace engine {

Input& Input::Get(Engine& engine) {
    if (Input* i = engine.GetSystem<Input>()) return *i;
    return engine.AddSystem<Input>();
}

void Input::Queue(Action action, glm::vec2 position) {
    if (future_.empty()) future_.emplace_back();
    future_.back().push_back({action, position});
}

void Input::QueueTap(glm::vec2 position) {
    future_.push_back({{Action::Press, position}});
    future_.push_back({{Action::Release, position}});
}

void Input::QueueSwipe(glm::vec2 from, glm::vec2 to, int frames) {
    if (frames < 1) frames = 1;
    future_.push_back({{Action::Press, from}});
    for (int i = 1; i <= frames; ++i) {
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
    for (const Event& ev : events) {
        switch (ev.action) {
            case Action::Press:
                downThisFrame_ = true;
                held_ = true;
                position_ = ev.position;
                touches_.clear();
                touches_.push_back({0, ev.position, glm::vec2(0.0f), dt, TouchPhase::Began});
                break;
            case Action::Move:
                if (!touches_.empty()) {
                    Touch& t = touches_.front();
                    t.deltaPosition += ev.position - t.position;
                    t.position = ev.position;
                    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                }
                position_ = ev.position;
                break;
            case Action::Release:
                if (held_) upThisFrame_ = true;
                held_ = false;
                position_ = ev.position;
                if (!touches_.empty()) {
                    Touch& t = touches_.front();
                    t.deltaPosition += ev.position - t.position;
                    t.position = ev.position;
                    t.phase = TouchPhase::Ended;
                }
                break;
        }
    }
}

}  // namespace engine
