// The settings dialog: controls loaded from and stored into a model's
// settings record, its pages, colour swatches, "Default", and the model it
// remembers for one round only.
#include "model/MivoModel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include "reports/ui/SettingsForm.h"
#include "reports/ui/tests/DialogTest.h"

namespace mivo {
namespace {

// A record with every field the dialog edits away from its default.
TMivoSettings Unusual() {
    TMivoSettings s;
    s.Linking = true;
    s.Undoing = false;
    s.WeightShow.reset(0);
    s.WeightShow.reset(3);
    s.PageBreak = true;
    s.BadColor = 0x02ABCDEF;  // bits above the colour must survive
    s.GoodColor = 0x00102030;
    s.BadFontStyle = fsItalic | fsUnderline;
    s.GoodFontStyle = 0;
    s.WeightDec = 3;
    s.EvalCol = 12;
    s.EvalTrim = 40;
    s.ShowWeights = false;
    s.ShowNum = false;
    s.ComplexRules = false;
    s.EnteredOnly = true;
    s.OptDataType = 2;
    s.OptDataAll = false;
    s.OptTranspose = true;
    s.OptLevels = false;
    s.FncDataType = 0;
    s.FncDataAll = false;
    s.FncFormatType = 2;
    return s;
}

// Each test gets a fresh fixture; the model and prompts come from TDialogTest, and the form is
// built after them because base subobjects are initialised before members, so the prompts exist
// when the form takes them.
class SettingsFormTest : public TDialogTest {
protected:
    TSettingsForm form{prompts};
};

// A column count of 0 is shown as 5, so the stored record differs from the loaded one:
// StoreSettings reports a change and the model is marked modified.
TEST_F(SettingsFormTest, UnsetColumnCountShowsAndStoresFive) {
    model.Settings.EvalCol = 0;
    form.LoadSettings(&model);
    EXPECT_EQ(form.ColEdit->value(), 5);
    EXPECT_TRUE(form.StoreSettings());
    EXPECT_EQ(model.Settings.EvalCol, 5);
    EXPECT_TRUE(model.Modified);
}

TEST_F(SettingsFormTest, StoringUntouchedControlsChangesNothingAndLeavesTheModelUnmarked) {
    // Both the default record and one with every edited field changed must survive a load followed
    // by a store unchanged.
    for (const TMivoSettings& settings : {TMivoSettings{}, Unusual()}) {
        TMivoSettings loaded = settings;
        loaded.EvalCol = 7;  // a set count shows as it is
        model.Settings = loaded;
        form.LoadSettings(&model);
        // A false result means no control produced a value different from the record it was loaded
        // from.
        EXPECT_FALSE(form.StoreSettings());
        EXPECT_EQ(model.Settings, loaded);
        EXPECT_FALSE(model.Modified);
    }
}

TEST_F(SettingsFormTest, ControlsCarryEveryEditedFieldAndNoOther) {
    TMivoSettings shown = Unusual();
    model.Settings.ReportParts.reset(4);
    model.Settings.FontSize = 14;
    model.Settings.FontName = "Courier New";
    const TMivoSettings before = model.Settings;
    // The second argument makes the controls show `shown` rather than the model's own record, but
    // storing still writes into model.Settings.
    form.LoadSettings(&model, &shown);
    EXPECT_TRUE(form.StoreSettings());

    // The result takes every edited field from `shown`, while the fields this dialog has no
    // controls for keep the model's values.
    TMivoSettings expected = shown;
    expected.ReportParts = before.ReportParts;  // the report dialog's fields stay
    expected.FontSize = before.FontSize;
    expected.FontName = before.FontName;
    EXPECT_EQ(model.Settings, expected);
    EXPECT_EQ(model.Settings.BadColor, 0x02ABCDEFu);
    EXPECT_TRUE(model.Modified);
}

TEST_F(SettingsFormTest, ControlsStandForTheirFields) {
    model.Settings = TMivoSettings{};
    form.LoadSettings(&model);
    EXPECT_EQ(form.OdtCombo->currentText(), "base 1");
    EXPECT_EQ(form.AttCombo->currentText(), "all");
    EXPECT_EQ(form.DimCombo->currentText(), "normal (attributes \\ options)");
    EXPECT_EQ(form.LevCombo->currentText(), "indent");
    EXPECT_EQ(form.FmtCombo->currentText(), "from:to");
    EXPECT_TRUE(form.BBCheck->isChecked());
    EXPECT_FALSE(form.BICheck->isChecked());
    EXPECT_TRUE(form.GICheck->isChecked());
    EXPECT_TRUE(form.UndoCheck->isChecked());
    // With no editable combo, currentText is always one of the listed entries, so the texts above
    // are fixed labels for the field values.
    for (QComboBox* combo : {form.OdtCombo, form.AttCombo, form.DimCombo, form.LevCombo, form.FncOdtCombo,
                             form.RulCombo, form.FmtCombo})
        EXPECT_FALSE(combo->isEditable());

    // Each control change below is matched by one expectation after the store: DimCombo 1 sets
    // OptTranspose, AttCombo 1 and RulCombo 1 clear the two "all" flags, FmtCombo 0 gives
    // FncFormatType 0, and FShowCheckList item 3 sets EnteredOnly.
    form.DimCombo->setCurrentIndex(1);
    form.AttCombo->setCurrentIndex(1);
    form.RulCombo->setCurrentIndex(1);
    form.FmtCombo->setCurrentIndex(0);
    form.GUCheck->setChecked(true);
    form.FShowCheckList->item(3)->setCheckState(Qt::Checked);
    form.TrimEdit->setValue(8);
    ASSERT_TRUE(form.StoreSettings());
    EXPECT_TRUE(model.Settings.OptTranspose);
    EXPECT_FALSE(model.Settings.OptDataAll);
    EXPECT_FALSE(model.Settings.FncDataAll);
    EXPECT_EQ(model.Settings.FncFormatType, 0);
    EXPECT_EQ(model.Settings.GoodFontStyle, fsBold | fsItalic | fsUnderline);
    EXPECT_TRUE(model.Settings.EnteredOnly);
    EXPECT_EQ(model.Settings.EvalTrim, 8);
}

// The list item index is the set member, so unchecking item 1 removes exactly member 1 from an
// otherwise full WeightShow.
TEST_F(SettingsFormTest, UncheckingGlobalWeightsLeavesEveryMemberButOne) {
    form.LoadSettings(&model);
    form.WShowCheckList->item(1)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(form.StoreSettings());
    TValueSet expected = FullValueSet();
    expected.reset(1);
    EXPECT_EQ(model.Settings.WeightShow, expected);
}

TEST_F(SettingsFormTest, DefaultThenCancelChangesNothing) {
    model.Settings = Unusual();
    const TMivoSettings before = model.Settings;
    // The stub stands in for the dialog's exec: its return value becomes Run's result, and the
    // controls are driven while the dialog is "open".
    prompts.ExpectExec([&](QDialog&) {
        form.ResetBtn->click();
        // Default only resets the controls; the model still holds Unusual() until something is
        // stored.
        EXPECT_EQ(form.ColEdit->value(), 5);
        EXPECT_FALSE(form.LinkCheck->isChecked());
        EXPECT_EQ(form.BadPanel->Color(), 255u);
        form.CancelBtn->click();
        return 2;
    });
    // Starting from true shows that Run itself writes false when Cancel ends the dialog.
    bool changed = true;
    EXPECT_EQ(form.Run(model, true, &changed), 2);
    EXPECT_FALSE(changed);
    EXPECT_EQ(model.Settings, before);
    EXPECT_FALSE(model.Modified);
    // Even a cancelled run clears the remembered model.
    EXPECT_EQ(form.Model(), nullptr);
}

TEST_F(SettingsFormTest, DefaultThenOkStoresTheDefaults) {
    model.Settings = Unusual();
    prompts.ExpectExec([&](QDialog&) {
        form.ResetBtn->click();
        return 1;
    });
    bool changed = false;
    EXPECT_EQ(form.Run(model, true, &changed), 1);
    EXPECT_TRUE(changed);
    TMivoSettings expected;
    // Default shows 5 in the column count, so the stored record is the default one with EvalCol 5.
    expected.EvalCol = 5;
    EXPECT_EQ(model.Settings, expected);
    EXPECT_TRUE(model.Modified);
}

TEST_F(SettingsFormTest, SwatchesTakeAChosenColourAndKeepTheirValueOtherwise) {
    model.Settings.BadColor = 0x80000005;  // a value with its top bits set
    form.LoadSettings(&model);
    // An empty answer from the colour prompt stands for a cancelled choice: the swatch keeps its
    // value, top bits included.
    prompts.ExpectColour(std::nullopt);
    form.BadPanel->click();
    EXPECT_EQ(form.BadPanel->Color(), 0x80000005u);
    prompts.ExpectColour(TColor{0x00123456});
    form.GoodPanel->click();
    EXPECT_EQ(form.GoodPanel->Color(), 0x00123456u);
    ASSERT_TRUE(form.StoreSettings());
    EXPECT_EQ(model.Settings.BadColor, 0x80000005u);
    EXPECT_EQ(model.Settings.GoodColor, 0x00123456u);
}

TEST_F(SettingsFormTest, PagesNotShownAreHiddenNotRemoved) {
    // Page 2 is current before it is hidden, so the form has to move to the only page left
    // visible, page 0.
    form.Pages->setCurrentIndex(2);
    form.SetPages(false);
    EXPECT_EQ(form.Pages->count(), 3);
    EXPECT_TRUE(form.Pages->isTabVisible(0));
    EXPECT_FALSE(form.Pages->isTabVisible(1));
    EXPECT_FALSE(form.Pages->isTabVisible(2));
    EXPECT_EQ(form.Pages->currentIndex(), 0);
    form.SetPages(true);
    EXPECT_TRUE(form.Pages->isTabVisible(1));
    EXPECT_TRUE(form.Pages->isTabVisible(2));
}

TEST_F(SettingsFormTest, TheModelIsForgottenOnEveryWayOut) {
    // Closed with Cancel.
    form.LoadSettings(&model);
    // Cancel forgets the model, so a later StoreSettings has nothing to write to and returns
    // false.
    form.reject();
    EXPECT_EQ(form.Model(), nullptr);
    EXPECT_FALSE(form.StoreSettings());
    // Stored after OK.
    form.LoadSettings(&model);
    // OK keeps the model so the caller can still store; the store that follows is what forgets it.
    form.accept();
    EXPECT_EQ(form.Model(), &model);
    form.StoreSettings();
    EXPECT_EQ(form.Model(), nullptr);
    // A run that fails half-way.
    prompts.ExpectExec([](QDialog&) -> int { throw Exception("lost window"); });
    EXPECT_THROW(form.Run(model, true), Exception);
    EXPECT_EQ(form.Model(), nullptr);
    // Without a model the dialog loads nothing and Default does nothing.
    form.ColEdit->setValue(17);
    form.LoadSettings(nullptr);
    form.ResetBtnClick();
    EXPECT_EQ(form.ColEdit->value(), 17);
}

// On a 1440 x 900 screen at scale factor 2 (720 x 450 logical pixels) the
// dialog, its frame included, lies within the screen, OK and Cancel in
// sight, and each page scrolls to show all of itself; on a large screen it
// takes its whole size and nothing scrolls.
TEST_F(SettingsFormTest, TheDialogFitsASmallScreenAndItsPagesScroll) {
    // Showing every page gives the report page its full height, which is what needs to scroll.
    form.SetPages(true);
    const QRect small(0, 0, 720, 450);
    form.FitToArea(small);
    // The window frame exists only once the dialog is shown, so fitting again afterwards takes its
    // size into account.
    form.show();
    form.FitToArea(small);  // now with its frame
    // Processing events lets the pending geometry and layout changes take effect before they are
    // measured.
    QCoreApplication::processEvents();
    const QRect frame = form.frameGeometry();
    EXPECT_TRUE(small.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                       << frame.height();
    for (QPushButton* button : {form.OkBtn, form.CancelBtn, form.ResetBtn}) {
        EXPECT_TRUE(button->isVisible());
        const QRect place(button->mapTo(&form, QPoint(0, 0)), button->size());
        EXPECT_TRUE(form.rect().contains(place)) << button->text().toStdString();
    }
    // The report page is taller than what is left: it scrolls to its end.
    auto* report = qobject_cast<QScrollArea*>(form.Pages->widget(0));
    ASSERT_NE(report, nullptr);
    EXPECT_GT(report->verticalScrollBar()->maximum(), 0);
    // TrimEdit lies low on the report page, so scrolling it fully into the viewport shows that the
    // page can reach its end.
    report->ensureWidgetVisible(form.TrimEdit);
    QCoreApplication::processEvents();
    const QRect trim(form.TrimEdit->mapTo(report->viewport(), QPoint(0, 0)), form.TrimEdit->size());
    EXPECT_TRUE(report->viewport()->rect().contains(trim));

    // On a 2560 x 1600 area the dialog takes its full size, so the scroll bar range drops to 0.
    const QRect large(0, 0, 2560, 1600);
    form.FitToArea(large);
    QCoreApplication::processEvents();
    EXPECT_EQ(report->verticalScrollBar()->maximum(), 0);
    form.hide();
}

}  // namespace
}  // namespace mivo
