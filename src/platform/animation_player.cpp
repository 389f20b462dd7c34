/*
 * Samples a clip's keyframes over time and writes the values onto the player's object and objects
 * below it. Starting a clip resolves every track's target once into bound_; each later frame adds
 * the clock's delta to time_, ends or wraps it at the clip's length, and poses the bound targets.
 * The bound tracks point into the clip, so clip_ has to hold it for as long as bound_ is in use.
 * Stopping only clears playing_, which leaves the last pose in place.
 */
#include "platform/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace lf {
namespace {
/// Float frame times add up a little short of a clip's end; this much counts as there.
constexpr double end_slack = 1e-5;

/// `clip_name` is `name`, or its last path part is.
bool answers_to(std::string_view clip_name, std::string_view name) {
    if (clip_name == name) return true;
    auto slash = clip_name.rfind('/');
    return slash != std::string_view::npos && clip_name.substr(slash + 1) == name;
}
}  // namespace

void animation_player::start() {
    if (play_on_start) play();
}

void animation_player::play() {
    if (clips.empty()) return warn_once("animation_player on '" + object().path() + "' has no clips");
    begin(clips.front());
}

void animation_player::play(std::string_view name) {
    const clip_ref* c = find(name);
    if (!c) return warn_once("animation_player on '" + object().path() + "' has no clip '" + std::string(name) + "'");
    begin(*c);
}

bool animation_player::is_playing(std::string_view name) const {
    return playing_ && answers_to(clip_->name, name);
}

const clip_ref* animation_player::find(std::string_view name) const {
    // The first match in list order wins: "walk" finds "bot/walk" even if a clip named exactly
    // "walk" comes later.
    auto it = std::find_if(clips.begin(), clips.end(), [&](const clip_ref& c) { return answers_to(c.name, name); });
    return it == clips.end() ? nullptr : &*it;
}

void animation_player::begin(const clip_ref& c) {
    // Returning before any member changes leaves a clip that is already playing undisturbed.
    if (!c.clip) return warn_once("clip '" + c.name + "' was never loaded (use clip_ref::named)");
    clip_ = c.clip;
    bound_.clear();
    for (const clip_track& t : clip_->tracks) {
        bound_track b{&t, object().descendant(t.target), nullptr, nullptr};
        if (!b.target) {
            warn_once("clip '" + clip_->name + "' animates '" + t.target + "', which is not below '" +
                      object().path() + "'");
            continue;
        }
        b.sprite = b.target->get_component<sprite_renderer>();
        b.label = b.target->get_component<text_label>();
        if (t.property == clip_property::sprite && !b.sprite)
            warn_once("clip '" + clip_->name + "' sets the sprite of '" + b.target->path() + "', which has none");
        if (t.property == clip_property::color && !b.sprite && !b.label)
            warn_once("clip '" + clip_->name + "' colours '" + b.target->path() + "', which has no sprite or text");
        bound_.push_back(b);
    }
    time_ = 0;
    playing_ = true;
    // The frame number makes update() skip this frame, while settle() already shows the pose at
    // time 0, so no delta is lost or counted early.
    started_frame_ = world::current().clock().frame_count();
    settle();
}

void animation_player::update() {
    // A clip started during this frame starts counting in the next one.
    if (!playing_ || started_frame_ == world::current().clock().frame_count()) return;
    time_ += world::current().clock().delta();
    settle();
}

void animation_player::settle() {
    double length = clip_->length;
    if (time_ >= length - end_slack) {
        if (clip_->loop) {
            // With length 2, a time of 2.03 wraps to 0.03, keeping the overshoot. A time of
            // 1.999995 passes the slack test but fmod leaves it as it is, so the next line moves
            // it to 0.
            time_ = std::fmod(time_, length);
            if (length - time_ < end_slack) time_ = 0;
        } else {
            time_ = length;
            playing_ = false;
        }
    }
    apply(static_cast<float>(time_));
}

void animation_player::apply(float t) {
    for (const bound_track& b : bound_) {
        game_object* o = b.target.get();
        // A target whose handle no longer yields an object is skipped; the other tracks go on.
        if (!o) continue;
        const clip_track& track = *b.track;
        switch (track.property) {
            case clip_property::position: o->set_local_position(track.vector_at(t)); break;
            case clip_property::rotation: o->set_local_euler_angles(track.vector_at(t)); break;
            case clip_property::scale: o->set_local_scale(track.vector_at(t)); break;
            // A sprite takes the colour before a label does, so an object with both has only its
            // sprite tinted.
            case clip_property::color:
                if (sprite_renderer* s = b.sprite.get())
                    s->set_color(track.color_at(t));
                else if (text_label* l = b.label.get())
                    l->set_color(track.color_at(t));
                break;
            case clip_property::sprite:
                if (sprite_renderer* s = b.sprite.get(); s && !(s->sprite() == track.frame_at(t)))
                    s->set_sprite(track.frame_at(t));
                break;
        }
    }
}

void animation_player::warn_once(const std::string& message) {
    // The whole text is the key, so restarting a clip with the same problem does not log it again.
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    log::error(message);
}

}  // namespace lf
