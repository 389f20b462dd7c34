#pragma once
// The shop's components: tabs and pages, items and the buy box, upgrades, skins, gun preview.
namespace lf {
class component_registry;
}

namespace lf::shop {

void register_components(component_registry& r);

}  // namespace lf::shop
