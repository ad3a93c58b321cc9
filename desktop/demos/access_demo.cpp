// Screenshots of the desktop for the keyboard and the eye, on the example
// model:
//   access_demo <output folder> help|menu|dark
// help: help-beside-centred-dialog.png, the settings dialog centred on the
//   screen (run it on a 1440 x 900 screen) with F1 pressed in it: the help
//   window narrowed to the free room beside it;
// menu: model-menu-letters.png, the Model menu open, every item with a
//   letter of its own;
// dark: evaluation-dark-palette.png, the Evaluation page in a dark palette,
//   its bad and good values readable on the dark cells.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QTextBrowser>
#include <QTimer>

#include "desktop/EvalPage.h"
#include "desktop/MainForm.h"
#include "desktop/ModelForm.h"
#include "desktop/demos/DemoShell.h"
#include "desktop/demos/TitleBar.h"
#include "model/Locale.h"
#include "platform/QtApplication.h"
#include "reports/ui/SettingsForm.h"

namespace {

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ToolTipText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return dark;
}

// The settings dialog centred on the screen, F1 pressed in it.
void ShotHelp(mivo::TDemoShell& shell, mivo::TShotFolder& shots) {
    mivo::TMainForm& main = shell.main;
    mivo::TSettingsForm& settings = main.SettingsForm();
    settings.LoadSettings(&main.CurrentModelForm()->Model());
    settings.SetPages(true);
    settings.setModal(true);
    settings.show();
    mivo::Settle();
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &settings;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &press);
    QTimer::singleShot(700, &main, [&] {
        mivo::Settle();
        QTextBrowser* browser = shell.help.Browser();
        const bool apart = browser != nullptr && browser->isVisible() &&
                           !browser->frameGeometry().intersects(settings.frameGeometry());
        shots.Failures += apart ? 0 : 1;
        if (browser != nullptr) {
            const QRect screen = settings.screen()->geometry();
            shots.Save(mivo::ScreenWithTitleBars({&main, &settings, browser}), "help-beside-centred-dialog.png",
                       std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " screen, dialog " +
                           std::to_string(settings.width()) + "x" + std::to_string(settings.height()) + " at " +
                           std::to_string(settings.x()) + "," + std::to_string(settings.y()) + ", help " +
                           std::to_string(browser->width()) + " wide, " +
                           (apart ? "beside the dialog" : "OVER the dialog"));
            browser->close();
        }
        settings.LoadSettings(nullptr);
        settings.hide();
        QApplication::quit();
    });
}

// The Model menu open over the frame.
void ShotMenu(mivo::TDemoShell& shell, mivo::TShotFolder& shots) {
    mivo::TMainForm& main = shell.main;
    mivo::TModelForm& form = *main.CurrentModelForm();
    form.showMaximized();
    form.SetCurrentPage(mivo::TModelPage::Model);
    mivo::Settle();
    // The frame as Qt draws it, taken before the menu opens (text drawn
    // into a grab while a popup is open comes out blank).
    const QPixmap frame = main.grab();
    QMenu* menu = form.CurrentPage().PageMenu();
    const QRect item = main.menuBar()->actionGeometry(menu->menuAction());
    menu->popup(main.menuBar()->mapToGlobal(item.bottomLeft()));
    QTimer::singleShot(600, &main, [&main, &shots, menu, frame] {
        QPixmap shot = frame;
        {
            QPainter painter(&shot);
            painter.drawPixmap(main.mapFromGlobal(menu->pos()), menu->grab());
        }
        int items = 0;
        for (const QAction* action : menu->actions()) items += action->isSeparator() ? 0 : 1;
        shots.Save(mivo::WithTitleBar(shot, main.windowTitle()), "model-menu-letters.png",
                   std::to_string(items) + " items");
        menu->hide();
        QApplication::quit();
    });
}

// The Evaluation page, a basic attribute's value current.
void ShotDark(mivo::TDemoShell& shell, mivo::TShotFolder& shots) {
    mivo::TMainForm& main = shell.main;
    mivo::TModelForm& form = *main.CurrentModelForm();
    form.showMaximized();
    form.SetCurrentPage(mivo::TModelPage::Evaluation);
    auto& page = dynamic_cast<mivo::TEvalPage&>(form.Page(mivo::TModelPage::Evaluation));
    const auto& rows = form.State().AllAttrs();
    const mivo::TMivoAttribute* basic = form.State().BasicAttrs().front();
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), basic) - rows.begin()) + 2;
    page.SetCurrentCell(row, 2);
    mivo::Settle();
    QTimer::singleShot(400, &main, [&main, &shots] {
        mivo::Settle();
        shots.Save(mivo::WithTitleBar(main.grab(), main.windowTitle()), "evaluation-dark-palette.png",
                   "dark palette");
        QApplication::quit();
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode != "help" && mode != "menu" && mode != "dark") {
        std::fprintf(stderr, "usage: access_demo <output folder> help|menu|dark\n");
        return 2;
    }
    QApplication application(argc, argv);
    mivo::SetProgramName();
    mivo::InitLocaleFromEnvironment();
    if (mode == "dark") {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    mivo::TShotFolder shots(argc, argv);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    mivo::TDemoShell shell(mode == "help" ? screen.size() - QSize(0, 28) : QSize(1100, 640));
    QObject::connect(&shell.main, &mivo::TMainForm::CommandLineOpened, &shell.main, [&] {
        QTimer::singleShot(300, &shell.main, [&] {
            if (mode == "help") ShotHelp(shell, shots);
            else if (mode == "menu") ShotMenu(shell, shots);
            else ShotDark(shell, shots);
        });
    });
    QApplication::exec();
    return shots.Failures == 0 ? 0 : 1;
}
