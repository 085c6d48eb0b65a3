#pragma once
// The shape every level shares: a straight road running down -z to the gunner at the origin,
// with one wreck on it.
#include "platform/nav/nav_geometry.h"

namespace engine::test {

inline constexpr float kRoadHalfWidth = 7.0f;
inline constexpr float kRoadNear = 5.0f;
inline constexpr float kRoadFar = -70.0f;
inline const NavBox kWreck{{2.0f, 1.0f, -30.0f}, {1.5f, 1.0f, 1.0f}};

inline NavGeometry RoadGeometry() {
    NavGeometry g;
    g.AddRectangle(-kRoadHalfWidth, kRoadHalfWidth, kRoadFar, kRoadNear);
    g.obstacles.push_back(kWreck);
    return g;
}

}  // namespace engine::test
