// Windows fitted to the screen: no larger than the available area with
// their frame, no smaller than their minimum, moved inside the area.
#include <gtest/gtest.h>

#ifdef MIVO_HAVE_QT_PLATFORM

#include <QWidget>

#include "platform/QtApplication.h"
#include "platform/QtWindowFit.h"

namespace mivo {
namespace {

TEST(QtWindowFit, SizeWithinTheAreaAndAboveTheMinimum) {
    const QSize frame(16, 40);
    const struct {
        const char* Name;
        QSize Wish;
        QSize Minimum;
        QRect Area;
        QSize Size;
    } cases[] = {
        {"fits as wished", {640, 480}, {300, 300}, {0, 0, 1440, 900}, {640, 480}},
        {"1440 x 900 at scale 2: lower", {640, 480}, {300, 300}, {0, 0, 720, 450}, {640, 410}},
        {"narrower and lower", {900, 700}, {300, 300}, {0, 0, 720, 450}, {704, 410}},
        {"never below the minimum", {640, 480}, {300, 300}, {0, 0, 400, 250}, {384, 300}},
    };
    for (const auto& c : cases) EXPECT_EQ(SizeWithin(c.Wish, c.Minimum, frame, c.Area), c.Size) << c.Name;
}

TEST(QtWindowFit, TheWindowLiesInsideTheArea) {
    EnsureGuiApplication();
    QWidget window;
    window.setMinimumSize(200, 150);
    const QRect area(100, 50, 720, 450);
    // Centred.
    FitWindowToArea(window, QSize(900, 700), area, true);
    EXPECT_EQ(window.size(), QSize(704, 410));
    EXPECT_EQ(QRect(window.pos(), window.size() + AssumedFrameExtra), area);
    // Moved no further than it takes to come inside.
    window.move(700, 400);
    FitWindowToArea(window, QSize(300, 200), area, false);
    EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(window.pos(), QPoint(100 + 720 - 316, 50 + 450 - 240));
    window.move(150, 60);
    FitWindowToArea(window, QSize(300, 200), area, false);
    EXPECT_EQ(window.pos(), QPoint(150, 60));
}

}  // namespace
}  // namespace mivo

#endif  // MIVO_HAVE_QT_PLATFORM
