/*
 * Checks three sets of small helpers: 32-bit arithmetic that wraps, seeded random draws, and
 * numbers turned into text. Most cases are tables of inputs and exact results, with some rules
 * settled at compile time by static_assert. The random draws come from one shared generator, so
 * tests that judge a sequence or a distribution seed it first and give the same result on each
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/random.h"
#include "platform/text_format.h"
#include "platform/wrapping.h"

namespace {

constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

// --- wrapping ---------------------------------------------------------------------------------

struct wrap_case {
    // The results are a + b, a - b and a * b, each reduced modulo 2^32 and read back as signed.
    int32_t a, b, sum, difference, product;
};

TEST(wrapping, matches_twos_complement_at_the_limits) {
    // For example 65536 * 65536 is 2^32, which leaves 0, and int_max + int_max is 2^32 - 2, which
    // reads as -2.
    const std::vector<wrap_case> cases{
        {1, 2, 3, -1, 2},
        {int_max, 1, int_min, int_max - 1, int_max},
        {int_min, -1, int_max, int_min + 1, int_min},
        {int_min, int_min, 0, 0, 0},
        {int_max, int_max, -2, 0, 1},
        {0, int_min, int_min, int_min, 0},
        {65536, 65536, 131072, 0, 0},
        {-7, 3, -4, -10, -21},
        {int_max, -1, int_max - 1, int_min, -int_max},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(lf::wrapping_add(c.a, c.b), c.sum);
        EXPECT_EQ(lf::wrapping_sub(c.a, c.b), c.difference);
        EXPECT_EQ(lf::wrapping_mul(c.a, c.b), c.product);
    }
    // Signed overflow is not allowed in a constant expression, so these lines would not compile if
    // the helpers used plain int arithmetic.
    static_assert(lf::wrapping_add(int_max, 1) == int_min);
    static_assert(lf::wrapping_sub(int_min, 1) == int_max);
    static_assert(lf::wrapping_mul(int_min, -1) == int_min);
}

// --- random -----------------------------------------------------------------------------------

TEST(random, same_seed_gives_same_sequence) {
    // Integer and float draws alternate, so both kinds must advance the same seeded sequence for
    // the runs to match.
    const auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(lf::random::range(0, 1000));
            out.push_back(lf::random::range(-5.f, 5.f));
        }
        return out;
    };
    lf::random::seed(1234);
    const auto first = draw();
    lf::random::seed(1234);
    EXPECT_EQ(draw(), first);
    lf::random::seed(1235);
    EXPECT_NE(draw(), first);
}

TEST(random, integer_draw_covers_a_to_b_minus_one_uniformly) {
    lf::random::seed(7);
    std::map<int, int> counts;
    constexpr int draws = 60000;
    // The upper bound is exclusive for integers, which leaves the six values from -3 to 2.
    for (int i = 0; i < draws; ++i) ++counts[lf::random::range(-3, 3)];
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, -3);
    EXPECT_EQ(counts.rbegin()->first, 2);
    for (const auto& [value, count] : counts) {
        // Each value is expected 10000 times, give or take 1000. The natural spread is about 91,
        // so only a real bias would miss.
        EXPECT_NEAR(count, draws / 6, draws / 60) << value;
    }
}

TEST(random, integer_draw_with_empty_range_returns_a) {
    // No seed is needed, as the answer must not depend on the generator. The pair int_max, int_min
    // also has a difference that does not fit in an int.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{
             {5, 5}, {5, 4}, {0, -100}, {int_max, int_min}, {int_min, int_min}}) {
        EXPECT_EQ(lf::random::range(a, b), a) << a << ", " << b;
    }
    EXPECT_EQ(lf::random::range(int_max - 1, int_max), int_max - 1);
    // This range holds 2^32 - 1 values, so its width has to be computed in something wider than
    // int32_t.
    EXPECT_GE(lf::random::range(int_min, int_max), int_min);
}

TEST(random, float_draw_reaches_both_ends) {
    lf::random::seed(99);
    // Only two floats lie in this range, so each end must come out about half of the time.
    const float low = 1.0f, high = std::nextafter(1.0f, 2.0f);
    int lows = 0, highs = 0;
    for (int i = 0; i < 2000; ++i) {
        const float v = lf::random::range(low, high);
        ASSERT_TRUE(v == low || v == high) << v;
        (v == low ? lows : highs)++;
    }
    // About 1000 are expected with a spread near 22, so 800 is a loose bound that still fails if
    // one end is excluded.
    EXPECT_GT(lows, 800);
    EXPECT_GT(highs, 800);
}

TEST(random, float_draw_stays_within_bounds_and_spreads) {
    lf::random::seed(3);
    // Each starts beyond the opposite end of the range, so the first draw replaces both.
    float lowest = 10, highest = -10;
    double sum = 0;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const float v = lf::random::range(-2.f, 6.f);
        ASSERT_GE(v, -2.f);
        ASSERT_LE(v, 6.f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    // About 25 of the 20000 draws should fall within 0.01 of each end.
    EXPECT_LT(lowest, -1.99f);
    EXPECT_GT(highest, 5.99f);
    EXPECT_NEAR(sum / draws, 2.0, 0.1);
    EXPECT_EQ(lf::random::range(4.5f, 4.5f), 4.5f);
    // Reversed bounds are accepted, and the result still lies between them.
    const float reversed = lf::random::range(3.f, 1.f);
    EXPECT_TRUE(reversed >= 1.f && reversed <= 3.f) << reversed;
}

// --- text format ------------------------------------------------------------------------------

template <class T>
concept formats_as_text = requires(T v) {
    lf::to_text(v);
};
static_assert(formats_as_text<int32_t> && formats_as_text<float>);
// Other number types are refused at compile time instead of being converted silently. Two plain
// overloads would still accept bool by promotion to int, so to_text has to exclude it explicitly.
static_assert(!formats_as_text<double> && !formats_as_text<int64_t>);
static_assert(!formats_as_text<unsigned> && !formats_as_text<bool>);

TEST(text_format, whole_numbers_are_plain_decimal) {
    const std::vector<std::pair<int32_t, const char*>> cases{{0, "0"},
                                                             {7, "7"},
                                                             {-7, "-7"},
                                                             {1234567, "1234567"},
                                                             {-1000, "-1000"},
                                                             {int_max, "2147483647"},
                                                             {int_min, "-2147483648"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(lf::to_text(value), text) << value;
}

TEST(text_format, floats_use_up_to_seven_significant_digits) {
    // Seven digits are kept, so 12345678 becomes 1.234568e+07. Exponent form begins at 1e7 and
    // below 0.0001, while 9999999 and 0.0001 stay plain. Negative zero loses its sign.
    const std::vector<std::pair<float, const char*>> cases{{3.0f, "3"},
                                                           {0.5f, "0.5"},
                                                           {1234567.0f, "1234567"},
                                                           {0.1f, "0.1"},
                                                           {-2.5f, "-2.5"},
                                                           {0.0f, "0"},
                                                           {-0.0f, "0"},
                                                           {1.0f / 3.0f, "0.3333333"},
                                                           {2.0f / 3.0f, "0.6666667"},
                                                           {123.456f, "123.456"},
                                                           {-0.25f, "-0.25"},
                                                           {100.0f, "100"},
                                                           {1e7f, "1e+07"},
                                                           {12345678.0f, "1.234568e+07"},
                                                           {0.0001f, "0.0001"},
                                                           {0.00001f, "1e-05"},
                                                           {9999999.0f, "9999999"},
                                                           {1.1f, "1.1"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(lf::to_text(value), text) << value;
}

TEST(text_format, two_decimals_are_always_shown) {
    // The seven-digit limit does not apply here: 1234567 keeps all its digits and gains two zeros.
    // Values are rounded, so 1.236 gives 1.24 and 0.004 gives 0.00.
    const std::vector<std::pair<float, const char*>> cases{
        {0.5f, "0.50"},   {3.0f, "3.00"}, {-2.5f, "-2.50"},           {1.234f, "1.23"},
        {1.236f, "1.24"}, {0.0f, "0.00"}, {1234567.0f, "1234567.00"}, {0.004f, "0.00"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(lf::to_text_2dp(value), text) << value;
}

}  // namespace
