/*
 * Decides whether a piece of text is a short value that must not break across lines, and joins a
 * text's lines into one line separated by blanks.
 */
#include "reports/LineBreaks.h"

#include <algorithm>

namespace mivo {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsNumberChar(char32_t c) { return IsDigit(c) || c == U'.' || c == U'%' || c == U'/' || c == U'-' || c == U'+'; }

}  // namespace

bool IsUnbreakableItem(std::u32string_view piece) {
    while (!piece.empty() && (piece.back() == U',' || piece.back() == U';')) piece.remove_suffix(1);
    // Only the part after the last colon is tested, so "high:3" is judged by "3".
    const auto colon = piece.rfind(U':');
    const std::u32string_view number = colon == std::u32string_view::npos ? piece : piece.substr(colon + 1);
    if (number.empty() || number.size() > MaxUnbreakableNumber) return false;
    // The piece needs at least one digit, so "-" or "%" alone is an ordinary word, while "27/729"
    // is kept whole.
    return std::any_of(number.begin(), number.end(), IsDigit) && std::all_of(number.begin(), number.end(), IsNumberChar);
}

std::string JoinLines(std::string_view text) {
    if (!HasLineBreak(text)) return std::string(text);
    std::string out;
    for (const TLineSpan& span : LineSpans(text)) {
        // Empty lines vanish, so "a\r\n\r\nb" becomes "a b".
        if (span.Length == 0) continue;
        if (!out.empty()) out += ' ';
        out += text.substr(span.Start, span.Length);
    }
    // A text of breaks alone is blank, not empty: it still shows (and keeps
    // its field in tab output).
    return out.empty() ? std::string(" ") : out;
}

}  // namespace mivo
