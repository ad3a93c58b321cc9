/*
 * Builds and drives the options page: a grid of basic attributes by options, with a name box and a
 * value box above it, plus the option commands. A change of the grid's current cell goes through
 * CellChanged into the window state and Form().UpdateControls. Refresh then shows and fills
 * whichever box the current cell and the command states allow. Each command that inserts, removes
 * or moves an option updates State().OptionKeys at the same positions right after the model call,
 * so per-option column widths stay with their option. It then marks the model changed and pushes
 * an option undo point. The name box changes the model on every keystroke, but name_entered_ and
 * State().OldOptName hold back the undo point until focus leaves.
 */
#include "desktop/OptionsPage.h"

#include "platform/QtFontSource.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "desktop/EvalPage.h"
#include "desktop/MainForm.h"
#include "desktop/ModelForm.h"
#include "desktop/Mnemonics.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "platform/ErrorDisplay.h"

namespace mivo {

// Entering and leaving the name edit, and Escape in it.
class TOptionsPage::TNameEditFilter final : public QObject {
public:
    explicit TNameEditFilter(TOptionsPage& page) : page_(page) {}
    // Focus events go to the page and then pass on by returning false. Escape, Return and Enter
    // are consumed by returning true, so the line edit never sees them.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn: Guarded([&] { page_.NameEditEnter(); }); break;
            case QEvent::FocusOut: Guarded([&] { page_.NameEditExit(); }); break;
            case QEvent::KeyPress:
                switch (static_cast<QKeyEvent*>(event)->key()) {
                    case Qt::Key_Escape: Guarded([&] { page_.NameEditEscape(); }); return true;
                    // Return ends the edit: back to the grid, which takes
                    // the name as left.
                    case Qt::Key_Return:
                    // Moving focus to the grid raises FocusOut on the edit, which runs
                    // NameEditExit and so takes the undo point.
                    case Qt::Key_Enter: page_.OptGrid->setFocus(Qt::OtherFocusReason); return true;
                    default: break;
                }
                break;
            default: break;
        }
        return false;
    }

private:
    TOptionsPage& page_;
};

TOptionsPage::TOptionsPage(TModelForm& form)
    : TFramePage(form, TModelPage::Options, QStringLiteral("&Options"), TUndoKind::Options, DefaultPageMenuGroup) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* edits = new QHBoxLayout;
    OptNameEdit = new QLineEdit(content);
    // The validator rejects any text containing a tab, carriage return or line feed, so such names
    // cannot be typed or pasted.
    OptNameEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\t\\r\\n]*")), OptNameEdit));
    OptValEdit = new QComboBox(content);
    // Keeps the box at least 16 characters wide, whatever value names it holds.
    OptValEdit->setMinimumContentsLength(16);
    // The strip keeps the value box's height while no box is shown (no
    // options), so the grid below stays where it is.
    QSizePolicy keepSpace = OptValEdit->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    OptValEdit->setSizePolicy(keepSpace);
    // The name box has a label whose key reaches it, as the attribute's
    // name box does.
    OptNameLabel = new QLabel(QStringLiteral("&Name:"), content);
    OptNameLabel->setBuddy(OptNameEdit);
    // The value box's label is what a screen reader names the box by.
    OptValLabel = new QLabel(QStringLiteral("&Value:"), content);
    OptValLabel->setBuddy(OptValEdit);
    edits->addWidget(OptNameLabel);
    edits->addWidget(OptNameEdit);
    edits->addWidget(OptValLabel);
    edits->addWidget(OptValEdit);
    edits->addStretch();
    layout->addLayout(edits);
    OptGrid = new TOptionGridView(content);
    // The model reads the window state and is parented to the grid, so Qt frees it with the grid.
    GridModel = new TOptionGridModel(State(), TGridKind::Options, OptGrid);
    OptGrid->setModel(GridModel);
    NameGridForScreenReaders(*OptGrid, QStringLiteral("Options"));
    layout->addWidget(OptGrid, 1);
    SetContent(content);
    // All four start hidden; Refresh shows them when the current cell has an option and its
    // command is visible.
    OptNameLabel->hide();
    OptNameEdit->hide();
    OptValLabel->hide();
    OptValEdit->hide();

    // The filter is owned here rather than by Qt, and the destructor detaches it before it is
    // destroyed.
    name_filter_ = std::make_unique<TNameEditFilter>(*this);
    OptNameEdit->installEventFilter(name_filter_.get());
    // textEdited fires only for user edits, not for setText, so Refresh filling the box does not
    // loop back into NameEditChange.
    QObject::connect(OptNameEdit, &QLineEdit::textEdited, OptNameEdit,
                     [this](const QString& text) { Guarded([&] { NameEditChange(text); }); });
    // activated fires only on a user choice, not on setCurrentIndex, so Refresh selecting the
    // stored value does not write it back.
    QObject::connect(OptValEdit, &QComboBox::activated, OptValEdit,
                     [this](int item) { Guarded([&] { OptValEditChange(item); }); });
    QObject::connect(OptGrid->selectionModel(), &QItemSelectionModel::currentChanged, OptGrid,
                     [this] { Guarded([&] { CellChanged(); }); });

    AddButton(TCommandId::OptLeft, QStringLiteral("<"), QStringLiteral("Move left|Move current option left"),
              [this] { OptLeftBtnClick(); });
    AddButton(TCommandId::OptRight, QStringLiteral(">"), QStringLiteral("Move right|Move current option right"),
              [this] { OptRightBtnClick(); });
    auto* add = new QAction(QStringLiteral("Add"), Widget());
    add->setToolTip(QStringLiteral("Add a new option"));
    // The toolbar action passes true (insert after the current option) and the menu item passes
    // false (insert before it). That is why Add is wired by hand rather than through the command
    // table.
    QObject::connect(add, &QAction::triggered, Widget(), [this] { Guarded([&] { OptAddBtnClick(true); }); });
    ToolBar()->addAction(add);
    auto* addItem = new QAction(QStringLiteral("&Add option"), Widget());
    addItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QObject::connect(addItem, &QAction::triggered, Widget(), [this] { Guarded([&] { OptAddBtnClick(false); }); });
    Menu()->addAction(addItem);
    // Each row of the table yields both a toolbar button and a page-menu item that share one
    // handler. A row without a Key, such as Duplicate, gets an empty shortcut.
    struct TCommand {
        TCommandId Id;
        const char* Button;
        const char* Item;
        const char* Hint;
        void (TOptionsPage::*Handler)();
        QKeySequence Key = {};  // of the page-menu item
    };
    const TCommand commands[] = {
        {TCommandId::OptDel, "Delete", "Delete option", "Delete|Delete the current option", &TOptionsPage::OptDelBtnClick,
         QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {TCommandId::OptCut, "Cut", "Cu&t", "Cut|Cut the current option",
         &TOptionsPage::OptCutBtnClick, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {TCommandId::OptCopy, "Copy", "&Copy", "Copy|Copy the current option",
         &TOptionsPage::OptCopyBtnClick, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {TCommandId::OptDup, "Duplicate", "&Duplicate", "Duplicate|Duplicate the current option",
         &TOptionsPage::OptDupBtnClick},
        {TCommandId::OptPaste, "Paste", "&Paste", "Paste|Paste an option",
         &TOptionsPage::OptPasteBtnClick, QKeySequence(Qt::CTRL | Qt::Key_V)},
    };
    for (const TCommand& c : commands) {
        // The member-function pointer is captured by value because c is a loop variable that will
        // not outlive the loop.
        const auto handler = [this, h = c.Handler] { (this->*h)(); };
        AddButton(c.Id, QString::fromLatin1(c.Button), QString::fromLatin1(c.Hint), handler);
        AddItem(c.Id, QString::fromLatin1(c.Item), QString::fromLatin1(c.Hint), c.Key, handler);
    }
}

TOptionsPage::~TOptionsPage() {
    // The destructor body runs before name_filter_ is destroyed, so the edit is detached from the
    // filter while the filter still exists.
    if (OptNameEdit != nullptr) OptNameEdit->removeEventFilter(name_filter_.get());
}

TModelWindowState& TOptionsPage::State() const { return Form().State(); }

TOptionGridView* TOptionsPage::EvalGrid() const {
    // When the evaluation page is not a TEvalPage the result is null, and callers then skip the
    // evaluation widths.
    auto* page = dynamic_cast<TEvalPage*>(&Form().Page(TModelPage::Evaluation));
    return page != nullptr ? page->EvalGrid : nullptr;
}

// --- filling and refreshing ------------------------------------------------------

void TOptionsPage::Fill() {
    FillOptionsGrid();
    OptGrid->setFocus();
}

void TOptionsPage::FillOptionsGrid() {
    // The current cell is taken before the state and model are reset, so the cursor can be put
    // back afterwards.
    const TGridCells keep = Cell();
    State().StructureChanged();
    GridModel->Reset();
    // Fit first matches the keys to the model's option count (for example, 3 keys and 5 options
    // appends two new keys); the option columns are then sized by key.
    OptGrid->FitOptionColumns(State().OptionKeys.Fit(Form().Model().OptionCount()));
    // Column 0 as wide as its widest text in bold, plus 4 pixels.
    QFont bold = OptGrid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The header text "Option" sets the lower bound for the width; each basic attribute's name can
    // widen it.
    int widest = metrics.horizontalAdvance(QStringLiteral("Option"));
    for (const TMivoAttribute* a : State().BasicAttrs())
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(a->GetName())));
    OptGrid->FitNameColumn(widest + 12);
    // Values of 1 or more exclude the -1 of no cell, so the cursor is restored only onto a real
    // data cell.
    if (keep.OptRow >= 1 && keep.OptCol >= 1) SetCurrentCell(keep.OptRow, keep.OptCol);
}

TGridCells TOptionsPage::Cell() const {
    TGridCells cells;
    const QModelIndex at = OptGrid->currentIndex();
    if (at.isValid()) {
        cells.OptRow = TOptionGridModel::GridRow(at.row());
        cells.OptCol = TOptionGridModel::GridCol(at.column());
    }
    return cells;
}

// Copies only the option fields, leaving whatever else the caller has already filled in cells
// untouched.
void TOptionsPage::CurrentCells(TGridCells& cells) const {
    const TGridCells own = Cell();
    cells.OptRow = own.OptRow;
    cells.OptCol = own.OptCol;
}

void TOptionsPage::SetCurrentCell(int gridRow, int gridCol) {
    const int rows = GridModel->rowCount(), cols = GridModel->columnCount();
    // std::max(0, rows - 1) keeps the clamp's upper bound from dropping below its lower bound on
    // an empty grid; the early return then skips that case.
    const int r = std::clamp(TOptionGridModel::ViewRow(gridRow), 0, std::max(0, rows - 1));
    const int c = std::clamp(TOptionGridModel::ViewCol(gridCol), 0, std::max(0, cols - 1));
    if (rows == 0 || cols == 0) return;
    OptGrid->setCurrentIndex(GridModel->index(r, c));
}

int TOptionsPage::CurrentOption() const {
    // Grid column 1 holds option 0. The name column and the -1 of no cell both map to -1, as does
    // any column past the last option.
    const int option = Cell().OptCol - 1;
    return option >= 0 && option < Form().Model().OptionCount() ? option : -1;
}

void TOptionsPage::CellChanged() {
    // While the state is updating, programmatic cursor moves are not written back into the window
    // state.
    if (State().Updating()) return;
    const TGridCells cells = Cell();
    State().OptRow = cells.OptRow;
    State().OptCol = cells.OptCol;
    Form().UpdateControls();
}

void TOptionsPage::Refresh() {
    // Moves one column to the right, on row 1 at least: (2,3) becomes (2,4). SetCurrentCell clamps
    // a move past the last column.
    if (State().AdvanceCol) {
        const TGridCells cells = Cell();
        SetCurrentCell(std::max(1, cells.OptRow), cells.OptCol + 1);
    }
    const TCommandStates& commands = Form().Commands();
    const int option = CurrentOption();
    // Each box needs its command to be visible and a current option. Which of the two shows is
    // decided by the command states.
    const bool nameBox = commands.Visible(TCommandId::OptNameEdit) && option >= 0;
    const bool valueBox = commands.Visible(TCommandId::OptValEdit) && option >= 0;
    OptNameLabel->setVisible(nameBox);
    OptNameEdit->setVisible(nameBox);
    OptValLabel->setVisible(valueBox);
    OptValEdit->setVisible(valueBox);
    // The grid's value menu is cleared on every refresh and refilled only while the value box
    // shows, so it cannot offer another cell's values.
    OptGrid->ClearValEditMenu();
    if (nameBox) {
        const QString name = ToQString(Form().Model().OptionName(option));
        // Setting the text only when it differs avoids resetting the cursor and selection while
        // the user types.
        if (OptNameEdit->text() != name) OptNameEdit->setText(name);
    }
    if (valueBox) {
        const TMivoAttribute* attribute = GridModel->RowAttribute(Cell().OptRow);
        OptValEdit->clear();
        // Only a discrete scale lists its value names; any other scale, or no attribute, leaves
        // just "*". For a scale of 3 values, items 0 to 2 are the values and 3 is "*".
        if (const auto* scale = attribute ? dynamic_cast<const TMivoDiscreteScale*>(attribute->Scale()) : nullptr)
            for (int v = 0; v < scale->Count(); ++v) OptValEdit->addItem(ToQString(scale->ValueName(v)));
        OptValEdit->addItem(QStringLiteral("*"));
        const int index = attribute ? attribute->OptValueIndex(option) : -1;
        // A negative value index (no value set) selects the last item, "*".
        OptValEdit->setCurrentIndex(index >= 0 ? index : OptValEdit->count() - 1);
        // The popup's entries choose in the value box as if chosen there.
        OptGrid->FillValEditMenu(ValueBoxItems(attribute), [this](int item) {
            // The popup can fire after the page or the cell has changed, so it acts only while the
            // box is shown and this page is current.
            if (OptValEdit->isHidden() || Form().CurrentPageId() != TModelPage::Options) return;
            OptValEdit->setCurrentIndex(item);
            OptValEditChange(item);
        });
    }
}

void TOptionsPage::ClearTree() {}

void TOptionsPage::ModelReplaced() {
    // A hidden page only resets its model; the full refill with column fitting waits until the
    // page is filled.
    if (Form().CurrentPageId() == TModelPage::Options) FillOptionsGrid();
    else GridModel->Reset();
}

void TOptionsPage::OptionsReplaced(const TGridCells& cells) {
    FillOptionsGrid();
    if (cells.OptRow >= 1 && cells.OptCol >= 1) SetCurrentCell(cells.OptRow, cells.OptCol);
    // A name edit still entered starts over from the restored name: only
    // what is typed from here on is a change.
    if (name_entered_) {
        const int option = CurrentOption();
        if (option >= 0) State().OldOptName = Form().Model().OptionName(option);
        else name_entered_ = false;
    }
}

bool TOptionsPage::CommitPendingOptionEdit() {
    // This acts only while a name edit is entered and Model().Undoing() holds, and only if the
    // name differs from OldOptName.
    if (!name_entered_ || !Form().Model().Undoing()) return false;
    const int option = CurrentOption();
    if (option < 0) return false;
    const std::string name = Form().Model().OptionName(option);
    if (name == State().OldOptName) return false;
    Form().Model().Changed();
    // Updating OldOptName after the push means a later NameEditExit with the same name takes no
    // second undo point.
    Form().Undo().PushOptionUndo();
    State().OldOptName = name;
    return true;
}

// --- editing ---------------------------------------------------------------------

void TOptionsPage::OptionDataChanged(bool refill) {
    // The model is marked changed before the undo point is pushed. The refill is optional for
    // edits that touched just one cell, which the caller repaints itself.
    Form().Model().Changed();
    Form().Undo().PushOptionUndo();
    if (refill) FillOptionsGrid();
    Form().UpdateControls();
}

void TOptionsPage::OptValEditChange(int item) {
    if (State().Updating()) return;
    const TGridCells cells = Cell();
    const int option = CurrentOption();
    TMivoAttribute* attribute = GridModel->RowAttribute(cells.OptRow);
    if (attribute == nullptr || option < 0 || item < 0) return;
    // The last item is "*", which is stored as an empty value; any other item is a scale index.
    const bool undefined = item >= OptValEdit->count() - 1;
    if (undefined) attribute->SetOptValue(option, "");
    else attribute->SetOptValueIndex(option, item);
    // The edited cell is repainted here, because OptionDataChanged(false) does not refill the
    // grid.
    GridModel->CellChanged(cells.OptRow, cells.OptCol);
    OptionDataChanged(false);
}

bool TOptionsPage::IsNameLabelKey(const QKeyEvent& event) const {
    const QChar letter = MnemonicOf(OptNameLabel->text());
    if (letter.isNull() || event.modifiers() != Qt::AltModifier) return false;
    const int key = event.key();
    // Keys below 0x10000 fit in one char16_t; the lowercased key is compared with the label's
    // mnemonic letter.
    return key > 0 && key < 0x10000 && QChar(static_cast<char16_t>(key)).toLower() == letter;
}

bool TOptionsPage::PreviewKey(QKeyEvent& event) {
    // F2 on an option's name cell goes into the name box, so an option is
    // renamed by keys alone.
    if (event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier && OptGrid->hasFocus() &&
        Cell().OptRow == 1 && CurrentOption() >= 0 && OptNameEdit->isVisible()) {
        OptNameEdit->setFocus(Qt::ShortcutFocusReason);
        OptNameEdit->selectAll();
        return true;
    }
    // The name label's Alt key reaches the name box from a value row too
    // (after Add, say): the option's name cell becomes current, so that the
    // box shows and a name typed next goes into it.
    if (IsNameLabelKey(event) && CurrentOption() >= 0 && !OptNameEdit->isVisible()) {
        SetCurrentCell(1, Cell().OptCol);
        Form().UpdateControls();
        if (OptNameEdit->isVisible()) {
            OptNameEdit->setFocus(Qt::ShortcutFocusReason);
            OptNameEdit->selectAll();
        }
        return true;
    }
    // Typed values apply only when the value box or its command is visible, and never while the
    // name box has focus.
    if (!OptValEdit->isVisible() && !Form().Commands().Visible(TCommandId::OptValEdit)) return false;
    if (OptNameEdit->hasFocus() || CurrentOption() < 0) return false;
    const QString text = event.text();
    if (text.size() != 1) return false;
    const TMivoAttribute* attribute = GridModel->RowAttribute(Cell().OptRow);
    if (attribute == nullptr) return false;
    const int count = attribute->ScaleSize();
    const char16_t key = text.at(0).unicode();
    int item;
    // Digits pick values from 1 upward. With count 3, '1' gives 0 and '3' gives 2, '4' is refused,
    // and '*' gives 3, the "*" item.
    if (key == u'*') item = count;  // the last item: undefined
    else if (key >= u'1' && key < u'1' + count) item = key - u'1';
    else return false;
    // The box is refreshed when its item count does not fit this attribute, because
    // OptValEditChange treats the box's last item as undefined.
    if (OptValEdit->count() != count + 1) Refresh();
    OptValEditChange(item);
    const TGridCells cells = Cell();
    // After a typed value the cursor moves down one row, except on the last row.
    if (cells.OptRow < State().OptGridRows() - 1) SetCurrentCell(cells.OptRow + 1, cells.OptCol);
    return true;
}

// The name edit: the grid and the model follow each keystroke; the undo
// point is taken once, on leaving, when the name differs.
void TOptionsPage::NameEditEnter() {
    const int option = CurrentOption();
    if (option < 0) return;
    // The name at entry is the baseline that NameEditExit and NameEditEscape compare against.
    State().OldOptName = Form().Model().OptionName(option);
    name_entered_ = true;
}

void TOptionsPage::NameEditChange(const QString& text) {
    if (State().Updating()) return;
    const int option = CurrentOption();
    if (option < 0) return;
    // Typing that arrives without a FocusIn still records the baseline before the first change.
    if (!name_entered_) NameEditEnter();
    TMivoModel& model = Form().Model();
    const std::string name = FromQString(text);
    if (name == model.OptionName(option)) return;
    model.SetOptionName(option, name);
    // The name cell is grid row 1, in column option + 1.
    GridModel->CellChanged(1, option + 1);
    // The model is changed from the first keystroke on: the caption shows
    // the mark and closing asks, while the undo point waits for leaving.
    const bool marked = model.Modified;
    model.Changed();
    // UpdateControls runs only on the keystroke that first marks the model, not on every
    // keystroke.
    if (!marked) Form().UpdateControls();
}

void TOptionsPage::NameEditExit() {
    if (!name_entered_) return;
    // Cleared first, so the visit ends even when the name is unchanged and no undo point is taken.
    name_entered_ = false;
    const int option = CurrentOption();
    if (option < 0 || Form().Model().OptionName(option) == State().OldOptName) return;
    OptionDataChanged(false);
}

void TOptionsPage::NameEditEscape() {
    const int option = CurrentOption();
    if (option < 0 || !name_entered_) return;
    // setText raises no textEdited signal, so the restored name is applied through NameEditChange
    // by hand. On leaving, the name then equals OldOptName and no undo point is pushed.
    OptNameEdit->setText(ToQString(State().OldOptName));
    NameEditChange(OptNameEdit->text());
}

// --- option commands ----------------------------------------------------------------

void TOptionsPage::OptAddBtnClick(bool fromButton) {
    TMivoModel& model = Form().Model();
    const TGridCells cells = Cell();
    // With the current cell in grid column 3 (option 2), the button inserts at 3 and the menu at
    // 2. With no cell, both insert at 0.
    int p = std::max(0, cells.OptCol - 1);
    if (fromButton && p < model.OptionCount()) ++p;
    // A position equal to the option count appends instead of inserting.
    if (p < model.OptionCount()) model.InsertOption(p, "New");
    else model.AddOption("New");
    // The keys change before the undo point is pushed, so the pushed state carries the new
    // option's key.
    State().OptionKeys.Inserted(p);
    model.Changed();
    Form().Undo().PushOptionUndo();
    FillOptionsGrid();
    // The new option is current, whatever the undo setting.
    SetCurrentCell(std::max(1, cells.OptRow), p + 1);
    Form().UpdateControls();
}

void TOptionsPage::OptDelBtnClick() {
    const int option = CurrentOption();
    if (option < 0) return;
    TMivoModel& model = Form().Model();
    // Declining the prompt leaves the model and the keys unchanged.
    if (!Confirm(Form().Prompts(), Format("Do you want to delete option \"%s\"?", model.OptionName(option)))) return;
    model.DeleteOption(option);
    State().OptionKeys.Removed(option);
    OptionDataChanged(true);
}

void TOptionsPage::OptCopyBtnClick() {
    const int option = CurrentOption();
    if (option < 0) return;
    Form().Main().CopyOptionColumn(option, Form().Model(), State().BasicAttrs());
    Form().UpdateControls();
}

void TOptionsPage::OptCutBtnClick() {
    // The option is copied before it is deleted. If the delete prompt is declined, the clipboard
    // and its widths stay set and the option stays too.
    OptCopyBtnClick();
    // A cut option is pasted back at the widths of its columns.
    const int option = CurrentOption();
    const std::vector<TOptionKey>& keys = State().OptionKeys.Keys();
    // Only a key for an existing option is read. Either width may be absent, and the paste then
    // leaves that column's width as it is.
    if (option >= 0 && option < static_cast<int>(keys.size())) {
        const TOptionKey key = keys[static_cast<std::size_t>(option)];
        TOptionGridView* evaluation = EvalGrid();
        Form().Main().SetOptionClipboardWidths(OptGrid->ChosenWidth(key),
                                               evaluation ? evaluation->ChosenWidth(key) : std::nullopt);
    }
    OptDelBtnClick();
}

void TOptionsPage::OptDupBtnClick() {
    // Paste inserts at the current option's index, so the copy goes in front of the original and
    // the original moves one column right.
    OptCopyBtnClick();
    OptPasteBtnClick();
}

void TOptionsPage::OptPasteBtnClick() {
    TMainForm& main = Form().Main();
    TMivoModel& model = Form().Model();
    if (!main.OptionClipboardHeld()) return;
    // Only onto the same attributes, every value valid: else a message and
    // no change (the check comes before an option is inserted).
    if (!main.OptionClipboardMatches(model, State().BasicAttrs())) {
        main.PasteOptionColumn(0, model, State().BasicAttrs());
        return;
    }
    // The position is the current option's index, clamped to 0 through the option count. No cell
    // gives 0, and the count itself appends.
    const int p = std::min(std::max(0, Cell().OptCol - 1), model.OptionCount());
    if (p < model.OptionCount()) model.InsertOption(p, "Paste");
    else model.AddOption("Paste");
    State().OptionKeys.Inserted(p);
    const TOptionClipboard& held = *main.OptionClipboard();
    // The new key is read after Inserted. Widths are chosen before OptionDataChanged refills the
    // grid, so the refill lays out the columns with them.
    const TOptionKey key = State().OptionKeys.Keys()[static_cast<std::size_t>(p)];
    if (held.OptionsWidth) OptGrid->ChooseWidth(key, *held.OptionsWidth);
    if (TOptionGridView* evaluation = EvalGrid(); evaluation && held.EvaluationWidth)
        evaluation->ChooseWidth(key, *held.EvaluationWidth);
    main.PasteOptionColumn(p, model, State().BasicAttrs());
    OptionDataChanged(true);
    // The refill has put back the earlier cell; the pasted option's column is then made current,
    // on row 1 at least.
    SetCurrentCell(std::max(1, Cell().OptRow), p + 1);
}

void TOptionsPage::OptLeftBtnClick() {
    const int option = CurrentOption();
    if (option <= 0) return;
    Form().Model().MoveOptionLeft(option);
    // The keys are swapped just as the model's options were, so each option's widths follow it.
    State().OptionKeys.Exchanged(option - 1, option);
    // Option index option - 1 sits in grid column option; the cell is set before the refill, which
    // keeps it.
    SetCurrentCell(Cell().OptRow, option);
    // A new order is a change of the model: it must not be lost on close.
    OptionDataChanged(true);
}

void TOptionsPage::OptRightBtnClick() {
    const int option = CurrentOption();
    if (option < 0 || option + 1 >= Form().Model().OptionCount()) return;
    Form().Model().MoveOptionRight(option);
    State().OptionKeys.Exchanged(option, option + 1);
    // Option index option + 1 sits in grid column option + 2.
    SetCurrentCell(Cell().OptRow, option + 2);
    OptionDataChanged(true);
}

}  // namespace mivo
