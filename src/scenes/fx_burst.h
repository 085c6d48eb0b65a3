#pragma once
// One layer of an effect: `count` particles at once, ragged in speed and life, flying `speed`
// inside `cone` degrees, from `from` at `size` to `to` at `endSize`; fire adds its light.
#include <glm/glm.hpp>

#include "platform/fx/particle_effect.h"

namespace scenes {

inline engine::ParticleSettings FxBurst(int count, float life, float speed, float cone, float size, float endSize,
                                        glm::vec4 from, glm::vec4 to, float gravity, bool additive, float drag = 1.0f) {
    engine::ParticleSettings s;
    s.duration = 0.15f;
    s.emissionRate = 0.0f;
    s.burstCount = count;
    s.lifetime = life;
    s.startSpeed = speed;
    s.coneAngle = cone;
    s.startSize = size;
    s.endSize = endSize;
    s.startColor = from;
    s.endColor = to;
    s.gravity = gravity;
    s.drag = drag;
    s.spread = 0.85f;
    s.additive = additive;
    return s;
}

}  // namespace scenes
