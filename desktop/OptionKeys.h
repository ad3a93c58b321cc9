// A key for every option of a model window, in the model's option order.
//
// The model names its options by position only; a key stays with its
// option when options are inserted, deleted or moved, and comes back with
// it when either history (options or model) restores an earlier state
// (both keep the keys of each state). What the window keeps per option
// (the widths of the option columns) is kept by key.
//
// Keys are never reused within a window: a new option gets a key that no
// earlier option had, so nothing kept for a deleted option reappears on
// another.
//
// The model history keeps the keys of each of its states packed
// (TPackedOptionKeys): keys mostly run on by one, so a state of thousands
// of options costs a few words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo {

using TOptionKey = std::uint32_t;

class TOptionKeys {
public:
    const std::vector<TOptionKey>& Keys() const { return keys_; }
    int Count() const { return static_cast<int>(keys_.size()); }

    // A new option at position i (clamped to 0..Count).
    void Inserted(int i);
    // The option at position i is gone (nothing outside 0..Count-1).
    void Removed(int i);
    // Options a and b changed places (nothing when either is outside).
    void Exchanged(int a, int b);
    // Puts back the keys of an earlier state when they fit the model's
    // option count; else only fits the keys to that count.
    void Restore(const std::vector<TOptionKey>& keys, int count);
    // Makes the list hold `count` keys: keeps the first ones, drops the
    // rest or appends new keys. For changes that name no position (a model
    // read from a file, options appended by an import).
    const std::vector<TOptionKey>& Fit(int count);

private:
    std::vector<TOptionKey> keys_;
    TOptionKey next_ = 1;
};

// A list of option keys held as runs of keys that follow each other by
// one: each run is its first key and its length.
class TPackedOptionKeys {
public:
    TPackedOptionKeys() = default;
    explicit TPackedOptionKeys(const std::vector<TOptionKey>& keys);

    // The keys as they were packed.
    std::vector<TOptionKey> Unpack() const;
    // The number of keys.
    int Count() const;
    // The words held for them (two per run).
    std::size_t StoredWords() const { return runs_.size(); }

    bool operator==(const TPackedOptionKeys&) const = default;

private:
    std::vector<std::uint32_t> runs_;  // first key, length, first key, length, ...
};

}  // namespace mivo
