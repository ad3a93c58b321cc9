// Column sizing shared by the program's grids (the options and evaluation
// grids, the rule editor's table).
//
// A `TColumnSizer` watches the widgets of a grid where column borders can
// be gripped (its viewport, its heading strip, ...). A press within
// `BorderGrip` pixels of a column's right border starts a drag that sets
// the column's width to its width at the press plus the distance moved,
// never below `MinimumColumnWidth`; a double click on a border fits the
// column to its widest text; a move without the button pressed ends a
// drag whose release was lost. Over a border the mouse shows the sizing
// cursor. The grid says where its borders are and how its columns are
// sized through `TColumnSizer::TColumns`; everything else the mouse does
// goes on to the grid.
//
// `ShowCutCellTip` shows the whole text of a cell that its column cuts as
// a tool tip, so long names can be read without widening the column.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QObject>
#include <QPoint>

class QAbstractItemView;
class QHelpEvent;
class QModelIndex;
class QWidget;

namespace mivo {

class TColumnSizer final : public QObject {
public:
    // How near a column's border the mouse grips it, in pixels either side.
    static constexpr int BorderGrip = 3;
    // The narrowest a drag makes a column.
    static constexpr int MinimumColumnWidth = 4;

    // What the grid tells the sizer; points are in the grid's coordinates.
    struct TColumns {
        // The column whose right border is under the point, -1 for none.
        std::function<int(const QPoint&)> BorderAt;
        std::function<int(int)> Width;
        std::function<void(int, int)> SetWidth;
        // The width that shows the column's widest text whole.
        std::function<int(int)> FittedWidth;
    };

    // Watches the handles (null entries are skipped) for the grid.
    TColumnSizer(QWidget& grid, TColumns columns, std::initializer_list<QWidget*> handles);

    // Of the borders (column, x), the one nearest to x within the grip;
    // -1 when none is that near.
    static int NearestBorder(int x, const std::vector<std::pair<int, int>>& borders);

    // A drag is under way.
    bool Dragging() const { return column_ >= 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& grid_;
    TColumns columns_;
    int column_ = -1;  // the column being dragged
    int origin_ = 0;
    int start_width_ = 0;
};

// The width of a cell's text in the cell's font (the model's font for it,
// else the view's).
int CellTextWidth(const QAbstractItemView& view, const QModelIndex& index);

// On a tool-tip event over the view's viewport: when the cell under the
// mouse is narrower than the width it needs to show its text whole, shows
// the whole text as the tip and returns true; else returns false and shows
// nothing.
bool ShowCutCellTip(QAbstractItemView& view, const QHelpEvent& event,
                    const std::function<int(const QModelIndex&)>& neededWidth);

}  // namespace mivo
