/*
 * Builds the three-page Settings dialog and moves values between its controls and a model's
 * settings record. The constructor builds each page with small helpers that create the controls
 * and point the public members at them. It wires the buttons through Guarded and then loads a
 * default record, so every control holds a value before any model is loaded. Run remembers the
 * model, loads its record, picks the pages and runs the dialog modally. On OK, StoreSettings
 * copies the record, overwrites the shown fields from the controls, and replaces the model's
 * record only when the copy differs. The remembered model pointer is cleared by done on cancel, by
 * StoreSettings, and by a guard in Run.
 */
#include "model/MivoModel.h"

#include "reports/ui/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ErrorDisplay.h"
#include "platform/Prompts.h"
#include "platform/QtColour.h"
#include "platform/QtWindowFit.h"

namespace mivo {
namespace {

// Members of WeightShow, in the order of the weights check list.
constexpr int WeightShowItems = 4;

// Every caption becomes an unchecked, checkable item. The height is fixed so that all rows show
// without scrolling: one row's height times the row count, plus both frame edges, plus 4 pixels of
// slack. For example, 4 rows of 20 px with a 1 px frame give 80 + 2 + 4 = 86.
QListWidget* MakeCheckList(std::initializer_list<const char*> captions, QWidget* parent) {
    auto* list = new QListWidget(parent);
    for (const char* caption : captions) {
        auto* item = new QListWidgetItem(QString::fromUtf8(caption), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    const int rows = static_cast<int>(captions.size());
    list->setFixedHeight(list->sizeHintForRow(0) * rows + 2 * list->frameWidth() + 4);
    return list;
}

// `row` must name an existing item, because the item is dereferenced without a check.
bool IsChecked(const QListWidget& list, int row) { return list.item(row)->checkState() == Qt::Checked; }

void SetChecked(QListWidget& list, int row, bool checked) {
    list.item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// A drop-down list: a choice among its items, never typed text.
QComboBox* MakeCombo(std::initializer_list<const char*> items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    for (const char* item : items) combo->addItem(QString::fromUtf8(item));
    return combo;
}

// An item index from a stored byte; a value outside the items picks the
// nearest one.
void SetIndex(QComboBox& combo, int index) { combo.setCurrentIndex(std::clamp(index, 0, combo.count() - 1)); }

// A Boolean held by a two-item combo: item 0 stands for `first`.
void SetChoice(QComboBox& combo, bool value, bool first) { combo.setCurrentIndex(value == first ? 0 : 1); }
// Reverses SetChoice: index 0 yields `first`, any other index yields its opposite. For DimCombo,
// `first` is false, so item 1 ("transposed") reads back as true.
bool Choice(const QComboBox& combo, bool first) { return combo.currentIndex() == 0 ? first : !first; }

// QSpinBox clamps any value set later into [minimum, maximum], so a stored value outside the range
// shows as the nearest bound.
QSpinBox* MakeSpin(int minimum, int maximum, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    return spin;
}

// Only the bold, italic and underline flags are read; any other bits of `style` have no control.
void LoadStyle(TFontStyles style, QCheckBox& bold, QCheckBox& italic, QCheckBox& underline) {
    bold.setChecked((style & fsBold) != 0);
    italic.setChecked((style & fsItalic) != 0);
    underline.setChecked((style & fsUnderline) != 0);
}

// The style starts from zero, so only these three flags can come back. Bold and underlined checked
// give fsBold | fsUnderline.
TFontStyles StoredStyle(const QCheckBox& bold, const QCheckBox& italic, const QCheckBox& underline) {
    TFontStyles style = 0;
    if (bold.isChecked()) style |= fsBold;
    if (italic.isChecked()) style |= fsItalic;
    if (underline.isChecked()) style |= fsUnderline;
    return style;
}

// A group box with the colour swatch and its three style boxes.
QGroupBox* MakeValueGroup(const char* title, TColourSwatch*& panel, QCheckBox*& bold, QCheckBox*& italic,
                          QCheckBox*& underline, QWidget* parent) {
    // The new widgets are children of the group. The reference parameters let the caller's members
    // point at them, and LoadControls and StoreControls rely on that.
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QHBoxLayout(group);
    panel = new TColourSwatch(group);
    bold = new QCheckBox(QStringLiteral("bold"), group);
    italic = new QCheckBox(QStringLiteral("italic"), group);
    underline = new QCheckBox(QStringLiteral("underlined"), group);
    layout->addWidget(panel);
    layout->addWidget(bold);
    layout->addWidget(italic);
    layout->addWidget(underline);
    layout->addStretch();
    return group;
}

// The list pointer is handed back through `list`, and the group box is returned for the caller's
// layout.
QGroupBox* MakeShowBox(QListWidget*& list, std::initializer_list<const char*> captions, QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Show"), parent);
    auto* layout = new QVBoxLayout(box);
    list = MakeCheckList(captions, box);
    layout->addWidget(list);
    return box;
}

// A page that scrolls when the dialog is smaller than its contents; it
// asks for its contents' whole size.
class TScrollingPage final : public QScrollArea {
public:
    // Resizable contents follow the area's size, so scroll bars appear only when the area is
    // smaller than the contents' hint.
    explicit TScrollingPage(QWidget* contents) {
        setWidget(contents);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }
    // The contents' hint plus the frame on both sides. The dialog's own sizeHint then covers the
    // whole page, which the window-fitting calls in FitToArea and showEvent use.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

}  // namespace

// The fixed policy keeps the swatch at its minimum size instead of stretching with the layout.
TColourSwatch::TColourSwatch(QWidget* parent) : QPushButton(parent) {
    setMinimumSize(48, 24);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Colour"));
}

void TColourSwatch::SetColor(TColor color) {
    color_ = color;
    update();
}

// The button is painted first, then the colour on top, inset from its edges. A 48×24 button gives
// the rectangle (5,5) to (41,17), which is filled and then outlined in the text colour.
void TColourSwatch::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(5, 5, -6, -6);
    painter.fillRect(swatch, ToQColor(color_));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch);
}

// The pages are built before the connections, because the swatch connections dereference BadPanel
// and GoodPanel, which MakeReportPage assigns.
TSettingsForm::TSettingsForm(TPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("SettingsForm"));

    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->addTab(new TScrollingPage(MakeReportPage()), QStringLiteral("&Report"));
    Pages->addTab(new TScrollingPage(MakeImportExportPage()), QStringLiteral("&Import/Export"));
    Pages->addTab(new TScrollingPage(MakeAdvancedPage()), QStringLiteral("&Advanced"));
    layout->addWidget(Pages);

    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    ResetBtn = new QPushButton(QStringLiteral("Default"), this);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    OkBtn->setDefault(true);
    ResetBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(ResetBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // Each handler runs inside Guarded, so an exception from accepting, resetting or the colour
    // dialog goes to the error display instead of leaving the slot.
    connect(OkBtn, &QPushButton::clicked, this, [this] { Guarded([this] { accept(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { Guarded([this] { reject(); }); });
    connect(ResetBtn, &QPushButton::clicked, this, [this] { Guarded([this] { ResetBtnClick(); }); });
    connect(BadPanel, &QPushButton::clicked, this, [this] { Guarded([this] { PanelClick(*BadPanel); }); });
    connect(GoodPanel, &QPushButton::clicked, this, [this] { Guarded([this] { PanelClick(*GoodPanel); }); });

    // A fresh record fills the controls, so a dialog shown before any LoadSettings still holds
    // defined values.
    LoadControls(TMivoSettings{});
}

QWidget* TSettingsForm::MakeReportPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    PageCheck = new QCheckBox(QStringLiteral("Each section on new page"), page);
    // The check box spans both columns of row 0; the two value groups share row 1.
    grid->addWidget(PageCheck, 0, 0, 1, 2);
    grid->addWidget(MakeValueGroup("Bad values", BadPanel, BBCheck, BICheck, BUCheck, page), 1, 0);
    grid->addWidget(MakeValueGroup("Good values", GoodPanel, GBCheck, GICheck, GUCheck, page), 1, 1);

    auto* functions = new QGroupBox(QStringLiteral("Functions"), page);
    auto* functionsLayout = new QVBoxLayout(functions);
    functionsLayout->addWidget(MakeShowBox(
        FShowCheckList, {"weights", "rule numbers", "complex rules", "entered rules only"}, functions));
    functionsLayout->addStretch();
    grid->addWidget(functions, 2, 0);

    auto* weights = new QGroupBox(QStringLiteral("Weights"), page);
    auto* weightsLayout = new QVBoxLayout(weights);
    auto* decimals = new QFormLayout;
    DecEdit = MakeSpin(0, 5, weights);
    decimals->addRow(QStringLiteral("Decimal places:"), DecEdit);
    weightsLayout->addLayout(decimals);
    weightsLayout->addWidget(MakeShowBox(WShowCheckList,
                                         {"local weights", "global weights", "normalized local weights",
                                          "normalized global weights"},
                                         weights));
    grid->addWidget(weights, 2, 1);

    auto* evaluation = new QGroupBox(QStringLiteral("Evaluation"), page);
    auto* evaluationLayout = new QFormLayout(evaluation);
    ColEdit = MakeSpin(1, 20, evaluation);
    TrimEdit = MakeSpin(0, 100, evaluation);
    evaluationLayout->addRow(QStringLiteral("Number of columns:"), ColEdit);
    evaluationLayout->addRow(QStringLiteral("Trim characters:"), TrimEdit);
    grid->addWidget(evaluation, 3, 0);
    // The stretch on the empty row below the last group keeps the groups packed at the top when
    // the page is taller than they are.
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TSettingsForm::MakeImportExportPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* options = new QGroupBox(QStringLiteral("Option data format"), page);
    auto* optionsForm = new QFormLayout(options);
    // The item order is the stored meaning: OdtCombo's index goes directly into OptDataType, so
    // reordering items changes what saved values mean.
    OdtCombo = MakeCombo({"base 0", "base 1", "text"}, options);
    AttCombo = MakeCombo({"all", "basic"}, options);
    DimCombo = MakeCombo({"normal (attributes \\ options)", "transposed (options \\ attributes)"}, options);
    LevCombo = MakeCombo({"indent", "no indent"}, options);
    optionsForm->addRow(QStringLiteral("Option values:"), OdtCombo);
    optionsForm->addRow(QStringLiteral("Attributes:"), AttCombo);
    optionsForm->addRow(QStringLiteral("Orientation:"), DimCombo);
    optionsForm->addRow(QStringLiteral("Indent:"), LevCombo);
    layout->addWidget(options);

    auto* functions = new QGroupBox(QStringLiteral("Function data format"), page);
    auto* functionsForm = new QFormLayout(functions);
    FncOdtCombo = MakeCombo({"base 0", "base 1", "text"}, functions);
    RulCombo = MakeCombo({"all", "only entered"}, functions);
    FmtCombo = MakeCombo({"from <tab> to", "from:to", "*; <=; >="}, functions);
    functionsForm->addRow(QStringLiteral("Attribute values:"), FncOdtCombo);
    functionsForm->addRow(QStringLiteral("Rules:"), RulCombo);
    functionsForm->addRow(QStringLiteral("Interval format:"), FmtCombo);
    layout->addWidget(functions);
    layout->addStretch();
    return page;
}

QWidget* TSettingsForm::MakeAdvancedPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    LinkCheck = new QCheckBox(QStringLiteral("Link equal attributes"), page);
    UndoCheck = new QCheckBox(QStringLiteral("Undo/Redo"), page);
    layout->addWidget(LinkCheck);
    layout->addWidget(UndoCheck);
    layout->addStretch();
    return page;
}

// Tabs 1 and 2 are only hidden, so their controls keep their loaded values and StoreControls still
// writes them back unchanged.
void TSettingsForm::SetPages(bool full) {
    Pages->setTabVisible(1, full);
    Pages->setTabVisible(2, full);
    Pages->setCurrentIndex(0);
}

// With a null model, model_ becomes null and the controls keep whatever they showed before.
void TSettingsForm::LoadSettings(TMivoModel* model, const TMivoSettings* settings) {
    model_ = model;
    if (!model_) return;
    LoadControls(settings ? *settings : model_->Settings);
}

void TSettingsForm::LoadControls(const TMivoSettings& s) {
    PageCheck->setChecked(s.PageBreak);
    BadPanel->SetColor(s.BadColor);
    GoodPanel->SetColor(s.GoodColor);
    LoadStyle(s.BadFontStyle, *BBCheck, *BICheck, *BUCheck);
    LoadStyle(s.GoodFontStyle, *GBCheck, *GICheck, *GUCheck);
    SetChecked(*FShowCheckList, 0, s.ShowWeights);
    SetChecked(*FShowCheckList, 1, s.ShowNum);
    SetChecked(*FShowCheckList, 2, s.ComplexRules);
    SetChecked(*FShowCheckList, 3, s.EnteredOnly);
    // Row i of the weights list mirrors member i of WeightShow for the first WeightShowItems
    // members.
    for (int member = 0; member < WeightShowItems; ++member)
        SetChecked(*WShowCheckList, member, s.WeightShow.test(static_cast<std::size_t>(member)));
    DecEdit->setValue(s.WeightDec);
    ColEdit->setValue(s.EvalColumns());
    TrimEdit->setValue(s.EvalTrim);

    // A stored byte beyond the items is clamped by SetIndex. OptDataType 7 shows as item 2,
    // "text", and is stored back as 2.
    SetIndex(*OdtCombo, s.OptDataType);
    SetChoice(*AttCombo, s.OptDataAll, true);
    SetChoice(*DimCombo, s.OptTranspose, false);
    SetChoice(*LevCombo, s.OptLevels, true);
    SetIndex(*FncOdtCombo, s.FncDataType);
    SetChoice(*RulCombo, s.FncDataAll, true);
    SetIndex(*FmtCombo, s.FncFormatType);

    LinkCheck->setChecked(s.Linking);
    UndoCheck->setChecked(s.Undoing);
}

// Only the fields that have controls are written; every other field of `s` keeps the value the
// caller put there.
void TSettingsForm::StoreControls(TMivoSettings& s) const {
    s.PageBreak = PageCheck->isChecked();
    s.BadColor = BadPanel->Color();
    s.GoodColor = GoodPanel->Color();
    s.BadFontStyle = StoredStyle(*BBCheck, *BICheck, *BUCheck);
    s.GoodFontStyle = StoredStyle(*GBCheck, *GICheck, *GUCheck);
    s.ShowWeights = IsChecked(*FShowCheckList, 0);
    s.ShowNum = IsChecked(*FShowCheckList, 1);
    s.ComplexRules = IsChecked(*FShowCheckList, 2);
    s.EnteredOnly = IsChecked(*FShowCheckList, 3);
    // Members past the four shown carry no meaning yet and stay set.
    s.WeightShow = FullValueSet();
    // Starting from the full set and clearing unchecked rows keeps the later members set.
    // Unchecking only row 1 gives the full set minus member 1.
    for (int member = 0; member < WeightShowItems; ++member)
        if (!IsChecked(*WShowCheckList, member)) s.WeightShow.reset(static_cast<std::size_t>(member));
    s.WeightDec = DecEdit->value();
    s.EvalCol = ColEdit->value();
    s.EvalTrim = TrimEdit->value();

    // The combos are not editable and have items, so currentIndex is 0 to 2 here and fits in the
    // byte.
    s.OptDataType = static_cast<std::uint8_t>(OdtCombo->currentIndex());
    s.OptDataAll = Choice(*AttCombo, true);
    s.OptTranspose = Choice(*DimCombo, false);
    s.OptLevels = Choice(*LevCombo, true);
    s.FncDataType = static_cast<std::uint8_t>(FncOdtCombo->currentIndex());
    s.FncDataAll = Choice(*RulCombo, true);
    s.FncFormatType = static_cast<std::uint8_t>(FmtCombo->currentIndex());

    s.Linking = LinkCheck->isChecked();
    s.Undoing = UndoCheck->isChecked();
}

// model_ is cleared before the comparison, so both later returns leave the dialog without a model.
// Starting from a copy of the model's record keeps the fields the controls don't cover. The
// equality test keeps an unchanged OK from marking the model modified.
bool TSettingsForm::StoreSettings() {
    if (!model_) return false;
    TMivoModel& model = *model_;
    model_ = nullptr;
    TMivoSettings stored = model.Settings;
    StoreControls(stored);
    if (stored == model.Settings) return false;
    model.Settings = std::move(stored);
    model.Modified = true;
    return true;
}

// `changed` is false on every path that does not store. The guard clears model_ on any exit from
// Run, including an exception from Exec.
int TSettingsForm::Run(TMivoModel& model, bool full, bool* changed) {
    if (changed) *changed = false;
    struct TForget {
        TMivoModel*& model;
        ~TForget() { model = nullptr; }
    } forget{model_};
    LoadSettings(&model);
    SetPages(full);
    // StoreSettings runs only after Accepted; done has already cleared the model on any other
    // result.
    const int result = prompts_.Exec(*this, "SettingsForm");
    if (result == QDialog::Accepted) {
        const bool stored = StoreSettings();
        if (changed) *changed = stored;
    }
    return result;
}

// The same model stays remembered, so OK still stores into it. Without a model, LoadSettings
// returns early and the controls keep their values.
void TSettingsForm::ResetBtnClick() {
    const TMivoSettings defaults;
    LoadSettings(model_, &defaults);
}

// The colour dialog edits a local copy, and the swatch changes only when Colour reports a choice.
void TSettingsForm::PanelClick(TColourSwatch& panel) {
    TColor colour = panel.Color();
    if (prompts_.Colour(colour)) panel.SetColor(colour);
}

void TSettingsForm::done(int result) {
    // A cancelled dialog stores nothing, so the model is no longer needed;
    // after OK the caller stores, which forgets it.
    if (result != QDialog::Accepted) model_ = nullptr;
    QDialog::done(result);
}

// The size hint includes the full page contents through TScrollingPage, so the fit asks for the
// whole dialog first.
void TSettingsForm::FitToArea(const QRect& area) { FitWindowToArea(*this, sizeHint(), area, true); }

void TSettingsForm::showEvent(QShowEvent* event) {
    // The report page becomes current on every showing, even if another tab was current when the
    // dialog last closed.
    Pages->setCurrentIndex(0);
    // Its whole size where the screen has room; else the pages scroll and
    // the buttons stay in sight.
    FitWindowToScreen(*this, sizeHint(), true);
    QDialog::showEvent(event);
}

}  // namespace mivo
