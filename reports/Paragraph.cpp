#include "reports/Paragraph.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/RunTime.h"
#include "reports/Boxes.h"
#include "reports/Formatter.h"
#include "reports/LineBreaks.h"
#include "reports/TextSegments.h"
#include "reports/Utf8Text.h"

namespace mivo {

// --- TRptParagraph ------------------------------------------------------------

TRptParagraph::TRptParagraph(TRpt* owner) : TRptVerticalGroup(owner) {}

TRptParagraph::~TRptParagraph() = default;

TRptText& TRptParagraph::Affix(std::unique_ptr<TRptText>& affix) {
    if (!affix) {
        affix = std::make_unique<TRptText>(this);
        affix->LineAffix = true;
    }
    return *affix;
}

TRptText& TRptParagraph::AffixOrEmpty(TRptText* affix) { return affix ? *affix : Affix(emptyAffix_); }

std::unique_ptr<TBox> TRptParagraph::CreateNaturalBox() { return CreateBoxForWidth(-1); }

namespace {

// The width of "a few characters", the least a wrapped column keeps.
constexpr const char* FewCharacters = "0000";

// A text box showing blanks only (the blanks between words).
bool IsSpaceBox(TBox& box) {
    TTextBox* text = box.AsText();
    if (!text) return false;
    const std::string shown = text->GetDisplayText();
    return !shown.empty() && shown.find_first_not_of(' ') == std::string::npos;
}

// Fills a paragraph's box line by line. Every line box holds the prefix
// and the suffix; content boxes go between them.
class TLineFiller {
public:
    TLineFiller(TRptParagraph& paragraph, TBoxGroup& box, std::int32_t width)
        : paragraph_(paragraph), box_(box), width_(width) {}

    // Every level of a tree prefix takes `width` on every line.
    void CompressTreeLevels(std::int32_t width) { treeLevel_ = width; }

    void StartLine() {
        auto line = std::make_unique<THorizontalBox>(&paragraph_);
        line_ = line.get();
        lineWidth_ = 0;
        TRptText& prefix = paragraph_.AffixOrEmpty(box_.Count() == 0 ? paragraph_.FirstPrefixIfAny()
                                                                     : paragraph_.NextPrefixIfAny());
        std::unique_ptr<TBox> prefixBox = prefix.CreateNaturalBox();
        if (TTreeBox* tree = prefixBox->AsTree(); tree && treeLevel_ >= 0) CompressTree(*tree);
        Append(std::move(prefixBox));
        Append(paragraph_.AffixOrEmpty(paragraph_.LineSuffixIfAny()).CreateNaturalBox());
        frameWidth_ = lineWidth_;
        box_.Add(std::move(line));
    }

    // A compressed prefix leaves a few characters of the line to the text
    // (or half the line, where that is less), even where its levels at one
    // unit each would take more (a deep chain in a narrow column of text):
    // it then shows its innermost levels.
    void CompressTree(TTreeBox& tree) const {
        tree.CompressLevels(treeLevel_);
        if (width_ <= 0) return;
        TFormatter& formatter = FormatterOf(paragraph_);
        formatter.PushReport(&paragraph_);
        const std::int32_t few = formatter.TextWidth(FewCharacters);
        formatter.PopReport();
        tree.LimitWidth(std::max(width_ / 2, CheckedSub(width_, few)));
    }

    // More than prefix and suffix on the line, and w does not fit.
    bool Overflows(std::int32_t w) const {
        return line_->Count() > 2 && width_ >= 0 && CheckedAdd(lineWidth_, w) > width_;
    }

    // The width for content on a line of its own, prefix and suffix apart.
    std::int32_t LineRoom() const { return CheckedSub(width_, frameWidth_); }
    // The width still free on the current line.
    std::int32_t FreeRoom() const { return CheckedSub(width_, lineWidth_); }
    bool LineEmpty() const { return line_->Count() <= 2; }

    void FinishLine() {
        if (width_ > 0) line_->SetFixedWidth(width_);
        else line_->SizeToNatural();
    }

    // Finishes the line and starts the next. With `carryWord` the boxes
    // after the line's last blank (a word built of several texts, such as
    // a value and the ";" after it) go on to the new line with what follows
    // them, so that the line does not break inside the word; a line that
    // holds nothing but that word keeps it.
    void BreakLine(bool carryWord = false) {
        std::vector<std::unique_ptr<TBox>> carried;
        if (carryWord) {
            int first = line_->Count() - 1;  // the suffix
            while (first > 1 && !IsSpaceBox(*line_->GetItem(first - 1))) --first;
            if (first > 2) {
                while (line_->Count() - 1 > first) {
                    std::unique_ptr<TBox> box = line_->TakeBox(first);
                    lineWidth_ = CheckedSub(lineWidth_, box->Width());
                    carried.push_back(std::move(box));
                }
                // The blank before the word ends the line: it goes too.
                lineWidth_ = CheckedSub(lineWidth_, line_->GetItem(first - 1)->Width());
                line_->TakeBox(first - 1);
            }
        }
        FinishLine();
        StartLine();
        for (auto& box : carried) Insert(std::move(box));
    }

    // The box goes before the line's suffix, on a new line when it does not
    // fit.
    void AddBox(std::unique_ptr<TBox> box) {
        if (Overflows(box->Width())) BreakLine();
        Insert(std::move(box));
    }

    THorizontalBox& Line() const { return *line_; }

private:
    void Append(std::unique_ptr<TBox> box) {
        lineWidth_ = CheckedAdd(lineWidth_, box->Width());
        line_->Add(std::move(box));
    }

    void Insert(std::unique_ptr<TBox> box) {
        lineWidth_ = CheckedAdd(lineWidth_, box->Width());
        line_->Insert(line_->Count() - 1, std::move(box));
    }

    TRptParagraph& paragraph_;
    TBoxGroup& box_;
    std::int32_t width_;
    THorizontalBox* line_ = nullptr;
    std::int32_t lineWidth_ = 0;
    std::int32_t frameWidth_ = 0;
    std::int32_t treeLevel_ = -1;
};

// A box over characters [start, start + length) (0-based) of the text.
std::unique_ptr<TBox> MakePartBox(TRptText& text, std::size_t start, std::size_t length, bool stretch) {
    auto box = text.CreateBox();
    TTextBox* textBox = box->AsText();
    MIVO_ASSERT(textBox, "Text element without text box");
    textBox->SetRange(CheckedCast<std::int32_t>(start + 1), CheckedCast<std::int32_t>(length));
    textBox->SizeToNatural();
    if (stretch) textBox->HorzPlacement = plStretch;
    return box;
}

// How many characters of the word, from its start, go on a line with
// `room` free: the most that fit, cut after the last "," or ";" among them
// when there is one, else where a grapheme cluster starts; at least one
// cluster.
std::size_t WordPieceLength(TFormatter& formatter, std::u32string_view word, std::int32_t room) {
    std::size_t fits = 0;  // the most characters known to fit
    std::size_t low = 1, high = word.size();
    while (low <= high) {
        const std::size_t mid = low + (high - low) / 2;
        if (formatter.TextWidth(EncodeCodePoints(word.substr(0, mid))) <= room) {
            fits = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    for (std::size_t n = fits; n > 0; --n)
        if (word[n - 1] == U',' || word[n - 1] == U';') return n;
    // A cut never falls inside a character with its marks or an emoji
    // sequence: it moves back to where the cluster starts, or on past the
    // first cluster where that is all the line can hold.
    const std::vector<std::size_t> clusters = GraphemeClusterStarts(word);
    const auto after = std::upper_bound(clusters.begin(), clusters.end(), std::max<std::size_t>(fits, 1));
    const std::size_t start = *std::prev(after);
    if (start > 0) return start;
    return after == clusters.end() ? word.size() : *after;
}

// Adds the word's boxes; a word wider than a whole line is broken into
// pieces that fill their lines (after a "," or ";" where one fits), the
// last piece going on with the text.
void AddWord(TLineFiller& filler, TFormatter& formatter, TRptText& text, const std::u32string& chars,
             std::size_t start, std::size_t length, std::int32_t tokenWidth) {
    const std::int32_t room = filler.LineRoom();
    while (tokenWidth > room && length > 1 && room > 0) {
        const std::u32string_view word = std::u32string_view(chars).substr(start, length);
        if (formatter.TextWidth(EncodeCodePoints(word)) <= room) break;
        if (!filler.LineEmpty()) filler.BreakLine();
        const std::size_t piece = std::min(length - 1, WordPieceLength(formatter, word, filler.FreeRoom()));
        filler.AddBox(MakePartBox(text, start, piece, false));
        filler.BreakLine();
        start += piece;
        length -= piece;
    }
    filler.AddBox(MakePartBox(text, start, length, false));
}

// A box showing one blank over no part of the text: an empty line of a
// text, or the blank between two lines joined into one.
std::unique_ptr<TBox> MakeBlankBox(TRptText& text) {
    auto box = text.CreateBox();
    TTextBox* textBox = box->AsText();
    MIVO_ASSERT(textBox, "Text element without text box");
    textBox->SetRange(1, 0);
    textBox->SetLead(" ");
    textBox->SizeToNatural();
    return box;
}

// Splits characters [begin, end) of the text into tokens (a run of blanks,
// then a run of non-blanks up to the next blank or the next place a line
// may break without one, as between ideographs) and adds their boxes; at a line break the
// blanks are dropped. A text that goes on from the previous one without a
// blank (a value and the ";" after it) takes the end of that one along
// when it breaks the line.
void WrapLine(TLineFiller& filler, TFormatter& formatter, TRptText& text, const std::u32string& chars,
              const TBreakOpportunities& breaks, std::size_t begin, std::size_t end, bool justify) {
    std::size_t pos = begin;
    while (pos < end) {
        std::size_t spaceStart = pos;
        while (pos < end && chars[pos] == U' ') ++pos;
        std::size_t wordStart = pos;
        while (pos < end && chars[pos] != U' ' && !(pos > wordStart && breaks.At(pos)))
            ++pos;
        std::size_t spaces = wordStart - spaceStart;
        std::int32_t w = formatter.TextWidth(EncodeCodePoints(std::u32string_view(chars).substr(spaceStart, pos - spaceStart)));
        // A run that breaks without a blank ("cost-benefit", words of Thai)
        // stays one box where it fits on the line whole.
        if (pos < end && chars[pos] != U' ') {
            std::size_t runEnd = pos;
            while (runEnd < end && chars[runEnd] != U' ') ++runEnd;
            const std::int32_t whole =
                formatter.TextWidth(EncodeCodePoints(std::u32string_view(chars).substr(spaceStart, runEnd - spaceStart)));
            if (whole <= filler.FreeRoom() && !filler.Overflows(whole)) pos = runEnd, w = whole;
        }
        std::size_t word = pos - wordStart;
        if (filler.Overflows(w)) {
            filler.BreakLine(spaceStart == 0 && spaces == 0);
            spaces = 0;
        }
        if (spaces > 0) filler.AddBox(MakePartBox(text, spaceStart, spaces, justify));
        if (word > 0) AddWord(filler, formatter, text, chars, wordStart, word, w);
    }
}

// Wraps the text line by line. Where the formatter keeps line breaks every
// line of the text starts a new line of the paragraph, an empty one
// showing a blank so that it keeps its height; otherwise the lines that
// are not empty follow each other with a blank between them.
void WrapText(TLineFiller& filler, TRptText& text, bool justify) {
    TFormatter& formatter = FormatterOf(text);
    formatter.PushReport(&text);
    const std::u32string chars = DecodeCodePoints(text.GetText());
    const TBreakOpportunities breaks = LineBreakOpportunities(chars);
    const bool keepBreaks = formatter.KeepsLineBreaks();
    bool firstLine = true;
    for (const TLineSpan& line : LineSpans(std::u32string_view(chars))) {
        if (keepBreaks) {
            if (!firstLine) filler.BreakLine();
            if (line.Length == 0 && (!firstLine || filler.LineEmpty())) filler.AddBox(MakeBlankBox(text));
        } else if (line.Length == 0) {
            continue;
        } else if (!firstLine) {
            // The blank goes with the line's first word, as blanks do.
            const std::u32string_view rest = std::u32string_view(chars).substr(line.Start, line.Length);
            auto blank = MakeBlankBox(text);
            const std::int32_t word = formatter.TextWidth(EncodeCodePoints(rest.substr(0, rest.find(U' '))));
            if (filler.Overflows(CheckedAdd(blank->Width(), word))) filler.BreakLine();
            else filler.AddBox(std::move(blank));
        }
        firstLine = false;
        WrapLine(filler, formatter, text, chars, breaks, line.Start, line.Start + line.Length, justify);
    }
    formatter.PopReport();
}

// The width of one level of the paragraph's tree prefix where its table
// compresses the prefixes of its column (TRptTable::TreeLevelWidth); -1
// for the prefix's own width.
std::int32_t CompressedTreeLevel(const TRptParagraph& paragraph) {
    const TRpt* owner = paragraph.Owner();
    return owner ? owner->ChildTreeLevelWidth() : -1;
}

// A text among the children holds a line break that the formatter shows.
bool BreaksLines(const std::vector<std::unique_ptr<TRpt>>& children) {
    for (const auto& child : children) {
        TRptText* text = child->AsText();
        if (text && HasLineBreak(text->GetText())) return FormatterOf(*text).KeepsLineBreaks();
    }
    return false;
}

}  // namespace

std::unique_ptr<TBox> TRptParagraph::CreateBoxForWidth(std::int32_t width) {
    EndLiner();
    auto box = CreateGroupBox();
    // A text of several lines is laid out line by line, at any width.
    const bool breaksLines = BreaksLines(Children());
    TLineFiller filler(*this, *box, breaksLines && width < 1 ? -1 : width);
    // Texts that fit on one line are laid out whole, as a line would lay
    // them out; only a paragraph wider than its width is broken into words.
    std::vector<std::unique_ptr<TBox>> whole;
    std::int64_t wholeWidth = 0;
    for (const auto& child : Children()) {
        // An empty text shows nothing and, wrapped, adds no box.
        if (TRptText* text = child->AsText(); text && width > 0 && text->GetText().empty()) continue;
        whole.push_back(child->CreateNaturalBox());
        wholeWidth += whole.back()->Width();
    }
    if (HasTreePrefix() && width > 0) filler.CompressTreeLevels(CompressedTreeLevel(*this));
    filler.StartLine();
    if (!breaksLines && (width < 1 || wholeWidth <= filler.LineRoom())) {
        for (auto& child : whole) filler.AddBox(std::move(child));
    } else {
        whole.clear();
        for (const auto& child : Children()) {
            TRptText* text = child->AsText();
            if (text) WrapText(filler, *text, Justify);
            else filler.AddBox(child->CreateNaturalBox());
        }
    }
    if (Justify) {
        THorizontalBox& last = filler.Line();
        for (int i = 0; i < last.Count(); ++i)
            if (TBox* b = last.GetItem(i)) b->HorzPlacement = plStart;
    }
    filler.FinishLine();
    if (width < 1) box->SizeToNatural();
    else box->SetFixedWidth(width);
    return box;
}

TRptParagraph::TPieceWidths TRptParagraph::MeasurePieces() {
    // A piece runs from a blank or line break (or a "," or ";" it ends
    // after, or a place a line may break without a blank) to the next,
    // across the texts of the paragraph; a short number or a
    // "value:count" item must not break (IsUnbreakableItem).
    TPieceWidths widths;
    std::int64_t piece = 0;
    std::u32string chars;  // the piece's characters
    // Where the current text's part of the piece starts (its width before,
    // its characters before). A number or a "value:count" item is one
    // text's: a piece that runs on from other texts (a value, ":" and a
    // value that starts with digits) is judged by the current text's part,
    // and only that part must not break.
    std::int64_t ownFrom = 0;
    std::size_t ownChars = 0;
    auto endPiece = [&] {
        const auto w = CheckedCast<std::int32_t>(piece);
        widths.widest = std::max(widths.widest, w);
        if (IsUnbreakableItem(std::u32string_view(chars).substr(ownChars)))
            widths.unbreakable = std::max(widths.unbreakable, CheckedCast<std::int32_t>(piece - ownFrom));
        piece = 0;
        chars.clear();
        ownFrom = 0;
        ownChars = 0;
    };
    for (const auto& child : Children()) {
        TRptText* text = child->AsText();
        if (!text) {
            endPiece();
            const std::int32_t w = child->CreateNaturalBox()->Width();
            widths.widest = std::max(widths.widest, w);
            widths.unbreakable = std::max(widths.unbreakable, w);
            continue;
        }
        TFormatter& formatter = FormatterOf(*text);
        formatter.PushReport(text);
        const std::u32string all = DecodeCodePoints(text->GetText());
        const TBreakOpportunities breaks = LineBreakOpportunities(all);
        std::size_t from = 0;
        ownFrom = piece;
        ownChars = chars.size();
        auto addPart = [&](std::size_t to) {
            if (to > from) {
                const std::u32string_view part = std::u32string_view(all).substr(from, to - from);
                piece += formatter.TextWidth(EncodeCodePoints(part));
                chars += part;
            }
            from = to;
        };
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i > from && breaks.At(i)) {
                addPart(i);
                endPiece();
            }
            if (all[i] == U' ' || all[i] == U'\r' || all[i] == U'\n') {
                addPart(i);
                endPiece();
                from = i + 1;
            } else if (all[i] == U',' || all[i] == U';') {
                addPart(i + 1);
                endPiece();
            }
        }
        addPart(all.size());
        formatter.PopReport();
    }
    endPiece();
    return widths;
}

namespace {

// The width of a prefix or suffix; one never made is empty.
std::int32_t AffixWidth(TRptText* affix) { return affix ? affix->CreateNaturalBox()->Width() : 0; }

}  // namespace

std::int32_t TRptParagraph::PrefixWidth() {
    return std::max(AffixWidth(FirstPrefixIfAny()), AffixWidth(NextPrefixIfAny()));
}

std::int32_t TRptParagraph::SuffixWidth() { return AffixWidth(LineSuffixIfAny()); }

std::int32_t TRptParagraph::LeastWidth() {
    const TPieceWidths pieces = MeasurePieces();
    TFormatter& formatter = FormatterOf(*this);
    formatter.PushReport(this);
    const std::int32_t few = formatter.TextWidth(FewCharacters);
    formatter.PopReport();
    const std::int32_t content = std::max(std::min(few, pieces.widest), pieces.unbreakable);
    // A tree prefix compresses down to the width its text keeps.
    std::int32_t prefix = PrefixWidth();
    if (HasTreePrefix()) prefix = std::min(prefix, content);
    return CheckedAdd(CheckedAdd(prefix, SuffixWidth()), content);
}

std::int32_t TRptParagraph::WordWidth() {
    return CheckedAdd(CheckedAdd(PrefixWidth(), SuffixWidth()), MeasurePieces().widest);
}

void TRptParagraph::SetTreePrefix(const std::string& keys, bool stem) {
    auto first = std::make_unique<TRptTree>(this);
    first->SetText(keys);
    first->Stem = stem;
    first->LineAffix = true;
    auto next = std::make_unique<TRptTree>(this);
    next->SetText(TreeContinuation(keys));
    next->Stem = stem;
    next->LineAffix = true;
    firstPrefix_ = std::move(first);
    nextPrefix_ = std::move(next);
    treePrefix_ = true;
}

// The prefixes are tree prefixes only when SetTreePrefix made them (FirstPrefix
// makes a plain text).
bool TRptParagraph::HasTreePrefix() const { return treePrefix_; }

}  // namespace mivo
