// The printer and page-record formatter: page sizes and margins at the
// printer's resolution or 300 dots per inch, one page metafile per wanted
// page, and the primitives as recorded operations. Text is measured with
// fixed metrics: at 300 dots per inch a 10-point font is 42 pixels, every
// character 21 wide and a line 52 high.
#include <gtest/gtest.h>

#include "platform/FakePrinter.h"
#include "reports/PrintFormatter.h"
#include "reports/Reports.h"

namespace mivo {
namespace {

// Wraps a millimetre value as a measure. Without a printer the formatter converts it at 300 dots
// per inch, so 25.4 mm gives 300 dots and 10 mm gives 118.
TMeasure Mm(float v) { return MakeMeasure(mkMillimetres, v); }

void UseFont(TReport& report, int size = 10) {
    TFont font;
    font.Name = "Arial";
    font.Size = size;
    report.SetFont(font);
}

// Copies every record of type R in recorded order and skips the other alternatives of the variant.
// The tests index the result by position, so that order matters.
template <typename R>
std::vector<R> RecordsOf(const TPageMetafile& mf) {
    std::vector<R> out;
    for (const TMetaRecord& r : mf.Records())
        if (auto* p = std::get_if<R>(&r)) out.push_back(*p);
    return out;
}

// Texts with the font height each was recorded in.
struct TPlacedText {
    TCanvasPoint At;
    std::string Text;
    // The height as recorded, which is negative: 10 points is -42 at 300 dots per inch.
    std::int32_t FontHeight;
    TFontStyles Style;
    bool operator==(const TPlacedText&) const = default;
};
// Walks the records in order and keeps the last set-font record, so each text carries the font in
// effect when it was drawn. A text recorded before any set-font record gets a default-constructed
// font's height and style.
std::vector<TPlacedText> TextsOf(const TPageMetafile& mf) {
    std::vector<TPlacedText> out;
    TCanvasFont font;
    for (const TMetaRecord& r : mf.Records()) {
        if (auto* f = std::get_if<TMetaSetFont>(&r)) font = f->Font;
        if (auto* t = std::get_if<TMetaText>(&r)) out.push_back({t->At, t->Text, font.Height, font.Style});
    }
    return out;
}

// Used where primitives were drawn without Run, so they went straight to the base canvas. The
// reference dynamic_cast throws std::bad_cast if that canvas is not a metafile canvas.
TPageMetafile& BaseRecording(TPrintFormatter& f) { return dynamic_cast<TMetafileCanvas&>(f.BaseCanvas()).Metafile(); }

// On A4 at 300 dots per inch, 25 mm is 295.3 dots and rounds to 295, and 20 mm rounds to 236. The
// portrait width is then 2480 - 295 - 236 = 1949 and the height is 3508 - 236 - 236 = 3036. For
// margins of 150 and 200 mm the origin is {1772, 2362} and the width 2480 - 3544 is clamped to 0.
TEST(PrintFormatter, PageAreaAt300DotsPerInch) {
    struct Case {
        std::uint8_t orientation;
        float left, right, top, bottom;
        TPoint origin, size;
    } cases[] = {
        {0, 0, 0, 0, 0, {0, 0}, {2480, 3508}},
        {1, 0, 0, 0, 0, {0, 0}, {3508, 2480}},
        // 25 mm = 295 dots, 20 mm = 236 dots.
        {0, 25, 20, 20, 20, {295, 236}, {1949, 3036}},
        {1, 25, 20, 20, 20, {295, 236}, {2977, 2008}},
        // Margins larger than the page: a page area of 0, not a negative one.
        {0, 150, 150, 200, 200, {1772, 2362}, {0, 0}},
    };
    for (const Case& c : cases) {
        TReport report;
        UseFont(report);
        report.PageOrientation = c.orientation;
        TPrintFormatter f(report, nullptr, Mm(c.left), Mm(c.right), Mm(c.top), Mm(c.bottom));
        EXPECT_EQ(f.Resolution(), 300);
        EXPECT_EQ(f.PageOrigin(), c.origin) << c.left << " " << int(c.orientation);
        EXPECT_EQ(f.PageSize(), c.size) << c.left << " " << int(c.orientation);
        // PageWidth is the whole sheet and ignores the margins.
        EXPECT_EQ(f.PageWidth(), c.orientation ? 3508 : 2480);
        EXPECT_EQ(f.CellText(), "X");
    }
}

TEST(PrintFormatter, MarginsInFontMeasuresUseTheReportsFont) {
    TReport report;
    UseFont(report);
    // 1 line = 52, 2 digits = 42, 1 em = 21, 1 inch = 300.
    TPrintFormatter f(report, nullptr, MakeMeasure(mkDigits, 2), MakeMeasure(mkInches, 1), MakeMeasure(mkLines, 1),
                      MakeMeasure(mkEms, 1));
    // The left margin is 2 digits of 21, giving 42; the top margin is one line of 52. The right
    // margin is 1 inch (300) and the bottom margin is 1 em (21).
    EXPECT_EQ(f.PageOrigin(), (TPoint{42, 52}));
    EXPECT_EQ(f.PageSize(), (TPoint{2480 - 300 - 42, 3508 - 21 - 52}));
}

TEST(PrintFormatter, WithAPrinterUsesItsResolutionPageAndOrientation) {
    TReport report;
    UseFont(report);
    report.PageOrientation = 1;
    // In landscape the formatter turns the printer's sheet, so the page is 7016 wide at 600 dots
    // per inch. The 25.4 mm top margin then takes 600 dots off the 4960 height.
    TFakePrinter printer(600, 4960, 7016);
    {
        TPrintFormatter f(report, &printer, Mm(0), Mm(0), Mm(25.4f), Mm(0));
        EXPECT_EQ(printer.Orientation(), TPrinterOrientation::Landscape);
        EXPECT_EQ(f.Resolution(), 600);
        EXPECT_EQ(f.PageWidth(), 7016);
        EXPECT_EQ(f.PageSize(), (TPoint{7016, 4960 - 600}));
        EXPECT_EQ(&f.BaseCanvas(), &printer.Canvas());
        EXPECT_EQ(printer.Canvas().Font().Height, -83);  // 10 points at 600 dots per inch
        report.NewLine()->AddText("on the printer's pages");
        f.Run();
        ASSERT_EQ(f.PageCount(), 1);
        EXPECT_EQ(f.GetPageMetafile(1).Width(), 7016);
        EXPECT_EQ(f.GetPageMetafile(1).Resolution(), 600);
    }
    // The inner scope ends the formatter before the printer's log is read.
    EXPECT_TRUE(printer.Log().empty());  // formatting never prints

    // A device that cannot be reached gives 300 dots per inch.
    printer.SetUnreachable(true);
    TPrintFormatter f(report, &printer, Mm(0), Mm(0), Mm(0), Mm(0));
    EXPECT_EQ(f.Resolution(), 300);
}

// PushReport comes first because measures in digits, ems and lines need the report's font. Device
// values are not all rounded alike: 12.5 gives 12 but 13.5 device units gives 14. 72.27 points
// make one inch, and a natural measure gives -1.
TEST(PrintFormatter, MeasuresConvertAtTheResolution) {
    TReport report;
    UseFont(report);
    TPrintFormatter f(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
    f.PushReport(&report);
    struct Case {
        std::uint8_t kind;
        float value;
        std::int32_t device;
    } cases[] = {{mkDevice, 12.5f, 12}, {mkDeviceUnits, 13.5f, 14}, {mkNatural, 1, -1},    {mkLines, 2, 104},
                 {mkMillimetres, 25.4f, 300}, {mkInches, 0.5f, 150}, {mkPoints, 72.27f, 300}, {mkDigits, 2, 42},
                 {mkEms, 3, 63}};
    for (const Case& c : cases) EXPECT_EQ(f.MeasureToDevice(MakeMeasure(c.kind, c.value)), c.device) << int(c.kind);
    // 1e9 inches is 3e11 dots, which does not fit an int32, so the conversion throws instead of
    // wrapping.
    EXPECT_THROW(f.MeasureToDevice(MakeMeasure(mkInches, 1e9f)), ERangeError);
    // Each of the two tree glyphs takes one cell of two 21-wide characters, 84 in all.
    EXPECT_EQ(f.TreeWidth("\u251C\u2500"), 21 * 2 * 2);
    f.PopReport();
}

// With 10 mm margins the lines start at y = 118 and step by 52 (118, 170, 222). The filled line
// pushes "right" to the right edge at 2480 - 118 = 2362, less its 5 characters of 21. The header
// is repeated at the top of page 2.
TEST(PrintFormatter, RecordsTextsAtTheirPositionsOnePagePerPage) {
    TReport report;
    UseFont(report);
    report.Header().NewLine()->AddText("HEAD");
    TRptLine* line = report.NewLine();
    line->AddText("left");
    line->AddFill();
    line->AddText("right");
    report.NewLine()->AddText("bold")->SetBold(true);
    TRptSection* next = report.NewSection("second");
    next->PageBreakMode = pbNewPage;
    next->NewLine()->AddText("page 2");
    // 10 mm margins: 118 dots.
    TPrintFormatter f(report, nullptr, Mm(10), Mm(10), Mm(10), Mm(10));
    f.Run();
    ASSERT_EQ(f.PageCount(), 2);
    const TPageMetafile& page1 = f.GetPageMetafile(1);
    EXPECT_EQ(page1.Width(), 2480);
    EXPECT_EQ(page1.Height(), 3508);
    EXPECT_EQ(TextsOf(page1), (std::vector<TPlacedText>{
                                  {{118, 118}, "HEAD", -42, 0},
                                  {{118, 170}, "left", -42, 0},
                                  {{2362 - 105, 170}, "right", -42, 0},  // flush right: 5 characters
                                  {{118, 222}, "bold", -42, fsBold},
                              }));
    EXPECT_EQ(TextsOf(f.GetPageMetafile(2)),
              (std::vector<TPlacedText>{{{118, 118}, "HEAD", -42, 0}, {{118, 170}, "page 2", -42, 0}}));
    // Text is drawn without background.
    auto brushes = RecordsOf<TMetaSetBrush>(page1);
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(brushes[0].Brush.Style, TCanvasBrushStyle::Clear);

    // The pages go to the caller; the formatter keeps none.
    auto pages = f.ClearPages();
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(f.PageCount(), 0);
    EXPECT_THROW(f.GetPageMetafile(1), ERangeError);
}

TEST(PrintFormatter, UnwantedPagesLeaveNoMetafile) {
    TReport report;
    UseFont(report);
    for (int i = 1; i <= 3; ++i) {
        TRptSection* s = report.NewSection("s");
        s->PageBreakMode = pbNewPage;
        s->NewLine()->AddText("page " + std::to_string(i));
    }
    TPrintFormatter f(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
    // Only page 2 is recorded, and it is numbered 1 among the kept metafiles.
    f.SetFirstWantedPage(2);
    f.SetLastWantedPage(2);
    f.Run();
    ASSERT_EQ(f.PageCount(), 1);
    EXPECT_EQ(TextsOf(f.GetPageMetafile(1)).at(0).Text, "page 2");
    // A new run starts with an empty page list.
    f.SetLastWantedPage(-1);
    f.Run();
    EXPECT_EQ(f.PageCount(), 2);
}

// The font is set at 96 pixels per inch, then moved to 300 with its point size kept. The height
// follows from the size: for 143 points, 143 * 300 / 72 = 595.8 rounds to -596.
TEST(PrintFormatter, ApplyResolutionKeepsTheFontSize) {
    for (int size : {10, 143, 144, 200}) {
        TReport report;
        UseFont(report);
        TPrintFormatter f(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
        TCanvasFont& font = f.BaseCanvas().Font();
        font.PixelsPerInch = 96;
        font.SetSize(size);
        f.ApplyResolution();
        EXPECT_EQ(font.PixelsPerInch, 300);
        EXPECT_EQ(font.Size(), size);
        EXPECT_EQ(font.Height, -static_cast<std::int32_t>(std::lround(size * 300 / 72.0)));
    }
}

TEST(PrintFormatter, CaptionedFrameLeavesTheCaptionFontUntilTheNextText) {
    TReport report;
    UseFont(report);
    TPrintFormatter f(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
    f.PushReport(&report);
    f.TextOut(TRect{0, 0, 99, 51}, "before");
    // The caption's font is 5 points, 20.8 pixels rounded to 21, with characters 11 wide. "Cap" is
    // 33 wide, centred on (100 + 299) / 2 = 199. The frame rectangle is recorded one past its
    // right and bottom edges.
    f.DrawFrame(TRect{100, 200, 299, 399}, 2, true, "Cap");
    EXPECT_EQ(f.Canvas().Font().Size(), 5);
    EXPECT_EQ(f.Canvas().Font().Style, fsItalic);
    EXPECT_EQ(f.Canvas().Pen().Style, TCanvasPenStyle::Dot);
    // This TextOut switches back to the element's 42-pixel upright font, even though DrawFrame
    // left the canvas in the caption's state.
    f.TextOut(TRect{0, 500, 99, 551}, "after");
    f.DrawLine(0, 0, 10, 10);
    f.PopReport();

    const TPageMetafile& mf = BaseRecording(f);
    auto texts = TextsOf(mf);
    ASSERT_EQ(texts.size(), 3u);
    // 5 points: 21 pixels, characters 11 wide; centred on x = 199.
    EXPECT_EQ(texts[1], (TPlacedText{{199 - 33 / 2, 200}, "Cap", -21, fsItalic}));
    EXPECT_EQ(texts[2], (TPlacedText{{0, 500}, "after", -42, 0}));
    auto rounded = RecordsOf<TMetaRoundRect>(mf);
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0], (TMetaRoundRect{{100, 200, 300, 400}, 26, 26}));  // corner: half the height of "X"
    // The next line primitive restores the element's solid pen.
    auto pens = RecordsOf<TMetaSetPen>(mf);
    EXPECT_EQ(pens.back().Pen.Style, TCanvasPenStyle::Solid);
}

TEST(PrintFormatter, RulesAndTreeLines) {
    TReport report;
    UseFont(report);
    TPrintFormatter f(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
    f.PushReport(&report);
    // Style 0 draws no rule. Style 2 draws two lines from the first rectangle's left (10) to the
    // second's right (499), the second 26 below the first.
    f.DrawRules(TRect{10, 100, 9, 151}, TRect{500, 100, 499, 151}, 0);  // none
    f.DrawRules(TRect{10, 100, 9, 151}, TRect{500, 100, 499, 151}, 2);
    // Tee then horizontal, 42 dots a cell.
    f.DrawTree(TRect{0, 300, 83, 351}, "\u251C\u2500");
    f.DrawTree(TRect{0, 300, 83, 351}, "");
    // Tree style 2 draws the glyphs as text characters instead of lines: the corner becomes "+"
    // and its fill "-", each 21 dots on.
    f.SetTreeStyle(2);
    f.DrawTree(TRect{0, 400, 83, 451}, "\u2514\u2500");
    f.PopReport();
    // No cells per level would divide by zero; the glyphs are drawn alone.
    {
        TPrintFormatter g(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
        g.PushReport(&report);
        // With zero cells per level only the glyph itself is drawn, one text and no fill.
        g.SetCellsPerTreeLevel(0);
        g.SetTreeStyle(2);
        g.DrawTree(TRect{0, 0, 83, 51}, "\u251C");
        EXPECT_EQ(TextsOf(BaseRecording(g)).size(), 1u);
        g.PopReport();
    }

    const TPageMetafile& mf = BaseRecording(f);
    EXPECT_EQ(RecordsOf<TMetaLine>(mf), (std::vector<TMetaLine>{
                                            {{10, 100}, {499, 100}},
                                            {{10, 126}, {499, 126}},
                                            {{21, 298}, {21, 325}},
                                            {{21, 325}, {21, 353}},
                                            {{21, 325}, {42, 325}},
                                            {{42, 325}, {84, 325}},
                                        }));
    auto texts = TextsOf(mf);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].At, (TCanvasPoint{0, 400}));
    EXPECT_EQ(texts[0].Text, "+");
    EXPECT_EQ(texts[1].At, (TCanvasPoint{21, 400}));  // the corner's fill, one sub-cell on
    EXPECT_EQ(texts[1].Text, "-");
    EXPECT_EQ(texts[2].At, (TCanvasPoint{42, 400}));
    EXPECT_EQ(texts[2].Text, "-");
}

TEST(PrintFormatter, GraphicsDrawOnTheCanvasAndLeaveItsStateAlone) {
    TReport report;
    UseFont(report);
    TRect seen{};
    // The callback changes the brush, font and pen of the canvas. The following text is still
    // recorded at height -42 with a clear brush, so the formatter restores its own state after a
    // graphic.
    report.NewLine()->AddDraw(
        [&](TDrawSurface& surface, const TRect& rect, const TParam* param) {
            seen = rect;
            EXPECT_EQ(param->Value, 7);
            surface.SetBrushColor(0x00FF00);
            surface.FillRect(TRect{rect.Left, rect.Top, rect.Left + 10, rect.Top + 10});
            // Under this formatter the surface handed to a graphic is a canvas draw surface.
            TCanvas& canvas = dynamic_cast<TCanvasDrawSurface&>(surface).Canvas();
            canvas.Font().SetSize(30);
            canvas.Pen().Width = 9;
        },
        std::make_unique<TParam>(7));
    report.NewLine()->AddText("text after");
    TPrintFormatter f(report, nullptr, Mm(0), Mm(0), Mm(0), Mm(0));
    f.Run();
    ASSERT_EQ(f.PageCount(), 1);
    const TPageMetafile& page = f.GetPageMetafile(1);
    auto fills = RecordsOf<TMetaFillRect>(page);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].Rect, (TCanvasRect{seen.Left, seen.Top, seen.Left + 10, seen.Top + 10}));
    auto texts = TextsOf(page);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].FontHeight, -42);
    // The text after the graphic has no background again.
    auto brushes = RecordsOf<TMetaSetBrush>(page);
    EXPECT_EQ(brushes.back().Brush.Style, TCanvasBrushStyle::Clear);
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// The bold style of every text of the pages, by its text.
std::vector<std::pair<std::string, bool>> TextsWithBold(const TPageMetafile& page) {
    // Pairs each text with whether the font last set before it had fsBold.
    std::vector<std::pair<std::string, bool>> out;
    TCanvasFont font;
    for (const TMetaRecord& record : page.Records()) {
        if (auto* f = std::get_if<TMetaSetFont>(&record)) font = f->Font;
        if (auto* t = std::get_if<TMetaText>(&record)) out.emplace_back(t->Text, (font.Style & fsBold) != 0);
    }
    return out;
}

// A bold heading row taller than the room left on its page starts there,
// below the lines before it, and goes on over the next pages, bold on
// every one of them; the rows below keep their own font.
TEST(PrintFormatter, ABoldRowCutIntoBandsIsBoldOnEveryPage) {
    TReport report;
    TFont font;
    font.Name = "Arial";
    font.Size = 10;
    report.SetFont(font);
    // Thirty lines of 52 use about half of the 3036-dot page area, which holds 58 lines, so the
    // 120-line heading row cannot fit and is cut into bands.
    for (int i = 0; i < 30; ++i) report.NewLine()->AddText("intro");
    TRptTable* table = report.NewTable("t");
    table->PageBreakMode = pbFlow;
    TRptRow* heading = table->NewRow();
    heading->SetBold(true);
    std::string text;
    // The CRLF separators put each "headN" on a line of its own inside the one cell.
    for (int i = 1; i <= 120; ++i) text += (i > 1 ? "\r\n" : "") + std::string("head") + std::to_string(i);
    heading->NewCell()->NewParagraph()->AddText(text);
    table->NewRow()->NewCell()->AddText("body");
    const TMeasure margin = MakeMeasure(mkMillimetres, 20);
    TPrintFormatter formatter(report, nullptr, margin, margin, margin, margin);
    formatter.Run();
    ASSERT_GE(formatter.PageCount(), 2);
    int heads = 0;
    for (int p = 1; p <= formatter.PageCount(); ++p)
        for (const auto& [shown, bold] : TextsWithBold(formatter.GetPageMetafile(p))) {
            if (shown.starts_with("head")) {
                // "head1" on page 1 shows the row started below the intro lines instead of moving
                // whole to the next page.
                if (shown == "head1") {
                    EXPECT_EQ(p, 1);
                }
                ++heads;
                EXPECT_TRUE(bold) << "page " << p << ": " << shown;
            } else {
                EXPECT_FALSE(bold) << "page " << p << ": " << shown;
            }
        }
    // Every text starting with "head" is counted, so exactly 120 means no band dropped or repeated
    // a line.
    EXPECT_EQ(heads, 120);
}

}  // namespace
}  // namespace mivo
