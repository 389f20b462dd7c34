#pragma once
// Plays one of the game's sounds from a scene object (footsteps, shots, music) on the world's
// audio device. It falls silent when disabled, deactivated or destroyed. With play_on_awake it
// plays each time it becomes active and enabled (on_enable), so reactivated music resumes.
#include <optional>

#include "platform/audio_synth.h"
#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

/// A sound as scene files name it ("shot", "rocket", ..., "music"); none is "" (or null).
struct sound_ref {
    std::optional<sound_kind> kind;
};

template <>
struct field_traits<sound_ref> : plain_field<sound_ref> {
    static constexpr const char* name = "sound";
    /// Throws field_error listing the known sounds for an unknown name.
    static void load(const nlohmann::json& j, sound_ref& v, load_context&);
    static nlohmann::json dump(const sound_ref& v);
};

class sound_source final : public component {
    LF_COMPONENT(sound_source)
public:
    /// Whether play() loops the clip; a voice already playing keeps what it started with.
    bool loop = false;
    /// Plays each time the source becomes active and enabled.
    bool play_on_awake = false;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    void on_disable() override;

    /// Stops this source's voice and starts its clip from the beginning. Does nothing with no
    /// clip, or while the source is not active and enabled (nothing would stop the voice).
    void play();
    /// Stops the voice this source is playing, if any.
    void stop();
    /// True while the last play() still sounds (real time: the time scale does not stretch it).
    bool is_playing() const;
    float volume() const { return volume_; }
    /// Clamps to 0..1 (NaN counts as 0) and applies at once to the playing voice.
    void set_volume(float volume);
    std::optional<sound_kind> clip() const { return clip_.kind; }
    /// Sets what play() starts; changing the clip stops the voice playing the old one.
    void set_clip(std::optional<sound_kind> clip);

private:
    sound_ref clip_;
    float volume_ = 1;
    int voice_ = -1;
};

}  // namespace lf
