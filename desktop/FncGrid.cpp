/*
 * Draws and steers the rule editor's grid. The delegate paints each cell itself: highlight or
 * model background, a text colour, and elision only for the row 0 headings. The view sizes rows
 * and columns from the font and the model's value names. It filters keys and mouse input so that
 * the current index only ever lands in the result column, on a row from 1. A TColumnSizer reaches
 * the columns only through the callbacks given in the constructor. Until SetTableModel is called,
 * sizing, selection and the input filters return early because model_ is null.
 */
#include "desktop/FncGrid.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "desktop/ColumnSizing.h"
#include "desktop/FunctTableModel.h"

namespace mivo {

namespace {

// Gap between the text and the cell's left, top and right edges; TextWidth adds it twice so a
// fitted column leaves the same gap on both sides.
constexpr int CellMargin = 2;

}  // namespace

void TFncGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Saved and restored so the pen and font set below do not carry over to the next cell the view
    // paints.
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
    else if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);
    // A selected cell always uses the highlighted text colour; otherwise the model's
    // ForegroundRole is used when it is set, and the palette's text colour when it is not.
    QColor colour = opt.palette.color(QPalette::Text);
    if (selected)
        colour = opt.palette.color(QPalette::HighlightedText);
    else if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid())
        colour = foreground.value<QBrush>().color();
    painter->setPen(colour);
    painter->setFont(opt.font);
    // The bottom is not inset; the text is one line aligned to the top, so it never needs the
    // bottom margin.
    const QRect area = opt.rect.adjusted(CellMargin, CellMargin, -CellMargin, 0);
    // Column 0 holds the rule numbers, right-aligned so their last digits line up.
    const Qt::Alignment align = index.column() == 0 ? (Qt::AlignRight | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignTop);
    // A heading cut by its column ends in an ellipsis.
    const QString text =
        index.row() == 0 ? QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, area.width()) : opt.text;
    painter->drawText(area, static_cast<int>(align | Qt::TextSingleLine), text);
    painter->restore();
}

TFncGrid::TFncGrid(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Fixed rows keep the height FitSizes sets through the default section size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(TColumnSizer::MinimumColumnWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    setWordWrap(false);
    setMouseTracking(true);
    setItemDelegate(new TFncGridDelegate(this));
    // The sizer gets the border under a point, reads and sets widths, and asks for the fitted
    // width, all through these four callbacks.
    new TColumnSizer(*this,
                     {[this](const QPoint& pos) { return BorderColumnAt(pos); },
                      [this](int column) { return columnWidth(column); },
                      [this](int column, int width) { setColumnWidth(column, width); },
                      [this](int column) { return FittedColumnWidth(column); }},
                     {viewport()});
}

void TFncGrid::SetTableModel(TFunctTableModel* model) {
    model_ = model;
    setModel(model);
}

void TFncGrid::FitSizes() {
    if (!model_) return;
    const QFontMetrics metrics(font());
    // Lowered first because the default section size cannot go below the header's minimum; for
    // example, a font 13 pixels high gives rows 17 pixels high.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    // Row heights are set even for an empty table; the widths are skipped because column 0 would
    // measure rowCount() - 1, which is -1, and there is no heading row to read.
    if (model_->rowCount() == 0) return;
    // The heading (an attribute name) widens a column only up to a cap:
    // long names would make every column wider than the window and leave
    // only the blank end of the result column in view. A cut heading is
    // elided; the column can be widened by dragging its border.
    const int headingCap = HeadingCapCharacters * metrics.averageCharWidth();
    // For example, an average character width of 7 pixels gives a cap of 24 × 7 = 168 pixels.
    for (int column = 0; column < model_->columnCount(); ++column)
        setColumnWidth(column, TextWidth(column, headingCap));
}

int TFncGrid::FittedColumnWidth(int column) const {
    // With no model or a column out of range, the width stays as it is, so a stray sizer request
    // changes nothing.
    if (!model_ || column < 0 || column >= model_->columnCount()) return columnWidth(column);
    return TextWidth(column, std::numeric_limits<int>::max());
}

int TFncGrid::TextWidth(int column, int headingCap) const {
    // Column 0: the last rule number plus 4 pixels.
    if (column == 0) return QFontMetrics(font()).horizontalAdvance(QString::number(model_->rowCount() - 1)) + 4;
    // The others: their widest value, measured over the value names, not
    // over the rules, so the cost does not grow with the table.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A 300-pixel heading with a 168 cap and a widest value name of 40 pixels gives 168 + 4 + 4 =
    // 176.
    int width = std::min(metrics.horizontalAdvance(model_->CellText(0, column)), headingCap);
    for (const QString& text : model_->ColumnTexts(column)) width = std::max(width, metrics.horizontalAdvance(text));
    return width + 2 * CellMargin + 4;
}

void TFncGrid::SelectRow(int row) {
    if (!model_ || row < 1 || row >= model_->rowCount()) return;
    const QModelIndex cell = model_->index(row, model_->ResultColumn());
    setCurrentIndex(cell);
    scrollTo(cell);
}

void TFncGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Both scroll bars are reset before scrollTo, so the move into view is worked out from the
    // top-left corner.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    scrollTo(current);
    // Back to the left edge when the current cell's text still shows there
    // (the blank end of a wide result column may be cut).
    const int textRight = columnViewportPosition(current.column()) + horizontalScrollBar()->value() +
                          CellTextWidth(*this, current) + 2 * CellMargin;
    if (textRight <= viewport()->width()) horizontalScrollBar()->setValue(0);
}

int TFncGrid::CurrentRow() const {
    const QModelIndex cell = currentIndex();
    if (!model_ || !cell.isValid() || cell.row() < 1) return -1;
    return cell.row();
}

QModelIndex TFncGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    // With only the heading row there is no rule to move to; the invalid index leaves the current
    // cell where it is.
    if (!model_ || model_->rowCount() < 2) return {};
    // Every move ends in the result column; moving up from row 1 gives row 0, which is clamped
    // back to 1.
    const int row = std::clamp(moved.isValid() ? moved.row() : 1, 1, model_->rowCount() - 1);
    return model_->index(row, model_->ResultColumn());
}

int TFncGrid::BorderColumnAt(const QPoint& pos) const {
    const QPoint at = pos - viewport()->geometry().topLeft();
    // The point arrives in grid coordinates and is shifted into the viewport's; only row 0 offers
    // borders to drag.
    if (!model_ || rowAt(at.y()) != 0) return -1;
    std::vector<std::pair<int, int>> borders;
    for (int column = 0; column < model_->columnCount(); ++column)
        borders.emplace_back(column, columnViewportPosition(column) + columnWidth(column));
    return TColumnSizer::NearestBorder(at.x(), borders);
}

void TFncGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex cell = indexAt(pos);
    // Clicks on the heading row or the rule numbers are swallowed, for every button.
    if (!model_ || !cell.isValid() || cell.row() < 1 || cell.column() < 1) {
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        SelectRow(cell.row());
        // The row is made current before the signal, so the menu's handler already sees it as
        // current.
        Q_EMIT RuleMenuRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // A left click on a condition cell is swallowed, so it never becomes current.
    if (!model_->IsResultCell(cell.row(), cell.column())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TFncGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Mouse tracking is on, so plain hovering passes through untouched; only dragging is filtered.
    if (event->buttons() != Qt::NoButton) {
        // Dragging selects nothing outside the result column.
        const QModelIndex cell = indexAt(pos);
        if (!model_ || !cell.isValid() || !model_->IsResultCell(cell.row(), cell.column())) {
            event->accept();
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

void TFncGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (!model_ || !cell.isValid() || !model_->IsResultCell(cell.row(), cell.column())) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool TFncGrid::viewportEvent(QEvent* event) {
    // The width a cell needs is measured with the same margins the delegate paints, so the tool
    // tip appears exactly when the text is cut.
    const auto needed = [this](const QModelIndex& index) { return CellTextWidth(*this, index) + 2 * CellMargin; };
    if (event->type() == QEvent::ToolTip && ShowCutCellTip(*this, *static_cast<QHelpEvent*>(event), needed))
        return true;
    return QTableView::viewportEvent(event);
}

void TFncGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Moving within one row emits nothing; the first current cell emits, because the previous
    // index is invalid and its row is -1.
    if (current.isValid() && current.row() != previous.row()) Q_EMIT CurrentRowChanged(current.row());
}

}  // namespace mivo
