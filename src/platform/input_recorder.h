#pragma once
// Writes a live session as an input script that --input replays: every finger put down, moved
// or lifted, stamped with the unscaled time of the frame in which the input state took it.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/input_script.h"

namespace lf {


class input_recorder {
public:
    /// Creates (or empties) `file`; throws input_script_error when it cannot be written.
    explicit input_recorder(const std::filesystem::path& file);
    /// A finger put down, moved (at `screen`, game screen pixels) or lifted.
    void finger(script_event::action what, int64_t id, vec2 screen = {});
    /// A key finger put down or moved on `object`, `offset` world units from its position.
    void object_finger(script_event::action what, int64_t id, const std::string& object,
                       vec2 offset);
    /// True once a line could not be written (a full disk): the script is incomplete.
    bool failed() const { return out_.fail(); }

private:
    /// Writes one line at once (nothing is lost in a crash), at the world's unscaled time now.
    void write(script_event e);
    std::ofstream out_;
};

}  // namespace lf
