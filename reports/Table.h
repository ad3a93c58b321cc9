// Sections and tables: the numbered section with its heading, the table
// with its column definitions (fields), rows and cells, and the layout of
// a table's columns (their widths, left edges and the compression of tree
// prefixes in a narrowed column).
//
// What it promises: a table's column geometry (ComputeColumns) is plain
// numbers kept in the table from the moment it is computed until the next
// computation; it outlives the boxes of the run that computed it but says
// nothing about another run. The elements of the table must not change
// while a formatter runs over it: cells remember their widths for the run
// (TWidthCache).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/ColumnFit.h"
#include "reports/Groups.h"
#include "reports/Paragraph.h"
#include "reports/WidthCache.h"

namespace mivo {

// A numbered section. Its heading group (owned, not among its children) is
// shown at the top of every page that starts while the section is current.
class TRptSection : public TRptVerticalGroup {
public:
    explicit TRptSection(TRpt* owner);
    ~TRptSection() override;
    const char* ClassName() const override { return "TRptSection"; }

    TRptHVGroup& HeadingGroup() { return *heading_; }
    std::int32_t Number = 0;
    TPageContext PageContext() const override { return TPageContext::Section; }
    TRptGroup* PageHeading() override { return heading_.get(); }
    // A heading line (or paragraph) that opens the section stands on one
    // page with the first line of what follows it.
    int LeadingChildrenKeptWithNext() const override;

    std::int32_t GetNumber() const override { return Number; }
    // The number preceded by those of all enclosing sections and tables,
    // outermost first, joined by "." ("2.3").
    std::string GetNumberPath() const override;
    // A section starts where it is placed, blank or not.
    bool IsBlankSpace() const override { return false; }

private:
    std::unique_ptr<TRptHVGroup> heading_;
};

class TRptCell;
class TRptRow;

// A table: its heading line (owned, never drawn) holds the column
// definitions (fields) with separator texts between them; its children
// are rows.
class TRptTable : public TRptSection {
public:
    explicit TRptTable(TRpt* owner);
    ~TRptTable() override;
    const char* ClassName() const override { return "TRptTable"; }
    TPageContext PageContext() const override { return TPageContext::Table; }
    // A table opens with no heading of a section; its heading rows
    // (RepeatedHeadingCount), or else its first row, go with the first line
    // of the row below them.
    int LeadingChildrenKeptWithNext() const override { return 0; }
    int LeadingChildrenOfFirstLine() const override { return 1; }

    TRptLine& HeadingLine() { return *headingLine_; }
    std::string Separator = "  ";
    // The table's first HeadingRows children (its heading rows and the
    // space below them) head every page the table continues on.
    int HeadingRows = 0;
    int RepeatedHeadingCount() const override { return std::clamp(HeadingRows, 0, Count()); }

    int FieldCount() const;
    // Field n (from 0); null outside 0..FieldCount-1.
    TRptField* GetField(int n) const;
    // Width of column n as last computed (0 before the columns are
    // computed, and for a column added since).
    std::int32_t GetColumnWidth(int n) const;
    void SetColumnWidth(int n, std::int32_t width);
    // Left edge of column n as last computed.
    std::int32_t GetColumnLeft(int n) const;
    // Column n has a width and left edge (computed since it was added).
    bool HasColumnPlace(int n) const;
    // Column widths and positions from the heading line, widening columns
    // of natural width to their widest one-column cell. Given a width, a
    // table wider than it narrows its columns of natural width, the widest
    // first, down to what their cells need at least (NarrowColumns).
    void ComputeColumns(std::int32_t width);

    // The cells of each column that span that column alone, row by row.
    std::vector<std::vector<TRptCell*>> OneColumnCells() const;

    // The width of one level of the tree prefixes in column n while the
    // table is laid out; -1: the prefixes' own width (TreeLevelWidthFor).
    std::int32_t TreeLevelWidth(int n) const;
    void SetTreeLevelWidth(int n, std::int32_t width);

    // The width of the separator between two columns (after
    // ComputeColumns; 0 with fewer than two columns).
    std::int32_t SeparatorWidth() const;

    // A new column (after a separator text when there are columns and the
    // separator is not empty).
    TRptField* AddField(std::string heading);
    TRptRow* NewRow();

    std::unique_ptr<TBox> CreateNaturalBox() override;
    std::unique_ptr<TBox> CreateBoxForWidth(std::int32_t width) override;

private:
    // The fields of the heading line in order.
    const std::vector<TRptField*>& Fields() const;

    // Where a column lies: the left edge and width of its field's heading
    // box in the heading line laid out for the table.
    struct TColumnPlace {
        std::int32_t Left = 0;
        std::int32_t Width = 0;
    };

    std::unique_ptr<TRptLine> headingLine_;
    std::vector<TColumnPlace> places_;
    std::vector<std::int32_t> treeLevels_;
    mutable std::vector<TRptField*> fields_;
    mutable int indexedItems_ = -1;
};

// A table row; its cells are placed at the columns of the table. The owner
// must be a table ("Owner of TRptRow must be TRptTable").
class TRptRow : public TRptLine {
public:
    explicit TRptRow(TRpt* owner);
    const char* ClassName() const override { return "TRptRow"; }

    TRptTable* GetTable() const;
    std::int32_t NextColumn() const { return nextColumn_; }

    // A cell spanning n columns (n >= 1, else the assertion "Too few
    // columns for NewMultiCell: n"); the table grows columns as needed.
    TRptCell* NewMultiCell(std::int32_t n);
    // A one-column cell taking its column's placement, alignment, measures,
    // font and pen.
    TRptCell* NewCell();

    // The row's children laid out, then cells moved to their columns.
    std::unique_ptr<TBox> CreateNaturalBox() override;
    // The natural box given the width (no new layout).
    std::unique_ptr<TBox> CreateBoxForWidth(std::int32_t width) override;

private:
    std::int32_t nextColumn_ = 0;
};

// A table cell spanning FirstColumn..LastColumn. The owner must be a row
// ("Owner of TRptCell must be TRptRow").
class TRptCell : public TRptHVGroup {
public:
    explicit TRptCell(TRpt* owner);
    const char* ClassName() const override { return "TRptCell"; }

    std::int32_t FirstColumn = -1;
    std::int32_t LastColumn = -1;

    TRptTable* GetTable() const;
    // Sum of the spanned columns' widths (separators not counted).
    std::int32_t SpanWidth() const;
    // Width of the cell's natural box. The three measures are taken once
    // while the formatter builds the report's boxes (TFormatter::Widths).
    std::int32_t MeasureNaturalWidth();
    // The narrowest the cell can be without a text running out of it: a
    // paragraph wraps down to a few characters (TRptParagraph::LeastWidth),
    // anything else keeps its natural width.
    std::int32_t MeasureLeastWidth();
    // The narrowest the cell can be without a word breaking
    // (TRptParagraph::WordWidth); anything else keeps its natural width.
    std::int32_t MeasureWordWidth();
    // Every child is a paragraph, which wraps at any width (breaking words
    // where it must).
    bool WrapsAtAnyWidth() const;
    // The cell is in its table's first row, the heading row of the tables
    // the builders make.
    bool InHeadingRow() const;
    // The cell's tree item (a paragraph with a tree prefix); null for none.
    TRptParagraph* TreeItem() const;
    bool HoldsTree() const { return TreeItem() != nullptr; }
    // A cell holds its column's place, blank or not.
    bool IsBlankSpace() const override { return false; }
    // The tree level width of its column (TRptTable::TreeLevelWidth).
    std::int32_t ChildTreeLevelWidth() const override;

    // While measuring, the natural box; otherwise the box for the span.
    std::unique_ptr<TBox> CreateNaturalBox() override;

private:
    // The widest child: a paragraph by the given measure, anything else by
    // its natural width.
    std::int32_t WidestChild(std::int32_t (TRptParagraph::*paragraphWidth)());
    std::int32_t MeasureNaturalBoxWidth();

    bool measuring_ = false;
    // The three measures while the formatter remembers them.
    TWidthSlot widths_;
};

// What the cells of a column need (TColumnNeeds), measured once, and the
// limits of the column (ColumnLimits) measured from its cells.
TColumnNeeds MeasureColumnNeeds(const std::vector<TRptCell*>& cells);
TColumnLimits ColumnLimits(const TRptField& field, const std::vector<TRptCell*>& cells, std::int32_t width,
                           std::int32_t room);

// The tree items of a column: the width of the deepest prefix, its number
// of levels and the natural width of the widest cell (zero without items).
struct TTreeColumn {
    std::int32_t Deepest = 0;
    std::int32_t Levels = 0;
    std::int32_t Natural = 0;
};
TTreeColumn MeasureTreeColumn(const std::vector<TRptCell*>& cells);

// The width of one tree level in the column laid out `width` wide: -1 (the
// prefixes' own) where the column is as wide as its items or its deepest
// prefix takes at most half of it; else the deepest prefix is compressed
// into half the width, at least one unit a level. Every row of the column
// gets the same, so that the lines stay in place.
std::int32_t TreeLevelWidthFor(const TTreeColumn& column, std::int32_t width);

// The tree lines of the row's cells reach the foot of the row: in a cell
// of a tree item shorter than the row, the tree box of its last line grows
// down to the row's foot.
void ExtendTreeLines(TBoxGroup& row);
// The same where it is known which children of the row are the boxes of
// cells of tree items (`tree`, by child index).
void ExtendTreeLines(TBoxGroup& row, const std::vector<bool>& tree);

}  // namespace mivo
