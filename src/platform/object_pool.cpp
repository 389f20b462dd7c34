#include "platform/object_pool.h"

#include <array>
#include <mutex>

namespace lf {
namespace {

constexpr std::size_t grain = 16;    // every block size is a multiple: operator new's alignment
constexpr std::size_t line = 64;     // a cache line
constexpr std::size_t largest = 2048;  // larger records are few: the heap serves them
constexpr std::size_t chunk_bytes = 64 * 1024;

struct free_block {
    free_block* next;
};
struct size_class {
    free_block* free = nullptr;  // blocks given back, the last first
    char* next = nullptr;        // the rest of the newest chunk
    char* end = nullptr;
};
struct pool {
    std::mutex lock;  // any thread may make records; on the game's own it is never contended
    std::array<size_class, largest / grain> classes;
};

/// The size class of a record of `size` bytes: blocks of (index + 1) * grain bytes.
std::size_t class_of(std::size_t size) { return size == 0 ? 0 : (size - 1) / grain; }

/// How far apart a class's blocks lie in a chunk. A record of a line or more starts on a line:
/// the fields a frame's passes read first are laid out at the front of each, and would otherwise
/// straddle two lines three times in four (a large battle then reads a tenth more lines).
std::size_t stride_of(std::size_t block) { return block >= line ? (block + line - 1) / line * line : block; }

/// Never destroyed: records in static storage may be freed after every other static is gone.
pool& the_pool() {
    static pool* p = new pool;
    return *p;
}

// Under AddressSanitizer the heap serves every record, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool through_heap = true;
#else
constexpr bool through_heap = false;
#endif

}  // namespace

void* pool_allocate(std::size_t size) {
    if (through_heap || size > largest) return ::operator new(size);
    const std::size_t index = class_of(size);
    const std::size_t block = (index + 1) * grain;
    const std::size_t stride = stride_of(block);
    pool& p = the_pool();
    std::lock_guard hold(p.lock);
    size_class& c = p.classes[index];
    if (free_block* f = c.free) {
        c.free = f->next;
        return f;
    }
    if (static_cast<std::size_t>(c.end - c.next) < stride) {
        c.next = static_cast<char*>(::operator new(chunk_bytes, std::align_val_t{line}));
        c.end = c.next + chunk_bytes;
    }
    void* out = c.next;
    c.next += stride;
    return out;
}

void pool_free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (through_heap || size > largest) {
        ::operator delete(p);
        return;
    }
    pool& pl = the_pool();
    std::lock_guard hold(pl.lock);
    size_class& c = pl.classes[class_of(size)];
    auto* f = static_cast<free_block*>(p);
    f->next = c.free;
    c.free = f;
}

}  // namespace lf
