#pragma once
// Plays named clips on its object and the objects below it, in game time: positions,
// rotations, scales, sprite colours and sprite frames. Works the same with and without a
// window, since it only moves transforms and sets sprite fields.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace lf {

class sprite_renderer;
class text_label;

class animation_player final : public component {
    LF_COMPONENT(animation_player)
private:
    // What every frame's update reads comes first, beside the component's own flags that the
    // frame loop reads: a large battle, with two players on each bot, reads fewer lines.
    bool playing_ = false;
    uint64_t started_frame_ = 0;
    double time_ = 0;
    std::shared_ptr<const animation_clip> clip_;

public:
    /// The clips it can play; the first is the default clip.
    std::vector<clip_ref> clips;
    /// Plays the default clip before the first frame.
    bool play_on_start = false;

    void describe(field_visitor& v) override { v("clips", clips)("play_on_start", play_on_start); }
    void start() override;
    void update() override;

    /// Plays the default clip from its start.
    void play();
    /// Plays the clip called `name` (or whose last path part is `name`) from its start.
    void play(std::string_view name);
    /// A clip is playing (a non-looping one stops after its length).
    bool is_playing() const { return playing_; }
    bool is_playing(std::string_view name) const;
    /// The name of the clip playing, or "" when none plays.
    std::string playing_clip() const { return playing_ && clip_ ? clip_->name : std::string(); }
    /// Stops where it is; the pose stays.
    void stop() { playing_ = false; }
    /// Seconds into the current (or last) clip.
    float time() const { return static_cast<float>(time_); }

private:
    struct bound_track {
        const clip_track* track;
        object_ref target;
        ref<sprite_renderer> sprite;
        ref<text_label> label;
    };
    const clip_ref* find(std::string_view name) const;
    void begin(const clip_ref& c);
    /// Ends or wraps the clip at its length, then poses the objects for the time reached.
    void settle();
    void apply(float t);
    void warn_once(const std::string& message);

    std::vector<bound_track> bound_;
    std::vector<std::string> warned_;
};

}  // namespace lf
