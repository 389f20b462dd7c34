/*
 * Keeps at most one voice on the world's audio device for this source, its number in voice_, with
 * -1 for none. Enabling may start the voice, disabling stops it, and starting or changing the clip
 * stops the old one first. Scene data passes through the sound_ref traits, which turn names into
 * kinds and reject unknown ones.
 */
#include "platform/sound_source.h"

#include <algorithm>
#include <string>

#include "platform/audio_device.h"
#include "platform/world.h"

namespace lf {
namespace {

// NaN fails v > 0, so it counts as silence.
float unit(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;
}

std::string known_sounds() {
    std::string out;
    for (const sound_kind kind : all_sound_kinds)
        out += (out.empty() ? "" : ", ") + std::string(name_of(kind));
    return out;
}

}  // namespace

void field_traits<sound_ref>::load(const nlohmann::json& j, sound_ref& v, load_context&) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.kind.reset();
        return;
    }
    if (!j.is_string()) throw field_error("expected a sound name (" + known_sounds() + ") or \"\"");
    const auto name = j.get<std::string>();
    v.kind = sound_kind_from_name(name);
    if (!v.kind) throw field_error("unknown sound '" + name + "'; known sounds: " + known_sounds());
}

nlohmann::json field_traits<sound_ref>::dump(const sound_ref& v) {
    return v.kind ? std::string(name_of(*v.kind)) : std::string();
}

void sound_source::describe(field_visitor& v) {
    v("clip", clip_)("volume", volume_)("loop", loop)("play_on_awake", play_on_awake);
}

// A scene file may hold any number; the source keeps only what set_volume would.
void sound_source::awake() {
    volume_ = unit(volume_);
}

void sound_source::on_enable() {
    if (play_on_awake) play();
}

void sound_source::on_disable() {
    stop();
}

void sound_source::play() {
    if (!clip_.kind || !is_active_and_enabled()) return;
    // Otherwise the old voice's number would be overwritten and nothing here could stop it, which
    // matters most for a loop.
    stop();
    voice_ = world::current().audio().play(*clip_.kind, volume_, loop);
}

void sound_source::stop() {
    if (voice_ < 0) return;
    world::current().audio().stop(voice_);
    voice_ = -1;
}

bool sound_source::is_playing() const {
    // A voice that ends by itself leaves its number behind, so the device has the last word.
    return voice_ >= 0 && world::current().audio().is_playing(voice_);
}

void sound_source::set_volume(float volume) {
    volume_ = unit(volume);
    if (voice_ >= 0) world::current().audio().set_volume(voice_, volume_);
}

void sound_source::set_clip(std::optional<sound_kind> clip) {
    // Setting the same clip again lets its voice play on without a restart.
    if (clip == clip_.kind) return;
    stop();
    clip_.kind = clip;
}

}  // namespace lf
