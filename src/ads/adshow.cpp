#include "ads/adshow.h"

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/world.h"
#include "shop/shown.h"

namespace lf::ads {
namespace {
/// Clears the retry flag however the routine ends, finished or cut off with its object.
struct retry_guard {
    bool& flag;
    ~retry_guard() { flag = false; }
};
}  // namespace

void adshow::awake() {
    ads_service& service = world::current().ads();
    service.initialize([] {});
    ad_ = service.create_rewarded(service.rewarded_unit());
    // Only one case can be pending: a second watched advertisement leaves the count at 1.
    ad_->on_user_earned_reward([] { world::current().profile().write(core::keys::adchest, 1); });
}

void adshow::on_pointer_down(const pointer_event&) {
    // A retry under way already asks once a frame; a second one would ask twice.
    if (retrying_)
        return log::debug("advertisement: still waiting for one; the press asks nothing more");
    shop::set_shown(loading, true);
    // One press, one advertisement: retry only when this press showed none.
    if (load_and_show()) return;
    retrying_ = true;
    start_routine(again());
}

bool adshow::load_and_show() {
    ad_->load(world::current().ads().build_request());
    if (!ad_->is_loaded()) return false;
    ad_->show();
    shop::set_shown(loading, false);
    return true;
}

// The press made this frame's request; after that, one request at the end of every frame.
routine adshow::again() {
    retry_guard guard{retrying_};
    do co_await end_of_frame();
    while (!load_and_show());
}

}  // namespace lf::ads
