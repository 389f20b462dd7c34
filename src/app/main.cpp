// ledgefire: the command line, then the engine's run.
#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/game_components.h"

// The exit status is 2 for a usage_error, 1 for another standard exception and otherwise what the
// engine's run returns; help ends with 0 before the engine starts. Parsing sits inside the try
// block so that its errors are reported here too.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        bool help = false;
        lf::run_options options = lf::app::parse_command_line(args, help);
        if (help) {
            std::fputs(lf::app::usage_text().c_str(), stdout);
            return 0;
        }
        return lf::run(options, lf::app::register_game_components);
    } catch (const lf::usage_error& e) {
        std::fprintf(stderr, "ledgefire: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ledgefire: fatal: %s\n", e.what());
        return 1;
    }
}
