/*
 * Converts a screen pixel to canvas units, either directly or through a camera, then subtracts the
 * rectangle's pivot point. Both routes must yield canvas units, since pivotPoint() is in them.
 */
#include "platform/ui/rect_utility.h"

#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Where the pixel's ray meets the canvas plane, in canvas units; empty if it points away.
std::optional<glm::vec2> ThroughCamera(const Canvas& canvas, glm::vec2 screenPoint, const Camera& camera) {
    Ray ray = camera.ScreenPointToRay(screenPoint);
    glm::vec3 forward = camera.object().forward();
    float along = glm::dot(ray.direction, forward);
    // Rays parallel to the plane are refused too, which keeps the division below from blowing up.
    if (along <= 1e-6f) return std::nullopt;
    float distance = canvas.planeDistance;
    // planeDistance is measured along forward, so a slanted ray travels farther: with along 0.5, a
    // plane 10 away is reached at 20.
    glm::vec3 hit = ray.GetPoint(distance / along);
    glm::vec3 local = glm::inverse(camera.object().rotation()) * (hit - camera.object().position());
    float halfHeight = distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    float halfWidth = halfHeight * camera.aspect();
    if (halfHeight <= 0.0f || halfWidth <= 0.0f) return std::nullopt;
    glm::vec2 size = canvas.size();
    // The camera's view spans -halfWidth to halfWidth, mapped to 0 to size.x, so a centred hit
    // gives half the canvas size.
    return glm::vec2((local.x / halfWidth * 0.5f + 0.5f) * size.x, (local.y / halfHeight * 0.5f + 0.5f) * size.y);
}

}  // namespace

std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                            const Camera* camera) {
    const Canvas* canvas = rect.canvas();
    if (!canvas) return std::nullopt;
    std::optional<glm::vec2> onCanvas =
        camera ? ThroughCamera(*canvas, screenPoint, *camera) : std::optional(canvas->ScreenToCanvas(screenPoint));
    if (!onCanvas) return std::nullopt;
    return *onCanvas - rect.pivotPoint();
}

}  // namespace engine
