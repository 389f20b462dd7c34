#pragma once
// One shop screen's buy box with its labels, and items laid out beside it.
#include <string>

#include "platform/text_label.h"
#include "shop/confirmscript.h"
#include "shop/customizator.h"
#include "shop_fixture.h"

namespace lf::testing {

class item_fixture : public shop_fixture {
protected:
    static constexpr vec2 box_at{0, -2};
    static constexpr color box_colour{0.3f, 0.8f, 0.4f, 1};

    game_object& box_object = plate("box", box_at);
    game_object& buy_label = w.create("buy", &box_object);
    game_object& confirm_label = w.create("confirm", &box_object);
    game_object& price_tag = w.create("cost", &box_object);
    game_object& equipped_label = w.create("equipped", &box_object);
    game_object& achievement_notice = w.create("achievement", &box_object);
    game_object& flash = w.create("notenough");
    animation_player& flash_clip = clips_on(flash, {"not_enough"});
    text_label& price_text = price_tag.add_component<text_label>();
    shop::confirmscript& box = box_object.add_component<shop::confirmscript>();

    item_fixture() {
        box_object.get_component<sprite_renderer>()->set_color(box_colour);
        box.costtext = &price_text;
        box.confirm_text = &confirm_label;
        box.buy_text = &buy_label;
        box.cost_obj = &price_tag;
        box.achievment_text = {&achievement_notice};
        box.confirm_btn = &box_object;
        box.equiped_text = &equipped_label;
        equipped_label.set_active(false);  // only an equip button shows or hides it
        box.notenough = &flash;
    }

    /// An item for K = V at `at`, sharing the box; woken unless `wake` is false.
    shop::customizator& item(const std::string& thing, int value, int price, vec2 at = {3, 1},
                             bool wake = true) {
        game_object& o = plate("item " + thing + std::to_string(value), at);
        auto& c = o.add_component<shop::customizator>();
        c.thingname = thing;
        c.thingcolor = value;
        c.price = price;
        c.confirm = &box;
        if (wake) {
            o.set_active(true);
            box_object.set_active(true);
            frames();
        }
        return c;
    }
    void press_box() { tap(box_at); }
    int32_t money() const { return key("money"); }

    /// Which of the box's labels show: buy, confirm, price tag, equipped, achievement.
    std::string labels() const {
        std::string shown;
        for (const game_object* o :
             {&buy_label, &confirm_label, &price_tag, &equipped_label, &achievement_notice})
            if (o->active_in_hierarchy()) shown += (shown.empty() ? "" : " ") + o->name();
        return shown;
    }
};

}  // namespace lf::testing
