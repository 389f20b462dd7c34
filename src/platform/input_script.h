#pragma once
// Touch scripts: lines of `SECONDS down|move ID screen X Y`, `... world X Y`,
// `... object NAME [DX DY]` and `SECONDS up ID`; '#' starts a comment. SECONDS is unscaled
// time since the start. Played back into the input state, as if fingers did it.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/world.h"

namespace lf {

struct input_script_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The screen that script coordinates are written for; replays scale them to the screen in use.
inline constexpr vec2 script_screen{1280, 720};

struct script_event {
    enum class action { down, move, up };
    enum class space { screen, world, object };
    double time = 0;
    action what = action::down;
    int64_t finger = 0;
    space where = space::screen;
    vec2 point;          ///< screen pixels, world units, or the offset from the object
    std::string object;  ///< for space::object
};

/// Parses a script; throws input_script_error naming the file and line.
std::vector<script_event> parse_input_script(const std::string& text, const std::string& file);
std::vector<script_event> read_input_script(const std::filesystem::path& file);
/// One line of script text for an event (what --record writes).
std::string format_script_event(const script_event& e);

/// Feeds a script into the world's input state at the start of each frame.
class input_script_player : public world_service {
public:
    explicit input_script_player(std::vector<script_event> events) : events_(std::move(events)) {}
    void sample_input() override;
    bool finished() const { return next_ >= events_.size(); }
    /// Unscaled time of the last event.
    double end_time() const { return events_.empty() ? 0 : events_.back().time; }

private:
    std::vector<script_event> events_;
    size_t next_ = 0;
};

}  // namespace lf
