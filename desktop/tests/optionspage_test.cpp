// The options page: the grid's layout and texts, value keys, the option
// commands and their undo points, the name edit, moving and pasting.
#include "desktop/tests/ShellFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QTest>

#include "desktop/OptionsPage.h"
#include "desktop/TextContrast.h"
#include "reports/ui/SettingsForm.h"
#include "model/MivoAttribute.h"
#include "model/MivoScale.h"

namespace mivo::test {
namespace {

// Fixture that opens the example model in the main window and shows its Options page. Each test
// then reaches the page through Page and its model through Model().
class OptionsPageTest : public ShellTest {
protected:
    // The main window is made active and the test waits for it. The tests move focus between the
    // grid and the name edit and send key clicks, and those need an active window.
    void SetUp() override {
        ShellTest::SetUp();
        Form = Main->OpenModelWindow(ExampleModel());
        Main->show();
        Main->activateWindow();
        QApplication::setActiveWindow(Main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        Form->SetCurrentPage(TModelPage::Options);
        // If the Options page is not a TOptionsPage, the cast yields nullptr and the assertion
        // stops the test before any use of Page.
        Page = dynamic_cast<TOptionsPage*>(&Form->Page(TModelPage::Options));
        ASSERT_NE(Page, nullptr);
    }
    TMivoModel& Model() { return Form->Model(); }
    // Takes the grid's numbering, where row 1 holds option names and column 1 is option 0. ViewRow
    // and ViewCol turn it into the grid model's index, and the display text is returned as a
    // std::string.
    std::string Text(int gridRow, int gridCol) {
        const QModelIndex at = Page->GridModel->index(TOptionGridModel::ViewRow(gridRow), TOptionGridModel::ViewCol(gridCol));
        return Page->GridModel->data(at, Qt::DisplayRole).toString().toStdString();
    }
    // Number of points in the form's option undo history. Tests compare it before and after an
    // action to count the steps that action took.
    int OptionUndoCount() { return Form->State().OptUndo().Count(); }

    TModelForm* Form = nullptr;
    TOptionsPage* Page = nullptr;
};

TEST_F(OptionsPageTest, TheGridShowsBasicAttributesByOptions) {
    const auto& basic = Form->State().BasicAttrs();
    // One row per basic attribute plus the "Option" row of names, and one column per option.
    EXPECT_EQ(Page->GridModel->rowCount(), static_cast<int>(basic.size()) + 1);
    EXPECT_EQ(Page->GridModel->columnCount(), Model().OptionCount());
    EXPECT_EQ(Page->GridModel->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "Option");
    EXPECT_EQ(Text(1, 1), Model().OptionName(0));
    EXPECT_EQ(Page->GridModel->headerData(1, Qt::Vertical, Qt::DisplayRole).toString().toStdString(),
              basic[0]->GetName());
    for (const TMivoAttribute* a : basic) EXPECT_TRUE(a->IsBasic() && !a->Link());

    // A set of two values: the first member's name, and its colour.
    TMivoAttribute* first = basic[0];
    // Gives option 0 a set of two values. The cell shows the first member's name, while
    // EvalCellText joins both names with ";".
    first->SetOptValue(0, "01");
    // The grid model is reset after this direct change to the attribute, before its texts are
    // read.
    Page->GridModel->Reset();
    const auto* scale = dynamic_cast<const TMivoDiscreteScale*>(first->Scale());
    EXPECT_EQ(Text(2, 1), scale->ValueName(0));
    EXPECT_EQ(EvalCellText(*first, 0), scale->ValueName(0) + ";" + scale->ValueName(1));
    const QVariant colour = Page->GridModel->data(Page->GridModel->index(1, 0), Qt::ForegroundRole);
    ASSERT_TRUE(colour.isValid());
    // The first value is bad: red, as readable as the cells need.
    EXPECT_EQ(colour.value<QBrush>().color(), ReadableOn(QColor(255, 0, 0), Page->OptGrid->palette().color(QPalette::Base)));
    // An empty value is undefined and shows as "*".
    first->SetOptValue(0, "");
    EXPECT_EQ(OptionCellText(*first, 0), "*");

    // Without options one empty column of width 0 stays; above the grid's
    // own heading row only the thin strip that holds the sizing handles.
    EXPECT_EQ(Page->OptGrid->horizontalHeader()->height(), TOptionGridView::HeadingStripHeight);
    // With no options left, Fill keeps one column of width 0 that has no display data. Adding an
    // option and filling again restores the default width.
    Model().DeleteAllOptions();
    Page->Fill();
    EXPECT_EQ(Page->GridModel->columnCount(), 1);
    EXPECT_EQ(Page->OptGrid->columnWidth(0), 0);
    EXPECT_FALSE(Page->GridModel->data(Page->GridModel->index(0, 0), Qt::DisplayRole).isValid());
    Model().AddOption("Back");
    Page->Fill();
    EXPECT_EQ(Page->OptGrid->columnWidth(0), TOptionGridView::DefaultOptionColumnWidth);
}

TEST_F(OptionsPageTest, RightClickMakesTheCellCurrentAndThePopupChoosesTheValue) {
    // Undo is switched on and the option history cleared, so the undo count below starts from a
    // known state.
    Model().Settings.Undoing = true;
    Form->Undo().ResetOptionUndo();
    // The current cell starts at (1,1), so the right click has to move it.
    Page->SetCurrentCell(1, 1);
    const auto& basic = Form->State().BasicAttrs();
    ASSERT_GE(basic.size(), 2u);
    ASSERT_GE(Model().OptionCount(), 2);
    // Grid row 1 holds names and row 2 holds basic[0], so basic[1] is row 3.
    TMivoAttribute* attribute = basic[1];  // grid row 3
    const auto* scale = dynamic_cast<const TMivoDiscreteScale*>(attribute->Scale());
    ASSERT_NE(scale, nullptr);
    ASSERT_GE(scale->Count(), 2);
    // Option index 1 (grid column 2) starts at value 0, so choosing value 1 in the popup is a real
    // change.
    attribute->SetOptValueIndex(1, 0);
    const int before = OptionUndoCount();

    // The right click on option 2's cell of grid row 3.
    QTableView* grid = Page->OptGrid;
    const QModelIndex cell = Page->GridModel->index(TOptionGridModel::ViewRow(3), TOptionGridModel::ViewCol(2));
    const QRect rect = grid->visualRect(cell);
    // The event position is in viewport coordinates, because the event is sent to the viewport.
    // The global position is mapped from the same point.
    QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(grid->viewport(), &click);
    // The right click alone made (3,2) current, before any entry was chosen.
    EXPECT_EQ(Page->Cell().OptRow, 3);
    EXPECT_EQ(Page->Cell().OptCol, 2);

    // One entry per value and "*", captioned with their keys.
    QMenu* popup = Page->OptGrid->ValEditMenu;
    const QList<QAction*> items = popup->actions();
    // One entry per scale value plus a final "*" entry.
    ASSERT_EQ(items.size(), scale->Count() + 1);
    // Keys count from 1, so value index 1 is captioned "&2" followed by its name.
    EXPECT_EQ(items[1]->text().toStdString(), "&2 &" + scale->ValueName(1));
    EXPECT_EQ(items.back()->text(), "&*");
    EXPECT_EQ(dynamic_cast<TValItem*>(items[1])->ValueIndex, 1);

    // Modified is cleared first, so the check below shows that the popup choice set it.
    Model().Modified = false;
    items[1]->trigger();
    popup->close();
    EXPECT_EQ(attribute->OptValueIndex(1), 1);
    EXPECT_EQ(Text(3, 2), scale->ValueName(1));
    EXPECT_EQ(Page->OptValEdit->currentIndex(), 1);
    EXPECT_TRUE(Model().Modified);
    // The popup choice takes exactly one undo point.
    EXPECT_EQ(OptionUndoCount(), before + 1);

    // "*" makes it undefined.
    Page->OptGrid->ValEditMenu->actions().back()->trigger();
    EXPECT_EQ(attribute->GetOptValue(1), "");
}

// After every refill the value box, the name edit, the value keys and the
// enabling describe the grid's current cell, not one clicked before.
TEST_F(OptionsPageTest, AfterEveryRefillTheBoxesKeysAndEnablingFollowTheCurrentCell) {
    Model().Settings.Undoing = true;
    Form->Undo().ResetOptionUndo();
    // Checks that the page matches its current cell. The name edit shows only on row 1 and the
    // value box only from row 2. Left is disabled in column 1 and Right in the last column. With
    // pressKey, key 1 must set value index 0 at that cell's option (column minus 1).
    const auto follows = [&](const std::string& what, bool pressKey) {
        SCOPED_TRACE(what);
        const TGridCells cell = Page->Cell();
        ASSERT_GE(cell.OptRow, 1);
        ASSERT_GE(cell.OptCol, 1);
        EXPECT_EQ(Form->State().OptRow, -1);
        EXPECT_EQ(Form->State().OptCol, -1);
        EXPECT_EQ(Page->OptNameEdit->isVisible(), cell.OptRow == 1);
        EXPECT_EQ(Page->OptValEdit->isVisible(), cell.OptRow >= 2);
        EXPECT_EQ(Form->Commands().Enabled(TCommandId::OptLeft), cell.OptCol > 1);
        EXPECT_EQ(Form->Commands().Enabled(TCommandId::OptRight), cell.OptCol < Model().OptionCount());
        // The names row takes no value keys.
        if (!pressKey || cell.OptRow < 2) return;
        TMivoAttribute* attribute = Form->State().OptRowAttribute(cell.OptRow);
        Page->OptGrid->setFocus();
        QTest::keyClick(Page->OptGrid, Qt::Key_1);
        EXPECT_EQ(attribute->OptValueIndex(cell.OptCol - 1), 0);
    };
    const auto clickNameRow = [&] {
        Page->SetCurrentCell(1, 1);
        ASSERT_TRUE(Page->OptNameEdit->isVisible());
    };
    // Two values by keys: each state remembers the cell it was taken at.
    Page->SetCurrentCell(2, 2);
    Page->OptGrid->setFocus();
    QTest::keyClick(Page->OptGrid, Qt::Key_2);
    QTest::keyClick(Page->OptGrid, Qt::Key_2);
    clickNameRow();
    // Undo returns the grid to row 2, where the undone state was taken, even though the names row
    // was current.
    Form->EvalUndoClick();
    EXPECT_EQ(Page->Cell().OptRow, 2);
    follows("undo", false);
    clickNameRow();
    Form->EvalRedoClick();
    follows("redo", true);

    // Options are exported to a scratch file and imported again. The import refills the page, and
    // follows then checks the page against whatever cell is current.
    TScratchDir dir;
    const std::string data = dir.File("options.tab");
    Prompts.ExpectSaveFile(TFileAnswer{data, 1});
    Form->ExportOptions();
    Page->SetCurrentCell(3, 2);
    Prompts.ExpectOpenFile(TFileAnswer{data, 1});
    Form->ImportOptions();
    follows("import", true);

    Page->SetCurrentCell(2, 1);
    // The settings dialog flips linking and accepts. EditSettings then rebuilds the page, which is
    // checked once more.
    Prompts.ExpectExec([](QDialog& dialog) {
        auto& settings = dynamic_cast<TSettingsForm&>(dialog);
        settings.LinkCheck->setChecked(!settings.LinkCheck->isChecked());
        return 1;
    });
    Form->EditSettings(true);
    follows("linking switched", true);
}

TEST_F(OptionsPageTest, ValueKeysSetTheValueAndMoveDown) {
    // Starting at row 2 of option 1, key 2 sets basic[0] to value index 1 and moves to row 3. Key
    // 3 then asks for value index 2 of basic[1].
    Page->SetCurrentCell(2, 1);
    Page->OptGrid->setFocus();
    QTest::keyClick(Page->OptGrid, Qt::Key_2);
    QTest::keyClick(Page->OptGrid, Qt::Key_3);
    const auto& basic = Form->State().BasicAttrs();
    EXPECT_EQ(basic[0]->OptValueIndex(0), 1);
    // A key beyond the scale is not taken: the row stays.
    if (basic[1]->ScaleSize() >= 3) {
        EXPECT_EQ(basic[1]->OptValueIndex(0), 2);
        EXPECT_EQ(Page->Cell().OptRow, 4);
    } else {
        EXPECT_EQ(Page->Cell().OptRow, 3);
    }
    // "*" chooses undefined, the empty value.
    Page->SetCurrentCell(2, 1);
    // The '*' key sets the empty, undefined value, like the popup's last entry.
    QTest::keyClick(Page->OptGrid, '*');
    EXPECT_EQ(basic[0]->GetOptValue(0), "");
    EXPECT_TRUE(Model().Modified);
}

// Each case adds an option next to grid column `column`, with the button flag and with undo on or
// off. For example, column 2 is option index 1: true puts "New" after it at index 2, false puts it
// before at index 1. The new option's column, expected + 1, becomes current in every case.
TEST_F(OptionsPageTest, AddedOptionIsCurrentWhateverTheUndoSetting) {
    struct Case {
        int column;
        bool button;
        bool undo;
        int expected;  // option index of "New"
    } cases[] = {
        {2, true, true, 2},  {2, false, true, 1}, {2, true, false, 2}, {2, false, false, 1},
        {4, true, true, 4},  {4, true, false, 4}, {4, false, true, 3}, {1, true, true, 1},
    };
    for (const Case& c : cases) {
        // Each case reopens the example model and fetches Page again instead of keeping the one
        // from SetUp.
        Form->OpenModel(ExampleModel());
        Form->SetCurrentPage(TModelPage::Options);
        Page = dynamic_cast<TOptionsPage*>(&Form->Page(TModelPage::Options));
        Page->Fill();
        Model().Settings.Undoing = c.undo;
        const int before = Model().OptionCount();
        Page->SetCurrentCell(2, c.column);
        Page->OptAddBtnClick(c.button);
        ASSERT_EQ(Model().OptionCount(), before + 1);
        EXPECT_EQ(Model().OptionName(c.expected), "New") << c.column << c.button << c.undo;
        EXPECT_EQ(Page->Cell().OptCol, c.expected + 1) << c.column << c.button << c.undo;
        // Modified is cleared so the next case reopens an unchanged model.
        Model().Modified = false;
    }
}

TEST_F(OptionsPageTest, UndoWhileTypingANameReturnsTheOldNameAsAStepOfItsOwn) {
    Model().Settings.Undoing = true;
    Form->Undo().ResetOptionUndo();
    // An earlier step: a value of option 2.
    TMivoAttribute* attribute = Form->State().BasicAttrs()[0];
    Page->SetCurrentCell(2, 2);
    // The value chosen differs from the current one, so OptValEditChange makes a real step.
    const int value = attribute->OptValueIndex(1) == 0 ? 1 : 0;
    Page->OptValEditChange(value);
    ASSERT_EQ(attribute->OptValueIndex(1), value);

    Page->SetCurrentCell(1, 2);
    const std::string old = Model().OptionName(1);
    Page->OptNameEdit->setFocus();
    // Typing renames the option at once, as the assertion below shows, before the edit is left.
    QTest::keyClicks(Page->OptNameEdit, "xyz");
    const std::string typed = old + "xyz";
    ASSERT_EQ(Model().OptionName(1), typed);

    // Undo takes back the typing alone; the value step stays.
    Form->EvalUndoClick();
    EXPECT_EQ(Model().OptionName(1), old);
    EXPECT_EQ(attribute->OptValueIndex(1), value);
    // The grid is back on the cell of that state: the value box shows there,
    // not the name edit.
    EXPECT_EQ(Page->Cell().OptRow, 2);
    EXPECT_FALSE(Page->OptNameEdit->isVisible());
    EXPECT_TRUE(Page->OptValEdit->isVisible());
    // Redo brings the typed name back, in the name edit on its row.
    Form->EvalRedoClick();
    EXPECT_EQ(Model().OptionName(1), typed);
    EXPECT_EQ(Page->OptNameEdit->text().toStdString(), typed);
    // Redo has used up the history: the typing was one step.
    EXPECT_FALSE(Form->State().OptUndo().CanRedo());
    // Leaving now takes no further point: the name is in the history.
    const int points = OptionUndoCount();
    Page->OptGrid->setFocus();
    EXPECT_EQ(OptionUndoCount(), points);
    // A second undo removes the typing again, and the value step still stays. This shows the name
    // took exactly one point.
    Form->EvalUndoClick();
    EXPECT_EQ(Model().OptionName(1), old);
    EXPECT_EQ(attribute->OptValueIndex(1), value);
}

TEST_F(OptionsPageTest, TheNameEditTakesOneUndoPointPerVisit) {
    Model().Settings.Undoing = true;
    Form->Undo().ResetOptionUndo();
    Page->SetCurrentCell(1, 2);
    ASSERT_TRUE(Page->OptNameEdit->isVisibleTo(Page->Widget()));
    const int before = OptionUndoCount();
    const std::string old = Model().OptionName(1);
    Page->OptNameEdit->setFocus();
    QTest::keyClicks(Page->OptNameEdit, "xyz");
    EXPECT_EQ(Model().OptionName(1), Page->OptNameEdit->text().toStdString());
    // Typing alone takes no point; leaving the edit takes the visit's one point.
    EXPECT_EQ(OptionUndoCount(), before);
    Page->OptGrid->setFocus();  // leaving
    EXPECT_EQ(OptionUndoCount(), before + 1);

    // Escape back to the old name takes none.
    Page->OptNameEdit->setFocus();
    const std::string renamed = Model().OptionName(1);
    QTest::keyClicks(Page->OptNameEdit, "abc");
    // Escape restores the name held when the edit was entered. Since nothing changed, leaving
    // takes no point.
    QTest::keyClick(Page->OptNameEdit, Qt::Key_Escape);
    EXPECT_EQ(Model().OptionName(1), renamed);
    Page->OptGrid->setFocus();
    EXPECT_EQ(OptionUndoCount(), before + 1);
    // The first visit's name is still in the model, so the Escape undid only the second visit.
    EXPECT_NE(renamed, old);

    // Tabs and line breaks are refused.
    Page->OptNameEdit->setFocus();
    const QString kept = Page->OptNameEdit->text();
    // A typed tab and inserted texts containing a tab or a line break all leave the text
    // unchanged.
    QTest::keyClicks(Page->OptNameEdit, "\t");
    Page->OptNameEdit->insert("a\tb");
    Page->OptNameEdit->insert("a\nb");
    EXPECT_EQ(Page->OptNameEdit->text(), kept);
    EXPECT_EQ(Model().OptionName(1).find_first_of("\t\r\n"), std::string::npos);
}

TEST_F(OptionsPageTest, MovingAnOptionMarksTheModelChanged) {
    Page->SetCurrentCell(2, 2);
    const std::string second = Model().OptionName(1);
    Model().Modified = false;
    // Left moves option index 1 to index 0, and the current column follows it. Right moves it
    // back.
    Page->OptLeftBtnClick();
    EXPECT_EQ(Model().OptionName(0), second);
    EXPECT_TRUE(Model().Modified);
    EXPECT_EQ(Page->Cell().OptCol, 1);
    Model().Modified = false;
    Page->OptRightBtnClick();
    EXPECT_EQ(Model().OptionName(1), second);
    EXPECT_TRUE(Model().Modified);
    EXPECT_EQ(Page->Cell().OptCol, 2);
}

TEST_F(OptionsPageTest, PasteOnlyOntoTheSameAttributes) {
    Page->SetCurrentCell(2, 1);
    // Copying option 1's column and pasting adds one option. The first two options then share the
    // copied name.
    Page->OptCopyBtnClick();
    const int before = Model().OptionCount();
    Page->OptPasteBtnClick();
    EXPECT_EQ(Model().OptionCount(), before + 1);
    EXPECT_EQ(Model().OptionName(0), Model().OptionName(1));

    // Another structure: a message and no change.
    struct Case {
        const char* what;
        std::function<void(TMivoModel&)> change;
    } cases[] = {
        {"renamed attribute", [](TMivoModel& m) { m.Attributes().back()->SetName("Other"); }},
        {"value off the scale",
         [](TMivoModel& m) {
             for (TMivoAttribute* a : m.Attributes())
                 if (a->IsBasic() && a->ScaleSize() > 2) {
                     // Values are deleted from the end until one remains. ScaleSize() > 2
                     // guarantees at least three values at first, so a copied index above 0 falls
                     // off the scale.
                     auto* scale = dynamic_cast<TMivoDiscreteScale*>(a->Scale());
                     while (scale->Count() > 1) scale->DeleteValue(scale->Count() - 1);
                     break;
                 }
         }},
    };
    // Nothing is copied inside the loop: each paste offers the option copied at the start, against
    // a model whose structure was then changed.
    for (const Case& c : cases) {
        Form->OpenModel(ExampleModel());
        Form->SetCurrentPage(TModelPage::Options);
        Page = dynamic_cast<TOptionsPage*>(&Form->Page(TModelPage::Options));
        c.change(Model());
        // StructureChanged and Fill make the page see the altered attributes before the paste.
        Form->State().StructureChanged();
        Page->Fill();
        const int count = Model().OptionCount();
        // The paste is refused with a message, answered Ok, and the option count stays the same.
        Prompts.ExpectMessage(TMsgAnswer::Ok);
        Page->SetCurrentCell(2, 1);
        Page->OptPasteBtnClick();
        EXPECT_EQ(Model().OptionCount(), count) << c.what;
        Model().Modified = false;
    }
}

TEST_F(OptionsPageTest, DeleteAsksFirst) {
    Page->SetCurrentCell(2, 1);
    const int before = Model().OptionCount();
    // Answering No keeps every option; answering Yes deletes one.
    Prompts.ExpectMessage(TMsgAnswer::No);
    Page->OptDelBtnClick();
    EXPECT_EQ(Model().OptionCount(), before);
    Prompts.ExpectMessage(TMsgAnswer::Yes);
    Page->OptDelBtnClick();
    EXPECT_EQ(Model().OptionCount(), before - 1);
    // rfind with position 0 is a starts-with test on the first message shown.
    EXPECT_EQ(Prompts.Messages().front().rfind("Do you want to delete option \"", 0), 0u);
}

TEST_F(OptionsPageTest, TheWidgetCountDoesNotGrowWithTheOptions) {
    // After 2000 options are added and the page refilled, the page's child widget count must not
    // change, so the page makes no widget per option.
    const auto widgets = Page->Widget()->findChildren<QWidget*>().size();
    for (int i = 0; i < 2000; ++i) Model().AddOption("More " + std::to_string(i));
    Page->Fill();
    EXPECT_EQ(Page->Widget()->findChildren<QWidget*>().size(), widgets);
    // Modified is cleared after the additions.
    Model().Modified = false;
}

}  // namespace
}  // namespace mivo::test
