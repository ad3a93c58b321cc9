// A report that takes long to format shows its progress in the preview
// window and can be cancelled there, from the main window's report command
// and from the rule editor's rules report alike: a cancelled report shows
// nothing and leaves no report and no page in the preview.
#include <functional>
#include <memory>

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include "desktop/FunctForm.h"
#include "desktop/ModelForm.h"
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

}  // namespace
}  // namespace mivo
