/*
 * Keeps the group's ordered children and builds its layout box, and holds the builder operations
 * that each append one element. Add and SetItem take ownership of an element, set its owner to the
 * group, and stop with an assertion for an element that already belongs to another element.
 * BuildBox puts one box per child into a vertical or horizontal box; on a line given a width, it
 * shortens texts marked ShortenAtStart until the texts fit. The open liner pointer is shared
 * state: BeginLiner sets it, EndLiner closes it with an end marker, BuildBox closes any liner
 * still open, and SetItem clears it when it replaces that element.
 */
#include "reports/Groups.h"

#include <algorithm>
#include <vector>

#include "model/RunTime.h"
#include "reports/Boxes.h"
#include "reports/Formatter.h"
#include "reports/Utf8Text.h"

namespace mivo {

// A group starts at its natural height.
TRptGroup::TRptGroup(TRpt* owner) : TRpt(owner) { height_ = NaturalSize; }

TRptGroup::~TRptGroup() = default;

bool TRptGroup::IsBlankSpace() const {
    // all_of over no children is true, so an empty group counts as blank space.
    return std::all_of(children_.begin(), children_.end(), [](const auto& child) { return child->IsBlankSpace(); });
}

TRpt* TRptGroup::GetItem(int index) const { return At(children_, index).get(); }

namespace {

// An element that names another element as its owner belongs to it:
// taking it over would free it twice. It is left untouched (never freed
// here) and the assertion ends the operation.
void CheckNewChild(std::unique_ptr<TRpt>& element, const TRptGroup* group) {
    MIVO_ASSERT(element, "Adding nil TRpt");
    if (element->Owner() != nullptr && element->Owner() != group) {
        element.release();
        MIVO_ASSERT(false, "Adding TRpt that already has an owner");
    }
}

}  // namespace

void TRptGroup::SetItem(int index, std::unique_ptr<TRpt> element) {
    CheckNewChild(element, this);
    auto& slot = At(children_, index);
    // Assigning to the slot frees the old child, so an open liner that is being replaced is
    // forgotten first; a later EndLiner then adds no end marker for it.
    if (slot.get() == openLiner_) openLiner_ = nullptr;
    element->SetOwner(this);
    slot = std::move(element);
}

int TRptGroup::Add(std::unique_ptr<TRpt> element) {
    CheckNewChild(element, this);
    element->SetOwner(this);
    children_.push_back(std::move(element));
    // The new child always goes last, so its index is Count() - 1.
    return Count() - 1;
}

std::unique_ptr<TBoxGroup> TRptGroup::CreateGroupBox() {
    if (Orientation() == orVertical) return std::make_unique<TVerticalBox>(this);
    return std::make_unique<THorizontalBox>(this);
}

std::unique_ptr<TBox> TRptGroup::CreateBox() { return CreateGroupBox(); }

namespace {

// Shortens the text box to at most `room`: an ellipsis, then as much of the
// end of the text as fits (one character at least).
void ShortenTextBox(TTextBox& box, std::int32_t room) {
    const std::string ellipsis = "\u2026";
    const auto length = CheckedCast<std::int32_t>(CodePointCount(box.Text().GetText()));
    auto widthShowing = [&](std::int32_t tail) {
        box.SetLead(ellipsis);
        box.SetRange(length - tail + 1, tail);
        box.SizeToNatural();
        return box.Width();
    };
    // Binary search for the longest tail, from 1 to length - 1 characters, whose box fits in room.
    // mid rounds up, so setting low = mid always narrows the range. With length 10 and a room that
    // takes 4 characters: mid 5 is too wide (high 4), mid 3 fits (low 3), mid 4 fits (low 4), and
    // the search ends. For a text of 2 characters the loop is skipped and the tail is 1.
    std::int32_t low = 1, high = length - 1;
    while (low < high) {
        const std::int32_t mid = low + (high - low + 1) / 2;
        if (widthShowing(mid) <= room) low = mid;
        else high = mid - 1;
    }
    // The last probe may have tried a different tail, so the box is set again to the one found; if
    // not even one character fits, it still shows one.
    widthShowing(std::max<std::int32_t>(low, 1));
}

// A line given a width too small for its texts shortens those that may be
// shortened (TRptText::ShortenAtStart), in order, until its texts fit with
// the width of two blanks at every fill between them.
void ShortenToFit(TRptGroup& line, TBoxGroup& box, std::int32_t width) {
    std::vector<TTextBox*> shortenable;
    std::int64_t needed = 0;
    int fills = 0;
    for (int i = 0; i < box.Count(); ++i) {
        TBox* child = box.GetItem(i);
        // Empty slots take no width.
        if (!child) continue;
        // Stretch children (fills) count here only as gaps; their width is added below.
        if (child->HorzPlacement == plStretch) ++fills;
        else needed += child->Width();
        TTextBox* text = child->AsText();
        // Tree boxes are left out even when they hold text.
        if (text && text->Text().ShortenAtStart && !child->AsTree()) shortenable.push_back(text);
    }
    if (shortenable.empty()) return;
    TFormatter& formatter = FormatterOf(line);
    formatter.PushReport(&line);
    // Two blanks per fill, measured in the line's own font while the line is pushed on the
    // formatter.
    needed += std::int64_t{fills} * formatter.TextWidth("  ");
    formatter.PopReport();
    for (TTextBox* text : shortenable) {
        if (needed <= width) break;
        const std::int32_t before = text->Width();
        // A text under 2 code points has nothing left to cut away.
        if (CodePointCount(text->Text().GetText()) < 2) continue;
        // The text may keep its width minus the overflow, but never below 0. With 500 needed, a
        // width of 420 and a text 200 wide, it gets room 120.
        const std::int64_t room = std::max<std::int64_t>(0, before - (needed - width));
        ShortenTextBox(*text, static_cast<std::int32_t>(room));
        // Only the width actually saved is subtracted, so the next shortenable text is cut when
        // this one could not absorb the whole overflow.
        needed -= before - text->Width();
    }
}

}  // namespace

std::unique_ptr<TBox> TRptGroup::BuildBox(bool forWidth, std::int32_t width) {
    // Closes an open liner, so that its end marker exists before any child boxes are built.
    EndLiner();
    auto box = CreateGroupBox();
    BeginBoxes();
    // The guard's destructor calls EndBoxes even when building a child throws, which keeps it
    // paired with BeginBoxes.
    struct EndBoxesOnExit {
        TRptGroup& group;
        ~EndBoxesOnExit() { group.EndBoxes(); }
    } endBoxes{*this};
    // Only a vertical group hands the width on to its children; the children of a line get their
    // natural boxes.
    bool childrenForWidth = forWidth && Orientation() == orVertical;
    for (int i = 0; i < Count(); ++i) {
        TRpt* child = children_[static_cast<std::size_t>(i)].get();
        box->Add(childrenForWidth ? child->CreateBoxForWidth(width) : child->CreateNaturalBox());
    }
    // Shortening applies only to a line that is given a positive width.
    if (forWidth && width > 0 && Orientation() == orHorizontal) ShortenToFit(*this, *box, width);
    if (forWidth) box->SetFixedWidth(width);
    else box->SizeToNatural();
    return box;
}

std::unique_ptr<TBox> TRptGroup::CreateNaturalBox() { return BuildBox(false, 0); }

std::unique_ptr<TBox> TRptGroup::CreateBoxForWidth(std::int32_t width) { return BuildBox(true, width); }

// --- builder operations -----------------------------------------------------

TRptText* TRptGroup::AddText(std::string text) {
    auto* element = AddNew<TRptText>();
    element->SetText(std::move(text));
    return element;
}

TRptMacro* TRptGroup::AddMacro(std::string text) {
    auto* element = AddNew<TRptMacro>();
    element->SetText(std::move(text));
    return element;
}

TRptElement* TRptGroup::AddFill() {
    auto* element = AddNew<TRptElement>();
    element->SetWidthMeasure(MakeMeasure(mkDevice, 0.0f));
    element->HorzPlacement = plStretch;
    return element;
}

TRptTree* TRptGroup::AddTree(std::string text) {
    auto* element = AddNew<TRptTree>();
    element->SetText(std::move(text));
    return element;
}

TRptDraw* TRptGroup::AddDraw(TDrawCallback callback, std::unique_ptr<TParam> param) {
    auto* element = AddNew<TRptDraw>();
    element->SetCallback(std::move(callback));
    element->SetParam(std::move(param));
    return element;
}

TRptLinerBegin* TRptGroup::BeginLiner(std::uint8_t position) {
    // Opening a liner first closes the previous one, so at most one liner is open in a group.
    EndLiner();
    auto* liner = AddNew<TRptLinerBegin>();
    liner->VertAlign = position;
    openLiner_ = liner;
    return liner;
}

TRptLinerEnd* TRptGroup::EndLiner() {
    if (!openLiner_) return nullptr;
    TRptLinerBegin* begin = openLiner_;
    openLiner_ = nullptr;
    auto* end = AddNew<TRptLinerEnd>();
    end->SetPartner(begin);
    // The end marker copies the rule settings of its begin marker, so both ends describe the same
    // rule.
    end->RuleCount = begin->RuleCount;
    end->SetThickness(begin->GetThickness());
    end->VertAlign = begin->VertAlign;
    return end;
}

TRptLine* TRptGroup::NewLine() { return AddNew<TRptLine>(); }

TRptLine* TRptGroup::NewBlankLine() {
    TRptLine* line = NewLine();
    line->AddText(" ");
    return line;
}

TRptLine* TRptGroup::VerticalSpace(float f) {
    TRptLine* line = NewBlankLine();
    line->SetHeightMeasure(MakeMeasure(mkNatural, f));
    return line;
}

// --- horizontal groups --------------------------------------------------------

void TRptHorizontalGroup::BeginBoxes() { FormatterOf(*this).BeginLineHeight(this); }

void TRptHorizontalGroup::EndBoxes() {
    // This runs from the guard's destructor in BuildBox, so it only ends the line height when a
    // formatter is present.
    if (TFormatter* formatter = GetFormatter()) formatter->EndLineHeight();
}

}  // namespace mivo
