#pragma once
// The random scenery of the battles (map generators and the map spawner), for scene files.
namespace lf {
class component_registry;
}

namespace lf::level {

void register_components(component_registry& r);

}  // namespace lf::level
