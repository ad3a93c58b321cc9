#include "reports/ChunkedSection.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "model/RunTime.h"
#include "reports/Boxes.h"
#include "reports/Formatter.h"
#include "reports/LayoutChecks.h"

namespace mivo {

// --- TRptChunkedSection ---------------------------------------------------------

TRptChunkedSection::TRptChunkedSection(TRpt* owner)
    : TRptSection(owner), nextHeading_(std::make_unique<TRptLine>(this)) {}

TRptChunkedSection::~TRptChunkedSection() = default;

namespace {

// The narrowest width from `low` up to `high` at which the cell is at most
// `lines` times as tall as at `high` (where it takes one line): its
// paragraphs wrap into that many lines at most.
std::int32_t WidthForLines(TRptCell& cell, std::int32_t lines, std::int32_t low, std::int32_t high) {
    if (low >= high) return high;
    // The height of the content: a cell's own height measure is one line.
    auto height = [&](std::int32_t width) { return std::int64_t{cell.CreateBoxForWidth(width)->NaturalHeight()}; };
    const std::int64_t tallest = height(high) * std::max(1, lines);
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        if (height(mid) <= tallest) high = mid;
        else low = mid + 1;
    }
    return low;
}

// Columns cut into runs that share a line: a run of several columns fits
// `room` after `lead` (the key columns) with a separator before each
// column; a run of one column fits whatever its width.
class TColumnRuns {
public:
    TColumnRuns(const std::vector<std::int64_t>& widths, std::int64_t lead, std::int64_t separator,
                std::int64_t room)
        : lead_(lead), separator_(separator), room_(room), sums_(widths.size() + 1, 0) {
        for (std::size_t i = 0; i < widths.size(); ++i) sums_[i + 1] = sums_[i] + widths[i];
    }

    std::size_t Count() const { return sums_.size() - 1; }

    bool Fits(std::size_t first, std::size_t size) const {
        if (size <= 1) return true;
        const std::int64_t separators = separator_ * static_cast<std::int64_t>(lead_ > 0 ? size : size - 1);
        return lead_ + separators + sums_[first + size] - sums_[first] <= room_;
    }

    // Each run as long as fits, at most `most` columns.
    std::vector<std::size_t> Greedy(std::size_t most) const {
        std::vector<std::size_t> runs;
        for (std::size_t next = 0; next < Count();) {
            std::size_t size = 1;
            while (next + size < Count() && size < most && Fits(next, size + 1)) ++size;
            runs.push_back(size);
            next += size;
        }
        return runs;
    }

    // Exactly `count` runs of `low` to `high` columns that all fit; empty
    // when there are none.
    std::vector<std::size_t> Within(std::size_t count, std::size_t low, std::size_t high) const {
        const std::size_t n = Count();
        // size[i][j]: the last run's size when the first i columns make j
        // runs (0: they cannot).
        std::vector<std::vector<std::size_t>> size(n + 1, std::vector<std::size_t>(count + 1, 0));
        std::vector<std::vector<bool>> reached(n + 1, std::vector<bool>(count + 1, false));
        reached[0][0] = true;
        for (std::size_t i = 1; i <= n; ++i)
            for (std::size_t j = 1; j <= count; ++j)
                for (std::size_t k = low; k <= std::min(high, i) && !reached[i][j]; ++k)
                    if (reached[i - k][j - 1] && Fits(i - k, k)) {
                        reached[i][j] = true;
                        size[i][j] = k;
                    }
        if (!reached[n][count]) return {};
        std::vector<std::size_t> runs(count);
        for (std::size_t i = n, j = count; j > 0; --j) {
            runs[j - 1] = size[i][j];
            i -= size[i][j];
        }
        return runs;
    }

    // As few runs as the greedy cut gives, their sizes as even as the
    // widths allow (the smallest spread of sizes, tried up to a few; past
    // that the greedy cut).
    std::vector<std::size_t> Balanced(std::size_t most) const {
        std::vector<std::size_t> runs = Greedy(most);
        const std::size_t count = runs.size();
        if (count < 2) return runs;
        const std::size_t even = Count() / count;
        for (std::size_t spread = 0; spread <= 3; ++spread) {
            for (std::size_t low = even >= spread ? even - spread : 0; low <= even; ++low) {
                const std::size_t high = std::min(most, low + spread);
                if (low < 1 || high * count < Count()) continue;
                if (std::vector<std::size_t> within = Within(count, low, high); !within.empty()) return within;
            }
        }
        return runs;
    }

private:
    std::int64_t lead_;
    std::int64_t separator_;
    std::int64_t room_;
    std::vector<std::int64_t> sums_;  // of the widths before each column
};

}  // namespace

std::int32_t TRptChunkedSection::KeyColumnWidth(int column, std::int32_t width) const {
    const std::int32_t natural = ChunkedTable->GetColumnWidth(column);
    if (width <= 0 || natural <= TreeColumnCeiling(width)) return natural;
    // A column of tree items gives up what is beyond its share of the width
    // (its items wrap), so it leaves the rest to the chunk's columns.
    const auto cells = ChunkedTable->OneColumnCells();
    for (TRptCell* cell : cells[static_cast<std::size_t>(column)])
        if (cell->HoldsTree()) return TreeColumnCeiling(width);
    return natural;
}

int TRptChunkedSection::KeyCount() const {
    return ChunkedTable ? std::min(std::max(0, KeyColumns), ChunkedTable->FieldCount()) : 0;
}

int TRptChunkedSection::TrailingKeyCount() const {
    return ChunkedTable ? std::min(std::max(0, TrailingKeyColumns), ChunkedTable->FieldCount() - KeyCount()) : 0;
}

std::vector<int> TRptChunkedSection::OwnColumnsOf(const std::vector<int>& chunk) const {
    std::vector<int> columns = chunk;
    const int count = ChunkedTable->FieldCount();
    for (int c = count - TrailingKeyCount(); c < count; ++c) columns.push_back(c);
    return columns;
}

std::vector<int> TRptChunkedSection::ColumnsOfChunk(const std::vector<int>& chunk) const {
    std::vector<int> columns(static_cast<std::size_t>(KeyCount()));
    std::iota(columns.begin(), columns.end(), 0);
    const std::vector<int> own = OwnColumnsOf(chunk);
    columns.insert(columns.end(), own.begin(), own.end());
    return columns;
}

std::int32_t TRptChunkedSection::CompactWidth(const std::vector<TRptCell*>& cells, std::int32_t least,
                                              std::int32_t natural) const {
    std::int32_t width = least;
    for (TRptCell* cell : cells)
        if (!cell->InHeadingRow()) width = std::max(width, cell->MeasureNaturalWidth());
    for (TRptCell* cell : cells) {
        if (!cell->InHeadingRow() || width >= natural) continue;
        // Its words stay whole; without a cap on its lines, that is all.
        width = HeadingLines > 0
                    ? WidthForLines(*cell, HeadingLines, std::max(width, cell->MeasureWordWidth()), natural)
                    : std::max(width, cell->MeasureWordWidth());
    }
    return std::min(width, natural);
}

std::int32_t TRptChunkedSection::HeadingFloorWidth(const std::vector<TRptCell*>& cells, std::int32_t natural) const {
    std::int32_t width = 0;
    for (TRptCell* cell : cells) {
        if (!cell->InHeadingRow()) continue;
        const std::int32_t words = std::min(cell->MeasureWordWidth(), natural);
        width = std::max(width, HeadingLines > 0 ? WidthForLines(*cell, HeadingLines, words, natural) : words);
    }
    return width;
}

TRptChunkedSection::TColumnMeasures TRptChunkedSection::MeasureColumns(std::int32_t width) {
    TColumnMeasures m;
    ChunkedTable->ComputeColumns(-1);
    const int count = ChunkedTable->FieldCount();
    for (int c = 0; c < count; ++c) m.Natural.push_back(ChunkedTable->GetColumnWidth(c));
    m.Separator = ChunkedTable->SeparatorWidth();
    m.Least = m.Natural;
    m.Compact = m.Natural;
    if (width <= 0) return m;
    m.Cells = ChunkedTable->OneColumnCells();
    m.Needs.resize(static_cast<std::size_t>(count));
    m.HeadingFloor.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        if (!ChunkedTable->GetField(c)->WidthIsProportional()) continue;
        const auto k = static_cast<std::size_t>(c);
        const auto& cells = m.Cells;
        m.Needs[k] = MeasureColumnNeeds(cells[k]);
        m.Least[k] = std::min(m.Natural[k], m.Needs[k].least);
        m.Compact[k] = CompactWidth(cells[k], m.Least[k], m.Natural[k]);
        m.HeadingFloor[k] = HeadingFloorWidth(cells[k], m.Natural[k]);
    }
    return m;
}

std::vector<std::vector<int>> TRptChunkedSection::ColumnChunks(std::int32_t width) {
    if (!ChunkedTable) return {};
    // Without a width the chunks do not depend on the widths.
    return ChunksOf(width > 0 ? MeasureColumns(width) : TColumnMeasures{}, width);
}

std::vector<std::vector<int>> TRptChunkedSection::ChunksOf(const TColumnMeasures& m, std::int32_t width) const {
    const int keys = KeyCount();
    const int trailing = TrailingKeyCount();
    const int count = ChunkedTable->FieldCount() - trailing;
    const auto most = static_cast<std::size_t>(std::max(1, ChunkColumns));
    std::vector<std::int64_t> widths;
    for (int c = keys; c < count; ++c) widths.push_back(width > 0 ? m.Compact[static_cast<std::size_t>(c)] : 0);
    std::vector<std::size_t> runs;
    if (width > 0) {
        // The key columns of every chunk, leading and trailing, with the
        // separators between them.
        std::int64_t lead = 0;
        for (int c = 0; c < keys; ++c)
            lead += (c > 0 ? m.Separator : 0) + std::min(KeyColumnWidth(c, width), m.Compact[static_cast<std::size_t>(c)]);
        for (int c = count; c < count + trailing; ++c)
            lead += (c > count || keys > 0 ? m.Separator : 0) + m.Compact[static_cast<std::size_t>(c)];
        runs = TColumnRuns(widths, lead, m.Separator, width).Balanced(most);
    } else {
        for (std::size_t left = widths.size(); left > 0; left -= std::min(left, most)) runs.push_back(std::min(left, most));
    }
    std::vector<std::vector<int>> chunks;
    int next = keys;
    for (std::size_t size : runs) {
        chunks.emplace_back(static_cast<std::size_t>(size));
        std::iota(chunks.back().begin(), chunks.back().end(), next);
        next += static_cast<int>(size);
    }
    // A table of key columns alone is shown whole, once.
    if (chunks.empty()) chunks.emplace_back();
    return chunks;
}

std::vector<std::int32_t> TRptChunkedSection::WidthsOf(const TColumnMeasures& m, const std::vector<int>& columns,
                                                       std::int32_t width) const {
    std::vector<std::int32_t> widths, compact;
    for (int c : columns) {
        const auto k = static_cast<std::size_t>(c);
        widths.push_back(m.Natural[k]);
        compact.push_back(m.Compact[k]);
    }
    if (width <= 0) return widths;
    const std::int64_t separators = std::int64_t{m.Separator} * std::max<std::int64_t>(0, std::ssize(columns) - 1);
    const auto room = CheckedCast<std::int32_t>(std::max<std::int64_t>(0, width - separators));
    NarrowColumns(widths, compact, room);
    std::vector<TColumnLimits> limits;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto k = static_cast<std::size_t>(columns[i]);
        TColumnLimits limit = ColumnLimits(*ChunkedTable->GetField(columns[i]), m.Needs[k], widths[i], room);
        // Where the words of all columns are kept whole, a heading keeps to
        // HeadingLines lines too, so that a long word of another column's
        // heading breaks before this one is squeezed into a tall block.
        if (ChunkedTable->GetField(columns[i])->WidthIsProportional())
            limit.words = std::clamp(std::max(limit.words, m.HeadingFloor[k]), limit.least, limit.most);
        limits.push_back(limit);
    }
    FitColumnWidths(widths, limits, room);
    return widths;
}

namespace {

// Where a row's children stand: the child index of the one-column cell of
// every column (-1: none) and the indices of the other children (liners,
// texts; cells spanning columns are not shown in chunks), so that a
// chunk's part of the row is found without walking the whole row.
struct TRowIndex {
    std::vector<int> CellOfColumn;
    std::vector<int> Others;
    std::vector<bool> TreeOfColumn;  // the column's cell holds a tree item
    TRptRow* Row = nullptr;          // the child of the table as a row; null for any other
};

TRowIndex IndexRow(const TRptRow& row, int columns) {
    TRowIndex index{std::vector<int>(static_cast<std::size_t>(columns), -1), {},
                    std::vector<bool>(static_cast<std::size_t>(columns), false)};
    for (int i = 0; i < row.Count(); ++i) {
        auto* cell = dynamic_cast<const TRptCell*>(row.GetItem(i));
        if (!cell) {
            index.Others.push_back(i);
        } else if (cell->FirstColumn == cell->LastColumn && cell->FirstColumn >= 0 && cell->FirstColumn < columns) {
            index.CellOfColumn[static_cast<std::size_t>(cell->FirstColumn)] = i;
            index.TreeOfColumn[static_cast<std::size_t>(cell->FirstColumn)] = cell->HoldsTree();
        }
    }
    return index;
}

// A cell's box is the same wherever it is built at the same width and
// tree level: its children are paragraphs of texts known before
// formatting (no macro, whose text changes from page to page), and so are
// their affixes.
bool CellBuildsAlike(const TRptCell& cell) {
    auto known = [](const TRpt* element) { return !element || element->TextKnownBeforeFormatting(); };
    for (int i = 0; i < cell.Count(); ++i) {
        auto* paragraph = dynamic_cast<const TRptParagraph*>(cell.GetItem(i));
        if (!paragraph) return false;
        if (!known(paragraph->FirstPrefixIfAny()) || !known(paragraph->NextPrefixIfAny()) ||
            !known(paragraph->LineSuffixIfAny()))
            return false;
        for (int k = 0; k < paragraph->Count(); ++k)
            if (!paragraph->GetItem(k)->TextKnownBeforeFormatting()) return false;
    }
    return true;
}

// The boxes of the cells of a key column, which every chunk shows at the
// one width (and tree level) the plan gives the column: each is built once
// and copied into the chunks (TBox::Clone). A cell whose box draws on the
// formatter's random source (stretched blanks), or holds a box that is not
// copied, is built every time.
class TKeyCells {
public:
    TKeyCells(std::int32_t width, std::int32_t level) : width_(width), level_(level) {}

    std::int32_t Width() const { return width_; }
    std::int32_t Level() const { return level_; }

    // The box of the cell of table row `row`; `standIn`: a stand-in will do
    // (TStandInBox), for a box only measured.
    std::unique_ptr<TBox> Box(TRptCell& cell, std::size_t row, bool standIn) {
        if (row >= state_.size()) {
            state_.resize(row + 1, stNew);
            boxes_.resize(row + 1);
        }
        if (state_[row] == stKept) {
            std::unique_ptr<TBox> copy =
                standIn ? std::make_unique<TStandInBox>(*boxes_[row]) : boxes_[row]->Clone();
            if constexpr (LayoutChecks) CheckCopy(cell, *copy, standIn);
            return copy;
        }
        TFormatter& formatter = FormatterOf(cell);
        const std::uint64_t draws = formatter.RandomDraws();
        std::unique_ptr<TBox> box = cell.CreateBoxForWidth(width_);
        if (state_[row] == stNew) {
            if (formatter.RandomDraws() == draws && CellBuildsAlike(cell)) boxes_[row] = box->Clone();
            state_[row] = boxes_[row] ? stKept : stBuilt;
        }
        return box;
    }

private:
    // Layout checks: the copy handed out is what a fresh build gives (a
    // stand-in in its size, natural size and line count).
    void CheckCopy(TRptCell& cell, const TBox& copy, bool standIn) const {
        const std::unique_ptr<TBox> fresh =
            FormatterOf(cell).Rehearse([&] { return cell.CreateBoxForWidth(width_); });
        const std::string difference = LayoutDifference(copy, *fresh, !standIn);
        MIVO_ASSERT(difference.empty(), "Key-column copy differs from a fresh build: " + difference);
    }

    enum : std::uint8_t { stNew, stKept, stBuilt };
    std::int32_t width_;
    std::int32_t level_;
    std::vector<std::unique_ptr<TBox>> boxes_;  // by row of the table
    std::vector<std::uint8_t> state_;
};

// The columns of one chunk (the key columns first) with their left edges
// and widths.
struct TChunkColumns {
    std::vector<int> Columns;
    std::vector<std::int32_t> Lefts;
    std::vector<std::int32_t> Widths;
};

// What a row's part in a chunk is built from: the row and where its
// children stand, its number in the table, the chunk's columns, the
// layout width (0 for natural widths) and the key columns' cells;
// `Measuring`: the box is only measured.
struct TRowPart {
    const TRowIndex& Row;
    std::size_t Number;
    const TChunkColumns& Chunk;
    std::int32_t Width;
    std::vector<TKeyCells>& Keys;
    bool Measuring;
};

// The box of a row showing only the chunk's columns: their cells at the
// chunk's left edges and widths, the other children (liners) after the
// cell before them, as the row's own layout places them. The cells of the
// key columns come from the key cells.
std::unique_ptr<TBox> RowPartBox(const TRowPart& part) {
    TRptRow& row = *part.Row.Row;
    const std::vector<int>& columns = part.Chunk.Columns;
    // (child index, place of its column in the chunk or -1)
    std::vector<std::pair<int, int>> shown;
    for (int child : part.Row.Others) shown.emplace_back(child, -1);
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (const int child = part.Row.CellOfColumn[static_cast<std::size_t>(columns[k])]; child >= 0)
            shown.emplace_back(child, static_cast<int>(k));
    std::sort(shown.begin(), shown.end());

    auto box = std::make_unique<THorizontalBox>(&row);
    box->Reserve(static_cast<int>(shown.size()));
    std::vector<std::int32_t> placedAt;
    placedAt.reserve(shown.size());
    std::vector<bool> tree;  // by child of the box
    tree.reserve(shown.size());
    row.BeginBoxes();
    struct EndBoxesOnExit {
        TRptRow& row;
        ~EndBoxesOnExit() { row.EndBoxes(); }
    } endBoxes{row};
    TLinerBox* begin = nullptr;
    TLinerBox* end = nullptr;
    for (const auto& [i, place] : shown) {
        TRpt* child = row.GetItem(i);
        if (place >= 0) {
            const auto k = static_cast<std::size_t>(place);
            if (k < part.Keys.size())
                box->Add(part.Keys[k].Box(static_cast<TRptCell&>(*child), part.Number, part.Measuring));
            else
                box->Add(child->CreateBoxForWidth(part.Chunk.Widths[k]));
            placedAt.push_back(part.Chunk.Lefts[k]);
            tree.push_back(part.Row.TreeOfColumn[static_cast<std::size_t>(columns[k])]);
            continue;
        }
        auto childBox = child->CreateNaturalBox();
        if (TLinerBox* liner = childBox->AsLiner()) {
            if (liner->Liner().IsBegin()) begin = liner;
            else end = liner;
        }
        box->Add(std::move(childBox));
        placedAt.push_back(-1);
        tree.push_back(false);
    }
    if (begin && end) begin->SetPartnerBox(end);
    box->SizeToNatural();
    std::int32_t x = 0;
    for (int i = 0; i < box->Count(); ++i) {
        TBox* child = box->GetItem(i);
        child->SetLeft(placedAt[static_cast<std::size_t>(i)] >= 0 ? placedAt[static_cast<std::size_t>(i)] : x);
        x = CheckedAdd(child->Right(), std::int32_t{1});
    }
    box->Bounds();
    ExtendTreeLines(*box, tree);
    if (part.Width > 0) box->SetWidth(part.Width);
    return box;
}

// Left edges of columns of the widths, the separator between them.
std::vector<std::int32_t> LeftEdges(const std::vector<std::int32_t>& widths, std::int32_t separator) {
    std::vector<std::int32_t> lefts;
    std::int32_t left = 0;
    for (std::int32_t w : widths) {
        lefts.push_back(left);
        left = CheckedAdd(left, CheckedAdd(w, separator));
    }
    return lefts;
}

}  // namespace

std::vector<std::vector<std::int32_t>> TRptChunkedSection::ChunkWidths(const TColumnMeasures& m,
                                                                     const std::vector<std::vector<int>>& chunks,
                                                                     std::int32_t width) const {
    const auto keys = static_cast<std::size_t>(KeyCount());
    std::vector<std::vector<std::int32_t>> widths;
    for (const std::vector<int>& chunk : chunks) widths.push_back(WidthsOf(m, ColumnsOfChunk(chunk), width));
    if (widths.empty() || keys == 0) return widths;
    // A key column takes the narrowest of the widths the chunks would give
    // it, in every chunk.
    std::vector<std::int32_t> keyWidths(widths.front().begin(), widths.front().begin() + static_cast<std::ptrdiff_t>(keys));
    for (const auto& w : widths)
        for (std::size_t i = 0; i < keys; ++i) keyWidths[i] = std::min(keyWidths[i], w[i]);
    // A chunk that would have given a key column more fits its own columns
    // into what the key columns leave of the width.
    std::int64_t lead = 0;
    for (std::int32_t w : keyWidths) lead += std::int64_t{w} + m.Separator;
    const auto rest = CheckedCast<std::int32_t>(std::max<std::int64_t>(1, width - lead));
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        if (std::equal(keyWidths.begin(), keyWidths.end(), widths[k].begin())) continue;
        widths[k] = keyWidths;
        const std::vector<std::int32_t> own = WidthsOf(m, OwnColumnsOf(chunks[k]), rest);
        widths[k].insert(widths[k].end(), own.begin(), own.end());
    }
    return widths;
}

struct TRptChunkedSection::TChunkPlan {
    bool forWidth = false;
    std::int32_t width = 0;  // the layout width; 0 for natural widths
    std::vector<TChunkColumns> chunks;
    std::vector<TRowIndex> rows;  // of the table's children
    // The cells of the key columns, built once, at one width and tree
    // level in every chunk (TKeyCells).
    mutable std::vector<TKeyCells> keyCells;
};

std::unique_ptr<TBox> TRptChunkedSection::BuildChunks(bool forWidth, std::int32_t width) {
    EndLiner();
    auto whole = CreateGroupBox();
    whole->PageBreakMode = pbFlow;
    TFormatter& formatter = FormatterOf(*this);
    const int columnCount = ChunkedTable->FieldCount();
    // Progress: measuring the columns, then building the chunks, each half
    // of the steps.
    // (The widths measured here are remembered for the column computation.)
    const auto cells = ChunkedTable->OneColumnCells();
    for (int c = 0; c < columnCount; ++c) {
        for (TRptCell* cell : cells[static_cast<std::size_t>(c)]) cell->MeasureNaturalWidth();
        formatter.BuildProgress(c + 1, 2 * columnCount);
        if (formatter.Aborted()) return whole;
    }
    auto plan = std::make_shared<TChunkPlan>();
    plan->forWidth = forWidth;
    plan->width = forWidth ? width : 0;
    const TColumnMeasures measures = MeasureColumns(plan->width);
    const std::vector<std::vector<int>> chunks = ChunksOf(measures, plan->width);
    const std::vector<std::vector<std::int32_t>> widths = ChunkWidths(measures, chunks, plan->width);
    for (std::size_t k = 0; k < chunks.size(); ++k)
        plan->chunks.push_back({ColumnsOfChunk(chunks[k]), LeftEdges(widths[k], measures.Separator), widths[k]});
    // The key columns are the same in every chunk: their tree items are
    // measured once, and their tree level follows from their one width.
    for (int c = 0; c < KeyCount(); ++c) {
        const std::int32_t keyWidth = widths.front()[static_cast<std::size_t>(c)];
        const TTreeColumn tree = plan->width > 0 ? MeasureTreeColumn(cells[static_cast<std::size_t>(c)]) : TTreeColumn{};
        plan->keyCells.emplace_back(keyWidth, TreeLevelWidthFor(tree, keyWidth));
    }
    plan->rows.resize(static_cast<std::size_t>(ChunkedTable->Count()));
    for (int r = 0; r < ChunkedTable->Count(); ++r)
        if (auto* row = dynamic_cast<TRptRow*>(ChunkedTable->GetItem(r))) {
            plan->rows[static_cast<std::size_t>(r)] = IndexRow(*row, ChunkedTable->FieldCount());
            plan->rows[static_cast<std::size_t>(r)].Row = row;
        }
    const std::size_t chunkCount = plan->chunks.size();
    for (std::size_t k = 0; k < chunkCount; ++k) {
        whole->Add(std::make_unique<TDeferredBox>(
            this, [this, plan, k] { return BuildChunk(*plan, k, false); },
            [this, plan, k] { return BuildChunk(*plan, k, true); }));
        formatter.BuildProgress(columnCount + static_cast<int>((k + 1) * static_cast<std::size_t>(columnCount) / chunkCount),
                                2 * columnCount);
        if (formatter.Aborted()) break;
    }
    if (forWidth) whole->SetFixedWidth(width);
    else whole->SizeToNatural();
    whole->PageBreakMode = pbFlow;
    return whole;
}

std::unique_ptr<TBox> TRptChunkedSection::BuildChunk(const TChunkPlan& plan, std::size_t k, bool measuring) {
    auto childBox = [&](TRpt& child) {
        return plan.forWidth ? child.CreateBoxForWidth(plan.width) : child.CreateNaturalBox();
    };
    auto finish = [&](TBox& box) {
        if (plan.forWidth) box.SetFixedWidth(plan.width);
        else box.SizeToNatural();
    };
    const TChunkColumns& chunk = plan.chunks[k];
    for (std::size_t i = 0; i < plan.keyCells.size(); ++i)
        ChunkedTable->SetTreeLevelWidth(chunk.Columns[i], plan.keyCells[i].Level());

    auto part = CreateGroupBox();
    for (int i = 0; i < Count(); ++i) {
        TRpt* child = GetItem(i);
        if (i == 0 && k > 0) {
            part->Add(childBox(*nextHeading_));
        } else if (child == ChunkedTable) {
            auto table = std::make_unique<TVerticalBox>(ChunkedTable);
            table->Reserve(ChunkedTable->Count());
            for (int r = 0; r < ChunkedTable->Count(); ++r) {
                const TRowIndex& row = plan.rows[static_cast<std::size_t>(r)];
                table->Add(row.Row ? RowPartBox({row, static_cast<std::size_t>(r), chunk, plan.width, plan.keyCells,
                                                 measuring})
                                   : childBox(*ChunkedTable->GetItem(r)));
            }
            finish(*table);
            part->Add(std::move(table));
        } else {
            part->Add(childBox(*child));
        }
    }
    finish(*part);
    return part;
}

std::unique_ptr<TBox> TRptChunkedSection::CreateNaturalBox() {
    if (!ChunkedTable) return TRptSection::CreateNaturalBox();
    return BuildChunks(false, 0);
}

std::unique_ptr<TBox> TRptChunkedSection::CreateBoxForWidth(std::int32_t width) {
    if (!ChunkedTable) return TRptSection::CreateBoxForWidth(width);
    return BuildChunks(true, width);
}

}  // namespace mivo
