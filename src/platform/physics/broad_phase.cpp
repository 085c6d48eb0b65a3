#include "platform/physics/internal/broad_phase.h"

#include <array>

namespace engine {
namespace {

// Boxes filed under more cells than this are tested against everything instead.
constexpr int64_t kMaxCellsPerBox = 64;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void BroadPhase::Grow(uint32_t slot) {
    boxes_.resize(slot + 1);
    live_.resize(slot + 1, 0);
    flags_.resize(slot + 1, 0);
    stamp_.resize(slot + 1, 0);
    firstCell_.resize(slot + 1);
    lastCell_.resize(slot + 1);
}

void BroadPhase::Clear(uint32_t slot) {
    if (slot < live_.size() && live_[slot]) {
        live_[slot] = 0;
        dirty_ = true;
    }
}

void BroadPhase::Build() {
    dirty_ = false;
    small_.clear();
    large_.clear();
    size_t filed = 0;
    gridBounds_ = {glm::vec3(kMaxCoordinate), glm::vec3(-kMaxCoordinate)};
    std::array<uint32_t, 257> flagStart{};
    for (uint32_t s = 0; s < boxes_.size(); ++s) {
        if (!live_[s]) continue;
        const Box& b = boxes_[s];
        if (!Finite(b.min) || !Finite(b.max)) {
            large_.push_back(s);
            continue;
        }
        const Cell lo = CellOf(b.min), hi = CellOf(b.max);
        const int64_t cells = (int64_t{hi.x} - lo.x + 1) * (int64_t{hi.y} - lo.y + 1);
        if (cells > kMaxCellsPerBox) {
            large_.push_back(s);
            continue;
        }
        firstCell_[s] = lo;
        lastCell_[s] = hi;
        small_.push_back(s);
        ++flagStart[flags_[s] + 1u];
        filed += static_cast<size_t>(cells);
        gridBounds_.min = glm::min(gridBounds_.min, b.min);
        gridBounds_.max = glm::max(gridBounds_.max, b.max);
    }
    denseColumns_ = denseRows_ = 0;
    uint32_t buckets = 16;
    const Cell first = CellOf(gridBounds_.min), last = CellOf(gridBounds_.max);
    const int64_t span = (int64_t{last.x} - first.x + 1) * (int64_t{last.y} - first.y + 1);
    if (!small_.empty() && span <= static_cast<int64_t>(2 * filed + 64)) {
        denseFirst_ = first;
        denseColumns_ = static_cast<uint32_t>(last.x - first.x + 1);
        denseRows_ = static_cast<uint32_t>(last.y - first.y + 1);
        buckets = static_cast<uint32_t>(span) + 1;  // the last one stays empty, for cells outside
    } else {
        while (buckets < filed) buckets *= 2;
        bucketMask_ = buckets - 1;
    }
    buckets_ = buckets;
    bucketStart_.assign(buckets + 1, 0u);
    // fn(cell, bucket) for each cell of a small box.
    auto eachCell = [&](uint32_t s, auto&& fn) {
        const Cell lo = firstCell_[s], hi = lastCell_[s];
        if (denseColumns_) {
            // Inside the bounds by construction: numbered on from the first cell.
            uint32_t column =
                static_cast<uint32_t>(lo.x - denseFirst_.x) * denseRows_ + static_cast<uint32_t>(lo.y - denseFirst_.y);
            for (int x = lo.x; x <= hi.x; ++x, column += denseRows_) {
                uint32_t b = column;
                for (int z = lo.y; z <= hi.y; ++z) fn(Cell(x, z), b++);
            }
            return;
        }
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.y; z <= hi.y; ++z) fn(Cell(x, z), Bucket(Cell(x, z)));
    };
    // Counting sort of (box, cell) by bucket: counts, running starts, then placement.
    for (uint32_t s : small_) eachCell(s, [&](const Cell&, uint32_t b) { ++bucketStart_[b + 1]; });
    for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    // Filed in order of flags, then slot, so each bucket's boxes come out grouped by flags. Sorting
    // inside the buckets afterwards costs a shuffle wherever bullets and walkers share a cell.
    for (size_t f = 0; f < 256; ++f) flagStart[f + 1] += flagStart[f];
    byFlags_.resize(small_.size());
    for (uint32_t s : small_) byFlags_[flagStart[flags_[s]]++] = s;
    items_.resize(filed);
    std::vector<uint32_t>& fill = scratch_;
    fill.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (uint32_t s : byFlags_) {
        const uint8_t f = flags_[s];
        eachCell(s, [&](const Cell& c, uint32_t b) { items_[fill[b]++] = {boxes_[s], s, c, f}; });
    }
}

}  // namespace engine
