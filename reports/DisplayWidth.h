// How many columns of a character grid a text takes, for the plain text
// output, counted by grapheme cluster (a character with its marks, an
// emoji sequence) as terminals count it: East Asian wide and fullwidth
// characters (CJK ideographs, kana, Hangul syllables, fullwidth forms) and
// emoji take two columns; marks that do not space, joiners, variation
// selectors and other invisible format characters none; every other
// character, spacing marks included, one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mivo {

// 0, 1 or 2 for one character on its own. Control characters and values
// outside Unicode (the raw bytes of malformed UTF-8, Utf8Text.h) take one
// column: the text pages show them as one blank or one byte.
int CharacterColumns(char32_t ch);

// One grapheme cluster of a text of code points: where it starts, how many
// code points it has and how many columns it takes.
struct TDisplayCluster {
    std::size_t Start;
    std::size_t Length;
    int Columns;
};

// The clusters of the text in order. A cluster takes the sum of the
// columns of its characters (a letter with a spacing mark, such as a
// Devanagari vowel sign or Thai SARA AM, takes two), or two for an emoji
// sequence (joined by ZWJ, a flag, a character with the emoji variation
// selector); a cluster of invisible characters alone takes none, except a
// mark at the very start of the text, with nothing to combine with, which
// is shown over a blank of its own and takes one column.
std::vector<TDisplayCluster> DisplayClusters(std::u32string_view chars);

// The columns of a UTF-8 text: the sum over its clusters.
std::int64_t DisplayColumns(std::string_view text);

}  // namespace mivo
