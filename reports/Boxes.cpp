/*
 * Lays out a tree of report boxes and draws it through the formatter of each box's report element.
 * A leaf measures its natural size from its element, and a group sums its children along its main
 * axis and takes their largest natural size across it. A group lays out in a fixed order: reset
 * child positions, size from measures, measure, resolve proportional sizes, stretch, align across,
 * place end to end. MoveTo then turns the relative child positions into absolute ones, and Paint
 * pushes each element around its drawing. Boxes take their memory from the box pool, and Clone
 * copies only exact known classes.
 */
#include "reports/Boxes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "model/RunTime.h"
#include "reports/Elements.h"
#include "reports/Formatter.h"
#include "reports/Graphics.h"
#include "reports/LayoutChecks.h"
#include "reports/LineBreaks.h"
#include "reports/Utf8Text.h"

namespace mivo {

namespace {

std::int32_t Add32(std::int32_t a, std::int32_t b) { return CheckedAdd(a, b); }
std::int32_t Sub32(std::int32_t a, std::int32_t b) { return CheckedSub(a, b); }

// Last unit of an inclusive span starting at `from`.
std::int32_t LastOf(std::int32_t from, std::int32_t size) { return Sub32(Add32(from, size), 1); }

}  // namespace

// --- TBox -------------------------------------------------------------------------

void* TBox::operator new(std::size_t size) { return detail::TakeBoxMemory(size); }

// The size argument chooses the pool block class the block is filed under, so it has to match what
// operator new was asked for.
void TBox::operator delete(void* pointer, std::size_t size) noexcept { detail::GiveBoxMemory(pointer, size); }

TBox::TBox(TRpt* element) : element_(element) {
    MIVO_ASSERT(element, "Creating TBox with nil TRpt");
    AssignAligned(*element);
    PageBreakMode = element->BoxPageBreakMode();
}

TBox::~TBox() = default;

// This copies one box's layout state (alignment, page break mode, element, position, sizes) and no
// children; Clone and TStandInBox build on it.
TBox::TBox(const TBox& other, TCopy)
    : TAligned(other),
      PageBreakMode(other.PageBreakMode),
      element_(other.element_),
      pos_(other.pos_),
      size_(other.size_),
      natural_(other.natural_) {}

TFormatter& TBox::Formatter() const {
    MIVO_ASSERT(element_, "Creating TBox with nil TRpt");
    return FormatterOf(*element_);
}

// Right and Bottom are inclusive: position 10 and size 5 give 14, and a size of 0 gives the unit
// before the position.
std::int32_t TBox::Right() const { return LastOf(pos_.X, size_.X); }
std::int32_t TBox::Bottom() const { return LastOf(pos_.Y, size_.Y); }
TRect TBox::BoundsRect() const { return TRect{Left(), Top(), Right(), Bottom()}; }

// This gives the content's place inside the allotted size. With size 100 and natural 30, centre
// gives 35, end gives 70 and start gives 0. Content larger than its box gets a negative offset.
std::int32_t TBox::ContentOffset(int axis) const {
    switch (Alignment(axis)) {
        case alCentre: return Sub32(size_[axis], natural_[axis]) / 2;
        case alEnd: return Sub32(size_[axis], natural_[axis]);
        default: return 0;
    }
}

std::int32_t TBox::ContentLeft() const { return Add32(pos_.X, ContentOffset(HorzAxis)); }
std::int32_t TBox::ContentTop() const { return Add32(pos_.Y, ContentOffset(VertAxis)); }
std::int32_t TBox::ContentRight() const { return LastOf(ContentLeft(), natural_.X); }
std::int32_t TBox::ContentBottom() const { return LastOf(ContentTop(), natural_.Y); }
TRect TBox::ContentRect() const { return TRect{ContentLeft(), ContentTop(), ContentRight(), ContentBottom()}; }

void TBox::Measure() { natural_ = TPoint{}; }

void TBox::Bounds() { Measure(); }

void TBox::MoveTo(TPoint point) { pos_ = point; }

// ResolveProportional rewrites only a size that SizeFromMeasures left negative for a proportional
// measure, and it scales natural_, so Measure has to run between the two.
void TBox::SizeToNatural() {
    SizeFromMeasures();
    Measure();
    ResolveProportional();
}

// The height stays the one from the natural pass; only the width is overridden.
void TBox::SetFixedWidth(std::int32_t width) {
    SizeToNatural();
    size_.X = width;
}

void TBox::DrawOutline() { Formatter().DrawFrame(ContentRect(), psSolid, false, ""); }

void TBox::SizeFromMeasures() {
    TFormatter& formatter = Formatter();
    formatter.PushReport(element_);
    size_.X = formatter.MeasureToDevice(element_->GetWidthMeasure());
    size_.Y = formatter.MeasureToDevice(element_->GetHeightMeasure());
    formatter.PopReport();
}

// Example: with natural width 40 and a proportional measure value of 0.5, the width becomes 20.
void TBox::ResolveProportional() {
    // Most measures are the natural size itself (times 1).
    auto times = [](std::int32_t natural, auto value) {
        return value == 1 ? natural : RoundToInt32(static_cast<double>(natural) * value);
    };
    if (size_.X < 0 && element_->WidthIsProportional()) size_.X = times(natural_.X, element_->GetWidthMeasure().Value);
    if (size_.Y < 0 && element_->HeightIsProportional()) size_.Y = times(natural_.Y, element_->GetHeightMeasure().Value);
}

// Draw paints only the box itself. Paint wraps it with the element pushed on the formatter and the
// optional outline, and group children are drawn through Paint.
void TBox::Paint() {
    TFormatter& formatter = Formatter();
    formatter.PushReport(element_);
    if (ShowOutlines) DrawOutline();
    Draw();
    formatter.PopReport();
}

// --- leaves -----------------------------------------------------------------------

void TFillBox::Draw() { Formatter().DrawFill(BoundsRect()); }

// A box of a class derived from the one that copies it is not copied: the
// copy would lose what the derived class adds.
std::unique_ptr<TBox> TFillBox::Clone() const {
    if (typeid(*this) != typeid(TFillBox)) return nullptr;
    return std::unique_ptr<TBox>(new TFillBox(*this, TCopy{}));
}

// The liner points back to its box so that its partner can find it. The destructor clears that
// pointer only while it still points at this box, so a later box for the same liner keeps its
// link.
TLinerBox::TLinerBox(TRptLiner* liner) : TBox(liner) { liner->box_ = this; }

TLinerBox::~TLinerBox() {
    if (element_ && Liner().box_ == this) Liner().box_ = nullptr;
}

TRptLiner& TLinerBox::Liner() const { return *static_cast<TRptLiner*>(element_); }

void TLinerBox::Measure() {
    natural_.X = 0;
    // A liner with zero thickness still gets one device unit of height.
    natural_.Y = std::max<std::int32_t>(1, Formatter().MeasureToDevice(Liner().GetThickness()));
}

// Only the beginning liner draws. The rules run between its content and the partner's content, and
// partnerBox_ takes precedence over the partner liner's registered box.
void TLinerBox::Draw() {
    TRptLiner& liner = Liner();
    if (!liner.IsBegin()) return;
    if (partnerBox_) {
        Formatter().DrawRules(ContentRect(), partnerBox_->ContentRect(), liner.RuleCount);
        return;
    }
    TRptLiner* partner = liner.GetPartner();
    if (!partner || !partner->Box()) return;
    Formatter().DrawRules(ContentRect(), partner->Box()->ContentRect(), liner.RuleCount);
}

TTextBox::TTextBox(TRptText* text) : TBox(text) {}

TRptText& TTextBox::Text() const { return *static_cast<TRptText*>(element_); }

// lead_ is copied deeply, so the clone and the original never share the prefix string.
TTextBox::TTextBox(const TTextBox& other, TCopy copy)
    : TBox(other, copy),
      start_(other.start_),
      length_(other.length_),
      lead_(other.lead_ ? std::make_unique<std::string>(*other.lead_) : nullptr) {}

std::unique_ptr<TBox> TTextBox::Clone() const {
    if (typeid(*this) != typeid(TTextBox)) return nullptr;
    return std::unique_ptr<TBox>(new TTextBox(*this, TCopy{}));
}

std::string TTextBox::GetDisplayText() {
    TRptText& element = Text();
    std::string shown;
    // A text known before formatting is its stored text: the box's part of
    // it is copied from there, not from a copy of it all.
    if (element.TextKnownBeforeFormatting()) {
        const std::string& text = element.RawText();
        // start_ above 1 or length_ of 0 or more marks a part of the text; otherwise the whole
        // text is used.
        shown = start_ > 1 || length_ >= 0 ? CopyTail(text, start_, length_) : text;
    } else {
        shown = element.GetText();
        if (start_ > 1 || length_ >= 0) shown = CopyTail(shown, start_, length_);
    }
    // The whole text, without line breaks (most boxes), is shown as it is.
    if (HasLineBreak(shown)) shown = JoinLines(shown);
    return lead_ ? *lead_ + shown : shown;
}

void TTextBox::Measure() {
    TFormatter& formatter = Formatter();
    formatter.PushReport(element_);
    std::string text = GetDisplayText();
    // Empty text measures as zero on both axes.
    natural_ = text.empty() ? TPoint{} : TPoint{formatter.TextWidth(text), formatter.TextHeight(text)};
    formatter.PopReport();
}

void TTextBox::Draw() {
    std::string text = GetDisplayText();
    // An empty prefix or suffix leaves no trace, so that a paragraph's line
    // draws what a line of the same texts draws.
    if (text.empty() && Text().LineAffix) return;
    // A clipped text is cut to the box's bounds; otherwise it is drawn at its content rect without
    // a clip.
    if (Text().Clip) Formatter().TextRect(ContentRect(), BoundsRect(), text);
    else Formatter().TextOut(ContentRect(), text);
}

TTreeBox::TTreeBox(TRptTree* tree) : TTextBox(tree) {}

TRptTree& TTreeBox::Tree() const { return *static_cast<TRptTree*>(element_); }

TTreeBox::TTreeBox(const TTreeBox& other, TCopy copy)
    : TTextBox(other, copy),
      levelWidth_(other.levelWidth_),
      mostWidth_(other.mostWidth_),
      extension_(other.extension_) {}

std::unique_ptr<TBox> TTreeBox::Clone() const {
    if (typeid(*this) != typeid(TTreeBox)) return nullptr;
    return std::unique_ptr<TBox>(new TTreeBox(*this, TCopy{}));
}

// CompressLevels and LimitWidth can only narrow the box: its width becomes the smaller of the
// current width and the new natural width.
void TTreeBox::CompressLevels(std::int32_t width) {
    levelWidth_ = width;
    Measure();
    size_.X = std::min(size_.X, natural_.X);
}

void TTreeBox::LimitWidth(std::int32_t width) {
    mostWidth_ = width;
    Measure();
    size_.X = std::min(size_.X, natural_.X);
}

void TTreeBox::ExtendDown(std::int32_t height) {
    // The box keeps the height of its line (which lays it out again at
    // will); only its drawing reaches further.
    if (height > 0) extension_ = CheckedAdd(extension_, height);
}

void TTreeBox::Measure() {
    TFormatter& formatter = Formatter();
    formatter.PushReport(element_);
    const std::string keys = GetDisplayText();
    std::int32_t width = formatter.TreeWidth(keys);
    // Example: three keys at level width 8 cap the width at 24. A negative levelWidth_ or
    // mostWidth_ sets no cap.
    if (levelWidth_ >= 0)
        width = std::min(width, CheckedMul(levelWidth_, CheckedCast<std::int32_t>(CodePointCount(keys))));
    if (mostWidth_ >= 0) width = std::min(width, mostWidth_);
    // A tree takes the height it was given rather than measuring one.
    natural_ = TPoint{width, size_.Y};
    formatter.PopReport();
}

TRect TTreeBox::LineRect() const { return ContentRect(); }

// These are the rows just below the content: with content bottom 49 and extension 20, they are 50
// to 69.
TRect TTreeBox::ExtensionRect() const {
    TRect rect = ContentRect();
    rect.Top = CheckedAdd(rect.Bottom, std::int32_t{1});
    rect.Bottom = CheckedAdd(rect.Bottom, extension_);
    return rect;
}

std::string TTreeBox::ExtensionKeys() {
    std::string keys = TreeContinuation(GetDisplayText());
    if (Tree().Stem) keys += EncodeCodePoint(TreeKeyVertical);
    return keys;
}

std::int32_t TTreeBox::KeyWidth() {
    const std::size_t keys = CodePointCount(GetDisplayText());
    // With keys present, the width is shared evenly, rounded down: width 25 with 3 keys gives 8
    // each.
    if (keys > 0) return Width() / static_cast<std::int32_t>(keys);
    TFormatter& formatter = Formatter();
    formatter.PushReport(element_);
    std::int32_t width = formatter.TreeWidth(EncodeCodePoint(TreeKeyVertical));
    formatter.PopReport();
    return levelWidth_ >= 0 ? std::min(width, levelWidth_) : width;
}

void TTreeBox::Draw() { DrawRows(ContentTop(), CheckedAdd(ContentBottom(), extension_)); }

void TTreeBox::DrawRows(std::int32_t top, std::int32_t bottom) {
    TFormatter& formatter = Formatter();
    const TRect line = LineRect();
    // The key line is drawn only when all of it lies in top..bottom. The extension below it is
    // clipped to those rows, so a band cut can split the continuation but never the key line.
    if (line.Top >= top && line.Bottom <= bottom) formatter.DrawTree(line, GetDisplayText());
    if (extension_ <= 0) return;
    TRect below = ExtensionRect();
    // A stem widens the continuation by one key width.
    if (Tree().Stem) below.Right = CheckedAdd(below.Right, KeyWidth());
    below.Top = std::max(below.Top, top);
    below.Bottom = std::min(below.Bottom, bottom);
    if (below.Top <= below.Bottom) formatter.DrawTreeContinuation(below, ExtensionKeys());
}

TDrawBox::TDrawBox(TRptDraw* draw) : TBox(draw) {}

TRptDraw& TDrawBox::Drawing() const { return *static_cast<TRptDraw*>(element_); }

// A drawing has no size of its own: its natural size is whatever it was given.
void TDrawBox::Measure() { natural_ = size_; }

void TDrawBox::Draw() {
    TRptDraw& drawing = Drawing();
    if (drawing.GetCallback()) Formatter().DrawGraphic(ContentRect(), drawing.GetCallback(), drawing.GetParam());
}

// --- TBoxGroup ----------------------------------------------------------------------

TBoxGroup::~TBoxGroup() = default;

// A slot either owns its box, refers to a box owned elsewhere (AddReference), or is empty after
// ExtractBox.
TBox* TBoxGroup::GetItem(int index) const { return At(items_, index).box; }

void TBoxGroup::SetItem(int index, std::unique_ptr<TBox> box) {
    Slot& slot = At(items_, index);
    slot.box = box.get();
    slot.owned = std::move(box);
}

void TBoxGroup::Add(std::unique_ptr<TBox> box) {
    TBox* raw = box.get();
    items_.push_back(Slot{std::move(box), raw});
}

void TBoxGroup::Reserve(int count) {
    if (count > 0) items_.reserve(static_cast<std::size_t>(count));
}

// Empty slots are copied as empty. A referenced child, or one whose Clone gives null, fails the
// whole copy, and the callers then return null and drop the partial copy.
bool TBoxGroup::CloneItemsInto(TBoxGroup& copy) const {
    copy.items_.reserve(items_.size());
    for (const Slot& s : items_) {
        if (!s.box) {
            copy.items_.push_back(Slot{});
            continue;
        }
        if (!s.owned) return false;
        std::unique_ptr<TBox> child = s.owned->Clone();
        if (!child) return false;
        TBox* raw = child.get();
        copy.items_.push_back(Slot{std::move(child), raw});
    }
    return true;
}

std::unique_ptr<TBox> THorizontalBox::Clone() const {
    if (typeid(*this) != typeid(THorizontalBox)) return nullptr;
    std::unique_ptr<THorizontalBox> copy(new THorizontalBox(*this, TCopy{}));
    if (!CloneItemsInto(*copy)) return nullptr;
    return copy;
}

std::unique_ptr<TBox> TVerticalBox::Clone() const {
    if (typeid(*this) != typeid(TVerticalBox)) return nullptr;
    std::unique_ptr<TVerticalBox> copy(new TVerticalBox(*this, TCopy{}));
    if (!CloneItemsInto(*copy)) return nullptr;
    return copy;
}

void TBoxGroup::Insert(int index, std::unique_ptr<TBox> box) {
    // index may equal Count, which appends.
    if (index < 0 || index > Count()) throw ERangeError();
    TBox* raw = box.get();
    items_.insert(items_.begin() + index, Slot{std::move(box), raw});
}

// The slot stays, now empty, so the siblings' indices do not shift; TakeBox also removes the slot.
std::unique_ptr<TBox> TBoxGroup::ExtractBox(int index) {
    Slot& slot = At(items_, index);
    slot.box = nullptr;
    return std::move(slot.owned);
}

std::unique_ptr<TBox> TBoxGroup::TakeBox(int index) {
    std::unique_ptr<TBox> box = ExtractBox(index);
    items_.erase(items_.begin() + index);
    return box;
}

// The group does not own this box; it must outlive the group, and it blocks Clone.
void TBoxGroup::AddReference(TBox& box) { items_.push_back(Slot{nullptr, &box}); }

int TBoxGroup::LineCount() const {
    int n = 1;
    for (const Slot& s : items_)
        if (s.box) n = CheckedAdd(n, s.box->LineCount());
    return n;
}

// The main axis sums the children's current sizes, not their natural sizes. Example: widths 30 and
// 50 with natural heights 10 and 12 give 80 by 12 for a horizontal group.
void TBoxGroup::Measure() {
    int m = MainAxis();
    int c = OtherAxis(m);
    TPoint natural;
    for (const Slot& s : items_) {
        if (!s.box) continue;
        natural[m] = Add32(natural[m], s.box->Size()[m]);
        natural[c] = std::max(natural[c], s.box->GetNaturalSize()[c]);
    }
    natural_ = natural;
}

// This takes the hull of the children's bounds: children spanning 0..9 and 20..29 give 30. No
// children gives zero.
void TBoxGroup::Bounds() {
    bool any = false;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (const Slot& s : items_) {
        if (!s.box) continue;
        TRect r = s.box->BoundsRect();
        if (!any) {
            left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
            any = true;
        } else {
            left = std::min(left, r.Left), top = std::min(top, r.Top);
            right = std::max(right, r.Right), bottom = std::max(bottom, r.Bottom);
        }
    }
    natural_ = any ? TPoint{Add32(Sub32(right, left), 1), Add32(Sub32(bottom, top), 1)} : TPoint{};
}

// Child positions are read as relative and left absolute. A second MoveTo without new placement
// would add them twice.
void TBoxGroup::MoveTo(TPoint point) {
    pos_ = point;
    for (const Slot& s : items_)
        if (s.box) s.box->MoveTo(AddPoints(point, s.box->Position()));
}

// PlaceChildren adds the cross offset to each child's cross position, so positions must start from
// zero before each layout.
void TBoxGroup::ResetPositions() {
    for (const Slot& s : items_)
        if (s.box) s.box->SetPosition(TPoint{});
}

void TBoxGroup::Stretch() {
    int m = MainAxis();
    // Example: 10 free units over 3 stretchable children gives each 3, with 1 left over for a
    // random child. A free space of -7 gives each -2 and drops the remainder of -1.
    std::int32_t free = Sub32(size_[m], natural_[m]);
    std::vector<TBox*> stretchable;
    for (const Slot& s : items_)
        if (s.box && s.box->Placement(m) == plStretch) stretchable.push_back(s.box);
    if (stretchable.empty()) return;
    auto count = static_cast<std::int32_t>(stretchable.size());
    // Negative free space shrinks the stretchable children, but never below
    // nothing: a negative size would make the following siblings overlap.
    auto grow = [m](TBox* box, std::int32_t by) {
        TPoint size = box->Size();
        size[m] = std::max<std::int32_t>(0, Add32(size[m], by));
        box->SetSize(size);
    };
    for (TBox* box : stretchable) grow(box, free / count);
    // Leftover units one at a time to children picked at random; a negative
    // remainder is dropped.
    for (std::int32_t r = free % count; r > 0; --r) grow(stretchable[static_cast<std::size_t>(Formatter().RandomIndex(count))], 1);
    // Stretched groups lay out their own children at the new size before Bounds reads those
    // children.
    for (TBox* box : stretchable)
        if (TBoxGroup* group = box->AsGroup()) group->Relayout();
    for (TBox* box : stretchable) box->Bounds();
    Measure();
}

void TBoxGroup::AlignCross() {
    int c = OtherAxis(MainAxis());
    for (const Slot& s : items_) {
        if (!s.box) continue;
        TPoint pos = s.box->Position();
        TPoint size = s.box->Size();
        switch (s.box->Placement(c)) {
            case plStretch:
                pos[c] = 0;
                size[c] = size_[c];
                break;
            // Example: a child 30 high in a group 100 high is centred at 35.
            case plCentre: pos[c] = Sub32(size_[c], size[c]) / 2; break;
            case plEnd: pos[c] = Sub32(size_[c], size[c]); break;
            default: pos[c] = 0; break;
        }
        s.box->SetPosition(pos);
        s.box->SetSize(size);
    }
    Measure();
}

void TBoxGroup::PlaceChildren() {
    int m = MainAxis();
    int c = OtherAxis(m);
    // Example: with content offset 5 and children 30 and 50 wide, they are placed at 5 and 35.
    // Empty slots take no room.
    std::int32_t running = ContentOffset(m);
    std::int32_t cross = ContentOffset(c);
    for (const Slot& s : items_) {
        if (!s.box) continue;
        TPoint pos = s.box->Position();
        pos[m] = running;
        pos[c] = Add32(pos[c], cross);
        s.box->SetPosition(pos);
        running = Add32(running, s.box->Size()[m]);
    }
}

// This keeps the group's own size and redoes only the children, without measuring the element
// again.
void TBoxGroup::Relayout() {
    ResetPositions();
    Stretch();
    AlignCross();
    PlaceChildren();
}

void TBoxGroup::SizeToNatural() {
    ResetPositions();
    SizeFromMeasures();
    Measure();
    ResolveProportional();
    Stretch();
    AlignCross();
    PlaceChildren();
}

void TBoxGroup::SetFixedWidth(std::int32_t width) {
    ResetPositions();
    // TBox::SetFixedWidth calls SizeToNatural, which here is the group's full natural layout; the
    // children are then laid out again at the fixed width.
    TBox::SetFixedWidth(width);
    Stretch();
    AlignCross();
    PlaceChildren();
}

void TBoxGroup::Draw() {
    for (const Slot& s : items_)
        if (s.box) s.box->Paint();
}

// Groups are outlined dotted and labelled with their element's class name, while leaves get a
// solid frame.
void TBoxGroup::DrawOutline() { Formatter().DrawFrame(ContentRect(), psDot, true, element_->ClassName()); }

// --- TDeferredBox ---------------------------------------------------------------------

TDeferredBox::TDeferredBox(TRpt* element, TBuilder build, const TBuilder& measure)
    : TBox(element), build_(std::move(build)) {
    // A build is made only to learn the size, natural size, line count and forced breaks; it is
    // freed when the constructor returns. The measure builder is used instead of build_ when one
    // is given.
    const std::unique_ptr<TBox> built = measure ? measure() : build_();
    AssignAligned(*built);
    PageBreakMode = built->PageBreakMode;
    size_ = built->Size();
    natural_ = built->GetNaturalSize();
    lines_ = built->LineCount();
    forcedBreak_ = Formatter().HasForcedBreakInside(*built);
    if constexpr (LayoutChecks) {
        // The check runs only when a separate measure builder exists, since otherwise the measured
        // box is the build itself.
        if (measure) CheckMeasure(*built);
    }
}

void TDeferredBox::CheckMeasure(const TBox& measured) const {
    TFormatter& formatter = Formatter();
    // Built as the flow will build it, without moving the random source
    // on, so that the pages are those of a build without checks.
    const std::unique_ptr<TBox> built = formatter.Rehearse(build_);
    std::string difference = LayoutDifference(measured, *built, false);
    if (difference.empty() && formatter.HasForcedBreakInside(*built) != forcedBreak_) difference = "forced breaks";
    MIVO_ASSERT(difference.empty(), "Deferred box measured other than built: " + difference);
}

std::unique_ptr<TBox> TDeferredBox::Build() const {
    std::unique_ptr<TBox> box = Formatter().BuildAside(build_);
    // Laying it out again at another size would put its content where
    // the measure did not: over the boxes after it.
    MIVO_ASSERT(box->Size() == size_, "Deferred box built at another size than measured: " +
                                          std::to_string(box->Width()) + "x" + std::to_string(box->Height()) +
                                          " against " + std::to_string(size_.X) + "x" + std::to_string(size_.Y));
    // The build is placed where the deferred box was laid out.
    box->SetPosition(pos_);
    return box;
}

void TDeferredBox::Draw() {
    // Drawn inside a group placed whole: its position is absolute by now.
    const std::unique_ptr<TBox> box = Build();
    // The box is built anew for each draw and freed afterwards; MoveTo makes its children's
    // positions absolute before Draw.
    box->MoveTo(pos_);
    box->Draw();
}

// --- TStandInBox -------------------------------------------------------------------------

TStandInBox::TStandInBox(const TBox& box) : TBox(box, TCopy{}), lines_(box.LineCount()) {}

// --- TPageBox -------------------------------------------------------------------------

void TPageBox::SetPage(TPoint origin, TPoint size) {
    // Clear drops the previous page's children before the new page is set up.
    Clear();
    pos_ = origin;
    size_ = size;
}

void TPageBox::FinishPage() {
    // Measure and ResolveProportional run before the endless-page rule, so an endless page leaves
    // Stretch no free height.
    Measure();
    ResolveProportional();
    // An endless page is as tall as its content: there is no rest of the
    // page for stretchable boxes to take, and nothing may shrink below its
    // own height.
    if (size_.Y <= 0) size_.Y = natural_.Y;
    Stretch();
    PlaceChildren();
    // Moving to the page origin makes every position absolute before the page is drawn.
    MoveTo(pos_);
    Draw();
}

}  // namespace mivo
