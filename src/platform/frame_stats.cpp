/*
 * Reduces the recorded frame times to a summary and writes that as JSON or as one line of text.
 * summarise() sorts a copy, so the recorded order is kept, and reads the percentiles, maximum and
 * over-budget count off the sorted values.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace lf {
namespace {
/// The smallest time that at least `share` of the sorted times do not exceed.
double nearest_rank(const std::vector<double>& sorted, double share) {
    // Ranks count from 1: for 10 times, p50 takes ceil(5.0) = 5, index 4, and p99 takes ceil(9.9)
    // = 10, the largest. The list must not be empty.
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}
}  // namespace

frame_stats::summary frame_stats::summarise() const {
    summary s;
    s.first_frame_ms = first_frame_ms_;
    // Without frames the figures stay zero, which also avoids dividing by zero; the first-frame
    // time is still reported.
    if (times_.empty()) return s;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    s.frames = static_cast<int64_t>(sorted.size());
    s.mean_ms =
        std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    s.p50_ms = nearest_rank(sorted, 0.5);
    s.p99_ms = nearest_rank(sorted, 0.99);
    s.max_ms = sorted.back();
    // upper_bound steps past times equal to the budget, so only strictly longer frames count.
    s.over_budget = sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), budget_ms);
    return s;
}

nlohmann::json to_json(const frame_stats::summary& s) {
    return {{"frames", s.frames},
            {"mean_ms", s.mean_ms},
            {"p50_ms", s.p50_ms},
            {"p99_ms", s.p99_ms},
            {"max_ms", s.max_ms},
            {"over_16_7_ms", s.over_budget},
            {"first_frame_ms", s.first_frame_ms}};
}

std::string describe(const frame_stats::summary& s) {
    char line[240];
    int used = std::snprintf(
        line, sizeof line,
        "frames %lld: mean %.3f ms, p50 %.3f ms, p99 %.3f ms, max %.3f ms, over 16.7 ms: %lld",
        static_cast<long long>(s.frames), s.mean_ms, s.p50_ms, s.p99_ms, s.max_ms,
        static_cast<long long>(s.over_budget));
    // Only a window shows a first frame.
    if (s.first_frame_ms > 0 && used > 0 && static_cast<size_t>(used) < sizeof line)
        std::snprintf(line + used, sizeof line - static_cast<size_t>(used),
                      "; first frame shown after %.1f ms", s.first_frame_ms);
    return line;
}

}  // namespace lf
