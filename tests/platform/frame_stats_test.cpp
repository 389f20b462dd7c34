// The frame-time distribution: nearest-rank percentiles, the largest frame, and the frames
// that miss a 60 Hz refresh.
#include "platform/frame_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace lf::testing {
namespace {

// The expected values run in the order frames, mean, median, p99, maximum and frames over budget.
struct stats_case {
    const char* name;
    std::vector<double> times;
    frame_stats::summary expected;
};

TEST(frame_stats, summarises_the_tail_that_a_mean_hides) {
    // With 100 frames the p99 is the 99th in sorted order. One hitch is the 100th, so p99 stays 1;
    // a second puts 30 at the 99th. The means are 139 / 100 and 168 / 100.
    std::vector<double> hitch(99, 1.0);
    hitch.push_back(40);  // one frame in a hundred
    std::vector<double> two_hitches(98, 1.0);
    two_hitches.insert(two_hitches.end(), {30, 40});
    // Percentiles are recorded times, not interpolated: for 1, 2, 3, 4 the median is 2, not 2.5.
    // No frames gives all zeros.
    const stats_case cases[] = {
        {"none", {}, {0, 0, 0, 0, 0, 0}},
        {"one", {2.5}, {1, 2.5, 2.5, 2.5, 2.5, 0}},
        {"unsorted", {3, 1, 2, 4}, {4, 2.5, 2, 4, 4, 0}},
        {"one_hitch_in_100_is_the_max_not_the_p99", hitch, {100, 1.39, 1, 1, 40, 1}},
        {"two_hitches_reach_the_p99", two_hitches, {100, 1.68, 1, 30, 40, 2}},
        {"the_budget_itself_is_not_over",
         {frame_stats::budget_ms, 16.8},
         {2, 16.7333, frame_stats::budget_ms, 16.8, 16.8, 1}},
    };
    for (const stats_case& c : cases) {
        frame_stats stats;
        for (double t : c.times) stats.add(t);
        const frame_stats::summary s = stats.summarise();
        EXPECT_EQ(s.frames, c.expected.frames) << c.name;
        // The expected means are rounded by hand, hence the tolerance.
        EXPECT_NEAR(s.mean_ms, c.expected.mean_ms, 1e-3) << c.name;
        EXPECT_DOUBLE_EQ(s.p50_ms, c.expected.p50_ms) << c.name;
        EXPECT_DOUBLE_EQ(s.p99_ms, c.expected.p99_ms) << c.name;
        EXPECT_DOUBLE_EQ(s.max_ms, c.expected.max_ms) << c.name;
        EXPECT_EQ(s.over_budget, c.expected.over_budget) << c.name;
    }
}

}  // namespace
}  // namespace lf::testing
