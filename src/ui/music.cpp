#include "ui/music.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::ui {
namespace {
constexpr double replay_check_period = 2;
/// Where the menu tune ends: the network test scene.
constexpr int network_test_build_index = 3;
}  // namespace

void music::start() {
    start_routine(musicplay());
    if (inmenu) world::current().keep_across_loads(object());
}

routine music::musicplay() {
    if (!music_->is_playing()) music_->play();
    co_await seconds(replay_check_period);
    start_routine(musicplay());
}

void music::on_scene_loaded(int build_index) {
    managers.clear();
    world& w = world::current();
    for (game_object* o : w.find_all_with_tag("music")) managers.push_back(o);
    if (build_index == network_test_build_index && inmenu) w.destroy(object());
}

void music::update() {
    // A music object already on its way out removes nobody: two menu tunes meeting after a load
    // would otherwise remove each other in the same frame and leave silence.
    if (!inmenu || managers.size() < 2 || object().destroy_pending()) return;
    for (const object_ref& o : managers)
        if (o && o.get() != &object()) world::current().destroy(*o);
}

}  // namespace lf::ui
