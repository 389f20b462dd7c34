#pragma once
// ledgefire's command line.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace lf::app {

/// The --help text.
std::string usage_text();
/// Parses the arguments after the program name; throws usage_error naming the bad one.
/// Sets `wants_help` when --help is given (nothing else is checked then).
run_options parse_command_line(const std::vector<std::string>& args, bool& wants_help);

}  // namespace lf::app
