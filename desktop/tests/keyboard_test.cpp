// The keyboard reaches every menu and every option edit: each menu opens
// from its Alt key on every page and every press, every item of a menu has
// a letter of its own, the tabs and buttons that shared a menu's letter
// move theirs, and an option is added and renamed by keys alone.
#include <functional>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "desktop/Mnemonics.h"
#include "desktop/OptionsPage.h"
#include "desktop/tests/ShellFixture.h"

namespace mivo::test {
namespace {

TEST(Mnemonics, MovesOffTakenLettersOnly) {
    const QSet<QChar> taken{u'm', u'o', u'f', u'u'};
    const struct {
        const char* Caption;
        const char* Shown;
    } cases[] = {
        {"Eva&luation", "Eva&luation"},    // free: stays
        {"&Model", "Mo&del"},              // 'o' taken too
        {"&Function...", "Fu&nction..."},  // 'u' taken
        {"&Options", "O&ptions"},
        {"&oof", "oof"},                   // no free letter: no key
        {"Save && &Go", "Save && &Go"},    // a literal "&" is no mnemonic
        {"Plain", "Plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MnemonicAvoiding(QString::fromUtf8(c.Caption), taken), QString::fromUtf8(c.Shown)) << c.Caption;
    }
    EXPECT_EQ(MnemonicOf(QStringLiteral("Save && &Go")), QChar(u'g'));
    EXPECT_TRUE(MnemonicOf(QStringLiteral("A && B")).isNull());
}

TEST(Mnemonics, MenuItemsGetLettersOfTheirOwn) {
    EnsureGuiApplication();
    QMenu menu;
    for (const char* caption : {"&Undo", "&Redo", "&Cut", "&Utility function...", "Find...", "Find next", "Fin",
                                "Save && close", "---"})
        menu.addAction(QString::fromUtf8(caption));
    menu.addSeparator();
    QMenu* sub = menu.addMenu(QStringLiteral("Export..."));
    sub->addAction(QStringLiteral("Export tree..."));
    sub->addAction(QStringLiteral("Export function..."));
    AssignMenuLetters(menu);
    QStringList shown;
    for (QAction* action : menu.actions()) shown << action->text();
    // The first "U" keeps its letter; the others take a free letter, a
    // word's first where one is free; "Fin", left without a free one, takes
    // "f" and the item that had it moves on to another of its letters.
    EXPECT_EQ(shown, QStringList({"&Undo", "&Redo", "&Cut", "U&tility function...", "F&ind...", "Find &next", "&Fin",
                                  "&Save && close", "---", "", "&Export..."}))
        << shown.join(u'|').toStdString();
    QStringList subShown;
    for (QAction* action : sub->actions()) subShown << action->text();
    EXPECT_EQ(subShown, QStringList({"&Export tree...", "Export &function..."}));
    // Again: nothing changes.
    AssignMenuLetters(menu);
    QStringList again;
    for (QAction* action : menu.actions()) again << action->text();
    EXPECT_EQ(again, shown);
}

class Keyboard : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Form = ShowWithExample();
        Form->showMaximized();
        QCoreApplication::processEvents();
    }
    // The menu that an Alt key opened, closed again; null when none opened.
    QMenu* PressAlt(QChar letter) {
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Main.get();
        QTest::keyClick(focus, static_cast<Qt::Key>(letter.toUpper().unicode()), Qt::AltModifier);
        QCoreApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr) {
            menu->close();
            Main->menuBar()->setActiveAction(nullptr);
            QCoreApplication::processEvents();
        }
        return menu;
    }
    TModelForm* Form = nullptr;
};

TEST_F(Keyboard, EveryMenuOpensFromItsAltKeyOnEveryPageAndEveryPress) {
    for (TModelPage page : {TModelPage::Model, TModelPage::Options, TModelPage::Evaluation, TModelPage::Charts}) {
        Form->SetCurrentPage(page);
        QCoreApplication::processEvents();
        const QList<QAction*> menus = Main->menuBar()->actions();
        ASSERT_GE(menus.size(), 4) << "File, the page's menu, Window, Help";
        for (QAction* item : menus) {
            const QChar key = MnemonicOf(item->text());
            ASSERT_FALSE(key.isNull()) << item->text().toStdString();
            for (int press = 1; press <= 2; ++press) {
                QMenu* opened = PressAlt(key);
                EXPECT_EQ(opened, item->menu()) << "page " << int(page) << ", " << item->text().toStdString()
                                                << ", press " << press;
                EXPECT_EQ(Form->CurrentPageId(), page);
            }
        }
        // Tabs and buttons of the window share no letter with a menu.
        const QSet<QChar> menuKeys = MenuBarKeys(*Main->menuBar());
        for (const QTabBar* tabs : Form->findChildren<QTabBar*>())
            for (int i = 0; i < tabs->count(); ++i)
                EXPECT_FALSE(menuKeys.contains(MnemonicOf(tabs->tabText(i)))) << tabs->tabText(i).toStdString();
        for (const QAbstractButton* button : Form->findChildren<QAbstractButton*>())
            EXPECT_FALSE(menuKeys.contains(MnemonicOf(button->text()))) << button->text().toStdString();
    }
}

// Every item of every menu, on every page, its submenus and the page's
// popup menu included, runs from a letter of its own within its menu.
TEST_F(Keyboard, EveryMenuItemHasALetterOfItsOwn) {
    std::function<void(const QMenu&, const std::string&)> check = [&](const QMenu& menu, const std::string& path) {
        QHash<QChar, QString> owners;
        for (const QAction* item : menu.actions()) {
            if (item->isSeparator()) continue;
            const QString text = item->text();
            const QChar key = MnemonicOf(text);
            EXPECT_FALSE(key.isNull()) << path << ": " << text.toStdString() << " has no letter";
            if (key.isNull()) continue;
            EXPECT_FALSE(owners.contains(key)) << path << ": " << text.toStdString() << " and "
                                               << owners.value(key).toStdString() << " share a letter";
            owners.insert(key, text);
            if (const QMenu* sub = item->menu()) check(*sub, path + " / " + text.toStdString());
        }
    };
    for (TModelPage page : {TModelPage::Model, TModelPage::Options, TModelPage::Evaluation, TModelPage::Charts}) {
        Form->SetCurrentPage(page);
        QCoreApplication::processEvents();
        for (const QAction* bar : Main->menuBar()->actions()) {
            QMenu* menu = bar->menu();
            ASSERT_NE(menu, nullptr);
            // Menus filled as they open fill now.
            Q_EMIT menu->aboutToShow();
            check(*menu, bar->text().toStdString());
        }
        if (const QMenu* popup = Form->CurrentPage().Popup()) check(*popup, "popup " + std::to_string(int(page)));
    }
    // The two of the Model menu that shared "U".
    Form->SetCurrentPage(TModelPage::Model);
    QCoreApplication::processEvents();
    QStringList captions;
    for (const QAction* item : Form->CurrentPage().PageMenu()->actions()) captions << item->text();
    EXPECT_TRUE(captions.contains("&Undo"));
    EXPECT_FALSE(captions.contains("&Utility function..."));
}

// The pages stay reachable by Alt keys: a page tab keeps its letter while
// no menu of that letter is on the bar.
TEST_F(Keyboard, PageTabsKeepTheirKeysWhereNoMenuHasThem) {
    Form->SetCurrentPage(TModelPage::Model);
    QCoreApplication::processEvents();
    EXPECT_EQ(PressAlt(u'o'), nullptr);
    EXPECT_EQ(Form->CurrentPageId(), TModelPage::Options);
    EXPECT_EQ(PressAlt(u'l'), nullptr);
    EXPECT_EQ(Form->CurrentPageId(), TModelPage::Evaluation);
    EXPECT_EQ(PressAlt(u'r'), nullptr);
    EXPECT_EQ(Form->CurrentPageId(), TModelPage::Charts);
    EXPECT_EQ(PressAlt(u'm'), nullptr);
    EXPECT_EQ(Form->CurrentPageId(), TModelPage::Model);
}

TEST_F(Keyboard, AnOptionIsRenamedByKeysAlone) {
    Form->SetCurrentPage(TModelPage::Options);
    QCoreApplication::processEvents();
    auto* page = dynamic_cast<TOptionsPage*>(&Form->Page(TModelPage::Options));
    ASSERT_NE(page, nullptr);
    QWidget* grid = page->OptGrid;
    ASSERT_TRUE(grid->hasFocus());
    page->SetCurrentCell(3, 2);
    const std::string before = Form->Model().OptionName(1);
    // Up to the name row, F2 into the name box, a new name, Return.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    ASSERT_EQ(page->Cell().OptRow, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(page->OptNameEdit->hasFocus());
    QTest::keyClicks(page->OptNameEdit, QStringLiteral("Villa"));
    QTest::keyClick(page->OptNameEdit, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(Form->Model().OptionName(1), "Villa");
    // Undo is one step back to the old name.
    Form->Undo().OptionUndo();
    EXPECT_EQ(Form->Model().OptionName(1), before);

    // The label's Alt key reaches the box too.
    page->SetCurrentCell(1, 1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->OptNameLabel->isVisible());
    const QChar key = MnemonicOf(page->OptNameLabel->text());
    ASSERT_FALSE(key.isNull());
    QTest::keyClick(grid, static_cast<Qt::Key>(key.toUpper().unicode()), Qt::AltModifier);
    EXPECT_TRUE(page->OptNameEdit->hasFocus());

    // Added with a value row current, the option's name box is out of
    // sight; the label's key brings it, so the name typed next is kept.
    page->SetCurrentCell(3, 2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(page->Cell().OptRow, 3);
    const int added = page->Cell().OptCol - 1;
    ASSERT_EQ(Form->Model().OptionName(added), "New");
    ASSERT_FALSE(page->OptNameEdit->isVisible());
    QTest::keyClick(grid, static_cast<Qt::Key>(key.toUpper().unicode()), Qt::AltModifier);
    ASSERT_TRUE(page->OptNameEdit->hasFocus());
    EXPECT_EQ(page->Cell().OptRow, 1);
    QTest::keyClicks(page->OptNameEdit, QStringLiteral("Loft"));
    QTest::keyClick(page->OptNameEdit, Qt::Key_Return);
    EXPECT_EQ(Form->Model().OptionName(added), "Loft");
}

}  // namespace
}  // namespace mivo::test
