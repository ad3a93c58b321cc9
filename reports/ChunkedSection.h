// The chunked section: a section that shows one of its tables in chunks of
// columns, each chunk repeating the table's key columns.
//
// What it promises: the plan of a section's box (the chunks, the width of
// every column in every chunk, the boxes of the key columns) is worked out
// once when the box is made, and every chunk is built from it again as the
// page flow reaches it (TDeferredBox): the elements must not change while
// the formatter runs. A key column has one width in every chunk, so that
// a key cell's box is built once and copied into every chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/ColumnFit.h"
#include "reports/Table.h"

namespace mivo {

// A section that shows one of its tables in chunks of columns, each chunk
// laid out as the section is (its children in order, the table showing
// only the chunk's columns) and paginated as the section would be (its
// page-break mode applies to every chunk). Every chunk repeats the table's
// first KeyColumns columns and its last TrailingKeyColumns columns and
// takes some of the others: without a width
// ChunkColumns of them; given a width, as few chunks as fit it, each of at
// most ChunkColumns and at least one column, their sizes as even as the
// widths allow. On a page the cells of the heading row may wrap into
// HeadingLines lines (with 0, into as many as their words need), so a
// column is sized by its other cells and its heading wrapped (a key column
// of tree items by its share of the width at most); a chunk that is still
// too wide narrows its columns of natural width as a table does
// (FitColumnWidths), whose paragraphs wrap.
// Chunks after the first show NextHeading in place of the section's first
// child, its heading.
//
// Every cell is measured a fixed number of times for a box of the
// section, however many chunks there are.
class TRptChunkedSection : public TRptSection {
public:
    explicit TRptChunkedSection(TRpt* owner);
    ~TRptChunkedSection() override;
    const char* ClassName() const override { return "TRptChunkedSection"; }

    TRptLine& NextHeading() { return *nextHeading_; }
    // The table shown in chunks, one of the children (null: shown whole).
    TRptTable* ChunkedTable = nullptr;
    std::int32_t KeyColumns = 1;
    // The table's last columns shown in every chunk too, after the
    // chunk's own (a result that the rows are read by).
    std::int32_t TrailingKeyColumns = 0;
    std::int32_t ChunkColumns = 5;
    // Lines a heading cell (TRptCell::InHeadingRow) may take when the
    // chunks are sized; 0: as many as its words need, none of them cut.
    std::int32_t HeadingLines = 3;

    // The columns after the key columns, chunk by chunk, for the width
    // (natural widths below 1); measures the table's cells given a width.
    std::vector<std::vector<int>> ColumnChunks(std::int32_t width);

    std::unique_ptr<TBox> CreateNaturalBox() override;
    std::unique_ptr<TBox> CreateBoxForWidth(std::int32_t width) override;

private:
    // The widths chunks are sized and laid out by, measured once for a box
    // of the section, per column: its natural width, the least its cells
    // take without a text running out of them (Least), and what it takes
    // with its heading cells wrapped into HeadingLines lines (Compact).
    struct TColumnMeasures {
        std::vector<std::int32_t> Natural;
        std::vector<std::int32_t> Least;
        std::vector<std::int32_t> Compact;
        // The least width at which the column's heading takes HeadingLines
        // lines with its words whole (0: no heading), given a width.
        std::vector<std::int32_t> HeadingFloor;
        // Of the columns of proportional width, given a width.
        std::vector<TColumnNeeds> Needs;
        std::int32_t Separator = 0;
        std::vector<std::vector<TRptCell*>> Cells;  // of each column, given a width
    };
    // Computes the table's columns at natural widths and measures them;
    // Least and Compact only given a width (else they are Natural).
    TColumnMeasures MeasureColumns(std::int32_t width);
    // Compact for one column from its one-column cells.
    std::int32_t CompactWidth(const std::vector<TRptCell*>& cells, std::int32_t least, std::int32_t natural) const;
    // HeadingFloor for one column from its one-column cells.
    std::int32_t HeadingFloorWidth(const std::vector<TRptCell*>& cells, std::int32_t natural) const;
    int KeyCount() const;
    int TrailingKeyCount() const;
    // The width key column `column` takes in every chunk at the width.
    std::int32_t KeyColumnWidth(int column, std::int32_t width) const;
    std::vector<std::vector<int>> ChunksOf(const TColumnMeasures& measures, std::int32_t width) const;
    // Natural widths where the columns fit the width; else the columns
    // give up width down to Compact, the widest first (their headings
    // wrap), and when that is not enough as a table's columns do.
    std::vector<std::int32_t> WidthsOf(const TColumnMeasures& measures, const std::vector<int>& columns,
                                       std::int32_t width) const;
    // The widths of the columns of every chunk (ColumnsOfChunk), fitted as
    // a table's are, except that a key column has one width in all chunks:
    // the narrowest any chunk would give it. A chunk that would give a key
    // column more fits its own columns into the rest of the width.
    std::vector<std::vector<std::int32_t>> ChunkWidths(const TColumnMeasures& measures,
                                                       const std::vector<std::vector<int>>& chunks,
                                                       std::int32_t width) const;
    // The key columns, the chunk's and the trailing key columns.
    std::vector<int> ColumnsOfChunk(const std::vector<int>& chunk) const;
    // The chunk's columns and the trailing key columns.
    std::vector<int> OwnColumnsOf(const std::vector<int>& chunk) const;
    // The section's box: a deferred box for each chunk (TDeferredBox), so
    // that the page flow holds the boxes of one chunk at a time.
    std::unique_ptr<TBox> BuildChunks(bool forWidth, std::int32_t width);
    // What every chunk's box is built from, worked out once for a box of
    // the section.
    struct TChunkPlan;
    // The box of chunk k of the plan; `measuring`: only to be measured,
    // with stand-ins for the cells of the key columns that are copied.
    std::unique_ptr<TBox> BuildChunk(const TChunkPlan& plan, std::size_t k, bool measuring);

    std::unique_ptr<TRptLine> nextHeading_;
};

}  // namespace mivo
