#include "player/player_components.h"

#include "platform/component_registry.h"
#include "player/buttonscript.h"
#include "player/joystick.h"
#include "player/movebotton.h"

namespace lf::player {

void register_components(component_registry& r) {
    r.add<movebotton>();
    r.add<buttonscript>();
    r.add<joystick>();
}

}  // namespace lf::player
