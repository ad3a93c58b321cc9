/*
 * Places, sizes and draws report boxes that are too tall for one page as separate bands. UncutRows
 * lists the rows of every leaf, and BandCut lifts a proposed cut above any of those rows. Each
 * TBandBox covers its box's rows from top_ for its height. When a band is moved, it restores the
 * children's relative positions from the shared RecordPositions record, moves the whole box, and
 * then paints only the rows that fall inside the band.
 */
#include "reports/Bands.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "model/RunTime.h"
#include "reports/Formatter.h"

namespace mivo {

// --- bands of a box taller than a page --------------------------------------------------

namespace {

// Pre-order: a child's position comes before those of its own children, the order
// RestoreChildPositions reads them back in; empty slots record nothing.
void RecordChildPositions(const TBox& box, std::vector<TPoint>& positions) {
    const TBoxGroup* group = box.AsGroup();
    if (!group) return;
    for (int i = 0; i < group->Count(); ++i) {
        if (const TBox* child = group->GetItem(i)) {
            positions.push_back(child->Position());
            RecordChildPositions(*child, positions);
        }
    }
}

// next walks the record in step with RecordChildPositions; positions.at throws if the tree holds
// more children than when it was recorded.
void RestoreChildPositions(TBox& box, const std::vector<TPoint>& positions, std::size_t& next) {
    TBoxGroup* group = box.AsGroup();
    if (!group) return;
    for (int i = 0; i < group->Count(); ++i) {
        if (TBox* child = group->GetItem(i)) {
            child->SetPosition(positions.at(next++));
            RestoreChildPositions(*child, positions, next);
        }
    }
}

// Tree boxes add no rows, so a cut may pass through them. A leaf of natural height 12 whose
// content starts 3 below offset 40 gives the row (43, 54).
void CollectUncutRows(const TBox& box, std::int32_t offset, std::vector<std::pair<std::int32_t, std::int32_t>>& rows) {
    if (box.AsTree()) return;
    if (const TBoxGroup* group = box.AsGroup()) {
        for (int i = 0; i < group->Count(); ++i)
            if (const TBox* child = group->GetItem(i)) CollectUncutRows(*child, CheckedAdd(offset, child->Top()), rows);
        return;
    }
    const std::int32_t top = CheckedAdd(offset, box.ContentOffset(VertAxis));
    if (box.NaturalHeight() > 0) rows.emplace_back(top, CheckedAdd(top, box.NaturalHeight() - 1));
}

// Paints what of the box lies between the absolute rows top..bottom.
void PaintRows(TBox& box, std::int32_t top, std::int32_t bottom) {
    TFormatter& formatter = box.Formatter();
    // A tree draws its rows cut to the band. A leaf is painted only when all its content lies
    // inside top..bottom.
    if (TTreeBox* tree = box.AsTree()) {
        formatter.PushReport(tree->Element());
        tree->DrawRows(top, bottom);
        formatter.PopReport();
        return;
    }
    if (TBoxGroup* group = box.AsGroup()) {
        formatter.PushReport(group->Element());
        for (int i = 0; i < group->Count(); ++i)
            if (TBox* child = group->GetItem(i)) PaintRows(*child, top, bottom);
        formatter.PopReport();
        return;
    }
    if (box.ContentTop() >= top && box.ContentBottom() <= bottom) box.Paint();
}

}  // namespace

std::vector<TPoint> RecordPositions(const TBox& box) {
    std::vector<TPoint> positions{box.Position()};
    RecordChildPositions(box, positions);
    return positions;
}

std::vector<std::pair<std::int32_t, std::int32_t>> UncutRows(const TBox& box) {
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    if (const TBoxGroup* group = box.AsGroup()) {
        for (int i = 0; i < group->Count(); ++i)
            if (const TBox* child = group->GetItem(i)) CollectUncutRows(*child, child->Top(), rows);
    }
    return rows;
}

std::int32_t BandCut(const std::vector<std::pair<std::int32_t, std::int32_t>>& rows, std::int32_t from,
                     std::int32_t limit) {
    // Move the cut up to the top of every row it goes through, until it
    // goes through none.
    std::int32_t cut = limit;
    // With rows (10,19) and (18,30), from 0 and limit 25: the first pass moves the cut to 18, the
    // second to 10, and the third moves nothing, so 10 is returned.
    for (bool moved = true; moved && cut > from;) {
        moved = false;
        for (const auto& [top, bottom] : rows) {
            if (top < cut && bottom >= cut) {
                cut = top;
                moved = true;
            }
        }
    }
    return cut;
}

TBandBox::TBandBox(TBox& whole, std::int32_t top, std::int32_t height,
                   std::shared_ptr<const std::vector<TPoint>> positions)
    : TBox(whole.Element()), whole_(whole), top_(top), positions_(std::move(positions)) {
    VertPlacement = plStart;
    pos_ = TPoint{positions_->at(0).X, 0};
    size_ = TPoint{whole.Width(), height};
    natural_ = size_;
}

void TBandBox::MoveTo(TPoint point) {
    pos_ = point;
    std::size_t next = 1;
    // TBoxGroup::MoveTo leaves child positions absolute, so a second move would add them twice.
    // The recorded relative positions go back first, from index 1, since index 0 is the box's own.
    RestoreChildPositions(whole_, *positions_, next);
    // This lifts the box by top_ so that its row top_ lands on point.Y: a band at row 500 with
    // top_ 300 puts the box top at 200.
    whole_.MoveTo(TPoint{point.X, CheckedSub(point.Y, top_)});
}

void TBandBox::Draw() { PaintRows(whole_, Top(), CheckedAdd(Top(), Height() - 1)); }

}  // namespace mivo
