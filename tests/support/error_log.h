#pragma once
// Collects the error lines logged while it lives (debug lines go on to nowhere).
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace lf::testing {

struct error_log {
    std::vector<std::string> lines;
    error_log() {
        log::set_sink([this](log::level l, std::string_view m) {
            if (l == log::level::error) lines.emplace_back(m);
        });
    }
    ~error_log() { log::reset_sink(); }
    error_log(const error_log&) = delete;
    error_log& operator=(const error_log&) = delete;
};

}  // namespace lf::testing
