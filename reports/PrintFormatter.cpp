/*
 * Sets up a formatter's device and supplies its drawing primitives over a platform canvas,
 * recording each page as a metafile of its own. The private TPrintDevice base is built first. It
 * picks the resolution, the base canvas and the font source, then turns the margins into a page
 * area in the report's font, and the TFormatter base receives that area. Outside pages the
 * primitives draw on the base canvas. NewPage moves them to a fresh metafile canvas, and EndPage
 * moves them back, shrinks the page and keeps it in pageList_ when PageWanted allows. Every switch
 * of canvas goes through SetCanvas, which puts back the report's font, pen and resolution.
 */
#include "reports/PrintFormatter.h"

#include <functional>

#include "model/RunTime.h"
#include "reports/Graphics.h"
#include "reports/Measures.h"
#include "reports/Report.h"
#include "reports/Utf8Text.h"

namespace mivo {

namespace {

// Measures on a canvas: the canvas's font is set for the measurement and
// put back afterwards. Page canvases of a printer set-up measure this way
// on the printer's canvas.
class TCanvasFontSource : public TFontSource {
public:
    explicit TCanvasFontSource(TCanvas& canvas) : canvas_(canvas) {}

    // The canvas's own font is saved and restored around each measurement, so measuring does not
    // change the font that the next drawing call on the printer's canvas uses.
    std::int32_t TextWidth(const TCanvasFont& font, std::string_view text) override {
        TCanvasFont saved = canvas_.Font();
        canvas_.Font() = font;
        std::int32_t w = canvas_.TextWidth(text);
        canvas_.Font() = saved;
        return w;
    }
    std::int32_t TextHeight(const TCanvasFont& font, std::string_view text) override {
        TCanvasFont saved = canvas_.Font();
        canvas_.Font() = font;
        std::int32_t h = canvas_.TextHeight(text);
        canvas_.Font() = saved;
        return h;
    }

private:
    TCanvas& canvas_;
};

// The canvas font takes every attribute of the engine's font; the size in
// points becomes a height at the canvas font's pixels per inch. An empty
// name keeps the canvas's family.
void CopyFont(TCanvas& canvas, const TFont& font) {
    TCanvasFont& f = canvas.Font();
    if (!font.Name.empty()) f.Name = font.Name;
    f.SetSize(font.Size);
    f.Style = font.Style;
    f.Color = font.Color;
}

void CopyPen(TCanvas& canvas, const TPen& pen) {
    TCanvasPen& p = canvas.Pen();
    p.Color = pen.Color;
    p.Width = pen.Width;
    // Style numbers above Clear's are drawn Solid rather than cast to a value outside the enum.
    p.Style = pen.Style <= static_cast<std::uint8_t>(TCanvasPenStyle::Clear) ? static_cast<TCanvasPenStyle>(pen.Style)
                                                                              : TCanvasPenStyle::Solid;
}

// The font's pixels per inch := resolution, keeping its size in points: the
// size is read first (at the pixels per inch it was set for), nudged (down
// from 144 points, else up) and set back, so the height is recomputed for
// the new resolution.
void ApplyResolutionTo(TCanvas& canvas, std::int32_t resolution) {
    TCanvasFont& f = canvas.Font();
    const std::int32_t size = f.Size();
    f.PixelsPerInch = resolution;
    // For example, size 10 goes to 11 and back to 10, while size 200 goes to 199 and back to 200.
    f.SetSize(size >= 144 ? size - 1 : size + 1);
    f.SetSize(size);
}

// A measure in device units at the resolution; lines, digits and ems are
// measured in the current font on demand.
std::int32_t ConvertMeasure(TMeasure m, std::int32_t resolution, const std::function<std::int32_t()>& lineHeight,
                            const std::function<std::int32_t(const std::string&)>& width) {
    const double value = m.Value;
    switch (m.Kind) {
        case mkNatural: return -1;
        case mkLines: return RoundToInt32(lineHeight() * value);
        // At 300 dots per inch, 10 mm gives 300 * 10 / 25.4 = 118.1, which rounds to 118, and 12
        // points gives 300 * 12 / 72.27 = 49.8, which rounds to 50.
        case mkMillimetres: return RoundToInt32(resolution * value / 25.4);
        case mkInches: return RoundToInt32(resolution * value);
        case mkPoints: return RoundToInt32(resolution * value / 72.27);
        // One digit is the width of "9" and one em is the width of "M". If "9" is 20 units wide,
        // 2.5 digits give 50.
        case mkDigits: return RoundToInt32(width("9") * value);
        case mkEms: return RoundToInt32(width("M") * value);
        // Any other kind is taken as device units already and only rounded.
        default: return RoundToInt32(value);
    }
}

// Engine rectangles include their right and bottom edges; canvas
// rectangles end just before them.
TCanvasRect ToCanvasRect(const TRect& r) {
    // For example, an engine rectangle covering 10..19 becomes the canvas rectangle 10..20, where
    // 20 is excluded.
    return {r.Left, r.Top, CheckedAdd(r.Right, std::int32_t{1}), CheckedAdd(r.Bottom, std::int32_t{1})};
}

}  // namespace

// --- the engine's drawing surface over a canvas ----------------------------

void TCanvasDrawSurface::SetBrushColor(TColor color) {
    canvas_.Brush().Color = color;
    canvas_.Brush().Style = TCanvasBrushStyle::Solid;
}

void TCanvasDrawSurface::FillRect(const TRect& rect) { canvas_.FillRect({rect.Left, rect.Top, rect.Right, rect.Bottom}); }

// --- the device ----------------------------------------------------------------

namespace detail {

TPrintDevice::TPrintDevice(TReport& report, TPrinter* printer, TFontSource* fonts, TMeasure left, TMeasure right,
                           TMeasure top, TMeasure bottom)
    : printer_(printer) {
    if (printer) {
        const auto orientation =
            report.PageOrientation == 1 ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait;
        // The orientation is set before any page size is read, so PageWidth and PageHeight follow
        // the report. PageOrientation 1 means landscape, and any other value means portrait.
        if (printer->Orientation() != orientation) printer->SetOrientation(orientation);
        try {
            resolution_ = printer->ResolutionX();
        } catch (const EPrinterError&) {
            // A printer that throws EPrinterError here, or that reports a resolution below 1 on
            // the next line, is treated as 300 dots per inch.
            resolution_ = 300;
        }
        if (resolution_ < 1) resolution_ = 300;
        baseCanvas_ = &printer->Canvas();
        printerFonts_ = std::make_unique<TCanvasFontSource>(printer->Canvas());
        // Page metafile canvases later measure through pageFonts_, so page text is measured on the
        // same printer canvas as the base canvas.
        pageFonts_ = printerFonts_.get();
    } else {
        if (!fonts) {
            ownFonts_ = std::make_unique<TFixedFontSource>();
            fonts = ownFonts_.get();
        }
        pageFonts_ = fonts;
        // Without a printer, resolution_ keeps its default of 300, and the base canvas records
        // onto a scratch metafile the size of one page.
        baseMetafile_ =
            std::make_unique<TPageMetafile>(DevicePageWidth(report), DevicePageHeight(report), resolution_);
        ownBaseCanvas_ = std::make_unique<TMetafileCanvas>(*baseMetafile_, *fonts);
        baseCanvas_ = ownBaseCanvas_.get();
    }

    // The margins in the report's font, on the base canvas.
    TCanvas& canvas = *baseCanvas_;
    // The report's font is copied before the resolution is applied, so its point size becomes a
    // height at resolution_ before any margin in lines, digits or ems is measured.
    if (const TFont* font = report.GetEffectiveFont()) CopyFont(canvas, *font);
    ApplyResolutionTo(canvas, resolution_);
    auto lineHeight = [&] { return canvas.TextHeight("Wg"); };
    auto width = [&](const std::string& text) { return canvas.TextWidth(text); };
    auto device = [&](TMeasure m) { return ConvertMeasure(m, resolution_, lineHeight, width); };
    areaOrigin_ = {device(left), device(top)};
    const std::int32_t w = CheckedSub(CheckedSub(DevicePageWidth(report), device(right)), areaOrigin_.X);
    const std::int32_t h = CheckedSub(CheckedSub(DevicePageHeight(report), device(bottom)), areaOrigin_.Y);
    areaSize_ = {w < 0 ? 0 : w, h < 0 ? 0 : h};
}

TPrintDevice::~TPrintDevice() = default;

std::int32_t TPrintDevice::DevicePageWidth(const TReport& report) {
    if (printer_) return printer_->PageWidth();
    // At 300 dpi, portrait A4 is 300 * 210 / 25.4 = 2480 units wide and 300 * 297 / 25.4 = 3508
    // units high. Landscape swaps the two values.
    return RoundToInt32(resolution_ * (report.PageOrientation == 1 ? 297.0 : 210.0) / 25.4);
}

std::int32_t TPrintDevice::DevicePageHeight(const TReport& report) {
    if (printer_) return printer_->PageHeight();
    return RoundToInt32(resolution_ * (report.PageOrientation == 1 ? 210.0 : 297.0) / 25.4);
}

}  // namespace detail

// --- the formatter ---------------------------------------------------------------

TPrintFormatter::TPrintFormatter(TReport& report, TPrinter* printer, TMeasure left, TMeasure right, TMeasure top,
                                 TMeasure bottom, TFontSource* fonts)
    : TPrintDevice(report, printer, fonts, left, right, top, bottom),
      TFormatter(report, areaOrigin_, areaSize_),
      document_(report) {
    // TPrintDevice is listed before TFormatter among the bases, so areaOrigin_ and areaSize_ are
    // filled before TFormatter receives them. SetCanvas uses Report(), so it can only run here, in
    // the body.
    SetCanvas(*baseCanvas_);
}

TPrintFormatter::~TPrintFormatter() = default;

std::int32_t TPrintFormatter::PageWidth() { return DevicePageWidth(document_); }

std::int32_t TPrintFormatter::PageHeight() { return DevicePageHeight(document_); }

TPageMetafile& TPrintFormatter::GetPageMetafile(int index) const {
    // Indexes count from 1, so index 1 is checked as element 0 of pageList_.
    CheckIndex(index - 1, pageList_.size());
    return *pageList_[static_cast<std::size_t>(index - 1)];
}

std::vector<std::unique_ptr<TPageMetafile>> TPrintFormatter::ClearPages() {
    std::vector<std::unique_ptr<TPageMetafile>> pages;
    // After the swap, pageList_ is empty and PageCount is 0. The caller owns every page.
    pages.swap(pageList_);
    return pages;
}

void TPrintFormatter::SetCanvas(TCanvas& canvas) {
    canvas_ = &canvas;
    // A clear brush lets text and frames draw without filling their background.
    canvas.Brush().Style = TCanvasBrushStyle::Clear;
    ApplyFont(Report().GetEffectiveFont());
    ApplyPen(Report().GetEffectivePen());
    // Both are marked not applied, so the primitives' Ensure calls do not take the report's font
    // and pen as the current element's.
    MarkFontNotApplied();
    MarkPenNotApplied();
    // The resolution is applied after CopyFont has set the size, so the height follows
    // resolution_.
    ApplyResolution();
}

void TPrintFormatter::ApplyResolution() { ApplyResolutionTo(*canvas_, resolution_); }

void TPrintFormatter::ApplyFont(const TFont* font) {
    if (font) CopyFont(*canvas_, *font);
}

// Without a pen anywhere up the report tree, the default pen (a solid black
// line of one unit), so that a frame's pen style does not linger.
void TPrintFormatter::ApplyPen(const TPen* pen) { CopyPen(*canvas_, pen ? *pen : TPen{}); }

// --- paginator hooks ---------------------------------------------------------------

void TPrintFormatter::BeginFormatting() {
    TFormatter::BeginFormatting();
    // Pages from an earlier formatting run are dropped.
    pageList_.clear();
}

void TPrintFormatter::NewPage() {
    TFormatter::NewPage();
    // The old page canvas records into pageMetafile_, so it is destroyed before the next line
    // replaces that metafile.
    pageCanvas_.reset();
    pageMetafile_ = std::make_unique<TPageMetafile>(PageWidth(), PageHeight(), resolution_);
    pageCanvas_ = std::make_unique<TMetafileCanvas>(*pageMetafile_, *pageFonts_);
    SetCanvas(*pageCanvas_);
}

void TPrintFormatter::EndPage() {
    TFormatter::EndPage();
    // Nothing draws on the page canvas from here on.
    SetCanvas(*baseCanvas_);
    // The base canvas became current above, so canvas_ does not point at this canvas once it is
    // destroyed. The canvas goes before its metafile is moved out.
    pageCanvas_.reset();
    std::unique_ptr<TPageMetafile> page = std::move(pageMetafile_);
    // A page that PageWanted rejects is dropped here, along with its metafile. A call made with no
    // open page does nothing.
    if (!page || !PageWanted()) return;
    // The preview keeps every page of a report: none keeps spare room.
    page->ShrinkToFit();
    pageList_.push_back(std::move(page));
}

// --- primitives ------------------------------------------------------------------

std::int32_t TPrintFormatter::TextWidth(const std::string& text) {
    EnsureFontApplied();
    return canvas_->TextWidth(text);
}

std::int32_t TPrintFormatter::TextHeight(const std::string& text) {
    EnsureFontApplied();
    return canvas_->TextHeight(text);
}

std::int32_t TPrintFormatter::TreeWidth(const std::string& text) {
    // For example, if "X" is 20 wide, there are 2 cells per level and the text has 3 keys, the
    // tree is 20 * 2 * 3 = 120 wide.
    const std::int32_t cells = CheckedMul(TextWidth(cellText_), GetCellsPerTreeLevel());
    return CheckedMul(cells, CheckedCast<std::int32_t>(CodePointCount(text)));
}

std::int32_t TPrintFormatter::MeasureToDevice(TMeasure measure) {
    // Lines are measured by the formatter's line height, not by "Wg" as in the constructor. Digits
    // and ems go through TextWidth, which applies the element's font first.
    auto lineHeight = [this] {
        EnsureLineHeight();
        return LineHeight();
    };
    auto width = [this](const std::string& text) { return TextWidth(text); };
    return ConvertMeasure(measure, resolution_, lineHeight, width);
}

void TPrintFormatter::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    EnsurePenApplied();
    canvas_->MoveTo(x1, y1);
    canvas_->LineTo(x2, y2);
}

void TPrintFormatter::TextOut(const TRect& rect, const std::string& text) {
    EnsureFontApplied();
    // Only the rectangle's left and top are used, so the text is not clipped to it.
    canvas_->TextOut(rect.Left, rect.Top, text);
}

void TPrintFormatter::TextRect(const TRect& rect, const TRect& clip, const std::string& text) {
    EnsureFontApplied();
    // The clip becomes a canvas rectangle that includes the right and bottom edges, and the text
    // starts at the rectangle's left and top.
    canvas_->TextRect(ToCanvasRect(clip), rect.Left, rect.Top, text);
}

void TPrintFormatter::DrawGraphic(const TRect& rect, const TDrawCallback& callback, const TParam* param) {
    if (!callback) return;
    // Whatever the callback does to the canvas's font, pen and brush stays
    // with the graphic: the report's text after it is drawn as before.
    TCanvasStateSaver saver(*canvas_);
    TCanvasDrawSurface surface(*canvas_);
    callback(surface, rect, param);
}

void TPrintFormatter::DrawRules(const TRect& begin, const TRect& end, std::int32_t count) {
    if (count <= 0) return;
    // For example, begin 0..99 with count 4 gives a step of 25, and rules at 0, 25, 50 and 75.
    // Integer division drops any remainder. Each rule runs from begin.Left to end.Right.
    const std::int32_t step1 = CheckedAdd(CheckedSub(begin.Bottom, begin.Top), std::int32_t{1}) / count;
    const std::int32_t step2 = CheckedAdd(CheckedSub(end.Bottom, end.Top), std::int32_t{1}) / count;
    std::int32_t y1 = begin.Top;
    std::int32_t y2 = end.Top;
    for (std::int32_t i = 0; i < count; ++i) {
        DrawLine(begin.Left, y1, end.Right, y2);
        y1 = CheckedAdd(y1, step1);
        y2 = CheckedAdd(y2, step2);
    }
}

void TPrintFormatter::DrawFrame(const TRect& rect, std::uint8_t penStyle, bool rounded, const std::string& caption) {
    EnsurePenApplied();
    const auto style = penStyle <= static_cast<std::uint8_t>(TCanvasPenStyle::Clear)
                           ? static_cast<TCanvasPenStyle>(penStyle)
                           : TCanvasPenStyle::Solid;
    if (canvas_->Pen().Style != style) {
        canvas_->Pen().Style = style;
        // The frame's style is now on the canvas, so the pen is marked not applied and later lines
        // do not keep that style.
        MarkPenNotApplied();
    }
    if (rounded) {
        // The corner radius is half the height of "X" in the current font.
        const std::int32_t h = TextHeight("X") / 2;
        canvas_->RoundRect(ToCanvasRect(rect), h, h);
    } else {
        canvas_->Rectangle(ToCanvasRect(rect));
    }
    if (caption.empty()) return;
    // The caption is drawn in 5-point italic, centred on the frame's top edge, and the font is
    // marked not applied for the text that follows. For example, left 100 and right 300 give a
    // middle of 200, so a caption 40 wide starts at 180.
    canvas_->Font().SetSize(5);
    canvas_->Font().Style = fsItalic;
    MarkFontNotApplied();
    const std::int32_t middle = static_cast<std::int32_t>((std::int64_t{rect.Left} + rect.Right) / 2);
    canvas_->TextOut(CheckedSub(middle, canvas_->TextWidth(caption) / 2), rect.Top, caption);
}

void TPrintFormatter::DrawTree(const TRect& rect, const std::string& text) {
    if (text.empty()) return;
    const std::u32string keys = DecodeCodePoints(text);
    const std::int32_t n = CheckedCast<std::int32_t>(keys.size());
    const std::int32_t cellsPerLevel = GetCellsPerTreeLevel();
    // Each key gets an equal cell. For example, a rectangle 0..99 with 4 keys gives w = 25, and
    // with 2 cells per level subCell is 12.
    const std::int32_t w = CheckedAdd(CheckedSub(rect.Right, rect.Left), std::int32_t{1}) / n;
    // A level of fewer than one cell would divide by zero; it is one cell.
    const std::int32_t subCell = w / (cellsPerLevel < 1 ? 1 : cellsPerLevel);
    const std::int32_t midY = static_cast<std::int32_t>((std::int64_t{rect.Top} + rect.Bottom) / 2);

    std::int32_t x = rect.Left;
    // Style 1 draws the tree with lines; every other style draws glyphs from TreeGlyph.
    if (GetTreeStyle() == 1) {
        for (char32_t key : keys) {
            const std::int32_t midX = CheckedAdd(x, w / 2);
            const std::int32_t right = CheckedAdd(x, w);
            if (key == TreeKeyHorizontal) {
                DrawLine(x, midY, right, midY);
            } else if (key == TreeKeyVertical || key == TreeKeyTee || key == TreeKeyCorner) {
                // Vertical strokes reach 2 units past the rectangle's top and bottom. A corner
                // draws only the upper half, and a tee or corner adds a branch to the cell's right
                // edge.
                DrawLine(midX, CheckedSub(rect.Top, std::int32_t{2}), midX, midY);
                if (key != TreeKeyCorner) DrawLine(midX, midY, midX, CheckedAdd(rect.Bottom, std::int32_t{2}));
                if (key != TreeKeyVertical) DrawLine(midX, midY, right, midY);
            }
            x = right;
        }
        return;
    }
    const int style = GetTreeStyle();
    const std::string horizontal = TreeGlyph(style, TreeKeyHorizontal);
    for (char32_t key : keys) {
        // Each glyph starts at its cell's left edge.
        TextOut(TRect{x, rect.Top, x, rect.Bottom}, TreeGlyph(style, key));
        if (key == TreeKeyTee || key == TreeKeyCorner) {
            std::int32_t fx = x;
            // A tee or corner fills the rest of its level with horizontal glyphs, one per
            // sub-cell. For example, with 3 cells per level, subCell 8 and x 0, they are drawn at
            // 8 and 16.
            for (std::int32_t k = 1; k < cellsPerLevel; ++k) {
                fx = CheckedAdd(fx, subCell);
                TextOut(TRect{fx, rect.Top, fx, rect.Bottom}, horizontal);
            }
        }
        x = CheckedAdd(x, w);
    }
}

}  // namespace mivo
