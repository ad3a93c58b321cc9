#include "reports/BoxPool.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "model/Sanitizers.h"

namespace mivo {

namespace {

thread_local TBoxPool* currentPool = nullptr;
thread_local const char threadMark = 0;

// The slabs of pools that died with blocks still in use: kept for the rest
// of the process, so that the boxes in them stay valid memory, and a block
// of theirs freed later is dropped instead of going to the heap, which
// never gave it. Empty in a sound program; looked at only when a block is
// given back outside its pool.
class TRetiredSlabs {
public:
    void Keep(const std::vector<std::uintptr_t>& slabs) {
        const std::lock_guard lock(mutex_);
        slabs_.insert(slabs_.end(), slabs.begin(), slabs.end());
        any_.store(true, std::memory_order_release);
    }
    bool Hold(const void* block, std::size_t slabBytes) {
        if (!any_.load(std::memory_order_acquire)) return false;
        const auto slab = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{slabBytes - 1};
        const std::lock_guard lock(mutex_);
        return std::find(slabs_.begin(), slabs_.end(), slab) != slabs_.end();
    }

private:
    std::mutex mutex_;
    std::vector<std::uintptr_t> slabs_;
    std::atomic<bool> any_{false};
};

// Never destroyed: it lasts as long as the slabs it keeps, to the end of
// the process (past the destructors of statics, which may free boxes).
TRetiredSlabs& RetiredSlabs() {
    static auto* retired = new TRetiredSlabs;
    return *retired;
}

}  // namespace

TBoxPool::TBoxPool() : owner_(&threadMark) {}

TBoxPool::~TBoxPool() {
    CheckOwnerThread();
    // A box still alive here would be left pointing into freed memory: the
    // slabs stay (the run reports the error, TFormatter::Run).
    if (inUse_ != 0) {
        RetiredSlabs().Keep(slabs_);
        return;
    }
    for (std::uintptr_t slab : slabs_) {
        UnpoisonMemory(reinterpret_cast<void*>(slab), SlabBytes);
        ::operator delete(reinterpret_cast<void*>(slab), std::align_val_t{SlabBytes});
    }
}

void TBoxPool::CheckOwnerThread() const noexcept {
    if (&threadMark != owner_) {
        // Two threads on one pool would corrupt its free lists.
        std::fputs("Box memory used on a thread other than its run's\n", stderr);
        std::abort();
    }
}

void* TBoxPool::Take(std::size_t bytes) {
    CheckOwnerThread();
    const std::size_t k = ClassOf(bytes);
    if (!free_[k].head) Refill(k);
    void* block = Pop(k);
    UnpoisonMemory(block, k * Step);
    ++inUse_;
    return block;
}

void TBoxPool::Give(void* block, std::size_t bytes) noexcept {
    CheckOwnerThread();
    --inUse_;
    Push(block, ClassOf(bytes));
}

bool TBoxPool::Owns(const void* block) const noexcept {
    if (slabIndex_.empty()) return false;
    const auto slab = reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{SlabBytes - 1};
    const std::size_t mask = slabIndex_.size() - 1;
    for (std::size_t i = IndexPlace(slab, mask);; i = (i + 1) & mask) {
        if (slabIndex_[i] == slab) return true;
        if (slabIndex_[i] == 0) return false;
    }
}

// Every block freed while a pool is current asks Owns, so the slabs are
// found through an open-addressed table (at most half full) rather than a
// search of the list: a probe or two whatever the number of slabs.
std::size_t TBoxPool::IndexPlace(std::uintptr_t slab, std::size_t mask) noexcept {
    return static_cast<std::size_t>(((slab / SlabBytes) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

void TBoxPool::IndexSlab(std::uintptr_t slab) {
    if ((slabs_.size() + 1) * 2 > slabIndex_.size()) {
        slabIndex_.assign(std::max<std::size_t>(64, slabIndex_.size() * 2), 0);
        for (std::uintptr_t kept : slabs_) PlaceInIndex(kept);
    }
    PlaceInIndex(slab);
}

void TBoxPool::PlaceInIndex(std::uintptr_t slab) noexcept {
    const std::size_t mask = slabIndex_.size() - 1;
    std::size_t i = IndexPlace(slab, mask);
    while (slabIndex_[i] != 0) i = (i + 1) & mask;
    slabIndex_[i] = slab;
}

// A free block holds the link to the next; under AddressSanitizer the
// block is poisoned but for the moment the link is read or written, and
// freed blocks join the end of their list (reused last).
void TBoxPool::Push(void* block, std::size_t k) noexcept {
    auto* item = static_cast<TFree*>(block);
    UnpoisonMemory(item, sizeof(TFree));
    item->next = nullptr;
    TFreeList& list = free_[k];
    if constexpr (UnderAddressSanitizer) {
        if (list.tail) {
            UnpoisonMemory(list.tail, sizeof(TFree));
            list.tail->next = item;
            PoisonMemory(list.tail, sizeof(TFree));
        } else {
            list.head = item;
        }
        list.tail = item;
    } else {
        item->next = list.head;
        list.head = item;
    }
    PoisonMemory(item, k * Step);
}

void* TBoxPool::Pop(std::size_t k) noexcept {
    TFreeList& list = free_[k];
    TFree* item = list.head;
    UnpoisonMemory(item, sizeof(TFree));
    list.head = item->next;
    if (!list.head) list.tail = nullptr;
    return item;
}

void TBoxPool::Refill(std::size_t k) {
    const std::size_t bytes = k * Step;
    char* slab = static_cast<char*>(::operator new(SlabBytes, std::align_val_t{SlabBytes}));
    const auto address = reinterpret_cast<std::uintptr_t>(slab);
    IndexSlab(address);
    slabs_.push_back(address);
    for (std::size_t at = 0; at + bytes <= SlabBytes; at += bytes) Push(slab + at, k);
}

TBoxPool::TScope::TScope(TBoxPool& pool) : previous_(currentPool) { currentPool = &pool; }

TBoxPool::TScope::~TScope() { currentPool = previous_; }

TBoxPool* TBoxPool::Current() noexcept { return currentPool; }

bool TBoxPool::IsRetiredBlock(const void* block) noexcept { return RetiredSlabs().Hold(block, SlabBytes); }

namespace detail {

void* TakeBoxMemory(std::size_t bytes) {
    if (TBoxPool* pool = currentPool; pool && bytes > 0 && bytes <= TBoxPool::Largest) return pool->Take(bytes);
    return ::operator new(bytes);
}

void GiveBoxMemory(void* pointer, std::size_t bytes) noexcept {
    if (!pointer) return;
    if (TBoxPool* pool = currentPool; pool && bytes > 0 && bytes <= TBoxPool::Largest && pool->Owns(pointer)) {
        pool->Give(pointer, bytes);
        return;
    }
    if (bytes <= TBoxPool::Largest && TBoxPool::IsRetiredBlock(pointer)) return;
    ::operator delete(pointer, bytes);
}

std::size_t KeptBoxMemory() noexcept { return currentPool ? currentPool->KeptBytes() : 0; }

}  // namespace detail

}  // namespace mivo
