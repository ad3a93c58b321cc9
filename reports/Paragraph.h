// The word-wrapped paragraph: texts broken into lines at the width it is
// given, with optional prefixes and a suffix on every line (a tree prefix
// for the items of an attribute tree), and the widths a column needs to
// hold it (its least width, its widest word).
//
// What it promises: a paragraph's box is built from its texts as they are
// when it is built; between two builds at the same width and tree level
// with the same plain texts (TRpt::TextKnownBeforeFormatting) the boxes
// are alike, which lets a table copy them. The prefixes and the suffix are
// owned by the paragraph, never among its children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "reports/Groups.h"

namespace mivo {

// Texts broken into lines at the width the paragraph is given. FirstPrefix
// starts the first line, NextPrefix every later one, LineSuffix ends every
// line (all three owned by the paragraph, not among its children, and made
// when first asked for: most paragraphs never have them, and lay their
// lines out with one empty text in their place). With Justify the free
// width of every full line goes to its blanks.
//
// A line break in a text (CR LF, CR or LF) starts a new line, at any
// width, unless the formatter joins lines (tab output: one blank between
// them); an empty line shows a blank, a break at the end of a text starts
// nothing (LineBreaks.h).
class TRptParagraph : public TRptVerticalGroup {
public:
    explicit TRptParagraph(TRpt* owner);
    ~TRptParagraph() override;
    const char* ClassName() const override { return "TRptParagraph"; }
    // A heading that wraps.
    bool CanStandAsHeading() const override { return true; }

    TRptText& NextPrefix() { return Affix(nextPrefix_); }
    TRptText& LineSuffix() { return Affix(lineSuffix_); }
    TRptText& FirstPrefix() { return Affix(firstPrefix_); }
    // The prefixes and the suffix once made; null before.
    TRptText* NextPrefixIfAny() const { return nextPrefix_.get(); }
    TRptText* LineSuffixIfAny() const { return lineSuffix_.get(); }
    TRptText* FirstPrefixIfAny() const { return firstPrefix_.get(); }
    // The affix, or the empty text that stands in for any that is missing.
    TRptText& AffixOrEmpty(TRptText* affix);
    bool IsEmptyAffix(const TRptText* text) const { return text && text == emptyAffix_.get(); }

    bool Justify = false;

private:
    // SetTreePrefix made the prefixes (kept beside Justify, in its padding).
    bool treePrefix_ = false;

public:

    // Unwrapped: one line, or one per line of a text with line breaks.
    std::unique_ptr<TBox> CreateNaturalBox() override;
    // Word wrap at the width (no wrapping for a width below 1). A word
    // wider than a line is broken after its last "," or ";" that fits, or
    // anywhere when none does.
    std::unique_ptr<TBox> CreateBoxForWidth(std::int32_t width) override;
    // The least width: the narrowest the paragraph wraps to without a text
    // running past its lines: the prefix, the suffix and a few characters, or more
    // where a number or a "value:count" item is wider (those never break
    // inside). A tree prefix counts only as wide as it may be compressed.
    std::int32_t LeastWidth();
    // The narrowest width at which no word has to break: the prefix, the
    // suffix and the widest word (a word of a list ends after its "," or
    // ";").
    std::int32_t WordWidth();

    // Lines of a tree item: the first line starts with the tree prefix
    // `keys`, every later one with the lines that go on beside it, so that
    // the item's text wraps under itself. `stem`: inputs follow in the rows
    // below (TRptTree::Stem). At a width too narrow for prefix and text the
    // prefix is compressed, down to half the width.
    void SetTreePrefix(const std::string& keys, bool stem);
    bool HasTreePrefix() const;

private:
    // The widest piece and the widest unbreakable piece of the texts.
    struct TPieceWidths {
        std::int32_t widest = 0;
        std::int32_t unbreakable = 0;
    };
    TPieceWidths MeasurePieces();
    // The natural widths of the prefixes and of the suffix.
    std::int32_t PrefixWidth();
    std::int32_t SuffixWidth();
    TRptText& Affix(std::unique_ptr<TRptText>& affix);

    std::unique_ptr<TRptText> nextPrefix_;
    std::unique_ptr<TRptText> lineSuffix_;
    std::unique_ptr<TRptText> firstPrefix_;
    std::unique_ptr<TRptText> emptyAffix_;
};

}  // namespace mivo
