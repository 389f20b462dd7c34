#pragma once
// The sandbox scene's own components, for scene files.
namespace lf {
class component_registry;
}

namespace lf::sandbox {

void register_components(component_registry& r);

}  // namespace lf::sandbox
