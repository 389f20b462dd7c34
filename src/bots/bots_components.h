#pragma once
// Bot controllers, their sensors, hire and outposts, for scene files.
namespace lf {
class component_registry;
}

namespace lf::bots {

void register_components(component_registry& r);

}  // namespace lf::bots
