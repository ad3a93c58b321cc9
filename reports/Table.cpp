/*
 * Lays out tables as sections whose heading line of fields sets the columns. Before a table makes
 * its box, it lays out the heading line, widens or narrows the field boxes from the measured
 * widths of its one-column cells, and keeps each field box's left and width as a column place.
 * Rows then place their cells at those lefts, and cells lay themselves out at the summed width of
 * the columns they span. Cell widths are measured at natural size and cached in the formatter.
 * Narrowed columns may get a compressed tree-level width, and the tree lines in a row are drawn
 * down to the row's bottom.
 */
#include "reports/Table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/RunTime.h"
#include "reports/Boxes.h"
#include "reports/ColumnFit.h"
#include "reports/Formatter.h"
#include "reports/Utf8Text.h"

namespace mivo {

// --- TRptSection ------------------------------------------------------------------

TRptSection::TRptSection(TRpt* owner) : TRptVerticalGroup(owner), heading_(std::make_unique<TRptHVGroup>(this)) {}

TRptSection::~TRptSection() = default;

// Prefixes the number of each enclosing section or table, innermost last; other ancestors add
// nothing. Example: section 3 inside table 2 inside section 1 gives "1.2.3".
std::string TRptSection::GetNumberPath() const {
    std::string path = std::to_string(Number);
    for (const TRpt* e = Owner(); e; e = e->Owner())
        if (const TPageContext context = e->PageContext();
            context == TPageContext::Section || context == TPageContext::Table)
            path = std::to_string(e->AsGroup()->GetNumber()) + "." + path;
    return path;
}

// A first child that can stand as a heading is held with the next child, but only when a next
// child exists.
int TRptSection::LeadingChildrenKeptWithNext() const {
    return Count() >= 2 && GetItem(0)->CanStandAsHeading() ? 1 : 0;
}

// --- TRptTable --------------------------------------------------------------------

TRptTable::TRptTable(TRpt* owner) : TRptSection(owner), headingLine_(std::make_unique<TRptLine>(this)) {}

TRptTable::~TRptTable() = default;

const std::vector<TRptField*>& TRptTable::Fields() const {
    // Rebuilt whenever the heading line has changed its length, so that a
    // table of many columns finds a field at once.
    if (indexedItems_ != headingLine_->Count()) {
        fields_.clear();
        // Only field items count. The separator texts between fields are skipped, so field n is
        // the n-th field, not the n-th item of the line.
        for (int i = 0; i < headingLine_->Count(); ++i)
            if (TRptField* field = headingLine_->GetItem(i)->AsField()) fields_.push_back(field);
        indexedItems_ = headingLine_->Count();
    }
    return fields_;
}

int TRptTable::FieldCount() const { return static_cast<int>(Fields().size()); }

// An n outside the fields gives null rather than failing.
TRptField* TRptTable::GetField(int n) const {
    const auto& fields = Fields();
    return n < 0 || n >= static_cast<int>(fields.size()) ? nullptr : fields[static_cast<std::size_t>(n)];
}

// Column places exist only after ComputeColumns has run. Before that, and for any n outside them,
// width and left read as 0.
std::int32_t TRptTable::GetColumnWidth(int n) const {
    return n >= 0 && n < std::ssize(places_) ? places_[static_cast<std::size_t>(n)].Width : 0;
}

// Writes to an absent column are dropped.
void TRptTable::SetColumnWidth(int n, std::int32_t width) {
    if (n >= 0 && n < std::ssize(places_)) places_[static_cast<std::size_t>(n)].Width = width;
}

bool TRptTable::HasColumnPlace(int n) const { return n >= 0 && n < std::ssize(places_); }

std::int32_t TRptTable::GetColumnLeft(int n) const {
    return n >= 0 && n < std::ssize(places_) ? places_[static_cast<std::size_t>(n)].Left : 0;
}

// -1 means the column's tree prefixes are not compressed.
std::int32_t TRptTable::TreeLevelWidth(int n) const {
    return n >= 0 && n < std::ssize(treeLevels_) ? treeLevels_[static_cast<std::size_t>(n)] : -1;
}

// Grows the list as needed and fills the gaps with -1. Example: setting n 3 on an empty list gives
// -1, -1, -1, width.
void TRptTable::SetTreeLevelWidth(int n, std::int32_t width) {
    if (n < 0) return;
    if (n >= std::ssize(treeLevels_)) treeLevels_.resize(static_cast<std::size_t>(n) + 1, -1);
    treeLevels_[static_cast<std::size_t>(n)] = width;
}

// Cells without a tree paragraph are skipped. Deepest is the widest first-prefix box, Levels the
// most code points in a first prefix text, and Natural the widest cell at natural size.
TTreeColumn MeasureTreeColumn(const std::vector<TRptCell*>& cells) {
    TTreeColumn column;
    for (TRptCell* cell : cells) {
        TRptParagraph* item = cell->TreeItem();
        if (!item) continue;
        column.Deepest = std::max(column.Deepest, item->FirstPrefix().CreateNaturalBox()->Width());
        column.Levels = std::max(column.Levels, CheckedCast<std::int32_t>(CodePointCount(item->FirstPrefix().GetText())));
        column.Natural = std::max(column.Natural, cell->MeasureNaturalWidth());
    }
    return column;
}

// Compression is used only when the width is positive, the cells hold tree prefixes, the widest
// cell does not fit and the deepest prefix takes more than half the column. Half the width is then
// shared among the levels, at least 1 each. Example: width 200 with 4 levels gives 25; width 5
// with 4 levels gives 1.
std::int32_t TreeLevelWidthFor(const TTreeColumn& column, std::int32_t width) {
    if (width <= 0 || column.Levels == 0 || column.Natural <= width || column.Deepest <= width / 2) return -1;
    return std::max<std::int32_t>(1, width / 2 / column.Levels);
}

// The gap after the first column stands for the separator width. Example: lefts 0 and 110 with a
// first width of 100 give 10. Fewer than two fields give 0.
std::int32_t TRptTable::SeparatorWidth() const {
    if (FieldCount() < 2) return 0;
    return CheckedSub(GetColumnLeft(1), CheckedAdd(GetColumnLeft(0), GetColumnWidth(0)));
}

// A separator text goes before every field but the first, so with a nonempty Separator two fields
// make the line field, separator text, field.
TRptField* TRptTable::AddField(std::string heading) {
    if (!Separator.empty() && FieldCount() > 0) headingLine_->AddText(Separator);
    auto field = std::make_unique<TRptField>(headingLine_.get());
    TRptField* raw = field.get();
    raw->SetText(std::move(heading));
    headingLine_->Add(std::move(field));
    return raw;
}

TRptRow* TRptTable::NewRow() { return AddNew<TRptRow>(); }

// Groups the cells that span exactly one column, one list per field and indexed by that column.
// Cells spanning several columns, cells lying outside the fields, and children that are not rows
// are left out.
std::vector<std::vector<TRptCell*>> TRptTable::OneColumnCells() const {
    std::vector<std::vector<TRptCell*>> cells(static_cast<std::size_t>(FieldCount()));
    for (int r = 0; r < Count(); ++r) {
        auto* row = dynamic_cast<TRptRow*>(GetItem(r));
        if (!row) continue;
        for (int k = 0; k < row->Count(); ++k) {
            auto* cell = dynamic_cast<TRptCell*>(row->GetItem(k));
            if (!cell || cell->FirstColumn != cell->LastColumn || cell->FirstColumn < 0 ||
                cell->FirstColumn >= static_cast<std::int32_t>(cells.size()))
                continue;
            cells[static_cast<std::size_t>(cell->FirstColumn)].push_back(cell);
        }
    }
    return cells;
}

// This must run before the rows and cells are laid out, since they read the places it stores. A
// width below 1 means a natural layout.
void TRptTable::ComputeColumns(std::int32_t width) {
    auto lineBox = width < 1 ? headingLine_->CreateNaturalBox() : headingLine_->CreateBoxForWidth(width);
    TBoxGroup& line = *lineBox->AsGroup();

    // The fields with the index of their box in the line box.
    struct Column {
        TRptField* field;
        int box;
    };
    std::vector<Column> columns;
    // The box index is the item's position in the heading line, so the line box is read as holding
    // one box per item, in the same order.
    for (int i = 0; i < headingLine_->Count(); ++i)
        if (TRptField* field = headingLine_->GetItem(i)->AsField()) columns.push_back({field, i});

    // Without any proportional field no cell is measured, and the heading line's own widths stand.
    bool anyProportional = false;
    for (const Column& c : columns) anyProportional = anyProportional || c.field->WidthIsProportional();

    // Columns of natural width grow to their widest one-column cell.
    bool widened = false;
    if (anyProportional) {
        const auto cells = OneColumnCells();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].field->WidthIsProportional()) continue;
            TBox* fieldBox = line.GetItem(columns[c].box);
            // The list cells[c] belongs to the c-th field, matching columns[c], because cell
            // columns are counted in fields.
            for (TRptCell* cell : cells[c]) {
                std::int32_t cellWidth = cell->MeasureNaturalWidth();
                if (fieldBox->Width() < cellWidth) {
                    fieldBox->SetWidth(cellWidth);
                    widened = true;
                }
            }
        }
    }

    // On a page the columns of natural width give up what the table lacks,
    // the widest first: their paragraphs wrap.
    std::vector<bool> narrowed(columns.size(), false);
    if (width > 0 && anyProportional && line.Count() > 0) {
        std::int64_t total = 0, fields = 0;
        std::vector<std::int32_t> widths;
        // The total includes the separator boxes, while fields counts only the field boxes; their
        // difference is the room the separators keep.
        for (int i = 0; i < line.Count(); ++i) total += line.GetItem(i)->Width();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::int32_t w = line.GetItem(columns[c].box)->Width();
            fields += w;
            widths.push_back(w);
        }
        if (total > width) {
            const auto cells = OneColumnCells();
            // Room is what the fields may share. Example: width 500 with a total of 620 and fields
            // of 600 leaves 480. Room is never negative.
            const auto room = CheckedCast<std::int32_t>(std::max<std::int64_t>(0, width - (total - fields)));
            std::vector<TColumnLimits> limits;
            for (std::size_t c = 0; c < columns.size(); ++c)
                limits.push_back(ColumnLimits(*columns[c].field, cells[c], widths[c], room));
            FitColumnWidths(widths, limits, room);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // A column counts as narrowed only if the fit gave it less than its box had.
                narrowed[c] = widths[c] < line.GetItem(columns[c].box)->Width();
                line.GetItem(columns[c].box)->SetWidth(widths[c]);
            }
            // This is set so that the line is sized again with the fitted widths.
            widened = true;
        }
    }
    if (widened) {
        // Sizes the line again once its boxes have changed width: to its natural size, or to the
        // given width.
        if (width < 1) line.SizeToNatural();
        else line.SetFixedWidth(width);
    }
    // Tree prefixes are compressed only in a column narrower than its items.
    treeLevels_.clear();
    // The level widths were cleared above, so any column not narrowed in this run reads -1.
    if (std::find(narrowed.begin(), narrowed.end(), true) != narrowed.end()) {
        const auto cells = OneColumnCells();
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (narrowed[c])
                SetTreeLevelWidth(static_cast<int>(c),
                                  TreeLevelWidthFor(MeasureTreeColumn(cells[c]), line.GetItem(columns[c].box)->Width()));
    }

    // The columns keep the places of their field boxes; the boxes go.
    places_.clear();
    // The lefts are read from the final line box, after any widening, fitting and resizing above.
    places_.reserve(columns.size());
    for (const Column& c : columns) {
        const TBox* box = line.GetItem(c.box);
        places_.push_back({box->Left(), box->Width()});
    }
}

// The columns are computed first, so the rows that the section lays out read current places.
std::unique_ptr<TBox> TRptTable::CreateNaturalBox() {
    ComputeColumns(-1);
    return TRptSection::CreateNaturalBox();
}

// The same for a fixed width, the only case in which proportional columns can be narrowed.
std::unique_ptr<TBox> TRptTable::CreateBoxForWidth(std::int32_t width) {
    ComputeColumns(width);
    return TRptSection::CreateBoxForWidth(width);
}


namespace {

// The lowest tree box inside the box, with its bottom relative to the
// box's top (`offset`: the box's top relative to that of the search).
TTreeBox* LowestTreeBox(TBox& box, std::int32_t offset, std::int32_t& bottom) {
    // A tree box ends the search along its branch, so tree boxes nested inside it are not visited.
    if (TTreeBox* tree = box.AsTree()) {
        bottom = CheckedAdd(offset, tree->Height());
        return tree;
    }
    TBoxGroup* group = box.AsGroup();
    if (!group) return nullptr;
    TTreeBox* lowest = nullptr;
    for (int i = 0; i < group->Count(); ++i) {
        TBox* child = group->GetItem(i);
        std::int32_t childBottom = 0;
        // Each child's offset adds its top to its parent's, so every bottom is measured from the
        // box where the search began.
        TTreeBox* found = child ? LowestTreeBox(*child, CheckedAdd(offset, child->Top()), childBottom) : nullptr;
        // The test is strictly greater, so among equally low trees the first one found is kept.
        if (found && (!lowest || childBottom > bottom)) {
            lowest = found;
            bottom = childBottom;
        }
    }
    return lowest;
}

}  // namespace

// Marks each child whose element is a cell holding a tree.
void ExtendTreeLines(TBoxGroup& row) {
    std::vector<bool> tree(static_cast<std::size_t>(row.Count()), false);
    for (int i = 0; i < row.Count(); ++i) {
        TBox* child = row.GetItem(i);
        auto* cell = child ? dynamic_cast<TRptCell*>(child->Element()) : nullptr;
        tree[static_cast<std::size_t>(i)] = cell && cell->HoldsTree();
    }
    ExtendTreeLines(row, tree);
}

void ExtendTreeLines(TBoxGroup& row, const std::vector<bool>& tree) {
    // A cell's content may be taller than its box (a cell is one line high
    // by its measure); the row is as tall as its tallest content.
    std::int32_t rowBottom = row.Height();
    // Example: a row 40 high whose child at top 0 has a natural height of 52 gives a row bottom of
    // 52.
    for (int i = 0; i < row.Count(); ++i)
        if (TBox* child = row.GetItem(i))
            rowBottom = std::max(rowBottom, CheckedAdd(child->Top(), std::max(child->Height(), child->NaturalHeight())));
    for (int i = 0; i < row.Count(); ++i) {
        TBox* child = row.GetItem(i);
        if (!child || i >= std::ssize(tree) || !tree[static_cast<std::size_t>(i)]) continue;
        std::int32_t bottom = 0;
        // The cell's lowest tree box is stretched by its distance to the row bottom. Example: a
        // tree bottom at 28 in a row reaching 40 extends it by 12, so its lines reach the row's
        // bottom.
        if (TTreeBox* tree = LowestTreeBox(*child, child->Top(), bottom)) tree->ExtendDown(CheckedSub(rowBottom, bottom));
    }
}


// --- column needs ------------------------------------------------------------------

TColumnLimits ColumnLimits(const TRptField& field, const std::vector<TRptCell*>& cells, std::int32_t width,
                           std::int32_t room) {
    // Five equal limits pin a fixed field at its current width.
    if (!field.WidthIsProportional()) return {width, width, width, width, width};
    return ColumnLimits(field, MeasureColumnNeeds(cells), width, room);
}

// With no cells, every need stays at its default.
TColumnNeeds MeasureColumnNeeds(const std::vector<TRptCell*>& cells) {
    TColumnNeeds needs;
    for (TRptCell* cell : cells) {
        const std::int32_t words = cell->MeasureWordWidth();
        needs.words = std::max(needs.words, words);
        // Words from the heading row are kept out of bodyWords, so a long heading word does not
        // count there.
        if (!cell->InHeadingRow()) needs.bodyWords = std::max(needs.bodyWords, words);
        const std::int32_t least = cell->MeasureLeastWidth();
        needs.least = std::max(needs.least, least);
        needs.tree = needs.tree || cell->HoldsTree();
        // leastUnwrapped counts only the cells holding something other than paragraphs.
        if (!cell->WrapsAtAnyWidth()) needs.leastUnwrapped = std::max(needs.leastUnwrapped, least);
    }
    return needs;
}

// --- TRptRow ----------------------------------------------------------------------

TRptRow::TRptRow(TRpt* owner) : TRptLine(owner) {
    MIVO_ASSERT(dynamic_cast<TRptTable*>(owner), "Owner of TRptRow must be TRptTable");
}

TRptTable* TRptRow::GetTable() const { return dynamic_cast<TRptTable*>(Owner()); }

// Columns are handed out left to right. Example: with the next column at 2, n 3 gives columns 2 to
// 4, moves the next column to 5, and adds fields with empty headings until the table has 5.
TRptCell* TRptRow::NewMultiCell(std::int32_t n) {
    MIVO_ASSERT(n >= 1, "Too few columns for NewMultiCell: " + std::to_string(n));
    auto* cell = AddNew<TRptCell>();
    cell->FirstColumn = nextColumn_;
    nextColumn_ = CheckedAdd(nextColumn_, n);
    cell->LastColumn = nextColumn_ - 1;
    TRptTable* table = GetTable();
    while (table->FieldCount() < nextColumn_) table->AddField("");
    return cell;
}

TRptCell* TRptRow::NewCell() {
    TRptCell* cell = NewMultiCell(1);
    // NewMultiCell has made sure this field exists. The cell then takes the field's alignment,
    // measures, own font and own pen.
    const TRptField* field = GetTable()->GetField(cell->FirstColumn);
    cell->AssignAligned(*field);
    cell->SetWidthMeasure(field->GetWidthMeasure());
    cell->SetHeightMeasure(field->GetHeightMeasure());
    cell->SetFont(field->GetOwnFont());
    cell->SetPen(field->GetOwnPen());
    return cell;
}

// Each cell box is moved to its column's left when the table has that place; any other box follows
// one unit past the previous box's right. Box i is taken to belong to child i.
std::unique_ptr<TBox> TRptRow::CreateNaturalBox() {
    auto box = TRptLine::CreateNaturalBox();
    TBoxGroup& row = *box->AsGroup();
    const TRptTable* table = GetTable();
    std::int32_t x = 0;
    for (int i = 0; i < row.Count(); ++i) {
        TBox* child = row.GetItem(i);
        std::int32_t left = x;
        if (auto* cell = dynamic_cast<TRptCell*>(GetItem(i))) {
            if (table->HasColumnPlace(cell->FirstColumn)) left = table->GetColumnLeft(cell->FirstColumn);
        }
        child->SetLeft(left);
        x = CheckedAdd(child->Right(), std::int32_t{1});
    }
    // This is called after the children have moved, and before ExtendTreeLines reads the row's
    // height.
    row.Bounds();
    ExtendTreeLines(row);
    return box;
}

// The cells already took their widths from the columns, so only the row box's width is set.
std::unique_ptr<TBox> TRptRow::CreateBoxForWidth(std::int32_t width) {
    auto box = CreateNaturalBox();
    box->SetWidth(width);
    return box;
}

// --- TRptCell -----------------------------------------------------------------------

TRptCell::TRptCell(TRpt* owner) : TRptHVGroup(owner) {
    MIVO_ASSERT(dynamic_cast<TRptRow*>(owner), "Owner of TRptCell must be TRptRow");
}

TRptTable* TRptCell::GetTable() const {
    auto* row = dynamic_cast<TRptRow*>(Owner());
    return row ? row->GetTable() : nullptr;
}

// Without a table the result is -1, as for an uncompressed column.
std::int32_t TRptCell::ChildTreeLevelWidth() const {
    const TRptTable* table = GetTable();
    return table ? table->TreeLevelWidth(FirstColumn) : -1;
}

// Sums the widths of the spanned columns; columns without a place add 0, and the gaps between
// columns are not added. Example: columns 1 to 2 with widths 80 and 60 give 140.
std::int32_t TRptCell::SpanWidth() const {
    const TRptTable* table = GetTable();
    std::int32_t width = 0;
    if (!table) return 0;
    for (std::int32_t c = FirstColumn; c <= LastColumn; ++c) width = CheckedAdd(width, table->GetColumnWidth(c));
    return width;
}

// The formatter's width cache returns the stored width or runs the measure.
std::int32_t TRptCell::MeasureNaturalWidth() {
    return FormatterOf(*this).Widths().Get(widths_, TWidthCache::wkNatural, [this] { return MeasureNaturalBoxWidth(); });
}

std::int32_t TRptCell::MeasureNaturalBoxWidth() {
    // While this flag is set, CreateNaturalBox lays the cell out at natural size rather than at
    // its span width, which would make the measure depend on the columns it feeds. The guard
    // clears the flag even if the layout throws.
    measuring_ = true;
    struct ClearOnExit {
        bool& flag;
        ~ClearOnExit() { flag = false; }
    } clear{measuring_};
    return CreateNaturalBox()->Width();
}

// Paragraphs report the width the member pointer picks, and other children are measured by their
// natural box. A cell with no children gives 0.
std::int32_t TRptCell::WidestChild(std::int32_t (TRptParagraph::*paragraphWidth)()) {
    std::int32_t width = 0;
    for (const auto& child : Children()) {
        auto* paragraph = dynamic_cast<TRptParagraph*>(child.get());
        width = std::max(width, paragraph ? (paragraph->*paragraphWidth)() : child->CreateNaturalBox()->Width());
    }
    return width;
}

std::int32_t TRptCell::MeasureLeastWidth() {
    return FormatterOf(*this).Widths().Get(widths_, TWidthCache::wkLeast,
                                           [this] { return WidestChild(&TRptParagraph::LeastWidth); });
}

std::int32_t TRptCell::MeasureWordWidth() {
    return FormatterOf(*this).Widths().Get(widths_, TWidthCache::wkWord,
                                           [this] { return WidestChild(&TRptParagraph::WordWidth); });
}

// A cell with no children counts as wrapping at any width.
bool TRptCell::WrapsAtAnyWidth() const {
    return std::all_of(Children().begin(), Children().end(),
                       [](const auto& child) { return dynamic_cast<const TRptParagraph*>(child.get()) != nullptr; });
}

// The heading row is the table's first child.
bool TRptCell::InHeadingRow() const {
    const TRptTable* table = GetTable();
    return table && table->Count() > 0 && table->GetItem(0) == Owner();
}

TRptParagraph* TRptCell::TreeItem() const {
    for (const auto& child : Children())
        if (auto* paragraph = dynamic_cast<TRptParagraph*>(child.get()); paragraph && paragraph->HasTreePrefix())
            return paragraph;
    return nullptr;
}

// Outside a measure, a cell is laid out at the width of the columns it spans.
std::unique_ptr<TBox> TRptCell::CreateNaturalBox() {
    if (measuring_) return TRptHVGroup::CreateNaturalBox();
    return CreateBoxForWidth(SpanWidth());
}

}  // namespace mivo
