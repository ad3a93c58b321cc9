/*
 * Paints bar, plane and radar charts, or a plain background for any other picture, into a
 * rectangle of a canvas. TChartPainter is made first in every paint function: it holds a
 * TCanvasStateSaver for its lifetime, sets the 8-point text font, fills the rectangle with
 * ChartBackColor and turns screen-pixel lengths into device units. Each paint function then
 * reserves margins, tick labels and titles around a plot area, returns early when that area is
 * under one unit, and maps values to device coordinates with small lambdas. PaintChart chooses the
 * painter from the picture's variant; DrawChartOnSurface and RecordChart feed it a surface's
 * canvas or a fresh metafile page.
 */
#include "reports/ChartPaint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/MetafileCanvas.h"
#include "reports/PrintFormatter.h"
#include "reports/Utf8Text.h"

namespace mivo {

namespace {

constexpr TColor kTextColor = 0x000000;
constexpr TColor kAxisColor = 0x000000;
constexpr TColor kGridColor = 0xE0E0E0;
constexpr TColor kSpokeColor = 0x808080;
constexpr std::int32_t kFontPoints = 8;

// Lengths are given in screen pixels (96 per inch) and scaled to the
// canvas's resolution, so a chart looks the same at any resolution.
class TChartPainter {
public:
    TChartPainter(TCanvas& canvas, const TCanvasRect& rect) : canvas_(canvas), saver_(canvas), rect_(rect) {
        // The scale is read before the font is changed below. max(1, …) keeps it positive on a
        // zero resolution; at 300 dpi it is 3.125, so Px(8) gives 25.
        scale_ = std::max(1, canvas.Font().PixelsPerInch) / 96.0;
        TCanvasFont& font = canvas.Font();
        font.Name = "Arial";
        font.Style = 0;
        font.Color = kTextColor;
        font.SetSize(kFontPoints);
        // Measured only after the font is set, so every layout step uses the height of the text
        // that is actually drawn.
        textHeight_ = canvas.TextHeight("Hj");
        // The background is filled before any layout, so a chart that returns early still leaves
        // its rectangle filled.
        canvas.Brush() = {ChartBackColor, TCanvasBrushStyle::Solid};
        canvas.FillRect(rect);
    }

    TCanvas& Canvas() { return canvas_; }
    const TCanvasRect& Rect() const { return rect_; }
    std::int32_t Px(double pixels) const { return static_cast<std::int32_t>(std::lround(pixels * scale_)); }
    std::int32_t TextHeight() const { return textHeight_; }
    std::int32_t TextWidth(const std::string& text) { return canvas_.TextWidth(text); }

    void SetPen(TColor color, double width = 1, TCanvasPenStyle style = TCanvasPenStyle::Solid) {
        // The width is at least one device pixel, even where a scaled width would round to zero.
        canvas_.Pen() = {color, std::max(1, Px(width)), style};
    }
    void SetFill(TColor color) { canvas_.Brush() = {color, TCanvasBrushStyle::Solid}; }
    void ClearFill() { canvas_.Brush().Style = TCanvasBrushStyle::Clear; }

    void Line(double x0, double y0, double x1, double y1) {
        canvas_.MoveTo(Round(x0), Round(y0));
        canvas_.LineTo(Round(x1), Round(y1));
    }

    // Text placed by an anchor point: horizontally -1 left of it, 0
    // centred, 1 right of it; vertically -1 above it, 0 centred, 1 below.
    // Blank texts are not drawn.
    void Text(double x, double y, const std::string& text, int horz, int vert) {
        // An empty text or one made only of spaces draws nothing.
        if (text.find_first_not_of(' ') == std::string::npos) return;
        const std::int32_t w = canvas_.TextWidth(text);
        // For x = 100 and a text 40 wide, horz -1 gives left 60, horz 0 gives 80 and horz 1 gives
        // 100. The same rule with the text height gives top.
        double left = horz > 0 ? x : horz < 0 ? x - w : x - w / 2.0;
        double top = vert > 0 ? y : vert < 0 ? y - textHeight_ : y - textHeight_ / 2.0;
        // The brush is set to Clear here, so a caller that fills after drawing text must set its
        // fill again.
        ClearFill();
        canvas_.TextRect(rect_, Round(left), Round(top), text);
    }

    static std::int32_t Round(double v) {
        // Clamping to ±1e9 keeps lround within the int32 range, even for coordinates that are huge
        // or infinite.
        return static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0e9, 1.0e9)));
    }

private:
    TCanvas& canvas_;
    TCanvasStateSaver saver_;
    TCanvasRect rect_;
    double scale_ = 1;
    std::int32_t textHeight_ = 0;
};

// The ticks of a value axis: every integer with a scale, else a step that
// keeps about ten ticks.
std::vector<int> AxisTicks(const TChartAxis& axis) {
    // At least 1, even for an axis maximum of zero or less; a maximum of 7.2 becomes 8.
    const int maximum = std::max(1, static_cast<int>(std::ceil(axis.Maximum)));
    int step = 1;
    if (!axis.HasScale)
        while (maximum / step > 10) step *= (step % 10 == 1 || step % 10 == 5) ? 2 : 5;  // 1, 2, 10, 20, 100 ...
    std::vector<int> ticks;
    // The last tick is the largest multiple of the step that is not above the maximum. For a
    // maximum of 23 the step is 10, which gives 0, 10 and 20.
    for (int n = 0; n <= maximum; n += step) ticks.push_back(n);
    return ticks;
}

// The widest tick label of an axis.
std::int32_t WidestTick(TChartPainter& p, const TChartAxis& axis, const std::vector<int>& ticks) {
    std::int32_t widest = 0;
    for (int n : ticks) widest = std::max(widest, p.TextWidth(axis.TickLabel(n)));
    return widest;
}

// Every how many ticks a label fits along an axis of `length` units.
std::size_t LabelStride(double length, std::size_t tickCount, std::int32_t labelExtent, std::int32_t gap) {
    // With fewer than two ticks, or no length, every label is drawn.
    if (tickCount < 2 || length <= 0) return 1;
    const double spacing = length / static_cast<double>(tickCount - 1);
    // For a length of 300 and 11 ticks, the spacing is 30. A label 40 wide with a gap of 4 gives
    // ceil(44 / 30) = 2, so every second tick is labelled.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((labelExtent + gap) / spacing)));
}

// The vertical grid lines, the ticks below the plot and, where they fit,
// their labels, for an axis running along the bottom; `toX` places a value.
template <class ToX>
void DrawHorizontalTicks(TChartPainter& p, const TChartAxis& axis, const std::vector<int>& ticks, ToX toX,
                         double left, double right, double top, double bottom, std::int32_t gap) {
    const std::size_t stride = LabelStride(right - left, ticks.size(), WidestTick(p, axis, ticks), gap);
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const double x = toX(ticks[k]);
        p.SetPen(kGridColor);
        // No grid line at zero: the axis line is drawn there.
        if (ticks[k] > 0) p.Line(x, top, x, bottom);
        p.SetPen(kAxisColor);
        p.Line(x, bottom, x, bottom + gap);
        if (k % stride == 0) p.Text(x, bottom + gap, axis.TickLabel(ticks[k]), 0, 1);
    }
}

// The painter's constructor fills the background; nothing else is drawn.
void PaintEmpty(TCanvas& canvas, const TCanvasRect& rect) { TChartPainter painter(canvas, rect); }

// The longest start of `chars` (at least none) that is at most `width` wide
// followed by `tail`, in code points.
std::size_t FittingPrefix(TChartPainter& p, const std::u32string& chars, std::int32_t width,
                          const std::string& tail = std::string()) {
    std::size_t low = 0, high = chars.size();
    while (low < high) {
        // mid rounds up, so that low = mid always moves forward and the loop ends. This relies on
        // the width growing with the prefix length.
        const std::size_t mid = low + (high - low + 1) / 2;
        if (p.TextWidth(EncodeCodePoints(std::u32string_view(chars).substr(0, mid)) + tail) <= width) low = mid;
        else high = mid - 1;
    }
    return low;
}

// The text as it fits `width`: whole, or its start ended by an ellipsis
// (the ellipsis alone, or nothing, where even that does not fit).
std::string Ellipsized(TChartPainter& p, const std::string& text, std::int32_t width) {
    if (p.TextWidth(text) <= width) return text;
    static const std::string ellipsis = "\u2026";
    const std::u32string chars = DecodeCodePoints(text);
    const std::size_t keep = FittingPrefix(p, chars, width, ellipsis);
    // Returns an empty string when not even the ellipsis alone fits.
    if (keep == 0 && p.TextWidth(ellipsis) > width) return std::string();
    return EncodeCodePoints(std::u32string_view(chars).substr(0, keep)) + ellipsis;
}

// The text broken into lines at most `width` wide: at blanks, and inside
// a word only where the word alone is wider than a line. Nothing is left
// out.
std::vector<std::string> WrappedLines(TChartPainter& p, const std::string& text, std::int32_t width) {
    std::vector<std::string> lines;
    // A text that fits, even an empty one, comes back as a single line.
    if (p.TextWidth(text) <= width) return {text};
    std::u32string line;
    // Words are joined by one space, so runs of blanks collapse to one.
    auto lineWith = [&](const std::u32string& word) { return line.empty() ? word : line + U' ' + word; };
    auto flush = [&] {
        if (!line.empty()) lines.push_back(EncodeCodePoints(line));
        line.clear();
    };
    const std::u32string chars = DecodeCodePoints(text);
    std::size_t at = 0;
    while (at < chars.size()) {
        while (at < chars.size() && chars[at] == U' ') ++at;
        // find returns npos for the last word; min turns that into the end of the text.
        const std::size_t end = std::min(chars.find(U' ', at), chars.size());
        std::u32string word = chars.substr(at, end - at);
        at = end;
        if (word.empty()) continue;
        if (p.TextWidth(EncodeCodePoints(lineWith(word))) <= width) {
            line = lineWith(word);
            continue;
        }
        // The line built so far is closed, so the word that did not fit starts a fresh line.
        flush();
        // A word wider than a line is cut into pieces that fit (at least
        // one character each).
        while (p.TextWidth(EncodeCodePoints(word)) > width) {
            // At least one character per piece, so the loop ends even when a single character is
            // wider than the line.
            const std::size_t piece = std::max<std::size_t>(1, FittingPrefix(p, word, width));
            lines.push_back(EncodeCodePoints(std::u32string_view(word).substr(0, piece)));
            word.erase(0, piece);
        }
        // The fitting rest of the word starts the next line, and later words may join it.
        line = word;
    }
    flush();
    return lines;
}

// The labels of the plane chart's marks. Marks that end at one point (the
// options with the same pair of values) share the first one's anchor, and
// their names are listed one below the other from there.
class TPlaneLabels {
public:
    explicit TPlaneLabels(TChartPainter& painter) : painter_(painter) {}

    // The label of a mark ending at (x, y), anchored at (ax, ay) unless an
    // earlier mark ended there; blank labels take no line.
    void Add(double x, double y, double ax, double ay, const std::string& label) {
        if (label.find_first_not_of(' ') == std::string::npos) return;
        // Marks are keyed by their rounded end point, so marks ending on the same device pixel
        // share one stack.
        const auto key = std::make_pair(TChartPainter::Round(x), TChartPainter::Round(y));
        // try_emplace keeps the first mark's anchor; later marks at that point ignore their own ax
        // and ay.
        auto [at, fresh] = stacks_.try_emplace(key, TStack{ax, ay, 0});
        TStack& stack = at->second;
        // Each label sits one text height below the one before it, drawn to the right of the
        // anchor and above it.
        painter_.Text(stack.X, stack.Y + stack.Lines * painter_.TextHeight(), label, 1, -1);
        ++stack.Lines;
    }

private:
    struct TStack {
        double X, Y;
        int Lines;
    };
    TChartPainter& painter_;
    std::map<std::pair<std::int32_t, std::int32_t>, TStack> stacks_;
};

}  // namespace

void PaintBarChart(TCanvas& canvas, const TCanvasRect& rect, const TBarChart& chart) {
    TChartPainter p(canvas, rect);
    const std::int32_t margin = p.Px(8), gap = p.Px(4), th = p.TextHeight();
    const std::vector<int> ticks = AxisTicks(chart.Axis);
    // Values are scaled to the last tick, not to the axis maximum.
    const double maximum = std::max(1, ticks.back());

    // Labels take at most a third of the width; a longer one ends in an
    // ellipsis.
    std::int32_t labelWidth = 0;
    for (const TChartBar& bar : chart.Bars) labelWidth = std::max(labelWidth, p.TextWidth(bar.Label));
    // With no labels, or only blank ones, labelWidth stays 0: no label column is reserved and no
    // labels are drawn.
    labelWidth = std::min<std::int32_t>(labelWidth, static_cast<std::int32_t>(rect.Width() / 3));

    // The axis title is centred under the chart, wrapped to its width.
    const std::vector<std::string> title =
        WrappedLines(p, chart.Axis.Title, std::max<std::int32_t>(1, static_cast<std::int32_t>(rect.Width()) - 2 * margin));
    const double left = rect.Left + margin + (labelWidth > 0 ? labelWidth + gap : 0);
    const double right = rect.Right - margin - WidestTick(p, chart.Axis, ticks) / 2.0;
    const double top = rect.Top + margin;
    // Below the plot: the tick marks (gap), one line of tick labels and one line for each title
    // line.
    const double bottom = rect.Bottom - margin - (1 + static_cast<double>(title.size())) * th - gap;
    // With no room for a plot, only the background remains.
    if (right - left < 1 || bottom - top < 1) return;
    auto X = [&](double v) { return left + v / maximum * (right - left); };

    // Grid, ticks and their labels.
    DrawHorizontalTicks(p, chart.Axis, ticks, X, left, right, top, bottom, gap);
    // Each line of the title centred under the plot, moved in where it
    // would reach into the margins.
    for (std::size_t line = 0; line < title.size(); ++line) {
        const double half = p.TextWidth(title[line]) / 2.0;
        // The upper bound is raised to at least the lower one, as std::clamp requires; a line
        // wider than the room starts at the left margin.
        const double centre = std::clamp((left + right) / 2, rect.Left + margin + half,
                                         std::max(rect.Left + margin + half, rect.Right - margin - half));
        p.Text(centre, bottom + gap + th * (1 + static_cast<double>(line)), title[line], 0, 1);
    }

    // The bars, first option at the top.
    const std::size_t count = chart.Bars.size();
    if (count > 0) {
        const double slot = (bottom - top) / static_cast<double>(count);
        // Bars take 70% of their slot, and are at least one unit thick.
        const double thick = std::max(1.0, slot * 0.7);
        // Outlines are drawn only on bars at least 4 screen pixels thick.
        const bool outlined = thick >= p.Px(4);
        // For a text height of 14 and a slot of 5, this gives ceil(2.8) = 3, so every third bar is
        // labelled.
        const std::size_t labelEvery = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(th / slot)));
        for (std::size_t i = 0; i < count; ++i) {
            const TChartBar& bar = chart.Bars[i];
            const double y0 = top + i * slot + (slot - thick) / 2;
            // The low part runs from the value 0 to LowLength; the high part starts at its right
            // edge.
            const TCanvasRect low{TChartPainter::Round(X(0)), TChartPainter::Round(y0),
                                  TChartPainter::Round(X(bar.LowLength)), TChartPainter::Round(y0 + thick)};
            const TCanvasRect high{low.Right, low.Top, TChartPainter::Round(X(bar.LowLength + bar.HighLength)),
                                   low.Bottom};
            p.SetFill(bar.LowColor);
            canvas.FillRect(low);
            // A high part is filled only when its length is positive.
            if (bar.HighLength > 0) {
                p.SetFill(bar.HighColor);
                canvas.FillRect(high);
            }
            if (outlined) {
                p.SetPen(kAxisColor);
                p.ClearFill();
                // One outline round both parts, out to whichever part reaches further right.
                canvas.Rectangle({low.Left, low.Top, std::max(low.Right, high.Right) + 1, low.Bottom + 1});
            }
            if (i % labelEvery == 0 && labelWidth > 0)
                p.Text(left - gap, y0 + thick / 2, Ellipsized(p, bar.Label, labelWidth), -1, 0);
        }
    }
    // The axes are drawn last, over the bars and the grid.
    p.SetPen(kAxisColor);
    p.Line(left, top, left, bottom);
    p.Line(left, bottom, right, bottom);
}

void PaintPlaneChart(TCanvas& canvas, const TCanvasRect& rect, const TPlaneChart& chart) {
    TChartPainter p(canvas, rect);
    const std::int32_t margin = p.Px(8), gap = p.Px(4), th = p.TextHeight();
    const std::vector<int> xTicks = AxisTicks(chart.XAxis), yTicks = AxisTicks(chart.YAxis);
    const double xMax = std::max(1, xTicks.back()), yMax = std::max(1, yTicks.back());
    const std::int32_t yLabelWidth = WidestTick(p, chart.YAxis, yTicks);

    // Left of the plot: the widest y label, then a gap, then the tick mark (the second gap).
    const double left = rect.Left + margin + yLabelWidth + 2 * gap;
    const double right = rect.Right - margin - WidestTick(p, chart.XAxis, xTicks) / 2.0;
    // Above the plot: one line for the y-axis title, which is drawn above the plot's top-left
    // corner.
    const double top = rect.Top + margin + th + gap;
    // Below the plot: the x tick labels and the x-axis title line.
    const double bottom = rect.Bottom - margin - 2 * th - gap;
    if (right - left < 1 || bottom - top < 1) return;
    auto X = [&](double v) { return left + v / xMax * (right - left); };
    auto Y = [&](double v) { return bottom - v / yMax * (bottom - top); };

    DrawHorizontalTicks(p, chart.XAxis, xTicks, X, left, right, top, bottom, gap);
    // Y labels are spaced by the text height with no extra gap.
    const std::size_t yStride = LabelStride(bottom - top, yTicks.size(), th, 0);
    for (std::size_t k = 0; k < yTicks.size(); ++k) {
        const double y = Y(yTicks[k]);
        p.SetPen(kGridColor);
        if (yTicks[k] > 0) p.Line(left, y, right, y);
        p.SetPen(kAxisColor);
        p.Line(left - gap, y, left, y);
        if (k % yStride == 0) p.Text(left - 2 * gap, y, chart.YAxis.TickLabel(yTicks[k]), -1, 0);
    }
    p.Text((left + right) / 2, bottom + gap + th, chart.XAxis.Title, 0, 1);
    p.Text(rect.Left + margin, top - gap, chart.YAxis.Title, 1, -1);
    p.SetPen(kAxisColor);
    p.Line(left, top, left, bottom);
    p.Line(left, bottom, right, bottom);

    // unit is the device length of one y value. ChartBubbleRadius is given in y values, and the
    // radius is at least 4 screen pixels.
    const double unit = (bottom - top) / yMax;
    const double radius = std::max<double>(p.Px(4), ChartBubbleRadius * unit);
    TPlaneLabels labels(p);
    for (const TPlaneMark& mark : chart.Marks) {
        const double x0 = X(mark.X0), y0 = Y(mark.Y0), x1 = X(mark.X1), y1 = Y(mark.Y1);
        // A bubble is drawn at (X0, Y0) only; its X1 and Y1 are not used.
        if (mark.IsBubble()) {
            p.SetPen(kAxisColor);
            p.SetFill(mark.Color);
            canvas.Ellipse({TChartPainter::Round(x0 - radius), TChartPainter::Round(y0 - radius),
                            TChartPainter::Round(x0 + radius) + 1, TChartPainter::Round(y0 + radius) + 1});
            labels.Add(x0, y0, x0 + radius + gap / 2.0, y0 - radius, mark.Label);
            continue;
        }
        // The shaft, then a filled head at the high corner.
        p.SetPen(mark.Color, 2);
        p.Line(x0, y0, x1, y1);
        // A mark of zero length gets only its shaft and no head.
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (length > 0) {
            const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
            // The head is at most 10 screen pixels long and at most half the shaft; its half-width
            // is half its length. For a 12-pixel shaft at 96 dpi, head = 6 and half = 3.
            const double head = std::min<double>(p.Px(10), length / 2), half = head / 2;
            const TCanvasPoint tip{TChartPainter::Round(x1), TChartPainter::Round(y1)};
            const TCanvasPoint points[] = {
                tip,
                {TChartPainter::Round(x1 - ux * head - uy * half), TChartPainter::Round(y1 - uy * head + ux * half)},
                {TChartPainter::Round(x1 - ux * head + uy * half), TChartPainter::Round(y1 - uy * head - ux * half)}};
            p.SetPen(mark.Color);
            p.SetFill(mark.Color);
            canvas.Polygon(points);
        }
        labels.Add(x1, y1, x1 + gap, y1 - gap, mark.Label);
    }
}

void PaintRadarChart(TCanvas& canvas, const TCanvasRect& rect, const TRadarChart& chart) {
    TChartPainter p(canvas, rect);
    // A negative Option leaves only the background: no title, disc or spokes.
    if (chart.Option < 0) return;
    const std::int32_t margin = p.Px(8), gap = p.Px(6), th = p.TextHeight();
    double top = rect.Top + margin;
    if (!chart.Title.empty()) {
        p.Text((rect.Left + rect.Right) / 2.0, top, chart.Title, 0, 1);
        // The title takes one line plus 4 screen pixels of space.
        top += th + p.Px(4);
    }
    std::int32_t nameWidth = 0;
    for (const TRadarSpoke& spoke : chart.Spokes) nameWidth = std::max(nameWidth, p.TextWidth(spoke.Name));
    const double width = rect.Width() - 2.0 * margin, height = rect.Bottom - margin - top;
    // The radius leaves room for a name plus a gap on each side, and a line plus a gap above and
    // below.
    double radius = std::min((width - 2.0 * (nameWidth + gap)) / 2, (height - 2.0 * (th + gap)) / 2);
    // Below 20 screen pixels the names are given no room and may overlap the disc.
    if (radius < p.Px(20)) radius = std::min(width, height) / 2;  // too narrow for the names outside
    if (radius < 1) return;
    const double cx = rect.Left + margin + width / 2, cy = top + height / 2;

    p.SetPen(kSpokeColor);
    p.SetFill(ChartRadarDiscColor);
    canvas.Ellipse({TChartPainter::Round(cx - radius), TChartPainter::Round(cy - radius),
                    TChartPainter::Round(cx + radius) + 1, TChartPainter::Round(cy + radius) + 1});

    const std::size_t n = chart.Spokes.size();
    struct TSpokeGeometry {
        double Cos, Sin;
    };
    std::vector<TSpokeGeometry> geometry;
    for (std::size_t k = 0; k < n; ++k) {
        // Spokes start straight up (y grows downward) and go clockwise. With n = 4 they point up,
        // right, down and left.
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * static_cast<double>(k) / n;
        geometry.push_back({std::cos(angle), std::sin(angle)});
    }
    auto At = [&](std::size_t k, double position) {
        // position is a fraction of the radius; values above 1 lie outside the disc.
        return std::pair{cx + geometry[k].Cos * position * radius, cy + geometry[k].Sin * position * radius};
    };

    for (std::size_t k = 0; k < n; ++k) {
        const auto [x, y] = At(k, 1);
        p.SetPen(kSpokeColor);
        p.Line(cx, cy, x, y);
        const double c = geometry[k].Cos, s = geometry[k].Sin;
        // Names are placed by direction. For the top spoke (cos 0, sin -1) the name is centred and
        // drawn above the spoke's end.
        p.Text(cx + c * (radius + gap), cy + s * (radius + gap), chart.Spokes[k].Name, c > 0.3 ? 1 : c < -0.3 ? -1 : 0,
               s > 0.3 ? 1 : s < -0.3 ? -1 : 0);
    }

    // The line through the low ends, then the one through the high ends,
    // closed round the disc.
    auto Ring = [&](bool high) {
        // With no spoke or one spoke, no ring is drawn.
        if (n < 2) return;
        p.SetPen(high ? ChartHighLineColor : ChartLowLineColor, 2);
        // k runs up to n, so the last segment returns to spoke 0 and closes the ring.
        for (std::size_t k = 0; k <= n; ++k) {
            const TRadarSpoke& spoke = chart.Spokes[k % n];
            const auto [x, y] = At(k % n, high ? spoke.High : spoke.Low);
            if (k == 0) canvas.MoveTo(TChartPainter::Round(x), TChartPainter::Round(y));
            else canvas.LineTo(TChartPainter::Round(x), TChartPainter::Round(y));
        }
    };
    Ring(false);
    Ring(true);

    const double marker = p.Px(3);
    for (std::size_t k = 0; k < n; ++k) {
        const TRadarSpoke& spoke = chart.Spokes[k];
        const auto [lx, ly] = At(k, spoke.Low);
        const auto [hx, hy] = At(k, spoke.High);
        p.SetPen(kAxisColor);
        p.SetFill(chart.Color);
        // The low end is marked by a circle and the high end by a square, both filled with
        // chart.Color.
        canvas.Ellipse({TChartPainter::Round(lx - marker), TChartPainter::Round(ly - marker),
                        TChartPainter::Round(lx + marker) + 1, TChartPainter::Round(ly + marker) + 1});
        p.SetFill(chart.Color);
        canvas.Rectangle({TChartPainter::Round(hx - marker), TChartPainter::Round(hy - marker),
                          TChartPainter::Round(hx + marker) + 1, TChartPainter::Round(hy + marker) + 1});
        p.Text(lx - marker, ly + marker, spoke.LowLabel, -1, 1);
        // The high label is skipped where both the value and the label equal the low ones, so the
        // same text is not drawn twice.
        if (spoke.High != spoke.Low || spoke.HighLabel != spoke.LowLabel)
            p.Text(hx + marker, hy - marker, spoke.HighLabel, 1, -1);
    }
}

void PaintChart(TCanvas& canvas, const TCanvasRect& rect, const TChartPicture& picture) {
    // Any variant alternative other than the three charts paints only the background.
    std::visit(
        [&](const auto& chart) {
            using T = std::decay_t<decltype(chart)>;
            if constexpr (std::is_same_v<T, TBarChart>) PaintBarChart(canvas, rect, chart);
            else if constexpr (std::is_same_v<T, TPlaneChart>) PaintPlaneChart(canvas, rect, chart);
            else if constexpr (std::is_same_v<T, TRadarChart>) PaintRadarChart(canvas, rect, chart);
            else PaintEmpty(canvas, rect);
        },
        picture);
}

TCanvasRect CanvasRectOf(const TRect& inclusive) {
    // Turns an inclusive rectangle into one with exclusive right and bottom edges: Right 99
    // becomes 100.
    return {inclusive.Left, inclusive.Top, CheckedAdd(inclusive.Right, 1), CheckedAdd(inclusive.Bottom, 1)};
}

bool DrawChartOnSurface(TDrawSurface& surface, const TRect& rect, const TChartPicture& picture) {
    auto* canvasSurface = dynamic_cast<TCanvasDrawSurface*>(&surface);
    // Only canvas surfaces are painted; false tells the caller that nothing was drawn.
    if (canvasSurface == nullptr) return false;
    PaintChart(canvasSurface->Canvas(), CanvasRectOf(rect), picture);
    return true;
}

std::unique_ptr<TPageMetafile> RecordChart(const TChartPicture& picture, std::int32_t width, std::int32_t height,
                                           TFontSource& fonts, std::int32_t resolution) {
    // A size below 1 throws before any page is made.
    if (width < 1 || height < 1) throw ERangeError();
    auto page = std::make_unique<TPageMetafile>(width, height, resolution);
    // The canvas records into the page, with text measured through the given font source.
    TMetafileCanvas canvas(*page, fonts);
    PaintChart(canvas, {0, 0, width, height}, picture);
    return page;
}

}  // namespace mivo
