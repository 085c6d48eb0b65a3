#include "platform/physics/internal/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geometry {
namespace {

constexpr float kEpsilon = 1e-7f;

bool IsRound(const WorldShape& s) {
    return s.kind != WorldShape::Kind::Box;
}

glm::vec3 SafeNormal(const glm::vec3& v, const glm::vec3& fallback) {
    float len2 = glm::dot(v, v);
    return len2 > kEpsilon * kEpsilon ? v / std::sqrt(len2) : fallback;
}

glm::vec3 ToBoxLocal(const WorldShape& box, const glm::vec3& p) {
    return glm::transpose(box.axes) * (p - box.a);
}

// The box face nearest to a point inside it, as an outward world normal.
glm::vec3 NearestFaceNormal(const WorldShape& box, const glm::vec3& local) {
    int best = 0;
    float bestDepth = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float depth = box.halfExtents[i] - std::abs(local[i]);
        if (depth < bestDepth) {
            bestDepth = depth;
            best = i;
        }
    }
    return box.axes[best] * (local[best] < 0.0f ? -1.0f : 1.0f);
}

// Distance from a segment to a box is convex along the segment, so a golden-section search over
// the segment parameter finds its minimum; 24 rounds narrow it to 1e-5 of the length.
glm::vec3 SegmentPointNearestBox(const glm::vec3& a, const glm::vec3& b, const WorldShape& box) {
    auto dist2 = [&](float t) {
        glm::vec3 p = a + (b - a) * t;
        glm::vec3 d = p - ClosestPointOnBox(p, box);
        return glm::dot(d, d);
    };
    if (glm::dot(b - a, b - a) < kEpsilon) return a;
    constexpr float kRatio = 0.61803398875f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = dist2(x1), f2 = dist2(x2);
    for (int i = 0; i < 24; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = dist2(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = dist2(x2);
        }
    }
    float t = 0.5f * (lo + hi);
    // The ends are candidates too: the search brackets an interior minimum only.
    float ft = dist2(t), f0 = dist2(0.0f), fOne = dist2(1.0f);
    if (f0 <= ft && f0 <= fOne)
        t = 0.0f;
    else if (fOne <= ft)
        t = 1.0f;
    return a + (b - a) * t;
}

std::optional<Contact> TouchRoundRound(const WorldShape& a, const WorldShape& b, float slop) {
    glm::vec3 pa, pb;
    ClosestPointsOfSegments(a.a, a.b, b.a, b.b, pa, pb);
    glm::vec3 d = pa - pb;
    float reach = a.radius + b.radius + slop;
    if (glm::dot(d, d) > reach * reach) return std::nullopt;
    Contact c;
    c.normal = SafeNormal(d, {0.0f, 1.0f, 0.0f});
    c.point = 0.5f * ((pa - c.normal * a.radius) + (pb + c.normal * b.radius));
    return c;
}

std::optional<Contact> TouchRoundBox(const WorldShape& round, const WorldShape& box, float slop) {
    const float reach = round.radius + slop;
    // An end of the segment within reach already proves the touch (a capsule standing on the
    // ground), which spares the search.
    glm::vec3 p = round.a;
    glm::vec3 q = ClosestPointOnBox(p, box);
    glm::vec3 d = p - q;
    if (glm::dot(d, d) > reach * reach && round.b != round.a) {
        p = round.b;
        q = ClosestPointOnBox(p, box);
        d = p - q;
        if (glm::dot(d, d) > reach * reach) {
            p = SegmentPointNearestBox(round.a, round.b, box);
            q = ClosestPointOnBox(p, box);
            d = p - q;
        }
    }
    if (glm::dot(d, d) > reach * reach) return std::nullopt;
    Contact c;
    c.normal = glm::dot(d, d) > kEpsilon * kEpsilon ? glm::normalize(d) : NearestFaceNormal(box, ToBoxLocal(box, p));
    c.point = q;
    return c;
}

// Separating-axis test of two oriented boxes (15 axes); the normal is the face axis of least
// overlap, which is what a resting box on a floor needs.
std::optional<Contact> TouchBoxBox(const WorldShape& a, const WorldShape& b, float slop) {
    const glm::vec3 t = b.a - a.a;
    glm::vec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.axes[i];
    for (int i = 0; i < 3; ++i) axes[n++] = b.axes[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
            if (glm::dot(c, c) > 1e-6f) axes[n++] = glm::normalize(c);
        }
    float bestOverlap = std::numeric_limits<float>::max();
    glm::vec3 bestAxis{0.0f, 1.0f, 0.0f};
    for (int k = 0; k < n; ++k) {
        const glm::vec3& L = axes[k];
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.halfExtents[i] * std::abs(glm::dot(a.axes[i], L));
            rb += b.halfExtents[i] * std::abs(glm::dot(b.axes[i], L));
        }
        float dist = glm::dot(t, L);
        float overlap = ra + rb + slop - std::abs(dist);
        if (overlap < 0.0f) return std::nullopt;
        if (k < 6 && overlap < bestOverlap) {
            bestOverlap = overlap;
            bestAxis = dist > 0.0f ? -L : L;  // from b towards a
        }
    }
    Contact c;
    c.normal = bestAxis;
    c.point = 0.5f * (ClosestPointOnBox(b.a, a) + ClosestPointOnBox(a.a, b));
    return c;
}

// The first t >= 0 at which origin + dir * t is within r of c; nullopt when never.
std::optional<float> RaySphereEntry(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& c, float r) {
    const glm::vec3 oc = origin - c;
    const float b = glm::dot(oc, dir);
    const float cc = glm::dot(oc, oc) - r * r;
    const float h = b * b - cc;
    if (h < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(h);
    if (t < 0.0f) return std::nullopt;  // behind, or the origin is inside (handled by the caller)
    return t;
}

// A capsule is a cylinder and two balls; the ray enters the union where it enters the first part.
std::optional<RayHit> RayRound(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                               float r) {
    const glm::vec3 axisPoint = ClosestPointOnSegment(origin, s.a, s.b);
    if (glm::dot(origin - axisPoint, origin - axisPoint) <= r * r)
        return RayHit{0.0f, SafeNormal(origin - axisPoint, -dir)};
    float best = std::numeric_limits<float>::max();
    if (auto t = RaySphereEntry(origin, dir, s.a, r)) best = *t;
    if (s.b != s.a)
        if (auto t = RaySphereEntry(origin, dir, s.b, r)) best = std::min(best, *t);
    const glm::vec3 ba = s.b - s.a, oa = origin - s.a;
    const float baba = glm::dot(ba, ba), bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa);
    const float a = baba - bard * bard;
    if (baba > kEpsilon && a > kEpsilon * baba) {
        const float b = baba * glm::dot(dir, oa) - baoa * bard;
        const float c = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const float h = b * b - a * c;
        if (h >= 0.0f) {
            const float t = (-b - std::sqrt(h)) / a;
            const float y = baoa + t * bard;
            if (t >= 0.0f && y > 0.0f && y < baba) best = std::min(best, t);
        }
    }
    if (best > maxDistance) return std::nullopt;
    const glm::vec3 p = origin + dir * best;
    return RayHit{best, SafeNormal(p - ClosestPointOnSegment(p, s.a, s.b), -dir)};
}

// Slab test in the box's own frame.
std::optional<RayHit> RayBox(const WorldShape& box, const glm::vec3& origin, const glm::vec3& dir, float maxDistance) {
    const glm::vec3 o = ToBoxLocal(box, origin);
    const glm::vec3 d = glm::transpose(box.axes) * dir;
    float tMin = -std::numeric_limits<float>::max(), tMax = std::numeric_limits<float>::max();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        if (std::abs(d[i]) < kEpsilon) {
            if (std::abs(o[i]) > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tMin) {
            tMin = t1;
            enterAxis = i;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
    }
    if (tMax < 0.0f) return std::nullopt;
    if (tMin <= 0.0f || enterAxis < 0) return RayHit{0.0f, NearestFaceNormal(box, o)};  // starts inside
    if (tMin > maxDistance) return std::nullopt;
    return RayHit{tMin, box.axes[enterAxis] * (d[enterAxis] < 0.0f ? 1.0f : -1.0f)};
}

}  // namespace

std::optional<RayHit> CastRay(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                              float grow) {
    if (!IsRound(shape)) return RayBox(shape, origin, dir, maxDistance);
    return RayRound(shape, origin, dir, maxDistance, shape.radius + std::max(grow, 0.0f));
}

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 < kEpsilon) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

void ClosestPointsOfSegments(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1,
                             glm::vec3& onP, glm::vec3& onQ) {
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEpsilon && e <= kEpsilon) {
        onP = p0;
        onQ = q0;
        return;
    }
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

glm::vec3 ClosestPointOnBox(const glm::vec3& p, const WorldShape& box) {
    glm::vec3 local = glm::clamp(ToBoxLocal(box, p), -box.halfExtents, box.halfExtents);
    return box.a + box.axes * local;
}

glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& p) {
    if (!IsRound(shape)) return ClosestPointOnBox(p, shape);
    glm::vec3 axisPoint = ClosestPointOnSegment(p, shape.a, shape.b);
    glm::vec3 d = p - axisPoint;
    float len2 = glm::dot(d, d);
    if (len2 <= shape.radius * shape.radius) return p;
    return axisPoint + d * (shape.radius / std::sqrt(len2));
}

float ThinnestHalfExtent(const WorldShape& shape) {
    if (IsRound(shape)) return shape.radius;
    return std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
}

WorldShape Translated(const WorldShape& shape, const glm::vec3& delta) {
    WorldShape out = shape;
    out.a += delta;
    out.b += delta;
    return out;
}

namespace {

// The gap between a round shape and another shape, with the nearest point on the other's surface
// and the unit normal from it towards the round one; 0 (and the rest unset) when they overlap.
float RoundGap(const WorldShape& round, const WorldShape& other, glm::vec3& onOther, glm::vec3& normal) {
    glm::vec3 p, q;
    float reach = round.radius;
    if (IsRound(other)) {
        ClosestPointsOfSegments(round.a, round.b, other.a, other.b, p, q);
        reach += other.radius;
    } else {
        p = SegmentPointNearestBox(round.a, round.b, other);
        q = ClosestPointOnBox(p, other);
    }
    const glm::vec3 d = p - q;
    const float len = std::sqrt(glm::dot(d, d));
    if (len <= reach) return 0.0f;
    normal = d / len;
    onOther = IsRound(other) ? q + normal * other.radius : q;
    return len - reach;
}

// Conservative advancement: the shapes cannot meet before the gap closes along the line between
// their nearest points, so each round moves the mover exactly that far. It lands on a flat face
// in one round and closes on a curved one within a few.
std::optional<SweepHit> SweepRound(const WorldShape& round, const glm::vec3& delta, const WorldShape& other) {
    constexpr float kTouch = 1e-4f;  // a gap this small is a touch [world units]
    constexpr int kRounds = 40;
    float t = 0.0f;
    for (int i = 0; i < kRounds; ++i) {
        const WorldShape at = Translated(round, delta * t);
        glm::vec3 onOther{0.0f}, n{0.0f, 1.0f, 0.0f};
        const float gap = RoundGap(at, other, onOther, n);
        if (gap <= kTouch) {
            SweepHit hit;
            hit.fraction = t;
            if (gap > 0.0f) {
                hit.normal = n;
                hit.point = onOther;
            } else {
                // Landed exactly on the surface (or started inside): the touch test, allowing
                // for rounding, names the normal.
                const std::optional<Contact> c = Touch(at, other, 2.0f * kTouch);
                hit.normal = c ? c->normal : glm::vec3(0.0f, 1.0f, 0.0f);
                hit.point = c ? c->point : at.a;
            }
            return hit;
        }
        const float closing = -glm::dot(delta, n);  // gap closed per unit of t, at most
        if (closing <= 0.0f) return std::nullopt;   // heading away from the separating plane
        t += gap / closing;
        if (t > 1.0f) return std::nullopt;
    }
    return std::nullopt;  // still closing on a graze at the end: no touch worth reporting
}

std::optional<SweepHit> SweepBoxes(const WorldShape& mover, const glm::vec3& delta, const WorldShape& target) {
    auto touchAt = [&](float t) { return Touch(Translated(mover, delta * t), target, 0.0f); };
    if (std::optional<Contact> c = touchAt(0.0f)) return SweepHit{0.0f, c->point, c->normal};
    const float length = glm::length(delta);
    const float thin = std::max(std::min(ThinnestHalfExtent(mover), ThinnestHalfExtent(target)), 1e-3f);
    const int samples = std::clamp(static_cast<int>(std::ceil(length / thin)), 1, 256);
    float before = 0.0f;
    for (int k = 1; k <= samples; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(samples);
        if (!touchAt(t)) {
            before = t;
            continue;
        }
        float after = t;
        for (int i = 0; i < 20 && (after - before) * length > 1e-5f; ++i) {
            const float mid = 0.5f * (before + after);
            if (touchAt(mid))
                after = mid;
            else
                before = mid;
        }
        const std::optional<Contact> c = touchAt(after);
        return SweepHit{before, c->point, c->normal};
    }
    return std::nullopt;
}

}  // namespace

std::optional<SweepHit> Sweep(const WorldShape& mover, const glm::vec3& delta, const WorldShape& target) {
    if (IsRound(mover)) return SweepRound(mover, delta, target);
    if (IsRound(target)) {
        // Only the motion of one relative to the other counts: sweep the round one backwards.
        std::optional<SweepHit> hit = SweepRound(target, -delta, mover);
        if (!hit) return hit;
        hit->point += delta * hit->fraction;
        hit->normal = -hit->normal;
        return hit;
    }
    return SweepBoxes(mover, delta, target);
}

std::optional<Contact> Touch(const WorldShape& a, const WorldShape& b, float slop) {
    if (IsRound(a) && IsRound(b)) return TouchRoundRound(a, b, slop);
    if (IsRound(a)) return TouchRoundBox(a, b, slop);
    if (IsRound(b)) {
        std::optional<Contact> c = TouchRoundBox(b, a, slop);
        if (c) c->normal = -c->normal;
        return c;
    }
    return TouchBoxBox(a, b, slop);
}

}  // namespace engine::geometry
