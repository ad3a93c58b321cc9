/*
 * Builds and runs the Evaluation page of a model window: a grid of the model's attributes against
 * its options, a value box for the current cell, and commands for analyses, copying and pasting
 * options, comparison and find. Cell reads grid positions from the view as TGridCells and
 * SetCurrentCell writes them back; CellChanged stores the current cell in the window state. A
 * value chosen in the box, in its popup or with a digit key always ends in EvalValEditChange,
 * which sets the value, records an undo state and re-evaluates. The find and compare dialogs exist
 * once per main window and are shared by its pages.
 */
#include "desktop/EvalPage.h"

#include "platform/QtFontSource.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "desktop/Analyses.h"
#include "desktop/CompOptForm.h"
#include "desktop/FindForm.h"
#include "desktop/MainForm.h"
#include "desktop/ModelForm.h"
#include "model/MivoModel.h"
#include "model/Clipboard.h"
#include "model/MivoOptData.h"
#include "model/TextLines.h"
#include "model/MivoScale.h"
#include "platform/ErrorDisplay.h"

namespace mivo {

namespace {

// Looks for a dialog of type T among the main window's direct children and makes one, owned by
// that window, only when there is none; the find search and compare choices therefore outlive any
// one page.
template <class T>
T& SingleDialog(QWidget& mainWindow) {
    if (T* dialog = mainWindow.findChild<T*>(QString(), Qt::FindDirectChildrenOnly)) return *dialog;
    return *new T(&mainWindow);
}

}  // namespace

TFindForm& FindDialog(QWidget& mainWindow) { return SingleDialog<TFindForm>(mainWindow); }
TCompOptForm& CompareDialog(QWidget& mainWindow) { return SingleDialog<TCompOptForm>(mainWindow); }

TEvalPage::TEvalPage(TModelForm& form)
    : TFramePage(form, TModelPage::Evaluation, QStringLiteral("&Evaluation"), TUndoKind::Options, DefaultPageMenuGroup) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* edits = new QHBoxLayout;
    EvalValEdit = new QComboBox(content);
    EvalValEdit->setMinimumContentsLength(16);
    // The strip keeps the box's height while the box is hidden (on an
    // aggregate row), so the grid below stays where it is.
    QSizePolicy keepSpace = EvalValEdit->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    EvalValEdit->setSizePolicy(keepSpace);
    // The value box's label is what a screen reader names the box by.
    EvalValLabel = new QLabel(QStringLiteral("&Value:"), content);
    EvalValLabel->setBuddy(EvalValEdit);
    edits->addWidget(EvalValLabel);
    edits->addWidget(EvalValEdit);
    edits->addStretch();
    layout->addLayout(edits);
    EvalGrid = new TOptionGridView(content);
    GridModel = new TOptionGridModel(State(), TGridKind::Evaluation, EvalGrid);
    EvalGrid->setModel(GridModel);
    NameGridForScreenReaders(*EvalGrid, QStringLiteral("Evaluation"));
    layout->addWidget(EvalGrid, 1);
    SetContent(content);
    EvalValLabel->hide();
    EvalValEdit->hide();
    // activated is sent only for a user's choice, not for setCurrentIndex, so Refresh can fill and
    // set the box without changing the model.
    QObject::connect(EvalValEdit, &QComboBox::activated, EvalValEdit,
                     [this](int item) { Guarded([&] { EvalValEditChange(item); }); });
    QObject::connect(EvalGrid->selectionModel(), &QItemSelectionModel::currentChanged, EvalGrid,
                     [this] { Guarded([&] { CellChanged(); }); });

    AddButton(TCommandId::PlusMinus, QStringLiteral("+/-1"), QStringLiteral("Plus/minus-1 analysis"),
              [this] { PlusMinusClick(); });
    AddButton(TCommandId::SelExpl, QStringLiteral("Explain"), QStringLiteral("Selective explanation"),
              [this] { SelExpClick(); });
    auto* copy = new QAction(QStringLiteral("Copy"), Widget());
    copy->setToolTip(QStringLiteral("Copy options"));
    QObject::connect(copy, &QAction::triggered, Widget(), [this] { Guarded([&] { EvalCopyBtnClick(); }); });
    auto* paste = new QAction(QStringLiteral("Paste"), Widget());
    paste->setToolTip(QStringLiteral("Paste options"));
    QObject::connect(paste, &QAction::triggered, Widget(), [this] { Guarded([&] { EvalPasteBtnClick(); }); });
    ToolBar()->addAction(copy);
    ToolBar()->addAction(paste);
    auto* compare = new QAction(QStringLiteral("Compare"), Widget());
    compare->setToolTip(QStringLiteral("Compare options..."));
    QObject::connect(compare, &QAction::triggered, Widget(), [this] { Guarded([&] { CompareClick(); }); });
    ToolBar()->addAction(compare);

    QMenu* analysis = Menu()->addMenu(QStringLiteral("&Analysis"));
    auto* plusMinus = new QAction(QStringLiteral("&Plus-minus-1 analysis"), Widget());
    auto* selExpl = new QAction(QStringLiteral("&Selective explanation"), Widget());
    auto* compareItem = new QAction(QStringLiteral("&Compare options..."), Widget());
    Form().BindCommand(TCommandId::PlusMinus, plusMinus, false);
    Form().BindCommand(TCommandId::SelExpl, selExpl, false);
    QObject::connect(plusMinus, &QAction::triggered, Widget(), [this] { Guarded([&] { PlusMinusClick(); }); });
    QObject::connect(selExpl, &QAction::triggered, Widget(), [this] { Guarded([&] { SelExpClick(); }); });
    QObject::connect(compareItem, &QAction::triggered, Widget(), [this] { Guarded([&] { CompareClick(); }); });
    analysis->addActions({plusMinus, selExpl, compareItem});

    auto* find = new QAction(QStringLiteral("Find..."), Widget());
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    QObject::connect(find, &QAction::triggered, Widget(), [this] { Guarded([&] { EvalFindItemClick(); }); });
    Menu()->addAction(find);
    AddItem(TCommandId::FindNext, QStringLiteral("Find next"), QStringLiteral("Find next"), QKeySequence(Qt::Key_F3),
            [this] { EvalFindNextItemClick(); });
    // "Find next" follows the stored search, not the dialog's controls.
    State().FindNextUsable = [this] { return FindDialog(Form().Main()).Search().Usable(); };
}

// The hook captures this page, so it is cleared before the page is destroyed.
TEvalPage::~TEvalPage() { State().FindNextUsable = nullptr; }

TModelWindowState& TEvalPage::State() const { return Form().State(); }

void TEvalPage::Fill() {
    FillEvaluationGrid();
    EvalGrid->setFocus();
}

void TEvalPage::FillEvaluationGrid() {
    const TGridCells keep = Cell();
    TMivoModel& model = Form().Model();
    // Evaluated before the grid is reset, so the reset grid shows current values.
    if (model.NeedsEvaluation) model.Reevaluate();
    State().StructureChanged();
    GridModel->Reset();
    EvalGrid->FitOptionColumns(State().OptionKeys.Fit(Form().Model().OptionCount()));
    QFont bold = EvalGrid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The name column is made as wide as the widest of the header word and every attribute's row
    // name in bold, plus 12 pixels.
    int widest = metrics.horizontalAdvance(QStringLiteral("Option"));
    for (const TMivoAttribute* a : State().AllAttrs())
        widest = std::max(widest, metrics.horizontalAdvance(ToQString(EvalRowName(*a))));
    EvalGrid->FitNameColumn(widest + 12);
    // The cell kept from before the refill is restored only when both its row and its column are 1
    // or more.
    if (keep.EvalRow >= 1 && keep.EvalCol >= 1) SetCurrentCell(keep.EvalRow, keep.EvalCol);
}

TGridCells TEvalPage::Cell() const {
    TGridCells cells;
    const QModelIndex at = EvalGrid->currentIndex();
    if (at.isValid()) {
        cells.EvalRow = TOptionGridModel::GridRow(at.row());
        cells.EvalCol = TOptionGridModel::GridCol(at.column());
    }
    return cells;
}

void TEvalPage::CurrentCells(TGridCells& cells) const {
    const TGridCells own = Cell();
    cells.EvalRow = own.EvalRow;
    cells.EvalCol = own.EvalCol;
}

void TEvalPage::SetCurrentCell(int gridRow, int gridCol) {
    const int rows = GridModel->rowCount(), cols = GridModel->columnCount();
    if (rows == 0 || cols == 0) return;
    // Clamped, so a kept cell that lies past a shrunken grid lands on its last row or column.
    const int r = std::clamp(TOptionGridModel::ViewRow(gridRow), 0, rows - 1);
    const int c = std::clamp(TOptionGridModel::ViewCol(gridCol), 0, cols - 1);
    EvalGrid->setCurrentIndex(GridModel->index(r, c));
}

int TEvalPage::CurrentOption() const {
    // Grid column 1 holds option 0; the name column and any column beyond the options give -1.
    const int option = Cell().EvalCol - 1;
    return option >= 0 && option < Form().Model().OptionCount() ? option : -1;
}

void TEvalPage::CellChanged() {
    // While the state is updating, cell moves made by code are neither stored nor answered.
    if (State().Updating()) return;
    const TGridCells cells = Cell();
    State().EvalGridRow = cells.EvalRow;
    State().EvalGridCol = cells.EvalCol;
    Form().UpdateControls();
}

void TEvalPage::Refresh() {
    const bool valueBox = Form().Commands().Visible(TCommandId::EvalValEdit) && CurrentOption() >= 0;
    EvalValLabel->setVisible(valueBox);
    EvalValEdit->setVisible(valueBox);
    EvalGrid->ClearValEditMenu();
    if (!valueBox) return;
    const TMivoAttribute* attribute = GridModel->RowAttribute(Cell().EvalRow);
    EvalValEdit->clear();
    // A discrete scale's values come first and "*" comes last, meaning no value; a value index
    // below 0 selects "*". For a scale of three values the items are 0 to 2 and "*" is 3.
    if (const auto* scale = attribute ? dynamic_cast<const TMivoDiscreteScale*>(attribute->Scale()) : nullptr)
        for (int v = 0; v < scale->Count(); ++v) EvalValEdit->addItem(ToQString(scale->ValueName(v)));
    EvalValEdit->addItem(QStringLiteral("*"));
    const int index = attribute ? attribute->OptValueIndex(CurrentOption()) : -1;
    EvalValEdit->setCurrentIndex(index >= 0 ? index : EvalValEdit->count() - 1);
    // The popup's entries choose in the value box as if chosen there.
    EvalGrid->FillValEditMenu(ValueBoxItems(attribute), [this](int item) {
        // The popup entry can be chosen after the box was hidden or another page came up; it then
        // does nothing.
        if (EvalValEdit->isHidden() || Form().CurrentPageId() != TModelPage::Evaluation) return;
        EvalValEdit->setCurrentIndex(item);
        EvalValEditChange(item);
    });
}

void TEvalPage::ModelReplaced() {
    // When another page is current, only the grid model is reset, with no re-evaluation and no
    // column fitting.
    if (Form().CurrentPageId() == TModelPage::Evaluation) FillEvaluationGrid();
    else GridModel->Reset();
}

void TEvalPage::OptionsReplaced(const TGridCells& cells) {
    FillEvaluationGrid();
    if (cells.EvalRow >= 1 && cells.EvalCol >= 1) SetCurrentCell(cells.EvalRow, cells.EvalCol);
}

void TEvalPage::EvalValEditChange(int item) {
    if (State().Updating()) return;
    const TGridCells cells = Cell();
    const int option = CurrentOption();
    TMivoAttribute* attribute = GridModel->RowAttribute(cells.EvalRow);
    // Only a basic attribute without a link takes a value from the box; other rows, non-option
    // columns and negative items are ignored.
    if (attribute == nullptr || option < 0 || item < 0 || !attribute->IsBasic() || attribute->Link()) return;
    TMivoModel& model = Form().Model();
    // Read before the value and Changed() are touched, so it tells whether the model was evaluated
    // before this edit.
    const bool wasEvaluated = !model.NeedsEvaluation;
    // The last item is "*": it clears the option's value, while any other item sets the scale
    // value at that index.
    if (item >= EvalValEdit->count() - 1) attribute->SetOptValue(option, "");
    else attribute->SetOptValueIndex(option, item);
    model.Changed();
    Form().Undo().PushOptionUndo();
    // If the model was evaluated before, evaluating each root input for this option alone and
    // redrawing one column is enough; otherwise FillEvaluationGrid re-evaluates the whole model.
    if (wasEvaluated) {
        // Only this option's values can have changed.
        for (int k = 0; k < model.Root()->InpCount(); ++k) model.Root()->Inputs(k)->EvaluateOption(option);
        model.NeedsEvaluation = false;
        GridModel->ColumnChanged(cells.EvalCol);
    } else {
        FillEvaluationGrid();
    }
    Form().UpdateControls();
}

bool TEvalPage::PreviewKey(QKeyEvent& event) {
    if (!Form().Commands().Visible(TCommandId::EvalValEdit) || CurrentOption() < 0) return false;
    const QString text = event.text();
    if (text.size() != 1) return false;
    const TMivoAttribute* attribute = GridModel->RowAttribute(Cell().EvalRow);
    if (attribute == nullptr) return false;
    const int count = attribute->ScaleSize();
    const char16_t key = text.at(0).unicode();
    int item;
    // '*' maps to the last item and '1' onwards to the scale values: with three values, '2' gives
    // item 1, '*' gives 3, and '4' is not taken.
    if (key == u'*') item = count;
    else if (key >= u'1' && key < u'1' + count) item = key - u'1';
    else return false;
    // EvalValEditChange reads the box's last item as "*", so the box is rebuilt when its item
    // count does not match this attribute's scale.
    if (EvalValEdit->count() != count + 1) Refresh();
    EvalValEditChange(item);
    return true;
}

void TEvalPage::EvalCopyBtnClick() {
    TMivoOptData data;
    data.LoadFromModel(&Form().Model());
    Form().Main().Clipboard().SetText(data.ClipboardText());
}

void TEvalPage::EvalPasteBtnClick() {
    TMivoModel& model = Form().Model();
    TMivoOptData data;
    // Read everything first: a read error leaves the model as it was.
    data.LoadFromStrings(SplitLines(Form().Main().Clipboard().GetText()), &model);
    bool binds = false;
    // At least one pasted row must name a basic attribute without a link; otherwise the paste is
    // refused with an error and the model stays as it was.
    for (int row = 0; row < data.RowCount() && !binds; ++row) {
        const TMivoAttribute* attribute = data.RowAttribute(row);
        binds = attribute != nullptr && attribute->IsBasic() && attribute->Link() == nullptr;
    }
    if (!binds) {
        ShowError(Form().Prompts(), MsgNoClipboardOptionData);
        return;
    }
    // The undo state is pushed after the change, as in EvalValEditChange.
    data.StoreToModel();
    State().StructureChanged();
    FillEvaluationGrid();
    model.Changed();
    Form().Undo().PushOptionUndo();
    Form().UpdateControls();
}

// --- analyses and find ---------------------------------------------------------------

void TEvalPage::PlusMinusClick() {
    // The attribute may be null and the option -1 when no option cell is current; both are passed
    // on as they are.
    RunPlusMinusAnalysis(Form().Model(), GridModel->RowAttribute(Cell().EvalRow), CurrentOption(),
                         Form().Main().ReportService());
}

void TEvalPage::SelExpClick() {
    RunSelectiveExplanation(Form().Model(), CurrentOption(), Form().Main().ReportService());
}

void TEvalPage::CompareClick() {
    RunComparison(Form().Model(), CompareDialog(Form().Main()), Form().Prompts(), Form().Main().ReportService());
}

void TEvalPage::EvalFindItemClick() {
    // Confirming the dialog starts a search from the current cell right away.
    if (FindDialog(Form().Main()).Execute(Form().Prompts()) == DialogOk) EvalFindNextItemClick();
    Form().UpdateControls();
}

void TEvalPage::EvalFindNextItemClick() {
    const TFindSearch& search = FindDialog(Form().Main()).Search();
    // Attribute index i sits at grid row i + 2, so the current row minus 2 is passed as the start
    // and a found index is turned back by adding 2. The column stays, at least 1, and nothing
    // moves when -1 comes back.
    const int found = FindNextRow(search, State().AllAttrs(), Cell().EvalRow - 2);
    if (found >= 0) SetCurrentCell(found + 2, std::max(1, Cell().EvalCol));
    Form().UpdateControls();
}

}  // namespace mivo
