/*
 * Keeps every cell of the grid in one TValueStrings, with each line a range given by start_ and
 * length_; cells past a line's length read as empty. Set and AppendToLastLine grow a line in place
 * only while it ends the list; otherwise MoveToEnd first copies it to the end and counts the
 * abandoned cells in unused_, rebuilding the list when those dominate. RowsOf reads rows straight
 * from their ranges by rows, or sweeps each column once by columns.
 */
#include "model/CellGrid.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/RunTime.h"

namespace mivo {

void TCellGrid::Clear(bool by_columns) {
    by_columns_ = by_columns;
    items_ = 0;
    cells_.clear();
    // Swapping with fresh vectors hands the old storage to temporaries that are destroyed, so it
    // is released rather than only emptied.
    TLargeVector<std::uint64_t>().swap(start_);
    TLargeVector<std::uint32_t>().swap(length_);
    unused_ = 0;
}

void TCellGrid::AddLine() {
    start_.push_back(cells_.size());
    // start_ and length_ must stay the same size; if the second push fails, the first is undone
    // before the error goes on.
    try {
        length_.push_back(0);
    } catch (...) {
        start_.pop_back();
        throw;
    }
}

void TCellGrid::Set(std::size_t row, std::size_t col, std::string_view value) {
    CheckCell(row, col);
    const std::size_t line = LineOf(row, col), item = ItemOf(row, col);
    // A cell within the stored length is overwritten in place, with no move.
    if (item < length_[line]) return cells_.Set(start_[line] + item, value);
    if (value.empty()) return;  // already empty
    if (!EndsList(line)) MoveToEnd(line);
    // Pads with empty cells up to the item: length 2 and item 5 add three empties, then the value,
    // giving length 6.
    cells_.resize(cells_.size() + (item - length_[line]));
    cells_.push_back(value);
    length_[line] = static_cast<std::uint32_t>(item + 1);
}

void TCellGrid::AppendToLastLine(const TValueStrings& values) {
    if (values.empty()) return;
    const std::size_t line = start_.size() - 1;
    // start_.empty() is tested first, so length_[line] is read only when a line exists; the values
    // must fit in the items_ - length_[line] cells still free.
    if (start_.empty() || values.size() > items_ - length_[line]) throw ERangeError();
    if (!EndsList(line)) MoveToEnd(line);
    cells_.AppendRange(values, 0, values.size());
    length_[line] = static_cast<std::uint32_t>(length_[line] + values.size());
}

void TCellGrid::MoveToEnd(std::size_t line) {
    const std::size_t first = start_[line], count = length_[line];
    // Most lines are moved in hostile files only; once the cells left
    // behind outnumber the cells in use, the list is rebuilt without them.
    if (unused_ + count > cells_.size() / 2 && unused_ + count > 4096) {
        TValueStrings packed;
        packed.reserve(cells_.size() - unused_);
        for (std::size_t l = 0; l < start_.size(); ++l) {
            const std::size_t at = packed.size();
            if (l != line) packed.AppendRange(cells_, start_[l], start_[l] + length_[l]);
            // The moved line gets a start here too, which is overwritten below once its cells are
            // placed last.
            start_[l] = at;
        }
        const std::size_t at = packed.size();
        packed.AppendRange(cells_, first, first + count);
        start_[line] = at;
        cells_.swap(packed);
        unused_ = 0;
        return;
    }
    const std::size_t at = cells_.size();
    cells_.AppendRange(cells_, first, first + count);
    start_[line] = at;
    // The line's old range stays in cells_ but is no longer referenced.
    unused_ += count;
}

TValueStrings TCellGrid::Row(std::size_t row) const { return std::move(RowsOf({&row, 1}).front()); }

std::vector<TValueStrings> TCellGrid::RowsOf(std::span<const std::size_t> rows) const {
    for (const std::size_t row : rows) CheckIndex(row, Rows());
    std::vector<TValueStrings> lists(rows.size());
    if (!by_columns_) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            lists[k].AppendRange(cells_, start_[rows[k]], start_[rows[k]] + length_[rows[k]]);
            // Pads the stored cells with empty strings up to Cols().
            lists[k].resize(Cols());
        }
        return lists;
    }
    // Across the columns: the empty cells are there already. Single
    // values, the common case, are gathered as bytes.
    std::span<const unsigned char> bytes;
    if (cells_.SingleBytes(bytes)) {
        std::vector<TLargeVector<unsigned char>> gathered(rows.size(), TLargeVector<unsigned char>(Cols(), 0));
        for (std::size_t col = 0; col < Cols(); ++col) {
            const std::size_t start = start_[col], length = length_[col];
            for (std::size_t k = 0; k < rows.size(); ++k)
                if (rows[k] < length) gathered[k][col] = bytes[start + rows[k]];
        }
        for (std::size_t k = 0; k < rows.size(); ++k) lists[k] = TValueStrings::FromSingleBytes(std::move(gathered[k]));
        return lists;
    }
    for (TValueStrings& list : lists) list.resize(Cols());
    for (std::size_t col = 0; col < Cols(); ++col) {
        const std::size_t start = start_[col], length = length_[col];
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (rows[k] >= length) continue;
            const std::string_view value = cells_.Get(start + rows[k]);
            // Empty values are skipped: the list is already empty there after the resize.
            if (!value.empty()) lists[k].Set(col, value);
        }
    }
    return lists;
}

void TCellGrid::AppendRow(const TValueStrings& values) {
    // Values beyond Cols() are dropped; by rows the new row is the last line, so its cells are
    // appended directly.
    const std::size_t count = std::min(values.size(), Cols());
    AddRow();
    const std::size_t row = Rows() - 1;
    if (!by_columns_) {
        cells_.AppendRange(values, 0, count);
        length_[row] = static_cast<std::uint32_t>(count);
        return;
    }
    for (std::size_t col = 0; col < count; ++col) Set(row, col, values.Get(col));
}

void TCellGrid::Reserve(std::size_t lines, std::size_t items) {
    start_.reserve(lines);
    length_.reserve(lines);
    // Skips the cell reservation when lines * items would overflow.
    if (items == 0 || lines <= std::numeric_limits<std::size_t>::max() / items) cells_.reserve(lines * items);
}

}  // namespace mivo
