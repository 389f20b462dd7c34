#include "player/camerabehaviour.h"

#include "platform/game_object.h"

namespace lf {
namespace {
constexpr double startup_delay = 0.2;
}  // namespace

void camerabehaviour::describe(field_visitor& v) {
    v("groundcontr", groundcontr, required)("startpos", startpos)("startlocalpos", startlocalpos);
    v("curlevel", curlevel)("one", one);
}

void camerabehaviour::start() {
    start_routine(cameraposset());
}

// Until then the rig moves freely with its parent. A rig that starts with the hero in the air
// has no step to take yet, so it keeps looking every frame until the hero lands.
routine camerabehaviour::cameraposset() {
    co_await seconds(startup_delay);
    while (!groundcontr->platform()) co_await seconds(0);
    startpos = object().position().xy();
    startlocalpos = object().local_position().xy();
    curlevel = groundcontr->platform()->cameralevel;
    one = true;
}

// In the air, or while the sensor passes between platforms, the height stays pinned too.
void camerabehaviour::update() {
    if (!one) return;
    const platformscript* platform = groundcontr->platform();
    if (platform && platform->cameralevel != curlevel)
        snap_to(*platform);
    else
        pin_height();
}

void camerabehaviour::pin_height() {
    const vec3 at = object().position();
    object().set_position({at.x, startpos.y, at.z});
}

void camerabehaviour::snap_to(const platformscript& platform) {
    const vec3 local = object().local_position();
    object().set_local_position({local.x, startlocalpos.y, local.z});
    curlevel = platform.cameralevel;
    startpos = object().position().xy();
}

}  // namespace lf
