// The order in which a key finds its command: a focused text edit keeps its
// editing keys, else the current page's command with the key runs, else
// the main window's.
#include <functional>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/FindFormResult.h"
#include "desktop/FramePage.h"
#include "desktop/OptionsPage.h"
#include "desktop/TreePage.h"
#include "desktop/tests/ShellFixture.h"

namespace mivo::test {
namespace {

// A Model page whose menu holds commands on Ctrl+N and Ctrl+C, with a text
// edit beside the tree.
class TStubPage final : public TFramePage {
public:
    // Puts the line edit and the form's model tree into one content widget; adding the tree to
    // this layout moves it into the stub page. Then two menu actions are added whose only effect
    // is to count how often they fire.
    explicit TStubPage(TModelForm& form) : TFramePage(form, TModelPage::Model, "&Stub", TUndoKind::Model) {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        Edit = new QLineEdit(QStringLiteral("some text"), content);
        layout->addWidget(Edit);
        layout->addWidget(form.ModTreeView());
        SetContent(content);
        // Each action bumps the counter it was given by reference. The counters are members of
        // this page, so the references hold as long as the page does. Using Widget() as the
        // connection's context removes the connection when that widget goes.
        const auto add = [this](QKeySequence key, int& count) {
            QAction* action = Menu()->addAction(QStringLiteral("stub"));
            action->setShortcut(key);
            QObject::connect(action, &QAction::triggered, Widget(), [&count] { ++count; });
        };
        // Ctrl+N is also the main window's File New key, and Ctrl+C is a line edit's copy key. The
        // tests below use both clashes.
        add(QKeySequence(Qt::CTRL | Qt::Key_N), NewCount);
        add(QKeySequence(Qt::CTRL | Qt::Key_C), CopyCount);
    }
    // Owned by the content widget through its parent. It starts with "some text", which the copy
    // test expects on the clipboard.
    QLineEdit* Edit;
    int NewCount = 0;
    int CopyCount = 0;
};

// Fixture with one model window whose Model page is the stub, the page current and its tree
// focused.
class ShortcutTest : public ShellTest {
protected:
    // The stub replaces the real Model page, and the form takes ownership through InstallPage.
    // Stub stays a raw pointer into it. The tree is shown and focused and events are processed so
    // that focus is settled before any key is sent.
    void SetUp() override {
        ShellTest::SetUp();
        Form = ShowWithExample();
        auto page = std::make_unique<TStubPage>(*Form);
        Stub = page.get();
        Form->InstallPage(TModelPage::Model, std::move(page));
        Form->ModTreeView()->show();
        Form->ModTreeView()->setFocus();
        QCoreApplication::processEvents();
    }
    // Sends Ctrl plus the key to the target, then processes events so that any triggered action
    // has run before the checks.
    void Press(QWidget* target, Qt::Key key) {
        QTest::keyClick(target, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    TModelForm* Form = nullptr;
    TStubPage* Stub = nullptr;
};

// With the stub current, Ctrl+N reaches the page, not File New. File New's shortcut is empty, so
// the two Ctrl+N actions never clash in the window.
TEST_F(ShortcutTest, CurrentPageCommandWinsOverTheFrames) {
    Press(Form->ModTreeView(), Qt::Key_N);
    EXPECT_EQ(Stub->NewCount, 1);
    // One window means File New did not open a second one.
    EXPECT_EQ(WindowCount(), 1);  // File New did not run
    Press(Form->ModTreeView(), Qt::Key_C);
    EXPECT_EQ(Stub->CopyCount, 1);
    // The main window gives up File New's key while the current page has its own Ctrl+N.
    EXPECT_TRUE(Main->Actions().FileNew->shortcut().isEmpty());
}

// Once another page is current, File New gets Ctrl+N back. The key then opens a second window and
// leaves the stub's counter at 0.
TEST_F(ShortcutTest, OnAnotherPageTheFramesCommandRuns) {
    Form->SetCurrentPage(TModelPage::Options);
    QCoreApplication::processEvents();
    EXPECT_EQ(Main->Actions().FileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    // Sent to the MDI area because the stub's tree is no longer on the current page.
    Press(Main->MdiArea(), Qt::Key_N);
    EXPECT_EQ(Stub->NewCount, 0);
    EXPECT_EQ(WindowCount(), 2);
}

// A focused line edit keeps the keys it edits with, such as Ctrl+C. Keys it has no use for still
// go on to the page's menu.
TEST_F(ShortcutTest, FocusedEditKeepsItsEditingKeys) {
    Stub->Edit->setFocus();
    Stub->Edit->selectAll();
    // Cleared first, so "some text" on the clipboard can only come from this key press.
    QGuiApplication::clipboard()->clear();
    Press(Stub->Edit, Qt::Key_C);
    // The page's copy command must not have fired; the edit took the key.
    EXPECT_EQ(Stub->CopyCount, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "some text");
    // A key the edit does not use still reaches the page.
    Press(Stub->Edit, Qt::Key_N);
    EXPECT_EQ(Stub->NewCount, 1);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

// The keys of the Model and Options menus on the real pages: each case
// opens the example in a fresh main window, makes a page current and a
// control focused, presses the key and looks at what it did.
class MenuKeyTest : public ShellTest {
public:
    using ShellTest::Clipboard;
    using ShellTest::Main;
    using ShellTest::Prompts;

    // One key press: which page is current, which control has focus, which attribute is current,
    // the key itself, and the set-up and checks around it.
    struct TCase {
        const char* Name;
        TModelPage Page;
        const char* Focus;  // "tree", "name" (AtrNameEdit), "description" (AtrDescEdit), "grid",
                            // "option name" (OptNameEdit)
        const char* Attribute;  // the current attribute on the Model page
        // Split into key and modifiers for QTest::keyClick in Run.
        QKeyCombination Key;
        std::function<void(MenuKeyTest&)> Before;  // scripts the prompts, copies, ...
        // Runs after the key press and its events, with the test fixture at hand.
        std::function<void(MenuKeyTest&)> Check;
    };

    // Each case gets a fresh main window with the example model, so no clipboard, model change or
    // prompt carries over from the case before. DiscardChanges runs while the old main window
    // still exists, and only then is it destroyed.
    void Run(const TCase& c) {
        SCOPED_TRACE(c.Name);
        DiscardChanges();
        Main.reset();
        Main = std::make_unique<TMainForm>(Prompts, Help, Clipboard);
        Main->SetReportViewer(&Viewer);
        Main->resize(900, 600);
        Main->show();
        // Focus is only given to a widget of the active window, and the focus assertion below
        // depends on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        Form = Main->OpenModelWindow(ExampleModel());
        // Cleared after opening, so prompts raised while opening are not counted as the key's.
        Prompts.ClearLog();
        QGuiApplication::clipboard()->clear();
        // Both clipboards are emptied: the system one that line edits use, and the fixture's fake
        // one that the subtree copy writes its name to.
        Clipboard.Text.clear();
        Form->SelectAttribute(Model().FindByName(c.Attribute));
        Form->SetCurrentPage(c.Page);
        QCoreApplication::processEvents();
        // Before runs ahead of focusing because some cases move the grid's current cell or the
        // edit's cursor first.
        if (c.Before) c.Before(*this);
        QWidget* focus = FocusWidget(c.Focus);
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        QCoreApplication::processEvents();
        // Guards against the key landing on some other widget, which would make the case prove
        // nothing.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, c.Key.key(), c.Key.keyboardModifiers());
        QCoreApplication::processEvents();
        c.Check(*this);
        // A scripted answer still pending means the key never reached the command that asks.
        EXPECT_EQ(Prompts.Pending(), 0u);
    }

    // Maps a case's focus name to its widget; an unknown name gives nullptr, and Run's assertion
    // stops on it. "grid" also makes a cell current, so the grid's commands have an option to act
    // on.
    QWidget* FocusWidget(const std::string& name) {
        if (name == "tree") return Form->ModTreeView();
        if (name == "name") return Tree().AtrNameEdit();
        if (name == "description") return Tree().AtrDescEdit();
        if (name == "grid") {
            Options().SetCurrentCell(2, 1);  // the first option's first value
            return Options().OptGrid;
        }
        if (name == "option name") return Options().OptNameEdit;
        return nullptr;
    }

    TMivoModel& Model() { return Form->Model(); }
    TMivoAttribute* Attribute(const char* name) { return Model().FindByName(name); }
    // The reference dynamic_cast throws std::bad_cast if the page is of another type.
    TTreePage& Tree() { return dynamic_cast<TTreePage&>(Form->Page(TModelPage::Model)); }
    TOptionsPage& Options() { return dynamic_cast<TOptionsPage&>(Form->Page(TModelPage::Options)); }
    // The message boxes and dialogs asked for, by text or dialog name.
    std::vector<std::string> Asked() const {
        std::vector<std::string> asked;
        for (const TPromptRecord& record : Prompts.Log()) asked.push_back(record.Text);
        return asked;
    }
    // rfind with position 0 only looks for the text at the start, so this is a prefix test. For
    // example, a question that begins "Do you want to delete option" matches the start "Do you
    // want to delete option".
    bool AskedFor(const std::string& start) const {
        for (const std::string& text : Asked())
            if (text.rfind(start, 0) == 0) return true;
        return false;
    }

    TModelForm* Form = nullptr;
};

// Ctrl(Qt::Key_C) gives the combination Ctrl+C for a case.
constexpr QKeyCombination Ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }

TEST_F(MenuKeyTest, ModelAndOptionsMenuKeysReachTheirCommandsAndTextBoxesKeepTheirOwn) {
    // Scripts one message answered No, so a questioned command asks but leaves the model as it
    // was.
    const auto no = [](MenuKeyTest& t) { t.Prompts.ExpectMessage(TMsgAnswer::No); };
    // Scripts one dialog that returns DialogCancel; the check looks for the dialog's name in the
    // prompt log.
    const auto cancel = [](MenuKeyTest& t) { t.Prompts.ExpectExec([](QDialog&) { return DialogCancel; }); };
    // Puts Rent's subtree on the main window's subtree clipboard before the key. Without the
    // UpdateControls call, Paste would still be disabled.
    const auto holdRent = [](MenuKeyTest& t) {
        t.Main->CopySubtree(t.Model(), t.Attribute("Rent"));
        t.Form->UpdateControls();  // Paste is enabled now
    };
    const std::vector<TCase> cases{
        {"Model, tree, Ctrl+C: subtree held", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_C), {},
         [](MenuKeyTest& t) {
             // Ctrl+C in the tree holds the subtree and also puts its name on the fake clipboard.
             ASSERT_NE(t.Main->SubtreeClipboard(), nullptr);
             EXPECT_EQ(t.Main->SubtreeClipboard()->GetName(), "Rent");
             EXPECT_EQ(t.Clipboard.Text, "Rent");
         }},
        {"Model, tree, Ctrl+Ins: input added", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_Insert), {},
         [](MenuKeyTest& t) { EXPECT_EQ(t.Attribute("Rent")->InpCount(), 1); }},
        {"Model, tree, Ctrl+Del: delete question", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_Delete), no,
         [](MenuKeyTest& t) {
             // The question was asked, and answering No kept Rent.
             EXPECT_TRUE(t.AskedFor("Do you want to delete basic attribute \"Rent\"?"));
             EXPECT_NE(t.Attribute("Rent"), nullptr);
         }},
        {"Model, tree, Ctrl+X: held, then the cut question", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_X), no,
         [](MenuKeyTest& t) {
             // Cut holds the subtree before it asks. So after No, the clipboard holds Rent while
             // Rent is still in the model.
             EXPECT_TRUE(t.AskedFor("Cutting this subtree will delete the function"));
             ASSERT_NE(t.Main->SubtreeClipboard(), nullptr);
             EXPECT_NE(t.Attribute("Rent"), nullptr);
         }},
        {"Model, tree, Ctrl+V: subtree pasted", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_V), holdRent,
         [](MenuKeyTest& t) { EXPECT_EQ(t.Attribute("Rent")->InpCount(), 1); }},
        {"Model, tree, Ctrl+2: duplicated", TModelPage::Model, "tree", "Cost", Ctrl(Qt::Key_2), {},
         [](MenuKeyTest& t) { EXPECT_EQ(t.Model().Root()->InpCount(), 2); }},
        {"Model, tree, Ctrl+Down: moved down", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_Down), {},
         [](MenuKeyTest& t) { EXPECT_EQ(t.Attribute("Cost")->InputIndex(t.Attribute("Rent")), 1); }},
        {"Model, tree, Ctrl+Up: moved up", TModelPage::Model, "tree", "Nebenkosten", Ctrl(Qt::Key_Up), {},
         [](MenuKeyTest& t) { EXPECT_EQ(t.Attribute("Cost")->InputIndex(t.Attribute("Nebenkosten")), 0); }},
        {"Model, tree, Ctrl+Z: scale editor", TModelPage::Model, "tree", "Rent", Ctrl(Qt::Key_Z), cancel,
         [](MenuKeyTest& t) { EXPECT_TRUE(t.AskedFor("ScaleEditor")); }},
        {"Model, tree, Ctrl+F: rule editor", TModelPage::Model, "tree", "Cost", Ctrl(Qt::Key_F), cancel,
         [](MenuKeyTest& t) { EXPECT_TRUE(t.AskedFor("RuleEditor")); }},
        {"Model, name box, Ctrl+C: text copied, no subtree", TModelPage::Model, "name", "Rent", Ctrl(Qt::Key_C),
         [](MenuKeyTest& t) { t.Tree().AtrNameEdit()->selectAll(); },
         [](MenuKeyTest& t) {
             // The line edit copied its selected text, and no subtree was held.
             EXPECT_EQ(QGuiApplication::clipboard()->text(), "Rent");
             EXPECT_EQ(t.Main->SubtreeClipboard(), nullptr);
         }},
        {"Model, name box, Ctrl+Z: the edit's undo, no scale editor", TModelPage::Model, "name", "Rent",
         Ctrl(Qt::Key_Z), {}, [](MenuKeyTest& t) { EXPECT_TRUE(t.Asked().empty()); }},
        {"Model, name box, Ctrl+V: text pasted, no subtree pasted", TModelPage::Model, "name", "Rent",
         Ctrl(Qt::Key_V),
         [holdRent](MenuKeyTest& t) {
             // The cursor sits after "Rent" (position 4), so pasting "X" gives "RentX". The
             // subtree held by holdRent would have added an input under the attribute if the
             // menu's Paste had run instead.
             holdRent(t);
             QGuiApplication::clipboard()->setText(QStringLiteral("X"));
             t.Tree().AtrNameEdit()->setCursorPosition(4);
         },
         [](MenuKeyTest& t) {
             // The name edit renames the attribute as it changes, so the attribute is then found
             // as "RentX".
             EXPECT_EQ(t.Tree().AtrNameEdit()->text(), "RentX");
             // No input under the renamed attribute shows that the held subtree was not pasted.
             EXPECT_EQ(t.Attribute("RentX")->InpCount(), 0);
         }},
        {"Model, name box, Ctrl+Del: the next word deleted, no question", TModelPage::Model, "name", "Rent",
         Ctrl(Qt::Key_Delete), [](MenuKeyTest& t) { t.Tree().AtrNameEdit()->setCursorPosition(2); },
         [](MenuKeyTest& t) {
             EXPECT_TRUE(t.Asked().empty());
             EXPECT_EQ(t.Tree().AtrNameEdit()->text(), "Re");
             // The rename follows the edit, so the attribute is now found as "Re".
             EXPECT_NE(t.Attribute("Re"), nullptr);
         }},
        {"Model, name box, Ctrl+Ins: input added, as the menu says", TModelPage::Model, "name", "Rent",
         Ctrl(Qt::Key_Insert), [](MenuKeyTest& t) { t.Tree().AtrNameEdit()->selectAll(); },
         [](MenuKeyTest& t) {
             // The text is selected so that a copy would show. The clipboard not holding "Rent"
             // and the new input show that the menu's add-input command took Ctrl+Ins.
             EXPECT_EQ(t.Attribute("Rent")->InpCount(), 1);
             EXPECT_NE(QGuiApplication::clipboard()->text(), "Rent");
         }},
        {"Model, description box, Ctrl+Del: the next word deleted, no question", TModelPage::Model, "description",
         "Rent", Ctrl(Qt::Key_Delete),
         [](MenuKeyTest& t) {
             // From the start of "monthly rent", deleting the next word removes "monthly " and
             // leaves "rent"; Rent itself is not deleted.
             t.Tree().AtrDescEdit()->setText(QStringLiteral("monthly rent"));
             t.Tree().AtrDescEdit()->setCursorPosition(0);
         },
         [](MenuKeyTest& t) {
             EXPECT_TRUE(t.Asked().empty());
             EXPECT_EQ(t.Tree().AtrDescEdit()->text(), "rent");
             EXPECT_NE(t.Attribute("Rent"), nullptr);
         }},
        {"Options, grid, Ctrl+Del: delete question", TModelPage::Options, "grid", "Rent", Ctrl(Qt::Key_Delete), no,
         [](MenuKeyTest& t) { EXPECT_TRUE(t.AskedFor("Do you want to delete option")); }},
        {"Options, grid, Ctrl+Ins: option added", TModelPage::Options, "grid", "Rent", Ctrl(Qt::Key_Insert), {},
         [](MenuKeyTest& t) { EXPECT_EQ(t.Model().OptionName(0), "New"); }},
        {"Options, grid, Ctrl+C: option held", TModelPage::Options, "grid", "Rent", Ctrl(Qt::Key_C), {},
         [](MenuKeyTest& t) { EXPECT_TRUE(t.Main->OptionClipboardHeld()); }},
        {"Options, grid, Ctrl+X: held, then the delete question", TModelPage::Options, "grid", "Rent",
         Ctrl(Qt::Key_X), no,
         [](MenuKeyTest& t) {
             // Cut on the grid holds the option before it asks, so after No the option is still
             // held.
             EXPECT_TRUE(t.Main->OptionClipboardHeld());
             EXPECT_TRUE(t.AskedFor("Do you want to delete option"));
         }},
        {"Options, grid, Ctrl+V: option pasted", TModelPage::Options, "grid", "Rent", Ctrl(Qt::Key_V),
         [](MenuKeyTest& t) {
             // Copies column 1, the first option's column, as in the grid's current cell.
             // UpdateControls enables Paste before the key.
             t.Main->CopyOptionColumn(1, t.Model(), t.Form->State().BasicAttrs());
             t.Form->UpdateControls();
         },
         [](MenuKeyTest& t) { EXPECT_EQ(t.Model().OptionName(0), t.Model().OptionName(2)); }},
        {"Options, option name, Ctrl+Del: the next word deleted, no question", TModelPage::Options, "option name",
         "Rent", Ctrl(Qt::Key_Delete),
         [](MenuKeyTest& t) {
             // Column 1 of the grid is the first option. The cursor at 0 makes the key delete a
             // word of the name rather than the option, so the count stays at 4.
             t.Options().SetCurrentCell(1, 1);
             t.Options().OptNameEdit->setCursorPosition(0);
         },
         [](MenuKeyTest& t) {
             EXPECT_TRUE(t.Asked().empty());
             EXPECT_EQ(t.Model().OptionCount(), 4);
             EXPECT_EQ(t.Model().OptionName(0), "Süd");
         }},
        {"Options, option name, Ctrl+Ins: option added", TModelPage::Options, "option name", "Rent",
         Ctrl(Qt::Key_Insert), [](MenuKeyTest& t) { t.Options().SetCurrentCell(1, 2); },
         [](MenuKeyTest& t) {
             // With column 2 current, the new option goes in at index 1, taking the count from
             // four to five.
             EXPECT_EQ(t.Model().OptionCount(), 5);
             EXPECT_EQ(t.Model().OptionName(1), "New");
         }},
        {"Options, option name, Ctrl+C: text copied, no option held", TModelPage::Options, "option name", "Rent",
         Ctrl(Qt::Key_C),
         [](MenuKeyTest& t) {
             // All of the first option's name is selected, so Ctrl+C copies exactly OptionName(0).
             // The option clipboard stays empty.
             t.Options().SetCurrentCell(1, 1);
             t.Options().OptNameEdit->selectAll();
         },
         [](MenuKeyTest& t) {
             EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), t.Model().OptionName(0));
             EXPECT_FALSE(t.Main->OptionClipboardHeld());
         }},
    };
    // Each case runs in its own fresh window through Run, and SCOPED_TRACE names the case when a
    // check fails.
    for (const TCase& c : cases) Run(c);
}

}  // namespace
}  // namespace mivo::test
