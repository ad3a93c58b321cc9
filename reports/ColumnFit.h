// How far the columns of a table may be narrowed and how they are
// narrowed to fit a width: what the cells of a column need (measured once),
// the limits that follows from it, and the fitting itself. Plain
// arithmetic over widths, apart from measuring the cells.
//
// One vocabulary throughout: a column's `least` width is the narrowest at
// which no text runs out of its cells (a few characters, or a number or
// "value:count" item that never breaks); its `leastUnwrapped` width is the
// narrowest at all, below `least`, for when even the least widths leave
// the page.
#pragma once

#include <cstdint>
#include <vector>

namespace mivo {

class TRptField;

// What the cells of a column need whatever its width, measured once: the
// widest word of all cells and of those below the heading row, the widest
// least width, whether a cell holds a tree item, and the widest least
// width of a cell that cannot wrap (at least one unit).
struct TColumnNeeds {
    std::int32_t words = 0;
    std::int32_t bodyWords = 0;
    std::int32_t least = 0;
    bool tree = false;
    std::int32_t leastUnwrapped = 1;
};

// The share of a table's width (in percent) that a column of tree items
// takes at most when the table must be narrowed, and that width.
inline constexpr int TreeColumnSharePercent = 50;
std::int32_t TreeColumnCeiling(std::int32_t room);

// How far a column may be narrowed: `words` keeps every word whole,
// `bodyWords` every word below the heading row (the table's first row),
// `least` is its least width (a few characters, or a number or
// "value:count" item); `most` is its widest (a column of tree items keeps
// to its share). `leastUnwrapped` is the narrowest it goes where even the
// least widths leave the page: the width of its widest cell that cannot
// wrap, else one unit (a character in text), so that an item wider than
// any column it can get breaks rather than run over the next column. A
// column of fixed width keeps its width.
struct TColumnLimits {
    std::int32_t words;
    std::int32_t bodyWords;
    std::int32_t least;
    std::int32_t most;
    std::int32_t leastUnwrapped = 1;
};
// From what the cells of a column need (MeasureColumnNeeds, Table.h).
TColumnLimits ColumnLimits(const TRptField& field, const TColumnNeeds& needs, std::int32_t width, std::int32_t room);

// Narrows the widths until they add up to at most `room`: first down to
// their `most`; then, widest first, down to their `words` where all words
// fit so; else down to their `bodyWords` (heading words break first) where
// those fit; else, widest first, down to their `least`; and where those
// do not fit either, widest first down to their `leastUnwrapped`.
void FitColumnWidths(std::vector<std::int32_t>& widths, const std::vector<TColumnLimits>& limits, std::int32_t room);

// Narrows the widths, widest first, until they add up to at most `room`
// (all of them cut to one cap); none goes below its `lowest`, so where
// those do not fit the widths end at them.
void NarrowColumns(std::vector<std::int32_t>& widths, const std::vector<std::int32_t>& lowest, std::int32_t room);

}  // namespace mivo
