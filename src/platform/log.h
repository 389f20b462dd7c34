#pragma once
// Diagnostic messages. The default sink writes one line per message to stderr.
#include <functional>
#include <string_view>

namespace lf::log {

enum class level { debug, error };

using sink = std::function<void(level, std::string_view)>;

/// Sends a debug message to the sink.
void debug(std::string_view message);
/// Sends an error message to the sink.
void error(std::string_view message);
/// Replaces the sink (tests capture messages this way).
void set_sink(sink s);
/// Restores the stderr sink.
void reset_sink();

}  // namespace lf::log
