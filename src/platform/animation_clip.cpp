/*
 * Reads animation clips from JSON and samples their tracks at a given time. load_clip finds the
 * file, parses its text and hands the document to clip_parser, which stops at the first problem
 * with a clip_error naming the file and the place; finished clips are cached. Sampling goes
 * through span_at, which finds the keys around a time, and then blends the track's numbers or
 * picks a frame. It does no checks of its own and relies on the parser for non-empty, ordered
 * keys.
 */
#include "platform/animation_clip.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/asset_paths.h"

namespace lf {
namespace {
using nlohmann::json;

// In the order of clip_property: the parser casts an index in this list to the enum, so the two
// must change together.
constexpr const char* property_names[] = {"position", "rotation", "scale", "color", "sprite"};

/// Keys name no objects or templates.
struct no_references : load_context {
    game_object& object_at(std::string_view) override { throw field_error("clips hold no references"); }
    game_object& template_named(std::string_view) override { throw field_error("clips hold no templates"); }
};

/// Where `t` falls among `times`: the keys before and after it and how far between them.
struct key_span {
    size_t before, after;
    // 0 gives the value at `before`, 1 the value at `after`.
    float f;
};
// Needs non-empty, ascending times. For times 0, 1, 3 a t of 2 gives keys 1 and 2 with f 0.5; a t
// before the first key or from the last one on holds that key's value.
key_span span_at(const std::vector<float>& times, float t) {
    // Finds the first key later than t, so of two keys at the same time the second wins from that
    // time on. This is how a track can jump.
    auto next = std::upper_bound(times.begin(), times.end(), t);
    if (next == times.begin()) return {0, 0, 0};
    if (next == times.end()) return {times.size() - 1, times.size() - 1, 0};
    auto after = static_cast<size_t>(next - times.begin());
    float gap = times[after] - times[after - 1];
    return {after - 1, after, gap > 0 ? (t - times[after - 1]) / gap : 1};
}

float lerp_at(const std::vector<float>& values, size_t width, const key_span& s, size_t i) {
    // Values lie key after key, `width` numbers each: y of key 2 in a vector track is at 2 * 3 + 1
    // = 7.
    float a = values[s.before * width + i], b = values[s.after * width + i];
    return a + (b - a) * s.f;
}

// Builds one clip per run. Code that reads a single key throws field_error without a place; track
// adds the key's index and rethrows through fail.
class clip_parser {
public:
    explicit clip_parser(std::string file) : file_(std::move(file)) {}

    animation_clip run(const json& doc) {
        if (!doc.is_object()) fail("", "the file must hold a JSON object");
        // Unknown keys are refused, so a misspelt "loop" is reported and does not silently leave
        // the default.
        for (auto& [key, value] : doc.items())
            if (key != "length" && key != "loop" && key != "tracks") fail("", "unknown key '" + key + "'");
        animation_clip clip;
        auto length = doc.find("length");
        if (length == doc.end() || !length->is_number() || length->get<float>() < 0)
            fail("", "expected \"length\": a number of seconds, 0 or more");
        clip.length = length->get<float>();
        if (auto loop = doc.find("loop"); loop != doc.end()) {
            if (!loop->is_boolean()) fail("", "\"loop\" must be true or false");
            clip.loop = loop->get<bool>();
        }
        if (clip.loop && clip.length <= 0) fail("", "a looping clip needs a length above 0");
        auto tracks = doc.find("tracks");
        if (tracks == doc.end() || !tracks->is_array()) fail("", "expected an array \"tracks\"");
        // Read after the length, because each key's time is checked against it.
        for (size_t i = 0; i < tracks->size(); ++i)
            clip.tracks.push_back(track((*tracks)[i], "tracks[" + std::to_string(i) + "]", clip.length));
        return clip;
    }

    // Does not return, so callers may use an iterator right after the check that it was found.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw clip_error("clip file '" + file_ + "'" + (where.empty() ? "" : ": " + where) + ": " + what);
    }

private:
    clip_track track(const json& j, const std::string& where, float length) {
        if (!j.is_object()) fail(where, "a track must be a JSON object");
        for (auto& [key, value] : j.items())
            if (key != "target" && key != "property" && key != "keys") fail(where, "unknown key '" + key + "'");
        clip_track t;
        if (auto target = j.find("target"); target != j.end()) {
            if (!target->is_string()) fail(where, "\"target\" must be a path (a string)");
            t.target = target->get<std::string>();
        }
        // A missing property matches no name, and so ends in the same message as an unknown one.
        auto property = j.find("property");
        auto known = std::find_if(std::begin(property_names), std::end(property_names),
                                  [&](const char* n) { return property != j.end() && *property == n; });
        if (known == std::end(property_names))
            fail(where, R"("property" must be "position", "rotation", "scale", "color" or "sprite")");
        t.property = static_cast<clip_property>(known - std::begin(property_names));
        auto keys = j.find("keys");
        // An empty list is refused here because sampling takes the nearest key without asking
        // whether there is one.
        if (keys == j.end() || !keys->is_array() || keys->empty()) fail(where, "expected a non-empty array \"keys\"");
        for (size_t i = 0; i < keys->size(); ++i) {
            std::string at = where + ": keys[" + std::to_string(i) + "]";
            try {
                key(t, (*keys)[i], length);
            } catch (const field_error& e) {
                fail(at, e.what());
            }
        }
        return t;
    }

    // Appends to arrays that must stay in step: one time, and with it one frame, four colour
    // numbers or three vector numbers. A throw halfway leaves them uneven, which does not matter
    // because the whole clip is then given up.
    void key(clip_track& t, const json& k, float length) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number())
            throw field_error("a key is [time, value...]");
        float time = k[0].get<float>();
        if (time < 0 || time > length) throw field_error("time " + k[0].dump() + " is outside the clip (0 to its length)");
        // Equal times pass; a step back would break the binary search in span_at.
        if (!t.times.empty() && time < t.times.back()) throw field_error("key times must not go back");
        t.times.push_back(time);
        // The key without its time: [0.5, 1, 2, 3] leaves [1, 2, 3].
        json rest(k.begin() + 1, k.end());
        no_references none;
        if (t.property == clip_property::sprite) {
            if (k.size() != 2) throw field_error("a sprite key is [time, \"art/NAME.svg\"]");
            t.frames.emplace_back();
            field_traits<sprite_ref>::load(k[1], t.frames.back(), none);
        } else if (t.property == clip_property::color) {
            color c;
            // A single value after the time is handed on as it stands; several are handed on
            // together as an array.
            field_traits<color>::load(k.size() == 2 ? k[1] : rest, c, none);
            t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
        } else {
            vec3 v;
            field_traits<vec3>::load(rest, v, none);
            t.values.insert(t.values.end(), {v.x, v.y, v.z});
        }
    }

    std::string file_;
};
}  // namespace

// For position, rotation and scale tracks, which store three numbers a key. Rotations blend number
// by number too: halfway from 350 to 10 is 180.
vec3 clip_track::vector_at(float t) const {
    key_span s = span_at(times, t);
    return {lerp_at(values, 3, s, 0), lerp_at(values, 3, s, 1), lerp_at(values, 3, s, 2)};
}

color clip_track::color_at(float t) const {
    key_span s = span_at(times, t);
    return {lerp_at(values, 4, s, 0), lerp_at(values, 4, s, 1), lerp_at(values, 4, s, 2), lerp_at(values, 4, s, 3)};
}

// Frames do not blend: each holds until the next key's time, and the first also covers the time
// before it. The reference points into the track.
const sprite_ref& clip_track::frame_at(float t) const { return frames[span_at(times, t).before]; }

animation_clip parse_clip(const json& doc, const std::string& file) { return clip_parser(file).run(doc); }

std::shared_ptr<const animation_clip> load_clip(std::string_view name) {
    // Entries stay until the program ends, so a file edited later is not read again. A failed load
    // throws before anything is stored, and the next call tries again.
    static std::map<std::string, std::shared_ptr<const animation_clip>, std::less<>> cache;
    if (name.empty()) throw clip_error("a clip needs a name");
    std::filesystem::path file;
    try {
        file = asset_paths::resolve("clips/" + std::string(name) + ".json");
    } catch (const std::invalid_argument& e) {
        // Turned into clip_error, so a bad name reaches the caller as the same type as a bad file.
        throw clip_error(std::string("clip '") + std::string(name) + "': " + e.what());
    }
    // Keyed by the file, so clips of another assets folder (tests) are other clips.
    std::string key = file.string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw clip_error("clip file '" + key + "': cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    json doc;
    try {
        doc = json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw clip_error("clip file '" + key + "': not valid JSON: " + e.what());
    }
    auto clip = std::make_shared<animation_clip>(parse_clip(doc, key));
    clip->name = std::string(name);
    return cache.emplace(key, std::move(clip)).first->second;
}

void field_traits<clip_ref>::load(const json& j, clip_ref& v, load_context&) {
    if (!j.is_string()) throw field_error("expected a clip name (a string)");
    try {
        v = clip_ref::named(j.get<std::string>());
    } catch (const clip_error& e) {
        // Passed on as field_error, the type the other field loaders report bad values with; the
        // message is kept.
        throw field_error(e.what());
    }
}

}  // namespace lf
