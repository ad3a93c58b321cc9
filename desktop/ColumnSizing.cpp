/*
 * Carries out the column sizer's mouse handling and two helpers for tool tips on cut cells. The
 * sizer is an event filter installed on each handle widget and is a child QObject of the grid.
 * Mouse positions are mapped into grid coordinates and handed to the TColumns callbacks; column_,
 * origin_ and start_width_ carry a drag from press to release.
 */
#include "desktop/ColumnSizing.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include "platform/ErrorDisplay.h"

namespace mivo {

TColumnSizer::TColumnSizer(QWidget& grid, TColumns columns, std::initializer_list<QWidget*> handles)
    : QObject(&grid), grid_(grid), columns_(std::move(columns)) {
    for (QWidget* handle : handles) {
        if (handle == nullptr) continue;
        handle->setMouseTracking(true);
        handle->installEventFilter(this);
    }
}

int TColumnSizer::NearestBorder(int x, const std::vector<std::pair<int, int>>& borders) {
    // Starting the distance at BorderGrip + 1 admits only borders within 3 pixels. The strict
    // comparison keeps the first of equally near borders: for x=100 with borders (0,98) and
    // (1,102), column 0 is returned.
    int found = -1, distance = BorderGrip + 1;
    for (const auto& [column, border] : borders) {
        if (const int d = std::abs(x - border); d < distance) {
            distance = d;
            found = column;
        }
    }
    return found;
}

bool TColumnSizer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                              type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    // Mapping to the grid lets the viewport and the heading strip share one coordinate system for
    // BorderAt.
    const QPoint pos = widget->mapTo(&grid_, e->position().toPoint());
    switch (type) {
        case QEvent::MouseButtonDblClick:
            if (e->button() == Qt::LeftButton) {
                if (const int column = columns_.BorderAt(pos); column >= 0) {
                    // Clears any drag started by the press of the same double click, so the
                    // release that follows goes on to the grid.
                    column_ = -1;
                    Guarded([&] { columns_.SetWidth(column, std::max(columns_.FittedWidth(column), MinimumColumnWidth)); });
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonPress:
            if (e->button() == Qt::LeftButton) {
                if (const int column = columns_.BorderAt(pos); column >= 0) {
                    column_ = column;
                    origin_ = pos.x();
                    start_width_ = columns_.Width(column);
                    // Returning true keeps the grid from treating the press on a border as a click
                    // on a cell.
                    return true;
                }
            }
            break;
        case QEvent::MouseMove:
            // A drag whose release went elsewhere (the focus moved mid-drag)
            // ends at the first move without the button.
            if (column_ >= 0 && !e->buttons().testFlag(Qt::LeftButton)) column_ = -1;
            if (column_ >= 0) {
                // The new width is the width at the press plus the distance moved: start 80 with a
                // press at x 200 gives 50 at x 170, and at x 100 it gives -20, which is raised to
                // 4.
                Guarded([&] { columns_.SetWidth(column_, std::max(start_width_ + pos.x() - origin_, MinimumColumnWidth)); });
                return true;
            }
            if (columns_.BorderAt(pos) >= 0)
                widget->setCursor(Qt::SplitHCursor);
            else
                widget->unsetCursor();
            break;
        case QEvent::MouseButtonRelease:
            if (column_ >= 0 && e->button() == Qt::LeftButton) {
                column_ = -1;
                return true;
            }
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

int CellTextWidth(const QAbstractItemView& view, const QModelIndex& index) {
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
    // Only the text's advance is measured, with no cell padding; callers add any margin they need.
    return metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
}

bool ShowCutCellTip(QAbstractItemView& view, const QHelpEvent& event,
                    const std::function<int(const QModelIndex&)>& neededWidth) {
    const QModelIndex index = view.indexAt(event.pos());
    if (!index.isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    // The tip appears only when the needed width exceeds the cell's visible width, and an empty
    // cell never shows one.
    if (text.isEmpty() || neededWidth(index) <= view.visualRect(index).width()) return false;
    QToolTip::showText(event.globalPos(), text, view.viewport(), view.visualRect(index));
    return true;
}

}  // namespace mivo
