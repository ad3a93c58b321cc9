// The Qt printer, printing to PDF files.
#include <gtest/gtest.h>

#ifdef MIVO_HAVE_QT_PLATFORM

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "model/SafeFile.h"
#include "platform/MetafileCanvas.h"
#include "platform/QtFontSource.h"
#include "platform/QtPrinter.h"

namespace mivo {
namespace {

// The process id in the name keeps test runs in parallel processes apart, e.g. "print" in process
// 4242 gives <temp>/mivo_print_4242.pdf.
std::filesystem::path TempPdf(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("mivo_") + name + "_" + std::to_string(::getpid()) + ".pdf");
}

// Each search resumes one character past the start of the last match, so overlapping matches count
// too: "aa" in "aaaa" counts 3.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One printer goes through its whole life: its settings are checked, then a two-page document is
// printed and the PDF it leaves is inspected once the printer is gone.
TEST(QtPrinter, PrintsPagesIntoAPdfFile) {
    auto path = TempPdf("print");
    {
        TQtPrinter printer(path.string(), 300);
        EXPECT_EQ(printer.ResolutionX(), 300);
        EXPECT_TRUE(printer.PrintsToFile());
        EXPECT_EQ(printer.OutputFileName(), path.string());
        // The whole A4 sheet, in dots (the width in whole points, as the
        // platform keeps A4).
        std::int32_t w = printer.PageWidth(), h = printer.PageHeight();
        // The width is near and not equal because it is derived from whole points. 595 pt / 72 ×
        // 300 gives 2479.2, while the height, 842 pt / 72 × 300, comes to exactly 3508.
        EXPECT_NEAR(w, 2480, 1);
        EXPECT_EQ(h, 3508);
        printer.SetOrientation(TPrinterOrientation::Landscape);
        EXPECT_EQ(printer.Orientation(), TPrinterOrientation::Landscape);
        // Landscape swaps the sheet's two sides, so the values read in portrait come back
        // crosswise.
        EXPECT_EQ(printer.PageWidth(), h);
        EXPECT_EQ(printer.PageHeight(), w);
        printer.SetOrientation(TPrinterOrientation::Portrait);
        printer.SetTitle("Report");
        EXPECT_EQ(printer.Title(), "Report");

        // No document has begun, so there is no page yet: drawing and starting a page both throw
        // EPrinterError.
        EXPECT_THROW(printer.Canvas().TextOut(0, 0, "x"), EPrinterError);
        EXPECT_THROW(printer.NewPage(), EPrinterError);

        // A page metafile recorded at the printer's resolution, drawn unscaled.
        TQtFontSource fonts;
        // The metafile is recorded at the printer's own resolution and sheet size, so Play below
        // maps it one dot to one dot.
        TPageMetafile page(w, h, 300);
        {
            TMetafileCanvas c(page, fonts);
            // A clear brush leaves the rectangle as an outline only.
            c.Brush().Style = TCanvasBrushStyle::Clear;
            c.TextOut(100, 100, "Printed page");
            c.Rectangle({100, 300, 1000, 800});
        }
        printer.BeginDoc();
        // While a document is open, a second BeginDoc is refused and the orientation is locked.
        EXPECT_THROW(printer.BeginDoc(), EPrinterError);
        EXPECT_THROW(printer.SetOrientation(TPrinterOrientation::Landscape), EPrinterError);
        page.Play(printer.Canvas());
        printer.NewPage();
        // Pages count from 1, so the first NewPage makes the second page.
        EXPECT_EQ(printer.PageNumber(), 2);
        // The same metafile is drawn again, stretched into the top-left quarter of the sheet.
        printer.Canvas().StretchDraw({0, 0, w / 2, h / 2}, page);
        printer.EndDoc();
        EXPECT_FALSE(printer.Printing());
        EXPECT_FALSE(printer.Aborted());
    }
    // The file is read only after the printer's scope has closed and the printer is destroyed.
    std::string pdf = ReadFile(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Each of the three suffixes counts "/Type /Page" only when it stands alone, which leaves
    // "/Type /Pages" out. Two pages are expected: the one BeginDoc opens and the one from NewPage.
    EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page ") + Count(pdf, "/Type /Page\r"), 2u);
}

TEST(QtPrinter, AbortEndsTheDocument) {
    auto path = TempPdf("abort");
    {
        TQtPrinter printer(path.string(), 300);
        printer.BeginDoc();
        // This text goes onto a page that Abort then discards.
        printer.Canvas().TextOut(0, 0, "thrown away");
        printer.Abort();
        EXPECT_FALSE(printer.Printing());
        EXPECT_TRUE(printer.Aborted());
        // After Abort there is no open page to draw on.
        EXPECT_THROW(printer.Canvas().TextOut(0, 0, "x"), EPrinterError);
        printer.BeginDoc();  // a new document may start
        printer.EndDoc();
        // Ending a later document cleanly clears the Aborted flag left by the earlier abort.
        EXPECT_FALSE(printer.Aborted());
    }
    std::filesystem::remove(path);
}

// The names are sorted so that comparisons with an expected list do not depend on the order the
// directory iterator returns.
std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch folder holding an earlier "report.pdf".
class QtPrinterFileTest : public ::testing::Test {
protected:
    // Leftovers from an earlier run are removed first, so each test starts from a folder holding
    // only the earlier report.
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        WriteFileAtomic(target.string(), "the earlier report");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void PrintOnePage(TQtPrinter& printer) {
        printer.BeginDoc();
        printer.Canvas().TextOut(100, 100, "new page");
    }

    // Stripping the extension from a TempPdf name gives a folder that is unique to this process.
    std::filesystem::path dir = TempPdf("folder").replace_extension();
    std::filesystem::path target = dir / "report.pdf";
};

TEST_F(QtPrinterFileTest, TheFileIsReplacedOnlyWhenTheDocumentEndsWell) {
    TQtPrinter printer(target.string());
    PrintOnePage(printer);
    // The name given back is the target, even though the pages are written elsewhere until the
    // document ends.
    EXPECT_EQ(printer.OutputFileName(), target.string());  // not the spool's
    // Until EndDoc, the target still holds its earlier content.
    EXPECT_EQ(ReadFile(target.string()), "the earlier report");
    printer.EndDoc();
    EXPECT_EQ(ReadFile(target.string()).substr(0, 5), "%PDF-");
    // Only the target remains, so no spool file is left beside it.
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"report.pdf"});

    // The printer keeps printing to the same file.
    WriteFileAtomic(target.string(), "the earlier report");
    // The same printer object prints a second document over the restored earlier file.
    PrintOnePage(printer);
    printer.EndDoc();
    EXPECT_EQ(ReadFile(target.string()).substr(0, 5), "%PDF-");
}

// The spool on a full disk: the PDF writer's writes fail half-way. The
// earlier file stays as it was and the error says why. The disk is a small
// tmpfs in a private mount namespace of a child process.
TEST_F(QtPrinterFileTest, AFullSpoolDiskKeepsTheEarlierFileAndSaysWhy) {
    // Room left and pages: the writer fails at a new page, or only at the end.
    for (const auto& [room, pages] : {std::pair{65536, 100}, std::pair{4096, 1}}) {
        // The page count tags any failure, so the two rounds can be told apart.
        SCOPED_TRACE(pages);
        const std::string spool_dir = (dir / "spool").string();
        std::filesystem::create_directory(spool_dir);
        // The pipe carries the child's message to the parent. The exit code gives the outcome: 0
        // is the expected error, 1 is a wrong outcome and 2 means the disk could not be set up.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        // Forking keeps the unshare and the mount inside the child, so the parent's file system is
        // never touched.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            // _exit ends the child without running destructors or gtest's teardown, which belong
            // to the parent.
            auto answer = [&](const std::string& text, int code) {
                (void)!::write(report[1], text.data(), text.size());
                ::_exit(code);
            };
            if (::unshare(CLONE_NEWNS) != 0) answer(std::string("no private mount namespace: ") + std::strerror(errno), 2);
            // The root is first marked recursively private, so the tmpfs mounted next is not
            // propagated out of the child's namespace.
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("spool", spool_dir.c_str(), "tmpfs", 0, "size=256k") != 0)
                answer(std::string("cannot mount a small tmpfs: ") + std::strerror(errno), 2);
            // Fill the disk, then leave a few KB: the spool starts and breaks off.
            const std::string filler = spool_dir + "/filler";
            {
                // The loop writes 4 KB blocks until the 256 KB tmpfs refuses more. Truncating by
                // `room` then frees about that much: 64 KB for the 100-page round and 4 KB for the
                // one-page round.
                const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
                const std::string block(4096, 'f');
                while (::write(fd, block.data(), block.size()) > 0) {
                }
                (void)!::ftruncate(fd, ::lseek(fd, 0, SEEK_END) - room);
                ::close(fd);
            }
            ::setenv("TMPDIR", spool_dir.c_str(), 1);
            // This outer handler catches any failure that comes before the pages, such as the
            // constructor or BeginDoc, and reports it as a wrong outcome.
            try {
                TQtPrinter printer(target.string());
                printer.BeginDoc();
                // Only an EPrinterError from NewPage or EndDoc counts as the expected failure.
                try {
                    // The writer fails at a new page or at the end.
                    for (int page = 0; page < pages; ++page) {
                        if (page > 0) printer.NewPage();
                        // Sixty long lines per page make each page big enough to use up the room
                        // that was left.
                        for (int line = 0; line < 60; ++line)
                            printer.Canvas().TextOut(100, 100 + line * 50,
                                                     "Page " + std::to_string(page) + ", line " + std::to_string(line) +
                                                         ": every page of the report has its own text to fill the spool");
                    }
                    printer.EndDoc();
                    // Finishing without an error is a failure of the test.
                    answer("no error", 1);
                } catch (const EPrinterError& e) {
                    answer(e.what(), 0);
                }
            } catch (const std::exception& e) {
                answer(std::string("before the first page: ") + e.what(), 1);
            }
        }
        ::close(report[1]);
        // The parent has closed its own write end, so the read loop reaches end of file once the
        // child exits.
        std::string message;
        char buffer[512];
        for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << message;
        // Code 2 means the machine allows no private mount or tmpfs, so the test is skipped rather
        // than failed.
        if (WEXITSTATUS(status) == 2) GTEST_SKIP() << message;
        // The spool folder is removed before the checks, so FolderEntries can see only the target,
        // and the next round makes a fresh one.
        std::filesystem::remove_all(spool_dir);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The message names the target and not the spool, followed by the system's text for a full
        // disk.
        EXPECT_EQ(message, "Cannot write file \"" + target.string() + "\": No space left on device");
        EXPECT_EQ(ReadFile(target.string()), "the earlier report");
        EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"report.pdf"});
    }
}

// A Mivo killed while it prints to a file leaves no spool in the temporary
// folder, and the earlier file as it was. The printing child says when its
// spool holds pages and prints on until it is killed.
TEST_F(QtPrinterFileTest, AKillWhilePrintingLeavesNoSpool) {
    const std::filesystem::path spool_dir = dir / "temporary";
    // Pointing XDG_RUNTIME_DIR here keeps any files Qt makes out of the spool folder, which must
    // stay empty.
    const std::filesystem::path runtime_dir = dir / "runtime";  // Qt's own, kept apart
    std::filesystem::create_directory(spool_dir);
    std::filesystem::create_directory(runtime_dir);
    // Access is limited to the owner alone, as runtime folders are expected to be.
    std::filesystem::permissions(runtime_dir, std::filesystem::perms::owner_all);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::setenv("TMPDIR", spool_dir.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
        try {
            TQtPrinter printer(target.string());
            PrintOnePage(printer);
            // The loop only ends by the kill or by an exception, and a caught exception leads to
            // exit code 1.
            for (int page = 1;; ++page) {
                printer.NewPage();
                printer.Canvas().TextOut(100, 100, "Page " + std::to_string(page));
                // The signal is sent at page 20, so the spool surely holds pages when the kill
                // comes.
                if (page == 20) (void)!::write(report[1], "p", 1);
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(report[1]);
    char printing = 0;
    // The read blocks until the child sends "p", or gives 0 if the child exits first.
    const ssize_t got = ::read(report[0], &printing, 1);
    ::close(report[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // This is checked only after waitpid, so the child is reaped even when the check fails.
    ASSERT_EQ(got, 1) << "the child stopped before it printed";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(FolderEntries(spool_dir).empty());
    EXPECT_EQ(ReadFile(target.string()), "the earlier report");
    // Nothing besides the target and the two folders made here appears in the scratch folder.
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"report.pdf", "runtime", "temporary"}));
}

TEST_F(QtPrinterFileTest, AnAbortedOrUnfinishedDocumentLeavesTheFileAsItWas) {
    {
        TQtPrinter printer(target.string());
        PrintOnePage(printer);
        printer.NewPage();
        // The document is aborted after its second page has begun.
        printer.Abort();
        EXPECT_EQ(printer.OutputFileName(), target.string());
        // A second document is started and left open, so the destructor runs in the middle of
        // printing.
        PrintOnePage(printer);
    }  // destroyed while printing
    EXPECT_EQ(ReadFile(target.string()), "the earlier report");
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"report.pdf"});
}

TEST_F(QtPrinterFileTest, AFileThatCannotBeWrittenFailsBeforeTheFirstPage) {
    // The target's parent folder does not exist.
    TQtPrinter printer((dir / "missing" / "report.pdf").string());
    EXPECT_THROW(printer.BeginDoc(), EFileError);
    EXPECT_FALSE(printer.Printing());
    // A failed BeginDoc creates no folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // An empty name still means printing to a file, but BeginDoc throws EPrinterError rather than
    // EFileError, since there is no file yet.
    TQtPrinter unnamed(std::string{});
    EXPECT_TRUE(unnamed.PrintsToFile());
    EXPECT_THROW(unnamed.BeginDoc(), EPrinterError);
    // A name chosen later (as the print dialog does) is printed to.
    unnamed.SetOutputFileName(target.string());
    PrintOnePage(unnamed);
    // The file name is locked while a document is open.
    EXPECT_THROW(unnamed.SetOutputFileName((dir / "other.pdf").string()), EPrinterError);
    unnamed.EndDoc();
    EXPECT_EQ(ReadFile(target.string()).substr(0, 5), "%PDF-");
}

TEST(QtPrinter, WithoutADevicePrinterTheProgramPrintsToPdfFilesOnA4At300Dpi) {
    // ForThisMachine is checked only on machines without a device printer.
    if (TQtPrinter::AnyInstalled()) GTEST_SKIP() << "a device printer is installed here";
    const auto printer = TQtPrinter::ForThisMachine();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(printer->PrintsToFile());
    EXPECT_EQ(printer->OutputFileName(), "");  // chosen in the print dialog
    EXPECT_EQ(printer->ResolutionX(), 300);
    EXPECT_EQ(printer->Orientation(), TPrinterOrientation::Portrait);
    EXPECT_NEAR(printer->PageWidth(), 2480, 1);
    EXPECT_EQ(printer->PageHeight(), 3508);
}

}  // namespace
}  // namespace mivo

#endif
