#pragma once
// The rewarded advertisement's components, for scene files.
namespace lf {
class component_registry;
}

namespace lf::ads {

void register_components(component_registry& r);

}  // namespace lf::ads
