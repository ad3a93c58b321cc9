#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/CellGrid.h"
#include "model/RunTime.h"

using namespace mivo;

namespace {

using TTable = std::vector<std::vector<std::string>>;  // [row][col]

void ExpectSame(const TCellGrid& grid, const TTable& table, std::size_t cols, int step) {
    ASSERT_EQ(grid.Rows(), table.size()) << "step " << step;
    ASSERT_EQ(grid.Cols(), cols) << "step " << step;
    for (std::size_t r = 0; r < table.size(); ++r) {
        for (std::size_t c = 0; c < cols; ++c) ASSERT_EQ(grid.Get(r, c), table[r][c]) << r << "," << c << " step " << step;
        ASSERT_EQ(grid.Row(r), table[r]) << r << " step " << step;
    }
    // Each line as a run of the one list of cells, the rest of it empty.
    const std::size_t lines = grid.ByColumns() ? cols : table.size();
    for (std::size_t line = 0; line < lines; ++line) {
        const TCellGrid::TLineCells run = grid.LineCells(line);
        const std::size_t items = grid.ByColumns() ? table.size() : cols;
        for (std::size_t item = 0; item < items; ++item) {
            const std::string& want = grid.ByColumns() ? table[item][line] : table[line][item];
            const std::string_view got = item < run.count ? grid.Cells().Get(run.first + item) : std::string_view();
            ASSERT_EQ(got, want) << "line " << line << ", item " << item << " step " << step;
        }
    }
    EXPECT_THROW(grid.LineCells(lines), ERangeError);
    // All rows in one sweep, last first.
    std::vector<std::size_t> rows;
    for (std::size_t r = table.size(); r-- > 0;) rows.push_back(r);
    const std::vector<TValueStrings> lists = grid.RowsOf(rows);
    for (std::size_t k = 0; k < rows.size(); ++k) ASSERT_EQ(lists[k], table[rows[k]]) << rows[k] << " step " << step;
}

// Every operation against a table of strings doing the same, in both
// directions: lines filled in order and left ragged, rows and columns
// added, cells set anywhere (so that lines move to the end of the list and
// the list is packed again once most of it is left behind).
void BehaveLikeATable(bool by_columns, unsigned seed, bool singles_only = false) {
    std::vector<std::string> texts = {"", "*", "0", "1", "2", "01", "0123", std::string(30, 'x')};
    // Single values only: the list of cells stays one byte a cell.
    if (singles_only) texts.resize(5);
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    TCellGrid grid(by_columns);
    TTable table;
    std::size_t cols = 0;
    const auto lines = [&] { return by_columns ? cols : table.size(); };
    const auto items = [&] { return by_columns ? table.size() : cols; };
    std::size_t filled = 0;  // cells appended to the last line
    for (int step = 0; step < 30000; ++step) {
        const std::string& text = texts[pick(texts.size())];
        switch (pick(8)) {
            case 0:
                if (table.size() > 60) break;
                grid.AddRow();
                table.emplace_back(cols);
                if (!by_columns) filled = 0;
                break;
            case 1:
                if (cols > 60) break;
                grid.AddColumn();
                ++cols;
                for (auto& row : table) row.emplace_back();
                if (by_columns) filled = 0;
                break;
            case 2:
            case 3:
            case 4:
                if (table.empty() || cols == 0) break;
                {
                    const std::size_t r = pick(table.size()), c = pick(cols);
                    grid.Set(r, c, text);
                    table[r][c] = text;
                    // A cell set in the last line past its end is appended
                    // (an empty one changes nothing).
                    const std::size_t line = by_columns ? c : r, item = by_columns ? r : c;
                    if (!text.empty() && line + 1 == lines() && item >= filled) filled = item + 1;
                }
                break;
            case 5:
                if (lines() == 0 || filled >= items()) break;
                grid.AppendToLastLine(text);
                (by_columns ? table[filled][cols - 1] : table.back()[filled]) = text;
                ++filled;
                break;
            case 6: {
                // A few cells at once, as a reader hands over a line.
                if (lines() == 0) break;
                std::vector<std::string> values(pick(4));
                for (auto& v : values) v = texts[pick(texts.size())];
                if (values.size() > items() - filled) {
                    EXPECT_THROW(grid.AppendToLastLine(TValueStrings(values)), ERangeError);
                    break;
                }
                grid.AppendToLastLine(TValueStrings(values));
                for (const std::string& v : values) (by_columns ? table[filled++][cols - 1] : table.back()[filled++]) = v;
                break;
            }
            case 7: {
                if (table.size() > 60) break;
                std::vector<std::string> values(pick(cols + 3));
                for (auto& v : values) v = texts[pick(texts.size())];
                grid.AppendRow(TValueStrings(values));
                // By rows, the new row holds the values given, up to Cols().
                if (!by_columns) filled = std::min(values.size(), cols);
                values.resize(cols);
                table.push_back(values);
                if (by_columns && cols > 0 && !values.back().empty()) filled = table.size();
                break;
            }
        }
        if (step % 50 == 0) ExpectSame(grid, table, cols, step);
        if (step % 10000 == 9999) {
            grid.Clear(by_columns);
            table.clear();
            cols = 0;
            filled = 0;
        }
    }
    ExpectSame(grid, table, cols, -1);
}

TEST(CellGrid, BehavesLikeATableByRows) { BehaveLikeATable(false, 3); }
TEST(CellGrid, BehavesLikeATableByColumns) { BehaveLikeATable(true, 5); }
TEST(CellGrid, BehavesLikeATableOfSingleValues) {
    BehaveLikeATable(false, 7, true);
    BehaveLikeATable(true, 9, true);
}

TEST(CellGrid, RangeErrors) {
    for (const bool by_columns : {false, true}) {
        TCellGrid grid(by_columns);
        EXPECT_THROW(grid.AppendToLastLine("0"), ERangeError);  // no line
        grid.AddRow();
        grid.AddColumn();
        EXPECT_THROW(grid.Get(1, 0), ERangeError);
        EXPECT_THROW(grid.Get(0, 1), ERangeError);
        EXPECT_THROW(grid.Set(0, 1, "0"), ERangeError);
        EXPECT_THROW(grid.Row(1), ERangeError);
        const std::vector<std::size_t> rows = {0, 1};
        EXPECT_THROW(grid.RowsOf(rows), ERangeError);
        grid.AppendToLastLine("7");
        EXPECT_THROW(grid.AppendToLastLine("8"), ERangeError);  // the line is full
        EXPECT_EQ(grid.Get(0, 0), "7");
    }
}

}  // namespace
