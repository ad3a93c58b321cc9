/*
 * Serves the options and evaluation grids as a Qt table model that reads names, value texts,
 * colours and fonts from the window state on request, with a table view that sizes columns, keeps
 * user widths and hosts the value popup. The page signals changes through Reset, CellChanged and
 * ColumnChanged. After a reset it calls FitOptionColumns with the current option keys so that each
 * chosen width follows its option. The view pushes its palette's base colour into the model at
 * setModel and on every palette change, so coloured values stay readable. Column drags arrive from
 * TColumnSizer through four callbacks that the constructor binds.
 */
#include "desktop/OptionGrid.h"

#include "platform/QtFontSource.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QBrush>
#include <QHelpEvent>
#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>
#include <QContextMenuEvent>
#include <QMenu>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QHeaderView>

#include "desktop/Mnemonics.h"
#include "desktop/TextContrast.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "platform/ErrorDisplay.h"

namespace mivo {

namespace {

// Null when the attribute's scale is not a discrete scale; callers then fall back to "*" or "?".
const TMivoDiscreteScale* Discrete(const TMivoAttribute& attribute) {
    return dynamic_cast<const TMivoDiscreteScale*>(attribute.Scale());
}

QFont BoldFont() {
    QFont font;
    font.setBold(true);
    return font;
}

}  // namespace

// A negative value index or a scale that is not discrete both give "*".
std::string OptionCellText(const TMivoAttribute& attribute, int option) {
    const int index = attribute.OptValueIndex(option);
    const TMivoDiscreteScale* scale = Discrete(attribute);
    if (index < 0 || scale == nullptr) return "*";
    return scale->ValueName(index);
}

std::string EvalCellText(const TMivoAttribute& attribute, int option) {
    const std::string_view text = attribute.OptValue(option);
    if (text.empty() || text == "*") return "*";
    const TMivoDiscreteScale* scale = Discrete(attribute);
    std::string out;
    // Each character is mapped by CharValue to a value index, and ';' goes before every name but
    // the first. If the characters map to 0 and 2 on a three-value scale, the text is name0;name2.
    // An index outside the scale, or a scale that is not discrete, shows "?" in its place.
    for (char c : text) {
        const int v = CharValue(c);
        if (!out.empty()) out += ';';
        out += scale != nullptr && v >= 0 && v < scale->Count() ? scale->ValueName(v) : std::string("?");
    }
    return out;
}

// Works on any scale, not only discrete ones. Bad is tested before good, so an index that is both
// is coloured bad.
std::optional<TColor> ValueCellColor(const TMivoAttribute& attribute, int option) {
    const int index = attribute.OptValueIndex(option);
    const TMivoScale* scale = attribute.Scale();
    if (scale == nullptr || index < 0) return std::nullopt;
    if (scale->IsBad(index)) return GridBadColor;
    if (scale->IsGood(index)) return GridGoodColor;
    return std::nullopt;
}

std::string EvalRowName(const TMivoAttribute& attribute) {
    std::string name;
    // Level 2 with the name "Cost" gives ". . Cost".
    for (int k = 0; k < attribute.Level(); ++k) name += ". ";
    return name + attribute.GetName();
}

// --- the model -------------------------------------------------------------------

TOptionGridModel::TOptionGridModel(const TModelWindowState& state, TGridKind kind, QObject* parent)
    : QAbstractTableModel(parent),
      state_(state),
      kind_(kind),
      background_(QGuiApplication::palette().color(QPalette::Base)) {}

// Only foreground brushes depend on the background, so the change is announced for that role
// alone, and not at all when the colour is unchanged.
void TOptionGridModel::SetBackground(const QColor& background) {
    if (background == background_) return;
    background_ = background;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

const std::vector<TMivoAttribute*>& TOptionGridModel::Rows() const {
    // The options grid lists BasicAttrs; the evaluation grid lists AllAttrs.
    return kind_ == TGridKind::Options ? state_.BasicAttrs() : state_.AllAttrs();
}

TMivoAttribute* TOptionGridModel::RowAttribute(int gridRow) const {
    const auto& rows = Rows();
    // Grid row 2 is attribute 0. Rows 0 and 1, and rows past the list, give null.
    const int i = gridRow - 2;
    return i >= 0 && i < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(i)] : nullptr;
}

int TOptionGridModel::rowCount(const QModelIndex& parent) const {
    // One row more than the list, for the option-name row: three attributes give four view rows.
    return parent.isValid() ? 0 : static_cast<int>(Rows().size()) + 1;
}

int TOptionGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Without options both grids keep one empty option column (of width 0,
    // see TOptionGridView::FitOptionColumns), so a row can still be current.
    return std::max(1, state_.Model().OptionCount());
}

QVariant TOptionGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // View row 0 is grid row 1 (option names), and view column 0 is option 0.
    const int row = GridRow(index.row()), option = GridCol(index.column()) - 1;
    const TMivoModel& model = state_.Model();
    // This catches the single empty column kept when there are no options: option 0 is not below a
    // count of 0.
    if (option >= model.OptionCount()) return {};
    if (row == 1) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return ToQString(model.OptionName(option));
        if (role == Qt::AccessibleDescriptionRole) return QStringLiteral("Name of option %1").arg(option + 1);
        if (role == Qt::FontRole) return BoldFont();
        return {};
    }
    const TMivoAttribute* attribute = RowAttribute(row);
    if (attribute == nullptr) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return ToQString(kind_ == TGridKind::Options ? OptionCellText(*attribute, option)
                                                   : EvalCellText(*attribute, option));
        case Qt::AccessibleDescriptionRole:
            // A screen reader tells whose value it reads.
            return ToQString(attribute->GetName()) + QStringLiteral(", option ") + ToQString(model.OptionName(option));
        case Qt::ForegroundRole: {
            const auto colour = ValueCellColor(*attribute, option);
            if (!colour) return {};
            // TColor keeps red in the low byte and blue in bits 16 to 23. So GridBadColor 0x0000FF
            // becomes QColor(255, 0, 0) and GridGoodColor 0x008000 becomes QColor(0, 128, 0).
            const QColor wanted(*colour & 0xFF, (*colour >> 8) & 0xFF, (*colour >> 16) & 0xFF);
            // ReadableOn adjusts the wanted colour against the current cell background.
            return QBrush(ReadableOn(wanted, background_));
        }
        case Qt::FontRole:
            // Bold marks coloured aggregate cells, and only in the evaluation grid.
            if (kind_ == TGridKind::Evaluation && attribute->IsAggregate() && ValueCellColor(*attribute, option))
                return BoldFont();
            return {};
        default:
            return {};
    }
}

QVariant TOptionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        // The horizontal sections form the thin sizing strip, so they display nothing.
        if (role == Qt::DisplayRole) return QString();  // grid row 0 is empty
        // Empty on screen, the column heading still names its option.
        if (role == Qt::AccessibleTextRole) {
            const int option = GridCol(section) - 1;
            if (option < state_.Model().OptionCount()) return ToQString(state_.Model().OptionName(option));
        }
        return {};
    }
    // Vertical sections are view rows, so section 0 is grid row 1, the option-name row.
    const int row = GridRow(section);
    if (role == Qt::AccessibleTextRole) {
        if (row == 1) return QStringLiteral("Option names");
        const TMivoAttribute* attribute = RowAttribute(row);
        return attribute != nullptr ? ToQString(attribute->GetName()) : QVariant();
    }
    if (role == Qt::FontRole) return BoldFont();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The hint comes from the row's attribute, which is null for the option-name row.
    if (role == Qt::ToolTipRole) return ToQString(AttributeHint(RowAttribute(row)));
    if (role != Qt::DisplayRole) return {};
    if (row == 1) return QStringLiteral("Option");
    const TMivoAttribute* attribute = RowAttribute(row);
    if (attribute == nullptr) return {};
    return ToQString(kind_ == TGridKind::Options ? attribute->GetName() : EvalRowName(*attribute));
}

// An empty reset bracket makes attached views query every count and cell again.
void TOptionGridModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TOptionGridModel::CellChanged(int gridRow, int gridCol) {
    // Grid numbering is turned into view numbering. Cells outside the model, such as grid row 0,
    // give an invalid index and no signal.
    const QModelIndex at = index(ViewRow(gridRow), ViewCol(gridCol));
    if (at.isValid()) Q_EMIT dataChanged(at, at);
}

void TOptionGridModel::ColumnChanged(int gridCol) {
    const int column = ViewCol(gridCol);
    // Out-of-range columns and an empty model send no signal.
    if (column < 0 || column >= columnCount() || rowCount() == 0) return;
    Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

TOptionGridView::TOptionGridView(QWidget* parent) : QTableView(parent) {
    // Cells are never edited in place; values change through the page and the value popup.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep a fixed height of one text line plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The grid's own heading is its first row (the option names); the
    // view's header above it is grid row 0, kept as a thin strip whose
    // column borders are the sizing handles. Every drag, there and in the
    // option-name row, goes through SetGridColumnWidth.
    QHeaderView* strip = horizontalHeader();
    strip->setSectionResizeMode(QHeaderView::Fixed);
    strip->setDefaultSectionSize(DefaultOptionColumnWidth);
    // A minimum of 0 lets the empty column of an option-less grid have width 0.
    strip->setMinimumSectionSize(0);
    // The strip only carries the sizing handles, so clicks neither sort nor select, and nothing
    // highlights in it.
    strip->setSectionsClickable(false);
    strip->setHighlightSections(false);
    strip->setFixedHeight(HeadingStripHeight);
    // The corner button is taken among direct children so that the sizer also gets the events over
    // it.
    QWidget* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    // The callbacks find the border under a point, read a width, set a width as a drag, and
    // compute a fitted width, all in grid numbering. The listed widgets are where the sizer
    // watches the mouse.
    new TColumnSizer(*this,
                     {[this](const QPoint& pos) { return BorderColumnAt(pos); },
                      [this](int gridCol) { return GridColumnWidth(gridCol); },
                      [this](int gridCol, int width) { SetGridColumnWidth(gridCol, width); },
                      [this](int gridCol) { return FittedColumnWidth(gridCol); }},
                     {viewport(), strip->viewport(), verticalHeader()->viewport(), corner});
    ValEditMenu = new QMenu(this);
}

void TOptionGridView::FitOptionColumns(const std::vector<TOptionKey>& keys) {
    // keys_ maps view columns to option keys for later drags in SetGridColumnWidth.
    keys_ = keys;
    sizing_ = !keys.empty();
    if (keys.empty()) {
        // The widths stay with their keys: an undone delete brings them back.
        setColumnWidth(0, 0);
        return;
    }
    // The header keeps its section sizes by position across a reset, so
    // every column is set: the user's width, else the default.
    for (int column = 0; column < static_cast<int>(keys.size()); ++column) {
        const auto chosen = option_widths_.find(keys[static_cast<std::size_t>(column)]);
        const int width = chosen != option_widths_.end() ? chosen->second : DefaultOptionColumnWidth;
        if (columnWidth(column) != width) setColumnWidth(column, width);
    }
}

void NameGridForScreenReaders(TOptionGridView& grid, const QString& name) {
    grid.setAccessibleName(name);
    grid.horizontalHeader()->setAccessibleName(name + QStringLiteral(": options"));
    grid.verticalHeader()->setAccessibleName(name + QStringLiteral(": attributes"));
}

void TOptionGridView::setModel(QAbstractItemModel* model) {
    // A newly set model gets the current background at once, not only at the next palette change.
    QTableView::setModel(model);
    FollowPalette();
}

void TOptionGridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) FollowPalette();
}

void TOptionGridView::FollowPalette() {
    if (auto* grid = qobject_cast<TOptionGridModel*>(model())) grid->SetBackground(palette().color(QPalette::Base));
}

std::optional<int> TOptionGridView::ChosenWidth(TOptionKey key) const {
    const auto chosen = option_widths_.find(key);
    if (chosen == option_widths_.end()) return std::nullopt;
    return chosen->second;
}

void TOptionGridView::ChooseWidth(TOptionKey key, int width) {
    // The width is stored clamped but not applied; it shows at the next FitOptionColumns.
    option_widths_[key] = std::max(width, MinimumColumnWidth);
}

void TOptionGridView::FitNameColumn(int fittedWidth) {
    // The fitted width is kept for FittedColumnWidth(0), so a double click on column 0's border
    // returns to it. A name_width_ of 0 means the user chose none.
    fitted_name_width_ = fittedWidth;
    ApplyWidth(0, name_width_ > 0 ? name_width_ : fittedWidth);
}

int TOptionGridView::GridColumnWidth(int gridCol) const {
    // Grid column 0 is the vertical header, so its width is the header's.
    return gridCol == 0 ? verticalHeader()->width() : columnWidth(TOptionGridModel::ViewCol(gridCol));
}

void TOptionGridView::SetGridColumnWidth(int gridCol, int width) {
    const int column = TOptionGridModel::ViewCol(gridCol);
    // Drags are ignored while sizing is off, for negative columns, and for option columns beyond
    // the header or beyond the keys of the last fit.
    if (!sizing_ || gridCol < 0 || (gridCol > 0 && (column >= horizontalHeader()->count() ||
                                                     column >= static_cast<int>(keys_.size()))))
        return;
    // A drag to 5 pixels is raised to MinimumColumnWidth before it is stored and applied.
    width = std::max(width, MinimumColumnWidth);
    if (gridCol == 0)
        name_width_ = width;
    else
        option_widths_[keys_[static_cast<std::size_t>(column)]] = width;
    ApplyWidth(gridCol, width);
}

int TOptionGridView::CellWidthNeeded(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The width comes from the index's delegate size hint, laid out with the view's own item
    // options.
    return itemDelegateForIndex(index)->sizeHint(option, index).width();
}

// Column 0 returns the width last passed to FitNameColumn. Option columns take the widest cell
// over all view rows, the option-name row included.
int TOptionGridView::FittedColumnWidth(int gridCol) const {
    if (gridCol == 0) return fitted_name_width_;
    const int column = TOptionGridModel::ViewCol(gridCol);
    // Without a model, or for a column outside it, the default width is used.
    if (model() == nullptr || column < 0 || column >= model()->columnCount()) return DefaultOptionColumnWidth;
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, CellWidthNeeded(model()->index(row, column)));
    // The column holds the grid line besides the cell, as the view's own
    // size hints count it.
    return widest + (showGrid() ? 1 : 0);
}

void TOptionGridView::ApplyWidth(int gridCol, int width) {
    if (gridCol > 0) {
        setColumnWidth(TOptionGridModel::ViewCol(gridCol), width);
        return;
    }
    // Column 0 is the vertical header's fixed width. Nothing is done when width and minimum
    // already match, and otherwise updateGeometries moves the viewport to the new header width.
    if (verticalHeader()->width() == width && verticalHeader()->minimumWidth() == width) return;
    verticalHeader()->setFixedWidth(width);
    updateGeometries();
}

int TOptionGridView::ColumnBorderX(int gridCol) const {
    const int left = viewport()->geometry().left();
    // Column 0's right border is the viewport's left edge. Other borders add the scrolled column
    // position and width.
    if (gridCol == 0) return left;
    const int column = TOptionGridModel::ViewCol(gridCol);
    return left + columnViewportPosition(column) + columnWidth(column);
}

bool TOptionGridView::InHeadingRows(const QPoint& pos) const {
    const QRect area = viewport()->geometry();
    // Above the viewport, a point counts when it is at or below the strip's top. Inside it, only
    // view row 0, the option names, counts.
    if (pos.y() < area.top()) return pos.y() >= horizontalHeader()->geometry().top();
    return pos.y() <= area.bottom() && rowAt(pos.y() - area.top()) == 0;
}

int TOptionGridView::BorderColumnAt(const QPoint& pos) const {
    if (!sizing_ || model() == nullptr || !InHeadingRows(pos)) return -1;
    // Column 0 and the option columns whose border is in view.
    std::vector<std::pair<int, int>> borders{{0, ColumnBorderX(0)}};
    const int left = viewport()->geometry().left(), right = viewport()->geometry().right() + 1;
    // columnAt gives -1 where no column lies. A missing first becomes 0, and a missing last means
    // the columns end inside the viewport, so the loop runs to the last header section.
    const int first = std::max(0, columnAt(0)), last = columnAt(viewport()->width() - 1);
    for (int column = first; column <= (last < 0 ? horizontalHeader()->count() - 1 : last); ++column) {
        const int gridCol = TOptionGridModel::GridCol(column), x = ColumnBorderX(gridCol);
        // Borders scrolled out of the viewport's x range are not offered to NearestBorder.
        if (x >= left && x <= right) borders.emplace_back(gridCol, x);
    }
    return TColumnSizer::NearestBorder(pos.x(), borders);
}

bool TOptionGridView::viewportEvent(QEvent* event) {
    // ShowCutCellTip measures cells with CellWidthNeeded. When it handles the tool tip, the event
    // stops here.
    if (event->type() == QEvent::ToolTip &&
        ShowCutCellTip(*this, *static_cast<QHelpEvent*>(event),
                       [this](const QModelIndex& index) { return CellWidthNeeded(index); }))
        return true;
    return QTableView::viewportEvent(event);
}

void TOptionGridView::ClearValEditMenu() {
    for (QAction* item : ValEditMenu->actions()) {
        ValEditMenu->removeAction(item);
        item->deleteLater();
    }
}

void TOptionGridView::FillValEditMenu(const std::vector<std::string>& items, const std::function<void(int)>& choose) {
    ClearValEditMenu();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* item = new TValItem(ValEditMenu, i, items[i]);
        // choose and i are captured by value, so each entry calls the chooser with its own index,
        // inside Guarded.
        connect(item, &QAction::triggered, this, [choose, i] { Guarded([&] { choose(i); }); });
        ValEditMenu->addAction(item);
    }
    // Scales of ten values or more would give two items one digit.
    AssignMenuLetters(*ValEditMenu);
}

void TOptionGridView::contextMenuEvent(QContextMenuEvent* event) {
    Guarded([&] {
        // The clicked cell becomes current (refreshing the page and its
        // popup) before the popup opens on it.
        const QModelIndex at = indexAt(event->pos());
        // Making the cell current first lets the page refill ValEditMenu for it before the popup
        // opens, and an empty menu is not shown.
        if (at.isValid() && at != currentIndex()) setCurrentIndex(at);
        if (!ValEditMenu->isEmpty()) ValEditMenu->popup(event->globalPos());
    });
    // The event is accepted whatever happened, so it does not reach the parent widget.
    event->accept();
}

TValItem::TValItem(QObject* owner, int index, const std::string& name)
    : QAction(ToQString(ValueItemCaption(index, name)), owner), ValueIndex(index) {}

}  // namespace mivo
