/*
 * Runs the modal editor for one attribute's decision table. LoadAttribute builds a working copy of
 * the stored function and fills the value list, the pop-up menu and the grid from the attribute's
 * scale. Every user action goes through the same path: a handler changes the working copy, then
 * Recompute refits, re-derives, redraws, records history and refreshes the status. The updating_
 * flag blocks handlers while a refresh or restore is in progress. Run shows the window, and
 * EndShowing then drops every pointer into the model, keeping the copy only on OK so that
 * TakeFunct can hand it over once.
 */
#include "desktop/FunctForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "desktop/FncEntForm.h"
#include "desktop/FncGrid.h"
#include "desktop/FunctTableModel.h"
#include "desktop/Mnemonics.h"
#include "desktop/TextContrast.h"
#include "desktop/WeightForm.h"
#include "model/Clipboard.h"
#include "model/MivoAttribute.h"
#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "model/MivoStr.h"
#include "model/RuleText.h"
#include "model/RunTime.h"
#include "platform/ErrorDisplay.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/QtBusyCursor.h"
#include "platform/QtWindowFit.h"
#include "reports/MivoRpt.h"
#include "reports/Report.h"
#include "reports/ReportViewer.h"

namespace mivo {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// A control's hint "short|long": the short part as tool tip, the long one
// as status tip.
void SetHint(QWidget* widget, const char* shortHint, const char* longHint) {
    widget->setToolTip(QString::fromUtf8(shortHint));
    widget->setStatusTip(QString::fromUtf8(longHint));
}

// Turns off auto-default so that OK stays the only default button.
QPushButton* MakeButton(const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Builds the text from the interval's position on the scale. Example with 4 values: [2,2] gives
// the name of value 2, [0,3] gives "*", [0,2] gives "<=" and the name of value 2, [1,3] gives ">="
// and the name of value 1, and [1,2] gives the two names joined by ":".
std::string RuleValueText(const TMivoDiscreteScale& scale, int low, int high) {
    const int m = scale.Count();
    if (low == high) return scale.ValueName(low);
    if (low == 0 && high == m - 1) return "*";
    if (low == 0) return "<=" + scale.ValueName(high);
    if (high == m - 1) return ">=" + scale.ValueName(low);
    return scale.ValueName(low) + ":" + scale.ValueName(high);
}

// Example: index 0 and name "A&B" give "&1 &A&&B". The number becomes the mnemonic, and the
// doubled "&" shows as a literal ampersand.
std::string FncItemCaption(int index, const std::string& name) {
    if (name == "*") return "&*";
    return Format("&%d &%s", index + 1, ReplaceStr(name, "&", "&&"));
}

// --- building ------------------------------------------------------------------

TFunctForm::TFunctForm(TMivoModel& model, const TFunctServices& services, QWidget* parent)
    : QDialog(parent), model_(model), services_(services), grid_model_(std::make_unique<TFunctTableModel>()) {
    BuildControls();
    InstallKeyFilter();
    // The program's help filter reads the topic from the window, as it
    // does for every modal window.
    setProperty(HelpContextProperty, FunctFormHelpContext);
}

// The table model is a member and is destroyed before QDialog's destructor deletes the child grid,
// so the grid must not keep pointing at it.
TFunctForm::~TFunctForm() {
    // The view lets go of the table model before the model goes.
    grid_->SetTableModel(nullptr);
}

// Creates every control once, lays them out and connects them. The controls are refilled for each
// attribute by LoadAttribute.
void TFunctForm::BuildControls() {
    setMinimumSize(300, 300);
    resize(640, 480);

    value_edit_ = new QComboBox(this);
    value_edit_->setEditable(false);
    value_edit_->setMinimumContentsLength(12);
    value_edit_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SetHint(value_edit_, "Rule values", "Rule values");
    del_btn_ = MakeButton("Delete", this);
    SetHint(del_btn_, "Delete", "Delete value");
    rpt_btn_ = MakeButton("Rules", this);
    SetHint(rpt_btn_, "Rules", "Show rule table");
    wei_btn_ = MakeButton("%", this);
    SetHint(wei_btn_, "Weights", "Set attribute weights");
    {
        QFont font = wei_btn_->font();
        font.setBold(true);
        wei_btn_->setFont(font);
        // The button text colour depends on the palette's button colour, so it is set here and
        // again on every palette change.
        ColourWeightsButton();
        // The button is sized to fit its "%" caption plus 24 pixels of padding, measured in the
        // bold font.
        wei_btn_->setFixedWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("%")) + 24);
    }
    cst_chk_ = new QCheckBox(QStringLiteral("Use scale orders"), this);
    wei_chk_ = new QCheckBox(QStringLiteral("Use weights"), this);

    grid_ = new TFncGrid(this);
    grid_->SetTableModel(grid_model_.get());

    status_bar_ = new QStatusBar(this);
    status_bar_->setSizeGripEnabled(false);
    status_label_ = new QLabel(status_bar_);
    // The label is added with stretch 1, so it fills the bar and long summaries get the full
    // width.
    status_bar_->addWidget(status_label_, 1);

    undo_btn_ = MakeButton("Undo", this);
    redo_btn_ = MakeButton("Redo", this);
    copy_btn_ = MakeButton("Copy", this);
    SetHint(copy_btn_, "Copy", "Copy function");
    paste_btn_ = MakeButton("Paste", this);
    SetHint(paste_btn_, "Paste", "Paste function");
    ok_btn_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_btn_->setDefault(true);
    cancel_btn_ = MakeButton("&Cancel", this);

    // The separator goes in first. FillEditMenu inserts the value items in front of it, so they
    // always sit above the two fixed items.
    edit_menu_ = new QMenu(this);
    edit_menu_->addSeparator();
    aut_item_ = edit_menu_->addAction(QString::fromUtf8(SAutomaticValueSetup));
    aut_item_->setCheckable(true);
    ent_item_ = edit_menu_->addAction(QString::fromUtf8(SEnterValuesItem));

    auto* tools = new QHBoxLayout;
    tools->addWidget(value_edit_);
    tools->addWidget(del_btn_);
    tools->addWidget(rpt_btn_);
    tools->addWidget(wei_btn_);
    tools->addWidget(cst_chk_);
    tools->addWidget(wei_chk_);
    tools->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(undo_btn_);
    bottom->addWidget(redo_btn_);
    bottom->addWidget(copy_btn_);
    bottom->addWidget(paste_btn_);
    bottom->addStretch();
    bottom->addWidget(ok_btn_);
    bottom->addWidget(cancel_btn_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addLayout(tools);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    layout->addWidget(status_bar_);

    ent_form_ = std::make_unique<TFncEntForm>(this);

    // Only user signals start a change.
    auto guarded = [this](void (TFunctForm::*handler)()) {
        return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    // Each user-triggered handler runs inside Guarded. The menu popup just below is not wrapped,
    // because it changes nothing.
    connect(value_edit_, &QComboBox::activated, this, [this](int i) { Guarded([&] { ValueEditActivated(i); }); });
    connect(del_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::DeleteRule));
    connect(rpt_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::ReportClick));
    connect(wei_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::WeightsClick));
    connect(cst_chk_, &QCheckBox::clicked, this, guarded(&TFunctForm::CheckBoxClick));
    connect(wei_chk_, &QCheckBox::clicked, this, guarded(&TFunctForm::CheckBoxClick));
    connect(undo_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::UndoClick));
    connect(redo_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::RedoClick));
    connect(copy_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::CopyClick));
    connect(paste_btn_, &QPushButton::clicked, this, guarded(&TFunctForm::PasteClick));
    connect(ok_btn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_btn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(aut_item_, &QAction::triggered, this, [this](bool checked) { Guarded([&] { AutItemClick(checked); }); });
    connect(ent_item_, &QAction::triggered, this, guarded(&TFunctForm::EntItemClick));
    connect(grid_, &TFncGrid::CurrentRowChanged, this, guarded(&TFunctForm::GridCurrentChanged));
    connect(grid_, &TFncGrid::RuleMenuRequested, this, [this](const QPoint& at) { edit_menu_->popup(at); });
}

// Must run after BuildControls: only widgets that exist now get the filter.
void TFunctForm::InstallKeyFilter() {
    // Keys reach the editor before any of its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
}

QTableView* TFunctForm::FncGrid() const { return grid_; }

// Returns 0 when no scale is loaded, so the key and value checks that compare against it reject
// everything.
int TFunctForm::OutputSize() const { return scale_ ? scale_->Count() : 0; }

// --- loading -------------------------------------------------------------------

void TFunctForm::LoadAttribute(TMivoAttribute& attribute) {
    // Both checks throw before any state is touched, so a failed load leaves the editor as it was.
    if (!attribute.Funct()) throw EMivoError(Format("Attribute \"%s\" has no decision table", attribute.GetName()));
    auto* scale = dynamic_cast<TMivoDiscreteScale*>(attribute.Scale());
    if (!scale || scale->Count() < 1)
        throw EMivoError(Format("Attribute \"%s\" has no value scale", attribute.GetName()));

    // Whatever an earlier loading left goes first: the weights dialog
    // refers to the old working copy, the grid reads it.
    wei_form_.reset();
    grid_model_->Clear();
    history_.Clear();
    taken_ok_ = false;

    // no_automatic_ stays true until the grid has been filled. The setting that matches the
    // attribute is applied further down.
    updating_ = false;
    summary_stale_ = true;
    no_automatic_ = true;
    setWindowTitle(ToQt(attribute.GetName() + " " + SDecisionRules));
    attribute_ = &attribute;
    orig_funct_ = attribute.Funct();
    funct_ = std::make_unique<TMivoFunction>();
    // The editor works on a copy. The stored function, orig_funct_, is not changed here.
    funct_->Assign(*orig_funct_);
    scale_ = scale;

    FillValueChoices();
    FillEditMenu();
    // The remembered interval starts as the whole scale, 0 to m - 1. Escape and the last list
    // entry use it until a rule with an interval becomes current.
    interval_low_ = 0;
    interval_high_ = OutputSize() - 1;
    FillGrid();

    const bool ordered = attribute.CanHaveOrderedFunction();
    ShowOrderedControls(ordered);
    aut_item_->setChecked(ordered);
    no_automatic_ = !ordered;

    // Runs before the weights dialog exists and before ResetUndo, so the first history state holds
    // the recomputed table.
    Recompute(false);
    if (ordered) {
        wei_form_ = std::make_unique<TWeiForm>(this);
        // The dialog's callback is Recompute(true), so OK or Apply there becomes a single undoable
        // state.
        wei_form_->LoadFunction(attribute, *funct_, [this] { Recompute(true); });
    }
    ResetUndo();
}

// Entries 0 to m-1 are the scale's values. Entry m, the "*" entry, is relabelled by UpdateStatus
// to show the current rule's interval.
void TFunctForm::FillValueChoices() {
    value_edit_->clear();
    for (int v = 0; v < scale_->Count(); ++v) value_edit_->addItem(ToQt(scale_->ValueName(v)));
    value_edit_->addItem(QStringLiteral("*"));
}

void TFunctForm::FillEditMenu() {
    // Items from an earlier load are removed first. After that the separator is again the first
    // action, and it becomes the insertion point.
    for (QAction* item : value_items_) {
        edit_menu_->removeAction(item);
        delete item;
    }
    value_items_.clear();
    QAction* first = edit_menu_->actions().value(0);  // the separator
    const int m = scale_->Count();
    // Creates m + 1 items, with the last one, v == m, standing for the whole scale. Each lambda
    // captures its own v.
    for (int v = 0; v <= m; ++v) {
        const std::string name = v < m ? scale_->ValueName(v) : std::string("*");
        auto* item = new QAction(ToQt(FncItemCaption(v, name)), edit_menu_);
        item->setData(v);
        edit_menu_->insertAction(first, item);
        connect(item, &QAction::triggered, this, [this, v] { Guarded([&] { ValueItemClick(v); }); });
        value_items_.push_back(item);
    }
    // Scales of ten values or more would give two items one digit.
    AssignMenuLetters(*edit_menu_);
}

void TFunctForm::FillGrid() {
    grid_model_->SetFunction(attribute_, funct_.get());
    grid_->FitSizes();
    // Row 1 holds rule 0 (see CurrentRule).
    grid_->SelectRow(1);
    grid_->setFocus();
}

void TFunctForm::ShowOrderedControls(bool visible) {
    wei_btn_->setVisible(visible);
    wei_chk_->setVisible(visible);
    cst_chk_->setVisible(visible);
    aut_item_->setVisible(visible);
}

// --- the refresh ---------------------------------------------------------------

void TFunctForm::Recompute(bool push) {
    // Does nothing when no function is loaded, for example when the weights dialog calls back
    // after a run has ended.
    if (!funct_) return;
    // The linear model is refitted only when weights are in use or the previous fit failed, which
    // is shown by ModelState < 0.
    if (funct_->UseWeights || funct_->ModelState < 0) funct_->FitLinearModel(false);
    RecomputeAutomatic();
    FillResultColumn();
    summary_stale_ = true;
    if (push) PushUndo();
    UpdateStatus();
}

void TFunctForm::RecomputeAutomatic() {
    // A nested call during an update returns at once. The flag is cleared before the exception is
    // rethrown, so a failed update does not block the editor.
    if (updating_) return;
    updating_ = true;
    try {
        funct_->Update(no_automatic_);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TFunctForm::FillResultColumn() {
    if (updating_) return;
    updating_ = true;
    grid_model_->ResultsChanged();
    updating_ = false;
}

// The Reset guard clears updating_ on every exit from the method, including an exception.
void TFunctForm::UpdateStatus() {
    if (updating_ || !funct_) return;
    updating_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updating_};

    const int rule = CurrentRule();
    const int m = OutputSize();
    if (rule >= 0) {
        del_btn_->setEnabled(funct_->RuleEntered(rule));
        const int low = funct_->RuleLow(rule);
        const int high = funct_->RuleHigh(rule);
        // A single value selects its own list entry. An interval relabels entry m and is
        // remembered, so choosing that entry or pressing Escape reapplies it.
        if (low == high) {
            value_edit_->setCurrentIndex(low);
        } else {
            value_edit_->setItemText(m, ToQt(RuleValueText(*scale_, low, high)));
            value_edit_->setCurrentIndex(m);
            interval_low_ = low;
            interval_high_ = high;
        }
    } else {
        del_btn_->setEnabled(false);
    }
    if (summary_stale_) {
        // The summary reads every rule: it is taken again only after the
        // table has changed, not when another rule becomes current.
        status_label_->setText(ToQt(funct_->StatusText()));
        ent_item_->setEnabled(funct_->EnteredCount() < funct_->RuleCount());
        summary_stale_ = false;
    }
    // The checkboxes are hidden for unordered attributes, and then they are neither updated nor
    // enabled.
    if (!wei_chk_->isHidden()) {
        wei_chk_->setChecked(funct_->UseWeights);
        // Both boxes are enabled only when their computed state is not negative and automatic
        // setup is on.
        wei_chk_->setEnabled(funct_->ModelState >= 0 && !no_automatic_);
        cst_chk_->setChecked(funct_->Consist);
        cst_chk_->setEnabled(funct_->ConsistState >= 0 && !no_automatic_);
    }
    // When the model does not use undo, the buttons are hidden, and PushUndo records nothing.
    const bool undoing = model_.Undoing();
    undo_btn_->setVisible(undoing);
    redo_btn_->setVisible(undoing);
    undo_btn_->setEnabled(history_.CanUndo());
    redo_btn_->setEnabled(history_.CanRedo());
}

QString TFunctForm::StatusText() const { return status_label_->text(); }

// Row 0 holds no rule. Rows 1 to RuleCount map to rules 0 to RuleCount-1, and any other row gives
// -1.
int TFunctForm::CurrentRule() const {
    const int row = grid_->CurrentRow();
    return row >= 1 && funct_ && row <= funct_->RuleCount() ? row - 1 : -1;
}

void TFunctForm::SelectRule(int rule) {
    grid_->SelectRow(rule + 1);
    UpdateStatus();
}

void TFunctForm::GridCurrentChanged() {
    if (updating_) return;
    UpdateStatus();
}

// --- history -------------------------------------------------------------------

void TFunctForm::PushUndo() {
    if (!model_.Undoing() || !funct_) return;
    // Each state also stores the current row, so that undo brings back the selection as well as
    // the table.
    history_.Push(TFunctState::Capture(*funct_, grid_->CurrentRow()));
    UpdateStatus();
}

// Leaves the history with one state, the one just loaded, so nothing can be undone at first.
void TFunctForm::ResetUndo() {
    history_.Clear();
    PushUndo();
}

void TFunctForm::RestoreState(int index) {
    const TFunctState& state = history_.State(index);
    state.Restore(*funct_);
    summary_stale_ = true;
    // Selecting the row fires CurrentRowChanged. The flag makes GridCurrentChanged skip that
    // signal, and the caller refreshes afterwards.
    updating_ = true;
    grid_->SelectRow(state.Row());
    updating_ = false;
}

void TFunctForm::UndoClick() {
    if (updating_ || !funct_ || !history_.CanUndo()) return;
    // Undo only restores: it redraws the results and the status but does not refit or record a
    // state.
    history_.Undo();
    RestoreState(history_.Index());
    FillResultColumn();
    UpdateStatus();
}

void TFunctForm::RedoClick() {
    if (updating_ || !funct_ || !history_.CanRedo()) return;
    history_.Redo();
    RestoreState(history_.Index());
    // Redo goes through Recompute without pushing, so the history index stays where Redo left it.
    Recompute(false);
}

// --- editing -------------------------------------------------------------------

void TFunctForm::ApplyToRule(int low, int high, bool entered) {
    const int rule = CurrentRule();
    if (updating_ || rule < 0) return;
    // Example with m = 5: [2,1] is rejected because low > high, [0,5] is rejected because high >
    // 4, and [0,4] is accepted.
    if (low < 0 || low > high || high > OutputSize() - 1) return;
    funct_->SetRuleLow(rule, low);
    funct_->SetRuleHigh(rule, high);
    funct_->SetRuleEntered(rule, entered);
    Recompute(true);
}

void TFunctForm::ValueEditActivated(int index) {
    if (updating_ || !funct_) return;
    const int m = OutputSize();
    // Entry m is the interval entry, so it applies the remembered interval rather than the whole
    // scale.
    if (index >= 0 && index < m)
        ApplyToRule(index, index, true);
    else if (index == m)
        ApplyToRule(interval_low_, interval_high_, true);
}

void TFunctForm::ValueItemClick(int index) {
    if (updating_ || !funct_) return;
    const int m = OutputSize();
    if (index < 0 || index > m) return;
    // The list is synchronised first, so the value shown there matches the menu choice before the
    // refresh.
    value_edit_->setCurrentIndex(index);
    // The item labelled "*" gives the whole scale, whatever interval the
    // value list offers at the moment.
    if (index == m)
        ApplyToRule(0, m - 1, true);
    else
        ApplyToRule(index, index, true);
}

void TFunctForm::ValueKey(int value) {
    if (updating_ || !funct_ || value < 0 || value >= OutputSize()) return;
    value_edit_->setCurrentIndex(value);
    ApplyToRule(value, value, true);
}

void TFunctForm::DeleteRule() {
    const int rule = CurrentRule();
    if (updating_ || rule < 0) return;
    funct_->ClearRule(rule);
    Recompute(true);
}

void TFunctForm::EscapeRule() {
    if (updating_ || !funct_) return;
    // Keeps the remembered interval but marks the rule as not entered.
    ApplyToRule(interval_low_, interval_high_, false);
}

void TFunctForm::CheckBoxClick() {
    if (updating_ || !funct_) return;
    // The function takes both boxes at once, whichever one was clicked.
    funct_->Consist = cst_chk_->isChecked();
    funct_->UseWeights = wei_chk_->isChecked();
    Recompute(true);
}

void TFunctForm::AutItemClick(bool checked) {
    if (updating_ || !funct_) return;
    no_automatic_ = !checked;
    Recompute(true);
}

void TFunctForm::EntItemClick() {
    if (updating_ || !funct_) return;
    // The table changes only when the dialog is accepted.
    if (services_.Prompts.Exec(*ent_form_, "EnterValues") != QDialog::Accepted) return;
    funct_->EnterRules(ent_form_->WholeTable());
    Recompute(true);
}

void TFunctForm::WeightsClick() {
    // wei_form_ exists only for attributes that can have an ordered function.
    if (updating_ || !funct_ || !wei_form_) return;
    wei_form_->Execute(services_.Prompts);
}

void TFunctForm::CopyClick() {
    if (!funct_) return;
    CopyToClipboard(*funct_, services_.Clipboard, model_.Settings);
}

void TFunctForm::PasteClick() {
    if (updating_ || !funct_) return;
    // The import runs on a copy; the table takes the result only when the
    // whole text has been read and applied.
    TMivoFunction pasted;
    pasted.Assign(*funct_);
    TRuleImport counts;
    // On error, the message is shown and funct_ is left untouched. Only exceptions derived from
    // std::exception are caught here.
    try {
        counts = PasteFromClipboard(pasted, services_.Clipboard, model_.Settings);
    } catch (const std::exception& error) {
        ShowError(services_.Prompts, error.what());
        return;
    }
    funct_->Assign(pasted);
    Recompute(true);
    ShowInformation(services_.Prompts, Format(MivoStr::SPasteFunction, counts.Imported, counts.Changed));
}

void TFunctForm::ReportClick() {
    if (!funct_) return;
    TReportViewer& viewer = services_.Viewer;
    // The builder captures by reference. It is called with a progress object while the viewer
    // builds the report.
    viewer.BuildAndShowReport([&](TBuildProgress& progress) {
        return BuildFunctionRulesReport(&model_, funct_.get(), attribute_, viewer.PreviewPen(), viewer.ReportFont(),
                                        &progress);
    });
}

// --- keys ----------------------------------------------------------------------

namespace {

// A value key may come from the keypad and may need Shift (the keys of the
// tenth value and up, ":" and on); with Ctrl, Alt or Meta it is a command.
bool IsValueKeyModifiers(Qt::KeyboardModifiers modifiers) {
    return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

// Only key presses in widgets whose window is this editor are handled. Keys in other top-level
// windows, such as the pop-up menu, pass through unchanged.
bool TFunctForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool handled = true;
            const QString text = key->text();
            const int m = OutputSize();
            if (key->key() == Qt::Key_F1) {
                Guarded([&] { services_.Help.ShowContext(FunctFormHelpContext); });
            } else if (key->key() == Qt::Key_Escape) {
                Guarded([&] { EscapeRule(); });
            } else if (key->key() == Qt::Key_Delete) {
                Guarded([&] { DeleteRule(); });
            } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return or Enter accepts the editor from any control, because OK is clicked
                // directly.
                ok_btn_->click();
            } else if (text.size() == 1 && m > 0 && text[0].unicode() >= u'1' && text[0].unicode() <= 48 + m &&
                       IsValueKeyModifiers(key->modifiers())) {
                // Subtracting 49 (the code of "1") gives a zero-based value: "1" gives 0 and "3"
                // gives 2.
                const int value = text[0].unicode() - 49;
                Guarded([&] { ValueKey(value); });
            } else {
                handled = false;
            }
            // A handled key is consumed. Any other key continues to the watched widget.
            if (handled) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFunctForm::keyPressEvent(QKeyEvent* event) {
    // The keys the editor uses reach it here when it has the focus itself.
    if (eventFilter(this, event)) return;
    QDialog::keyPressEvent(event);
}

void TFunctForm::ColourWeightsButton() {
    // Blue, shaded as far as the palette's buttons need to read it.
    QPalette palette = wei_btn_->palette();
    // ReadableOn adjusts the weights colour against the dialog's button colour.
    palette.setColor(QPalette::ButtonText, ReadableOn(QColor(WeightsButtonColour), this->palette().color(QPalette::Button)));
    wei_btn_->setPalette(palette);
}

void TFunctForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The null check skips any palette change that arrives before BuildControls has created the
    // button.
    if (event->type() == QEvent::PaletteChange && wei_btn_ != nullptr) ColourWeightsButton();
}

bool TFunctForm::event(QEvent* event) {
    // Status tips are handled here so that they appear in the editor's own status bar. Returning
    // true ends the event.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty())
            status_bar_->clearMessage();
        else
            status_bar_->showMessage(tip);
        return true;
    }
    return QDialog::event(event);
}

// --- running -------------------------------------------------------------------

int TFunctForm::Run() {
    // Requires a successful LoadAttribute beforehand, because EndShowing clears these pointers
    // after every run.
    if (!funct_ || !attribute_) throw EMivoError("The rule editor has no decision table loaded");
    // Sets Rejected as the default result, so a run that ends without an explicit accept counts as
    // cancelled.
    setResult(QDialog::Rejected);
    grid_->SelectRow(1);
    UpdateStatus();
    grid_->setFocus();
    // No larger than the screen, so that the buttons stay in sight (a
    // small screen, a large scale factor); centred without a parent, over
    // it with one.
    if (!parentWidget()) {
        FitWindowToScreen(*this, size(), true);
    } else if (const QScreen* screen = parentWidget()->screen()) {
        resize(SizeWithin(size(), minimumSize(), AssumedFrameExtra, screen->availableGeometry()));
    }
    int result = QDialog::Rejected;
    try {
        result = services_.Prompts.Exec(*this, "RuleEditor");
    } catch (...) {
        EndShowing(QDialog::Rejected);
        throw;
    }
    EndShowing(result);
    return result;
}

void TFunctForm::EndShowing(int result) {
    // The weights dialog refers to the working copy: it goes first.
    wei_form_.reset();
    grid_model_->Clear();
    history_.Clear();
    taken_ok_ = result == QDialog::Accepted;
    // Only an accepted run keeps the working copy, for TakeFunct.
    if (!taken_ok_) funct_.reset();
    attribute_ = nullptr;
    orig_funct_ = nullptr;
    scale_ = nullptr;
}

std::unique_ptr<TMivoFunction> TFunctForm::TakeFunct() {
    // Can hand over the copy only once: the flag is cleared and funct_ is moved out.
    if (!taken_ok_) return nullptr;
    taken_ok_ = false;
    return std::move(funct_);
}

std::unique_ptr<TMivoFunction> EditFunction(TMivoModel& model, TMivoAttribute& attribute,
                                            const TFunctServices& services, QWidget* parent) {
    // The editor lives on the stack. The function is moved out before the editor's destructor
    // runs.
    TFunctForm editor(model, services, parent);
    editor.LoadAttribute(attribute);
    if (editor.Run() != QDialog::Accepted) return nullptr;
    return editor.TakeFunct();
}

}  // namespace mivo
