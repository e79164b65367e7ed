#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/pool.h"

namespace {

TEST(Pool, SizeClassesPickThePoolThatHoldsTheRequest) {
    struct Case {
        uint32_t size;
        BlockPool* pool;  // null: the heap
    };
    const Case cases[] = {
        {0, &gPool32},    {1, &gPool32},     {32, &gPool32},     {33, &gPool64},   {64, &gPool64},
        {65, &gPool128},  {128, &gPool128},  {129, &gPool256},   {256, &gPool256}, {257, &gPool512},
        {512, &gPool512}, {513, &gPool1024}, {1024, &gPool1024}, {1025, nullptr},  {100000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(poolforsize(c.size), c.pool);
        void* p = poolalloc(c.size);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xAB, c.size);  // the whole request is usable
        for (BlockPool* pool : {&gPool32, &gPool64, &gPool128, &gPool256, &gPool512, &gPool1024})
            EXPECT_EQ(pool->owns(p), pool == c.pool);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
        poolfree(p, c.size);
    }
}

TEST(Pool, ChunksHoldPointerSizedLinkThenBlocksInAscendingOrder) {
    BlockPool pool(32, 32);
    EXPECT_EQ(pool.chunkbytes(), sizeof(void*) + 32 * 32);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 33; ++i) blocks.push_back(static_cast<unsigned char*>(pool.alloc(32)));
    for (int i = 1; i < 32; ++i) EXPECT_EQ(blocks[i], blocks[0] + 32 * i) << "block " << i + 1;
    EXPECT_EQ(pool.chunkcount(), 2u);
    EXPECT_FALSE(blocks[32] >= blocks[0] && blocks[32] <= blocks[31]);
    // Every block is writable in full without touching its neighbours or the chunk link.
    for (int i = 0; i < 33; ++i) std::memset(blocks[i], i, 32);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(blocks[i][31], i);
    for (unsigned char* b : blocks) pool.free(b, 32);
    pool.release();
    EXPECT_EQ(pool.chunkcount(), 0u);
}

TEST(Pool, ReuseIsLastInFirstOut) {
    void* a = poolalloc(20);
    void* b = poolalloc(20);
    poolfree(a, 20);
    poolfree(b, 32);         // any size of the same class
    poolfree(nullptr, 100);  // ignored
    EXPECT_EQ(poolalloc(1), b);
    EXPECT_EQ(poolalloc(20), a);
    poolfree(a, 20);
    poolfree(b, 20);
}

TEST(Pool, SizeOtherThanTheBlockSizeGoesToTheHeap) {
    BlockPool pool(48, 16);
    void* heap = pool.alloc(40);
    void* block = pool.alloc(48);
    EXPECT_FALSE(pool.owns(heap));
    EXPECT_TRUE(pool.owns(block));
    pool.free(heap, 40);
    pool.free(block, 48);
    pool.free(nullptr, 48);
    EXPECT_EQ(pool.alloc(48), block);
    pool.release();
}

// A pool for one object type, whose size need not be a multiple of the pointer size.
struct Odd {
    char bytes[20];
};
constinit BlockPool gOddPool(sizeof(Odd), 16);

TEST(Pool, ATypesOwnPoolServesExactlyItsSize) {
    void* a = gOddPool.alloc(sizeof(Odd));
    void* b = gOddPool.alloc(sizeof(Odd));
    EXPECT_TRUE(gOddPool.owns(a));
    EXPECT_TRUE(gOddPool.owns(b));
    // Pointer-aligned neighbours; which comes first depends on what an earlier run freed last.
    EXPECT_EQ(std::abs(static_cast<char*>(b) - static_cast<char*>(a)), 24);
    std::memset(a, 1, sizeof(Odd));
    std::memset(b, 2, sizeof(Odd));
    gOddPool.free(a, sizeof(Odd));
    EXPECT_EQ(gOddPool.alloc(sizeof(Odd)), a);
    gOddPool.free(a, sizeof(Odd));
    gOddPool.free(b, sizeof(Odd));
    // Left with its chunk: the exit-time release frees it (the leak checker would tell).
}

TEST(Pool, LargeRequestsComeFromAndReturnToTheHeap) {
    auto* p = static_cast<unsigned char*>(poolalloc(5000));
    std::memset(p, 1, 5000);
    poolfree(p, 5000);  // a mismatch with the heap would show under the sanitizers
    poolfree(nullptr, 5000);
}

#ifndef NDEBUG
using PoolDeathTest = ::testing::Test;

TEST_F(PoolDeathTest, DebugBuildCatchesWrongSizeClassAndDoubleFree) {
    EXPECT_DEATH(
        {
            void* p = poolalloc(100);
            poolfree(p, 20);
        },
        "wrong size class");
    EXPECT_DEATH(
        {
            void* p = poolalloc(100);
            poolfree(p, 100);
            poolfree(p, 100);
        },
        "freed twice");
    EXPECT_DEATH(
        {
            void* p = poolalloc(100);
            poolfree(static_cast<char*>(p) + 8, 100);
        },
        "wrong size class");
}
#endif

}  // namespace
