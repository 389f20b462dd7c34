#pragma once
// Background music: restarts its tune whenever it has stopped. The menu's music survives scene
// loads, removes the music objects a new scene brings, and ends at build index 3.
#include <vector>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/sound_source.h"

namespace lf::ui {

class music final : public component {
    LF_COMPONENT(music)
public:
    ref<sound_source> music_;
    bool inmenu = false;
    /// The objects tagged "music" after the latest scene load.
    std::vector<object_ref> managers;

    void describe(field_visitor& v) override {
        v("music_", music_, required)("inmenu", inmenu)("managers", managers);
    }
    void start() override;
    void update() override;
    void on_scene_loaded(int build_index) override;

    /// Plays the tune if it has stopped, every 2 game seconds.
    routine musicplay();
};

}  // namespace lf::ui
