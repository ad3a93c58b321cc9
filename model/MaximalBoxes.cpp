// The maximal boxes through one cell: the nearest cells outside the set by
// a breadth-first walk from the cell, then a choice of reach per direction.
#include "model/MaximalBoxes.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/RunTime.h"

namespace mivo {

// ---------------------------------------------------------------------------
// TBoxGrid

TBoxGrid::TBoxGrid(std::vector<int> sizes) : sizes_(std::move(sizes)), strides_(sizes_.size(), 1) {
    for (std::size_t k = sizes_.size(); k-- > 0;) {
        MIVO_ASSERT(sizes_[k] >= 1, "grid axis without cells");
        strides_[k] = cells_;
        cells_ *= sizes_[k];
        MIVO_ASSERT(cells_ <= std::numeric_limits<std::int32_t>::max(), "grid too large");
    }
}

std::vector<int> TBoxGrid::Coordinates(std::int64_t cell) const {
    std::vector<int> coordinates(sizes_.size());
    for (std::size_t k = 0; k < sizes_.size(); ++k) coordinates[k] = Coordinate(cell, k);
    return coordinates;
}

std::int64_t TBoxGrid::Cell(const std::vector<int>& coordinates) const {
    std::int64_t cell = 0;
    for (std::size_t k = 0; k < sizes_.size(); ++k) cell += coordinates[k] * strides_[k];
    return cell;
}

void TBoxGrid::ForEachCell(const std::vector<int>& lo, const std::vector<int>& hi,
                           const std::function<void(std::int64_t)>& visit) const {
    const std::size_t n = sizes_.size();
    std::vector<int> at = lo;
    std::int64_t cell = Cell(lo);
    while (true) {
        visit(cell);
        // An odometer over the box, the last axis fastest.
        std::size_t k = n;
        while (k > 0) {
            --k;
            if (at[k] < hi[k]) {
                ++at[k];
                cell += strides_[k];
                break;
            }
            cell -= (at[k] - lo[k]) * strides_[k];
            at[k] = lo[k];
            if (k == 0) return;
        }
        if (n == 0) return;
    }
}

// ---------------------------------------------------------------------------
// TMaximalBoxes

TMaximalBoxes::TMaximalBoxes(const TBoxGrid& grid, const std::vector<bool>& inside)
    : grid_(grid), inside_(inside), reached_(static_cast<std::size_t>(grid.CellCount()), 0) {
    MIVO_ASSERT(inside.size() == reached_.size(), "set and grid differ");
    for (std::size_t k = 0; k < grid.Axes(); ++k)
        MIVO_ASSERT(grid.Size(k) <= 256, "grid axis too long for byte steps");
}

void TMaximalBoxes::Through(std::int64_t cell, const std::function<void(const TCellBox&)>& found) {
    MIVO_ASSERT(inside_[static_cast<std::size_t>(cell)], "maximal boxes through a cell outside the set");
    FindNearestOutside(cell);
    const std::size_t depths = directions_.size() + 1;
    steps_.assign(directions_.size(), 0);
    alive_.resize(depths);
    witnesses_.resize(depths);
    segments_.resize(depths);
    const std::size_t count = lastStep_.size();
    alive_[0].resize(count);
    for (std::size_t o = 0; o < count; ++o) alive_[0][o] = static_cast<std::uint32_t>(o);
    witnesses_[0].clear();
    segments_[0].clear();
    found_ = &found;
    Choose(0);
    found_ = nullptr;
}

// A cell p outside the set is a nearest one when the bounding box of p and
// the origin holds but for p: then each neighbour of p one step towards the
// origin holds its own bounding box with the origin. The walk visits the
// cells whose bounding box with the origin holds, nearest first, and counts
// for every cell one step further how many of its neighbours towards the
// origin it has reached; a cell reached from all of them is either inside
// (and walked on from) or a nearest cell outside.
void TMaximalBoxes::FindNearestOutside(std::int64_t cell) {
    const std::size_t n = grid_.Axes();
    origin_ = grid_.Coordinates(cell);
    directions_.clear();
    for (std::size_t k = 0; k < n; ++k)
        if (origin_[k] < grid_.Size(k) - 1) directions_.push_back({k, true, grid_.Size(k) - 1 - origin_[k]});
    for (std::size_t k = 0; k < n; ++k)
        if (origin_[k] > 0) directions_.push_back({k, false, origin_[k]});
    outside_.clear();
    lastStep_.clear();

    // Along each axis from the origin the set runs from `lowest` to
    // `highest`; no cell beyond holds its bounding box with the origin, and
    // of the cells beyond only the one next to the run on the axis itself
    // is a nearest one outside. The walk stays within the runs.
    lowest_.assign(n, 0);
    highest_.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t stride = grid_.Stride(k);
        int c = origin_[k];
        while (c + 1 < grid_.Size(k) && inside_[static_cast<std::size_t>(cell + (c + 1 - origin_[k]) * stride)]) ++c;
        highest_[k] = c;
        if (c + 1 < grid_.Size(k)) RecordOutside(cell + (c + 1 - origin_[k]) * stride);
        c = origin_[k];
        while (c > 0 && inside_[static_cast<std::size_t>(cell - (origin_[k] - c + 1) * stride)]) --c;
        lowest_[k] = c;
        if (c > 0) RecordOutside(cell - (origin_[k] - c + 1) * stride);
    }

    // Each cell walked differs from the origin on `Apart` axes: it has that
    // many neighbours towards the origin.
    walk_.assign(1, {cell, 0});
    coordinates_.assign(origin_.begin(), origin_.end());
    auto reach = [&](std::size_t from, std::size_t axis, int step, int apart) {
        const std::int64_t next = walk_[from].Cell + step * grid_.Stride(axis);
        std::uint8_t& count = reached_[static_cast<std::size_t>(next)];
        if (count == 0) touched_.push_back(next);
        if (++count < apart) return;
        if (!inside_[static_cast<std::size_t>(next)]) {
            RecordOutside(next);
            return;
        }
        walk_.push_back({next, apart});
        const std::size_t base = coordinates_.size();
        coordinates_.resize(base + n);
        std::copy_n(coordinates_.begin() + static_cast<std::ptrdiff_t>(from * n), n,
                    coordinates_.begin() + static_cast<std::ptrdiff_t>(base));
        coordinates_[base + axis] = static_cast<std::uint8_t>(coordinates_[base + axis] + step);
    };
    // Only the axes along which the set runs from the origin.
    movable_.clear();
    for (std::size_t k = 0; k < n; ++k)
        if (lowest_[k] < highest_[k]) movable_.push_back(k);
    for (std::size_t w = 0; w < walk_.size(); ++w) {
        for (std::size_t k : movable_) {
            const int c = coordinates_[w * n + k];
            const int apart = walk_[w].Apart + (c == origin_[k] ? 1 : 0);
            if (c >= origin_[k] && c < highest_[k]) reach(w, k, 1, apart);
            if (c <= origin_[k] && c > lowest_[k]) reach(w, k, -1, apart);
        }
    }
    for (std::int64_t t : touched_) reached_[static_cast<std::size_t>(t)] = 0;
    touched_.clear();
}

void TMaximalBoxes::RecordOutside(std::int64_t cell) {
    std::size_t last = 0;
    for (std::size_t d = 0; d < directions_.size(); ++d) {
        const TDirection& direction = directions_[d];
        const int c = grid_.Coordinate(cell, direction.Axis);
        const int step = direction.Up ? c - origin_[direction.Axis] : origin_[direction.Axis] - c;
        outside_.push_back(static_cast<std::uint8_t>(std::max(step, 0)));
        if (step > 0) last = d;
    }
    lastStep_.push_back(last);
}

// Chooses the steps of direction `depth` from the most to none, so that the
// boxes come out in the order of the header. A choice must stop short of
// every nearest cell outside whose steps lie within the steps chosen; a
// choice short of the direction's room needs a nearest cell outside one
// step further (else the box could grow there), and every such cell of an
// earlier direction must stay within the steps chosen since.
void TMaximalBoxes::Choose(std::size_t depth) {
    const std::size_t directions = directions_.size();
    if (depth == directions) {
        TCellBox box{origin_, origin_};
        for (std::size_t d = 0; d < directions; ++d) {
            const TDirection& direction = directions_[d];
            if (direction.Up) box.Hi[direction.Axis] += steps_[d];
            else box.Lo[direction.Axis] -= steps_[d];
        }
        (*found_)(box);
        return;
    }
    auto step = [&](std::uint32_t o) { return static_cast<int>(outside_[o * directions + depth]); };
    const std::vector<std::uint32_t>& alive = alive_[depth];
    const std::vector<std::uint32_t>& witnesses = witnesses_[depth];
    const std::vector<std::size_t>& segments = segments_[depth];
    const int room = directions_[depth].Room;

    // The most steps: short of every alive cell whose last step is here.
    int most = room;
    for (std::uint32_t o : alive)
        if (lastStep_[o] == depth) most = std::min(most, step(o) - 1);

    std::vector<std::uint32_t>& nextAlive = alive_[depth + 1];
    std::vector<std::uint32_t>& nextWitnesses = witnesses_[depth + 1];
    std::vector<std::size_t>& nextSegments = segments_[depth + 1];
    for (int chosen = most; chosen >= 0; --chosen) {
        nextWitnesses.clear();
        nextSegments.clear();
        bool starved = false;
        std::size_t begin = 0;
        for (std::size_t end : segments) {
            const std::size_t first = nextWitnesses.size();
            for (std::size_t i = begin; i < end; ++i)
                if (step(witnesses[i]) <= chosen) nextWitnesses.push_back(witnesses[i]);
            begin = end;
            if (nextWitnesses.size() == first) {
                starved = true;
                break;
            }
            nextSegments.push_back(nextWitnesses.size());
        }
        // Fewer steps keep fewer of them still.
        if (starved) break;
        if (chosen < room) {
            const std::size_t first = nextWitnesses.size();
            for (std::uint32_t o : alive)
                if (step(o) == chosen + 1) nextWitnesses.push_back(o);
            if (nextWitnesses.size() == first) continue;
            nextSegments.push_back(nextWitnesses.size());
        }
        nextAlive.clear();
        for (std::uint32_t o : alive)
            if (step(o) <= chosen) nextAlive.push_back(o);
        steps_[depth] = chosen;
        Choose(depth + 1);
    }
}

}  // namespace mivo
