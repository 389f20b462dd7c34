#pragma once
// Keyframed animation data, read from assets/clips/NAME.json once and shared by every player:
// {"length": s, "loop": bool, "tracks": [{"target": "child/path", "property": P, "keys": [...]}]}
// Position, rotation (Euler degrees, per component), scale and colour interpolate linearly;
// sprite keys hold until the next one.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/sprite_renderer.h"

namespace lf {

/// A clip file that does not read: names the file, the place in it and what is wrong.
struct clip_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class clip_property { position, rotation, scale, color, sprite };

struct clip_track {
    std::string target;  ///< path below the player's object ("arm/hand"); "" is the object
    clip_property property = clip_property::position;
    std::vector<float> times;        ///< key times in seconds, ascending
    std::vector<float> values;       ///< 3 numbers per key (4 for colour); none for sprites
    std::vector<sprite_ref> frames;  ///< one per key, for sprite tracks

    /// The vector at `t`: linear between keys, the first before them, the last after them.
    vec3 vector_at(float t) const;
    color color_at(float t) const;
    /// The sprite of the last key at or before `t` (the first key's before it).
    const sprite_ref& frame_at(float t) const;
};

struct animation_clip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<clip_track> tracks;
};

/// Reads a clip document; `file` is what errors call it. Throws clip_error.
animation_clip parse_clip(const nlohmann::json& doc, const std::string& file);
/// The clip assets/clips/NAME.json, read on first use and kept; throws clip_error.
std::shared_ptr<const animation_clip> load_clip(std::string_view name);

/// A clip field: scene files write the clip's name; loading reads the clip file.
struct clip_ref {
    std::string name;
    std::shared_ptr<const animation_clip> clip;
    /// Loads the clip `name` (see load_clip).
    static clip_ref named(std::string_view name) { return {std::string(name), load_clip(name)}; }
};

template <> struct field_traits<clip_ref> : plain_field<clip_ref> {
    static constexpr const char* name = "clip";
    static void load(const nlohmann::json& j, clip_ref& v, load_context&);
    static nlohmann::json dump(const clip_ref& v) { return v.name; }
};

}  // namespace lf
