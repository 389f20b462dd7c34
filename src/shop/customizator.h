#pragma once
// A shop item: the statement that profile key `thingname` holds `thingcolor` (K = V). Pressed,
// it previews V under "test" + K and enters the screen's buy box, which buys or equips it. Gun
// items preview through "testgun", show their damage and hand their key to the upgrade button.
#include <string>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/text_label.h"

namespace lf::shop {

class confirmscript;
class upgrading;

class customizator final : public component {
    LF_COMPONENT(customizator)
public:
    /// K; empty makes an item that never enters the box as a non-gun item.
    std::string thingname;
    /// V.
    int thingcolor = 0;
    /// In money, or achievement_price for an item that cannot be bought.
    int price = 0;
    ref<confirmscript> confirm;
    bool forgun = false;
    /// Shop gun number written to "testgun".
    int gunnumber = 0;
    ref<upgrading> upgrade;
    object_ref upgradebutton;
    /// Profile key of this gun's upgrade level, the one its battle gun reads.
    std::string gun;
    bool isupgradeble = false;
    /// Shows the damage.
    ref<text_label> statistic;
    /// Base damage, as the battle gun's.
    int damage = 0;
    /// Cannot be selected: a press resets the preview and empties the box (non-gun items).
    bool ban = false;
    /// The box keeps this item when the item is disabled.
    bool staticsell = false;
    /// A press does nothing while the item is equipped.
    bool onlywhenno = false;
    /// Never owned: every buy costs the price.
    bool notpermanent = false;
    /// Always offers the next value: V = value of K + 1, every frame.
    bool plus = false;
    /// A press works only while key `parametrname` holds `parametr`.
    bool hashideparametr = false;
    std::string parametrname;
    int parametr = 0;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    void on_pointer_down(const pointer_event&) override;
    void update() override;
    /// The preview returns to the chosen value.
    void on_disable() override;

    /// K holds V.
    bool equipped() const;

private:
    void show_box() const;
    /// Shows the box and previews this gun.
    void preview_gun() const;
    void enter_box() const;
    void show_damage() const;
};

}  // namespace lf::shop
