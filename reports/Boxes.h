// Layout boxes: the measured and placed form of one report element for one
// formatting run. Every element makes its box (TRpt::CreateBox); a group's
// box holds the boxes of its children. Boxes compute their natural size
// through the formatter's measuring primitives, take their final size from
// the element's measures, share free space among stretchable children,
// align children across the main axis, place them, and draw themselves
// through the formatter's drawing primitives.
//
// Coordinates are 32-bit device units; rectangles are inclusive
// (Right = Left + Width - 1). Positions are relative to the parent box
// until the page is finished (MoveTo), then absolute. Layout arithmetic
// raises "Integer overflow" instead of wrapping.
//
// What boxes promise, and what they ask:
// - A box lives only during its formatting run: its memory is the run's
//   (BoxPool.h), and it must be freed before the run ends. Nothing keeps a
//   box between runs; what must outlive a run (a table's column geometry)
//   is kept as plain numbers by the element.
// - A box knows its element only through the element interface (Elements.h,
//   Groups.h), and its formatter through its element: the element's report
//   must stay attached to the formatter while the box measures or draws.
// - The element and its texts must not change while its box exists.
// - Boxes of a group are owned by it, except on the page box, which only
//   refers to boxes owned by the formatter or the report's box tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "reports/BoxPool.h"
#include "reports/Measures.h"

namespace mivo {

class TBoxGroup;
class TDeferredBox;
class TLinerBox;
class TTextBox;
class TTreeBox;
class TFormatter;
class TRpt;
class TRptDraw;
class TRptLiner;
class TRptText;
class TRptTree;

class TBox : public TAligned {
public:
    // Copies the element's placement and alignment, and its page-break mode
    // when it is a group. A null element fails with the assertion
    // "Creating TBox with nil TRpt".
    explicit TBox(TRpt* element);
    virtual ~TBox();
    TBox(const TBox&) = delete;
    TBox& operator=(const TBox&) = delete;

    // From the run's pool (BoxPool.h). Its blocks are aligned as the
    // general allocator's are: a box class aligned beyond that does not
    // compile (its new would take the alignment).
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) = delete;
    static void operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept = delete;

    TRpt* Element() const { return element_; }
    // The formatter of the element's report; boxes exist only while a
    // formatter works on the report.
    TFormatter& Formatter() const;

    std::int32_t PageBreakMode = 0;

    // --- geometry ---
    TPoint Position() const { return pos_; }
    void SetPosition(TPoint position) { pos_ = position; }
    TPoint Size() const { return size_; }
    void SetSize(TPoint size) { size_ = size; }
    TPoint GetNaturalSize() const { return natural_; }
    void SetNaturalSize(TPoint size) { natural_ = size; }

    std::int32_t Left() const { return pos_.X; }
    std::int32_t Top() const { return pos_.Y; }
    std::int32_t Width() const { return size_.X; }
    std::int32_t Height() const { return size_.Y; }
    void SetLeft(std::int32_t v) { pos_.X = v; }
    void SetTop(std::int32_t v) { pos_.Y = v; }
    void SetWidth(std::int32_t v) { size_.X = v; }
    void SetHeight(std::int32_t v) { size_.Y = v; }
    std::int32_t Right() const;
    std::int32_t Bottom() const;
    TRect BoundsRect() const;
    std::int32_t NaturalWidth() const { return natural_.X; }
    std::int32_t NaturalHeight() const { return natural_.Y; }

    // Offset of the content (natural size) inside the box on an axis, by
    // the box's alignment: 0, (size - natural) div 2 or size - natural.
    std::int32_t ContentOffset(int axis) const;
    std::int32_t ContentLeft() const;
    std::int32_t ContentTop() const;
    std::int32_t ContentRight() const;
    std::int32_t ContentBottom() const;
    TRect ContentRect() const;

    // --- layout ---
    // Number of lines for progress counts: 1, or 1 + the children's.
    virtual int LineCount() const { return 1; }
    // Natural size := the content's size.
    virtual void Measure();
    // Natural size := the bounding box of the children (leaves: Measure).
    virtual void Bounds();
    // Position := point (groups: children too, making them absolute).
    virtual void MoveTo(TPoint point);
    // SizeFromMeasures, Measure, ResolveProportional.
    virtual void SizeToNatural();
    // SizeToNatural, then width := w.
    virtual void SetFixedWidth(std::int32_t width);
    virtual void Draw() {}
    // The formatter's frame around the content (box outlines are off in
    // this system; kept for layout debugging).
    virtual void DrawOutline();

    // Size := the measures converted by the formatter (a proportional
    // measure gives -1), with the element as current element.
    void SizeFromMeasures();
    // A negative size on an axis with a proportional measure becomes the
    // natural size times the measure's value, rounded.
    void ResolveProportional();
    void TakeNaturalSize() { size_ = natural_; }
    // With the element as current element: the outline when enabled, then
    // Draw.
    void Paint();

    // Box outlines are switched off in this system.
    static constexpr bool ShowOutlines = false;

    // A copy of the box and of every box it owns, as built and laid out;
    // null where the box, or a box inside it, is not copied (liners, which
    // their elements point at, drawings, deferred boxes, bands, pages and
    // groups holding boxes they do not own). A box built the same way
    // every time can so be built once and copied (the key columns of a
    // section in chunks, TRptChunkedSection).
    virtual std::unique_ptr<TBox> Clone() const { return nullptr; }

    // The box as a group, a liner, a text, a tree prefix or a deferred box,
    // or null:
    // what the engine asks of a box's class, without a cast.
    virtual const TBoxGroup* AsGroup() const { return nullptr; }
    TBoxGroup* AsGroup() { return const_cast<TBoxGroup*>(std::as_const(*this).AsGroup()); }
    virtual const TLinerBox* AsLiner() const { return nullptr; }
    TLinerBox* AsLiner() { return const_cast<TLinerBox*>(std::as_const(*this).AsLiner()); }
    virtual const TTextBox* AsText() const { return nullptr; }
    TTextBox* AsText() { return const_cast<TTextBox*>(std::as_const(*this).AsText()); }
    virtual const TTreeBox* AsTree() const { return nullptr; }
    TTreeBox* AsTree() { return const_cast<TTreeBox*>(std::as_const(*this).AsTree()); }
    virtual const TDeferredBox* AsDeferred() const { return nullptr; }
    TDeferredBox* AsDeferred() { return const_cast<TDeferredBox*>(std::as_const(*this).AsDeferred()); }

protected:
    // For Clone: the fields of `other`.
    struct TCopy {};
    TBox(const TBox& other, TCopy);

    TRpt* element_;
    TPoint pos_;
    TPoint size_;
    TPoint natural_;
};

// The box of a bare element, an empty fill: it measures 0 x 0 and shows
// nothing, but tells the formatter where it lies (DrawFill), so that tab
// output keeps the texts on either side apart.
class TFillBox : public TBox {
public:
    using TBox::TBox;
    void Draw() override;
    std::unique_ptr<TBox> Clone() const override;

private:
    TFillBox(const TFillBox& other, TCopy copy) : TBox(other, copy) {}
};

// The box of a liner: zero natural width, the rule's thickness high. The
// begin marker's box draws the rules up to its partner's box.
class TLinerBox : public TBox {
public:
    explicit TLinerBox(TRptLiner* liner);
    ~TLinerBox() override;
    TRptLiner& Liner() const;
    // The end marker's box this begin marker's box draws to, where the same
    // liner has boxes in several places at once (a table laid out in chunks
    // of columns); without one, the box last made for the partner.
    void SetPartnerBox(TLinerBox* box) { partnerBox_ = box; }
    void Measure() override;
    void Draw() override;
    const TLinerBox* AsLiner() const override { return this; }

private:
    TLinerBox* partnerBox_ = nullptr;
    friend class TRptLiner;
    // The liner is being freed before its box.
    void DetachLiner() { element_ = nullptr; }
};

// A text, or the part of it from Start (1-based characters) for Length
// characters (-1: to the end).
class TTextBox : public TBox {
public:
    explicit TTextBox(TRptText* text);
    TRptText& Text() const;

    void SetRange(std::int32_t start, std::int32_t length) {
        start_ = start;
        length_ = length;
    }
    std::int32_t Start() const { return start_; }
    std::int32_t Length() const { return length_; }
    // A text shown before the box's part of the element's text (an
    // ellipsis where the start is cut off).
    void SetLead(std::string lead) {
        if (lead.empty()) lead_.reset();
        else lead_ = std::make_unique<std::string>(std::move(lead));
    }

    // The lead and the box's part of the text; line breaks in the part show
    // as one blank between its lines (LineBreaks.h), so no drawn text holds
    // a CR or an LF.
    virtual std::string GetDisplayText();
    void Measure() override;
    void Draw() override;
    std::unique_ptr<TBox> Clone() const override;
    const TTextBox* AsText() const override { return this; }

protected:
    TTextBox(const TTextBox& other, TCopy copy);

private:
    std::int32_t start_ = 1;
    std::int32_t length_ = -1;
    std::unique_ptr<std::string> lead_;  // held apart: few boxes have one
};

// A tree-line prefix: the tree width of its text, as high as the box.
// Compressed, it is narrower than its tree width and its levels share the
// width it has. Extended, it reaches further down than its line (beside
// the rest of a taller row) and draws only the lines that go on there.
class TTreeBox : public TTextBox {
public:
    explicit TTreeBox(TRptTree* tree);
    TRptTree& Tree() const;
    // Each level `width` wide from now on, where that is narrower than its
    // own (negative: the tree width).
    void CompressLevels(std::int32_t width);
    // At most `width` wide in all from now on (negative: no limit); a
    // prefix narrower than its levels shows its innermost ones.
    void LimitWidth(std::int32_t width);
    // The drawing reaches `height` further down than the box's line.
    void ExtendDown(std::int32_t height);
    std::int32_t Extension() const { return extension_; }
    void Measure() override;
    void Draw() override;
    // The part of the drawing between the absolute rows top..bottom (a
    // row continued on another page).
    void DrawRows(std::int32_t top, std::int32_t bottom);
    std::unique_ptr<TBox> Clone() const override;
    const TTreeBox* AsTree() const override { return this; }

private:
    TTreeBox(const TTreeBox& other, TCopy copy);
    // The rows of the line itself, and those below it.
    TRect LineRect() const;
    TRect ExtensionRect() const;
    // The keys drawn below the line, and the rectangle they take (one more
    // cell for the stem).
    std::string ExtensionKeys();
    std::int32_t KeyWidth();

    std::int32_t levelWidth_ = -1;
    std::int32_t mostWidth_ = -1;
    std::int32_t extension_ = 0;
};

// An owner-drawn graphic: its content is the box itself.
class TDrawBox : public TBox {
public:
    explicit TDrawBox(TRptDraw* draw);
    TRptDraw& Drawing() const;
    void Measure() override;
    void Draw() override;
};

// A box holding child boxes along a main axis.
class TBoxGroup : public TBox {
public:
    using TBox::TBox;
    ~TBoxGroup() override;

    int Count() const { return static_cast<int>(items_.size()); }
    // Child i (null for a slot emptied by ExtractBox); "Range check error"
    // outside 0..Count-1.
    TBox* GetItem(int index) const;
    // Puts the box in place of child i, freeing an owned old box.
    void SetItem(int index, std::unique_ptr<TBox> box);
    void Add(std::unique_ptr<TBox> box);
    void Insert(int index, std::unique_ptr<TBox> box);
    // Hands child i over to the caller; the slot stays, empty.
    std::unique_ptr<TBox> ExtractBox(int index);
    // Hands child i over to the caller and removes its slot.
    std::unique_ptr<TBox> TakeBox(int index);

    virtual int MainAxis() const = 0;
    const TBoxGroup* AsGroup() const override { return this; }
    void ResetPositions();
    // Shares the free space on the main axis (which may be negative) among
    // the children with stretch placement on it; leftover units go to
    // children picked at random by the formatter. Shrinking stops at size 0.
    void Stretch();
    // Places every child across the main axis by its placement.
    void AlignCross();
    // Lines the children up along the main axis from the content offset.
    void PlaceChildren();

    int LineCount() const override;
    void Measure() override;
    void Bounds() override;
    void MoveTo(TPoint point) override;
    void SizeToNatural() override;
    void SetFixedWidth(std::int32_t width) override;
    void Draw() override;
    void DrawOutline() override;

    // Room for `count` children.
    void Reserve(int count);

protected:
    TBoxGroup(const TBoxGroup& other, TCopy copy) : TBox(other, copy) {}
    // Copies of the children into `copy` (an empty group); false where one
    // is not copied or not owned.
    bool CloneItemsInto(TBoxGroup& copy) const;
    // A child that the group does not own (the page box's children belong
    // to the report's box tree or to the formatter).
    void AddReference(TBox& box);
    // Empties the list and gives its memory back (the page box's list lives
    // longer than the run whose memory it takes).
    void Clear() { decltype(items_)().swap(items_); }
    // ResetPositions, Stretch, AlignCross, PlaceChildren.
    void Relayout();

private:
    struct Slot {
        std::unique_ptr<TBox> owned;
        TBox* box = nullptr;
    };
    std::vector<Slot, detail::TBoxAllocator<Slot>> items_;
};

class THorizontalBox : public TBoxGroup {
public:
    using TBoxGroup::TBoxGroup;
    int MainAxis() const override { return HorzAxis; }
    std::unique_ptr<TBox> Clone() const override;

private:
    THorizontalBox(const THorizontalBox& other, TCopy copy) : TBoxGroup(other, copy) {}
};

class TVerticalBox : public TBoxGroup {
public:
    using TBoxGroup::TBoxGroup;
    int MainAxis() const override { return VertAxis; }
    std::unique_ptr<TBox> Clone() const override;

private:
    TVerticalBox(const TVerticalBox& other, TCopy copy) : TBoxGroup(other, copy) {}
};

// A box that stands for one built only when it is needed, so that a long
// report does not hold the boxes of all its pages at once. The box is
// built once when this one is made, to learn its size, natural size,
// placement, page-break mode, line count and whether a box inside it
// always starts a new page, and freed. The page flow builds it again when
// it reaches it and frees it once its pages are done (TFormatter::FlowBox);
// inside a group placed whole it is built when drawn and freed right after.
//
// What it asks: the builder gives the same box every time, and the group
// this box is in leaves it its size. A measurer, where one is given,
// builds in place of the builder the box that is measured when this one is
// made: a box of the same placement, page-break mode, size, natural size,
// line count and forced breaks, made more cheaply (it is never drawn, so
// it may hold stand-ins, TStandInBox). A box built at another size than
// measured fails (Build); with layout checks on (LayoutChecks.h) the box
// is also built by the builder when this one is made and must agree with
// the measured one.
class TDeferredBox : public TBox {
public:
    using TBuilder = std::function<std::unique_ptr<TBox>()>;
    TDeferredBox(TRpt* element, TBuilder build, const TBuilder& measure = nullptr);

    // The box built anew, at this box's position. A box of another size
    // than this one fails with the assertion "Deferred box built at another
    // size than measured".
    std::unique_ptr<TBox> Build() const;
    // A box inside the built box always starts a new page.
    bool HasForcedBreak() const { return forcedBreak_; }
    const TDeferredBox* AsDeferred() const override { return this; }

    int LineCount() const override { return lines_; }
    // The size and natural size are those of the built box.
    void Measure() override {}
    void Bounds() override {}
    void SizeToNatural() override {}
    void SetFixedWidth(std::int32_t width) override { size_.X = width; }
    void Draw() override;

private:
    // Layout checks: the builder's box agrees with the measured one.
    void CheckMeasure(const TBox& measured) const;

    TBuilder build_;
    int lines_ = 1;
    bool forcedBreak_ = false;
};

// A box standing for another one in a box that is only measured, never
// drawn. It starts as a copy of the geometry of the box it was made from
// (placement, alignment, page-break mode, position, size and natural
// size) and keeps its line count; measuring it changes nothing, so its
// group lays it out as it would lay out that box. What the group then does
// to its size and position it takes, as that box would; it holds no
// children and draws nothing.
class TStandInBox : public TBox {
public:
    explicit TStandInBox(const TBox& box);
    int LineCount() const override { return lines_; }
    void Measure() override {}
    void Bounds() override {}
    void SizeToNatural() override {}
    void SetFixedWidth(std::int32_t width) override { size_.X = width; }

private:
    int lines_;
};

// The page being filled by a formatter. Its children are not owned.
class TPageBox : public TVerticalBox {
public:
    using TVerticalBox::TVerticalBox;

    // Places a box on the page (not owned).
    void Add(TBox& box) { AddReference(box); }
    void Add(std::unique_ptr<TBox>) = delete;
    void Insert(int, std::unique_ptr<TBox>) = delete;
    void SetItem(int, std::unique_ptr<TBox>) = delete;

    // Empties the page (the boxes are not freed); position := origin,
    // size := page size.
    void SetPage(TPoint origin, TPoint size);
    // Lays the page out (children with vertical stretch placement take the
    // rest of the height; no cross alignment), makes positions absolute and
    // draws it.
    void FinishPage();
    std::unique_ptr<TBox> Clone() const override { return nullptr; }
};

}  // namespace mivo
