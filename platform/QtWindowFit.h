// Windows that fit the screen they open on.
//
// A dialog laid out for a large screen can be taller than a small one, or
// than a large one at a large scale factor (1440 x 900 at scale 2 is 720 x
// 450 logical pixels): its buttons end up below the screen's edge. A
// window fitted here is no larger than the available area, its frame
// included, and lies inside it; the window's own layout (scroll areas,
// stretching grids) takes what is left.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace mivo {

// What a frame adds to a window that has none yet (not shown): a title
// bar and thin borders.
inline constexpr QSize AssumedFrameExtra(16, 40);

// The size of a window whose frame adds `frameExtra` that wishes for
// `wish`: the wish, no larger than the area leaves, no smaller than the
// window's minimum `minimum`.
QSize SizeWithin(const QSize& wish, const QSize& minimum, const QSize& frameExtra, const QRect& area);

// Resizes the window to its wish within the area and moves its frame
// inside the area: centred when `centre`, else as little as it takes.
void FitWindowToArea(QWidget& window, const QSize& wish, const QRect& area, bool centre);

// The same within the available area of the window's screen (the primary
// screen before it has one).
void FitWindowToScreen(QWidget& window, const QSize& wish, bool centre);

}  // namespace mivo
