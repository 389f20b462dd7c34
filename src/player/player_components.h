#pragma once
// The hero's components and the battle controls, for scene files.
namespace lf {
class component_registry;
}

namespace lf::player {

void register_components(component_registry& r);

}  // namespace lf::player
