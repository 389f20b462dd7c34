#pragma once
// Level, money and league displays, quests and cases, for scene files.
namespace lf {
class component_registry;
}

namespace lf::progression {

void register_components(component_registry& r);

}  // namespace lf::progression
