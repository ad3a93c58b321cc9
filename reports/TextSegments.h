// Where a text of code points divides: its grapheme clusters (what a
// reader takes for one character: a letter with its marks, an emoji
// sequence, a Hangul syllable in jamo) and the places where a line may
// break (the line-breaking rules of the Unicode standard, with the
// dictionaries for Thai, Lao, Khmer and Burmese, which leave no blanks
// between words).
//
// Both come from ICU's break iterators. Creating one is costly, so each
// thread creates each kind once and reuses it for every text.
//
// Values above the Unicode range (the raw bytes of malformed UTF-8,
// Utf8Text.h) are taken as U+FFFD: each is a cluster of its own.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace mivo {

// The index of the first code point of every grapheme cluster, in order:
// 0 first (for a text that is not empty), the text's size not included.
// A control character (below U+0020) is always a cluster of its own, CR
// and LF included, as text pages show each one as one blank.
std::vector<std::size_t> GraphemeClusterStarts(std::u32string_view chars);

// Where a line may break in a text of code points without a blank or a
// line break on either side (blanks and line breaks are where lines break
// anyway).
class TBreakOpportunities {
public:
    // Whether a line may break between chars[i - 1] and chars[i].
    bool At(std::size_t i) const { return i < breaks_.size() && breaks_[i]; }

private:
    friend TBreakOpportunities LineBreakOpportunities(std::u32string_view chars);
    friend TBreakOpportunities LibraryLineBreakOpportunities(std::u32string_view chars);
    std::vector<bool> breaks_;  // empty where there is none
};

// The break opportunities of the text: a plain ASCII text (letters, digits,
// blanks and the punctuation of names and values) by a rule of its own,
// any other text by ICU; both give the same answer for a plain text, so
// one name wraps one way whatever the text around it.
TBreakOpportunities LineBreakOpportunities(std::u32string_view chars);

// The same, always asked of ICU (the reference the plain rule is checked
// against).
TBreakOpportunities LibraryLineBreakOpportunities(std::u32string_view chars);

}  // namespace mivo
