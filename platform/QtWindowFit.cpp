/*
 * Fits a window into a screen area, measuring its frame extra, the wished size capped by the room
 * left and raised to the window's minimum, and then the frame rectangle moved inside the area.
 * FitWindowToScreen picks the window's screen, or the primary one, and hands its available area to
 * FitWindowToArea.
 */
#include "platform/QtWindowFit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mivo {

namespace {

QSize FrameExtra(const QWidget& window) {
    const QSize extra = window.frameGeometry().size() - window.geometry().size();
    // Before a window is shown its frame and client geometry coincide, so the difference is empty
    // and the assumed extra stands in.
    return extra.isEmpty() ? AssumedFrameExtra : extra;
}

}  // namespace

QSize SizeWithin(const QSize& wish, const QSize& minimum, const QSize& frameExtra, const QRect& area) {
    const QSize room = area.size() - frameExtra;
    // Minimum is applied last and so wins over the room; e.g. wish 1000x900 in a 1440x900 area
    // with extra 16x40 gives room 1424x860 and size 1000x860.
    return wish.boundedTo(room).expandedTo(minimum);
}

void FitWindowToArea(QWidget& window, const QSize& wish, const QRect& area, bool centre) {
    if (!area.isValid()) return;
    const QSize extra = FrameExtra(window);
    window.resize(SizeWithin(wish, window.minimumSize(), extra, area));
    QRect frame(window.frameGeometry().topLeft(), window.size() + extra);
    if (centre) frame.moveCenter(area.center());
    // Right and bottom are clamped before left and top, so a frame larger than the area keeps its
    // top-left corner inside.
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    window.move(frame.topLeft());
}

void FitWindowToScreen(QWidget& window, const QSize& wish, bool centre) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) FitWindowToArea(window, wish, screen->availableGeometry(), centre);
}

}  // namespace mivo
