#include "reports/ColumnFit.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "reports/Elements.h"

namespace mivo {

// --- column limits and fitting -----------------------------------------------

std::int32_t TreeColumnCeiling(std::int32_t room) {
    return static_cast<std::int32_t>(std::int64_t{room} * TreeColumnSharePercent / 100);
}

TColumnLimits ColumnLimits(const TRptField& field, const TColumnNeeds& needs, std::int32_t width, std::int32_t room) {
    if (!field.WidthIsProportional()) return {width, width, width, width, width};
    TColumnLimits limits{needs.words, needs.bodyWords, std::min(needs.least, width), width};
    limits.leastUnwrapped = std::min(limits.least, needs.leastUnwrapped);
    if (needs.tree) limits.most = std::max(limits.least, std::min(width, TreeColumnCeiling(room)));
    limits.words = std::clamp(limits.words, limits.least, limits.most);
    limits.bodyWords = std::clamp(limits.bodyWords, limits.least, limits.words);
    return limits;
}

void FitColumnWidths(std::vector<std::int32_t>& widths, const std::vector<TColumnLimits>& limits, std::int32_t room) {
    auto sum = [](const std::vector<std::int32_t>& v) { return std::accumulate(v.begin(), v.end(), std::int64_t{0}); };
    if (sum(widths) <= room) return;
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::min(widths[i], limits[i].most);
    // Words keep their width where some allocation gives it to them all,
    // those of the rows before those of the heading; only where none does
    // are they broken, the widest columns first; and only where no least
    // of a few characters fits do the widest columns go below it.
    for (auto stage : {&TColumnLimits::words, &TColumnLimits::bodyWords, &TColumnLimits::least,
                       &TColumnLimits::leastUnwrapped}) {
        std::vector<std::int32_t> lowest;
        for (std::size_t i = 0; i < widths.size(); ++i) lowest.push_back(std::min(limits[i].*stage, widths[i]));
        if (sum(lowest) <= room || stage == &TColumnLimits::leastUnwrapped) {
            NarrowColumns(widths, lowest, room);
            return;
        }
        widths = std::move(lowest);
    }
}

void NarrowColumns(std::vector<std::int32_t>& widths, const std::vector<std::int32_t>& lowest, std::int32_t room) {
    auto total = [&](std::int32_t cap) {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) sum += std::max(lowest[i], std::min(widths[i], cap));
        return sum;
    };
    if (widths.empty() || total(std::numeric_limits<std::int32_t>::max()) <= room) return;
    // The largest cap under which the columns fit; with none, every
    // column at its lowest.
    std::int32_t low = 0, high = *std::max_element(widths.begin(), widths.end());
    while (low < high) {
        const std::int32_t mid = low + (high - low + 1) / 2;
        if (total(mid) <= room) low = mid;
        else high = mid - 1;
    }
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(lowest[i], std::min(widths[i], low));
}

}  // namespace mivo
