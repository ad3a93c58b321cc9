// The help service over the bundled pages, its window, and F1 in a dialog,
// the preview and the Chart menu.
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "desktop/FunctForm.h"
#include "desktop/Help.h"
#include "desktop/Page.h"
#include "desktop/ScaleForm.h"
#include "desktop/WeightForm.h"
#include "desktop/tests/FunctTestKit.h"
#include "desktop/tests/ShellFixture.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/RptForm.h"
#include "reports/ui/SettingsForm.h"

namespace mivo::test {
namespace {

TEST(HtmlHelp, ContextsShowTheirPagesAndUnknownOnesTheContents) {
    EnsureGuiApplication();
    struct Case {
        int Context;
        const char* Page;
        const char* Heading;
    };
    const std::vector<Case> cases{
        {HelpFileNew, "qrc:/help/file.html", "Files"},
        {HelpFileExit, "qrc:/help/file.html", "Files"},
        {HelpFileReport, "qrc:/help/report.html", "Reports"},
        {HelpWindowMenu, "qrc:/help/window.html", "Model windows"},
        {HelpCopyChart, "qrc:/help/charts.html", "Charts"},
        {HelpToolBar, "qrc:/help/toolbar.html", "The tool bar"},
        {4711, HelpContentsPage, "Mivo Help"},
        {0, HelpContentsPage, "Mivo Help"},
    };
    THtmlHelp help;
    EXPECT_EQ(help.Browser(), nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(HelpPageFor(c.Context), c.Page) << c.Context;
        help.ShowContext(c.Context);
        ASSERT_NE(help.Browser(), nullptr);
        EXPECT_EQ(help.Browser()->source().toString().toStdString(), c.Page) << c.Context;
        EXPECT_EQ(help.Browser()->documentTitle().toStdString(), c.Heading) << c.Context;
        EXPECT_TRUE(help.Browser()->isVisible());
    }
    help.ShowContents();
    EXPECT_EQ(help.Browser()->documentTitle(), "Mivo Help");
    help.CloseAll();
    EXPECT_FALSE(help.Browser()->isVisible());
}

TEST(HtmlHelp, IndexIsShownAtTheKeyword) {
    EnsureGuiApplication();
    THtmlHelp help;
    help.ShowIndex("report");
    EXPECT_EQ(help.Browser()->source().toString(), HelpIndexPage);
    EXPECT_EQ(help.Browser()->textCursor().selectedText(), "report");
    // A keyword the index lacks still shows the index.
    help.ShowIndex("no such keyword");
    EXPECT_EQ(help.Browser()->source().toString(), HelpIndexPage);
    help.CloseAll();
}

TEST(HelpKeys, F1InADialogAsksForTheDialogsContext) {
    EnsureGuiApplication();
    TRecordingHelp help;
    THelpKeyFilter filter(help);
    qApp->installEventFilter(&filter);
    QDialog dialog;
    SetHelpContext(dialog, HelpFourOptions);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(THelpKeyFilter::CurrentHelpContext(), HelpFourOptions);
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_EQ(help.Calls.size(), 1u);
    EXPECT_EQ(help.Calls[0], "context 1253");
    // A modal window without a context shows the contents, which the
    // frame's blocked Help command would show.
    dialog.hide();
    QDialog plain;
    plain.setModal(true);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_EQ(THelpKeyFilter::CurrentHelpContext(), 0);
    QTest::keyClick(&plain, Qt::Key_F1);
    ASSERT_EQ(help.Calls.size(), 2u);
    EXPECT_EQ(help.Calls[1], "contents");
    // Without a modal window F1 is left to the frame's Help command.
    plain.hide();
    QWidget frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::keyClick(&frame, Qt::Key_F1);
    EXPECT_EQ(help.Calls.size(), 2u);
    qApp->removeEventFilter(&filter);
}

// Help asked from a dialog that another modal dialog opened (the settings
// or the font dialog of the report dialog) stays above that other dialog
// when the first closes, and above the frame when that one closes too.
TEST(HelpOverModalWindows, HelpOfANestedDialogStaysAboveTheDialogBelowItWhenItCloses) {
    EnsureGuiApplication();
    THtmlHelp help;
    QWidget frame;
    frame.resize(800, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QDialog report(&frame);
    report.setModal(true);
    report.resize(300, 200);
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    // One instance owned by the frame, as the settings dialog is.
    QDialog settings(&frame);
    settings.setModal(true);
    settings.resize(200, 100);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    help.ShowContents();
    QTextBrowser* browser = help.Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    EXPECT_EQ(browser->windowHandle()->transientParent(), settings.windowHandle());

    settings.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowHandle()->transientParent(), report.windowHandle());

    report.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowHandle()->transientParent(), frame.windowHandle());
    help.CloseAll();
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

TEST(HtmlHelp, EveryContextHasAPageOfItsOwnAndTheContentsReachTheShortPages) {
    EnsureGuiApplication();
    THtmlHelp help;
    const std::vector<int> named{HelpToolBar,    HelpChartMenu,  HelpFileNew,     HelpFileOpen,    HelpFileClose,
                                 HelpFileSave,   HelpFileReport, HelpFileExit,    HelpRuleEditor,  HelpFourOptions,
                                 HelpCopyChart,  HelpWindowMenu, HelpPreview};
    EXPECT_EQ(HelpContexts(), named);
    for (int context : HelpContexts()) {
        const std::string page = HelpPageFor(context);
        EXPECT_NE(page, HelpContentsPage) << context;
        EXPECT_TRUE(QFile::exists(QString::fromStdString(page).mid(3))) << page;  // "qrc:/..." as ":/..."
    }
    EXPECT_EQ(HelpPageFor(HelpRuleEditor), "qrc:/help/ruleeditor.html");
    EXPECT_EQ(HelpPageFor(HelpPreview), "qrc:/help/preview.html");
    // The contents link every page, the short ones on the scale editor and
    // on the options and evaluation pages among them.
    help.ShowContents();
    const QString contents = help.Browser()->toHtml();
    for (const char* page : {"scale.html", "options.html", "evaluation.html", "ruleeditor.html", "preview.html",
                             "file.html", "report.html", "window.html", "charts.html", "toolbar.html"}) {
        EXPECT_TRUE(contents.contains(QString::fromLatin1(page))) << page;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + QString::fromLatin1(page))) << page;
    }
    help.Browser()->setSource(QUrl(QStringLiteral("qrc:/help/evaluation.html")));
    for (const char* word : {"+/-1", "Explain", "Compare"})
        EXPECT_TRUE(help.Browser()->toPlainText().contains(QString::fromLatin1(word))) << word;
    help.Browser()->setSource(QUrl(QStringLiteral("qrc:/help/options.html")));
    EXPECT_TRUE(help.Browser()->toPlainText().contains(QStringLiteral("chooses the first value")));
    help.CloseAll();
}

TEST(HtmlHelp, TheWindowOpensWithinTheScreenAndEscapeClosesIt) {
    EnsureGuiApplication();
    THtmlHelp help;
    help.ShowContents();
    QTextBrowser* browser = help.Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    const QRect screen = browser->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(browser->geometry())) << browser->geometry().x() << "," << browser->geometry().y();
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(browser->isVisible());
    // Shown again, it is where it was.
    help.ShowContext(HelpPreview);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(screen.contains(browser->geometry()));
    help.CloseAll();
}

// F1 in the preview window, on the Chart menu and on two of its items asks
// the help service for their contexts.
class HelpPlaces : public ShellTest {};

TEST_F(HelpPlaces, F1AsksForThePreviewsTheChartMenusAndItsItemsContexts) {
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    {
        TPreviewForm preview(Prompts, Clipboard, nullptr, Main.get());
        preview.setWindowState(Qt::WindowNoState);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        ASSERT_EQ(QApplication::activeModalWidget(), &preview);
        QTest::keyClick(&preview, Qt::Key_F1);
        ASSERT_EQ(Help.Calls.size(), 1u);
        EXPECT_EQ(Help.Calls.back(), "context 1271");
    }
    TModelForm* form = Main->OpenModelWindow(ExampleModel());
    form->SetCurrentPage(TModelPage::Charts);
    QMenu* menu = form->Page(TModelPage::Charts).PageMenu();
    ASSERT_NE(menu, nullptr);
    const auto item = [menu](const QString& text) -> QAction* {
        for (QAction* action : menu->actions())
            if (QString(action->text()).remove(u'&') == QString(text).remove(u'&')) return action;
        return nullptr;
    };
    const std::vector<std::pair<QAction*, std::string>> cases{
        {nullptr, "context 125"},
        {item(QStringLiteral("Four options")), "context 1253"},
        {item(QStringLiteral("&Copy chart")), "context 1254"},
    };
    for (const auto& [action, call] : cases) {
        menu->popup(Main->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        if (action != nullptr) {
            action->setEnabled(true);
            menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(Help.Calls.back(), call);
        menu->hide();
    }
    EXPECT_EQ(Help.Calls.size(), 4u);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

// F1 in each modal window of the program opens the help window above it,
// active and taking keys while the modal window stays open; Escape closes
// the help alone and the modal window is active again.
TEST(HelpOverModalWindows, F1ShowsAnActiveHelpWindowAboveTheModalWindowAndEscapeClosesOnlyTheHelp) {
    EnsureGuiApplication();
    THtmlHelp help;
    THelpKeyFilter filter(help);
    qApp->installEventFilter(&filter);
    TScriptedPrompts prompts;
    testkit::TMemoryClipboard clipboard;
    testkit::TKeepingViewer viewer;
    testkit::TTestModel fixture;
    QWidget frame;
    frame.resize(800, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<QDialog>()> Make;
        const char* Page;
    };
    const TFunctServices services{clipboard, prompts, viewer, help};
    const std::vector<TCase> cases{
        {"preview", [&] { return std::make_unique<TPreviewForm>(prompts, clipboard, nullptr, &frame); },
         "qrc:/help/preview.html"},
        {"rule editor",
         [&] {
             auto form = std::make_unique<TFunctForm>(fixture.model, services, &frame);
             form->LoadAttribute(*fixture.car);
             return form;
         },
         "qrc:/help/ruleeditor.html"},
        {"scale editor",
         [&] {
             auto form = std::make_unique<TScaleForm>(prompts, &frame);
             form->LoadAttribute(*fixture.car, nullptr);
             return form;
         },
         HelpContentsPage},
        {"weights",
         [&] {
             auto form = std::make_unique<TWeiForm>(&frame);
             form->LoadFunction(*fixture.car, *fixture.car->Funct(), [] {});
             return form;
         },
         HelpContentsPage},
        {"settings",
         [&] {
             auto form = std::make_unique<TSettingsForm>(prompts, &frame);
             form->LoadSettings(&fixture.model);
             return form;
         },
         HelpContentsPage},
        {"report dialog", [&] { return std::make_unique<TRptForm>(prompts, nullptr, &frame); }, HelpContentsPage},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QDialog> dialog = c.Make();
        dialog->setWindowState(Qt::WindowNoState);
        dialog->setModal(true);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
        // The key as the window system delivers it, to the modal window.
        QTest::keyClick(dialog->windowHandle(), Qt::Key_F1);
        QTextBrowser* browser = help.Browser();
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->isVisible());
        EXPECT_EQ(browser->source().toString().toStdString(), c.Page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(browser));
        // Above the modal window and not blocked by it.
        EXPECT_EQ(browser->windowHandle()->transientParent(), dialog->windowHandle());
        // A key the help window takes as a key press (not a shortcut)
        // reaches it: a window blocked by the modal one would drop it.
        browser->moveCursor(QTextCursor::Start);
        QTest::keyClick(browser->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(browser->textCursor().hasSelection());
        // Escape, delivered to the help window as the window system does,
        // closes the help alone.
        QTest::keyClick(browser->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(browser->isVisible());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        dialog->hide();
    }
    // Asked for from the frame, the help is a window of its own again.
    frame.activateWindow();
    help.ShowContents();
    EXPECT_EQ(help.Browser()->windowHandle()->transientParent(), nullptr);
    help.CloseAll();
    qApp->removeEventFilter(&filter);
}

TEST(HelpPlacement, BesideTheWindowWhereThereIsRoomElseCoveringTheLeast) {
    const QRect area(0, 0, 1000, 800);
    const QSize size(400, 300);
    const struct {
        const char* Name;
        QRect Asker;
        QRect Help;
    } cases[] = {
        {"to the right, moved inside the area", {400, 300, 200, 150}, {600, 300, 400, 300}},
        {"to the left at the right edge", {700, 100, 300, 200}, {296, 100, 400, 300}},
        {"below when neither side has room", {200, 20, 600, 200}, {200, 224, 400, 300}},
        {"no room: a corner, covering least", {100, 100, 800, 600}, {0, 0, 400, 300}},
    };
    for (const auto& c : cases) {
        const QRect help = HelpPlacement(c.Asker, size, area);
        EXPECT_EQ(help, c.Help) << c.Name;
        EXPECT_TRUE(area.contains(help)) << c.Name;
    }
}

// Where no side has room for the whole help window, it narrows to the free
// room beside the window (a centred dialog on a 1440 x 900 screen leaves
// 550 pixels either side), down to its least size.
TEST(HelpPlacement, NarrowedToTheFreeRoomBesideTheWindow) {
    const QSize size(646, 546);
    const struct {
        const char* Name;
        QRect Area;
        QRect Asker;
        QRect Help;
    } cases[] = {
        {"right of a centred dialog, narrowed", {0, 0, 1440, 900}, {550, 300, 340, 300}, {894, 300, 546, 546}},
        {"left of a wide dialog near the right edge", {0, 0, 1440, 900}, {500, 100, 900, 600}, {0, 100, 496, 546}},
        {"below a wide dialog, lowered", {0, 0, 1024, 768}, {50, 100, 924, 360}, {50, 464, 646, 304}},
        {"too little room anywhere: whole size, covering least", {0, 0, 1024, 768}, {200, 150, 650, 500},
         {0, 0, 646, 546}},
    };
    for (const auto& c : cases) {
        const QRect help = HelpPlacement(c.Asker, size, c.Area);
        EXPECT_EQ(help, c.Help) << c.Name;
        EXPECT_TRUE(c.Area.contains(help)) << c.Name;
    }
}

// Asked from a small modal window, the help does not hide it; when that
// window closes first, the help stays open above the frame.
TEST(HelpOverModalWindows, TheHelpOpensBesideASmallDialogAndStaysAboveTheFrameWhenItCloses) {
    EnsureGuiApplication();
    THtmlHelp help;
    QWidget frame;
    frame.resize(800, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QDialog dialog(&frame);
    dialog.setModal(true);
    // Near a corner of the screen (the test screen is small): the centre
    // of the screen would hide it whole.
    dialog.setGeometry(QRect(frame.screen()->availableGeometry().topLeft() + QPoint(20, 20), QSize(200, 100)));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    help.ShowContents();
    QTextBrowser* browser = help.Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
    const QRect screen = browser->screen()->availableGeometry();
    const QRect covered = browser->frameGeometry().intersected(dialog.frameGeometry());
    const int dialogArea = dialog.frameGeometry().width() * dialog.frameGeometry().height();
    EXPECT_TRUE(screen.contains(browser->frameGeometry()));
    EXPECT_LT(covered.isEmpty() ? 0 : covered.width() * covered.height(), dialogArea / 2)
        << "the help hides the dialog";
    EXPECT_EQ(browser->windowHandle()->transientParent(), dialog.windowHandle());

    dialog.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowHandle()->transientParent(), frame.windowHandle());
    help.CloseAll();
}

}  // namespace
}  // namespace mivo::test
