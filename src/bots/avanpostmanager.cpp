#include "bots/avanpostmanager.h"

#include <algorithm>
#include <string_view>

#include "core/profile_keys.h"
#include "platform/animation_player.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"

namespace lf::bots {
namespace {

constexpr std::string_view captured_tag = "avanpost_captured";
constexpr double check_period = 1;
constexpr int capture_reward = 50;

}  // namespace

void avanpostmanager::on_enable() {
    start_routine(check());
}

void avanpostmanager::start() {
    // A scene that lays out no entry has no slot for the shared capture object.
    if (toopen.empty()) return;
    toopen.front() = world::current().find_with_tag(captured_tag);
}

routine avanpostmanager::check() {
    for (;;) {
        allive = any_bot_exists();
        if (!allive) {
            capture();
            co_return;
        }
        // Only the state before the wait counts; a later enabling starts checks of its own.
        if (!is_active_and_enabled()) co_return;
        co_await seconds(check_period);
    }
}

bool avanpostmanager::any_bot_exists() const {
    // A deactivated body (a dead bot inside a larger template) still guards the outpost.
    return std::any_of(bots.begin(), bots.end(), [](const object_ref& b) { return static_cast<bool>(b); });
}

void avanpostmanager::capture() {
    for (const object_ref& shown : toopen) {
        if (!shown) continue;
        shown->set_active(true);
        // A clip already under way is left to finish rather than restarted.
        auto* clip = shown->get_component<animation_player>();
        if (clip && !clip->is_playing()) clip->play();
    }
    world::current().profile().add(core::keys::moneyround, capture_reward);
    set_enabled(false);
}

}  // namespace lf::bots
