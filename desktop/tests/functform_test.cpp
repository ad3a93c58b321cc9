// The decision-rule editor, driven without a main window: a model built in
// the test, scripted prompts, an in-memory clipboard, a viewer that keeps
// the report and a help recorder.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "desktop/tests/FunctTestKit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QScrollBar>
#include <QTest>

#include "desktop/FncEntForm.h"
#include "desktop/FncGrid.h"
#include "desktop/FunctForm.h"
#include "desktop/FunctTableModel.h"
#include "desktop/TextContrast.h"
#include "desktop/WeightForm.h"
#include "desktop/WeightSlider.h"
#include "model/RuleText.h"
#include "platform/ErrorDisplay.h"
#include "platform/QtApplication.h"
#include "platform/ScriptedPrompts.h"
#include "reports/MivoRpt.h"
#include "reports/TextFormatter.h"

namespace mivo {
namespace {

using testkit::RulesOf;

// Renders a report to plain text with the formatter and the fixed bounds given here, so reports
// built in different ways can be compared as strings.
std::string AsText(TReport& report) {
    TTextFormatter formatter(report, {0, 0}, {120, 0});
    formatter.Run();
    return formatter.ToText();
}

// Fixture for the editor tests. Each test gets a fresh test model, in-memory clipboard, scripted
// prompts, report viewer and help recorder. Open builds the services bundle and a new form from
// them. Because Open replaces both, a test can call it again, or call it in a loop, to start over
// on a fresh form.
class FunctForm : public ::testing::Test {
public:
    void SetUp() override {
        // Widgets need a Qt application object, so it must exist before any form is built.
        EnsureGuiApplication();
        // Error displays are routed to the scripted prompts for the test. The earlier prompts
        // object is kept so that TearDown can put it back.
        previous_ = SetErrorPrompts(&prompts);
    }
    void TearDown() override {
        // The earlier prompts are restored first. After that, a scripted prompt that went unused
        // or unmatched still fails the test. The streamed message is built only when the check
        // fails, so front() is read only from a non-empty list.
        SetErrorPrompts(previous_);
        EXPECT_TRUE(prompts.Failures().empty()) << prompts.Failures().front();
    }

    TFunctForm& Open(TMivoAttribute* attribute, TClipboard* clip = nullptr) {
        // When a clipboard is given it replaces the in-memory one, as the failing-clipboard test
        // does. The services bundle is built before the form because the form is constructed from
        // it.
        services = std::make_unique<TFunctServices>(
            TFunctServices{clip ? *clip : clipboard, prompts, viewer, help});
        form = std::make_unique<TFunctForm>(fixture.model, *services);
        // The form edits a working copy of the attribute's function, not the stored one. The
        // loading test checks this by comparing the two pointers.
        form->LoadAttribute(*attribute);
        return *form;
    }
    // This is the form's working function, so every check made through it reads the edited copy.
    TMivoFunction& Funct() { return *form->Funct(); }
    // Makes rule r current and chooses list entry i, as the user does.
    void Choose(int rule, int entry) {
        form->SelectRule(rule);
        // The activation signal is emitted directly, so no popup has to open. The entry is a list
        // index: 0 to 2 are the scale values, and 3 is the last entry, which shows "*" or the
        // current interval.
        Q_EMIT form->ValueEdit()->activated(entry);
    }
    void Key(const QString& text, Qt::Key key = Qt::Key_unknown) {
        // With no key given, the key code comes from the first character. For digits and ":" this
        // Unicode value equals the Qt key code. Keys go to the grid, which is the widget that
        // reads value keys.
        QTest::keyClick(form->FncGrid(), key == Qt::Key_unknown ? Qt::Key(text.at(0).unicode()) : key);
    }
    // Low and High are 0-based scale indices on the working copy. A rule set to a single value has
    // Low equal to High. A rule spanning the whole three-value scale has 0 and 2.
    int Low(int r) { return Funct().RuleLow(r); }
    int High(int r) { return Funct().RuleHigh(r); }

    // The test model provides the car attribute (three inputs, 12 rules) and the paint attribute
    // (6 rules) used throughout.
    testkit::TTestModel fixture;
    testkit::TMemoryClipboard clipboard;
    TScriptedPrompts prompts;
    testkit::TKeepingViewer viewer;
    testkit::THelpRecorder help;
    // The form is built from these services, so the fixture owns the bundle and keeps it alive
    // alongside the form.
    std::unique_ptr<TFunctServices> services;
    std::unique_ptr<TFunctForm> form;

private:
    // Holds the prompts that were active before SetUp, so they can be put back.
    TPrompts* previous_ = nullptr;
};

// --- loading and the grid ------------------------------------------------------

TEST_F(FunctForm, LoadsTheTableIntoTheGrid) {
    TFunctForm& f = Open(fixture.car);
    EXPECT_EQ(f.windowTitle(), "Car Decision rules");
    EXPECT_GE(f.minimumWidth(), 300);
    EXPECT_GE(f.minimumHeight(), 300);
    // The working copy is a separate object from the attribute's stored function.
    EXPECT_NE(f.Funct(), fixture.car->Funct());
    // The list cannot be edited as text. It holds the three scale values plus a last entry, which
    // shows "*" while no interval applies.
    EXPECT_FALSE(f.ValueEdit()->isEditable());
    ASSERT_EQ(f.ValueEdit()->count(), 4);
    EXPECT_EQ(f.ValueEdit()->itemText(3), "*");

    // 12 rules show 13 rows; column 0 is as wide as "12" plus 4 pixels.
    TFunctTableModel& grid = *f.GridModel();
    // Row 0 holds the headings, so rule r is shown in row r + 1. For example, rule 11 is in row 12
    // and is numbered "12". The five columns are the rule number, the three inputs and the result.
    EXPECT_EQ(grid.rowCount(), 13);
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(f.FncGrid()->columnWidth(0), QFontMetrics(f.FncGrid()->font()).horizontalAdvance("12") + 4);
    EXPECT_EQ(grid.CellText(0, 1), "Price");
    EXPECT_EQ(grid.CellText(0, 4), "Car");
    EXPECT_EQ(grid.CellText(12, 0), "12");
    EXPECT_EQ(grid.CellText(12, 1), "low");
    // Rule 0 has not been entered, so its result spans the whole scale and shows "*".
    EXPECT_EQ(grid.CellText(1, 4), "*");

    // Row 1's result cell is current; only result cells can be.
    EXPECT_EQ(f.CurrentRule(), 0);
    // Row 3 is a rule row and column 4 is its result cell. Input cells and the heading row cannot
    // be selected.
    EXPECT_TRUE(grid.flags(grid.index(3, 4)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(grid.flags(grid.index(3, 2)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(grid.flags(grid.index(0, 4)) & Qt::ItemIsSelectable);

    // Bad input values red, good ones green (as readable as the cells
    // need); the result header bold.
    const QColor cells = QGuiApplication::palette().color(QPalette::Base);
    // The expected colour goes through ReadableOn against the palette's base colour, so the check
    // holds under any theme.
    EXPECT_EQ(grid.data(grid.index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), ReadableOn(QColor(255, 0, 0), cells));
    EXPECT_EQ(grid.data(grid.index(12, 1), Qt::ForegroundRole).value<QBrush>().color(), ReadableOn(QColor(0, 128, 0), cells));
    // A value that is neither the worst nor the best gets no foreground role, so the view uses its
    // default colour.
    EXPECT_FALSE(grid.data(grid.index(5, 1), Qt::ForegroundRole).isValid());  // "medium"
    EXPECT_TRUE(grid.data(grid.index(0, 4), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(f.StatusText().toStdString(), Funct().StatusText());

    // The menu: one item per value, "&*", then the two commands.
    ASSERT_EQ(f.ValueItems().size(), 4u);
    // Each item carries two accelerators: one on its 1-based number and one on the value's name.
    EXPECT_EQ(f.ValueItems()[0]->text(), "&1 &bad");
    EXPECT_EQ(f.ValueItems()[3]->text(), "&*");
    EXPECT_TRUE(f.AutItem()->isCheckable());
    EXPECT_TRUE(f.AutItem()->isChecked());
    // An "&" in a value name is doubled so that it shows literally. Value index 1 is numbered
    // "&2".
    EXPECT_EQ(FncItemCaption(1, "R&D"), "&2 &R&&D");
}

TEST_F(FunctForm, RuleValueTexts) {
    // Four values give indices 0 to 3, which is a case that three values cannot show: a span that
    // touches neither end.
    auto scale = testkit::MakeScale({"a", "b", "c", "d"});
    struct Case {
        int low, high;
        const char* text;
    };
    // Equal bounds give the value name. 0 to 3 is the whole scale, shown as "*". A span from the
    // bottom gives "<=" plus its top value, and a span reaching the top gives ">=" plus its bottom
    // value. Any other span gives "low:high".
    const Case cases[] = {{1, 1, "b"}, {0, 3, "*"}, {0, 2, "<=c"}, {1, 3, ">=b"}, {1, 2, "b:c"}};
    for (const Case& c : cases) EXPECT_EQ(RuleValueText(*scale, c.low, c.high), c.text);
}

TEST_F(FunctForm, ReloadingStartsAfresh) {
    TFunctForm& f = Open(fixture.car);
    // An edit is made first so the reload has a history and an interval to discard.
    Choose(0, 2);
    f.LoadAttribute(*fixture.paint);
    // Paint has six rules, so it shows seven rows.
    EXPECT_EQ(f.GridModel()->rowCount(), 7);
    // After a reload the history holds only the state just loaded.
    EXPECT_EQ(f.History().Count(), 1);
    EXPECT_EQ(f.WeiForm(), nullptr);
    // The interval is reset to paint's whole scale, whose top index is 2.
    EXPECT_EQ(f.IntervalHigh(), 2);
    EXPECT_EQ(RulesOf(Funct()), RulesOf(*fixture.paint->Funct()));
}

// --- editing -------------------------------------------------------------------

TEST_F(FunctForm, EachWayOfSettingARule) {
    // For each way of setting a rule: the action, the bounds expected on rule 4 afterwards, and
    // whether the rule counts as entered.
    struct Case {
        const char* name;
        std::function<void(FunctForm&)> act;
        int low, high;
        bool entered;
    };
    const Case cases[] = {
        {"list entry", [](FunctForm& t) { Q_EMIT t.form->ValueEdit()->activated(1); }, 1, 1, true},
        {"list's last entry", [](FunctForm& t) { Q_EMIT t.form->ValueEdit()->activated(3); }, 0, 2, true},
        {"menu item", [](FunctForm& t) { t.form->ValueItems()[2]->trigger(); }, 2, 2, true},
        {"menu item *", [](FunctForm& t) { t.form->ValueItems()[3]->trigger(); }, 0, 2, true},
        {"key", [](FunctForm& t) { t.Key("2"); }, 1, 1, true},
        {"key 3", [](FunctForm& t) { t.Key("3"); }, 2, 2, true},
        {"Delete after a key",
         [](FunctForm& t) {
             t.Key("3");
             t.Key("", Qt::Key_Delete);
         },
         0, 2, false},
        {"Delete button after a key",
         [](FunctForm& t) {
             t.Key("1");
             t.form->FncDelBtn()->click();
         },
         0, 2, false},
        {"Escape", [](FunctForm& t) { t.Key("", Qt::Key_Escape); }, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens a fresh form, so no case sees another case's edits.
        TFunctForm& f = Open(fixture.car);
        // Rule 4 is shown in row 5, which is the cell checked below.
        f.SelectRule(4);
        c.act(*this);
        EXPECT_EQ(Low(4), c.low);
        EXPECT_EQ(High(4), c.high);
        // Only entered rules are shown bold in the result column and enable the Delete button. The
        // cases that unset a rule leave it spanning 0 to 2.
        EXPECT_EQ(Funct().RuleEntered(4), c.entered);
        const QModelIndex cell = f.GridModel()->index(5, 4);
        EXPECT_EQ(f.GridModel()->data(cell, Qt::FontRole).value<QFont>().bold(), c.entered);
        EXPECT_EQ(f.FncDelBtn()->isEnabled(), c.entered);
        EXPECT_EQ(f.StatusText().toStdString(), Funct().StatusText());
        // The stored function is never touched.
        EXPECT_EQ(fixture.car->Funct()->EnteredCount(), 0);
    }
}

TEST_F(FunctForm, StarItemSetsTheWholeScaleAfterAnIntervalWasShown) {
    TFunctForm& f = Open(fixture.car);
    // With automatic setup on, setting rule 0 to index 1 raises the lower bound of the rules above
    // it. Rule 5 becomes 1 to 2.
    Choose(0, 1);  // rule 1 "fair": every rule above it becomes ">=fair"
    f.SelectRule(5);
    ASSERT_EQ(Low(5), 1);
    ASSERT_EQ(High(5), 2);
    // While the current rule has a derived interval, the last list entry shows that interval
    // instead of "*".
    EXPECT_EQ(f.ValueEdit()->itemText(3), ">=fair");
    EXPECT_EQ(f.IntervalLow(), 1);

    // The list's last entry applies the interval it shows ...
    f.SelectRule(7);
    Q_EMIT f.ValueEdit()->activated(3);
    EXPECT_EQ(Low(7), 1);
    EXPECT_EQ(High(7), 2);
    EXPECT_TRUE(Funct().RuleEntered(7));
    // ... and Escape gives it as a rule not entered ...
    f.SelectRule(9);
    Key("", Qt::Key_Escape);
    EXPECT_FALSE(Funct().RuleEntered(9));
    EXPECT_EQ(Low(9), 1);
    // ... while the item labelled "*" gives the whole scale.
    f.SelectRule(11);
    // The menu's fourth item, labelled "*", differs from the list's last entry: it always sets the
    // whole scale.
    f.ValueItems()[3]->trigger();
    EXPECT_EQ(Low(11), 0);
    EXPECT_EQ(High(11), 2);
    EXPECT_TRUE(Funct().RuleEntered(11));
}

TEST_F(FunctForm, ValuesOutsideTheScaleChangeNothing) {
    TFunctForm& f = Open(fixture.car);
    // An edit is made first, so that both the rules and the history count have something to stay
    // equal to.
    Choose(2, 1);
    const std::string before = RulesOf(Funct());
    const int states = f.History().Count();
    f.SelectRule(3);
    // Index -1, index 4 (one past the four entries) and index 250 are all ignored.
    Q_EMIT f.ValueEdit()->activated(-1);
    Q_EMIT f.ValueEdit()->activated(4);
    Q_EMIT f.ValueEdit()->activated(250);
    // "4" and "9" lie beyond a three-value scale. "0" names no value, and ":" would name a tenth
    // value.
    for (const char* key : {"4", "9", "0", ":"}) Key(key);
    EXPECT_EQ(RulesOf(Funct()), before);
    // Rejected values add no state to the history.
    EXPECT_EQ(f.History().Count(), states);

    // Keys outside "1".."3" go on to the control: the value list takes
    // them as it would without the editor.
    QKeyEvent four(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, "4");
    four.ignore();
    // The event goes straight to the value list, not the grid.
    QCoreApplication::sendEvent(f.ValueEdit(), &four);
    EXPECT_EQ(RulesOf(Funct()), before);
}

TEST_F(FunctForm, ValueKeysTakeTheKeypadAndShiftButNotCtrlAltOrMeta) {
    // "Ten" has ten values over one input: the tenth value's key is ":".
    std::vector<std::string> ten;
    // Ten values v1 to v10. The digit keys reach only the ninth, so the tenth needs ":".
    for (int v = 1; v <= 10; ++v) ten.push_back("v" + std::to_string(v));
    TMivoAttribute* tenValues = testkit::AddAttribute(*fixture.model.Root(), "Ten", ten);
    testkit::AddAttribute(*tenValues, "Input", {"a", "b"});
    // The rule table is built only after the input is added. That input's two values give Ten two
    // rules.
    tenValues->CreateFunction();
    struct Case {
        TMivoAttribute* Attribute;
        Qt::Key Key;
        const char* Text;
        Qt::KeyboardModifiers Modifiers;
        int Value;  // the rule's value afterwards; -1: unchanged
    };
    const std::vector<Case> cases{
        {fixture.car, Qt::Key_2, "2", Qt::NoModifier, 1},
        {fixture.car, Qt::Key_2, "2", Qt::KeypadModifier, 1},
        {fixture.car, Qt::Key_3, "3", Qt::KeypadModifier | Qt::ShiftModifier, 2},
        {tenValues, Qt::Key_Colon, ":", Qt::ShiftModifier, 9},
        {tenValues, Qt::Key_9, "9", Qt::KeypadModifier, 8},
        {fixture.car, Qt::Key_2, "2", Qt::ControlModifier, -1},
        {fixture.car, Qt::Key_2, "2", Qt::AltModifier, -1},
        {fixture.car, Qt::Key_2, "2", Qt::MetaModifier, -1},
        {tenValues, Qt::Key_Colon, ":", Qt::ShiftModifier | Qt::ControlModifier, -1},
    };
    for (const Case& c : cases) {
        TFunctForm& f = Open(c.Attribute);
        f.SelectRule(0);
        const std::string before = RulesOf(Funct());
        // The event carries both a key code and a text. Colon and Shift together match what a
        // layout that types ":" with Shift sends.
        QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers, QString::fromLatin1(c.Text));
        // The key is sent to the grid without a key click, so the exact modifier set is preserved.
        QCoreApplication::sendEvent(f.FncGrid(), &press);
        if (c.Value < 0) {
            EXPECT_EQ(RulesOf(Funct()), before) << c.Text << " " << c.Modifiers;
        } else {
            // The key selects a single value. For example, "2" gives index 1 and ":" gives index 9
            // on Ten.
            EXPECT_EQ(Low(0), c.Value) << c.Text << " " << c.Modifiers;
            EXPECT_EQ(High(0), c.Value) << c.Text << " " << c.Modifiers;
            EXPECT_TRUE(Funct().RuleEntered(0));
        }
    }
}

TEST_F(FunctForm, KeysEscapeEnterAndHelp) {
    TFunctForm& f = Open(fixture.car);
    QSignalSpy rejected(&f, &QDialog::rejected);
    QSignalSpy accepted(&f, &QDialog::accepted);
    // Escape is pressed on the grid, on the value list and on the dialog itself. It unsets the
    // current rule, but it must not reject the dialog.
    Key("", Qt::Key_Escape);
    QTest::keyClick(f.ValueEdit(), Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 0);
    QTest::keyClick(f.FncGrid(), Qt::Key_F1);
    // F1 reaches the help recorder with the editor's context number.
    EXPECT_EQ(help.contexts, std::vector<int>{1229});
    QTest::keyClick(f.FncGrid(), Qt::Key_Return);
    // Return on the grid accepts the dialog exactly once.
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(FunctForm, RightClickMakesItsRowCurrent) {
    TFunctForm& f = Open(fixture.car);
    // The form is shown so that the cells have real geometry for the mouse clicks.
    f.show();
    QTableView* grid = f.FncGrid();
    const QRect cell = grid->visualRect(f.GridModel()->index(4, 2));
    // A right click on row 4 makes rule 3 current, even though the cell it hits is an input cell.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(f.CurrentRule(), 3);
    // The right click opened the edit menu. It is hidden so that later clicks reach the grid.
    f.FncEditMenu()->hide();
    // A left click on an input cell or a header moves nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.GridModel()->index(6, 1)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.GridModel()->index(0, 4)).center());
    EXPECT_EQ(f.CurrentRule(), 3);
    // A left click on row 6's result cell makes rule 5 current.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.GridModel()->index(6, 4)).center());
    EXPECT_EQ(f.CurrentRule(), 5);
    f.hide();
}

// Inputs with names of 70 characters: each column is as wide as its values
// and at most the heading cap, so the current result cell shows its value
// inside the window instead of the blank end of a column wider than it.
TEST_F(FunctForm, LongInputNamesDoNotWidenTheColumnsBeyondTheHeadingCap) {
    const std::string longName = "Přesná ocenění façade déjà Größe naïve Ångström jalapeño smörgåsbord ok";
    TMivoAttribute* top = testkit::AddAttribute(*fixture.model.Root(), longName + " top", {"bad", "good"});
    // Each input has the values "low" and "high", so "high" sets the lower bound checked on every
    // column's width below.
    for (int i = 0; i < 3; ++i) testkit::AddAttribute(*top, longName + std::to_string(i), {"low", "high"});
    top->CreateFunction();
    // Loaded while the window is small (the single instance keeps its last
    // size), then shown larger: the headings and the current cell show.
    TFunctForm& f = Open(top);
    // The form is shown small first, then hidden and reloaded. This is the sequence the comment
    // above describes.
    f.resize(200, 150);
    f.show();
    QCoreApplication::processEvents();
    f.hide();
    f.LoadAttribute(*top);
    f.resize(700, 400);
    f.show();
    QCoreApplication::processEvents();
    QTableView* grid = f.FncGrid();
    EXPECT_EQ(grid->rowAt(0), 0) << "the heading row is in view";
    const QFontMetrics metrics(grid->font());
    // The cap is a number of average-width characters of the grid's font. The check below allows
    // 12 pixels beyond it.
    const int cap = TFncGrid::HeadingCapCharacters * metrics.averageCharWidth();
    for (int column = 1; column < f.GridModel()->columnCount(); ++column) {
        EXPECT_LE(grid->columnWidth(column), cap + 12) << column;
        EXPECT_GE(grid->columnWidth(column), metrics.horizontalAdvance("high")) << column;
    }
    // Scrolled to the left edge (the rule numbers whole), the current
    // cell's text in view.
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    const QRect current = grid->visualRect(grid->currentIndex());
    EXPECT_GE(current.left(), 0);
    EXPECT_LE(current.left() + metrics.horizontalAdvance(grid->currentIndex().data().toString()),
              grid->viewport()->width());
    f.hide();
}

TEST_F(FunctForm, ColumnsResizeByTheirBorderInRowZero) {
    TFunctForm& f = Open(fixture.car);
    f.show();
    QTableView* grid = f.FncGrid();
    const int width = grid->columnWidth(1);
    const QRect header = grid->visualRect(f.GridModel()->index(0, 1));
    // The border is the first pixel right of column 1's heading cell in row 0.
    const QPoint border(header.right() + 1, header.center().y());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid->viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    // The drag widens the column by exactly the distance moved. The press does not make another
    // rule current.
    EXPECT_EQ(grid->columnWidth(1), width + 30);
    EXPECT_EQ(f.CurrentRule(), 0);
    // A double click on the border fits the column again; the table's own
    // fit gave it that width too (the heading is short).
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    EXPECT_EQ(grid->columnWidth(1), width);
    EXPECT_EQ(f.CurrentRule(), 0);
    f.hide();
}

// --- enabling ------------------------------------------------------------------

TEST_F(FunctForm, EnterValuesOnceEveryRuleIsEntered) {
    TFunctForm& f = Open(fixture.car);
    // Setting the worst rule to the worst value and the best rule to the best value enables the
    // enter-values item.
    Choose(0, 0);
    Choose(11, 2);
    EXPECT_TRUE(f.EntItem()->isEnabled());
    const std::string before = RulesOf(Funct());
    const int states = f.History().Count();

    // Cancel changes nothing and adds no state.
    prompts.ExpectExec([](QDialog& dialog) {
        // The whole-table option is set, but the dialog is then rejected, so no change is applied.
        static_cast<TFncEntForm&>(dialog).SetWholeTable(true);
        return int(QDialog::Rejected);
    });
    f.EntItem()->trigger();
    EXPECT_EQ(RulesOf(Funct()), before);
    EXPECT_EQ(f.History().Count(), states);

    prompts.ExpectExec([](QDialog& dialog) {
        auto& ent = static_cast<TFncEntForm&>(dialog);
        ent.SetWholeTable(true);
        ent.EnterBtn()->click();
        // After the button click, the dialog's result shows whether the button accepted it.
        return dialog.result();
    });
    f.EntItem()->trigger();
    // Entering the whole table marks all 12 rules as entered. After that the item is disabled, and
    // exactly one history state is added.
    EXPECT_EQ(Funct().EnteredCount(), 12);
    EXPECT_FALSE(f.EntItem()->isEnabled());
    EXPECT_EQ(f.History().Count(), states + 1);
}

TEST_F(FunctForm, UndoAndRedoHiddenWithTheModelsUndoOff) {
    // With undo turned off in the model settings, the buttons are hidden and no edit is recorded.
    fixture.model.Settings.Undoing = false;
    TFunctForm& f = Open(fixture.car);
    Choose(0, 1);
    EXPECT_TRUE(f.UndoBtn()->isHidden());
    EXPECT_TRUE(f.RedoBtn()->isHidden());
    EXPECT_EQ(f.History().Count(), 0);
    // Reopening with undo on shows the buttons. Undo is disabled because only the loaded state
    // exists.
    fixture.model.Settings.Undoing = true;
    Open(fixture.car);
    EXPECT_FALSE(form->UndoBtn()->isHidden());
    EXPECT_FALSE(form->UndoBtn()->isEnabled());
}

TEST_F(FunctForm, BoxesAfterAnInconsistentEditAndItsUndo) {
    TFunctForm& f = Open(fixture.car);
    Choose(0, 1);
    EXPECT_TRUE(f.FncCstChk()->isEnabled());
    EXPECT_TRUE(f.FncCstChk()->isChecked());
    // Rule 11 at index 0 is below rule 0 at index 1, so consistency fails. The box is then
    // unchecked and disabled.
    Choose(11, 0);  // the best inputs give a worse value than the worst
    EXPECT_EQ(Funct().ConsistState, -1);
    EXPECT_FALSE(f.FncCstChk()->isChecked());
    EXPECT_FALSE(f.FncCstChk()->isEnabled());

    // Undo restores the consistent state and re-enables both boxes.
    f.UndoBtn()->click();
    EXPECT_FALSE(Funct().RuleEntered(11));
    EXPECT_EQ(Funct().ConsistState, 1);
    EXPECT_TRUE(Funct().Consist);
    EXPECT_TRUE(f.FncCstChk()->isChecked());
    EXPECT_TRUE(f.FncCstChk()->isEnabled());
    EXPECT_TRUE(f.FncWeiChk()->isEnabled());
    // The rules not entered are derived again as in that state.
    EXPECT_EQ(Low(11), 1);
    EXPECT_EQ(High(11), 2);

    f.RedoBtn()->click();
    EXPECT_EQ(Funct().ConsistState, -1);
    EXPECT_FALSE(f.FncCstChk()->isEnabled());
}

TEST_F(FunctForm, BoxesAfterAFailedFitAndItsUndo) {
    TFunctForm& f = Open(fixture.car);
    // Clicking the weights box with no entered rule fails the fit. Weights stay off and the box is
    // disabled.
    f.FncWeiChk()->click();  // no entered rule: the fit fails
    EXPECT_EQ(Funct().ModelState, -1);
    EXPECT_FALSE(Funct().UseWeights);
    EXPECT_FALSE(f.FncWeiChk()->isChecked());
    EXPECT_FALSE(f.FncWeiChk()->isEnabled());

    f.UndoBtn()->click();
    // Undo puts the model state back to 0, which enables the box again.
    EXPECT_EQ(Funct().ModelState, 0);
    EXPECT_FALSE(f.FncWeiChk()->isChecked());
    EXPECT_TRUE(f.FncWeiChk()->isEnabled());
}

TEST_F(FunctForm, AutomaticSetupOffDerivesNothing) {
    TFunctForm& f = Open(fixture.car);
    // The item is checked at load, so triggering it turns automatic setup off. The consistency and
    // weights boxes go with it.
    f.AutItem()->trigger();
    EXPECT_TRUE(f.NoAutomatic());
    EXPECT_FALSE(f.FncCstChk()->isEnabled());
    EXPECT_FALSE(f.FncWeiChk()->isEnabled());
    Choose(0, 1);
    EXPECT_EQ(Low(5), 0);  // not derived to ">=fair"
    // Turning it back on derives the rules at once: rule 5 becomes ">=" index 1.
    f.AutItem()->trigger();
    EXPECT_EQ(Low(5), 1);
}

TEST_F(FunctForm, UnorderedInputShowsNoOrderControlsAndDerivesNothing) {
    // Paint's inputs have no order, so the order controls are hidden and nothing is derived.
    TFunctForm& f = Open(fixture.paint);
    EXPECT_TRUE(f.FncWeiBtn()->isHidden());
    EXPECT_TRUE(f.FncWeiChk()->isHidden());
    EXPECT_TRUE(f.FncCstChk()->isHidden());
    EXPECT_FALSE(f.AutItem()->isVisible());
    EXPECT_TRUE(f.NoAutomatic());
    EXPECT_EQ(f.WeiForm(), nullptr);
    Choose(0, 2);
    // Even with the first and last rules both at index 2, the rules between them stay at 0 to 2.
    Choose(5, 2);
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(Low(r), 0) << r;
        EXPECT_EQ(High(r), 2) << r;
    }
}

// --- history -------------------------------------------------------------------

TEST_F(FunctForm, HistoryHoldsAtMostTwentyStates) {
    TFunctForm& f = Open(fixture.car);
    // This makes 25 changes, cycling through rule i % 12 and value i % 3.
    for (int i = 0; i < 25; ++i) Choose(i % 12, i % 3);
    // There are 26 states in all: the loaded one plus 25 changes. Only the last 20 are kept.
    EXPECT_EQ(f.History().Count(), 20);
    const std::string last = RulesOf(Funct());
    int undos = 0;
    while (f.UndoBtn()->isEnabled()) {
        f.UndoBtn()->click();
        ++undos;
    }
    // With 20 states kept, 19 undos reach the oldest one.
    EXPECT_EQ(undos, 19);
    // The oldest states are gone: the first kept one has six rules set.
    EXPECT_EQ(Funct().EnteredCount(), 6);
    while (f.RedoBtn()->isEnabled()) f.RedoBtn()->click();
    EXPECT_EQ(RulesOf(Funct()), last);

    // A change after an undo drops the states after it.
    f.UndoBtn()->click();
    Choose(0, 0);
    EXPECT_FALSE(f.RedoBtn()->isEnabled());
    EXPECT_EQ(f.History().Count(), 20);
}

TEST_F(FunctForm, UndoRestoresTheRowAndTheWholeFunction) {
    TFunctForm& f = Open(fixture.car);
    Choose(0, 0);
    Choose(11, 2);
    Choose(6, 1);
    // The reference stays valid across undo and redo, so the function is restored in place.
    const TMivoFunction& w = Funct();
    const double k = w.K;
    const auto actual = w.ActualWeights;
    f.SelectRule(2);
    // Undo makes current the rule of the state it returns to, which is rule 11, not the rule
    // selected before.
    f.UndoBtn()->click();
    EXPECT_EQ(f.CurrentRule(), 11);
    EXPECT_FALSE(w.RuleEntered(6));
    f.RedoBtn()->click();
    EXPECT_EQ(f.CurrentRule(), 6);
    EXPECT_TRUE(w.RuleEntered(6));
    // Redo restores derived values such as K and the actual weights, not only the rule table.
    EXPECT_EQ(w.K, k);
    EXPECT_EQ(w.ActualWeights, actual);
}

TEST_F(FunctForm, UndoAcrossTheWeightsDialog) {
    TFunctForm& f = Open(fixture.car);
    Choose(0, 0);
    Choose(11, 2);
    Choose(3, 1);
    const int states = f.History().Count();
    prompts.ExpectExec([](QDialog& dialog) {
        auto& weights = static_cast<TWeiForm&>(dialog);
        // The first input's slider is set to 80 and the third rounding button is chosen. OK then
        // applies both.
        weights.Row(0)->AttTrack()->setValue(80);
        weights.RoundButton(2)->setChecked(true);
        weights.OKBtn()->click();
        return dialog.result();
    });
    f.FncWeiBtn()->click();
    EXPECT_TRUE(Funct().UseWeights);
    EXPECT_EQ(Funct().ModelState, 1);
    EXPECT_EQ(Funct().RequiredWeights[0], 80);
    // Rounding button 2 gives Rounding 1. The later check expects button 1 when Rounding is 0.
    EXPECT_EQ(Funct().Rounding, 1);
    EXPECT_TRUE(f.FncWeiChk()->isChecked());
    EXPECT_EQ(f.History().Count(), states + 1);
    // The weights filled the open rules with single values.
    for (int r = 0; r < 12; ++r) EXPECT_EQ(Low(r), High(r)) << r;

    f.UndoBtn()->click();
    EXPECT_FALSE(Funct().UseWeights);
    // Undo returns the three inputs to equal shares of 100.
    EXPECT_NEAR(Funct().RequiredWeights[0], 100.0 / 3, 1e-9);
    EXPECT_EQ(Funct().Rounding, 0);
    EXPECT_FALSE(f.FncWeiChk()->isChecked());

    // The dialog shows the function's rounding again, not the one of its
    // last showing.
    prompts.ExpectExec([](QDialog& dialog) {
        // The dialog reads the function's current rounding each time it opens.
        EXPECT_TRUE(static_cast<TWeiForm&>(dialog).RoundButton(1)->isChecked());
        return int(QDialog::Rejected);
    });
    f.FncWeiBtn()->click();
}

TEST_F(FunctForm, WeightsOkWithoutEnteredRulesLeavesUseWeightsOff) {
    TFunctForm& f = Open(fixture.car);
    prompts.ExpectExec([](QDialog& dialog) {
        // OK is accepted with no rule entered. As in the failed fit, weights stay off and the box
        // is disabled.
        static_cast<TWeiForm&>(dialog).OKBtn()->click();
        return dialog.result();
    });
    f.FncWeiBtn()->click();
    EXPECT_FALSE(Funct().UseWeights);
    EXPECT_FALSE(f.FncWeiChk()->isChecked());
    EXPECT_FALSE(f.FncWeiChk()->isEnabled());
}

// --- copy and paste ------------------------------------------------------------

TEST_F(FunctForm, PastingItsOwnCopyChangesNothing) {
    TFunctForm& f = Open(fixture.car);
    Choose(0, 0);
    Choose(11, 2);
    f.FncCopyBtn()->click();
    // Copy writes exactly the text that RulesClipboardText builds from the working copy and the
    // model settings.
    EXPECT_EQ(clipboard.text, RulesClipboardText(Funct(), fixture.model.Settings));
    const std::string before = RulesOf(Funct());
    const int states = f.History().Count();
    prompts.ExpectMessage(TMsgAnswer::Ok);
    f.FncPasteBtn()->click();
    // All 12 lines are imported and none changes a value, yet the paste still adds one history
    // state.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Paste function: imported rules: 12; changed values: 0"});
    EXPECT_EQ(RulesOf(Funct()), before);
    EXPECT_EQ(f.History().Count(), states + 1);
}

TEST_F(FunctForm, PasteSkipsBadLinesAndCountsTheRest) {
    TFunctForm& f = Open(fixture.car);
    // Values from 1 (the default form): rule 2 := good, rule 12 := fair;
    // a rule number outside the table, a value outside the scale and a
    // line whose inputs name another rule are skipped.
    clipboard.text =
        "\tPrice\tSafety\tComfort\tCar\r\n"
        "2\t1\t1\t2\t3\t+\r\n"
        "12\t3\t2\t2\t2\r\n"
        "13\t1\t1\t1\t1\r\n"
        "4\t1\t2\t2\t7\r\n"
        "5\t3\t1\t1\t1\r\n";
    prompts.ExpectMessage(TMsgAnswer::Ok);
    f.FncPasteBtn()->click();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Paste function: imported rules: 2; changed values: 2"});
    // Rule 2's result "3" gives index 2, and rule 12's result "2" gives index 1.
    EXPECT_EQ(Low(1), 2);
    EXPECT_TRUE(Funct().RuleEntered(1));
    EXPECT_EQ(Low(11), 1);
    EXPECT_TRUE(Funct().RuleEntered(11));
    EXPECT_FALSE(Funct().RuleEntered(3));
    // With rule 1 at index 2 and rule 11 at index 1, consistency fails. The state is recomputed
    // after the paste.
    EXPECT_EQ(Funct().ConsistState, -1);  // refreshed after the paste
}

TEST_F(FunctForm, PasteFromAFailingClipboardChangesNothing) {
    testkit::TFailingClipboard failing;
    TFunctForm& f = Open(fixture.car, &failing);
    Choose(0, 1);
    const std::string before = RulesOf(Funct());
    const int states = f.History().Count();
    // Besides the count, the history position is kept, so that it can be checked after the failed
    // paste.
    const int index = f.History().Index();
    prompts.ExpectMessage(TMsgAnswer::Ok);
    f.FncPasteBtn()->click();
    ASSERT_EQ(prompts.Log().size(), 1u);
    EXPECT_EQ(prompts.Log()[0].MsgKind, TMsgKind::Error);
    // The failure is shown as one error message, and the rules, the history and its position all
    // stay as they were.
    EXPECT_EQ(prompts.Log()[0].Text, "The clipboard cannot be opened");
    EXPECT_EQ(RulesOf(Funct()), before);
    EXPECT_EQ(f.History().Count(), states);
    EXPECT_EQ(f.History().Index(), index);
    // Copying to it fails the same way, through the error display.
    prompts.ExpectMessage(TMsgAnswer::Ok);
    f.FncCopyBtn()->click();
    EXPECT_EQ(prompts.Log().size(), 2u);
}

// --- the rules report ----------------------------------------------------------

TEST_F(FunctForm, RulesReportShowsTheWorkingCopy) {
    TFunctForm& f = Open(fixture.car);
    // Rule 4 is set so that the working copy differs from the stored function.
    Choose(4, 2);
    f.FncRptBtn()->click();
    ASSERT_EQ(viewer.shows, 1);
    ASSERT_NE(viewer.report, nullptr);
    // The busy cursor is cleared before the report is shown and is not left set afterwards.
    EXPECT_FALSE(viewer.busyWhenShown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const std::string shown = AsText(*viewer.report);
    auto working = BuildFunctionRulesReport(&fixture.model, &Funct(), fixture.car, TPen{}, viewer.ReportFont());
    auto stored = BuildFunctionRulesReport(&fixture.model, fixture.car->Funct(), fixture.car, TPen{},
                                           viewer.ReportFont());
    // The shown report matches one built from the working copy, and differs from one built from
    // the stored function.
    EXPECT_EQ(shown, AsText(*working));
    EXPECT_NE(shown, AsText(*stored));
    EXPECT_NE(shown.find("good"), std::string::npos);
}

// --- endings -------------------------------------------------------------------

TEST_F(FunctForm, EndingsHandTheCopyOverOnlyOnOk) {
    enum Ending { Ok, CancelButton, CloseBox, Rejected };
    for (Ending ending : {Ok, CancelButton, CloseBox, Rejected}) {
        SCOPED_TRACE(ending);
        // Each ending uses its own model, so an OK in one pass cannot change what the next pass
        // stores.
        testkit::TTestModel local;
        fixture.model.Settings = local.model.Settings;
        services = std::make_unique<TFunctServices>(TFunctServices{clipboard, prompts, viewer, help});
        TFunctForm f(local.model, *services);
        f.LoadAttribute(*local.car);
        const std::string stored = RulesOf(*local.car->Funct());
        TMivoFunction* original = local.car->Funct();
        std::string edited;
        // The scripted executions are used in order. This first one drives the editor's own run,
        // and the weights dialog it opens consumes the second one.
        prompts.ExpectExec([&](QDialog& dialog) {
            auto& editor = static_cast<TFunctForm&>(dialog);
            editor.SelectRule(0);
            Q_EMIT editor.ValueEdit()->activated(0);
            editor.SelectRule(11);
            Q_EMIT editor.ValueEdit()->activated(2);
            editor.FncWeiBtn()->click();  // weights dialog, OK
            // Undo removes the weights just applied, so the edited rules carry no weights.
            editor.UndoBtn()->click();    // undoes the weights
            edited = RulesOf(*editor.Funct());
            switch (ending) {
            case Ok: editor.OKBtn()->click(); break;
            case CancelButton: editor.CancelBtn()->click(); break;
            case CloseBox: editor.close(); break;
            // Returning without a button click leaves the dialog's result as not accepted.
            case Rejected: break;
            }
            return dialog.result();
        });
        prompts.ExpectExec([](QDialog& dialog) {
            auto& weights = static_cast<TWeiForm&>(dialog);
            weights.Row(1)->AttTrack()->setValue(90);
            weights.OKBtn()->click();
            return dialog.result();
        });
        // After any ending, the run drops the weights form, the history and the attribute, and the
        // stored function keeps both its object and its rules.
        const int result = f.Run();
        EXPECT_EQ(f.WeiForm(), nullptr);
        EXPECT_EQ(f.History().Count(), 0);
        EXPECT_EQ(f.Attribute(), nullptr);
        EXPECT_EQ(local.car->Funct(), original);
        EXPECT_EQ(RulesOf(*local.car->Funct()), stored);
        // The copy can be taken only after OK. Otherwise both this and the form's function are
        // null.
        std::unique_ptr<TMivoFunction> taken = f.TakeFunct();
        if (ending == Ok) {
            EXPECT_EQ(result, QDialog::Accepted);
            ASSERT_NE(taken, nullptr);
            EXPECT_EQ(RulesOf(*taken), edited);
            EXPECT_FALSE(taken->UseWeights);
            // The weights were undone, so the second input's required weight is back to an equal
            // third.
            EXPECT_NEAR(taken->RequiredWeights[1], 100.0 / 3, 1e-9);
            EXPECT_EQ(taken->ConsistState, 1);
            EXPECT_EQ(f.TakeFunct(), nullptr);  // handed over once
            // The attribute takes ownership of the edited function.
            EXPECT_TRUE(local.car->SetFunct(std::move(taken)));
        } else {
            EXPECT_NE(result, QDialog::Accepted);
            EXPECT_EQ(taken, nullptr);
            EXPECT_EQ(f.Funct(), nullptr);
        }
    }
}

TEST_F(FunctForm, EditFunctionReturnsTheEditedTable) {
    services = std::make_unique<TFunctServices>(TFunctServices{clipboard, prompts, viewer, help});
    prompts.ExpectExec([](QDialog& dialog) {
        auto& editor = static_cast<TFunctForm&>(dialog);
        // EditFunction opens the editor with rule 0 current.
        EXPECT_EQ(editor.CurrentRule(), 0);
        Q_EMIT editor.ValueEdit()->activated(1);
        editor.accept();
        return dialog.result();
    });
    // It loads the attribute, runs the editor, and returns the edited copy on accept, tied to that
    // attribute.
    auto edited = EditFunction(fixture.model, *fixture.car, *services);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->RuleLow(0), 1);
    EXPECT_EQ(edited->Attribute(), fixture.car);
    prompts.ExpectExec([](QDialog&) { return int(QDialog::Rejected); });
    // On reject it returns null.
    EXPECT_EQ(EditFunction(fixture.model, *fixture.car, *services), nullptr);
}

}  // namespace
}  // namespace mivo
