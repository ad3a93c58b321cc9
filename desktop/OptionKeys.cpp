/*
 * Keeps one key per model option in step with the model's positional edits, and packs key lists
 * into runs for the history states. Inserted, Removed and Exchanged each mirror one model edit at
 * the same positions. Restore and Fit bring the list back to the model's option count after a
 * whole-state change. New keys come from next_, which starts at 1 and only grows.
 */
#include "desktop/OptionKeys.h"

#include <algorithm>
#include <utility>

namespace mivo {

void TOptionKeys::Inserted(int i) {
    i = std::clamp(i, 0, Count());
    // The clamp lets i equal Count, which appends. With keys [1,2] and next_ 3, inserting at 1
    // gives [1,3,2] and next_ becomes 4.
    keys_.insert(keys_.begin() + i, next_++);
}

void TOptionKeys::Removed(int i) {
    if (i < 0 || i >= Count()) return;
    keys_.erase(keys_.begin() + i);
}

void TOptionKeys::Exchanged(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
    std::swap(keys_[static_cast<std::size_t>(a)], keys_[static_cast<std::size_t>(b)]);
}

void TOptionKeys::Restore(const std::vector<TOptionKey>& keys, int count) {
    // A saved list is used only when its length matches the model's option count; otherwise Fit
    // keeps the current leading keys and trims or extends them.
    if (static_cast<int>(keys.size()) == count) {
        keys_ = keys;
        // Keys handed out later stay new, whatever the restored state held.
        for (TOptionKey key : keys_) next_ = std::max(next_, key + 1);
        return;
    }
    Fit(count);
}

const std::vector<TOptionKey>& TOptionKeys::Fit(int count) {
    count = std::max(count, 0);
    if (Count() > count) keys_.resize(static_cast<std::size_t>(count));
    while (Count() < count) keys_.push_back(next_++);
    return keys_;
}

TPackedOptionKeys::TPackedOptionKeys(const std::vector<TOptionKey>& keys) {
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t end = i + 1;
        while (end < keys.size() && keys[end] == keys[end - 1] + 1) ++end;
        runs_.push_back(keys[i]);
        runs_.push_back(static_cast<std::uint32_t>(end - i));
        i = end;
    }
    runs_.shrink_to_fit();
}

std::vector<TOptionKey> TPackedOptionKeys::Unpack() const {
    std::vector<TOptionKey> keys;
    keys.reserve(static_cast<std::size_t>(Count()));
    // Reading in pairs with r + 1 < size means a trailing unpaired word is ignored.
    for (std::size_t r = 0; r + 1 < runs_.size(); r += 2)
        for (std::uint32_t k = 0; k < runs_[r + 1]; ++k) keys.push_back(runs_[r] + k);
    return keys;
}

int TPackedOptionKeys::Count() const {
    std::size_t count = 0;
    for (std::size_t r = 1; r < runs_.size(); r += 2) count += runs_[r];
    return static_cast<int>(count);
}

}  // namespace mivo
