// Pooled allocator for small objects. Blocks carry no header: the caller gives the size again
// when it frees a block and the size picks the pool. Chunks taken from the heap are kept for the
// life of the program and released only at exit.
#pragma once

#include <cstddef>
#include <cstdint>

// A free-list pool of blocks of one size. A chunk is one heap allocation: a pointer-sized link to
// the chunk taken before it, then `blocksperchunk` blocks back to back. A free block holds the
// pointer to the next free block in its first bytes.
//
// Pools are meant to be static objects: the constructor is constexpr, so a pool is ready before
// any dynamic initialisation runs. Every pool that ever took a chunk is released at program exit,
// after the exit-time destructors of later objects have given their blocks back.
class BlockPool {
  public:
    constexpr BlockPool(uint32_t blocksize, uint32_t blocksperchunk)
        : mBlockSize(blocksize), mStride(roundblock(blocksize)), mBlocksPerChunk(blocksperchunk) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of the pool when size is exactly the block size; any other size goes to the heap.
    void* alloc(size_t size);
    // Gives a block back. Null is ignored; a size other than the block size goes to the heap.
    void free(void* block, size_t size);

    // Frees every chunk to the heap and forgets the free list. Runs at exit for every pool that
    // took a chunk; a pool that is not static (a test's) calls it itself before it goes away.
    void release();

    uint32_t blocksize() const { return mBlockSize; }
    uint32_t blocksperchunk() const { return mBlocksPerChunk; }
    // Blocks lie this many bytes apart: the block size rounded up to pointer alignment.
    uint32_t stride() const { return mStride; }
    size_t chunkbytes() const { return sizeof(void*) + size_t(mBlocksPerChunk) * mStride; }
    // Number of chunks taken from the heap and not yet released.
    uint32_t chunkcount() const;

    // Debug builds check every block given back: it must lie on a block boundary of one of this
    // pool's chunks (else it came from another size class or from the heap) and must not be free
    // already. A failed check reports the pool and the address and aborts.
    bool owns(const void* block) const;

  private:
    static constexpr uint32_t roundblock(uint32_t size) {
        // A free block stores a pointer in its first bytes, so blocks keep pointer alignment.
        constexpr uint32_t a = alignof(void*);
        return size < a ? a : (size + a - 1) / a * a;
    }
    void* takechunk();
    unsigned char* blockstate(void* chunk) const;
    unsigned char* findstate(const void* block) const;

    void* mFreeHead = nullptr;   // first free block, or null
    void* mChunkHead = nullptr;  // chunk most recently taken, or null
    uint32_t mBlockSize;
    uint32_t mStride;
    uint32_t mBlocksPerChunk;
    bool mRegistered = false;
};

// The six size classes of poolalloc: 32, 64, 128, 256 bytes (1024-byte payload per chunk) and
// 512, 1024 bytes (4 blocks per chunk).
extern BlockPool gPool32;
extern BlockPool gPool64;
extern BlockPool gPool128;
extern BlockPool gPool256;
extern BlockPool gPool512;
extern BlockPool gPool1024;

// The pool that serves a request of this size, or null above 1024 bytes (the heap).
BlockPool* poolforsize(uint32_t size);

// At least `size` bytes: a block of the smallest class that holds it (0 gets a 32-byte block),
// or heap memory above 1024 bytes. Never returns null.
void* poolalloc(uint32_t size);
// Gives back a block of poolalloc. The size must be of the same class as the allocation size.
// Null is ignored.
void poolfree(void* block, uint32_t size);
