#include "app/tap_point.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/rect_transform.h"

namespace app {
namespace {

constexpr float kCoverMargin = 1.0f;  // [Units: px] screen and canvas rectangles round apart

}  // namespace

std::optional<glm::vec2> TapPointOf(engine::Engine& engine, const engine::Button& button) {
    if (!button.IsClickable()) return std::nullopt;
    const auto* rect = button.object().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::ScreenSize size = engine.screen();
    const engine::Rect r = rect->screenRect();
    // What was found on top at a point covers every point well inside it too (a lock over the
    // whole button), so those need no hit test of their own.
    std::vector<engine::Rect> covers;
    auto covered = [&covers](glm::vec2 p) {
        return std::any_of(covers.begin(), covers.end(), [p](const engine::Rect& c) {
            return p.x > c.min.x + kCoverMargin && p.y > c.min.y + kCoverMargin && p.x < c.max().x - kCoverMargin &&
                   p.y < c.max().y - kCoverMargin;
        });
    };
    for (glm::vec2 f : {glm::vec2(0.5f), glm::vec2(0.3f, 0.5f), glm::vec2(0.7f, 0.5f), glm::vec2(0.5f, 0.3f),
                        glm::vec2(0.5f, 0.7f)}) {
        const glm::vec2 p = r.min + r.size * f;
        if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(size.width) || p.y >= static_cast<float>(size.height))
            continue;
        if (covered(p)) continue;
        const engine::SceneObject* top = engine::RaycastTargetAt(engine, p);
        // A press there reaches the top object's button, this one being clickable.
        if (top == &button.object()) {
            if (top->GetComponent<engine::Button>() == &button) return p;
        } else if (top) {
            if (const auto* over = top->GetComponent<engine::RectTransform>()) covers.push_back(over->screenRect());
        }
    }
    return std::nullopt;
}

}  // namespace app
