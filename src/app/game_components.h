#pragma once
// Registers every game component under the name scene files use.
namespace lf {
class component_registry;
}

namespace lf::app {

void register_game_components(component_registry& r);

}  // namespace lf::app
