#include "reports/TextSegments.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "model/RunTime.h"

namespace mivo {

namespace {

// The text in UTF-16 for ICU, with the index of the code point that starts
// at each UTF-16 unit (the second unit of a pair maps to its code point).
struct TUtf16Text {
    icu::UnicodeString Text;
    std::vector<std::size_t> CodePointAt;
};

TUtf16Text ToUtf16(std::u32string_view chars) {
    TUtf16Text out;
    out.CodePointAt.reserve(chars.size() + 1);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        const bool valid = c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
        out.Text.append(static_cast<UChar32>(valid ? c : 0xFFFD));
        while (out.CodePointAt.size() < static_cast<std::size_t>(out.Text.length())) out.CodePointAt.push_back(i);
    }
    out.CodePointAt.push_back(chars.size());
    return out;
}

enum class TIteratorKind { Character, Line };

// The thread's iterator of the kind, created on first use.
icu::BreakIterator& ThreadIterator(TIteratorKind kind) {
    thread_local std::unique_ptr<icu::BreakIterator> character;
    thread_local std::unique_ptr<icu::BreakIterator> line;
    std::unique_ptr<icu::BreakIterator>& it = kind == TIteratorKind::Character ? character : line;
    if (!it) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale& root = icu::Locale::getRoot();
        it.reset(kind == TIteratorKind::Character ? icu::BreakIterator::createCharacterInstance(root, status)
                                                  : icu::BreakIterator::createLineInstance(root, status));
        if (U_FAILURE(status) || !it) {
            it.reset();
            throw EMivoError(std::string("Unicode text segmentation unavailable: ") + u_errorName(status));
        }
    }
    return *it;
}

// Calls `at` with every boundary strictly inside the text, as a code point
// index, in order.
template <class TAt>
void ForEachBoundary(TIteratorKind kind, std::u32string_view chars, TAt&& at) {
    const TUtf16Text text = ToUtf16(chars);
    icu::BreakIterator& it = ThreadIterator(kind);
    it.setText(text.Text);
    for (std::int32_t b = it.next(); b != icu::BreakIterator::DONE && b < text.Text.length(); b = it.next())
        if (b > 0) at(text.CodePointAt[static_cast<std::size_t>(b)]);
    // The iterator is left over a text that lives as long as it does.
    static const icu::UnicodeString none;
    it.setText(none);
}

bool IsControl(char32_t c) { return c < U' '; }

// Characters that never join a neighbour into one grapheme cluster, in
// the blocks reports use most: Latin-1, Greek and Cyrillic letters,
// punctuation, symbols, box drawing (tree lines and rules), kana, CJK
// ideographs, Hangul syllables and fullwidth forms. A text of these alone
// is a cluster per character, found without ICU.
bool StandsAlone(char32_t c) {
    return c < 0x300 || (c >= 0x370 && c < 0x483) || (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) ||
           (c >= 0x2500 && c <= 0x25FF) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF60);
}

// Blanks, line breaks and the other control characters, which text pages
// show as blanks.
bool IsBlankOrBreak(char32_t c) { return c <= U' '; }

// Letters, digits, blanks, control characters and the ASCII punctuation of
// names and values: a text of these alone is plain, and its break
// opportunities follow from one rule (PlainBreakBefore), the common case,
// found without ICU.
constexpr std::array<bool, 128> PlainWordChars = [] {
    std::array<bool, 128> plain{};
    for (char32_t c = 0; c <= U' '; ++c) plain[c] = true;
    for (char32_t c = U'a'; c <= U'z'; ++c) plain[c] = true;
    for (char32_t c = U'A'; c <= U'Z'; ++c) plain[c] = true;
    for (char32_t c = U'0'; c <= U'9'; ++c) plain[c] = true;
    for (char32_t c : std::u32string_view(U".,;:'\"()[]_&*=<>#@")) plain[c] = true;
    return plain;
}();

bool IsPlainWordChar(char32_t c) { return c < PlainWordChars.size() && PlainWordChars[c]; }

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// In a plain text the line-breaking rules break only before an opening
// bracket that follows a closing one or a punctuation mark inside a word:
// "f(x)|(y)", "x.|(y)", "a,|(b)", "[1]|[2]". After a letter, a digit, a
// quote or another opening bracket they keep it with what is before it.
bool PlainBreakBefore(char32_t before, char32_t c) {
    if (c != U'(' && c != U'[') return false;
    return before == U')' || before == U']' || before == U'.' || before == U',' || before == U';' || before == U':';
}

}  // namespace

std::vector<std::size_t> GraphemeClusterStarts(std::u32string_view chars) {
    std::vector<std::size_t> starts;
    if (chars.empty()) return starts;
    starts.push_back(0);
    if (std::all_of(chars.begin(), chars.end(), StandsAlone)) {
        for (std::size_t i = 1; i < chars.size(); ++i) starts.push_back(i);
        return starts;
    }
    ForEachBoundary(TIteratorKind::Character, chars, [&](std::size_t i) {
        // CR LF is one cluster to ICU; a text page shows two blanks.
        for (std::size_t k = starts.back() + 1; k < i; ++k)
            if (IsControl(chars[k]) || IsControl(chars[k - 1])) starts.push_back(k);
        starts.push_back(i);
    });
    for (std::size_t k = starts.back() + 1; k < chars.size(); ++k)
        if (IsControl(chars[k]) || IsControl(chars[k - 1])) starts.push_back(k);
    return starts;
}

TBreakOpportunities LineBreakOpportunities(std::u32string_view chars) {
    if (!std::all_of(chars.begin(), chars.end(), IsPlainWordChar)) return LibraryLineBreakOpportunities(chars);
    TBreakOpportunities opportunities;
    for (std::size_t i = 1; i < chars.size(); ++i) {
        if (!PlainBreakBefore(chars[i - 1], chars[i])) continue;
        if (opportunities.breaks_.empty()) opportunities.breaks_.assign(chars.size(), false);
        opportunities.breaks_[i] = true;
    }
    return opportunities;
}

TBreakOpportunities LibraryLineBreakOpportunities(std::u32string_view chars) {
    TBreakOpportunities opportunities;
    std::vector<bool>& breaks = opportunities.breaks_;
    breaks.assign(chars.size(), false);
    ForEachBoundary(TIteratorKind::Line, chars, [&](std::size_t i) {
        if (IsBlankOrBreak(chars[i - 1]) || IsBlankOrBreak(chars[i])) return;
        // A value with its count ("high:3") is one item: the rules would
        // break after the colon.
        if (chars[i - 1] == U':' && IsDigit(chars[i])) return;
        breaks[i] = true;
    });
    return opportunities;
}

}  // namespace mivo
