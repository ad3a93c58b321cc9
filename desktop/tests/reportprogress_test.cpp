// A report that takes long to build or to format shows its progress in the
// preview window and can be cancelled there, from the main window's report
// command and from the rule editor's rules report alike: a cancelled report
// shows nothing and leaves no report and no page in the preview, and a
// cancelled build leaves the model as it was.
#include <functional>
#include <memory>

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "desktop/FunctForm.h"
#include "desktop/ModelForm.h"
#include "desktop/tests/FunctTestKit.h"
#include "desktop/tests/ShellFixture.h"
#include "reports/MivoRpt.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewViewer.h"
#include "reports/ui/RptForm.h"

namespace mivo {
namespace {

using test::ExampleModel;

class ReportProgress : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Preview = std::make_unique<TPreviewForm>(Prompts, Clipboard, nullptr, Main.get());
        PreviewViewer = std::make_unique<TPreviewViewer>(*Preview, Prompts);
        Main->SetReportViewer(PreviewViewer.get());
        // Every formatting counts as long: the window shows its progress.
        Preview->SetProgressDelay(0);
        progress_ = Preview->Preview().OnFormatProgress;
    }
    void TearDown() override {
        Main->SetReportViewer(&Viewer);
        PreviewViewer.reset();
        Preview.reset();  // before the main window, its parent
        ShellTest::TearDown();
    }

    // The user cancels (with the window's Cancel) once the window shows the
    // progress of the first page; `seen` counts progress steps shown.
    void CancelOnceShown(bool& cancelled, int& seen) {
        Preview->Preview().OnFormatProgress = [&](TFormatter& f, int page, int lines, int done, int total) {
            progress_(f, page, lines, done, total);
            if (!Preview->isVisible()) return;
            ++seen;
            EXPECT_EQ(Preview->ProgressMode(), TPreviewForm::pmFormatting);
            if (cancelled || page == 0) return;
            cancelled = true;
            Preview->CancelAction().trigger();
        };
    }

    void ExpectNothingLeft() {
        EXPECT_EQ(Preview->Preview().ReportCount(), 0);
        EXPECT_EQ(Preview->Preview().PageCount(), 0);
        EXPECT_FALSE(Preview->isVisible());
        EXPECT_EQ(Preview->ProgressMode(), TPreviewForm::pmIdle);
    }

    // The report shown: its page count, seen when the preview window is
    // shown modally.
    void ExpectPreviewShown(int& pages) {
        Prompts.ExpectExec([this, &pages](QDialog& dialog) {
            EXPECT_EQ(&dialog, Preview.get());
            pages = Preview->Preview().PageCount();
            return QDialog::Rejected;
        });
    }

    // The user cancels (with Escape, or with the window's Cancel) once the
    // window shows the build under way, past its first step; `seen` is the
    // progress shown then (0..1000).
    void CancelBuildOnceUnderWay(bool escape, int& seen) {
        auto* watch = new QTimer(Preview.get());
        watch->setInterval(0);
        QObject::connect(watch, &QTimer::timeout, [this, watch, escape, &seen] {
            if (!Preview->isVisible() || Preview->ProgressMode() != TPreviewForm::pmBuilding ||
                Preview->ProgressBar().value() == 0)
                return;
            seen = Preview->ProgressBar().value();
            watch->deleteLater();
            if (escape)
                Preview->HandleKey(Qt::Key_Escape, Qt::NoModifier);
            else
                Preview->CancelAction().trigger();
        });
        watch->start();
    }

    std::unique_ptr<TPreviewForm> Preview;
    std::unique_ptr<TPreviewViewer> PreviewViewer;

private:
    TFormatter::TProgressEvent progress_;
};

// The report dialog's answer: every part of the model report, then OK.
std::function<int(QDialog&)> EveryPart() {
    return [](QDialog& dialog) {
        TValueSet parts;
        for (int part : {rpAttributeTree, rpScales, rpFunctionSummary, rpRuleTables, rpEvaluationResults})
            parts.set(static_cast<std::size_t>(part));
        dynamic_cast<TRptForm&>(dialog).SetSelection(parts);
        return 1;
    };
}

TEST_F(ReportProgress, TheModelReportShowsItsProgressAndACancelShowsNothing) {
    Main->OpenModelWindow(ExampleModel());
    bool cancelled = false;
    int seen = 0;
    CancelOnceShown(cancelled, seen);
    Prompts.ExpectExec(EveryPart());
    Main->FileReportExecute();
    EXPECT_TRUE(cancelled);
    EXPECT_GT(seen, 0);
    ExpectNothingLeft();

    // Not cancelled, the report is shown whole.
    Preview->Preview().OnFormatProgress = nullptr;
    int pages = 0;
    Prompts.ExpectExec(EveryPart());
    ExpectPreviewShown(pages);
    Main->FileReportExecute();
    EXPECT_GT(pages, 1);
    ExpectNothingLeft();
}

TEST_F(ReportProgress, TheRulesReportShowsItsProgressAndACancelShowsNothing) {
    TModelForm* window = Main->OpenModelWindow(ExampleModel());
    TMivoAttribute* aggregate = nullptr;
    for (TMivoAttribute* attribute : window->Model().Attributes())
        if (attribute->Funct() != nullptr) aggregate = attribute;
    ASSERT_NE(aggregate, nullptr);
    const TFunctServices services{Clipboard, Prompts, *PreviewViewer, Help};
    TFunctForm editor(window->Model(), services);
    editor.LoadAttribute(*aggregate);

    bool cancelled = false;
    int seen = 0;
    CancelOnceShown(cancelled, seen);
    editor.FncRptBtn()->click();
    EXPECT_TRUE(cancelled);
    EXPECT_GT(seen, 0);
    ExpectNothingLeft();

    Preview->Preview().OnFormatProgress = nullptr;
    int pages = 0;
    ExpectPreviewShown(pages);
    editor.FncRptBtn()->click();
    EXPECT_GE(pages, 1);
    ExpectNothingLeft();
}

// A function of 14 two-valued inputs (16384 rules, every one a row of the
// report), "yes" when one of the first two is, as a new top attribute.
TMivoAttribute* AddWideFunction(TMivoModel& model) {
    TMivoAttribute* top = testkit::AddAttribute(*model.Root(), "Wide", {"no", "yes"});
    for (int i = 1; i <= 14; ++i) testkit::AddAttribute(*top, "C" + std::to_string(i), {"no", "yes"});
    TMivoFunction* function = top->CreateFunction();
    for (int r = 0; r < function->RuleCount(); ++r) {
        function->SetRuleValue(r, function->ArgValue(0, r) == 1 || function->ArgValue(1, r) == 1 ? 1 : 0);
        function->SetRuleEntered(r, true);
    }
    model.Settings.ComplexRules = false;
    return top;
}

std::string RulesOfModel(const TMivoModel& model) {
    std::string rules;
    for (const TMivoAttribute* attribute : model.Attributes())
        if (attribute->Funct() != nullptr) rules += testkit::RulesOf(*attribute->Funct()) + "|";
    return rules;
}

TEST_F(ReportProgress, TheModelReportsBuildShowsItsProgressAndEscapeOrCancelStopsIt) {
    TModelForm* window = Main->OpenModelWindow(ExampleModel());
    AddWideFunction(window->Model());
    window->State().StructureChanged();
    const std::string rules = RulesOfModel(window->Model());
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        int seen = 0;
        CancelBuildOnceUnderWay(escape, seen);
        Prompts.ExpectExec(EveryPart());
        Main->FileReportExecute();
        // Stopped under way: no formatting began, nothing is left.
        EXPECT_GT(seen, 0);
        EXPECT_LT(seen, 1000);
        ExpectNothingLeft();
        EXPECT_EQ(RulesOfModel(window->Model()), rules);
    }

    // Not cancelled, the report is shown whole.
    int pages = 0;
    Prompts.ExpectExec(EveryPart());
    ExpectPreviewShown(pages);
    Main->FileReportExecute();
    EXPECT_GT(pages, 100);
    ExpectNothingLeft();
}

TEST_F(ReportProgress, TheRulesReportsBuildShowsItsProgressAndACancelStopsIt) {
    TMivoModel model;
    TMivoAttribute* wide = AddWideFunction(model);
    const TFunctServices services{Clipboard, Prompts, *PreviewViewer, Help};
    TFunctForm editor(model, services);
    editor.LoadAttribute(*wide);
    const std::string rules = RulesOfModel(model);

    int seen = 0;
    CancelBuildOnceUnderWay(false, seen);
    editor.FncRptBtn()->click();
    EXPECT_GT(seen, 0);
    ExpectNothingLeft();
    EXPECT_EQ(RulesOfModel(model), rules);
}

}  // namespace
}  // namespace mivo
