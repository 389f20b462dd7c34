#include "bots/spawner.h"

#include "platform/game_object.h"
#include "platform/math.h"

namespace lf::bots {

void spawner::update() {
    if (!isspawning) start_routine(spawn());
}

routine spawner::spawn() {
    // Raised before the first wait, so the next frame cannot start a second run.
    isspawning = true;
    if (copies_.allows(maxcopies))
        copies_.add(instantiate(spawning, object().position(), quat::identity()));
    co_await seconds(static_cast<double>(delay));
    isspawning = false;
}

}  // namespace lf::bots
