/*
 * Hands each component type to the registry as a template argument, which is why their headers are
 * included here; a further component needs both its include and its own add call before this
 * function registers it.
 */
#include "player/player_components.h"

#include "platform/component_registry.h"
#include "player/backpak.h"
#include "player/buttonscript.h"
#include "player/camerabehaviour.h"
#include "player/charmodel.h"
#include "player/hero.h"
#include "player/joystick.h"
#include "player/movebotton.h"
#include "player/platformscript.h"
#include "player/stairkeys.h"
#include "player/step.h"
#include "player/stopsuicide.h"
#include "player/trigger.h"

namespace lf::player {

void register_components(component_registry& r) {
    r.add<movebotton>();
    r.add<buttonscript>();
    r.add<joystick>();
    r.add<hero>();
    r.add<trigger>();
    r.add<step>();
    r.add<platformscript>();
    r.add<stopsuicide>();
    r.add<charmodel>();
    r.add<camerabehaviour>();
    r.add<backpak>();
    r.add<stairkeys>();
}

}  // namespace lf::player
