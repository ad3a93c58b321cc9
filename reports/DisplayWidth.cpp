#include "reports/DisplayWidth.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "reports/TextSegments.h"
#include "reports/Utf8Text.h"

namespace mivo {

namespace {

constexpr char32_t ZeroWidthJoiner = 0x200D;
constexpr char32_t EmojiPresentationSelector = 0xFE0F;

bool IsUnicode(char32_t ch) { return ch <= 0x10FFFF; }

bool IsMark(char32_t ch) {
    const auto category = u_charType(static_cast<UChar32>(ch));
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

bool HasProperty(char32_t ch, UProperty property) {
    return IsUnicode(ch) && u_hasBinaryProperty(static_cast<UChar32>(ch), property);
}

bool IsRegionalIndicator(char32_t ch) { return ch >= 0x1F1E6 && ch <= 0x1F1FF; }

// A sequence shown as one emoji: pictographs joined by ZWJ, a pair of
// regional indicators (a flag), an emoji with a skin tone, or a character
// that may be an emoji followed by the emoji variation selector (or a
// keycap).
bool IsEmojiSequence(std::u32string_view cluster) {
    if (cluster.size() < 2) return false;
    const char32_t first = cluster.front();
    if (IsRegionalIndicator(first) && IsRegionalIndicator(cluster[1])) return true;
    const bool joined = cluster.find(ZeroWidthJoiner) != std::u32string_view::npos;
    if (joined && HasProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC)) return true;
    if (HasProperty(first, UCHAR_EMOJI_MODIFIER_BASE) && HasProperty(cluster[1], UCHAR_EMOJI_MODIFIER)) return true;
    return cluster[1] == EmojiPresentationSelector && HasProperty(first, UCHAR_EMOJI);
}

// A cluster takes the columns of its characters together, as terminals
// count them (the C library's wcwidth): a letter with a spacing mark (a
// Devanagari vowel sign, Thai SARA AM) two, a letter with marks that do not
// space one.
int ClusterColumns(std::u32string_view cluster, bool atStart) {
    const char32_t first = cluster.front();
    if (!IsUnicode(first) || first < U' ') return 1;
    if (IsEmojiSequence(cluster)) return 2;
    int columns = 0;
    for (char32_t ch : cluster) columns += CharacterColumns(ch);
    if (columns == 0 && atStart && IsMark(first)) return 1;
    return columns;
}

}  // namespace

int CharacterColumns(char32_t ch) {
    if (ch < 0x300 || !IsUnicode(ch)) return 1;
    const auto c = static_cast<UChar32>(ch);
    const auto category = u_charType(c);
    // Marks, format characters (ZWNJ, ZWJ, WJ, BOM, directional marks),
    // variation selectors and the other default-ignorable characters, and
    // the vowels and finals of Hangul syllables written in jamo.
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) return 0;
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) && !(ch >= 0x1100 && ch <= 0x115F)) return 0;
    const auto jamo = u_getIntPropertyValue(c, UCHAR_HANGUL_SYLLABLE_TYPE);
    if (jamo == U_HST_VOWEL_JAMO || jamo == U_HST_TRAILING_JAMO) return 0;
    const auto east = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return east == U_EA_WIDE || east == U_EA_FULLWIDTH ? 2 : 1;
}

std::vector<TDisplayCluster> DisplayClusters(std::u32string_view chars) {
    std::vector<TDisplayCluster> clusters;
    // Below the combining marks every character is a cluster of one column.
    if (std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c < 0x300; })) {
        clusters.reserve(chars.size());
        for (std::size_t i = 0; i < chars.size(); ++i) clusters.push_back({i, 1, 1});
        return clusters;
    }
    const std::vector<std::size_t> starts = GraphemeClusterStarts(chars);
    clusters.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : chars.size();
        const std::u32string_view cluster = chars.substr(starts[k], end - starts[k]);
        clusters.push_back({starts[k], cluster.size(), ClusterColumns(cluster, k == 0)});
    }
    return clusters;
}

std::int64_t DisplayColumns(std::string_view text) {
    // ASCII needs no decoding.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return static_cast<std::int64_t>(text.size());
    std::int64_t columns = 0;
    for (const TDisplayCluster& cluster : DisplayClusters(DecodeCodePoints(text))) columns += cluster.Columns;
    return columns;
}

}  // namespace mivo
