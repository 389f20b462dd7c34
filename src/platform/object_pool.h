#pragma once
// Blocks for the engine's many small records that live for a while (objects, components,
// physics entries, routine frames), each block size in chunks of its own. Records of a kind made
// one after another lie side by side, so a frame's passes over them read memory nearly in order
// and touch fewer pages than in the general heap, where they lie among strings and vectors.
#include <cstddef>
#include <new>

namespace lf {

/// A block of at least `size` bytes, aligned as operator new aligns; one of 64 bytes or more
/// that the pool serves (up to 2 KB) starts on a cache line.
void* pool_allocate(std::size_t size);
/// Takes back a block pool_allocate gave for the same `size`; it is kept for the next such record.
void pool_free(void* p, std::size_t size) noexcept;

/// A base that sends a class's (and every derived class's) new and delete through the pool.
struct pooled {
    static void* operator new(std::size_t size) { return pool_allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { pool_free(p, size); }
    // Over-aligned records need more than the pool's alignment: the heap serves them.
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        ::operator delete(p, size, a);
    }
};

}  // namespace lf
