// The scale editor dialog.

#include "desktop/ScaleForm.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/Mnemonics.h"
#include "desktop/NDEditForm.h"
#include "platform/ErrorDisplay.h"
#include "platform/Prompts.h"
#include "model/MivoAttribute.h"
#include "model/MivoModel.h"
#include "model/MivoScale.h"
#include "model/RunTime.h"
#include "model/ScaleEdit.h"
#include "model/TreeEdit.h"

namespace mivo {

namespace {

// The editor's own texts.
constexpr const char* SScale = "Scale";
// With SAttributeValue, this builds the title of the value dialog in SclEditBtnClick: for the
// value at index 2 of an attribute named Price, the title reads "Editing 3. attribute value
// Price".
constexpr const char* SEditing = "Editing";
constexpr const char* SAttributeValue = "attribute value";

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Sets the updating guard for a scope and restores its previous state.
class TUpdating {
public:
    // The flag's earlier value is kept before it is set. When guards nest, as when FillValueList
    // calls UpdateControls, the inner guard restores true rather than false, and the outer scope
    // stays guarded to its end.
    explicit TUpdating(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~TUpdating() { flag_ = old_; }
    // Not copyable, so each guard restores the flag exactly once, at the end of its own scope.
    TUpdating(const TUpdating&) = delete;
    TUpdating& operator=(const TUpdating&) = delete;

private:
    // A reference to the form's updating_ field, so the guard must not outlive the form.
    bool& flag_;
    bool old_;
};

// The class image of a row: a small round mark, red, grey or green.
QIcon ClassIcon(TValueClassImage image) {
    // There is one cache key per class image. Each mark is painted once and then fetched from
    // QPixmapCache; if the cache has evicted it, it is simply painted again.
    const QString key = QStringLiteral("mivo-value-class-%1").arg(static_cast<int>(image));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Any image other than vcBad or vcGood, vcNeutral included, is grey.
        const QColor fill = image == vcBad ? QColor(204, 51, 51) : image == vcGood ? QColor(51, 153, 51)
                                                                                   : QColor(190, 190, 190);
        // The outline is the fill darkened by the factor 140, so the mark keeps an edge on light
        // and dark rows alike.
        p.setPen(QPen(fill.darker(140), 1));
        p.setBrush(fill);
        // The half-pixel offset puts the 1-pixel antialiased outline on pixel centres. The 9-pixel
        // circle is centred in the 16 by 16 square: 3.5 + 9 + 3.5 = 16.
        p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    return QIcon(pixmap);
}

// Good is tested first here, as the editor shows it.
TValueClassImage ClassOf(const TMivoScale& scale, int i) {
    // A value that is both good and bad shows as good.
    if (scale.IsGood(i)) return vcGood;
    if (scale.IsBad(i)) return vcBad;
    return vcNeutral;
}

// The side buttons never become the default button when they get the focus, so Enter stays with
// OK. The tooltip repeats the caption, and the status tip carries the longer hint.
QPushButton* HintedButton(const QString& caption, const QString& hint, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(caption);
    button->setStatusTip(hint);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The in-place editor of value names: only the name column is editable.
// Qt's item editor ends the edit on Enter and keeps the dialog open; the
// delegate remembers the open editor so that OK can take its text first.
class TValueNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The description column is refused here, even though FillValueList marks whole rows editable.
    // Only names are edited in place; descriptions go through the Edit dialog.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != 0) return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // createEditor is const, so the pointer is mutable. Being a QPointer, it turns null by
        // itself if the editor widget is deleted some other way.
        editor_ = editor;
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // Only the remembered editor is forgotten. Another editor being destroyed leaves the
        // pointer alone.
        if (editor == editor_.data()) editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    QWidget* OpenEditor() const { return editor_.data(); }

    // Takes the text of an open editor and closes it.
    void CommitOpenEditor() {
        if (QWidget* editor = editor_.data()) {
            // commitData writes the text into the item, which raises itemChanged and so
            // ValueListEdited, before closeEditor shuts the editor. NoHint keeps the close from
            // moving on to edit another cell.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    mutable QPointer<QWidget> editor_;
};

// ---------------------------------------------------------------------------

TScaleForm::TScaleForm(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    // The order matters. UpdateControls enables both buttons and menu actions, so both must exist
    // first. With edit_ still null it disables every value command, OK and the interval item.
    BuildControls();
    BuildMenu();
    UpdateControls();
}

TScaleForm::~TScaleForm() = default;

void TScaleForm::BuildControls() {
    setMinimumSize(300, 300);
    resize(520, 400);

    order_edit_ = new QComboBox(this);
    order_edit_->addItems({tr("unordered"), tr("increasing"), tr("decreasing")});
    order_edit_->setToolTip(tr("Scale order"));
    order_edit_->setStatusTip(tr("Scale order"));

    value_list_ = new QTreeWidget(this);
    value_list_->setObjectName("ValueList");
    value_list_->setColumnCount(2);
    value_list_->setHeaderLabels({tr("Value"), tr("Description")});
    value_list_->setRootIsDecorated(false);
    value_list_->setUniformRowHeights(true);
    value_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // F2, the usual edit key, and a click on the already selected row open the name editor. Double
    // clicks do not.
    value_list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    value_list_->header()->setStretchLastSection(true);
    value_list_->setColumnWidth(0, 160);
    value_list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delegate is parented to the list, so it is freed with the list.
    name_delegate_ = new TValueNameDelegate(value_list_);
    value_list_->setItemDelegate(name_delegate_);

    add_btn_ = HintedButton(tr("Add"), tr("Add a new value"), this);
    del_btn_ = HintedButton(tr("Delete"), tr("Delete current value"), this);
    edit_btn_ = HintedButton(tr("Edit..."), tr("Edit current value and its description..."), this);
    bad_btn_ = HintedButton(tr("Bad value"), tr("Set value class as bad"), this);
    neutral_btn_ = HintedButton(tr("Neutral value"), tr("Set value class as neutral"), this);
    good_btn_ = HintedButton(tr("Good value"), tr("Set value class as good"), this);
    up_btn_ = HintedButton(tr("Move up"), tr("Move current value up"), this);
    down_btn_ = HintedButton(tr("Move down"), tr("Move current value down"), this);
    bad_btn_->setIcon(ClassIcon(vcBad));
    neutral_btn_->setIcon(ClassIcon(vcNeutral));
    good_btn_->setIcon(ClassIcon(vcGood));

    std_scale_ = new QCheckBox(tr("Default scale for new attributes"), this);
    ok_btn_ = new QPushButton(tr("&OK"), this);
    ok_btn_->setDefault(true);
    cancel_btn_ = new QPushButton(tr("&Cancel"), this);
    cancel_btn_->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add_btn_, del_btn_, edit_btn_}) buttons->addWidget(b);
    buttons->addSpacing(8);
    for (QPushButton* b : {bad_btn_, neutral_btn_, good_btn_}) buttons->addWidget(b);
    buttons->addSpacing(8);
    for (QPushButton* b : {up_btn_, down_btn_}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(value_list_, 1);
    middle->addLayout(buttons);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(std_scale_);
    bottom->addStretch(1);
    bottom->addWidget(ok_btn_);
    bottom->addWidget(cancel_btn_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(order_edit_);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // This wraps a member handler so that it runs inside Guarded. The inner lambda captures the
    // handler by value because the outer call has returned long before a click arrives.
    const auto guarded = [this](void (TScaleForm::*handler)()) {
        return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    connect(add_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclAddBtnClick));
    connect(del_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclDelBtnClick));
    connect(edit_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclEditBtnClick));
    connect(bad_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclBadBtnClick));
    connect(neutral_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclNeutrBtnClick));
    connect(good_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclGoodBtnClick));
    connect(up_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclUpBtnClick));
    connect(down_btn_, &QPushButton::clicked, this, guarded(&TScaleForm::SclDnBtnClick));
    connect(ok_btn_, &QPushButton::clicked, this, &TScaleForm::accept);
    connect(cancel_btn_, &QPushButton::clicked, this, &TScaleForm::reject);
    // setCurrentIndex in LoadAttribute also emits this signal. OrderEditChange then returns early,
    // because LoadAttribute holds the updating guard.
    connect(order_edit_, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded([&] { OrderEditChange(index); }); });
    // Selection changes made while rows are filled or selected are skipped. FillValueList calls
    // UpdateControls itself once the list is complete.
    connect(value_list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!updating_) Guarded([&] { UpdateControls(); });
    });
    // itemChanged also fires when the form itself sets icons or text. That is why
    // UpdateValueClasses and the text resets in ValueListEdited run under the guard.
    connect(value_list_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { Guarded([&] { ValueListEdited(item, column); }); });
    connect(value_list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { value_menu_->popup(value_list_->viewport()->mapToGlobal(at)); });
}

void TScaleForm::BuildMenu() {
    value_menu_ = new QMenu(this);
    // Each menu command is built here. It is added to the dialog and the menu, and its handler is
    // connected through Guarded. The action is returned so UpdateControls can enable or disable it
    // with its button.
    const auto item = [this](const QString& text, const QString& hint, const QKeySequence& keys,
                             void (TScaleForm::*handler)()) {
        auto* action = new QAction(text, this);
        action->setStatusTip(hint);
        action->setToolTip(text);
        if (!keys.isEmpty()) action->setShortcut(keys);
        // On the dialog too, so the shortcut works wherever the focus is.
        addAction(action);
        value_menu_->addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
        return action;
    };
    add_item_ = item(tr("&Add value"), tr("Add a new value"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                     &TScaleForm::SclAddBtnClick);
    del_item_ = item(tr("&Delete value"), tr("Delete current value"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                     &TScaleForm::SclDelBtnClick);
    value_menu_->addSeparator();
    edit_item_ = item(tr("&Edit value and description..."), tr("Edit current value and its description..."),
                      QKeySequence(Qt::CTRL | Qt::Key_F2), &TScaleForm::SclEditBtnClick);
    // Plain F2 opens the in-place name editor. Ctrl+F2 opens the dialog for both name and
    // description.
    rename_item_ = item(tr("Edit &value"), tr("Edit current value and its description..."),
                        QKeySequence(Qt::Key_F2), &TScaleForm::RenameValueClick);
    value_menu_->addSeparator();
    // An empty key sequence gives the class marks no shortcut.
    bad_item_ = item(tr("&Bad value"), tr("Mark value as bad"), {}, &TScaleForm::SclBadBtnClick);
    neutral_item_ = item(tr("&Neutral value"), tr("Mark value as neutral"), {}, &TScaleForm::SclNeutrBtnClick);
    good_item_ = item(tr("&Good value"), tr("Mark value as good"), {}, &TScaleForm::SclGoodBtnClick);
    bad_item_->setIcon(ClassIcon(vcBad));
    neutral_item_->setIcon(ClassIcon(vcNeutral));
    good_item_->setIcon(ClassIcon(vcGood));
    value_menu_->addSeparator();
    up_item_ = item(tr("Move up"), tr("Move current value up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                    &TScaleForm::SclUpBtnClick);
    down_item_ = item(tr("Move down"), tr("Move current value down"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                      &TScaleForm::SclDnBtnClick);
    value_menu_->addSeparator();
    interval_item_ = item(tr("&Interval scale (for printouts)"), tr("Interval scale (for printouts)"), {},
                          &TScaleForm::IntervalItemClick);
    interval_item_->setCheckable(true);
    AssignMenuLetters(*value_menu_);
}

// ---------------------------------------------------------------------------

void TScaleForm::LoadAttribute(TMivoAttribute& attribute, const TMivoObject* defaultScale) {
    setWindowTitle(Q(std::string(SScale) + " " + attribute.GetName()));
    // Every handler changes only edit_ until Apply. reject drops it, so a cancelled dialog leaves
    // nothing behind.
    edit_ = std::make_unique<TScaleEdit>(attribute);
    // Both answers are reset per load. A default chosen or a large table accepted in an earlier
    // session does not carry into this one.
    default_chosen_ = false;
    large_table_accepted_ = false;
    {
        const TUpdating guard(updating_);
        order_edit_->setCurrentIndex(edit_->Scale().Order);
        // The default is known by address. The box is checked only when a source scale exists and
        // is that very object, so a null source never matches.
        std_scale_->setChecked(edit_->SourceScale() && edit_->SourceScale() == defaultScale);
    }
    FillValueList(0);
}

TMivoDiscreteScale* TScaleForm::Apply(TMivoModel& model) {
    // Apply is only for an accepted dialog whose edit is still loaded. reject and Apply both reset
    // edit_.
    MIVO_ASSERT(edit_ != nullptr && result() == QDialog::Accepted, "Scale editor: nothing confirmed to apply");
    // Compared before the old scale is freed: the default is known by
    // address, and another object may later take that address.
    const TMivoScale* source = edit_->SourceScale();
    // Compared before edit_->Apply(), because after it the old address may be reused.
    const bool wasDefault = source && model.Selected() == source;
    TMivoDiscreteScale* scale = edit_->Apply();
    edit_.reset();
    // A ticked box makes the new scale the model's default. An unticked box takes the default away
    // only if the old scale held it. Otherwise the model's choice is unchanged.
    if (default_chosen_)
        model.SetSelected(scale);
    else if (wasDefault)
        model.SetSelected(nullptr);
    // With edit_ reset, index -1 empties the list and clears the selection.
    FillValueList(-1);
    return scale;
}

// Returns -1 with no edit or no selection. The list is single-selection, so the first selected
// item is the only one.
int TScaleForm::CurrentValueIndex() const {
    if (!edit_) return -1;
    const QList<QTreeWidgetItem*> selected = value_list_->selectedItems();
    if (selected.isEmpty()) return -1;
    return value_list_->indexOfTopLevelItem(selected.front());
}

QWidget* TScaleForm::OpenNameEditor() const { return name_delegate_->OpenEditor(); }

// ---------------------------------------------------------------------------
// Refresh

void TScaleForm::FillValueList(int index) {
    {
        // clear and addTopLevelItems raise selection and item signals. Under the guard those
        // signals do nothing.
        const TUpdating guard(updating_);
        value_list_->clear();
        if (edit_) {
            const TMivoDiscreteScale& scale = edit_->Scale();
            QList<QTreeWidgetItem*> items;
            items.reserve(scale.Count());
            for (int i = 0; i < scale.Count(); ++i) {
                auto* row = new QTreeWidgetItem({Q(scale.ValueName(i)), Q(scale.ValueDescription(i))});
                row->setFlags(row->flags() | Qt::ItemIsEditable);
                items.push_back(row);
            }
            value_list_->addTopLevelItems(items);
        }
    }
    // The icons are set after all rows exist, so row i lines up with scale value i.
    UpdateValueClasses();
    SelectRow(index);
    value_list_->setFocus();
    UpdateControls();
}

void TScaleForm::UpdateValueClasses() {
    if (!edit_) return;
    const TUpdating guard(updating_);
    const TMivoDiscreteScale& scale = edit_->Scale();
    for (int i = 0; i < value_list_->topLevelItemCount(); ++i)
        value_list_->topLevelItem(i)->setIcon(0, ClassIcon(ClassOf(scale, i)));
}

void TScaleForm::SelectRow(int index) {
    const TUpdating guard(updating_);
    // topLevelItem gives null for an index past the end, so an out-of-range index clears the
    // selection just as -1 does.
    QTreeWidgetItem* row = index >= 0 ? value_list_->topLevelItem(index) : nullptr;
    if (row) {
        value_list_->setCurrentItem(row);
        row->setSelected(true);
    } else {
        value_list_->clearSelection();
        value_list_->setCurrentItem(nullptr);
    }
}

void TScaleForm::UpdateControls() {
    const TUpdating guard(updating_);
    const int k = CurrentValueIndex();
    // With no edit, n is 0, and every value command below turns off.
    const int n = edit_ ? edit_->Count() : 0;
    const bool ordered = edit_ && edit_->Scale().IsOrdered();
    const bool current = k >= 0;
    const auto enable = [](QPushButton* button, QAction* action, bool on) {
        if (button) button->setEnabled(on);
        if (action) action->setEnabled(on);
    };
    // A scale takes at most MaxScaleValues values; the editor never takes it
    // below two.
    enable(add_btn_, add_item_, edit_ && edit_->CanAdd());
    // Delete needs more than two values, so a scale never drops below two through this form.
    enable(del_btn_, del_item_, current && n > 2);
    enable(edit_btn_, edit_item_, current);
    enable(nullptr, rename_item_, current);
    // Values can be marked bad, neutral or good only on an ordered scale.
    enable(bad_btn_, bad_item_, current && ordered);
    enable(neutral_btn_, neutral_item_, current && ordered);
    enable(good_btn_, good_item_, current && ordered);
    // Up needs k in 1..n-1 and down needs k in 0..n-2. With n = 3, row 0 can only go down and row
    // 2 can only go up.
    enable(up_btn_, up_item_, k >= 1 && k < n);
    enable(down_btn_, down_item_, k >= 0 && k < n - 1);
    // OK needs at least two values, matching the check in accept.
    ok_btn_->setEnabled(n >= 2);
    interval_item_->setEnabled(edit_ != nullptr);
    interval_item_->setChecked(edit_ && edit_->Scale().Interval);
}

void TScaleForm::CommitNameEdit() { name_delegate_->CommitOpenEditor(); }

void TScaleForm::StartNameEdit(int index) {
    // An index past the end gives null, and nothing opens.
    if (QTreeWidgetItem* row = value_list_->topLevelItem(index)) {
        SelectRow(index);
        value_list_->editItem(row, 0);
    }
}

// ---------------------------------------------------------------------------
// Handlers

bool TScaleForm::ParentTableMayGrow() {
    // With no parent decision table, the attribute's scale may grow freely.
    if (!edit_->ParentTable()) return true;
    // The size the parent's table would have once one more value is added.
    const auto rules = static_cast<int>(edit_->ParentRulesAfterAdd());
    const std::string parent = edit_->Attribute().Parent()->GetName();
    switch (CheckTableSize(rules)) {
        case TTableSize::Accepted:
            return true;
        case TTableSize::Large:
            // Asked once per dialog, when the table first passes the mark.
            if (large_table_accepted_) return true;
            if (prompts_.Message(TMsgKind::Warning, Format(SLargeTable, rules, parent), TMsgButtons::YesNo) !=
                TMsgAnswer::Yes)
                return false;
            large_table_accepted_ = true;
            return true;
        case TTableSize::TooLarge:
            ShowError(prompts_, Format(STooLargeTable, rules, parent));
            return false;
    }
    // Reached only with a value outside the enumeration, and then adding is refused.
    return false;
}

void TScaleForm::SclAddBtnClick() {
    if (updating_ || !edit_) return;
    // The open editor's text is taken before the list is refilled. FillValueList clears the rows,
    // and the typed name would be lost with them.
    CommitNameEdit();
    if (!edit_->CanAdd()) return;
    if (!ParentTableMayGrow()) return;
    // The new value goes after the current one. With no selection, -1 + 1 puts it at the top; with
    // row 2 current, it goes to index 3.
    const int i = CurrentValueIndex() + 1;
    edit_->InsertValue(i);
    FillValueList(i);
    // The new row opens straight into name editing.
    StartNameEdit(i);
}

void TScaleForm::SclDelBtnClick() {
    // The open name is taken first, and the index is read afterwards from the refreshed state.
    if (!updating_) CommitNameEdit();
    const int k = CurrentValueIndex();
    if (updating_ || k < 0 || edit_->Count() <= 2) return;
    edit_->DeleteValue(k);
    // Keeps the selection in range. With 4 values and index 3 deleted, 3 remain and the selection
    // moves to index 2.
    FillValueList(std::min(k, edit_->Count() - 1));
}

void TScaleForm::SclEditBtnClick() {
    if (!updating_) CommitNameEdit();
    const int k = CurrentValueIndex();
    if (updating_ || k < 0) return;
    const TMivoDiscreteScale& scale = edit_->Scale();
    TNameDescEditForm form(prompts_, this);
    form.Load(Format((std::string(SEditing) + " %d. " + SAttributeValue + " %s").c_str(), k + 1,
                     edit_->Attribute().GetName()),
              scale.ValueName(k), scale.ValueDescription(k));
    // The check reads edit_->Scale() when it runs, so it sees the scale as it is then, with k as
    // the value's index.
    form.SetNameCheck([this, k](const std::string& name) { return ValueNameProblem(edit_->Scale(), k, name); });
    // A cancelled dialog changes nothing.
    if (prompts_.Exec(form, "NameDescEdit") != QDialog::Accepted) return;
    edit_->SetValueName(k, form.Name());
    edit_->SetValueDescription(k, form.Description());
    FillValueList(k);
}

void TScaleForm::RenameValueClick() {
    const int k = CurrentValueIndex();
    if (updating_ || k < 0) return;
    StartNameEdit(k);
}

void TScaleForm::ValueListEdited(QTreeWidgetItem* item, int column) {
    if (updating_ || !edit_ || column != 0) return;
    const int k = value_list_->indexOfTopLevelItem(item);
    if (k < 0) return;
    const std::string typed = item->text(0).toStdString();
    // The typed text is passed through BlankBreaks, and the result is what is compared and stored.
    const std::string name = BlankBreaks(typed);
    // The name itself is unchanged, so there is nothing to store. The cell only shows the cleaned
    // text, set under the guard so itemChanged does not come back here.
    if (name == edit_->Scale().ValueName(k)) {
        if (name != typed) {
            const TUpdating guard(updating_);
            item->setText(0, Q(name));
        }
        return;
    }
    const std::string problem = ValueNameProblem(edit_->Scale(), k, name);
    // The guard covers both text resets below.
    const TUpdating guard(updating_);
    if (!problem.empty()) {
        // A refused name is replaced by the stored one before the error shows, so the list and the
        // scale agree.
        item->setText(0, Q(edit_->Scale().ValueName(k)));  // the old name stays
        ShowError(prompts_, problem);
        return;
    }
    edit_->SetValueName(k, name);
    if (name != typed) item->setText(0, Q(name));
}

void TScaleForm::MarkCurrent(void (TScaleEdit::*mark)(int)) {
    const int k = CurrentValueIndex();
    if (updating_ || k < 0) return;
    (edit_.get()->*mark)(k);
    // Only the icons and controls are refreshed. The rows are not rebuilt, so the selection
    // survives.
    UpdateValueClasses();
    UpdateControls();
}

void TScaleForm::SclBadBtnClick() { MarkCurrent(&TScaleEdit::MarkBad); }

void TScaleForm::SclNeutrBtnClick() { MarkCurrent(&TScaleEdit::MarkNeutral); }

void TScaleForm::SclGoodBtnClick() { MarkCurrent(&TScaleEdit::MarkGood); }

void TScaleForm::SclUpBtnClick() {
    if (!updating_) CommitNameEdit();
    const int k = CurrentValueIndex();
    if (updating_ || k < 1) return;
    edit_->MoveValueUp(k);
    // The selection follows the moved value to its new row.
    FillValueList(k - 1);
}

void TScaleForm::SclDnBtnClick() {
    if (!updating_) CommitNameEdit();
    const int k = CurrentValueIndex();
    if (updating_ || k < 0 || k >= edit_->Count() - 1) return;
    edit_->MoveValueDown(k);
    // The check above keeps k + 1 within the list.
    FillValueList(k + 1);
}

void TScaleForm::IntervalItemClick() {
    if (updating_ || !edit_) return;
    // The action is checkable, so by the time triggered fires it already holds its new state,
    // which is written into the scale.
    edit_->SetInterval(interval_item_->isChecked());
    UpdateControls();
}

void TScaleForm::OrderEditChange(int index) {
    // The combo's item order gives the index the meaning of Order: 0 unordered, 1 increasing, 2
    // decreasing. -1 means nothing is chosen, and the same order is a no-op.
    if (updating_ || !edit_ || index < 0 || index == edit_->Scale().Order) return;
    CommitNameEdit();
    edit_->SetOrder(static_cast<std::uint8_t>(index));
    // Rows are rebuilt and the current row kept, since a change of order can change the class
    // icons and the enabled commands.
    FillValueList(CurrentValueIndex());
}

void TScaleForm::accept() {
    Guarded([&] {
        // An open in-place edit is taken first, as the user sees it.
        CommitNameEdit();
        // Fewer than two values keep the dialog open, as does a repeated name below.
        if (!edit_ || edit_->Count() < 2) return;
        if (const auto repeated = RepeatedValueName(edit_->Scale())) {
            ShowError(prompts_, Format(SValueNamesRepeated, *repeated));
            return;
        }
        // The checkbox is read only on acceptance, for Apply to use.
        default_chosen_ = std_scale_->isChecked();
        QDialog::accept();
    });
}

void TScaleForm::reject() {
    // Dropping the edit discards every change of this session.
    edit_.reset();
    FillValueList(-1);
    QDialog::reject();
}

void TScaleForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A scale with one value opens its name for editing at once. The zero-delay timer waits until
    // the dialog is really shown, so the editor opens on a visible list.
    if (edit_ && edit_->Count() == 1) QTimer::singleShot(0, this, [this] { StartNameEdit(0); });
}

}  // namespace mivo
