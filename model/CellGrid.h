// The cells of the option-data table in one compact list.
//
// A table of a million options, or millions of rows in a hostile file,
// cannot afford a list object per row: the cells of all rows lie in one
// TValueStrings, and each line of the grid is a range of it. A line is a
// row when the grid runs by rows, a column when it runs by columns; the
// reader picks the direction in which the text's lines run, so that every
// line read is appended at the end of the list.
//
// A line holds its cells up to the last one set; the cells after it are
// empty strings, so adding a row or a column costs nothing but a count.
// Setting a cell past the end of a line that is not the last in the list
// moves that line to the end (its old place is left unused).
//
// Indices outside the grid raise ERangeError ("Range check error").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/RunTime.h"
#include "model/ValueStrings.h"

namespace mivo {

class TCellGrid {
public:
    // An empty grid running by rows, or by columns.
    explicit TCellGrid(bool by_columns = false) : by_columns_(by_columns) {}

    // Empties the grid and sets its direction.
    void Clear(bool by_columns);
    bool ByColumns() const { return by_columns_; }

    std::size_t Rows() const { return by_columns_ ? items_ : start_.size(); }
    std::size_t Cols() const { return by_columns_ ? start_.size() : items_; }

    // Another row / column, all of its cells empty.
    void AddRow() {
        if (by_columns_) ++items_;
        else AddLine();
    }
    void AddColumn() {
        if (by_columns_) AddLine();
        else ++items_;
    }

    // Get and AppendToLastLine are kept inline for the loops over whole
    // tables.
    std::string_view Get(std::size_t row, std::size_t col) const {
        CheckCell(row, col);
        const std::size_t line = LineOf(row, col), item = ItemOf(row, col);
        if (item >= length_[line]) return {};
        return cells_.Get(start_[line] + item);
    }
    void Set(std::size_t row, std::size_t col, std::string_view value);

    // Appends a cell to the last line (the last row, or the last column):
    // the cell after its last one. Readers fill a line with it, in order.
    void AppendToLastLine(std::string_view value) {
        const std::size_t line = start_.size() - 1;
        if (start_.empty() || length_[line] >= items_) throw ERangeError();
        if (!EndsList(line)) MoveToEnd(line);
        cells_.push_back(value);
        ++length_[line];
    }

    // Appends `values` to the last line, in order, as AppendToLastLine does
    // one by one: readers gather the cells of a line in a list of their
    // own and hand them over at once (a copy of bytes where both lists
    // hold single values only).
    void AppendToLastLine(const TValueStrings& values);

    // Where the cells of a line lie in Cells(): `count` cells from `first`,
    // the line's further cells being empty. For loops over whole lines,
    // which read the one list directly. Range checked.
    struct TLineCells {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    TLineCells LineCells(std::size_t line) const {
        CheckIndex(line, start_.size());
        return {static_cast<std::size_t>(start_[line]), length_[line]};
    }
    const TValueStrings& Cells() const { return cells_; }

    // A copy of a row as a value list of Cols() entries.
    TValueStrings Row(std::size_t row) const;
    // Copies of a few rows at once, in the order given: by columns, the
    // grid is swept once for all of them.
    std::vector<TValueStrings> RowsOf(std::span<const std::size_t> rows) const;
    // Appends a row whose cells are `values`, cut or padded to Cols(); by
    // rows, the row shares nothing and costs a copy of the values.
    void AppendRow(const TValueStrings& values);

    // Room for that many lines of `items` cells (a hint).
    void Reserve(std::size_t lines, std::size_t items);

private:
    void AddLine();
    // The line and the cell within it of a row and a column (range checked).
    std::size_t LineOf(std::size_t row, std::size_t col) const { return by_columns_ ? col : row; }
    std::size_t ItemOf(std::size_t row, std::size_t col) const { return by_columns_ ? row : col; }
    void CheckCell(std::size_t row, std::size_t col) const {
        if (row >= Rows() || col >= Cols()) throw ERangeError();
    }
    bool EndsList(std::size_t line) const { return start_[line] + length_[line] == cells_.size(); }
    // Moves a line to the end of the list, where it can grow.
    void MoveToEnd(std::size_t line);

    bool by_columns_;
    std::size_t items_ = 0;  // cells in a full line
    TValueStrings cells_;
    // Per line: where its cells start in cells_, and how many it holds.
    TLargeVector<std::uint64_t> start_;
    TLargeVector<std::uint32_t> length_;
    std::size_t unused_ = 0;  // cells left behind by moved lines
};

}  // namespace mivo
