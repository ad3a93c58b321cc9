// The preview window, offscreen, with scripted prompts: command states,
// zoom box, keys, saving, copying, printing, page setup, the layout after
// every command, and the window's refusals while a job runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "model/SafeFile.h"
#include "platform/EmfWriter.h"
#include "platform/ErrorDisplay.h"
#include "platform/FakePrinter.h"
#include "platform/ScriptedPrompts.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewViewer.h"
#include "reports/ui/tests/PreviewTestKit.h"

namespace mivo {
namespace {

using testing::PagedReport;
using testing::PageText;
using testing::TMemoryClipboard;
using testing::TScratchDir;

// Fixture for the preview form tests. It routes error messages to the scripted prompts for each
// test, and on teardown it fails any test that left a scripted prompt unasked or a failure
// recorded.
class PreviewFormTest : public testing::TGuiTest {
protected:
    void SetUp() override {
        TGuiTest::SetUp();
        // Keeps the prompts that were in force so TearDown can put them back; otherwise the global
        // setting would go on pointing at this fixture's prompts after the fixture is gone.
        previousErrorPrompts = SetErrorPrompts(&prompts);
    }
    void TearDown() override {
        SetErrorPrompts(previousErrorPrompts);
        // The streamed front() is evaluated only when the expectation fails, that is when
        // Failures() is non-empty, so it never reads an empty list.
        EXPECT_TRUE(prompts.Failures().empty()) << prompts.Failures().front();
        // A nonzero count means a save, message, dialog or print answer was scripted but the code
        // under test never asked for it.
        EXPECT_EQ(prompts.Pending(), 0u);
    }

    // The idle layout: Close in place of Cancel, no progress shown.
    static void ExpectIdle(const TPreviewForm& form) {
        // Used after commands that succeed, throw or are cancelled, to show that each of these
        // paths restores the same layout.
        EXPECT_EQ(form.ProgressMode(), TPreviewForm::pmIdle);
        EXPECT_TRUE(form.CloseAction().isVisible());
        EXPECT_TRUE(form.CloseAction().isEnabled());
        EXPECT_FALSE(form.CancelAction().isVisible());
        EXPECT_TRUE(form.ProgressMsg().isHidden());
    }

    // Scripts the answer to the next save dialog: the name as typed and the filter index, which
    // picks the format. In these tests filter 1 writes .txt, 2 writes .tab, 3 writes .emf and 4
    // writes .bmp.
    void ExpectSave(const std::string& fileName, int filterIndex) {
        prompts.ExpectSaveFile(TFileAnswer{fileName, filterIndex});
    }

    TScriptedPrompts prompts;
    TPrompts* previousErrorPrompts = nullptr;
    TMemoryClipboard clipboard;
    // A fake printer that records each document, its pages, its copy count and whether it was
    // aborted.
    TFakePrinter printer{300, 2480, 3508};
};

// With a null printer and no report, Save is disabled but Page Setup stays enabled. The copy and
// save clicks must then do nothing, and TearDown confirms that no prompt was asked.
TEST_F(PreviewFormTest, CommandStatesFollowPagesAndPrinter) {
    TPreviewForm withoutPrinter(prompts, clipboard, nullptr);
    EXPECT_FALSE(withoutPrinter.SaveAction().isEnabled());
    EXPECT_TRUE(withoutPrinter.PageSetupAction().isEnabled());
    withoutPrinter.CopyBtnClick();
    withoutPrinter.SaveBtnClick();
    EXPECT_EQ(clipboard.pictures, 0);

    // UpdateStatus is called by hand after AddReport so that the actions and the "Page 1/3" panel
    // reflect the three pages.
    withoutPrinter.Preview().AddReport(PagedReport(3));
    withoutPrinter.UpdateStatus();
    EXPECT_FALSE(withoutPrinter.PrintAction().isEnabled());
    EXPECT_TRUE(withoutPrinter.SaveAction().isEnabled());
    EXPECT_FALSE(withoutPrinter.PrevAction().isEnabled());
    EXPECT_TRUE(withoutPrinter.NextAction().isEnabled());
    EXPECT_EQ(withoutPrinter.StatusPanel().text(), "Page 1/3");
    // Print stays disabled without a printer, and calling its handler directly still shows no
    // dialog; an unscripted dialog would fail at TearDown.
    withoutPrinter.PrintBtnClick();  // asks nothing
    ExpectIdle(withoutPrinter);

    TPreviewForm form(prompts, clipboard, &printer);
    form.Preview().AddReport(PagedReport(3));
    form.UpdateStatus();
    EXPECT_TRUE(form.PrintAction().isEnabled());
    // Two Next clicks move from page 1 to page 3 of 3, which disables Next and enables Prev.
    form.NextBtnClick();
    form.NextBtnClick();
    EXPECT_EQ(form.StatusPanel().text(), "Page 3/3");
    EXPECT_TRUE(form.PrevAction().isEnabled());
    EXPECT_FALSE(form.NextAction().isEnabled());
    EXPECT_EQ(form.PrintAction().toolTip(), "Print...");
    EXPECT_EQ(form.CloseAction().toolTip(), "Close this preview");
}

TEST_F(PreviewFormTest, TheZoomBoxTakesTypedPercentagesWithinLimitsAndInsertsNothing) {
    TPreviewForm form(prompts, clipboard, nullptr);
    form.resize(1000, 800);
    form.Preview().AddReport(PagedReport(1));
    QComboBox& box = form.ZoomBox();
    // The box holds a fixed list of ZoomItemCount entries and starts on "25%" for a new form.
    EXPECT_EQ(box.count(), TPreviewForm::ZoomItemCount);
    EXPECT_EQ(box.currentText(), "25%");
    // Starting at 60 makes the first typed value, 125, a visible change.
    form.Preview().SetZoom(60);
    // Each pair is the typed text and the zoom it must leave. Invalid text keeps the last zoom:
    // "abc" after 125 stays 125, and "" after the clamped 99999 stays 400. Out-of-range values
    // clamp: "0" gives 10, and both "99999" and a number too large for an int give 400. " 80 %"
    // shows that spaces and the percent sign are accepted.
    for (auto [typed, expected] : std::initializer_list<std::pair<const char*, int>>{
             {"125", 125}, {"125%", 125}, {"abc", 125}, {"0", 10}, {"99999", 400}, {" 80 %", 80},
             {"99999999999999999999999", 400}, {"", 400}}) {
        box.setEditText(typed);
        // Leaving the box applies the zoom at once but only starts ZoomTimer. The box text is
        // rewritten to the zoom in force when the timer handler runs, which is called here
        // directly instead of waited for.
        form.ZoomBoxExit();
        EXPECT_EQ(form.Preview().Zoom(), expected) << typed;
        EXPECT_TRUE(form.ZoomTimer().isActive());
        form.ZoomTimerTimer();
        EXPECT_EQ(box.currentText(), QString::number(expected) + "%");
    }

    // Enter in the shown window zooms and inserts no item.
    form.show();
    box.lineEdit()->setFocus();
    box.setEditText("150");
    // Return is pressed in the edit field of the shown window. The count check below shows that
    // the combo box did not append "150" as a new item.
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.Preview().Zoom(), 150);
    EXPECT_EQ(box.count(), TPreviewForm::ZoomItemCount);
    // The timer shows the zoom in force once it fires.
    for (int wait = 0; wait < 200 && form.ZoomTimer().isActive(); ++wait) QTest::qWait(10);
    EXPECT_EQ(box.currentText(), "150%");

    // The fits, chosen from the list.
    form.ZoomBoxSelect(TPreviewForm::ZoomPageWidthItem);
    // The page-width zoom is kept for comparison: fitting the whole page must give a smaller zoom
    // for this page.
    const int width = form.Preview().Zoom();
    form.ZoomBoxSelect(TPreviewForm::ZoomWholePageItem);
    EXPECT_LT(form.Preview().Zoom(), width);
    // Choosing item 3 from the list sets exactly 125.
    form.ZoomBoxSelect(3);
    EXPECT_EQ(form.Preview().Zoom(), 125);
    form.hide();
}

TEST_F(PreviewFormTest, PageKeysPageRenumberAndScroll) {
    TPreviewForm form(prompts, clipboard, nullptr);
    form.Preview().AddReport(PagedReport(4));
    form.show();
    // PageDown and PageUp move one page; with Ctrl they jump to the last or first page, here 4 and
    // 1 of 4.
    QTest::keyClick(&form, Qt::Key_PageDown);
    EXPECT_EQ(form.Preview().CurrentPage(), 2);
    QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form.Preview().CurrentPage(), 4);
    QTest::keyClick(&form, Qt::Key_PageUp);
    EXPECT_EQ(form.Preview().CurrentPage(), 3);
    QTest::keyClick(&form, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form.Preview().CurrentPage(), 1);
    EXPECT_EQ(form.StatusPanel().text(), "Page 1/4");

    // Keys reach the window before a child with the focus.
    form.ZoomBox().lineEdit()->setFocus();
    // Shift+PageDown does not move the view. It raises the first page number from 1 to 2, so the
    // first page's metafile now reads "Page 2". The key is sent to the focused line edit, so the
    // form must handle it first.
    QTest::keyClick(form.ZoomBox().lineEdit(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(form.Preview().FirstPageNumber(), 2);
    EXPECT_NE(PageText(form.Preview().GetPageMetafile(1)).find("Page 2"), std::string::npos);
    ExpectIdle(form);

    // Zoom 300 makes the page taller than the view, so the vertical bar has a range to scroll.
    form.Preview().SetZoom(300);
    QScrollBar& bar = *form.Preview().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    // Down scrolls by exactly ScrollStep. Of the two Ups, the first returns to 0 and the second is
    // held at the bar's minimum.
    QTest::keyClick(&form, Qt::Key_Down);
    EXPECT_EQ(bar.value(), TPrintPreview::ScrollStep);
    QTest::keyClick(&form, Qt::Key_Up);
    QTest::keyClick(&form, Qt::Key_Up);
    EXPECT_EQ(bar.value(), 0);
    form.hide();
}

TEST_F(PreviewFormTest, TextDimensionsKeepTheLastConfirmedValuesWithinLimits) {
    TScratchDir dir;
    TPreviewForm form(prompts, clipboard, nullptr);
    form.Preview().AddReport(PagedReport(2, "Dims", 0, 30, pbFlow));
    TTextDimForm& dims = form.TextDim();
    // The dialog's defaults before any save are width 80 and height 0.
    EXPECT_EQ(dims.GetTextWidth(), 80);
    EXPECT_EQ(dims.GetTextHeight(), 0);

    // Scripts the text-dimension dialog for the next save: it checks the dialog is the form's own
    // TTextDimForm, types the width and height, and closes with the given result.
    auto typeDimensions = [&](int width, int height, int result) {
        prompts.ExpectExec([=, &dims](QDialog& dialog) {
            EXPECT_EQ(&dialog, &dims);
            dims.EditWidth().setValue(width);
            dims.EditHeight().setValue(height);
            return result;
        });
    };

    ExpectSave(dir.File("a"), 1);
    // A height of two billion is accepted but clamped to MaxDimension.
    typeDimensions(40, 2'000'000'000, QDialog::Accepted);
    form.SaveBtnClick();
    EXPECT_EQ(dims.GetTextWidth(), 40);
    EXPECT_EQ(dims.GetTextHeight(), TTextDimForm::MaxDimension);

    ExpectSave(dir.File("b"), 1);
    // Rejecting keeps the last confirmed 40 and MaxDimension and writes no b.txt. It also puts the
    // edit boxes back to those values, so the next showing starts from them.
    typeDimensions(70, 20, QDialog::Rejected);
    form.SaveBtnClick();
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.txt")));
    EXPECT_EQ(dims.GetTextWidth(), 40);
    EXPECT_EQ(dims.EditWidth().value(), 40);
    EXPECT_EQ(dims.EditHeight().value(), TTextDimForm::MaxDimension);

    ExpectSave(dir.File("c"), 1);
    // 30 by 12 is confirmed, then 90 by 50 is rejected, so 12 remains the height in force.
    typeDimensions(30, 12, QDialog::Accepted);
    form.SaveBtnClick();
    ExpectSave(dir.File("d"), 1);
    typeDimensions(90, 50, QDialog::Rejected);
    form.SaveBtnClick();

    // The tab-delimited save asks nothing and pages at the confirmed 12.
    ExpectSave(dir.File("e"), 2);
    form.SaveBtnClick();
    // Formats the same report directly with 12 in place of the height. The file must match this
    // output, and there must be more than one page, so the confirmed 12 was used rather than the
    // rejected 50.
    TDataFormatter expected(form.Preview().GetReport(0), {0, 0}, {0, 12});
    expected.Run();
    EXPECT_EQ(ReadFile(dir.File("e.tab")), expected.ToText());
    EXPECT_GT(expected.PageCount(), 1);
    ExpectIdle(form);
}

TEST_F(PreviewFormTest, TheOverwriteQuestionNamesTheFileActuallyWritten) {
    TScratchDir dir;
    TPreviewForm form(prompts, clipboard, nullptr);
    form.Preview().AddReport(PagedReport(1));
    // Both r.emf and a plain r exist; only the name carrying the format's extension may be asked
    // about or replaced.
    WriteFileAtomic(dir.File("r.emf"), "old");
    WriteFileAtomic(dir.File("r"), "unrelated");

    // Filter 3 saves a metafile, turning the typed "r" into r.emf, so the overwrite question must
    // name r.emf and not r.
    ExpectSave(dir.File("r"), 3);
    prompts.ExpectMessage(TMsgAnswer::No);
    form.SaveBtnClick();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0], dir.File("r.emf") + " already exists.\rDo you want to replace it?");
    EXPECT_EQ(prompts.Log().back().MsgKind, TMsgKind::Confirmation);
    // Answering No leaves the old contents in place.
    EXPECT_EQ(ReadFile(dir.File("r.emf")), "old");

    ExpectSave(dir.File("r"), 3);
    prompts.ExpectMessage(TMsgAnswer::Yes);
    form.SaveBtnClick();
    // After Yes the file is replaced by a metafile, judged by its first four bytes, and the
    // unrelated r keeps its contents.
    EXPECT_EQ(ReadFile(dir.File("r.emf")).substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(ReadFile(dir.File("r")), "unrelated");

    // A new name is written without a question; a read-only file is kept.
    prompts.ClearLog();
    // After ClearLog, a name that does not exist yet is saved as fresh.bmp with filter 4 and no
    // question.
    ExpectSave(dir.File("fresh"), 4);
    form.SaveBtnClick();
    EXPECT_TRUE(std::filesystem::exists(dir.File("fresh.bmp")));
    EXPECT_TRUE(prompts.Messages().empty());
    // Root ignores file permissions, so the read-only case runs only for other users. The failed
    // write is shown as a warning, and the form must still end idle.
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir.File("r.emf"), std::filesystem::perms::owner_read);
        ExpectSave(dir.File("r.emf"), 3);
        prompts.ExpectMessage(TMsgAnswer::Ok);
        form.SaveBtnClick();
        EXPECT_EQ(prompts.Log().back().MsgKind, TMsgKind::Warning);
    }
    ExpectIdle(form);
}

TEST_F(PreviewFormTest, EveryCommandEndsInTheIdleLayoutEvenWhenItFails) {
    TScratchDir dir;
    TPreviewForm form(prompts, clipboard, &printer);
    form.Preview().AddReport(PagedReport(2, "Fails", 0, 30));
    // The failure strikes while formatting, with the progress layout shown.
    auto progress = form.Preview().OnFormatProgress;
    form.Preview().OnFormatProgress = [&](TFormatter& f, int page, int lines, int done, int total) {
        progress(f, page, lines, done, total);
        EXPECT_EQ(form.ProgressMode(), TPreviewForm::pmFormatting);
        EXPECT_TRUE(form.CancelAction().isVisible());
        throw EFileError("Disk full");
    };

    // The existing tab file is confirmed for overwrite with Yes, but the write fails partway; the
    // check below shows the old contents survive.
    WriteFileAtomic(dir.File("f.tab"), "previous");
    ExpectSave(dir.File("f"), 2);
    prompts.ExpectMessage(TMsgAnswer::Yes);
    // EFileError propagates out of SaveBtnClick, and the form must still be idle afterwards.
    EXPECT_THROW(form.SaveBtnClick(), EFileError);
    EXPECT_EQ(ReadFile(dir.File("f.tab")), "previous");
    ExpectIdle(form);

    // A new left margin makes page setup reformat, which runs into the same throwing callback.
    prompts.ExpectPageSetup([](TPageSetupRequest& request) {
        request.MarginLeft = 30000;
        return true;
    });
    EXPECT_THROW(form.PageSetupBtnClick(), EFileError);
    ExpectIdle(form);

    // Printing fails at the printer.
    form.Preview().OnFormatProgress = progress;
    form.Preview().ReformatAll();
    auto printProgress = form.Preview().OnPrintPage;
    form.Preview().OnPrintPage = [&](int printed, int total, int page, int count) {
        printProgress(printed, total, page, count);
        EXPECT_EQ(form.ProgressMode(), TPreviewForm::pmPrinting);
        throw EPrinterError("Out of paper");
    };
    prompts.ExpectPrint([](TPrintRequest&) { return true; });
    // The printer error propagates, and the fake printer's last document is marked aborted.
    EXPECT_THROW(form.PrintBtnClick(), EPrinterError);
    ExpectIdle(form);
    EXPECT_TRUE(printer.Documents().back().Aborted);
}

TEST_F(PreviewFormTest, PrintingAbortedIsSaidOnlyWhenThisJobWasCancelled) {
    TPreviewForm form(prompts, clipboard, &printer);
    form.Preview().AddReport(PagedReport(4));
    form.UpdateStatus();

    // A cancelled print dialog prints nothing and says nothing, though an
    // earlier cancel is still recorded.
    form.Preview().Cancel();
    // Returning false stands for the user cancelling the print dialog.
    prompts.ExpectPrint([](TPrintRequest&) { return false; });
    form.PrintBtnClick();
    EXPECT_TRUE(printer.Documents().empty());
    EXPECT_TRUE(prompts.Messages().empty());

    // The dialog sets the printer's copies; the preview makes them.
    prompts.ExpectPrint([&](TPrintRequest& request) {
        EXPECT_EQ(request.Printer, &printer);
        EXPECT_EQ(request.MaxPage, 4);
        request.PageRange = true;
        request.FromPage = 2;
        request.ToPage = 3;
        request.Copies = 2;
        request.Collate = true;
        request.Printer->SetCopies(2);
        return true;
    });
    form.PrintBtnClick();
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0].Pages.size(), 4u);
    EXPECT_EQ(printer.Copies(), 2);
    EXPECT_TRUE(prompts.Messages().empty());

    // Escape while printing cancels this job.
    auto printProgress = form.Preview().OnPrintPage;
    // After the second printed page, Escape goes through HandleKey, which must report the key as
    // handled.
    form.Preview().OnPrintPage = [&](int printed, int total, int page, int count) {
        printProgress(printed, total, page, count);
        if (printed == 2) {
            EXPECT_TRUE(form.HandleKey(Qt::Key_Escape, Qt::NoModifier));
        }
    };
    prompts.ExpectPrint([](TPrintRequest& request) {
        request.Copies = 1;
        return true;
    });
    // This job was cancelled, so exactly one information message follows and the document is
    // aborted.
    prompts.ExpectMessage(TMsgAnswer::Ok);
    form.PrintBtnClick();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0], "Printing aborted.");
    EXPECT_EQ(prompts.Log().back().MsgKind, TMsgKind::Information);
    EXPECT_TRUE(printer.Documents().back().Aborted);
    ExpectIdle(form);
}

TEST_F(PreviewFormTest, WhileAJobRunsOnlyCancelAndEscapeAct) {
    TPreviewForm form(prompts, clipboard, &printer);
    form.Preview().AddReport(PagedReport(3, "Busy", 0, 30));
    form.show();
    // AddReport has already formatted all three pages before the hook is installed.
    ASSERT_EQ(form.Preview().PageCount(), 3);
    int fired = 0;
    auto progress = form.Preview().OnFormatProgress;
    form.Preview().OnFormatProgress = [&](TFormatter& f, int page, int lines, int done, int total) {
        progress(f, page, lines, done, total);
        // Only the first progress call checks the layout and tries the commands; later calls just
        // pass through.
        if (fired++ > 0) return;
        EXPECT_FALSE(form.PrintAction().isEnabled());
        EXPECT_FALSE(form.SaveAction().isEnabled());
        EXPECT_FALSE(form.PageSetupAction().isEnabled());
        EXPECT_FALSE(form.ZoomBox().isEnabled());
        EXPECT_FALSE(form.CloseAction().isVisible());
        // Any of these would ask a scripted prompt or reformat inside the
        // reformat.
        form.PrintBtnClick();
        form.PageSetupBtnClick();
        form.SaveBtnClick();
        form.CopyBtnClick();
        form.NextBtnClick();
        form.ZoomBoxSelect(0);
        form.ZoomBoxExit();
        // HandleKey reports these keys as handled while a job runs, but the first page number
        // stays 2, so they were swallowed and not acted on.
        EXPECT_TRUE(form.HandleKey(Qt::Key_PageDown, Qt::ShiftModifier));
        EXPECT_TRUE(form.HandleKey(Qt::Key_PageDown, Qt::NoModifier));
        QTest::keyClick(&form, Qt::Key_PageDown, Qt::ShiftModifier);
        // CloseBtnClick, close() and done() are all refused while busy: the window stays visible.
        form.CloseBtnClick();
        form.close();
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Preview().FirstPageNumber(), 2);
        EXPECT_EQ(clipboard.pictures, 0);
        // Escape stops the reformat.
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    // This Shift+PageDown renumbers the pages and starts the reformat that calls the hook above.
    // The click returns only after Escape has aborted that reformat.
    QTest::keyClick(&form, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_GE(fired, 1);
    EXPECT_TRUE(prompts.Log().empty());
    // Aborting leaves fewer than three pages, with the form still shown and back in the idle
    // layout.
    EXPECT_TRUE(form.Preview().Aborted());
    EXPECT_LT(form.Preview().PageCount(), 3);
    EXPECT_TRUE(form.isVisible());
    ExpectIdle(form);

    // Once idle, Close hides the window.
    form.CloseBtnClick();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PreviewFormTest, PageSetupWithoutAPrinterWorksOnA4InTheReportsOrientation) {
    TPreviewForm form(prompts, clipboard, nullptr);
    form.Preview().AddReport(PagedReport(2, "Wide", 1));
    // The first page is 3508 wide here, and 2480 after the switch to portrait below.
    ASSERT_EQ(form.Preview().GetPageMetafile(1).Width(), 3508);
    EXPECT_TRUE(form.PageSetupAction().isEnabled());

    // Without a printer the dialog gets metric units and A4 paper in landscape, with paper choice
    // disabled and the report's margins filled in. The values are in thousandths of a millimetre:
    // 297000 by 210000 for the paper, and 25000 becomes 25.0 below.
    prompts.ExpectPageSetup([](TPageSetupRequest& request) {
        EXPECT_FALSE(request.InchUnits);
        EXPECT_TRUE(request.Landscape);
        EXPECT_EQ(request.PaperWidth, 297000);
        EXPECT_EQ(request.PaperHeight, 210000);
        EXPECT_TRUE(request.DisablePaper);
        EXPECT_EQ(request.MarginLeft, 20000);
        EXPECT_EQ(request.MarginTop, 15000);
        EXPECT_EQ(request.MarginRight, 10000);
        EXPECT_EQ(request.MarginBottom, 10000);
        request.Landscape = false;
        request.MarginLeft = 25000;
        request.MarginBottom = 12340;
        return true;
    });
    // Accepting reformats the report. Orientation 0 and width 2480 show portrait, and 25000 and
    // 12340 become 25 and 12.34 millimetres.
    form.PageSetupBtnClick();
    EXPECT_EQ(form.Preview().GetReport(0).PageOrientation, 0);
    EXPECT_EQ(form.Preview().GetPageMetafile(1).Width(), 2480);
    EXPECT_FLOAT_EQ(form.Preview().LeftMargin().Value, 25.0f);
    EXPECT_FLOAT_EQ(form.Preview().BottomMargin().Value, 12.34f);
    EXPECT_EQ(form.Preview().LeftMargin().Kind, mkMillimetres);

    // Cancel changes nothing.
    const TPageMetafile* page = &form.Preview().GetPageMetafile(1);
    prompts.ExpectPageSetup([](TPageSetupRequest& request) {
        EXPECT_FALSE(request.Landscape);
        EXPECT_EQ(request.MarginLeft, 25000);
        request.Landscape = true;
        return false;
    });
    form.PageSetupBtnClick();
    EXPECT_EQ(&form.Preview().GetPageMetafile(1), page);
    EXPECT_EQ(form.Preview().GetReport(0).PageOrientation, 0);
    ExpectIdle(form);

    // With a printer the paper can be chosen; a new orientation goes to
    // every report.
    TPreviewForm printing(prompts, clipboard, &printer);
    printing.Preview().AddReport(PagedReport(1, "One"));
    printing.Preview().AddReport(PagedReport(1, "Two"));
    prompts.ExpectPageSetup([](TPageSetupRequest& request) {
        EXPECT_FALSE(request.DisablePaper);
        EXPECT_FALSE(request.Landscape);
        request.Landscape = true;
        return true;
    });
    printing.PageSetupBtnClick();
    EXPECT_EQ(printing.Preview().GetReport(1).PageOrientation, 1);
    EXPECT_EQ(printing.Preview().GetPageMetafile(2).Width(), 3508);
}

TEST_F(PreviewFormTest, ACopiedPageIsAMetafileAndAPng) {
    TPreviewForm form(prompts, clipboard, nullptr);
    form.Preview().AddReport(PagedReport(2));
    // A zoom of 40 fixes the on-screen size that the PNG is compared with below.
    form.Preview().SetZoom(40);
    form.CopyBtnClick();
    // One copy puts a single picture on the clipboard, carrying both the metafile and the PNG.
    ASSERT_EQ(clipboard.pictures, 1);
    // At least 108 bytes, so the reads at offsets 0 and 40 stay in range; the signature " EMF"
    // sits at offset 40.
    ASSERT_GE(clipboard.emf.size(), 108u);
    EXPECT_EQ(clipboard.emf.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(clipboard.emf.substr(40, 4), " EMF");
    QImage png = QImage::fromData(reinterpret_cast<const uchar*>(clipboard.png.data()),
                                  static_cast<int>(clipboard.png.size()), "PNG");
    ASSERT_FALSE(png.isNull());
    // The PNG has the page's size at the current zoom: ZoomedExtent(false) is its width and
    // ZoomedExtent(true) its height.
    EXPECT_EQ(png.width(), form.Preview().ZoomedExtent(false));
    EXPECT_EQ(png.height(), form.Preview().ZoomedExtent(true));
}

// A keyboard user reaches every command of the tool bar: Tab moves through
// the buttons, each has a letter of its own, Ctrl+P prints and Ctrl+S
// saves; nothing needs the mouse.
TEST_F(PreviewFormTest, ThePreviewIsPrintedSavedAndClosedByKeysAlone) {
    TScratchDir dir;
    TPreviewForm form(prompts, clipboard, &printer);
    form.Preview().AddReport(PagedReport(3));
    form.show();
    form.activateWindow();
    // Key clicks go to the focus widget, and there is one only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QSet<int> letters;
    // All eight tool bar actions are checked, Cancel included, though it is hidden while idle.
    for (QAction* action : {&form.PrintAction(), &form.PageSetupAction(), &form.PrevAction(), &form.NextAction(),
                            &form.SaveAction(), &form.CopyAction(), &form.CloseAction(), &form.CancelAction()}) {
        auto* button = qobject_cast<QToolButton*>(form.ToolBar().widgetForAction(action));
        ASSERT_NE(button, nullptr);
        // Each button must take Tab focus and carry a mnemonic letter. The set of letters must
        // reach eight, so no two buttons share one.
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << action->text().toStdString();
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        ASSERT_FALSE(letter.isEmpty()) << button->text().toStdString();
        letters.insert(letter[0].toCombined());
    }
    EXPECT_EQ(letters.size(), 8);
    // keyClick needs a target widget, so the form itself is used when nothing has focus.
    const auto focus = [&form] {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget : static_cast<QWidget*>(&form);
    };
    // A button's letter clicks it as a click shown on screen: a moment
    // later.
    const auto settle = [](const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
    };

    // Tab to Print, Space: the print dialog, then all three pages.
    QWidget* print = form.ToolBar().widgetForAction(&form.PrintAction());
    // Presses Tab until Print has focus, giving up after 30 presses.
    for (int i = 0; i < 30 && QApplication::focusWidget() != print; ++i) QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), print);
    prompts.ExpectPrint([](TPrintRequest&) { return true; });
    // Space on the focused button clicks it at once, so the document is there without waiting.
    QTest::keyClick(print, Qt::Key_Space);
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0].Pages.size(), 3u);

    // Ctrl+P and the button's letter print as well.
    prompts.ExpectPrint([](TPrintRequest&) { return true; });
    // Ctrl+P is a shortcut and acts at once; Alt+P, the button's letter, has to be waited for.
    QTest::keyClick(focus(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printer.Documents().size(), 2u);
    prompts.ExpectPrint([](TPrintRequest&) { return true; });
    QTest::keyClick(focus(), Qt::Key_P, Qt::AltModifier);
    settle([&] { return printer.Documents().size() == 3u; });
    EXPECT_EQ(printer.Documents().size(), 3u);

    // Ctrl+S saves, Alt+N pages on, Alt+L closes.
    ExpectSave(dir.File("report.tab"), 2);
    // Like Ctrl+P, Ctrl+S acts at once, so the file is checked without waiting.
    QTest::keyClick(focus(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::exists(dir.File("report.tab")));
    // Alt+N and Alt+L are button letters, so each is waited for before its check.
    QTest::keyClick(focus(), Qt::Key_N, Qt::AltModifier);
    settle([&] { return form.Preview().CurrentPage() == 2; });
    EXPECT_EQ(form.Preview().CurrentPage(), 2);
    QTest::keyClick(focus(), Qt::Key_L, Qt::AltModifier);
    settle([&] { return !form.isVisible(); });
    EXPECT_FALSE(form.isVisible());
}

// The same fixture, under its own name for the viewer tests.
class TViewerTest : public PreviewFormTest {};

// An element that keeps a second box of its own past the run that made it.
class TBoxKeeper : public TRptElement {
public:
    TBoxKeeper(TRpt* owner, std::vector<std::unique_ptr<TBox>>& kept) : TRptElement(owner), kept_(kept) {}
    // Makes one box for the kept list and returns a second one to the caller, so a box made by
    // this element outlives the formatting run.
    std::unique_ptr<TBox> CreateBox() override {
        kept_.push_back(TRptElement::CreateBox());
        return TRptElement::CreateBox();
    }

private:
    // Refers to a vector owned by the test, which must outlive this element.
    std::vector<std::unique_ptr<TBox>>& kept_;
};

TEST_F(TViewerTest, ShowReportShowsTheFormattedReportAndClearsAfterwards) {
    TPreviewForm form(prompts, clipboard, nullptr);
    // The viewer works on this form and asks through the same scripted prompts.
    TPreviewViewer viewer(form, prompts);
    TFont font;
    font.Name = "Courier New";
    font.Size = 12;
    viewer.SetReportFont(font);
    EXPECT_EQ(viewer.ReportFont(), font);
    // The viewer's pen is the form's canvas pen.
    EXPECT_EQ(viewer.PreviewPen(), form.CanvasPen());

    // An old report is added first. During the modal run only the shown report may remain,
    // formatted into two pages.
    form.Preview().AddReport(PagedReport(1, "Old"));
    prompts.ExpectExec([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, &form);
        EXPECT_EQ(form.Preview().ReportCount(), 1);
        EXPECT_EQ(form.Preview().GetReport(0).GetTitle(), "Shown");
        EXPECT_EQ(form.Preview().PageCount(), 2);
        // Rejected closes the form, and afterwards the viewer has removed the report.
        return QDialog::Rejected;
    });
    viewer.ShowReport(PagedReport(2, "Shown"));
    EXPECT_EQ(form.Preview().ReportCount(), 0);
    // The last log entry, from the form's modal run, has the text "Preview".
    EXPECT_EQ(prompts.Log().back().Text, "Preview");

    // A null report shows nothing: the log keeps its single entry.
    viewer.ShowReport(nullptr);
    EXPECT_EQ(prompts.Log().size(), 1u);

    // A report that cannot be formatted is reported, not shown.
    auto failing = PagedReport(1, "Failing");
    // The draw callback throws while the report is formatted. The viewer shows the exception's
    // text as an error message and shows no window.
    failing->NewLine()->AddDraw([](TDrawSurface&, const TRect&, const TParam*) { throw EPrinterError("Broken"); },
                                nullptr);
    prompts.ExpectMessage(TMsgAnswer::Ok);
    viewer.ShowReport(std::move(failing));
    EXPECT_EQ(prompts.Log().back().MsgKind, TMsgKind::Error);
    EXPECT_EQ(prompts.Messages().back(), "Broken");
    EXPECT_EQ(form.Preview().ReportCount(), 0);

    // So is a report whose layout keeps a box past its run; the program
    // goes on, and the box can still be freed.
    std::vector<std::unique_ptr<TBox>> kept;
    auto leaking = PagedReport(1, "Leaking");
    leaking->Add(std::make_unique<TBoxKeeper>(nullptr, kept));
    prompts.ExpectMessage(TMsgAnswer::Ok);
    viewer.ShowReport(std::move(leaking));
    EXPECT_EQ(prompts.Log().back().MsgKind, TMsgKind::Error);
    // The error message must contain the layout-box text; the report is removed and nothing is
    // shown.
    EXPECT_NE(prompts.Messages().back().find("Layout boxes outlived the formatting of the report"), std::string::npos)
        << prompts.Messages().back();
    EXPECT_EQ(form.Preview().ReportCount(), 0);
    EXPECT_FALSE(kept.empty());
    // The kept box can still be freed after the error, and the viewer then shows the next report
    // normally.
    kept.clear();
    prompts.ExpectExec([](QDialog&) { return QDialog::Rejected; });
    viewer.ShowReport(PagedReport(1, "Shown again"));
    EXPECT_EQ(prompts.Log().back().Text, "Preview");
}

TEST_F(TViewerTest, ALongFormattingShowsItsProgressInTheWindowAndThenTheReport) {
    TPreviewForm form(prompts, clipboard, nullptr);
    TPreviewViewer viewer(form, prompts);
    form.SetProgressDelay(0);  // every formatting counts as long
    int shown = 0;
    auto progress = form.Preview().OnFormatProgress;
    form.Preview().OnFormatProgress = [&](TFormatter& f, int page, int lines, int done, int total) {
        progress(f, page, lines, done, total);
        // Progress calls made before the form is shown for progress are skipped.
        if (!form.isVisible()) return;
        ++shown;
        // During a long formatting the form is shown modally with the progress layout: the panel
        // reads Formatting and the bar stays within its range.
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.ProgressMode(), TPreviewForm::pmFormatting);
        EXPECT_TRUE(form.CancelAction().isVisible());
        EXPECT_FALSE(form.ProgressMsg().isHidden());
        EXPECT_EQ(form.ProgressPanel().text(), "Formatting");
        EXPECT_LE(form.ProgressBar().value(), form.ProgressBar().maximum());
        // An arrow over the window, for Cancel, above the command's hourglass.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    };
    prompts.ExpectExec([&](QDialog&) {
        EXPECT_FALSE(form.isVisible());  // hidden again before it is shown modally
        EXPECT_EQ(form.Preview().PageCount(), 4);
        ExpectIdle(form);
        return QDialog::Rejected;
    });
    viewer.ShowReport(PagedReport(4, "Long", 0, 30));
    EXPECT_GT(shown, 0);
    // The application's cursor override stack is empty again once the viewer returns, so every
    // override set during formatting was removed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form.Preview().ReportCount(), 0);
}

TEST_F(TViewerTest, CancellingALongFormattingShowsNothingAndLeavesNoReportOrPage) {
    TPreviewForm form(prompts, clipboard, nullptr);
    TPreviewViewer viewer(form, prompts);
    form.SetProgressDelay(0);
    // The two ways to cancel; each is applied from inside the progress hook.
    struct Case {
        const char* what;
        std::function<void()> cancel;
    } cases[] = {
        {"the Cancel button", [&] { form.CancelAction().trigger(); }},
        {"Escape", [&] { QTest::keyClick(&form, Qt::Key_Escape); }},
    };
    auto progress = form.Preview().OnFormatProgress;
    for (const Case& c : cases) {
        bool cancelled = false;
        form.Preview().OnFormatProgress = [&](TFormatter& f, int page, int lines, int done, int total) {
            progress(f, page, lines, done, total);
            // Cancelled once the first page is under way.
            if (cancelled || !form.isVisible() || page == 0) return;
            cancelled = true;
            c.cancel();
        };
        viewer.ShowReport(PagedReport(6, "Cancelled", 0, 30));  // no Exec: nothing shown
        EXPECT_TRUE(cancelled) << c.what;
        // After either cancel the preview is aborted, the report and its pages are removed, the
        // current page is 0 and the form is hidden.
        EXPECT_TRUE(form.Preview().Aborted()) << c.what;
        EXPECT_EQ(form.Preview().ReportCount(), 0) << c.what;
        EXPECT_EQ(form.Preview().PageCount(), 0) << c.what;
        EXPECT_EQ(form.Preview().CurrentPage(), 0) << c.what;
        EXPECT_FALSE(form.isVisible()) << c.what;
        ExpectIdle(form);
    }
    // No prompt was asked in either case, so a cancelled report is not reported as an error.
    EXPECT_TRUE(prompts.Log().empty());

    // The next report is formatted and shown whole.
    form.Preview().OnFormatProgress = progress;
    prompts.ExpectExec([&](QDialog&) {
        EXPECT_EQ(form.Preview().PageCount(), 2);
        return QDialog::Rejected;
    });
    viewer.ShowReport(PagedReport(2, "Next"));
}

}  // namespace
}  // namespace mivo
