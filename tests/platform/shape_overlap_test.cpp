// The quick overlap test of trigger reports against Box2D's own: boxes along the axes, tilted
// boxes, turned bodies and circles, placed around the distance where they start to touch, as
// placed from the shapes and from their body boxes.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/shape_overlap.h"

namespace lf::testing {
namespace {

using geometry2d::shapes_overlap;

struct shape_kind {
    const char* name;
    float tilt;        ///< the box's own angle in its body, radians
    float body_angle;  ///< radians
    bool circle;
    b2Vec2 offset{0, 0};  ///< the box's centre in its body
};

class shape_overlap : public ::testing::Test {
protected:
    b2World world{b2Vec2(0, 0)};

    b2Fixture& make(const shape_kind& k, b2Vec2 at, b2Vec2 half) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = at;
        d.angle = k.body_angle;
        b2Body* body = world.CreateBody(&d);
        b2PolygonShape box;
        b2CircleShape round;
        box.SetAsBox(half.x, half.y, k.offset, k.tilt);
        round.m_radius = half.x;
        b2FixtureDef f;
        f.shape = k.circle ? static_cast<const b2Shape*>(&round) : &box;
        f.isSensor = true;
        return *body->CreateFixture(&f);
    }

    static bool quick_says(const b2Fixture& a, const b2Fixture& b) {
        return shapes_overlap(geometry2d::place(*a.GetShape(), a.GetBody()->GetTransform()),
                              geometry2d::place(*b.GetShape(), b.GetBody()->GetTransform()));
    }

    /// The same, with each shape placed from its body box where it can be.
    static bool boxed_says(const b2Fixture& a, const b2Fixture& b) {
        auto placed = [](const b2Fixture& f) {
            return geometry2d::place(geometry2d::body_box_of(*f.GetShape()), *f.GetShape(), f.GetBody()->GetTransform());
        };
        return shapes_overlap(placed(a), placed(b));
    }

    static bool box2d_says(const b2Fixture& a, const b2Fixture& b) {
        return b2TestOverlap(a.GetShape(), 0, b.GetShape(), 0, a.GetBody()->GetTransform(),
                             b.GetBody()->GetTransform());
    }

    /// Slides `b` along its direction from `a` to where the two start to touch, then `by` on.
    static void move_near_touching(const b2Fixture& a, b2Fixture& b, float by) {
        b2Body& body = *b.GetBody();
        b2Vec2 dir = body.GetPosition();
        if (dir.Normalize() < 1e-3f) dir = {1, 0};
        float in = 0, out = 20;
        for (int i = 0; i < 40; ++i) {
            const float mid = (in + out) / 2;
            body.SetTransform(mid * dir, body.GetAngle());
            (box2d_says(a, b) ? in : out) = mid;
        }
        body.SetTransform((out + by) * dir, body.GetAngle());
    }
};

TEST_F(shape_overlap, agrees_with_box2d_on_every_kind_of_pair_near_and_far) {
    const shape_kind kinds[] = {
        {"box along the axes", 0, 0, false},
        {"box along the axes off its body's centre", 0, 0, false, {0.7f, -0.4f}},
        {"tilted box", 0.4f, 0, false},
        {"box on a turned body", 0, 0.7f, false},
        {"box turned half round", 0, b2_pi, false},
        {"circle", 0, 0, true},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> size(0.05f, 3), place(-4, 4);
    for (const shape_kind& ka : kinds)
        for (const shape_kind& kb : kinds) {
            SCOPED_TRACE(std::string(ka.name) + " against " + kb.name);
            int touching = 0, apart = 0;
            for (int i = 0; i < 400; ++i) {
                b2Fixture& a = make(ka, {0, 0}, {size(random), size(random)});
                b2Fixture& b = make(kb, {place(random), place(random)}, {size(random), size(random)});
                // Every other pair is moved to just inside or just outside the touching distance.
                if (i % 2) move_near_touching(a, b, i % 4 == 1 ? -1e-3f : 1e-3f);
                const bool expected = box2d_says(a, b);
                const b2Vec2 at = b.GetBody()->GetPosition();
                EXPECT_EQ(quick_says(a, b), expected) << "at " << at.x << ", " << at.y;
                EXPECT_EQ(boxed_says(a, b), expected) << "placed from body boxes, at " << at.x << ", " << at.y;
                (expected ? touching : apart)++;
                world.DestroyBody(a.GetBody());
                world.DestroyBody(b.GetBody());
            }
            EXPECT_GT(touching, 20);
            EXPECT_GT(apart, 20);
        }
}

TEST_F(shape_overlap, boxes_along_the_axes_touch_within_their_radii_but_not_diagonally_beyond_them) {
    // Box2D rounds polygons by a skin; boxes a hair apart still touch, corner to corner the
    // skins reach less far.
    const shape_kind plain{"box", 0, 0, false};
    const float skin = 2 * b2_polygonRadius;
    struct case_ {
        const char* name;
        b2Vec2 at;
        bool touching;
    };
    const case_ cases[] = {
        {"sides meeting", {2, 0}, true},
        {"a gap inside the skins", {2 + 0.9f * skin, 0}, true},
        {"a gap beyond the skins", {2 + 1.1f * skin, 0}, false},
        {"corners apart inside the skins on each axis but not together",
         {2 + 0.8f * skin, 2 + 0.8f * skin}, false},
        {"corners apart well inside the skins", {2 + 0.6f * skin, 2 + 0.6f * skin}, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        b2Fixture& a = make(plain, {0, 0}, {1, 1});
        b2Fixture& b = make(plain, c.at, {1, 1});
        EXPECT_EQ(quick_says(a, b), c.touching);
        EXPECT_EQ(box2d_says(a, b), c.touching);
        world.DestroyBody(a.GetBody());
        world.DestroyBody(b.GetBody());
    }
}

}  // namespace
}  // namespace lf::testing
