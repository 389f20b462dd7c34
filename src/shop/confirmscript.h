#pragma once
// The buy box of a shop screen: shows the price, the confirm label, the equipped label or the
// achievement notice for the item it holds, and a press buys or equips that item.
#include <vector>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"

namespace lf::shop {

class customizator;

class confirmscript final : public component {
    LF_COMPONENT(confirmscript)
public:
    /// The amount shown, recomputed every frame (0 for an owned item).
    int cost = 0;
    ref<text_label> costtext;
    object_ref confirm_text;
    object_ref buy_text;
    /// The price tag.
    object_ref cost_obj;
    /// The item in the box (an object carrying a customizator), or none.
    object_ref sell;
    /// What a press takes from "money".
    int sell_price = 0;
    std::vector<object_ref> achievment_text;
    /// The box's button, greyed for an item that cannot be bought.
    object_ref confirm_btn;
    /// An equip button: shows equiped_text for the equipped item and keeps its item after a buy.
    bool equipbutton = false;
    object_ref equiped_text;
    /// Keeps its item after a buy.
    bool staticsell = false;
    /// Its default clip plays when the money does not suffice.
    object_ref notenough;

    void describe(field_visitor& v) override;
    void awake() override;
    void update() override;
    void on_pointer_down(const pointer_event&) override;

private:
    customizator* item() const;
    /// Works out the cost and what a press takes.
    void price_item(const customizator& c);
    void show_labels(const customizator* c);
    void grey_button(bool grey);

    /// confirm_btn's colour as laid out, restored once an achievement item has left.
    color button_colour_;
    bool greyed_ = false;
};

}  // namespace lf::shop
