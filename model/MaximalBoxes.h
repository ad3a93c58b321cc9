// The maximal boxes of a set of cells that contain one cell.
//
// A grid has n axes of sizes s(0..n-1) (each at least 1); a cell is a
// point of it, numbered with the last axis fastest (the order of the rules
// of a decision table). A box is a product of ranges lo(k)..hi(k); it holds
// when every cell inside it belongs to the set. A holding box is maximal
// when raising one hi(k) or lowering one lo(k) by one step makes it fail.
//
// `TMaximalBoxes` lists the maximal boxes that contain a given cell of the
// set, ordered by their ranges: hi(0) descending, then hi(1) descending,
// ..., hi(n-1) descending, then lo(0) ascending, ..., lo(n-1) ascending.
// That is the order in which a depth-first growth from the cell (raising
// hi(0), ..., hi(n-1), then lowering lo(0), ..., lo(n-1), each step grown in
// turn) first reaches them, since the first path it takes to a box makes
// all its hi(0) steps first, then all its hi(1) steps, and so on.
//
// The search does not walk the boxes between the cell and its maximal
// boxes (their number grows exponentially with the axes). It finds the
// nearest cells outside the set (a cell p outside the set whose bounding
// box with the given cell holds but for p itself; every other cell outside
// lies beyond one of them), which costs one visit of each cell that some
// maximal box through the given cell covers, and then chooses, axis by
// axis, how far each box reaches so that it stops short of every nearest
// cell outside and cannot reach further.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mivo {

// The axes of a grid and the numbering of its cells.
class TBoxGrid {
public:
    // Sizes of the axes, each at least 1; at most 2^31 - 1 cells.
    explicit TBoxGrid(std::vector<int> sizes);

    std::size_t Axes() const { return sizes_.size(); }
    int Size(std::size_t axis) const { return sizes_[axis]; }
    std::int64_t CellCount() const { return cells_; }
    std::int64_t Stride(std::size_t axis) const { return strides_[axis]; }
    // The coordinate of the cell on the axis.
    int Coordinate(std::int64_t cell, std::size_t axis) const {
        return static_cast<int>((cell / strides_[axis]) % sizes_[axis]);
    }
    std::vector<int> Coordinates(std::int64_t cell) const;
    std::int64_t Cell(const std::vector<int>& coordinates) const;

    // Calls `visit` with every cell of the box lo..hi (coordinates), in
    // cell order.
    void ForEachCell(const std::vector<int>& lo, const std::vector<int>& hi,
                     const std::function<void(std::int64_t)>& visit) const;

private:
    std::vector<int> sizes_;
    std::vector<std::int64_t> strides_;
    std::int64_t cells_ = 1;
};

// One box: its lower and upper coordinates.
struct TCellBox {
    std::vector<int> Lo;
    std::vector<int> Hi;
};

class TMaximalBoxes {
public:
    // The set is `inside` (one flag per cell of the grid); both must
    // outlive the search. Every axis has at most 256 cells.
    TMaximalBoxes(const TBoxGrid& grid, const std::vector<bool>& inside);

    // Calls `found` with every maximal box that contains `cell` (which
    // must belong to the set), in the order above.
    void Through(std::int64_t cell, const std::function<void(const TCellBox&)>& found);

private:
    // Where a box may reach from the cell: one step count per direction
    // (raising hi(k) or lowering lo(k)) that has room to move.
    struct TDirection {
        std::size_t Axis;
        bool Up;
        int Room;
    };

    void FindNearestOutside(std::int64_t cell);
    void RecordOutside(std::int64_t cell);
    void Choose(std::size_t depth);

    const TBoxGrid& grid_;
    const std::vector<bool>& inside_;

    // Per cell: how many of its neighbours towards the given cell hold
    // their bounding box with it (reset after every search).
    std::vector<std::uint8_t> reached_;
    std::vector<std::int64_t> touched_;
    // The walk: its cells with the number of axes on which each differs
    // from the given cell, and their coordinates (Axes() per cell).
    struct TWalked {
        std::int64_t Cell;
        int Apart;
    };
    std::vector<TWalked> walk_;
    std::vector<std::uint8_t> coordinates_;
    // Per axis, how far the set runs from the given cell down and up, and
    // the axes along which it runs at all.
    std::vector<int> lowest_;
    std::vector<int> highest_;
    std::vector<std::size_t> movable_;

    // The current search: the cell, its directions, and the nearest cells
    // outside as step counts (one byte per direction each), with the last
    // direction in which each one has a step.
    std::vector<int> origin_;
    std::vector<TDirection> directions_;
    std::vector<std::uint8_t> outside_;
    std::vector<std::size_t> lastStep_;

    // The backtracking state: the steps chosen so far, and per depth the
    // nearest cells outside that the chosen steps reach in every direction
    // chosen so far (`alive_`) and, for every direction chosen short of its
    // room, those that stop it one step further (`witnesses_`, segments
    // delimited by `segments_`).
    std::vector<int> steps_;
    std::vector<std::vector<std::uint32_t>> alive_;
    std::vector<std::vector<std::uint32_t>> witnesses_;
    std::vector<std::vector<std::size_t>> segments_;
    const std::function<void(const TCellBox&)>* found_ = nullptr;
};

}  // namespace mivo
