/*
 * The profile key holds 1 while the first-run scene is due and 2 once it was requested; a missing
 * key is created as 1, and any value but 1 ends start() early.
 */
#include "ui/loadscene.h"

#include "core/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf::ui {

void loadscene::start() {
    world& w = world::current();
    profile_store& p = w.profile();
    if (!p.exists(core::keys::needscene)) p.write(core::keys::needscene, 1);
    if (p.read(core::keys::needscene) != 1) return;
    p.write(core::keys::needscene, 2);
    w.scenes().request("loading");
}

}  // namespace lf::ui
