#include "app/game_components.h"

#include "platform/component_registry.h"

namespace lf::app {

void register_game_components(component_registry& /*r*/) {}

}  // namespace lf::app
