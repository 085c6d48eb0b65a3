/*
 * Goes through `collider`, which must be non-null when this is called.
 */
#include "platform/physics/collision.h"

#include "platform/physics/collider.h"

namespace engine {

SceneObject& Collision::object() const {
    return collider->object();
}

}  // namespace engine
