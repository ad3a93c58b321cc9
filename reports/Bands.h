// Band cutting: a box too tall for a page (a table row of many lines) is
// shown in bands, each the rows of the box between two cuts, placed and
// drawn on a page as a box of its own. A cut never goes through a line of
// text: only groups and tree prefixes are cut.
//
// What it promises: a band refers to the box it cuts, which stays with its
// owner and must outlive the band (the formatter frees the bands with the
// page they are on, and the box after its flow).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "reports/Boxes.h"

namespace mivo {

// A band across a box too tall for a page (a table row of many lines): the
// rows of the box from `top` (relative to the box) for `height` units,
// placed and drawn as a box of its own on a page. It draws what lies in the
// band, tree lines cut to it. The box stays with its owner; the bands of
// one box share the record of the positions of its children in their
// parents (RecordPositions), so that each band can place it anew.
class TBandBox : public TBox {
public:
    // `positions`: RecordPositions of the whole box, its own first.
    TBandBox(TBox& whole, std::int32_t top, std::int32_t height,
             std::shared_ptr<const std::vector<TPoint>> positions);
    void Measure() override { natural_ = size_; }
    void MoveTo(TPoint point) override;
    void Draw() override;

private:
    TBox& whole_;
    std::int32_t top_;
    std::shared_ptr<const std::vector<TPoint>> positions_;
};

// The positions of the box and of every box below it, in pre-order.
std::vector<TPoint> RecordPositions(const TBox& box);
// The rows (top, bottom) of the content of every box below `box` that
// cannot be cut (all but groups and tree prefixes), relative to its top.
std::vector<std::pair<std::int32_t, std::int32_t>> UncutRows(const TBox& box);
// The lowest height at most `limit` at which the box can be cut without
// cutting through any of `rows` (UncutRows); `from` or less when no such
// height lies above `limit` beyond `from`.
std::int32_t BandCut(const std::vector<std::pair<std::int32_t, std::int32_t>>& rows, std::int32_t from,
                     std::int32_t limit);

}  // namespace mivo
