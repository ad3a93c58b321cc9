/*
 * Supplies the large-block memory behind TLargeVector and the out-of-line changes to
 * TValueStrings. On Linux, outside sanitizer builds, blocks of 2 MB or more are mapped on their
 * own and aligned to a huge page; all other blocks come from operator new. The chosen path depends
 * only on the byte count, so freeing must pass the same count. Every change to a list first calls
 * Write(), which gives the list storage of its own. Narrow-form changes check WantsWide and, once
 * it holds, call Widen and then repeat the change on the wide form, where long strings live in the
 * pool.
 */
#include "model/ValueStrings.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "model/RunTime.h"
#include "model/Sanitizers.h"

namespace mivo {

namespace {

// The sanitizers watch the heap; under them every block comes from it.
constexpr bool kHeapOnly = UnderAddressSanitizer || UnderMemorySanitizer;

// Huge pages are 2 MB; blocks of at least one are mapped on their own,
// starting at a huge-page boundary. Only the whole huge pages of a block
// can be huge: the rest of it stays in small pages, so no block takes more
// memory than it asks for.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The choice depends only on the size, so FreeLargeBlock, given the same size, undoes exactly what
// AllocateLargeBlock did.
bool IsMapped(std::size_t bytes) {
#if defined(__linux__)
    return !kHeapOnly && bytes >= kHugePage;
#else
    (void)bytes;
    return false;
#endif
}

#if defined(__linux__)
// The block's length in whole small pages.
std::size_t MappedLength(std::size_t bytes) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 2 MB + 1 byte becomes 2 MB + 4096.
    return (bytes + page - 1) / page * page;
}
#endif

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (!IsMapped(bytes)) return ::operator new(bytes);
#if defined(__linux__)
    // Mapped one huge page longer, then cut to start at a huge-page
    // boundary and end with the block.
    const std::size_t length = MappedLength(bytes);
    // Mapping one extra huge page guarantees that an aligned start lies inside the mapping.
    // Example: if the mapping begins 4 KB past a 2 MB boundary, start is the next boundary; 2 MB −
    // 4 KB is cut from the head and 4 KB from the tail.
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t last = first + length + kHugePage;
    const std::uintptr_t start = (first + kHugePage - 1) / kHugePage * kHugePage;
    if (start > first) ::munmap(mapped, start - first);
    // Only [start, start + length) stays mapped, which is exactly what FreeLargeBlock unmaps.
    if (last > start + length) ::munmap(reinterpret_cast<void*>(start + length), last - (start + length));
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint: without it, small pages
#endif
    return reinterpret_cast<void*>(start);
#endif
}

void AdviseHugePages(const void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (kHeapOnly || !data) return;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end rounded down, so only huge pages lying wholly inside the
    // array are advised. Example: data at 1 MB with 4 MB of bytes advises only 2 MB..4 MB.
    const std::uintptr_t start = (first + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t end = (first + bytes) / kHugePage * kHugePage;
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    // A heap block is released with operator delete. A mapped block is unmapped over the same
    // page-rounded length it was given.
    if (!IsMapped(bytes)) return ::operator delete(block);
#if defined(__linux__)
    ::munmap(block, MappedLength(bytes));
#endif
}

TValueStrings::TValueStrings(std::initializer_list<std::string_view> values) {
    reserve(values.size());
    for (std::string_view value : values) push_back(value);
}

TValueStrings::TValueStrings(const std::vector<std::string>& values) {
    reserve(values.size());
    for (const std::string& value : values) push_back(value);
}

TValueStrings TValueStrings::FromSingleBytes(TLargeVector<unsigned char>&& bytes) {
    TValueStrings list;
    // An empty input leaves data_ null, the form every empty list has.
    if (bytes.empty()) return list;
    // A byte 1 would read as "kept aside" with no aside string behind it.
    if (std::memchr(bytes.data(), kAside, bytes.size())) throw ERangeError();
    list.data_ = std::make_shared<Storage>();
    list.data_->bytes = std::move(bytes);
    return list;
}

std::vector<std::string> TValueStrings::ToVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::string_view value : *this) out.emplace_back(value);
    return out;
}

std::size_t TValueStrings::LongOffset(const Slot& slot) {
    // The tag supplies the bits above 24, then data[2], data[1] and data[0] are shifted in.
    // Example: tag 5 with data {0x10, 0, 0} gives offset 2^24 + 0x10.
    std::size_t offset = Tag(slot) - kLongTag;
    for (int k = 2; k >= 0; --k) offset = (offset << 8) | static_cast<unsigned char>(slot.data[k]);
    return offset;
}

TValueStrings::Slot TValueStrings::LongSlot(std::size_t offset) {
    Slot slot;
    // Inverse of LongOffset: the low three bytes go into data[0..2] and the rest is added to
    // kLongTag in the tag byte.
    for (int k = 0; k < 3; ++k) slot.data[k] = static_cast<char>((offset >> (8 * k)) & 0xFF);
    slot.data[3] = static_cast<char>(kLongTag + (offset >> 24));
    return slot;
}

std::size_t TValueStrings::Storage::AppendLong(std::string_view value, TLargeVector<char>& to) const {
    const std::size_t offset = to.size();
    // Ten bytes hold the length of any string.
    if (offset >= kMaxPool || value.size() > kMaxPool - offset - 10) throw std::bad_alloc();
    char length[10];
    int count = 0;
    for (std::size_t n = value.size();; n >>= 7) {
        // Seven bits per byte, lowest first; a set high bit means another byte follows. Example:
        // 300 is stored as 0xAC 0x02.
        length[count++] = static_cast<char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80) break;
    }
    // Grown by doubling, then filled by memcpy: the vector's own range
    // insert copies byte by byte under a custom allocator.
    const std::size_t need = static_cast<std::size_t>(count) + value.size();
    if (to.capacity() - offset < need) to.reserve(std::max(to.capacity() * 2, offset + need));
    to.resize(offset + need);
    std::memcpy(to.data() + offset, length, static_cast<std::size_t>(count));
    if (!value.empty()) std::memcpy(to.data() + offset + count, value.data(), value.size());
    return offset;
}

void TValueStrings::Storage::PackPool() {
    // Packing runs only when at least 64 KiB is released and that is at least half the pool, so
    // the copying cost is spread over many releases.
    if (pool_unused < (std::size_t{1} << 16) || 2 * pool_unused < pool.size()) return;
    TLargeVector<char> packed;
    packed.reserve(pool.size() - pool_unused);
    for (Slot& slot : entries)
        if (IsLong(slot)) slot = LongSlot(AppendLong(LongValue(LongOffset(slot)), packed));
    pool.swap(packed);
    pool_unused = 0;
}

TValueStrings::Slot TValueStrings::Storage::MakeLongSlot(std::string_view value) {
    // A view into this very pool is copied first: packing or growing the
    // pool moves it.
    const std::less<const char*> before;
    const bool in_pool = !pool.empty() && !before(value.data(), pool.data()) &&
                         before(value.data(), pool.data() + pool.size());
    if (in_pool) {
        const std::string text(value);
        PackPool();
        return LongSlot(AppendLong(text, pool));
    }
    PackPool();
    return LongSlot(AppendLong(value, pool));
}

void TValueStrings::Storage::Release(const Slot& slot) noexcept {
    if (!IsLong(slot)) return;
    const std::size_t offset = LongOffset(slot);
    const std::string_view value = LongValue(offset);
    // Counts both the length prefix and the text as released: everything from the offset to the
    // end of the string.
    pool_unused += static_cast<std::size_t>(value.data() + value.size() - (pool.data() + offset));
}

void TValueStrings::Storage::ReleaseRange(std::size_t first, std::size_t last) noexcept {
    for (std::size_t i = first; i < last; ++i) Release(entries[i]);
}

TValueStrings::Storage& TValueStrings::Write() {
    if (!data_) data_ = std::make_shared<Storage>();
    else if (data_.use_count() > 1) data_ = std::make_shared<Storage>(*data_);
    return *data_;
}

// at() throws if no string is kept aside at i.
std::string_view TValueStrings::Aside(std::size_t i) const { return data_->aside.at(i); }

void TValueStrings::Storage::Widen() {
    if (wide) return;
    TLargeVector<Slot> wide_slots;
    // Reserving the narrow capacity lets pushes that fitted before Widen fit after it without
    // reallocating.
    wide_slots.reserve(std::max(bytes.capacity(), bytes.size()));
    TLargeVector<char> wide_pool;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = bytes[i];
        if (byte == kEmpty) {
            wide_slots.push_back(Slot{});
        } else if (byte > kAside) {
            wide_slots.push_back(ShortSlot(std::string_view(reinterpret_cast<const char*>(&bytes[i]), 1)));
        } else {
            std::string& text = aside.at(i);
            // Strings kept aside of up to three bytes become short slots; only longer ones enter
            // the new pool.
            if (text.size() <= MaxShortSize) {
                wide_slots.push_back(ShortSlot(text));
                continue;
            }
            wide_slots.push_back(LongSlot(AppendLong(text, wide_pool)));
        }
    }
    entries.swap(wide_slots);
    pool.swap(wide_pool);
    pool_unused = 0;
    // Swapping with an empty vector releases the narrow bytes' memory, not just their contents.
    TLargeVector<unsigned char>().swap(bytes);
    aside.clear();
    wide = true;
}

void TValueStrings::Storage::ShiftAside(std::size_t from, std::ptrdiff_t delta) {
    if (aside.empty() || delta == 0) return;
    std::unordered_map<std::size_t, std::string> moved;
    moved.reserve(aside.size());
    for (auto& [index, text] : aside) {
        if (index < from) {
            moved.emplace(index, std::move(text));
        } else if (delta > 0 || index >= from + static_cast<std::size_t>(-delta)) {
            moved.emplace(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + delta), std::move(text));
        }
    }
    aside.swap(moved);
}

void TValueStrings::SetSlow(std::size_t i, std::string_view value) {
    // A view into a storage about to be copied stays valid: the old
    // storage lives on in the other lists that share it. A view into this
    // very list is read before anything is changed.
    Storage& s = Write();
    if (!s.wide) {
        unsigned char& byte = s.bytes[i];
        if (IsNarrow(value)) {
            const unsigned char narrow = NarrowByte(value);
            if (byte == kAside) s.aside.erase(i);
            byte = narrow;
            return;
        }
        std::string text(value);
        // A string replacing one already kept aside leaves the aside count unchanged, so the list
        // stays narrow.
        if (byte == kAside || !s.WantsWide()) {
            s.aside.insert_or_assign(i, std::move(text));
            byte = kAside;
            return;
        }
        s.Widen();
        // Retries with the copy: value may view a string kept aside, which Widen clears.
        return SetSlow(i, text);
    }
    Slot& old = s.entries[i];
    // Packing the pool for the new slot moves the old one with the rest.
    const Slot slot = s.MakeSlot(value);
    s.Release(old);
    old = slot;
}

void TValueStrings::PushBackSlow(std::string_view value) {
    Storage& s = Write();
    if (!s.wide) {
        if (IsNarrow(value)) {
            s.bytes.push_back(NarrowByte(value));
            return;
        }
        if (!s.WantsWide()) {
            const std::size_t index = s.bytes.size();
            // The aside string is added before its marker byte; if the push throws, the string is
            // erased again so the map matches the bytes.
            s.aside.insert_or_assign(index, std::string(value));
            try {
                s.bytes.push_back(kAside);
            } catch (...) {
                s.aside.erase(index);
                throw;
            }
            return;
        }
        const std::string text(value);
        s.Widen();
        return PushBackSlow(text);
    }
    const Slot slot = s.MakeSlot(value);
    try {
        s.entries.push_back(slot);
    } catch (...) {
        // Releasing the unused slot keeps pool_unused matching the strings actually held.
        s.Release(slot);
        throw;
    }
}

void TValueStrings::AppendRange(const TValueStrings& from, std::size_t first, std::size_t last) {
    if (first > last || last > from.size()) throw ERangeError();
    // Returning early also covers an empty `from`, whose data_ is null.
    if (first == last) return;
    const std::size_t count = last - first;
    // The fast path needs the source narrow with nothing kept aside, and this list empty or
    // narrow.
    const bool narrow_bytes = !from.data_->wide && from.data_->aside.empty();
    if (narrow_bytes && (!data_ || !data_->wide)) {
        // Narrow into narrow: the bytes are copied whole. From this very
        // list they are read by index after it grows.
        Storage& s = Write();
        const Storage& source = &from == this ? s : *from.data_;
        const std::size_t at = s.bytes.size();
        // The resize may reallocate, so the source is read by index afterwards, even when it is
        // this list.
        s.bytes.resize(at + count);
        std::copy_n(source.bytes.begin() + static_cast<std::ptrdiff_t>(first), count,
                    s.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    reserve(size() + count);
    for (std::size_t i = first; i < last; ++i) push_back(from.Get(i));
}

void TValueStrings::resize(std::size_t n) {
    if (n == size()) return;
    Storage& s = Write();
    if (!s.wide) {
        // Strings kept aside for the removed indices go with them. New bytes are kEmpty; in the
        // wide form, new zeroed slots are empty strings.
        if (n < s.bytes.size()) std::erase_if(s.aside, [n](const auto& entry) { return entry.first >= n; });
        s.bytes.resize(n, kEmpty);
        return;
    }
    // Slots cut off are counted as released, so packing can reclaim their strings.
    if (n < s.entries.size()) s.ReleaseRange(n, s.entries.size());
    s.entries.resize(n);
}

void TValueStrings::reserve(std::size_t n) {
    if (n <= size()) return;
    Storage& s = Write();
    if (s.wide) s.entries.reserve(n);
    else s.bytes.reserve(n);
}

void TValueStrings::insert(std::size_t i, std::string_view value) {
    CheckIndex(i, size() + 1);
    Storage& s = Write();
    if (!s.wide) {
        // Copied first: shifting the aside map moves its strings, and value may view one of them.
        const std::string text(value);
        s.bytes.insert(s.bytes.begin() + static_cast<std::ptrdiff_t>(i), kEmpty);
        // The new byte is empty until SetSlow fills it, and SetSlow may widen the list.
        s.ShiftAside(i, 1);
        return SetSlow(i, text);
    }
    const Slot slot = s.MakeSlot(value);
    try {
        s.entries.insert(s.entries.begin() + static_cast<std::ptrdiff_t>(i), slot);
    } catch (...) {
        s.Release(slot);
        throw;
    }
}

void TValueStrings::erase(std::size_t i) {
    CheckIndex(i, size());
    erase(i, i + 1);
}

void TValueStrings::erase(std::size_t first, std::size_t last) {
    if (first > last || last > size()) throw ERangeError();
    if (first == last) return;
    Storage& s = Write();
    if (!s.wide) {
        s.bytes.erase(s.bytes.begin() + static_cast<std::ptrdiff_t>(first),
                      s.bytes.begin() + static_cast<std::ptrdiff_t>(last));
        s.ShiftAside(first, -static_cast<std::ptrdiff_t>(last - first));
        return;
    }
    // Released before the erase, while the slots still say where their strings are.
    s.ReleaseRange(first, last);
    s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(first),
                  s.entries.begin() + static_cast<std::ptrdiff_t>(last));
}

void TValueStrings::SwapEntries(std::size_t a, std::size_t b) {
    CheckIndex(a, size());
    CheckIndex(b, size());
    if (a == b) return;
    Storage& s = Write();
    if (s.wide) return std::swap(s.entries[a], s.entries[b]);
    std::swap(s.bytes[a], s.bytes[b]);
    auto at_a = s.aside.extract(a);
    // Both nodes are extracted before either is reinserted, so their keys never clash; the strings
    // move without being copied.
    auto at_b = s.aside.extract(b);
    if (at_a) {
        at_a.key() = b;
        s.aside.insert(std::move(at_a));
    }
    if (at_b) {
        at_b.key() = a;
        s.aside.insert(std::move(at_b));
    }
}

bool operator==(const TValueStrings& a, const TValueStrings& b) {
    if (a.size() != b.size()) return false;
    // Lists sharing one storage are equal without comparing any entries.
    if (a.data_ == b.data_) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a.Get(i) != b.Get(i)) return false;
    return true;
}

bool operator==(const TValueStrings& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a.Get(i) != b[i]) return false;
    return true;
}

}  // namespace mivo
