// Compact rules: maximal boxes of rules that allow one output value, found
// from each rule still to be covered in the order a depth-first growth
// from it reaches them.
#include "model/CompactRules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/Lists.h"
#include "model/Locale.h"
#include "model/MaximalBoxes.h"
#include "model/MivoAttribute.h"
#include "model/MivoFunction.h"
#include "model/MivoScale.h"
#include "model/MivoSettings.h"
#include "model/RunTime.h"

namespace mivo {

namespace {

// The byte value of a value code, for comparisons by code.
unsigned Code(char c) { return static_cast<unsigned char>(c); }

// The input part (first n bytes) lies inside the box lo..hi.
bool Inside(const std::string& inputs, const std::string& lo, const std::string& hi) {
    for (std::size_t k = 0; k < lo.size(); ++k) {
        const unsigned x = Code(inputs[k]);
        if (x < Code(lo[k]) || x > Code(hi[k])) return false;
    }
    return true;
}

bool Allows(const TMivoFunction& funct, int rule, int v) {
    return funct.RuleLow(rule) <= v && v <= funct.RuleHigh(rule);
}

bool IsSeed(const TMivoFunction& funct, int rule, int v, bool enteredOnly) {
    return Allows(funct, rule, v) && (!enteredOnly || funct.RuleEntered(rule));
}

std::string InputPart(const TMivoFunction& funct, int rule) {
    const std::string& text = funct.Rules().Get(rule);
    const std::size_t n = static_cast<std::size_t>(funct.ArgCount());
    if (text.size() < n) throw ERangeError();
    return text.substr(0, n);
}

// Whether the rules are the complete table over the input sizes in
// canonical order (the last input fastest), so that a rule's index is its
// cell of the grid of input values.
bool IsCompleteGrid(const TMivoFunction& funct, const std::vector<int>& sizes) {
    const std::size_t n = sizes.size();
    if (n == 0 || RuleProduct(sizes, MaxRuleCount) != funct.RuleCount()) return false;
    std::vector<int> digits(n, 0);
    for (int r = 0; r < funct.RuleCount(); ++r) {
        const std::string& rule = funct.Rules().Get(r);
        if (rule.size() < n + 2) return false;
        for (std::size_t k = 0; k < n; ++k)
            if (CharValue(rule[k]) != digits[k]) return false;
        for (std::size_t k = n; k-- > 0;) {
            if (++digits[k] < sizes[k]) break;
            digits[k] = 0;
        }
    }
    return true;
}

std::string BoxEntry(const TCellBox& box) {
    std::string entry;
    entry.reserve(box.Lo.size() * 2);
    for (int c : box.Lo) entry += ValueChar(c);
    for (int c : box.Hi) entry += ValueChar(c);
    return entry;
}

// The seeds (rules to cover) of a complete table in the order of a sorted
// string list of their input parts: by CompareText, equal texts in reverse
// table order (a sorted list inserts before its equal items). Below 18
// values per input the value bytes are digits and the punctuation before
// "A", which letter case does not touch: text order is table order.
std::vector<int> SeedsInTextOrder(const TMivoFunction& funct, int v, bool enteredOnly, const std::vector<int>& sizes) {
    std::vector<int> seeds;
    for (int r = 0; r < funct.RuleCount(); ++r)
        if (IsSeed(funct, r, v, enteredOnly)) seeds.push_back(r);
    if (std::all_of(sizes.begin(), sizes.end(), [](int size) { return size - 1 < 'A' - '0'; })) return seeds;
    std::vector<std::pair<std::string, int>> keyed;
    keyed.reserve(seeds.size());
    for (int r : seeds) keyed.emplace_back(FoldCase(InputPart(funct, r)), r);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : a.second > b.second;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) seeds[i] = keyed[i].second;
    return seeds;
}

// The search on a complete table: from each seed not yet covered, its
// maximal boxes in the order the depth-first growth reaches them (those
// listed already left out); a box listed covers every seed inside it.
std::vector<std::string> GridSearch(const TMivoFunction& funct, int v, bool enteredOnly,
                                    const std::vector<int>& sizes) {
    const TBoxGrid grid(sizes);
    std::vector<bool> allowed(static_cast<std::size_t>(grid.CellCount()));
    for (int r = 0; r < funct.RuleCount(); ++r) allowed[static_cast<std::size_t>(r)] = Allows(funct, r, v);
    std::vector<bool> covered(allowed.size(), false);

    TMaximalBoxes boxes(grid, allowed);
    std::vector<std::string> result;
    std::unordered_set<std::string> listed;
    for (int seed : SeedsInTextOrder(funct, v, enteredOnly, sizes)) {
        if (covered[static_cast<std::size_t>(seed)]) continue;
        boxes.Through(seed, [&](const TCellBox& box) {
            std::string entry = BoxEntry(box);
            if (!listed.insert(entry).second) return;
            result.push_back(std::move(entry));
            grid.ForEachCell(box.Lo, box.Hi,
                             [&](std::int64_t cell) { covered[static_cast<std::size_t>(cell)] = true; });
        });
    }
    return result;
}

// The search as the rule strings give it, for a table that is not the
// complete grid of its inputs (rules missing, repeated or out of order):
// the depth-first growth itself, each box explored once.
class TStringSearch {
public:
    TStringSearch(const TMivoFunction& funct, int v) : sizes_(funct.InputSizes()) {
        // A box holds exactly when none of the rules lacking v lies inside
        // it, so only those rules need testing.
        for (int r = 0; r < funct.RuleCount(); ++r)
            if (!Allows(funct, r, v)) blocking_.push_back(InputPart(funct, r));
    }

    // Grows the box lo..hi depth-first and lists the maximal boxes reached;
    // returns whether the box holds. A box met again returns what it gave
    // the first time (its maximal boxes are listed already).
    bool Grow(std::string& lo, std::string& hi) {
        std::string key = lo + hi;
        if (const auto seen = explored_.find(key); seen != explored_.end()) return seen->second;
        const bool holds = Holds(lo, hi);
        explored_.emplace(key, holds);
        if (!holds) return false;

        bool extended = false;
        for (std::size_t k = 0; k < hi.size(); ++k) {
            if (CharValue(hi[k]) >= sizes_[k] - 1) continue;
            hi[k] = ValueChar(CharValue(hi[k]) + 1);
            if (Grow(lo, hi)) extended = true;
            hi[k] = ValueChar(CharValue(hi[k]) - 1);
        }
        for (std::size_t k = 0; k < lo.size(); ++k) {
            if (lo[k] <= '0') continue;
            lo[k] = ValueChar(CharValue(lo[k]) - 1);
            if (Grow(lo, hi)) extended = true;
            lo[k] = ValueChar(CharValue(lo[k]) + 1);
        }
        if (!extended && listed_.insert(key).second) boxes_.push_back(std::move(key));
        return true;
    }

    const std::vector<std::string>& Boxes() const { return boxes_; }
    std::vector<std::string> TakeBoxes() { return std::move(boxes_); }

private:
    bool Holds(const std::string& lo, const std::string& hi) const {
        for (const std::string& rule : blocking_)
            if (Inside(rule, lo, hi)) return false;
        return true;
    }

    std::vector<int> sizes_;
    std::vector<std::string> blocking_;
    std::unordered_map<std::string, bool> explored_;
    std::unordered_set<std::string> listed_;
    std::vector<std::string> boxes_;
};

// Drops the seeds inside the boxes listed from `first` on (seeds inside
// earlier boxes are gone already).
void DropCovered(const std::vector<std::string>& boxes, std::size_t first, TStrList& seeds) {
    for (std::size_t b = first; b < boxes.size() && seeds.Count() > 0; ++b) {
        const std::string& box = boxes[b];
        const std::size_t n = box.size() / 2;
        const std::string lo = box.substr(0, n);
        const std::string hi = box.substr(n);
        for (int s = seeds.Count() - 1; s >= 0; --s)
            if (Inside(seeds.Get(s), lo, hi)) seeds.Delete(s);
    }
}

std::vector<std::string> StringSearch(const TMivoFunction& funct, int v, bool enteredOnly) {
    TStrList seeds;
    seeds.SetSorted(true);
    for (int r = 0; r < funct.RuleCount(); ++r)
        if (IsSeed(funct, r, v, enteredOnly)) seeds.Add(InputPart(funct, r));

    TStringSearch search(funct, v);
    while (seeds.Count() > 0) {
        const std::string seed = seeds.Get(0);
        const std::size_t listed_before = search.Boxes().size();
        std::string lo = seed;
        std::string hi = seed;
        search.Grow(lo, hi);
        DropCovered(search.Boxes(), listed_before, seeds);
        // In a table holding two rules with the same inputs a seed may not
        // hold, and would otherwise be taken again and again.
        if (seeds.Count() > 0 && seeds.Get(0) == seed) seeds.Delete(0);
    }
    return search.TakeBoxes();
}

}  // namespace

std::vector<std::string> CompactRules(const TMivoFunction& funct, int v, const TMivoSettings& settings) {
    const TMivoAttribute* attribute = funct.Attribute();
    if (!attribute || !attribute->CanHaveFunction()) return {};
    const std::vector<int> sizes = funct.InputSizes();
    if (IsCompleteGrid(funct, sizes)) return GridSearch(funct, v, settings.EnteredOnly, sizes);
    return StringSearch(funct, v, settings.EnteredOnly);
}

}  // namespace mivo
