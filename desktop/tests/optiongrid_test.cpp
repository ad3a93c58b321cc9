// Column sizing in the grids of the options and evaluation pages: borders
// dragged in the heading rows, widths kept across refills and with their
// options through both histories, new columns at the default width, no
// sizing without options.
#include <functional>

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTest>

#include "desktop/EvalPage.h"
#include "desktop/OptionsPage.h"
#include "desktop/TreePage.h"
#include "desktop/tests/ShellFixture.h"

namespace mivo::test {
namespace {

class OptionGridSizing : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Main->resize(1000, 700);
        Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    }
    void TearDown() override {
        for (TModelForm* form : Forms) form->Model().Modified = false;
        ShellTest::TearDown();
    }
    // A fresh window on the example.
    void Open() {
        Form = Main->OpenModelWindow(ExampleModel());
        Form->showMaximized();
        Forms.push_back(Form);
    }

    // One grid of a page, with the page's own ways to refill it, to make a
    // cell current and to add an option after the first.
    struct TGrid {
        const char* Name;
        TOptionGridView* View;
        std::function<void()> Fill;
        std::function<void(int, int)> SetCurrentCell;
        std::function<std::pair<int, int>()> CurrentCell;
        std::function<void()> AddOptionAfterTheFirst;
    };
    TGrid Grid(TModelPage page) {
        Form->SetCurrentPage(page);
        QCoreApplication::processEvents();
        if (page == TModelPage::Options) {
            auto* p = dynamic_cast<TOptionsPage*>(&Form->Page(page));
            return {"options", p->OptGrid, [p] { p->Fill(); }, [p](int r, int c) { p->SetCurrentCell(r, c); },
                    [p] { return std::pair(p->Cell().OptRow, p->Cell().OptCol); },
                    [p] {
                        p->SetCurrentCell(2, 1);
                        p->OptAddBtnClick(true);
                    }};
        }
        auto* p = dynamic_cast<TEvalPage*>(&Form->Page(page));
        return {"evaluation", p->EvalGrid, [p] { p->Fill(); }, [p](int r, int c) { p->SetCurrentCell(r, c); },
                [p] { return std::pair(p->Cell().EvalRow, p->Cell().EvalCol); },
                [this] {
                    // Added on the options page, then looked at here.
                    Form->SetCurrentPage(TModelPage::Options);
                    auto* options = dynamic_cast<TOptionsPage*>(&Form->Page(TModelPage::Options));
                    options->SetCurrentCell(2, 1);
                    options->OptAddBtnClick(true);
                    Form->SetCurrentPage(TModelPage::Evaluation);
                }};
    }

    // A drag of the left button by dx pixels, from a point of the widget.
    static void Drag(QWidget* widget, QPoint from, int dx) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, from + QPoint(dx, 0));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, from + QPoint(dx, 0));
    }
    // The border of column 0 and of an option column in the thin strip
    // above the grid (grid row 0).
    static void DragInStrip(TOptionGridView* view, int gridCol, int dx) {
        QWidget* strip = view->horizontalHeader()->viewport();
        const int x = view->ColumnBorderX(gridCol) - view->viewport()->x();
        Drag(strip, QPoint(gridCol == 0 ? 1 : x, strip->height() / 2), dx);
    }
    // The border of a column in the option-name row (grid row 1).
    static void DragInNameRow(TOptionGridView* view, int gridCol, int dx) {
        const int y = view->rowViewportPosition(0) + view->rowHeight(0) / 2;
        if (gridCol == 0) {
            QWidget* names = view->verticalHeader()->viewport();
            Drag(names, QPoint(names->width() - 1, y), dx);
        } else {
            Drag(view->viewport(), QPoint(view->ColumnBorderX(gridCol) - view->viewport()->x(), y), dx);
        }
    }

    static constexpr int D = TOptionGridView::DefaultOptionColumnWidth;

    // A fresh window whose option columns are sized to `chosen` in the
    // options grid and one more in the evaluation grid, so that neither
    // grid reads the other's widths.
    void OpenWithWidths(const std::vector<int>& chosen) {
        Open();
        ASSERT_TRUE(Form->Model().Undoing());
        ASSERT_EQ(Form->Model().OptionCount(), static_cast<int>(chosen.size()));
        Options = Grid(TModelPage::Options);
        Evaluation = Grid(TModelPage::Evaluation);
        SetWidths(chosen, [](int) { return true; });
    }
    // Sizes the option columns for which `which` (of the column's width
    // now) holds.
    void SetWidths(const std::vector<int>& want, const std::function<bool(int)>& which) {
        for (TGrid* grid : {&Evaluation, &Options}) {
            grid->Fill();
            for (std::size_t i = 0; i < want.size(); ++i) {
                const int col = static_cast<int>(i) + 1;
                if (which(grid->View->GridColumnWidth(col)))
                    grid->View->SetGridColumnWidth(col, want[i] + (grid == &Evaluation));
            }
        }
    }
    std::vector<int> Widths(TGrid& grid) {
        grid.Fill();
        std::vector<int> out;
        for (int i = 0; i < Form->Model().OptionCount(); ++i) out.push_back(grid.View->GridColumnWidth(i + 1));
        return out;
    }
    // Both grids show `want` (the evaluation grid one more, but for the
    // default width).
    void ExpectWidths(const std::vector<int>& want, const char* when) {
        std::vector<int> plusOne;
        for (int w : want) plusOne.push_back(w == D ? D : w + 1);
        EXPECT_EQ(Widths(Options), want) << when;
        EXPECT_EQ(Widths(Evaluation), plusOne) << when;
    }
    TOptionsPage& OptionsPage() { return dynamic_cast<TOptionsPage&>(Form->Page(TModelPage::Options)); }

    TModelForm* Form = nullptr;
    std::vector<TModelForm*> Forms;
    TGrid Options{};
    TGrid Evaluation{};
};

TEST_F(OptionGridSizing, BordersInTheHeadingRowsSizeEveryColumnAndTheWidthsStay) {
    constexpr int Default = TOptionGridView::DefaultOptionColumnWidth;
    for (TModelPage page : {TModelPage::Options, TModelPage::Evaluation}) {
        Open();
        TGrid grid = Grid(page);
        SCOPED_TRACE(grid.Name);
        TOptionGridView* view = grid.View;
        ASSERT_GE(Form->Model().OptionCount(), 3);
        EXPECT_TRUE(view->ColumnSizing());
        EXPECT_EQ(view->columnWidth(0), Default);
        grid.SetCurrentCell(3, 2);
        const int names = view->GridColumnWidth(0);

        // Column 0 from the strip and from the option-name row, option
        // columns from both; nothing else becomes current.
        DragInStrip(view, 0, 40);
        EXPECT_EQ(view->GridColumnWidth(0), names + 40);
        DragInNameRow(view, 0, -10);
        EXPECT_EQ(view->GridColumnWidth(0), names + 30);
        DragInNameRow(view, 1, 60);
        EXPECT_EQ(view->GridColumnWidth(1), Default + 60);
        DragInStrip(view, 2, 20);
        EXPECT_EQ(view->GridColumnWidth(2), Default + 20);
        EXPECT_EQ(grid.CurrentCell(), std::pair(3, 2));
        // No narrower than the least width.
        DragInStrip(view, 3, -500);
        EXPECT_EQ(view->GridColumnWidth(3), TOptionGridView::MinimumColumnWidth);
        // A border in a value row is no handle: the press selects a cell.
        const int y = view->rowViewportPosition(3) + view->rowHeight(3) / 2;
        Drag(view->viewport(), QPoint(view->ColumnBorderX(1) - view->viewport()->x(), y), 30);
        EXPECT_EQ(view->GridColumnWidth(1), Default + 60);

        // A refill keeps the chosen widths.
        grid.Fill();
        EXPECT_EQ(view->GridColumnWidth(0), names + 30);
        EXPECT_EQ(view->GridColumnWidth(1), Default + 60);
        EXPECT_EQ(view->GridColumnWidth(2), Default + 20);

        // A new option after the first gets the default width; the others
        // keep theirs.
        grid.AddOptionAfterTheFirst();
        EXPECT_EQ(view->GridColumnWidth(1), Default + 60);
        EXPECT_EQ(view->GridColumnWidth(2), Default);
        EXPECT_EQ(view->GridColumnWidth(3), Default + 20);

        // Without options the one column stays at width 0 and nothing is
        // sized; with an option again sizing is back, at the default width.
        Form->Model().DeleteAllOptions();
        grid.Fill();
        EXPECT_FALSE(view->ColumnSizing());
        EXPECT_EQ(view->columnWidth(0), 0);
        DragInNameRow(view, 1, 50);
        DragInStrip(view, 1, 50);
        DragInStrip(view, 0, 50);
        EXPECT_EQ(view->columnWidth(0), 0);
        EXPECT_EQ(view->GridColumnWidth(0), names + 30);
        view->SetGridColumnWidth(1, 80);  // not even as a drag would
        EXPECT_EQ(view->columnWidth(0), 0);
        Form->Model().AddOption("Back");
        grid.Fill();
        EXPECT_TRUE(view->ColumnSizing());
        EXPECT_EQ(view->columnWidth(0), Default);
        DragInStrip(view, 1, 15);
        EXPECT_EQ(view->GridColumnWidth(1), Default + 15);
    }
}

// Moving between a basic row (a value box above the grid) and an
// aggregate row or the option-name row (no value box) leaves the grid
// where it is, so a second click lands where the first did.
TEST_F(OptionGridSizing, TheGridStaysInPlaceWhetherOrNotTheValueBoxIsShown) {
    Open();
    const TMivoAttribute* top = Form->Model().FirstAttribute();
    const TMivoAttribute* basic = Form->State().BasicAttrs()[0];
    for (TModelPage page : {TModelPage::Options, TModelPage::Evaluation}) {
        TGrid grid = Grid(page);
        SCOPED_TRACE(grid.Name);
        const auto& rows = page == TModelPage::Options ? Form->State().BasicAttrs() : Form->State().AllAttrs();
        const auto rowOf = [&rows](const TMivoAttribute* a) {
            return static_cast<int>(std::find(rows.begin(), rows.end(), a) - rows.begin()) + 2;
        };
        // The other row: an aggregate on the evaluation page, the option
        // names (the name edit instead of the value box) on the options page.
        const int other = page == TModelPage::Options ? 1 : rowOf(top);
        QWidget* window = grid.View->window();
        std::vector<QRect> places;
        for (int row : {rowOf(basic), other, rowOf(basic)}) {
            grid.SetCurrentCell(row, 1);
            QCoreApplication::processEvents();
            places.push_back(QRect(grid.View->mapTo(window, QPoint(0, 0)), grid.View->size()));
        }
        EXPECT_EQ(places[1], places[0]);
        EXPECT_EQ(places[2], places[0]);
    }
}

// Each option keeps the width chosen for its column, in both grids,
// through every option command and its Undo and Redo.
TEST_F(OptionGridSizing, WidthsStayWithTheirOptionsThroughEveryCommandAndItsUndoAndRedo) {
    const std::vector<int> chosen{150, 120, 180, 90};
    using TCommand = std::function<void(TOptionsPage&)>;
    const struct {
        const char* Name;
        TCommand Run;
        std::vector<int> After;
    } cases[] = {
        {"add from the button", [](TOptionsPage& p) { p.OptAddBtnClick(true); }, {150, 120, D, 180, 90}},
        {"add from the menu", [](TOptionsPage& p) { p.OptAddBtnClick(false); }, {150, D, 120, 180, 90}},
        {"delete", [this](TOptionsPage& p) { Prompts.ExpectMessage(TMsgAnswer::Yes); p.OptDelBtnClick(); },
         {150, 180, 90}},
        {"cut", [this](TOptionsPage& p) { Prompts.ExpectMessage(TMsgAnswer::Yes); p.OptCutBtnClick(); },
         {150, 180, 90}},
        {"duplicate", [](TOptionsPage& p) { p.OptDupBtnClick(); }, {150, D, 120, 180, 90}},
        {"paste",
         [](TOptionsPage& p) {
             p.SetCurrentCell(2, 4);
             p.OptCopyBtnClick();
             p.SetCurrentCell(2, 2);
             p.OptPasteBtnClick();
         },
         {150, D, 120, 180, 90}},
        {"move left", [](TOptionsPage& p) { p.OptLeftBtnClick(); }, {120, 150, 180, 90}},
        {"move right", [](TOptionsPage& p) { p.OptRightBtnClick(); }, {150, 180, 120, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenWithWidths(chosen);
        Form->SetCurrentPage(TModelPage::Options);
        OptionsPage().SetCurrentCell(2, 2);  // Neubau
        c.Run(OptionsPage());
        ExpectWidths(c.After, "after the command");
        Form->Undo().OptionUndo();
        ExpectWidths(chosen, "after undo");
        Form->Undo().OptionRedo();
        ExpectWidths(c.After, "after redo");
    }
}

// An option cut and pasted elsewhere comes back at its own widths, in both
// grids, also through Undo and Redo of the paste; a copy pasted is a new
// option, at the default width.
TEST_F(OptionGridSizing, ACutOptionIsPastedBackAtItsOwnWidth) {
    OpenWithWidths({150, 120, 180, 90});
    Form->SetCurrentPage(TModelPage::Options);
    OptionsPage().SetCurrentCell(2, 2);  // Neubau, 120
    const std::string name = Form->Model().OptionName(1);
    Prompts.ExpectMessage(TMsgAnswer::Yes);
    OptionsPage().OptCutBtnClick();
    ExpectWidths({150, 180, 90}, "after the cut");
    OptionsPage().SetCurrentCell(2, 4);
    OptionsPage().OptPasteBtnClick();
    ASSERT_EQ(Form->Model().OptionName(2), name);
    ExpectWidths({150, 180, 120, 90}, "after the paste");
    Form->Undo().OptionUndo();
    ExpectWidths({150, 180, 90}, "after undo");
    Form->Undo().OptionRedo();
    ExpectWidths({150, 180, 120, 90}, "after redo");

    OptionsPage().SetCurrentCell(2, 1);
    OptionsPage().OptCopyBtnClick();
    OptionsPage().OptPasteBtnClick();
    ExpectWidths({D, 150, 180, 120, 90}, "after a copy's paste");
}

// A drag whose button release went elsewhere (the focus moved mid-drag)
// ends at the next move without the button: the column stops following.
TEST_F(OptionGridSizing, ADragWhoseReleaseWasLostEndsOnAPlainMove) {
    Open();
    TGrid grid = Grid(TModelPage::Options);
    TOptionGridView* view = grid.View;
    QWidget* strip = view->horizontalHeader()->viewport();
    const QPoint from(view->ColumnBorderX(1) - view->viewport()->x(), strip->height() / 2);
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    QTest::mouseMove(strip, from + QPoint(30, 0));
    ASSERT_EQ(view->GridColumnWidth(1), D + 30);
    // No release: a move with no button pressed.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(60, 0), strip->mapToGlobal(from + QPoint(60, 0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    EXPECT_EQ(view->GridColumnWidth(1), D + 30);
    QMouseEvent further(QEvent::MouseMove, from + QPoint(90, 0), strip->mapToGlobal(from + QPoint(90, 0)),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &further);
    EXPECT_EQ(view->GridColumnWidth(1), D + 30);
    // The release arrives late: nothing more changes.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, from + QPoint(120, 0));
    EXPECT_EQ(view->GridColumnWidth(1), D + 30);
}

// The model history's states hold the options of their moment: a Model
// Undo or Redo that brings back another list of options gives each option
// the width chosen for it, in both grids. The option commands run before
// the Model page's command (which takes the state holding them) or after
// it (the state is then stored on Undo, so Redo returns to it); an option
// added on the way gets a width of its own, 70.
TEST_F(OptionGridSizing, WidthsStayWithTheirOptionsThroughModelUndoAndRedo) {
    const std::vector<int> chosen{150, 120, 180, 90};
    using TStep = std::function<void()>;
    const TStep addOption = [this] { OptionsPage().OptAddBtnClick(true); };
    const TStep deleteOption = [this] {
        Prompts.ExpectMessage(TMsgAnswer::Yes);
        OptionsPage().OptDelBtnClick();
    };
    const TStep cutOption = [this] {
        Prompts.ExpectMessage(TMsgAnswer::Yes);
        OptionsPage().OptCutBtnClick();
    };
    const TStep cutAndPasteBack = [&] {
        cutOption();
        OptionsPage().SetCurrentCell(2, 2);
        OptionsPage().OptPasteBtnClick();
    };
    const TStep moveLeft = [this] { OptionsPage().OptLeftBtnClick(); };
    const TStep pasteOption = [this] {
        OptionsPage().SetCurrentCell(2, 4);
        OptionsPage().OptCopyBtnClick();
        OptionsPage().SetCurrentCell(2, 1);
        OptionsPage().OptPasteBtnClick();
    };
    const auto tree = [this]() -> TTreePage& { return dynamic_cast<TTreePage&>(Form->Page(TModelPage::Model)); };
    const TStep duplicateAttribute = [&] { tree().ModDupBtnClick(); };
    const TStep addAttribute = [&] {
        Prompts.ExpectMessage(TMsgAnswer::Yes);  // the top attribute's function goes
        tree().ModAddBtnClick();
    };
    const struct {
        const char* Name;
        TStep Options;
        bool ModelCommandFirst;
        TStep ModelCommand;
        std::vector<int> After;
    } cases[] = {
        {"add an option, duplicate an attribute", addOption, false, duplicateAttribute, {150, 120, 70, 180, 90}},
        {"delete an option, add an attribute", deleteOption, false, addAttribute, {150, 180, 90}},
        {"move an option left, duplicate an attribute", moveLeft, false, duplicateAttribute, {120, 150, 180, 90}},
        {"paste an option, add an attribute", pasteOption, false, addAttribute, {70, 150, 120, 180, 90}},
        {"duplicate an attribute, add an option", addOption, true, duplicateAttribute, {150, 120, 70, 180, 90}},
        {"add an attribute, cut an option", cutOption, true, addAttribute, {150, 180, 90}},
        // The same option data as the state held, a new option that comes
        // back at the cut one's width.
        {"duplicate an attribute, cut an option and paste it back", cutAndPasteBack, true, duplicateAttribute,
         {150, 120, 180, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenWithWidths(chosen);
        const auto modelCommand = [&] {
            Form->SetCurrentPage(TModelPage::Model);
            c.ModelCommand();
        };
        if (c.ModelCommandFirst) modelCommand();
        Form->SetCurrentPage(TModelPage::Options);
        OptionsPage().SetCurrentCell(2, 2);  // Neubau
        c.Options();
        SetWidths(std::vector<int>(c.After.size(), 70), [](int width) { return width == D; });
        if (!c.ModelCommandFirst) modelCommand();
        ASSERT_TRUE(Form->State().ModelUndo().CanUndo());
        ExpectWidths(c.After, "after the commands");
        Form->SetCurrentPage(TModelPage::Model);
        Form->Undo().ModelUndo();
        ExpectWidths(chosen, "after model undo");
        Form->SetCurrentPage(TModelPage::Model);
        Form->Undo().ModelRedo();
        ExpectWidths(c.After, "after model redo");
    }
}

// A double click on a border fits the column to its widest text; a cell
// whose text the column cuts shows the whole text as a tool tip.
TEST_F(OptionGridSizing, ADoubleClickOnABorderFitsTheColumnAndACutCellShowsItsText) {
    Open();
    TGrid grid = Grid(TModelPage::Options);
    TOptionGridView* view = grid.View;
    QAbstractItemModel* model = view->model();
    view->SetGridColumnWidth(3, 30);  // "Penthouse Zentrum" is cut
    const QModelIndex name = model->index(0, 2);
    const QRect cell = view->visualRect(name);
    QHelpEvent tip(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(view->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Penthouse Zentrum"));
    QToolTip::hideText();

    const int y = view->rowViewportPosition(0) + view->rowHeight(0) / 2;
    const QPoint border(view->ColumnBorderX(3) - view->viewport()->x() - 1, y);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, border);
    int widest = 0;
    for (int row = 0; row < model->rowCount(); ++row) widest = std::max(widest, CellTextWidth(*view, model->index(row, 2)));
    EXPECT_GT(view->GridColumnWidth(3), widest);
    EXPECT_LE(view->GridColumnWidth(3), widest + 16);
    EXPECT_EQ(view->GridColumnWidth(3), view->FittedColumnWidth(3));
    // Fitted, the cell shows its text whole: no tip; nor does a cell whose
    // text fits.
    const QPoint at = view->viewport()->mapToGlobal(view->visualRect(name).center());
    QToolTip::showText(at, QStringLiteral("marker"), view->viewport());
    QHelpEvent again(QEvent::ToolTip, view->visualRect(name).center(), at);
    QCoreApplication::sendEvent(view->viewport(), &again);
    EXPECT_NE(QToolTip::text(), QStringLiteral("Penthouse Zentrum"));

    // The names column comes back to its fitted width from a drag.
    const int fitted = view->GridColumnWidth(0);
    DragInNameRow(view, 0, 40);
    ASSERT_EQ(view->GridColumnWidth(0), fitted + 40);
    QWidget* names = view->verticalHeader()->viewport();
    QTest::mouseDClick(names, Qt::LeftButton, {}, QPoint(names->width() - 1, y));
    EXPECT_EQ(view->GridColumnWidth(0), fitted);
}

// The strip above the options grid keeps its height with no options, so
// the grid does not move when the first option is added or the last
// deleted.
TEST_F(OptionGridSizing, TheOptionsGridStaysInPlaceWithNoneAndOneOption) {
    Open();
    TGrid grid = Grid(TModelPage::Options);
    QWidget* window = grid.View->window();
    const auto top = [&] {
        grid.Fill();
        grid.SetCurrentCell(2, 1);
        QCoreApplication::processEvents();
        return grid.View->mapTo(window, QPoint(0, 0)).y();
    };
    const int withOptions = top();
    Form->Model().DeleteAllOptions();
    EXPECT_EQ(top(), withOptions) << "no options";
    Form->Model().AddOption("One");
    EXPECT_EQ(top(), withOptions) << "one option";
}

}  // namespace
}  // namespace mivo::test
