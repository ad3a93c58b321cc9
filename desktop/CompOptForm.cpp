/*
 * Runs the dialog that picks one main option in a combo box and, in a check list, the options to
 * compare it with, then returns their indexes. LoadModel fills both widgets with the model's
 * option names in the same order. The main option's list entry is disabled, so it is never counted
 * as ticked. Changes made by code run under the busy_ flag, which makes the change handlers return
 * at once; the code then calls MainOptSelChange or OptSelClick itself once the widgets agree.
 */
#include "desktop/CompOptForm.h"

#include "platform/QtFontSource.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/Mnemonics.h"
#include "platform/ErrorDisplay.h"

namespace mivo {

namespace {

// Sets a flag for the lifetime of the scope.
class TBusyScope {
public:
    // Leaving the scope sets the flag to false, not to its earlier value, so the scopes in this
    // file follow one another and are never nested.
    explicit TBusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TBusyScope() { flag_ = false; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

TCompOptForm::TCompOptForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Compare options");
    setObjectName("CompOptForm");
    auto* layout = new QVBoxLayout(this);
    auto* mainLabel = new QLabel("Compare &option", this);
    MainOptSel = new QComboBox(this);
    mainLabel->setBuddy(MainOptSel);
    auto* withLabel = new QLabel("&with", this);
    OptSel = new QListWidget(this);
    withLabel->setBuddy(OptSel);
    OptSel->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(mainLabel);
    layout->addWidget(MainOptSel);
    layout->addWidget(withLabel);
    layout->addWidget(OptSel, 1);

    CompPopMenu = new QMenu(this);
    QAction* selAll = CompPopMenu->addAction("Select all options");
    QAction* unSelAll = CompPopMenu->addAction("Deselect all options");
    connect(selAll, &QAction::triggered, this, [this] { Guarded([&] { SelAllClick(); }); });
    connect(unSelAll, &QAction::triggered, this, [this] { Guarded([&] { UnSelAllClick(); }); });
    AssignMenuLetters(*CompPopMenu);
    connect(OptSel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { CompPopMenu->popup(OptSel->viewport()->mapToGlobal(at)); });

    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("&Compare", this);
    CancelBtn = new QPushButton("Cancel", this);
    OKBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Closes with DialogOk only while a comparison is possible; Execute checks the button
        // again after the dialog returns.
        if (OKBtn->isEnabled()) done(DialogOk);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(DialogCancel); });
    // This signal also fires on index changes made by code; those run under busy_, so the handler
    // returns without doing anything.
    connect(MainOptSel, &QComboBox::currentIndexChanged, this, [this] { Guarded([&] { MainOptSelChange(); }); });
    connect(OptSel, &QListWidget::itemChanged, this, [this] { Guarded([&] { OptSelClick(); }); });
    OKBtn->setEnabled(false);
    MainOptSel->setEnabled(false);
}

// Checks whether both widgets already hold the model's option names, position by position, so that
// a reload can keep the user's ticks and main choice.
bool TCompOptForm::SameOptions(const TMivoModel& model) const {
    const int n = model.OptionCount();
    if (OptSel->count() != n || MainOptSel->count() != n) return false;
    for (int i = 0; i < n; ++i) {
        const QString name = ToQString(model.OptionName(i));
        if (OptSel->item(i)->text() != name || MainOptSel->itemText(i) != name) return false;
    }
    return true;
}

void TCompOptForm::LoadModel(const TMivoModel* model) {
    // Opening the dialog again for the same model with unchanged options keeps the earlier
    // choices; any other model, or null, empties both widgets first.
    if (model != nullptr && model == optModel_ && SameOptions(*model)) return;
    {
        TBusyScope busy(busy_);
        OptSel->clear();
        MainOptSel->clear();
    }
    optModel_ = model;
    if (model != nullptr) FillOptions(*model);
    else OKBtn->setEnabled(false);
}

void TCompOptForm::FillOptions(const TMivoModel& model) {
    {
        TBusyScope busy(busy_);
        for (const std::string& name : model.Options()) {
            MainOptSel->addItem(ToQString(name));
            auto* item = new QListWidgetItem(ToQString(name), OptSel);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
        // Enabling OK here is only provisional: the MainOptSelChange call below recounts the ticks
        // and, with none ticked, turns OK off again.
        const bool several = model.OptionCount() > 1;
        OKBtn->setEnabled(several);
        MainOptSel->setEnabled(several);
        // With a single option the box stays disabled at -1, so GetSelection starts with -1, which
        // Execute rejects.
        MainOptSel->setCurrentIndex(-1);
    }
    if (MainOptSel->isEnabled()) {
        TBusyScope busy(busy_);
        MainOptSel->setCurrentIndex(0);
    }
    // Called directly because the index change above ran under busy_. For options A, B and C, A
    // becomes the main option, its list entry is disabled, and OK stays off until B or C is
    // ticked.
    if (MainOptSel->isEnabled()) MainOptSelChange();
}

void TCompOptForm::MainOptSelChange() {
    if (busy_) return;
    {
        TBusyScope busy(busy_);
        const int main = MainOptSel->currentIndex();
        for (int i = 0; i < OptSel->count(); ++i) {
            QListWidgetItem* item = OptSel->item(i);
            Qt::ItemFlags flags = item->flags();
            // Only the main option's entry loses ItemIsEnabled; a tick it had stays but is ignored
            // when counting. If C is the only ticked option and becomes the main one, OK turns
            // off.
            item->setFlags(i == main ? flags & ~Qt::ItemIsEnabled : flags | Qt::ItemIsEnabled);
        }
        if (main >= 0 && main < OptSel->count()) OptSel->setCurrentRow(main);
    }
    OptSelClick();
}

void TCompOptForm::OptSelClick() {
    if (busy_) return;
    // With a single option there is nothing to compare it with, whatever
    // is ticked.
    OKBtn->setEnabled(OptSel->count() > 1 && CheckedCount() > 0);
}

int TCompOptForm::CheckedCount() const {
    int count = 0;
    for (int i = 0; i < OptSel->count(); ++i) {
        const QListWidgetItem* item = OptSel->item(i);
        if ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked) ++count;
    }
    return count;
}

void TCompOptForm::CheckAll(bool checked) {
    {
        TBusyScope busy(busy_);
        // Runs under busy_ so that itemChanged does not recount once per entry; the disabled main
        // entry is ticked too, but it is not counted.
        for (int i = 0; i < OptSel->count(); ++i) OptSel->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    OptSelClick();
}

void TCompOptForm::SelAllClick() { CheckAll(true); }
void TCompOptForm::UnSelAllClick() { CheckAll(false); }

std::vector<int> TCompOptForm::GetSelection() const {
    // The main option's index comes first, then every ticked enabled entry in list order: main B
    // (1) with A and C ticked gives {1, 0, 2}.
    std::vector<int> selection{MainOptSel->currentIndex()};
    for (int i = 0; i < OptSel->count(); ++i) {
        const QListWidgetItem* item = OptSel->item(i);
        if ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked) selection.push_back(i);
    }
    return selection;
}

std::vector<int> TCompOptForm::Execute(TPrompts& prompts, const TMivoModel& model) {
    LoadModel(&model);
    if (prompts.Exec(*this, "CompareOptions") != DialogOk || !OKBtn->isEnabled()) return {};
    std::vector<int> selection = GetSelection();
    // Only a main option that exists, compared with at least one other.
    if (selection.size() < 2 || selection[0] < 0 || selection[0] >= model.OptionCount()) return {};
    return selection;
}

}  // namespace mivo
