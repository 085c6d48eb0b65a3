#pragma once
// The broad phase: which colliders' bounds come near each other or a query. A hashed uniform
// grid of columns (cells over x and z, any height: our levels are flat) over flat arrays,
// rebuilt whenever a box changed since the last query. A battle moves
// nearly everything every step, so a rebuild in two linear passes beats keeping a tree in shape.
// Boxes that span many cells (the ground, walls) stay out of the grid and are tested against all.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class BroadPhase {
public:
    // `pad` grows every box on each side, so boxes up to 2 * pad apart still count as touching.
    explicit BroadPhase(float pad) : pad_(pad) {}

    void Set(uint32_t slot, const glm::vec3& min, const glm::vec3& max) {
        if (slot >= boxes_.size()) Grow(slot);
        boxes_[slot] = {min - pad_, max + pad_};
        live_[slot] = 1;
        dirty_ = true;
    }
    void Clear(uint32_t slot);
    // A byte the caller keeps per box, handed to the pair filter of ForEachPair.
    void SetFlags(uint32_t slot, uint8_t flags) {
        if (slot >= flags_.size() || flags_[slot] == flags) return;
        flags_[slot] = flags;
        dirty_ = true;
    }

    // Calls fn(a, b), a < b, once for each pair of padded boxes that overlap and that
    // wanted(flagsA, flagsB) lets through (a test that must not care for the order). Each cell
    // keeps its boxes grouped by flags and the filter runs per pair of groups, so a crowd of boxes
    // that cannot pair with each other costs nothing, however dense.
    template <class Fn, class Filter>
    void ForEachPair(Fn&& fn, Filter&& wanted);
    template <class Fn>
    void ForEachPair(Fn&& fn) {
        ForEachPair(std::forward<Fn>(fn), [](uint8_t, uint8_t) { return true; });
    }
    // Calls fn(slot) once for each padded box overlapping [min, max].
    template <class Fn>
    void ForEachInBox(const glm::vec3& min, const glm::vec3& max, Fn&& fn);
    // Calls fn(slot) once for each padded box, grown by `grow`, that the segment from `from`
    // along the unit `dir` for `length` crosses.
    template <class Fn>
    void ForEachOnRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow, Fn&& fn);

private:
    // About twice a walker's width: a crowd files each body under a few cells.
    static constexpr float kCell = 2.0f;
    static constexpr float cellSize() { return kCell; }
    struct Box {
        glm::vec3 min{0.0f}, max{0.0f};
    };
    using Cell = glm::ivec2;  // column over x and z
    // A box filed under one cell, with its bounds beside it so the cell's tests read one array.
    struct Item {
        Box box;
        uint32_t slot;
        Cell cell;
        uint8_t flags;
    };

    void Build();
    void Grow(uint32_t slot);  // makes room for the slot
    uint32_t NextStamp() {
        if (++stampNow_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0u);
            stampNow_ = 1;
        }
        return stampNow_;
    }
    static Cell CellOf(const glm::vec3& p);
    uint32_t Bucket(const Cell& c) const {
        if (denseColumns_) {
            const auto dx = static_cast<uint32_t>(c.x - denseFirst_.x), dz = static_cast<uint32_t>(c.y - denseFirst_.y);
            return dx < denseColumns_ && dz < denseRows_ ? dx * denseRows_ + dz : buckets_ - 1;
        }
        const uint32_t h = static_cast<uint32_t>(c.x) * 73856093u ^ static_cast<uint32_t>(c.y) * 83492791u;
        return (h ^ (h >> 15)) & bucketMask_;
    }
    static bool Overlap(const Box& a, const Box& b) {
        return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
               a.min.z <= b.max.z && b.min.z <= a.max.z;
    }
    // !Overlap(a, b) with one branch at most: in a crowd the six tests are too mixed to predict
    // one by one. Negated term by term, so a not-a-number compares as it does in Overlap.
    static bool Apart(const Box& a, const Box& b) {
        return !(a.min.x <= b.max.x) | !(b.min.x <= a.max.x) | !(a.min.z <= b.max.z) | !(b.min.z <= a.max.z) |
               !(a.min.y <= b.max.y) | !(b.min.y <= a.max.y);
    }
    static bool SegmentCrosses(const Box& b, const glm::vec3& from, const glm::vec3& invDir, float length, float grow);
    // Far enough for any level; keeps cell indexes well inside int range.
    static constexpr float kMaxCoordinate = 1.0e6f;
    // ForEachInBox handing fn(slot, padded box) too.
    template <class Fn>
    void BoxesIn(const glm::vec3& min, const glm::vec3& max, Fn&& fn);
    // VisitCell for the boxes overlapping q, handing fn(slot, box).
    template <class Fn>
    void VisitOverlapping(const Cell& c, uint32_t stamp, const Box& q, Fn&& fn);
    // Visits the small boxes filed under one cell, each once per query.
    template <class Fn>
    void VisitCell(const Cell& c, uint32_t stamp, Fn&& fn);

    float pad_;
    std::vector<Box> boxes_;       // padded, by slot
    std::vector<uint8_t> live_;    // by slot
    std::vector<uint8_t> flags_;   // by slot
    std::vector<uint32_t> stamp_;  // by slot: the last query that visited it
    uint32_t stampNow_ = 0;
    bool dirty_ = true;

    std::vector<Cell> firstCell_, lastCell_;  // by slot, for the small boxes
    std::vector<uint32_t> small_, large_;
    std::vector<uint32_t> byFlags_;      // scratch of Build: the small boxes by flags, then slot
    std::vector<uint32_t> bucketStart_;  // bucket b's items are [start[b], start[b + 1])
    std::vector<Item> items_;
    std::vector<uint32_t> scratch_;
    // A crowd packed into a road fills most of the cells over its bounds: then each cell has a
    // bucket of its own, numbered across the bounds, and no two cells share one. Sparse worlds
    // hash the cells into bucketMask_ + 1 buckets instead.
    uint32_t buckets_ = 0;
    uint32_t bucketMask_ = 0;
    uint32_t denseColumns_ = 0, denseRows_ = 0;  // 0 when hashed
    Cell denseFirst_{0, 0};
    Box gridBounds_;  // of the small boxes
};

// --- template bodies -------------------------------------------------------------------------

template <class Fn, class Filter>
void BroadPhase::ForEachPair(Fn&& fn, Filter&& wanted) {
    if (dirty_) Build();
    const bool hashed = denseColumns_ == 0;  // else a bucket holds one cell only
    for (uint32_t b = 0; b < buckets_; ++b) {
        const uint32_t begin = bucketStart_[b], end = bucketStart_[b + 1];
        if (end - begin < 2) continue;
        // Where each group of the bucket starts; a byte of flags makes at most 256 groups.
        uint32_t runs[257];
        size_t groups = 0;
        for (uint32_t i = begin; i < end; ++i)
            if (i == begin || items_[i].flags != items_[i - 1].flags) runs[groups++] = i;
        runs[groups] = end;
        for (size_t ra = 0; ra < groups; ++ra) {
            for (size_t rb = ra; rb < groups; ++rb) {
                if (!wanted(items_[runs[ra]].flags, items_[runs[rb]].flags)) continue;
                for (uint32_t i = runs[ra]; i < runs[ra + 1]; ++i) {
                    const Item& p = items_[i];
                    const Box& bp = p.box;
                    for (uint32_t j = ra == rb ? i + 1 : runs[rb]; j < runs[rb + 1]; ++j) {
                        const Item& q = items_[j];
                        if (hashed && q.cell != p.cell) continue;
                        const Box& bq = q.box;
                        if (Apart(bp, bq)) continue;
                        // A pair shares every cell of its overlap; only the one holding the
                        // overlap's low corner reports it.
                        if (CellOf(glm::max(bp.min, bq.min)) != p.cell) continue;
                        if (p.slot < q.slot)
                            fn(p.slot, q.slot);
                        else
                            fn(q.slot, p.slot);
                    }
                }
            }
        }
    }
    for (size_t i = 0; i < large_.size(); ++i) {
        const uint32_t l = large_[i];
        const Box& bl = boxes_[l];
        const uint8_t fl = flags_[l];
        for (uint32_t s : small_)
            if (wanted(fl, flags_[s]) && Overlap(bl, boxes_[s])) {
                if (l < s)
                    fn(l, s);
                else
                    fn(s, l);
            }
        for (size_t j = i + 1; j < large_.size(); ++j) {
            const uint32_t m = large_[j];
            if (wanted(fl, flags_[m]) && Overlap(bl, boxes_[m])) {
                if (l < m)
                    fn(l, m);
                else
                    fn(m, l);
            }
        }
    }
}

template <class Fn>
void BroadPhase::VisitCell(const Cell& c, uint32_t stamp, Fn&& fn) {
    const uint32_t b = Bucket(c);
    const bool hashed = denseColumns_ == 0;  // else a bucket holds one cell only
    for (uint32_t i = bucketStart_[b], end = bucketStart_[b + 1]; i < end; ++i) {
        const Item& it = items_[i];
        if ((hashed && it.cell != c) || stamp_[it.slot] == stamp) continue;
        stamp_[it.slot] = stamp;
        fn(it);
    }
}

inline BroadPhase::Cell BroadPhase::CellOf(const glm::vec3& p) {
    Cell out;
    for (int k = 0; k < 2; ++k) {
        float v = p[k * 2];
        if (!(v > -kMaxCoordinate)) v = -kMaxCoordinate;  // NaN lands here too
        if (v > kMaxCoordinate) v = kMaxCoordinate;
        // floor without the library call: the value is well inside int range.
        const float q = v * (1.0f / kCell);
        const int t = static_cast<int>(q);
        out[k] = t - (q < static_cast<float>(t) ? 1 : 0);
    }
    return out;
}

inline bool BroadPhase::SegmentCrosses(const Box& b, const glm::vec3& from, const glm::vec3& invDir, float length,
                                       float grow) {
    float t0 = 0.0f, t1 = length;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.min[i] - grow, hi = b.max[i] + grow;
        if (std::abs(invDir[i]) >= 1e30f) {
            if (from[i] < lo || from[i] > hi) return false;
            continue;
        }
        float a = (lo - from[i]) * invDir[i], c = (hi - from[i]) * invDir[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

template <class Fn>
void BroadPhase::ForEachInBox(const glm::vec3& min, const glm::vec3& max, Fn&& fn) {
    BoxesIn(min, max, [&](uint32_t slot, const Box&) { fn(slot); });
}

template <class Fn>
void BroadPhase::BoxesIn(const glm::vec3& min, const glm::vec3& max, Fn&& fn) {
    if (dirty_) Build();
    const Box q{min, max};
    for (uint32_t l : large_)
        if (Overlap(q, boxes_[l])) fn(l, boxes_[l]);
    if (small_.empty() || !Overlap(q, gridBounds_)) return;
    const Box clipped{glm::max(min, gridBounds_.min), glm::min(max, gridBounds_.max)};
    const Cell lo = CellOf(clipped.min), hi = CellOf(clipped.max);
    const uint64_t cells = static_cast<uint64_t>(hi.x - lo.x + 1) * static_cast<uint64_t>(hi.y - lo.y + 1);
    if (cells > small_.size()) {
        // A query wider than the crowd: looking at every box is cheaper than every cell.
        for (uint32_t s : small_)
            if (Overlap(q, boxes_[s])) fn(s, boxes_[s]);
        return;
    }
    const uint32_t stamp = NextStamp();
    for (int x = lo.x; x <= hi.x; ++x)
        for (int z = lo.y; z <= hi.y; ++z) VisitOverlapping({x, z}, stamp, q, fn);
}

template <class Fn>
void BroadPhase::VisitOverlapping(const Cell& c, uint32_t stamp, const Box& q, Fn&& fn) {
    const uint32_t b = Bucket(c);
    const bool hashed = denseColumns_ == 0;
    for (uint32_t i = bucketStart_[b], end = bucketStart_[b + 1]; i < end; ++i) {
        const Item& it = items_[i];
        if (hashed && it.cell != c) continue;
        // A box that fails the test here fails it in every cell, so it is stamped either way.
        const bool seen = stamp_[it.slot] == stamp;
        stamp_[it.slot] = stamp;
        const Box& o = it.box;
        if (seen | Apart(q, o)) continue;
        fn(it.slot, it.box);
    }
}

template <class Fn>
void BroadPhase::ForEachOnRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow, Fn&& fn) {
    if (dirty_) Build();
    glm::vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] == 0.0f ? 1e30f : 1.0f / dir[i];
    auto onRay = [&](uint32_t s, const Box& box) {
        if (SegmentCrosses(box, from, inv, length, grow)) fn(s);
    };
    const glm::vec3 to = from + dir * length;
    if (grow > 0.0f || length < 4.0f * cellSize()) {
        // Short or fat: the cells of the segment's bounds.
        BoxesIn(glm::min(from, to) - grow, glm::max(from, to) + grow, onRay);
        return;
    }
    for (uint32_t l : large_) onRay(l, boxes_[l]);
    if (small_.empty()) return;
    // Long thin rays walk the cells they cross, clipped to where the small boxes are.
    float t0 = 0.0f, t1 = length;
    for (int i = 0; i < 3; ++i) {
        float a = (gridBounds_.min[i] - from[i]) * inv[i], b = (gridBounds_.max[i] - from[i]) * inv[i];
        if (dir[i] == 0.0f) {
            if (from[i] < gridBounds_.min[i] || from[i] > gridBounds_.max[i]) return;
            continue;
        }
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1) return;
    // Amanatides-Woo over the columns (axes x and z).
    const glm::vec3 start = from + dir * t0;
    Cell cell = CellOf(start);
    const Cell last = CellOf(from + dir * t1);
    const int axes[2] = {0, 2};
    Cell step;
    glm::vec2 next, delta;
    const float size = cellSize();
    for (int k = 0; k < 2; ++k) {
        const int i = axes[k];
        step[k] = dir[i] > 0.0f ? 1 : (dir[i] < 0.0f ? -1 : 0);
        if (step[k] == 0) {
            next[k] = delta[k] = 1e30f;
            continue;
        }
        const float boundary = static_cast<float>(cell[k] + (step[k] > 0 ? 1 : 0)) * size;
        next[k] = t0 + (boundary - start[i]) * inv[i];
        delta[k] = size * std::abs(inv[i]);
    }
    const uint32_t stamp = NextStamp();
    // The walk is bounded by the cells between the two ends, whatever rounding does.
    const Cell d = glm::abs(last - cell);
    for (int n = d.x + d.y + 2; n > 0; --n) {
        VisitCell(cell, stamp, [&](const Item& it) { onRay(it.slot, it.box); });
        if (cell == last) break;
        const int k = next.x < next.y ? 0 : 1;
        if (next[k] > t1) break;
        cell[k] += step[k];
        next[k] += delta[k];
    }
}

}  // namespace engine
