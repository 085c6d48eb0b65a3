// The grid against brute force over a crowd with big, small, stacked and far-off boxes. A crowd
// with a box far off is hashed into buckets; one without it has a bucket for every cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/internal/broad_phase.h"

namespace {

// The same boxes held twice: in lo and hi for brute force, and in the grid under the same index.
// The index is the identity both sides report, so the vectors must never be reordered or
// shortened.
struct Crowd {
    std::vector<glm::vec3> lo, hi;
    // The padding the grid adds around each box. The 0.01f in the brute-force checks below has to
    // match it, or pairs and hits near the limit will differ.
    engine::BroadPhase grid{0.01f};

    explicit Crowd(uint32_t seed, bool farOff = true) {
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves a 24-bit number, which a float holds exactly, so the
            // result is at least 0 and stays below 1.
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 400; ++i) {
            glm::vec3 c{(next() - 0.5f) * 30.0f, (next() - 0.5f) * 6.0f, (next() - 0.5f) * 30.0f};
            glm::vec3 h{next() * 1.5f, next() * 1.5f, next() * 1.5f};
            if (i % 50 == 0) h = {20.0f, 0.5f, 20.0f};            // ground-sized: left out of the grid
            // Floor rounds down, so -0.5 goes to -2 and 5.3 goes to 4. Only the centre is snapped;
            // the half size stays as drawn.
            if (i % 37 == 0) c = glm::floor(c / 2.0f) * 2.0f;     // on cell borders
            // This comes after the random draws, so with or without the far box a seed gives the
            // same crowd except for slot 7.
            if (i == 7 && farOff) c = {5000.0f, 0.0f, -5000.0f};  // far away
            lo.push_back(c - h);
            hi.push_back(c + h);
            grid.Set(static_cast<uint32_t>(i), lo.back(), hi.back());
        }
        // The cleared boxes stay in lo and hi to keep the indices aligned, and Live must name the
        // same three. Slot 250 is a ground-sized one, so removal is tried for both kinds of box.
        for (uint32_t gone : {3u, 99u, 250u}) grid.Clear(gone);
    }
    bool Live(size_t i) const { return i != 3 && i != 99 && i != 250; }
    // Both boxes are padded, so a gap of 0.015 still counts as near while 0.03 does not. Exact
    // contact of the padded boxes counts too.
    bool Near(size_t a, size_t b) const {
        for (int k = 0; k < 3; ++k)
            if (lo[a][k] - 0.01f > hi[b][k] + 0.01f || lo[b][k] - 0.01f > hi[a][k] + 0.01f) return false;
        return true;
    }
};

TEST(BroadPhase, ReportsEachOverlappingPairOnceAndNoOther) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Seeds 1 to 3 include the far box and seed 4 does not, so both bucket layouts are tried.
        Crowd crowd(seed, seed != 4);
        std::set<std::pair<uint32_t, uint32_t>> expected;
        for (uint32_t a = 0; a < crowd.lo.size(); ++a)
            for (uint32_t b = a + 1; b < crowd.lo.size(); ++b)
                if (crowd.Live(a) && crowd.Live(b) && crowd.Near(a, b)) expected.insert({a, b});
        std::vector<std::pair<uint32_t, uint32_t>> found;
        // A vector keeps repeats that the set below would swallow, so comparing the two sizes
        // exposes a pair reported twice. Expected pairs have the smaller index first, so the grid
        // must report them that way round.
        crowd.grid.ForEachPair([&](uint32_t a, uint32_t b) { found.push_back({a, b}); });
        std::set<std::pair<uint32_t, uint32_t>> unique(found.begin(), found.end());
        EXPECT_EQ(unique.size(), found.size()) << "a pair reported twice";
        EXPECT_EQ(unique, expected);
    }
}

TEST(BroadPhase, PairFilterOnFlagsLeavesOutExactlyThePairsItRefuses) {
    Crowd crowd(5);
    // Three kinds mixed through the cells; kind 2 pairs with nothing of its own kind.
    auto kind = [](uint32_t i) { return static_cast<uint8_t>(i % 3 == 0 ? 2 : i % 3); };
    // Flags are also set on the cleared slots, which must not bring them back into the pairs.
    for (uint32_t i = 0; i < crowd.lo.size(); ++i) crowd.grid.SetFlags(i, kind(i));
    // The answer is the same with a and b swapped, so it does not matter in which order the grid
    // passes the flags.
    auto wanted = [](uint8_t a, uint8_t b) { return !(a == 2 && b == 2); };
    std::set<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t a = 0; a < crowd.lo.size(); ++a)
        for (uint32_t b = a + 1; b < crowd.lo.size(); ++b)
            if (crowd.Live(a) && crowd.Live(b) && crowd.Near(a, b) && wanted(kind(a), kind(b))) expected.insert({a, b});
    std::vector<std::pair<uint32_t, uint32_t>> found;
    crowd.grid.ForEachPair([&](uint32_t a, uint32_t b) { found.push_back({a, b}); }, wanted);
    std::set<std::pair<uint32_t, uint32_t>> unique(found.begin(), found.end());
    EXPECT_EQ(unique.size(), found.size()) << "a pair reported twice";
    EXPECT_EQ(unique, expected);
}

TEST(BroadPhase, RaysAndBoxesFindEveryBoxTheyCross) {
    for (bool farOff : {true, false}) {
        Crowd crowd(7, farOff);
        uint32_t seed = 99;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // Centred on zero, from -0.5 up to but not including 0.5, so the starts below spread
            // over 40 by 8 by 40 around the origin.
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
        };
        for (int q = 0; q < 60; ++q) {
            const glm::vec3 from{next() * 40.0f, next() * 8.0f, next() * 40.0f};
            glm::vec3 dir{next(), next() * 0.2f, next()};
            if (q % 10 == 0) dir = {0.0f, 0.0f, 1.0f};   // along a grid axis
            if (q % 10 == 1) dir = {0.0f, -1.0f, 0.0f};  // straight down
            dir = glm::normalize(dir);
            // Odd queries are long and even ones short, so the rays along z are always 1.5 long
            // and those straight down always 60. Every third query is also widened by 0.3.
            const float length = q % 2 ? 60.0f : 1.5f;
            const float grow = q % 3 == 0 ? 0.3f : 0.0f;
            std::set<uint32_t> expected, found;
            // Dense sampling of the segment against the grown, padded boxes.
            for (int k = 0; k <= 3000; ++k) {
                // Samples on a ray of 60 lie 0.02 apart, so a box clipped only at a corner can
                // slip between them. That is why found may hold more than expected.
                const glm::vec3 p = from + dir * (length * static_cast<float>(k) / 3000.0f);
                for (uint32_t s = 0; s < crowd.lo.size(); ++s)
                    if (crowd.Live(s) && p.x >= crowd.lo[s].x - 0.01f - grow && p.x <= crowd.hi[s].x + 0.01f + grow &&
                        p.z >= crowd.lo[s].z - 0.01f - grow && p.z <= crowd.hi[s].z + 0.01f + grow &&
                        p.y >= crowd.lo[s].y - 0.01f - grow && p.y <= crowd.hi[s].y + 0.01f + grow)
                        expected.insert(s);
            }
            // insert fails on a second visit, so a box spanning several cells must still be
            // reported once.
            crowd.grid.ForEachOnRay(from, dir, length, grow, [&](uint32_t s) { EXPECT_TRUE(found.insert(s).second); });
            // Sampling can only miss a box, never invent one.
            for (uint32_t s : expected) EXPECT_TRUE(found.count(s)) << "ray " << q << " missed box " << s;

            const glm::vec3 lo = from - glm::vec3(2.0f), hi = from + glm::vec3(2.0f, 1.0f, 3.0f);
            std::set<uint32_t> inBox, expectBox;
            for (uint32_t s = 0; s < crowd.lo.size(); ++s)
                if (crowd.Live(s) && glm::all(glm::lessThanEqual(crowd.lo[s] - 0.01f, hi)) &&
                    glm::all(glm::lessThanEqual(lo, crowd.hi[s] + 0.01f)))
                    expectBox.insert(s);
            crowd.grid.ForEachInBox(lo, hi, [&](uint32_t s) { EXPECT_TRUE(inBox.insert(s).second); });
            // Unlike the ray check this is exact, because the overlap test needs no sampling. Only
            // the stored boxes are padded here, not the query box.
            EXPECT_EQ(inBox, expectBox);
        }
    }
}

}  // namespace
