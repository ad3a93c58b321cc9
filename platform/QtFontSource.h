// Text measurement with the real fonts, through Qt.
//
// A font is looked up by name (font substitution picks a metric-compatible
// face where the named one is missing, such as Liberation Sans for Arial)
// at the font's pixel height, so the measures are in the device units the
// font was set up for: 300 dots per inch for a page laid out without a
// printer, the printer's resolution with one.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/FontSource.h"

class QFont;
class QFontMetrics;
class QString;

namespace mivo {

// The Qt font of a canvas font: its family, its em height in pixels, its
// styles; hinting off, so that measures scale with the height.
QFont ToQFont(const TCanvasFont& font);

// UTF-8 text as Qt text (invalid bytes become replacement characters).
QString ToQString(std::string_view text);
// Qt text as UTF-8.
std::string FromQString(const QString& text);

class TQtFontSource : public TFontSource {
public:
    TQtFontSource();
    ~TQtFontSource() override;

    std::int32_t TextWidth(const TCanvasFont& font, std::string_view text) override;
    std::int32_t TextHeight(const TCanvasFont& font, std::string_view text) override;
    // Each grapheme cluster advances as far as the shaped text grows with
    // it, its letters joined as in the whole text; the advances add up to
    // the shaped width of the text.
    std::vector<std::int32_t> Utf16Advances(const TCanvasFont& font, std::string_view text) override;
    // Distance from the top of the cell to the baseline.
    std::int32_t Ascent(const TCanvasFont& font);

    // Most texts whose widths are remembered for one font; beyond it the
    // font's widths are forgotten and measured again.
    static constexpr std::size_t MaxRememberedWidths = 1 << 18;

private:
    const QFontMetrics& Metrics(const TCanvasFont& font);

    // Widths measured before, by font and text: a report measures the same
    // texts over and over (value names, headings repeated on every page, the
    // pieces of a word being cut), and shaping a text is costly in scripts
    // other than Latin. Colour plays no part in a width.
    struct TTextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using TWidths = std::unordered_map<std::string, std::int32_t, TTextHash, std::equal_to<>>;
    using TFontKey = std::tuple<std::string, std::int32_t, std::int32_t, TFontStyles>;
    TWidths& WidthsOf(const TCanvasFont& font);
    std::map<TFontKey, TWidths> widths_;
    std::optional<TFontKey> last_key_;
    TWidths* last_widths_ = nullptr;


    std::optional<TCanvasFont> cached_font_;
    std::unique_ptr<QFontMetrics> cached_metrics_;
};

}  // namespace mivo
