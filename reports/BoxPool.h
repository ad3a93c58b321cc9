// The memory of layout boxes. A long report makes and frees boxes by the
// hundred thousand, chunk after chunk; they come from free lists of their
// sizes, filled from slabs, rather than from the general allocator one by
// one.
//
// What it promises:
// - A pool belongs to one formatting run (TFormatter::Run makes it and makes
//   it current on its thread for the run, TBoxPool::TScope). While it is
//   current, every box and every list of children made on that thread takes
//   its memory from it, and a block freed there goes back to it. Outside a
//   run (boxes built directly, as tests do) the memory comes from the heap.
// - A box lives only during its run: when the pool dies every block should
//   be back, and every slab is freed. A box made in a run must therefore be
//   freed in it, on the thread that made it (the pool records its owner
//   thread and stops the program otherwise). A pool that dies with blocks
//   still in use keeps its slabs for the rest of the process instead (its
//   run reports the error, TFormatter::Run): those boxes stay valid
//   memory, and freeing one later gives its block back to no one.
// - Classes aligned beyond the block step are refused at compile time.
// - Under AddressSanitizer the pool stays on: free blocks are poisoned, and
//   a freed block is reused last, so that a read of a freed box is reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo {

class TBoxPool {
public:
    // Blocks of 16, 32, ... 256 bytes, aligned as the general allocator's;
    // larger requests go to the heap.
    static constexpr std::size_t Step = 16;
    static_assert(Step % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0);
    static constexpr std::size_t Largest = 256;

    TBoxPool();
    // Frees the slabs, or keeps them for good while blocks are in use.
    ~TBoxPool();
    TBoxPool(const TBoxPool&) = delete;
    TBoxPool& operator=(const TBoxPool&) = delete;

    // A block of at least `bytes` (1..Largest).
    void* Take(std::size_t bytes);
    // Gives back a block of this pool taken for `bytes`.
    void Give(void* block, std::size_t bytes) noexcept;
    // The block lies in one of the pool's slabs.
    bool Owns(const void* block) const noexcept;

    // The bytes the pool holds, in use or free, and the blocks in use.
    std::size_t KeptBytes() const noexcept { return slabs_.size() * SlabBytes; }
    std::size_t BlocksInUse() const noexcept { return inUse_; }

    // The pool current on this thread while the scope lives (the previous
    // one after it).
    class TScope {
    public:
        explicit TScope(TBoxPool& pool);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TBoxPool* previous_;
    };
    // The pool current on this thread; null outside a run.
    static TBoxPool* Current() noexcept;
    // The block lies in a slab kept by a pool that died with blocks in use.
    static bool IsRetiredBlock(const void* block) noexcept;

private:
    struct TFree {
        TFree* next;
    };
    struct TFreeList {
        TFree* head = nullptr;
        TFree* tail = nullptr;
    };
    static constexpr std::size_t SlabBytes = 64 * 1024;

    static std::size_t ClassOf(std::size_t bytes) { return (bytes + Step - 1) / Step; }
    void Refill(std::size_t k);
    void Push(void* block, std::size_t k) noexcept;
    void* Pop(std::size_t k) noexcept;
    void CheckOwnerThread() const noexcept;

    std::array<TFreeList, Largest / Step + 1> free_{};
    static std::size_t IndexPlace(std::uintptr_t slab, std::size_t mask) noexcept;
    void IndexSlab(std::uintptr_t slab);
    void PlaceInIndex(std::uintptr_t slab) noexcept;

    // The slabs' addresses, in the order they were made, and the table
    // Owns looks them up in (0 marks a free place).
    std::vector<std::uintptr_t> slabs_;
    std::vector<std::uintptr_t> slabIndex_;
    std::size_t inUse_ = 0;
    // The thread that made the pool, known by the address of a thread-local
    // variable: a comparison of two pointers on every block taken or given.
    const void* owner_;
};

namespace detail {

// The memory of boxes and of their lists of children (TBox::operator new):
// from the current pool where there is one, else from the heap.
void* TakeBoxMemory(std::size_t bytes);
void GiveBoxMemory(void* pointer, std::size_t bytes) noexcept;
// The bytes the current pool holds (0 outside a run).
std::size_t KeptBoxMemory() noexcept;

template <class T>
struct TBoxAllocator {
    static_assert(alignof(T) <= TBoxPool::Step, "box memory is aligned on the pool's block step only");
    using value_type = T;
    TBoxAllocator() = default;
    template <class U>
    TBoxAllocator(const TBoxAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBoxMemory(n * sizeof(T))); }
    void deallocate(T* pointer, std::size_t n) noexcept { GiveBoxMemory(pointer, n * sizeof(T)); }
    friend bool operator==(const TBoxAllocator&, const TBoxAllocator&) { return true; }
};

}  // namespace detail

}  // namespace mivo
