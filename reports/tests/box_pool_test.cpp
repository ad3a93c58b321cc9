// The run's box memory: blocks come back to their pool, a pool that dies
// with a block still in use keeps its memory so that the block can still
// be freed, a pool used from another thread stops the program with a
// message (rather than corrupting memory), and under AddressSanitizer a
// freed block is poisoned and reused last.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/Sanitizers.h"
#include "reports/BoxPool.h"

namespace mivo {
namespace {

TEST(BoxPool, BlocksComeBackAndTheCurrentPoolServesBoxMemory) {
    TBoxPool pool;
    EXPECT_EQ(detail::KeptBoxMemory(), 0u);
    {
        const TBoxPool::TScope scope(pool);
        std::vector<void*> blocks;
        for (std::size_t bytes : {1u, 16u, 48u, 200u, 256u}) blocks.push_back(detail::TakeBoxMemory(bytes));
        void* large = detail::TakeBoxMemory(TBoxPool::Largest + 1);
        EXPECT_EQ(pool.BlocksInUse(), 5u);
        EXPECT_TRUE(pool.Owns(blocks.front()));
        EXPECT_FALSE(pool.Owns(large));
        EXPECT_GT(detail::KeptBoxMemory(), 0u);
        const std::size_t sizes[] = {1, 16, 48, 200, 256};
        for (std::size_t i = 0; i < blocks.size(); ++i) detail::GiveBoxMemory(blocks[i], sizes[i]);
        detail::GiveBoxMemory(large, TBoxPool::Largest + 1);
        EXPECT_EQ(pool.BlocksInUse(), 0u);
    }
    // Outside the scope box memory is the heap's.
    EXPECT_EQ(TBoxPool::Current(), nullptr);
    void* block = detail::TakeBoxMemory(48);
    EXPECT_FALSE(pool.Owns(block));
    detail::GiveBoxMemory(block, 48);
}

TEST(BoxPool, APoolDyingWithABlockInUseKeepsItsMemoryForTheBlock) {
    void* block = nullptr;
    void* other = nullptr;
    {
        TBoxPool pool;
        const TBoxPool::TScope scope(pool);
        block = detail::TakeBoxMemory(48);
        other = detail::TakeBoxMemory(48);
        static_cast<char*>(block)[47] = 'x';
        EXPECT_FALSE(TBoxPool::IsRetiredBlock(block));
    }
    // The block is still memory of its own; given back outside any pool,
    // or within another pool, it goes to no one.
    EXPECT_EQ(static_cast<char*>(block)[47], 'x');
    EXPECT_TRUE(TBoxPool::IsRetiredBlock(block));
    detail::GiveBoxMemory(block, 48);
    TBoxPool next;
    const TBoxPool::TScope scope(next);
    detail::GiveBoxMemory(other, 48);
    EXPECT_EQ(next.BlocksInUse(), 0u);
    void* fresh = detail::TakeBoxMemory(48);
    EXPECT_FALSE(TBoxPool::IsRetiredBlock(fresh));
    detail::GiveBoxMemory(fresh, 48);
}

TEST(BoxPoolDeathTest, APoolUsedOnAnotherThreadStopsTheProgram) {
    EXPECT_DEATH(
        {
            TBoxPool pool;
            std::thread other([&] { pool.Take(48); });
            other.join();
        },
        "Box memory used on a thread other than its run's");
}

TEST(BoxPool, UnderTheAddressSanitizerAFreedBlockIsPoisonedAndReusedLast) {
    if constexpr (!UnderAddressSanitizer) GTEST_SKIP() << "not built with AddressSanitizer";
#if MIVO_ADDRESS_SANITIZER
    TBoxPool pool;
    void* first = pool.Take(48);
    pool.Give(first, 48);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    // Every other free block of the size is handed out before it.
    void* next = pool.Take(48);
    EXPECT_NE(next, first);
    EXPECT_FALSE(__asan_address_is_poisoned(next));
    pool.Give(next, 48);
#endif
}

}  // namespace
}  // namespace mivo
