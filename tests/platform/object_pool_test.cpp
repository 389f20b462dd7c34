#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/object_pool.h"

namespace {

// Blocks that live at once never share a byte, whatever their sizes: each is filled with a
// pattern of its own and checked after all the others were given and some were given back.
// Blocks of a cache line or more start on a line.
TEST(object_pool, live_blocks_keep_their_bytes_and_alignment) {
    struct block {
        unsigned char* at;
        std::size_t size;
        unsigned char mark;
    };
    const std::vector<std::size_t> sizes{0, 1, 8, 15, 16, 17, 40, 64, 100, 256, 1000, 2047, 2048, 2049, 5000};
    std::vector<block> live;
    for (int round = 0; round < 40; ++round)
        for (std::size_t size : sizes) {
            auto* p = static_cast<unsigned char*>(lf::pool_allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
#if !defined(__SANITIZE_ADDRESS__)  // there the heap serves every block
            // Records of a line or more start on one, so that their leading fields share a line.
            if (size >= 64 && size <= 2048) {
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u) << size;
            }
#endif
            const auto mark = static_cast<unsigned char>(live.size() * 37 + 1);
            std::memset(p, mark, size);
            live.push_back({p, size, mark});
        }
    // Every third given back and taken again: reuse must not hand out a block still in use.
    for (size_t i = 0; i < live.size(); i += 3) {
        lf::pool_free(live[i].at, live[i].size);
        live[i].at = static_cast<unsigned char*>(lf::pool_allocate(live[i].size));
        std::memset(live[i].at, live[i].mark, live[i].size);
    }
    for (const block& b : live)
        for (std::size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.at[k], b.mark) << b.size;
    for (const block& b : live) lf::pool_free(b.at, b.size);
}

TEST(object_pool, a_block_given_back_serves_the_next_record_of_its_size) {
    void* first = lf::pool_allocate(200);
    lf::pool_free(first, 200);
    void* again = lf::pool_allocate(193);  // the same block size
    EXPECT_EQ(again, first);
    lf::pool_free(again, 193);
}

struct small_record : lf::pooled {
    int value = 0;
};
struct alignas(64) wide_record : lf::pooled {
    float lanes[16] = {};
};
struct base_record : lf::pooled {
    virtual ~base_record() = default;
};
struct derived_record : base_record {
    char payload[300] = {};
};

// A derived class deleted through its base gives back the block of its own size, so the next
// record of that size gets it; an over-aligned class keeps its alignment.
TEST(object_pool, classes_allocate_through_the_pool_at_their_own_size_and_alignment) {
    base_record* d = new derived_record;
    const auto where = reinterpret_cast<std::uintptr_t>(d);
    delete d;
    auto again = std::make_unique<derived_record>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(static_cast<base_record*>(again.get())), where);
    std::vector<std::unique_ptr<wide_record>> wide;
    for (int i = 0; i < 8; ++i) {
        wide.push_back(std::make_unique<wide_record>());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.back().get()) % 64, 0u);
    }
    auto small = std::make_unique<small_record>();
    small->value = 7;
    EXPECT_EQ(small->value, 7);
}

// Records may be made and freed on any thread: blocks handed out at once stay distinct.
TEST(object_pool, threads_get_distinct_blocks) {
    constexpr int threads = 4, records = 2000;
    std::vector<std::vector<small_record*>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&made, t] {
            for (int i = 0; i < records; ++i) {
                auto* r = new small_record;
                r->value = t * records + i;
                made[t].push_back(r);
                if (i % 4 == 3) {
                    delete made[t][made[t].size() - 2];
                    made[t].erase(made[t].end() - 2);
                }
            }
        });
    for (std::thread& w : workers) w.join();
    std::vector<small_record*> all;
    for (int t = 0; t < threads; ++t)
        for (small_record* r : made[t]) {
            EXPECT_GE(r->value, t * records);
            EXPECT_LT(r->value, (t + 1) * records);
            all.push_back(r);
        }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (small_record* r : all) delete r;
}

}  // namespace
