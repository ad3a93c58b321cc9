/*
 * An MDI window shows one model as four tabbed pages made by factories, plus an attribute tree
 * view that a page may take in, all bound to one TModelWindowState that the undo and file helpers
 * share with the window. Tree and tab changes go through Guarded to handlers that update that
 * state and call UpdateControls. UpdateControls, inside an updating scope, works out command
 * states from the window's facts, applies them to the bound actions and refreshes every page; the
 * main frame updates after the scope ends. An application-wide event filter lets the current page
 * see key presses first. Pages are destroyed before the widgets they use.
 */
#include "desktop/ModelForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>

#include "desktop/MainForm.h"
#include "desktop/Page.h"
#include "desktop/PageFactory.h"
#include "desktop/TreeFill.h"
#include "model/MivoModel.h"
#include "platform/ErrorDisplay.h"

namespace mivo {

namespace {

// Page captions in tab order.
constexpr std::array<const char*, 4> PageCaptions{"&Model", "&Options", "Eva&luation", "Cha&rts"};

// Relies on TModelPage's order matching pages_ and PageCaptions: Model 0, Options 1, Evaluation 2,
// Charts 3.
int PageIndex(TModelPage page) { return static_cast<int>(page); }

// Qt reads "[*]" in a window title as the place of the modified mark; a new
// model's caption "Evaluation1 [*]" shows the brackets literally.
QString EscapeTitle(const QString& caption) {
    QString title = caption;
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

// undo_ and files_ both work on the shared state_ and this window; files_ also drives undo_ and
// uses the main form's prompts.
TModelForm::TModelForm(TMainForm& main)
    : main_(main), undo_(state_, *this), files_(state_, *this, undo_, main.Prompts()) {
    // A close that closeEvent accepts deletes the window, so the destructor runs then.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(400, 200);
    tree_view_ = new QTreeWidget(this);
    tree_view_->setObjectName(QStringLiteral("ModTreeView"));
    tree_view_->setAccessibleName(QStringLiteral("Attribute tree"));
    tree_view_->setHeaderHidden(true);
    tree_view_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_view_->setUniformRowHeights(true);
    tree_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page_control_ = new QTabWidget(this);
    page_control_->setObjectName(QStringLiteral("PageControl"));
    setWidget(page_control_);
    MakePages();
    connect(tree_view_, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { ModTreeViewChange(); }); });
    connect(page_control_, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded([this, index] { PageControlChange(index); }); });
    // Key preview: the current page sees the window's keys first.
    qApp->installEventFilter(this);
}

TModelForm::~TModelForm() {
    qApp->removeEventFilter(this);
    // The pages go first, while the widgets they refer to still exist.
    for (auto& page : pages_) page.reset();
}

TPrompts& TModelForm::Prompts() const { return main_.Prompts(); }

// --- pages ------------------------------------------------------------------

void TModelForm::MakePages() {
    // Made in enum order, each factory gets this window.
    pages_[PageIndex(TModelPage::Model)] = MakeModelPage(*this);
    pages_[PageIndex(TModelPage::Options)] = MakeOptionsPage(*this);
    pages_[PageIndex(TModelPage::Evaluation)] = MakeEvaluationPage(*this);
    pages_[PageIndex(TModelPage::Charts)] = MakeChartsPage(*this);
    // Adding the first tab makes it current and would emit currentChanged; blocked,
    // PageControlChange neither fills a page nor refreshes while the tabs are still being added.
    const QSignalBlocker blocker(page_control_);
    for (std::size_t i = 0; i < pages_.size(); ++i)
        page_control_->addTab(pages_[i]->Widget(), QString::fromLatin1(PageCaptions[i]));
    page_control_->setCurrentIndex(0);
}

TPage& TModelForm::Page(TModelPage page) const { return *pages_[PageIndex(page)]; }

void TModelForm::SetCurrentPage(TModelPage page) { page_control_->setCurrentIndex(PageIndex(page)); }

void TModelForm::InstallPage(TModelPage page, std::unique_ptr<TPage> replacement) {
    const int index = PageIndex(page);
    // The tree view may sit inside the old page's widget; moving it to the window first keeps
    // delete old from destroying it.
    QWidget* old = pages_[index]->Widget();
    // The tree view belongs to the window, not to the page that shows it.
    if (old->isAncestorOf(tree_view_)) {
        tree_view_->hide();
        tree_view_->setParent(this);
    }
    // Read before removeTab, which shifts the current index.
    const bool current = page_control_->currentIndex() == index;
    {
        // Removing and inserting emit currentChanged; blocked, the page being replaced is not
        // filled.
        const QSignalBlocker blocker(page_control_);
        page_control_->removeTab(index);
        page_control_->insertTab(index, replacement->Widget(), QString::fromLatin1(PageCaptions[index]));
        if (current) page_control_->setCurrentIndex(index);
    }
    // The move assignment destroys the old page object while its widget still exists; the widget
    // is deleted after.
    pages_[index] = std::move(replacement);
    delete old;
    // Left with the window, the new page did not take the tree view, so it stays hidden.
    if (tree_view_->parent() == this) tree_view_->hide();
    if (current) main_.ResetActiveChild();
    UpdateControls();
}

void TModelForm::PageControlChange(int index) {
    // Guards against -1, which QTabWidget reports when it has no current tab.
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    state_.Page = static_cast<TModelPage>(index);
    CurrentPage().Fill();
    main_.ResetActiveChild();
    UpdateControls();
}

// --- commands and their states ------------------------------------------------

void TModelForm::BindCommand(TCommandId id, QAction* action, bool toolButton) {
    // The action takes its enabled state at once from the command states of the last refresh.
    bindings_.push_back({id, action, toolButton});
    const TCommandState& state = commands_[id];
    action->setEnabled(state.Enabled);
}

void TModelForm::ApplyCommandStates() {
    // Drops bindings whose action reports null, so later loops touch only live actions.
    std::erase_if(bindings_, [](const TBinding& binding) { return binding.Action.isNull(); });
    for (const TBinding& binding : bindings_) {
        const TCommandState& state = commands_[binding.Id];
        binding.Action->setEnabled(state.Enabled);
        // Only tool-button bindings follow Visible; the others are only enabled or disabled.
        if (binding.ToolButton) binding.Action->setVisible(state.Visible);
        if (binding.Action->isCheckable()) binding.Action->setChecked(state.Checked);
    }
}

void TModelForm::UpdateControls() {
    // Re-entry guard: a page refresh that moves the tree's current item calls ModTreeViewChange,
    // and the nested UpdateControls returns here.
    if (state_.Updating()) return;
    {
        const auto updating = state_.BeginUpdate();
        // AdvanceCol holds for one refresh only, on every path.
        struct TAdvanceReset {
            TModelWindowState& State;
            ~TAdvanceReset() { State.AdvanceCol = false; }
        } advanceReset{state_};

        setWindowTitle(EscapeTitle(Caption()));
        // The status line belongs to the current model window, or to this one when none is
        // current.
        if (main_.CurrentModelForm() == this || main_.CurrentModelForm() == nullptr)
            main_.SetStatusText(ModelStatusText(Model()));

        TEnablingFacts facts;
        facts.SubtreeHeld = main_.SubtreeClipboard() != nullptr;
        facts.OptionHeld = main_.OptionClipboardHeld();
        // The match is asked only when an option is held.
        facts.OptionMatches = facts.OptionHeld && main_.OptionClipboardMatches(Model(), state_.BasicAttrs());
        facts.Cells = CurrentCells();
        commands_ = CommandStates(state_, facts);
        // A remembered cell holds for this refresh only: the next one
        // follows the grids' current cells, whatever refilled them since.
        state_.OptRow = state_.OptCol = -1;
        state_.EvalGridRow = state_.EvalGridCol = -1;
        ApplyCommandStates();
        // Pages refresh inside the scope, so edit handlers their refresh fires see Updating and do
        // nothing.
        for (auto& page : pages_) page->Refresh();
    }
    // Runs after the scope ends, with Updating false again.
    main_.UpdateFrameActions();
}

QString TModelForm::Caption() const { return QString::fromStdString(ModelCaption(state_.Model(), state_.FileName)); }

// --- the attribute tree --------------------------------------------------------

TMivoAttribute* TModelForm::CurrentObject() const { return state_.CurrentAttribute(); }

void TModelForm::SelectAttribute(const TMivoAttribute* attribute) {
    // With no node for the attribute, clearing the current item fires ModTreeViewChange, which
    // sets no current attribute.
    QTreeWidgetItem* node = FindModelNode(*tree_view_, attribute);
    if (node != nullptr)
        ReselectNode(*tree_view_, node);
    else
        tree_view_->setCurrentItem(nullptr);
}

void TModelForm::FillTree() {
    // Blocked so filling fires no ModTreeViewChange; the current attribute is set explicitly
    // instead.
    const QSignalBlocker blocker(tree_view_);
    FillTreeView(Model(), *tree_view_);
    QTreeWidgetItem* first = tree_view_->topLevelItem(0);
    tree_view_->setCurrentItem(first);
    state_.SetCurrentAttribute(NodeAttribute(first));
}

void TModelForm::ModTreeViewChange() {
    state_.SetCurrentAttribute(NodeAttribute(tree_view_->currentItem()));
    // During a refresh only the state follows the tree; no nested refresh starts.
    if (!state_.Updating()) UpdateControls();
}

// --- TModelWindowEvents ----------------------------------------------------------

void TModelForm::ClearTree() {
    // Pages drop what they hold of the tree before its items go; the blocker stops
    // currentItemChanged while clearing.
    for (auto& page : pages_) page->ClearTree();
    const QSignalBlocker blocker(tree_view_);
    tree_view_->clear();
    state_.SetCurrentAttribute(nullptr);
}

void TModelForm::ModelReplaced() {
    // The tree is filled first, so pages see the new model's current attribute.
    FillTree();
    for (auto& page : pages_) page->ModelReplaced();
}

void TModelForm::OptionsReplaced(const TGridCells& cells) {
    for (auto& page : pages_) page->OptionsReplaced(cells);
}

TGridCells TModelForm::CurrentCells() const {
    TGridCells cells;
    for (const auto& page : pages_) page->CurrentCells(cells);
    return cells;
}

bool TModelForm::CommitPendingOptionEdit() {
    bool committed = false;
    // "|=" rather than "||", so every page commits its edit, not only the first.
    for (auto& page : pages_) committed |= page->CommitPendingOptionEdit();
    return committed;
}

void TModelForm::Maximize() { showMaximized(); }

// --- file commands ---------------------------------------------------------------

void TModelForm::CommitPendingEdits() { files_.CommitPendingEdits(); }

void TModelForm::NewModel() { files_.NewModel(); }
void TModelForm::OpenModel(const std::string& fileName) { files_.OpenModel(fileName); }
bool TModelForm::SaveModel() { return files_.SaveModel(); }
bool TModelForm::SaveModelAs() { return files_.SaveModelAs(); }
void TModelForm::ExportOptions() { files_.ExportOptions(); }
void TModelForm::ImportOptions() { files_.ImportOptions(); }
void TModelForm::ExportFunction() { files_.ExportFunction(); }
void TModelForm::ImportFunction() { files_.ImportFunction(); }
void TModelForm::ExportAttributeTree() { files_.ExportAttributeTree(); }

void TModelForm::EditSettings(bool allPages) {
    files_.EditSettings([this, allPages](TMivoModel& model) { return main_.ShowSettings(model, allPages); });
}

bool TModelForm::CanExportFunction() const { return mivo::CanExportFunction(state_.Page, CurrentObject()); }
bool TModelForm::CanImportFunction() const { return mivo::CanImportFunction(state_.Page, CurrentObject()); }

void TModelForm::ModUndoClick() { undo_.ModelUndo(); }
void TModelForm::ModRedoClick() { undo_.ModelRedo(); }
void TModelForm::EvalUndoClick() { undo_.OptionUndo(); }
void TModelForm::EvalRedoClick() { undo_.OptionRedo(); }

// --- window events -----------------------------------------------------------------

void TModelForm::closeEvent(QCloseEvent* event) {
    // Starts false: the window stays open unless CloseQuery returns true.
    bool mayClose = false;
    Guarded([&] { mayClose = files_.CloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The window is about to close, so its status text goes.
    main_.SetStatusText({});
    QMdiSubWindow::closeEvent(event);
}

bool TModelForm::IsInside(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    // Only widgets count; the window itself or any widget below it.
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

bool TModelForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter is application-wide and sees the same key press again as it propagates to
    // parents; only the current model window acts on it.
    if (event->type() == QEvent::KeyPress && main_.CurrentModelForm() == this && IsInside(watched)) {
        // Offer each key once: to the focused control's delivery, or to the
        // window itself when nothing inside has focus.
        QWidget* focus = QApplication::focusWidget();
        // With focus in a grid inside, only the delivery addressed to that grid is offered; the
        // propagated copies to its parents are not, so the page sees each key once.
        const bool first = focus != nullptr ? watched == focus : watched == this;
        if (first) {
            bool used = false;
            Guarded([&] { used = CurrentPage().PreviewKey(*static_cast<QKeyEvent*>(event)); });
            // A key the page used is consumed; any other goes on as usual.
            if (used) return true;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

}  // namespace mivo
