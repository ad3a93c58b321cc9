/*
 * Fixed-metric text measurement: widths grow with the code-point count, heights depend only on the
 * font's pixel height, and the products and sums go through checked arithmetic.
 */
#include "platform/FontSource.h"

#include "model/CodePage.h"
#include "model/RunTime.h"

namespace mivo {

// Half the em, rounded up: a 15-pixel font gives 8-pixel characters.
std::int32_t TFixedFontSource::CharWidth(const TCanvasFont& font) { return (font.PixelHeight() + 1) / 2; }

std::int32_t TFixedFontSource::CellHeight(const TCanvasFont& font) {
    std::int32_t em = font.PixelHeight();
    // For example, em 16 gives 16 + 4 = 20.
    return CheckedAdd(em, em / 4);
}

std::vector<std::int32_t> TFontSource::Utf16Advances(const TCanvasFont&, std::string_view) { return {}; }

std::int32_t TFixedFontSource::TextWidth(const TCanvasFont& font, std::string_view text) {
    return CheckedMul(CheckedCast<std::int32_t>(CodePointCount(text)), CharWidth(font));
}

std::int32_t TFixedFontSource::TextHeight(const TCanvasFont& font, std::string_view) { return CellHeight(font); }

}  // namespace mivo
