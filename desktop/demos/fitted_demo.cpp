// Two screenshots of the example model in the main window:
//   fitted_demo <output folder>
// options-grid-fitted-column-tooltip.png: the Options page with the column
// of "Penthouse Zentrum" fitted to its widest text by a double click on its
// border, and the tool tip that shows the whole name of "Neubau Nord" in a
// column too narrow for it; find-with-help-beside.png: the Find dialog with
// F1 pressed in it, the help window beside it.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>

#include "desktop/EvalPage.h"
#include "desktop/FindForm.h"
#include "desktop/MainForm.h"
#include "desktop/ModelForm.h"
#include "desktop/OptionsPage.h"
#include "desktop/demos/DemoShell.h"
#include "desktop/demos/TitleBar.h"
#include "model/Locale.h"
#include "platform/QtApplication.h"

namespace {

// The top-level window of the tool tip, when one is shown.
QWidget* ToolTipWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) return top;
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    mivo::SetProgramName();
    mivo::InitLocaleFromEnvironment();
    mivo::TShotFolder shots(argc, argv);

    mivo::TDemoShell shell(QSize(1100, 640));
    mivo::TMainForm& main = shell.main;

    QObject::connect(&main, &mivo::TMainForm::CommandLineOpened, &main, [&] {
        mivo::TOptionsPage& page = mivo::ShowOptionsPage(main);

        // "Penthouse Zentrum" (column 3) narrowed, then fitted by a double
        // click on its border in the option-name row; "Neubau Nord"
        // (column 2) left too narrow for its name.
        mivo::TOptionGridView& grid = *page.OptGrid;
        grid.SetGridColumnWidth(3, 40);
        grid.SetGridColumnWidth(2, 52);
        mivo::Settle();
        const int y = grid.rowViewportPosition(0) + grid.rowHeight(0) / 2;
        const QPoint border(grid.ColumnBorderX(3) - grid.viewport()->x() - 1, y);
        QMouseEvent click(QEvent::MouseButtonDblClick, border, grid.viewport()->mapToGlobal(border), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &click);
        page.SetCurrentCell(3, 3);
        mivo::Settle();
        const QRect cut = grid.visualRect(grid.model()->index(0, 1));
        QHelpEvent tip(QEvent::ToolTip, cut.center(), grid.viewport()->mapToGlobal(cut.center()));
        QCoreApplication::sendEvent(grid.viewport(), &tip);
        mivo::Settle();
        QWidget* tipWindow = ToolTipWindow();
        shots.Failures += tipWindow != nullptr && QToolTip::text() == QStringLiteral("Neubau Nord") ? 0 : 1;
        QPixmap shot = mivo::ScreenWithTitleBars({&main});
        if (tipWindow != nullptr) {
            QPainter painter(&shot);
            painter.drawPixmap(tipWindow->geometry().topLeft(), tipWindow->grab());
        }
        shots.Save(shot.copy(QRect(QPoint(0, 0), main.frameGeometry().size() + QSize(0, 28))),
             "options-grid-fitted-column-tooltip.png",
             "column 3 fitted to " + std::to_string(grid.GridColumnWidth(3)) + " pixels, tip \"" +
                 QToolTip::text().toStdString() + "\"");
        QToolTip::hideText();

        // The Find dialog, modal over the frame, and F1 pressed in it.
        QTimer::singleShot(300, &main, [&] {
            mivo::TFindForm& find = mivo::FindDialog(main);
            find.setModal(true);
            find.show();
            find.move(main.geometry().center() - find.rect().center());
            mivo::Settle();
            QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &find;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &press);
            QTimer::singleShot(600, &main, [&] {
                mivo::Settle();
                QTextBrowser* browser = shell.help.Browser();
                const bool apart = browser != nullptr && browser->isVisible() &&
                                   !browser->frameGeometry().intersects(find.frameGeometry());
                shots.Failures += apart ? 0 : 1;
                if (browser != nullptr) {
                    shots.Save(mivo::ScreenWithTitleBars({&main, &find, browser}), "find-with-help-beside.png",
                         apart ? "help beside the Find dialog" : "help OVER the Find dialog");
                    browser->close();
                }
                find.hide();
                QApplication::quit();
            });
        });
    });
    QApplication::exec();
    return shots.Failures == 0 ? 0 : 1;
}
