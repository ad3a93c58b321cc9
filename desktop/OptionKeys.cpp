#include "desktop/OptionKeys.h"

#include <algorithm>
#include <utility>

namespace mivo {

void TOptionKeys::Inserted(int i) {
    i = std::clamp(i, 0, Count());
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

}  // namespace mivo
