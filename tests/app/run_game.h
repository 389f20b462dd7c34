#pragma once
// Runs the ledgefire program with arguments and collects its exit status and output, and reads
// what its dump says of an object.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace lf::testing {

struct result {
    int status;
    std::string output;
};

inline result run_game(const std::string& args) {
    std::string cmd = std::string(LF_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

/// The described fields of an object's first component of `type` in a dump, or null.
inline nlohmann::json component_fields(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return c["fields"];
    return nullptr;
}

}  // namespace lf::testing
