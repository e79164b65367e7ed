/*
 * Serves small blocks from six size-class pools and larger ones from the heap. poolalloc and
 * poolfree pick a pool by size; alloc pops that pool's free list, or calls takechunk when the list
 * is empty, and free pushes the block back. A pool that takes a chunk enters gAllPools, which an
 * exit handler empties through release. There is no locking, so one pool must not be used by two
 * threads at once.
 */
#include "foundation/pool.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

#ifndef NDEBUG
// When this is false no state bytes are allocated, so blockstate and findstate may be used only
// under this flag.
constexpr bool kCheckFrees = true;
#else
constexpr bool kCheckFrees = false;
#endif

// Every pool that took a chunk, released together at exit. Fixed size: the program has a
// handful of pools, all static.
constexpr int kMaxPools = 32;
BlockPool* gAllPools[kMaxPools];
int gPoolCount = 0;

// release takes its pool off the list and lowers gPoolCount, which is what ends the loop.
void releaseallpools() {
    while (gPoolCount > 0) gAllPools[gPoolCount - 1]->release();
}

// Registered before any other object of the program is constructed, so that it runs after
// every exit-time destructor registered later: strings and objects destroyed at exit still give
// their blocks back into intact chunks.
struct PoolExitRegistration {
    PoolExitRegistration() { std::atexit(releaseallpools); }
};
__attribute__((init_priority(101))) PoolExitRegistration gPoolExitRegistration;

[[noreturn]] void poolfault(const char* what, const BlockPool* pool, const void* block) {
    std::fprintf(stderr, "pool fault: %s (block %p, pool of %u-byte blocks)\n", what, block,
                 pool->blocksize());
    std::fflush(stderr);
    std::abort();
}

// Chunks and free blocks both keep their link in their first bytes, so this one helper walks both
// lists.
void*& nextof(void* block) { return *static_cast<void**>(block); }

}  // namespace

constinit BlockPool gPool32(32, 32);
constinit BlockPool gPool64(64, 16);
constinit BlockPool gPool128(128, 8);
constinit BlockPool gPool256(256, 4);
constinit BlockPool gPool512(512, 4);
constinit BlockPool gPool1024(1024, 4);

// Debug builds keep one state byte per block (1 in use, 0 free) after a chunk's blocks.
unsigned char* BlockPool::blockstate(void* chunk) const {
    return static_cast<unsigned char*>(chunk) + chunkbytes();
}

// Null means that the address lies in no chunk of this pool, or inside a block instead of at its
// start. With a stride of 64, an address 128 bytes past the first block gives state byte 2, and
// one 130 bytes past it gives null.
unsigned char* BlockPool::findstate(const void* block) const {
    auto b = reinterpret_cast<uintptr_t>(block);
    for (void* c = mChunkHead; c; c = nextof(c)) {
        auto first = reinterpret_cast<uintptr_t>(c) + sizeof(void*);
        auto end = first + uintptr_t(mBlocksPerChunk) * mStride;
        if (b >= first && b < end) {
            if ((b - first) % mStride != 0) return nullptr;
            return blockstate(c) + (b - first) / mStride;
        }
    }
    return nullptr;
}

bool BlockPool::owns(const void* block) const {
    auto b = reinterpret_cast<uintptr_t>(block);
    for (void* c = mChunkHead; c; c = nextof(c)) {
        auto first = reinterpret_cast<uintptr_t>(c) + sizeof(void*);
        auto end = first + uintptr_t(mBlocksPerChunk) * mStride;
        if (b >= first && b < end) return (b - first) % mStride == 0;
    }
    return false;
}

uint32_t BlockPool::chunkcount() const {
    uint32_t n = 0;
    for (void* c = mChunkHead; c; c = nextof(c)) ++n;
    return n;
}

// Call this only with an empty free list: mFreeHead is overwritten below, and blocks still on the
// list would be lost.
void* BlockPool::takechunk() {
    size_t bytes = chunkbytes() + (kCheckFrees ? mBlocksPerChunk : 0);
    void* chunk = std::malloc(bytes);
    if (!chunk) {
        std::fputs("out of memory for a pool chunk\n", stderr);
        std::abort();
    }
    if (!mRegistered) {
        if (gPoolCount == kMaxPools) {
            std::fputs("too many pools\n", stderr);
            std::abort();
        }
        gAllPools[gPoolCount++] = this;
        mRegistered = true;
    }
    nextof(chunk) = mChunkHead;
    mChunkHead = chunk;

    // Blocks 2..N go on the free list in ascending address order; block 1 is handed out.
    auto* first = static_cast<unsigned char*>(chunk) + sizeof(void*);
    for (uint32_t i = 1; i < mBlocksPerChunk; ++i)
        nextof(first + size_t(i) * mStride) =
            i + 1 < mBlocksPerChunk ? first + size_t(i + 1) * mStride : nullptr;
    mFreeHead = mBlocksPerChunk > 1 ? first + mStride : nullptr;
    if (kCheckFrees) {
        unsigned char* state = blockstate(chunk);
        // Block 1 goes straight to the caller without passing alloc's marking, so it is marked
        // here.
        state[0] = 1;
        for (uint32_t i = 1; i < mBlocksPerChunk; ++i) state[i] = 0;
    }
    return first;
}

void* BlockPool::alloc(size_t size) {
    if (size != mBlockSize) return ::operator new(size);
    if (!mFreeHead) return takechunk();
    void* block = mFreeHead;
    mFreeHead = nextof(block);
    if (kCheckFrees) {
        unsigned char* state = findstate(block);
        if (!state) poolfault("free list holds a foreign block", this, block);
        *state = 1;
    }
    return block;
}

void BlockPool::free(void* block, size_t size) {
    if (!block) return;
    // This test must mirror the one in alloc, so that a heap block returns to the heap and a pool
    // block to the list.
    if (size != mBlockSize) {
        ::operator delete(block);
        return;
    }
    if (kCheckFrees) {
        unsigned char* state = findstate(block);
        if (!state) poolfault("block freed with the wrong size class or not from this pool", this, block);
        if (*state == 0) poolfault("block freed twice", this, block);
        *state = 0;
    }
    // The link overwrites the start of the block, so its old contents are gone. The block freed
    // last is handed out first.
    nextof(block) = mFreeHead;
    mFreeHead = block;
}

void BlockPool::release() {
    void* c = mChunkHead;
    while (c) {
        // The link lives inside the chunk, so it must be read before the chunk is freed.
        void* previous = nextof(c);
        std::free(c);
        c = previous;
    }
    mChunkHead = nullptr;
    // The free list points into the freed chunks: forget it rather than hand them out again.
    mFreeHead = nullptr;
    if (mRegistered) {
        for (int i = 0; i < gPoolCount; ++i)
            if (gAllPools[i] == this) {
                // The last pool fills the gap; the order of the array is not kept.
                gAllPools[i] = gAllPools[--gPoolCount];
                break;
            }
        mRegistered = false;
    }
}

BlockPool* poolforsize(uint32_t size) {
    if (size <= 32) return &gPool32;
    if (size <= 64) return &gPool64;
    if (size <= 128) return &gPool128;
    if (size <= 256) return &gPool256;
    if (size <= 512) return &gPool512;
    if (size <= 1024) return &gPool1024;
    return nullptr;
}

void* poolalloc(uint32_t size) {
    BlockPool* pool = poolforsize(size);
    if (!pool) return ::operator new(size);
    // The pool's own block size is passed, not the request: alloc(20) on the 32-byte pool would go
    // to the heap.
    return pool->alloc(pool->blocksize());
}

void poolfree(void* block, uint32_t size) {
    BlockPool* pool = poolforsize(size);
    if (!pool) {
        ::operator delete(block);
        return;
    }
    // Only the class has to match: a block requested with 40 bytes may be freed with 64, but
    // freeing it with 20 would pick the 32-byte pool.
    pool->free(block, pool->blocksize());
}
