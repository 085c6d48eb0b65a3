/*
 * Compares engine::LookRotation with a quaternion built from a matrix, and engine::SinCosTurns
 * with the standard functions in double precision. The reference builder below serves both
 * rotation tests: one sends level directions with the default up, the other sends tilted ones,
 * another up and an up parallel to the direction. The trigonometry test first sweeps for the worst
 * error, then demands exact results at quarter turns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "platform/core/fast_trig.h"
#include "platform/core/scene_object.h"

namespace {

// The general construction: right, up and forward as a matrix, made a quaternion.
glm::quat LookRotationByMatrix(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    // A direction parallel to up leaves a cross product near zero, which cannot be normalized.
    // With both at (0, 1, 0) this gives (-1, 0, 0) as right.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(glm::vec3(0, 0, 1), f);
    // Still near zero when the direction lies along z too, so x is perpendicular to it.
    if (glm::dot(r, r) < 1e-10f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

}  // namespace

TEST(LookRotation, LevelDirectionsGiveTheMatrixConstructionsQuaternion) {
    std::vector<glm::vec3> directions;
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 7.5f)
        for (float length : {1e-3f, 1.0f, 250.0f}) {
            const float a = glm::radians(degrees);
            directions.push_back(glm::vec3(std::sin(a), 0.0f, std::cos(a)) * length);
        }
    // Where the w and y forms trade places, and the signed zeros.
    for (glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(-1, 0, 1e-7f), glm::vec3(-1, 0, -1e-7f),
                        glm::vec3(0, 0, -1), glm::vec3(-0.0f, 0, -1), glm::vec3(1e-7f, 0, -1), glm::vec3(0, -0.0f, 1)})
        directions.push_back(d);
    for (const glm::vec3& d : directions) {
        const glm::quat got = engine::LookRotation(d);
        const glm::quat want = LookRotationByMatrix(d, {0, 1, 0});
        // Compared component by component, so -q fails although it is the same rotation as q.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2e-6f) << d.x << "," << d.z << " component " << i;
        const glm::vec3 ahead = got * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(ahead, glm::normalize(d)), 0.0f, 1e-5f);
    }
}

TEST(LookRotation, OtherDirectionsAndUpsKeepTheGeneralConstruction) {
    for (auto [d, up] :
         {std::pair{glm::vec3(0.3f, 0.5f, 1.0f), glm::vec3(0, 1, 0)}, std::pair{glm::vec3(1, 0, 1), glm::vec3(0, 0, 1)},
          std::pair{glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)}}) {
        const glm::quat got = engine::LookRotation(d, up), want = LookRotationByMatrix(d, up);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], want[i]);
    }
}

TEST(SinCosTurns, StaysWithinTwoTenMillionthsOfTheTrueValuesAndIsExactAtQuarterTurns) {
    double worst = 0.0;
    // Three turns either way, stepping across every eighth-turn seam and a little off the grid.
    for (int i = -24000; i <= 24000; ++i) {
        // Seams fall where i is a multiple of 1000. The remainder takes the sign of i, so the
        // nudge runs from -2e-6 to 2e-6.
        const float turns = static_cast<float>(i) / 8000.0f + (i % 3) * 1e-6f;
        const engine::SinCos sc = engine::SinCosTurns(turns);
        // Widened from the already rounded float, so only the function's own error is measured.
        const double a = 2.0 * std::numbers::pi * static_cast<double>(turns);
        worst = std::max({worst, std::abs(sc.sin - std::sin(a)), std::abs(sc.cos - std::cos(a))});
    }
    EXPECT_LT(worst, 2e-7);
    struct Quarter {
        float turns, sin, cos;
    };
    for (Quarter q : {Quarter{0, 0, 1}, Quarter{0.25f, 1, 0}, Quarter{0.5f, 0, -1}, Quarter{-0.25f, -1, 0},
                      Quarter{3.0f, 0, 1}, Quarter{-2.75f, 1, 0}}) {
        SCOPED_TRACE(q.turns);
        EXPECT_EQ(engine::SinCosTurns(q.turns).sin, q.sin);
        EXPECT_EQ(engine::SinCosTurns(q.turns).cos, q.cos);
    }
}
