/*
 * Compares two boxes and names the first way in which they differ, or returns empty where they
 * agree. The shallow fields come first: placement, alignment, page-break mode, size, natural size
 * and line count. With deep, it then compares class, element, position, text range and, by
 * recursion, each child slot in order, prefixing every nested difference with its child index.
 */
#include "reports/LayoutChecks.h"

#include <string>
#include <typeinfo>

#include "reports/Boxes.h"

namespace mivo {

namespace {

// Writes a point as "XxY", for example "30x12".
std::string PointText(TPoint p) { return std::to_string(p.X) + "x" + std::to_string(p.Y); }

std::string Differs(const std::string& what, const std::string& a, const std::string& b) {
    return what + " " + a + " against " + b;
}

}  // namespace

std::string LayoutDifference(const TBox& a, const TBox& b, bool deep) {
    if (a.HorzPlacement != b.HorzPlacement || a.VertPlacement != b.VertPlacement || a.HorzAlign != b.HorzAlign ||
        a.VertAlign != b.VertAlign)
        return "placement or alignment";
    if (a.PageBreakMode != b.PageBreakMode)
        return Differs("page-break mode", std::to_string(a.PageBreakMode), std::to_string(b.PageBreakMode));
    if (a.Size() != b.Size()) return Differs("size", PointText(a.Size()), PointText(b.Size()));
    if (a.GetNaturalSize() != b.GetNaturalSize())
        return Differs("natural size", PointText(a.GetNaturalSize()), PointText(b.GetNaturalSize()));
    if (a.LineCount() != b.LineCount())
        return Differs("line count", std::to_string(a.LineCount()), std::to_string(b.LineCount()));
    // A shallow check ends after the fields the page flow reads.
    if (!deep) return {};
    // typeid names are implementation-defined, so the message is only meant to be read, not
    // compared.
    if (typeid(a) != typeid(b)) return Differs("class", typeid(a).name(), typeid(b).name());
    if (a.Element() != b.Element()) return "element";
    if (a.Position() != b.Position()) return Differs("position", PointText(a.Position()), PointText(b.Position()));
    const TTextBox* textA = a.AsText();
    const TTextBox* textB = b.AsText();
    // Both boxes are of the same class here, so either both are texts or neither is.
    if (textA && textB && (textA->Start() != textB->Start() || textA->Length() != textB->Length()))
        return "part of the text";
    const TBoxGroup* groupA = a.AsGroup();
    const TBoxGroup* groupB = b.AsGroup();
    if (!groupA || !groupB) return {};
    if (groupA->Count() != groupB->Count())
        return Differs("children", std::to_string(groupA->Count()), std::to_string(groupB->Count()));
    for (int i = 0; i < groupA->Count(); ++i) {
        const TBox* childA = groupA->GetItem(i);
        const TBox* childB = groupB->GetItem(i);
        // An empty slot matches only another empty slot.
        if (!childA || !childB) {
            if (childA != childB) return "child " + std::to_string(i) + ": an empty slot";
            continue;
        }
        // A nested difference reads, for example, "child 2: child 0: size 10x3 against 12x3".
        if (std::string difference = LayoutDifference(*childA, *childB, true); !difference.empty())
            return "child " + std::to_string(i) + ": " + difference;
    }
    return {};
}

}  // namespace mivo
