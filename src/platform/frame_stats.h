#pragma once
// The distribution of frame times over a run: the mean hides a hitch, the tail shows it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lf {

class frame_stats {
public:
    /// A frame that takes longer than this misses a 60 Hz display refresh.
    static constexpr double budget_ms = 1000.0 / 60.0;

    struct summary {
        int64_t frames = 0;
        double mean_ms = 0, p50_ms = 0, p99_ms = 0, max_ms = 0;
        int64_t over_budget = 0;  ///< frames longer than budget_ms
        double first_frame_ms = 0;  ///< from the start of the run until the first frame was shown
    };

    void add(double milliseconds) { times_.push_back(milliseconds); }
    void first_frame_shown(double milliseconds_since_start) { first_frame_ms_ = milliseconds_since_start; }
    /// Percentiles are nearest-rank: p99 is the time that 99 % of the frames do not exceed.
    summary summarise() const;

private:
    std::vector<double> times_;
    double first_frame_ms_ = 0;
};

/// {"frames", "mean_ms", "p50_ms", "p99_ms", "max_ms", "over_16_7_ms", "first_frame_ms"}.
nlohmann::json to_json(const frame_stats::summary& s);
/// One line for a person: "frames 600: mean 0.21 ms, p50 0.20 ms, ...", with the first frame
/// when one was shown.
std::string describe(const frame_stats::summary& s);

}  // namespace lf
