#pragma once
// The network test's components, for scene files.
namespace lf {
class component_registry;
}

namespace lf::net {

void register_components(component_registry& r);

}  // namespace lf::net
