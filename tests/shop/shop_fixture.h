#pragma once
// A shop screen in the making: the game world with pointer callbacks, buttons pressed by the
// first finger, and objects laid out asleep so their components wake as the scene would.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/log.h"
#include "platform/pointer_router.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "support/game_fixture.h"

namespace lf::testing {

/// Collects the log's lines while it lives.
struct captured_log {
    std::vector<std::string> lines;
    captured_log() {
        log::set_sink([this](log::level, std::string_view m) { lines.emplace_back(m); });
    }
    ~captured_log() { log::reset_sink(); }
};

class shop_fixture : public game_fixture {
protected:
    pointer_router pointers;
    scoped_service pointer_stage{w, pointers};

    /// An inactive object: its components are laid out before it wakes.
    game_object& asleep(const std::string& name, game_object* parent = nullptr) {
        game_object& o = w.create(name, parent);
        o.set_active(false);
        return o;
    }
    /// A pressable plate at `at`: a unit box collider and a white sprite.
    game_object& plate(const std::string& name, vec2 at, game_object* parent = nullptr) {
        game_object& o = asleep(name, parent);
        o.set_position({at.x, at.y, 0});
        o.add_component<box_collider2d>().set_trigger(true);
        o.add_component<sprite_renderer>();
        return o;
    }
    /// A press held for one frame and lifted on the next.
    void tap(vec2 at) {
        finger(1, at);
        frames();
        lift(1);
        frames();
    }
    void tap(const game_object& o) { tap(o.position().xy()); }

    /// An animation player with clips of the given names, one second long each.
    static animation_player& clips_on(game_object& o, std::initializer_list<const char*> names) {
        auto& anim = o.add_component<animation_player>();
        for (const char* n : names)
            anim.clips.push_back(
                {n, std::make_shared<animation_clip>(animation_clip{n, 1, false, {}})});
        return anim;
    }
    static sound_source& click_on(game_object& o) {
        auto& s = o.add_component<sound_source>();
        s.set_clip(sound_kind::click);
        return s;
    }
    int32_t key(const std::string& k) const { return profile.read(k); }
    void set_key(const std::string& k, int32_t v) { profile.write(k, v); }
};

}  // namespace lf::testing
