#pragma once
// Pointer and touches as seen by the game in one frame. The window and the automation driver
// queue what happens; BeginFrame makes the next queued frame current.
//
//   frame   queued            GetMouseButtonDown  GetMouseButton  GetMouseButtonUp  touch phase
//   n       press at p        true                true            false             Began
//   n+1     (held)            false               true            false             Stationary
//   n+2     move to q         false               true            false             Moved
//   n+3     release           false               false           true              Ended
//
// Of several fingers, the one that went down while none drove the pointer drives it until it
// lifts; the others are touches only, so a second finger never moves, presses or releases the
// pointer (and so never spoils the first finger's tap on a button). The mouse is finger 0.
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/system.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
};

class Input : public System {
public:
    static Input& Get(Engine& engine);

    // --- What the game reads in the current frame ---
    bool GetMouseButtonDown(int button = 0) const { return button == 0 && downThisFrame_; }
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && upThisFrame_; }
    glm::vec2 mousePosition() const { return position_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // --- Feeding (takes effect in a later frame) ---
    enum class Action { Press, Move, Release };
    struct Event {
        Action action;
        glm::vec2 position;
        int finger = 0;
    };
    // Events for the next frame; several calls before a frame add to that same frame.
    void Queue(Action action, glm::vec2 position, int finger = 0);
    // A press in the next frame, released in the one after.
    void QueueTap(glm::vec2 position);
    // One touch: began at `from`, moved over `frames` frames to `to`, then ended.
    void QueueSwipe(glm::vec2 from, glm::vec2 to, int frames);
    bool idle() const { return future_.empty(); }

    void BeginFrame(Engine& engine) override;

private:
    Touch* TouchOf(int finger);
    void Apply(const Event& ev, float dt);

    std::deque<std::vector<Event>> future_;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool held_ = false;
    glm::vec2 position_{0.0f};
    int driver_ = 0;  // the finger driving the pointer while held_
    std::vector<Touch> touches_;
};

}  // namespace engine
