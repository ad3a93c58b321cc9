// The print preview against the fake printer: pages and their numbers,
// paging, printing with copies and collation, documents per orientation,
// text saving, zoom limits, cancelling and refusing work while busy.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include <QImage>
#include <QStyle>
#include <QPainter>

#include "model/SafeFile.h"
#include "platform/FakePrinter.h"
#include "platform/QtApplication.h"
#include "platform/QtCanvas.h"
#include "reports/ui/PrintPreview.h"
#include "reports/ui/tests/PreviewTestKit.h"
#include "tests/support/WriteTargets.h"

namespace mivo {
namespace {

using testing::CountOf;
using testing::PagedReport;
using testing::PageText;
using testing::TScratchDir;

class PrintPreviewTest : public testing::TGuiTest {
protected:
    // The fake printer reports 300 dots per inch and a 2480 by 3508 page, an A4 sheet at that
    // resolution (210 mm / 25.4 × 300 ≈ 2480, 297 mm / 25.4 × 300 ≈ 3508). Later checks on
    // metafile widths and heights compare against these numbers.
    TFakePrinter printer{300, 2480, 3508};

    // Page numbers in the order the printer was asked for them.
    std::vector<int> PrintedPages(TPrintPreview& preview, int from, int to, int copies, bool collate) {
        // Collects the third argument of each OnPrintPage call, the preview page number, in call
        // order. Installing this handler replaces any handler the test set earlier.
        std::vector<int> pages;
        preview.OnPrintPage = [&](int, int, int page, int) { pages.push_back(page); };
        // Copies and collation go to the preview, not to the printer. The copies test checks that
        // the printer's own copy count is left as it was.
        preview.SetCopies(copies);
        preview.SetCollate(collate);
        // Print runs to completion before returning, so the vector already holds every page
        // reported.
        preview.Print(from, to);
        return pages;
    }
};

TEST_F(PrintPreviewTest, ReportsTakeConsecutivePagesAndNumbers) {
    TPrintPreview preview(&printer);
    preview.AddReport(PagedReport(3, "First"));
    preview.AddReport(PagedReport(2, "Second"));
    // Reports take pages in the order they are added: 3 pages, then 2, give ranges 1–3 and 4–5.
    ASSERT_EQ(preview.PageCount(), 5);
    EXPECT_EQ(preview.GetReport(0).FirstPage, 1);
    EXPECT_EQ(preview.GetReport(0).LastPage, 3);
    EXPECT_EQ(preview.GetReport(1).FirstPage, 4);
    EXPECT_EQ(preview.GetReport(1).LastPage, 5);
    EXPECT_EQ(preview.ReportOfPage(4), &preview.GetReport(1));
    // A page past the last one (6 of 5) belongs to no report, so the lookup gives null.
    EXPECT_EQ(preview.ReportOfPage(6), nullptr);
    EXPECT_NE(PageText(preview.GetPageMetafile(4)).find("Page 4"), std::string::npos);
    EXPECT_EQ(preview.CurrentPage(), 1);

    // Renumbering from 2 reformats every report.
    preview.SetFirstPageNumber(2);
    // With numbering starting at 2, the printed number is the page index plus 1. So metafile 1
    // reads "Page 2" and metafile 4 reads "Page 5".
    EXPECT_NE(PageText(preview.GetPageMetafile(1)).find("Page 2"), std::string::npos);
    EXPECT_NE(PageText(preview.GetPageMetafile(4)).find("Page 5"), std::string::npos);

    // Clear drops the pages and the reports, and also resets the first page number to 1 and the
    // current page to 0.
    preview.Clear();
    EXPECT_EQ(preview.PageCount(), 0);
    EXPECT_EQ(preview.ReportCount(), 0);
    EXPECT_EQ(preview.FirstPageNumber(), 1);
    EXPECT_EQ(preview.CurrentPage(), 0);
}

TEST_F(PrintPreviewTest, GoToPageClampsAndAnEmptyPreviewDrawsABlankPage) {
    TPrintPreview preview(nullptr);
    // A 600×800 window at 20% zoom keeps the whole A4 page inside the 600×800 image that the
    // helper paints into.
    preview.resize(600, 800);
    preview.SetZoom(20);
    // Paints the current page into an off-screen image and counts the non-white pixels inside the
    // page rectangle. The rectangle is inset by two pixels so that the page's edge is not counted
    // as ink.
    auto inkInsidePage = [&] {
        QImage image(600, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        TQtCanvas canvas(&painter);
        preview.PaintPage(canvas, image.width(), image.height());
        painter.end();
        TCanvasRect page = preview.PageRect(image.width(), image.height());
        int ink = 0;
        for (int y = page.Top + 2; y < page.Bottom - 2; ++y)
            for (int x = page.Left + 2; x < page.Right - 2; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
        return ink;
    };

    // On an empty preview, GoToPage cannot move off 0, there is no metafile, and the painted page
    // is blank.
    preview.GoToPage(3);
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_EQ(preview.CurrentMetafile(), nullptr);
    EXPECT_EQ(inkInsidePage(), 0);

    preview.AddReport(PagedReport(5));
    // Targets are clamped to 1..PageCount: 0 gives 1, 9 gives 5, -4 gives 1, and 3 stays 3.
    for (auto [target, expected] : std::initializer_list<std::pair<int, int>>{{0, 1}, {9, 5}, {-4, 1}, {3, 3}}) {
        preview.GoToPage(target);
        EXPECT_EQ(preview.CurrentPage(), expected) << "GoToPage(" << target << ")";
    }
    // From page 3, two NextPage calls reach the last page, 5.
    preview.NextPage();
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage(), 5);
    EXPECT_GT(inkInsidePage(), 0);
}

TEST_F(PrintPreviewTest, CopiesCollatedOrNotAndThePrinterMakesNoCopiesOfItsOwn) {
    TPrintPreview preview(&printer);
    preview.AddReport(PagedReport(5));
    // The device is set to 3 copies beforehand. The test expects the preview to print each copy
    // itself with the device at 1 copy, then put the 3 back.
    printer.SetCopies(3);
    std::vector<int> printerCopies;
    // Records the device's copy count after every printed page, to check that it stays at 1
    // throughout the job.
    preview.OnPagePrinted = [&](int, int, int, int) { printerCopies.push_back(printer.Copies()); };

    // Two collated copies of pages 2–3 come as whole sets, 2,3,2,3, in a single document of four
    // pages.
    EXPECT_EQ(PrintedPages(preview, 2, 3, 2, true), (std::vector<int>{2, 3, 2, 3}));
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0].Pages.size(), 4u);
    EXPECT_EQ(printer.Log().back(), "EndDoc");
    EXPECT_EQ(printerCopies, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(printer.Copies(), 3);

    // Uncollated copies repeat each page before the next one, 2,2,3,3, and make a second document.
    EXPECT_EQ(PrintedPages(preview, 2, 3, 2, false), (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(printer.Documents().size(), 2u);
    EXPECT_FALSE(printer.Printing());

    // A later end below the start pulls the start down; the range is put
    // back afterwards.
    EXPECT_EQ(PrintedPages(preview, 5, 2, 1, true), (std::vector<int>{2}));
    // The job asked for 5..2 printed only page 2, and afterwards the stored range is again the
    // full 1..5.
    EXPECT_EQ(preview.GetPrintFrom(), 1);
    EXPECT_EQ(preview.GetPrintTo(), 5);
    EXPECT_FALSE(preview.Aborted());
}

TEST_F(PrintPreviewTest, EachOrientationGetsADocumentTitledAfterItsFirstReport) {
    TPrintPreview preview(&printer);
    preview.AddReport(PagedReport(2, "Upright", 0));
    preview.AddReport(PagedReport(1, "Also upright", 0));
    preview.AddReport(PagedReport(2, "Wide", 1));
    // Page 5 belongs to "Wide". Its width of 3508 is the portrait height, so its orientation
    // argument of 1 turns the page.
    EXPECT_EQ(preview.GetPageMetafile(5).Width(), 3508);
    // Pages 1–3 share portrait orientation and become one document titled after its first report,
    // "Upright". Pages 4–5 become a landscape document titled "Wide".
    preview.Print(1, 5);
    ASSERT_EQ(printer.Documents().size(), 2u);
    EXPECT_EQ(printer.Documents()[0].Title, "Upright");
    EXPECT_EQ(printer.Documents()[0].Pages.size(), 3u);
    EXPECT_EQ(printer.Documents()[0].Orientation, TPrinterOrientation::Portrait);
    EXPECT_EQ(printer.Documents()[1].Title, "Wide");
    EXPECT_EQ(printer.Documents()[1].Orientation, TPrinterOrientation::Landscape);
}

TEST_F(PrintPreviewTest, CancelAbortsThisJobOnlyAndAFailedJobIsAbortedOnThePrinter) {
    TPrintPreview preview(&printer);
    preview.AddReport(PagedReport(4));
    printer.SetCopies(2);
    // Cancels from inside the page callback while the second page is being printed.
    preview.OnPrintPage = [&](int printed, int, int, int) {
        if (printed == 2) preview.Cancel();
    };
    // The cancelled job ends as one document marked aborted, and the printer's copy count of 2 is
    // restored.
    preview.Print(1, 4);
    EXPECT_TRUE(preview.Aborted());
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_TRUE(printer.Documents()[0].Aborted);
    EXPECT_EQ(printer.Copies(), 2);

    // The next job starts afresh.
    preview.OnPrintPage = nullptr;
    // A later Print starts with the aborted flag cleared, and its document is not aborted.
    preview.Print(1, 1);
    EXPECT_FALSE(preview.Aborted());
    EXPECT_FALSE(printer.Documents().back().Aborted);

    // An exception thrown during a page propagates out of Print. Neither the preview nor the
    // printer is left printing, the document is aborted and the copy count is still restored.
    preview.OnPrintPage = [&](int printed, int, int, int) {
        if (printed == 2) throw EPrinterError("Out of paper");
    };
    EXPECT_THROW(preview.Print(1, 4), EPrinterError);
    EXPECT_TRUE(preview.Aborted());
    EXPECT_FALSE(preview.Printing());
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Documents().back().Aborted);
    EXPECT_EQ(printer.Copies(), 2);
}

TEST_F(PrintPreviewTest, WithoutAPrinterNothingPrints) {
    TPrintPreview preview(nullptr);
    preview.AddReport(PagedReport(2));
    // Without a printer, pages are laid out on the same 300 dpi, 2480-wide A4 page as with the
    // fixture's fake printer.
    EXPECT_EQ(preview.GetPageMetafile(1).Width(), 2480);
    EXPECT_EQ(preview.GetPageMetafile(1).Resolution(), 300);
    // With no printer, Print returns without starting a job.
    preview.Print(1, 2);
    EXPECT_FALSE(preview.Printing());
}

TEST_F(PrintPreviewTest, TextSavesSeparateReportsByFormFeedsOnlyOnPages) {
    TScratchDir dir;
    TPrintPreview preview(nullptr);
    // Two short reports without page breaks of their own.
    preview.AddReport(PagedReport(1, "First", 0, 10, pbFlow));
    preview.AddReport(PagedReport(1, "Second", 0, 10, pbFlow));

    // Builds the reference text: one formatter per report, the data formatter with width 0 or the
    // text formatter with 80 columns. A form feed goes before each report after the first, but
    // only when a page height is given.
    auto expected = [&](int height, bool data) {
        std::string text;
        for (int i = 0; i < preview.ReportCount(); ++i) {
            std::unique_ptr<TTextFormatter> f;
            if (data)
                f = std::make_unique<TDataFormatter>(preview.GetReport(i), TPoint{0, 0}, TPoint{0, height});
            else
                f = std::make_unique<TTextFormatter>(preview.GetReport(i), TPoint{0, 0}, TPoint{80, height});
            f->Run();
            if (i > 0 && height > 0) text += '\f';
            text += f->ToText();
        }
        return text;
    };

    const std::string path = dir.File("r.txt");
    // A page height of 0 means one endless page, so no form feeds appear at all.
    ASSERT_TRUE(preview.SaveAsText(path, 80, 0, TPrintPreview::tmText));
    std::string endless = ReadFile(path);
    EXPECT_EQ(CountOf(endless, '\f'), 0u);
    EXPECT_EQ(endless, expected(0, false));

    // With 60 lines per page, the two reports are separated by exactly one form feed, and none
    // follows the last report.
    ASSERT_TRUE(preview.SaveAsText(path, 80, 60, TPrintPreview::tmText));
    std::string paged = ReadFile(path);
    // One between the reports, none after the last.
    EXPECT_EQ(CountOf(paged, '\f'), 1u);
    EXPECT_NE(paged.back(), '\f');
    EXPECT_EQ(paged, expected(60, false));

    // The data mode matches the data formatter's output, separators included.
    ASSERT_TRUE(preview.SaveAsText(path, 80, 60, TPrintPreview::tmData));
    EXPECT_EQ(ReadFile(path), expected(60, true));
}

TEST_F(PrintPreviewTest, AFailedOrCancelledTextSaveLeavesTheOldFile) {
    TScratchDir dir;
    const std::string path = dir.File("kept.txt");
    // Seeds the target with known contents so the test can see whether a failed save touched it.
    WriteFileAtomic(path, "old contents");
    TPrintPreview preview(nullptr);
    preview.AddReport(PagedReport(2, "First", 0, 40));
    preview.AddReport(PagedReport(2, "Second", 0, 40));

    // Cancels as soon as the second report starts formatting. The first report has finished by
    // then, yet the old file must still be intact.
    preview.OnFormatProgress = [&](TFormatter& f, int, int, int, int) {
        if (&f.Report() == &preview.GetReport(1)) preview.Cancel();
    };
    EXPECT_FALSE(preview.SaveAsText(path, 80, 60, TPrintPreview::tmText));
    EXPECT_TRUE(preview.Aborted());
    EXPECT_EQ(ReadFile(path), "old contents");

    preview.OnFormatProgress = [&](TFormatter& f, int, int, int, int) {
        // A write error raised mid-save propagates as EFileError, the old file survives, and
        // formatting is not left running.
        if (&f.Report() == &preview.GetReport(1)) throw EFileError("Disk full");
    };
    EXPECT_THROW(preview.SaveAsText(path, 80, 60, TPrintPreview::tmData), EFileError);
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_FALSE(preview.Formatting());

    preview.OnFormatProgress = nullptr;
    // A path in a folder that does not exist fails with EFileError.
    EXPECT_THROW(preview.SaveAsText(dir.File("missing/r.txt"), 80, 0, 0), EFileError);
}

TEST_F(PrintPreviewTest, EveryZoomStaysWithinItsLimits) {
    TPrintPreview preview(nullptr);
    preview.AddReport(PagedReport(1));
    // Typed zooms are clamped to 10..400. Values up to INT64_MAX also land on 400.
    for (auto [typed, expected] : std::initializer_list<std::pair<std::int64_t, int>>{
             {125, 125}, {0, 10}, {-7, 10}, {99999, 400}, {INT64_MAX, 400}, {10, 10}, {400, 400}}) {
        preview.SetZoom(typed);
        EXPECT_EQ(preview.Zoom(), expected) << typed;
    }

    // A window without size leaves the zoom as it is.
    preview.SetZoom(75);
    // A window of zero size gives nothing to fit, so all three fitting zooms keep 75.
    preview.resize(0, 0);
    preview.ZoomPageWidth();
    preview.ZoomPageHeight();
    preview.ZoomWholePage();
    EXPECT_EQ(preview.Zoom(), 75);

    // Page width: the widest zoom whose page fits beside a scroll bar and
    // the shadow.
    preview.resize(900, 700);
    // The available width is the viewport minus a scroll bar, minus the shadow plus one pixel on
    // each side. The fitted zoom is the largest that fits, since one percent more overflows.
    preview.ZoomPageWidth();
    const int available = preview.maximumViewportSize().width() -
                          preview.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2 * (preview.ShadowSize() + 1);
    EXPECT_LE(preview.ZoomedExtent(false), available);
    const int fitted = preview.Zoom();
    preview.SetZoom(fitted + 1);
    EXPECT_GT(preview.ZoomedExtent(false), available);

    // The whole page of a portrait page in a wide window is fitted to the
    // height.
    preview.ZoomWholePage();
    const int whole = preview.Zoom();
    preview.ZoomPageHeight();
    EXPECT_EQ(whole, preview.Zoom());
    EXPECT_LT(whole, fitted);
}

TEST_F(PrintPreviewTest, PagesAreScaledByTheResolutionTheyWereRecordedAt) {
    TFakePrinter fine(600, 4960, 7016);
    TPrintPreview preview(&fine);
    // While the printer cannot be reached, pages are laid out at 300 dpi rather than at the
    // printer's 600.
    fine.SetUnreachable(true);
    preview.AddReport(PagedReport(1));
    ASSERT_EQ(preview.GetPageMetafile(1).Resolution(), 300);
    const std::int32_t w = preview.GetPageMetafile(1).Width(), h = preview.GetPageMetafile(1).Height();
    const double screen = preview.PaintBox().logicalDpiX();
    // The scale is recorded dots per inch over screen dots per inch. For example, 300 over a 96
    // dpi screen gives 3.125.
    EXPECT_DOUBLE_EQ(preview.ScaleFactor(false), 300 / screen);

    // Printed at the printer's resolution once it can be reached: the page
    // is stretched to twice its size.
    fine.SetUnreachable(false);
    // Printed at 600 dpi, each 300-dpi page is drawn as a picture stretched to twice its size,
    // e.g. 2480 wide to 4960.
    preview.Print(1, 1);
    ASSERT_EQ(fine.Documents().size(), 1u);
    bool stretched = false;
    for (const TMetaRecord& r : fine.Documents()[0].Pages[0]->Records())
        if (const auto* p = std::get_if<TMetaPicture>(&r)) stretched = p->Dest == TCanvasRect{0, 0, 2 * w, 2 * h};
    EXPECT_TRUE(stretched);

    // Another resolution, or another printer, lays the pages out anew.
    preview.CheckPrinter();
    // Once the printer is reachable, CheckPrinter lays the pages out anew at its 600 dpi.
    EXPECT_EQ(preview.GetPageMetafile(1).Resolution(), 600);
    EXPECT_DOUBLE_EQ(preview.ScaleFactor(true), 600.0 / preview.PaintBox().logicalDpiY());
    // (Counted by the pages begun: a new page may well take the freed
    // one's place in memory.)
    int pagesBegun = 0;
    // Counts pages begun rather than comparing metafile addresses. An unchanged printer begins
    // none, and switching to another printer lays the single page out once.
    preview.OnFormatNewPage = [&](TFormatter&, int, int, int, int) { ++pagesBegun; };
    preview.CheckPrinter();
    EXPECT_EQ(pagesBegun, 0);
    fine.SetIndex(1);
    preview.CheckPrinter();
    EXPECT_EQ(pagesBegun, 1);
}

TEST_F(PrintPreviewTest, AReportWhoseFormattingFailsClaimsNoPages) {
    TPrintPreview preview(&printer);
    bool fail = false;
    auto failing = PagedReport(3, "Failing");
    // The extra draw line throws only while `fail` is set, so the first layout succeeds: three
    // pages, then "Good" from page 4.
    failing->NewLine()->AddDraw(
        [&](TDrawSurface&, const TRect&, const TParam*) {
            if (fail) throw EPrinterError("Device lost");
        },
        nullptr);
    preview.AddReport(std::move(failing));
    preview.AddReport(PagedReport(2, "Good"));
    ASSERT_EQ(preview.GetReport(1).FirstPage, 4);

    fail = true;
    // A failed ReformatAll leaves no pages at all. Every report gets the range 0..0, the current
    // page is 0 and formatting has stopped.
    EXPECT_THROW(preview.ReformatAll(), EPrinterError);
    EXPECT_EQ(preview.PageCount(), 0);
    EXPECT_EQ(preview.ReportOfPage(4), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(preview.GetReport(i).FirstPage, 0);
        EXPECT_EQ(preview.GetReport(i).LastPage, 0);
    }
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_FALSE(preview.Formatting());

    // A new report that fails keeps the pages of the others.
    fail = false;
    preview.ReformatAll();
    auto another = PagedReport(1, "Another");
    another->NewLine()->AddDraw([](TDrawSurface&, const TRect&, const TParam*) { throw EPrinterError("x"); },
                                nullptr);
    // A new report whose drawing always throws is still added, as the third report. It claims no
    // pages, and the other reports keep their five.
    EXPECT_THROW(preview.AddReport(std::move(another)), EPrinterError);
    EXPECT_EQ(preview.ReportCount(), 3);
    EXPECT_EQ(preview.PageCount(), 5);
    EXPECT_EQ(preview.GetReport(2).FirstPage, 0);
    EXPECT_EQ(preview.ReportOfPage(5), &preview.GetReport(1));
}

TEST_F(PrintPreviewTest, CancelStopsFormattingAndKeepsThePagesMadeSoFar) {
    TPrintPreview preview(nullptr);
    preview.AddReport(PagedReport(6, "Long", 0, 20));
    preview.AddReport(PagedReport(2, "Later"));
    ASSERT_EQ(preview.PageCount(), 8);

    // Cancels when the first report reaches its third page, before the second report has started.
    preview.OnFormatProgress = [&](TFormatter& f, int page, int, int, int) {
        if (page == 3 && &f.Report() == &preview.GetReport(0)) preview.Cancel();
    };
    preview.ReformatAll();
    EXPECT_TRUE(preview.Aborted());
    // Pages made before the cancel are kept: two or three, depending on whether the page in
    // progress counts. The second report gets none.
    EXPECT_GE(preview.PageCount(), 2);
    EXPECT_LE(preview.PageCount(), 3);
    EXPECT_EQ(preview.GetReport(0).FirstPage, 1);
    EXPECT_EQ(preview.GetReport(1).FirstPage, 0);
    EXPECT_EQ(preview.GetReport(1).LastPage, 0);

    preview.OnFormatProgress = nullptr;
    // Reformatting again without the handler clears the aborted flag and restores all 8 pages.
    preview.ReformatAll();
    EXPECT_FALSE(preview.Aborted());
    EXPECT_EQ(preview.PageCount(), 8);
}

TEST_F(PrintPreviewTest, WhileBusyClearAddReportReformatAndASecondJobAreRefused) {
    TPrintPreview preview(&printer);
    preview.AddReport(PagedReport(3));
    TScratchDir dir;
    int refused = 0;
    // Each of the nine commands must throw EPreviewBusy while the preview is busy. `refused` grows
    // by nine on each call.
    auto expectRefusals = [&] {
        EXPECT_TRUE(preview.Busy());
        for (const auto& command : std::vector<std::function<void()>>{
                 [&] { preview.Clear(); },
                 [&] { preview.AddReport(PagedReport(1)); },
                 [&] { preview.ReformatAll(); },
                 [&] { preview.SetMargins(10, 10, 10, 10); },
                 [&] { preview.SetFirstPageNumber(7); },
                 [&] { preview.CheckPrinter(); },
                 [&] { preview.Print(1, 1); },
                 [&] { preview.PrintPages(); },
                 [&] { preview.SaveAsText(dir.File("x.txt"), 80, 0, 0); },
             }) {
            EXPECT_THROW(command(), EPreviewBusy);
            ++refused;
        }
    };

    bool once = false;
    // std::exchange lets only the first progress callback run the refusals, in the middle of
    // formatting the added report.
    preview.OnFormatProgress = [&](TFormatter&, int, int, int, int) {
        if (!std::exchange(once, true)) expectRefusals();
    };
    preview.AddReport(PagedReport(2, "Added"));
    // All nine were refused, yet the AddReport in progress completed with two reports and five
    // pages. The refused save created no file.
    EXPECT_EQ(refused, 9);
    EXPECT_EQ(preview.ReportCount(), 2);
    EXPECT_EQ(preview.PageCount(), 5);
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.txt")));

    preview.OnFormatProgress = nullptr;
    once = false;
    // The same nine commands are refused in the middle of a print. The job still produces one
    // document of all five pages.
    preview.OnPrintPage = [&](int, int, int, int) {
        if (!std::exchange(once, true)) expectRefusals();
    };
    preview.Print(1, 5);
    EXPECT_EQ(refused, 18);
    EXPECT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0].Pages.size(), 5u);
    EXPECT_FALSE(preview.Busy());
    EXPECT_EQ(preview.PageCount(), 5);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// A report saved as text on every kind of target. No toolkit application
// is made before the children are forked: each child makes its own.
TEST(PrintPreviewTargets, ATextSaveGoesWhereTheUserPoints) {
    using mivo::testing::TWriteTarget;
    using mivo::testing::TWriterResult;
    TScratchDir dir;
    // Runs in each forked child: saves a two-report preview as paged text. An exception becomes
    // its message with code 1, and success gives an empty message with code 0.
    const auto save = [](const std::string& path) {
        EnsureGuiApplication();
        TPrintPreview preview(nullptr);
        preview.AddReport(PagedReport(2, "First", 0, 40));
        try {
            preview.SaveAsText(path, 80, 60, TPrintPreview::tmText);
        } catch (const std::exception& e) {
            return TWriterResult{e.what(), 1};
        }
        return TWriterResult{"", 0};
    };
    // What the save writes to an ordinary new file (made in a child too).
    const std::string first = dir.File("first");
    // WriteToTarget needs an existing folder for the ordinary-file case. It returns the code, the
    // message and the bytes that arrived.
    std::filesystem::create_directory(first);
    const mivo::testing::TTargetOutcome plain = mivo::testing::WriteToTarget(TWriteTarget::Regular, first, save);
    ASSERT_EQ(plain.Code, 0) << plain.Message;
    ASSERT_FALSE(plain.Arrived.empty());
    // The bytes from the ordinary file are the expected result for every other kind of target made
    // under "targets".
    mivo::testing::ExpectEveryTarget(dir.File("targets"), save, plain.Arrived, mivo::testing::AsRaised);
}

}  // namespace
}  // namespace mivo
