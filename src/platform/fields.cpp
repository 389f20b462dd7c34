/*
 * Turns JSON values into typed component fields and back, and gathers a component's field list by
 * running its describe() with a visitor that only records. Each load checks the JSON kind, and the
 * range where one applies, before it assigns the field; a bad value throws field_error and leaves
 * the field as it was. Object references are resolved through the load context, dumped as paths,
 * and remapped by the clone map when copied.
 */
#include "platform/fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/component.h"
#include "platform/game_object.h"

namespace lf {
namespace {
using nlohmann::json;

/// A number that a float holds (a larger one would load as inf and break the physics).
float in_float_range(const json& j) {
    const double v = j.get<double>();
    // The check comes before the cast because converting a double beyond the float range is
    // undefined in C++.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw field_error("the number " + j.dump() + " is beyond the range of a float");
    return static_cast<float>(v);
}

float number(const json& j) {
    if (!j.is_number()) throw field_error("expected a number");
    return in_float_range(j);
}

// `out` must have room for n values. A bad element throws after earlier ones were written, so
// callers pass a local array and assign the field only on success.
void numbers(const json& j, size_t n, float* out, const char* what) {
    if (!j.is_array() || j.size() != n) throw field_error(std::string("expected ") + what);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw field_error(std::string("expected ") + what);
        out[i] = in_float_range(j[i]);
    }
}

class collector : public field_visitor {
public:
    std::vector<field_entry> entries;
    std::vector<const char*> companions;
    void field(const char* name, void* address, const field_ops* ops, field_rule rule) override {
        entries.push_back({name, address, ops, rule});
    }
    void companion(const char* type) override { companions.push_back(type); }
};
}  // namespace

json json_float(float v) {
    // JSON has no infinity or NaN, so these are written as null.
    if (!std::isfinite(v)) return nullptr;
    char text[32];
    // Widening 0.1f straight to double would dump 0.10000000149011612. The shortest float text,
    // "0.1", read back as a double gives 0.1. to_chars writes no terminator, hence the string
    // built from the range.
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// The entries hold addresses inside `c`, so they are usable only while it lives.
std::vector<field_entry> fields_of(component& c) {
    collector v;
    c.describe(v);
    return std::move(v.entries);
}

std::vector<const char*> companions_of(component& c) {
    collector v;
    c.describe(v);
    return std::move(v.companions);
}

void field_traits<bool>::load(const json& j, bool& v, load_context&) {
    if (!j.is_boolean()) throw field_error("expected true or false");
    v = j.get<bool>();
}

void field_traits<int>::load(const json& j, int& v, load_context&) {
    if (j.is_number_integer()) {
        auto x = j.get<int64_t>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            throw field_error("integer out of the 32-bit range");
        v = static_cast<int>(x);
        return;
    }
    // Whole numbers written as floats count too: 3.0 and 1e3 load, 3.5 does not. The size limit
    // keeps the cast to int defined.
    if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
        std::fabs(j.get<double>()) < 2147483648.0) {
        v = static_cast<int>(j.get<double>());
        return;
    }
    throw field_error("expected a whole number");
}

void field_traits<int64_t>::load(const json& j, int64_t& v, load_context&) {
    if (j.is_number_integer()) {
        // An unsigned value above the signed maximum would turn negative in the conversion, so
        // 9223372036854775808 is refused first.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw field_error("integer out of the 64-bit range");
        v = j.get<int64_t>();
        return;
    }
    // 2^63 is exact as a double; every whole value below it in size fits.
    constexpr double limit = 9223372036854775808.0;
    if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() && std::fabs(j.get<double>()) < limit) {
        v = static_cast<int64_t>(j.get<double>());
        return;
    }
    throw field_error("expected a whole number");
}

void field_traits<float>::load(const json& j, float& v, load_context&) { v = number(j); }

void field_traits<std::string>::load(const json& j, std::string& v, load_context&) {
    if (!j.is_string()) throw field_error("expected a string");
    v = j.get<std::string>();
}

void field_traits<vec2>::load(const json& j, vec2& v, load_context&) {
    float f[2];
    numbers(j, 2, f, "an array of 2 numbers");
    v = {f[0], f[1]};
}

void field_traits<vec3>::load(const json& j, vec3& v, load_context&) {
    float f[3];
    numbers(j, 3, f, "an array of 3 numbers");
    v = {f[0], f[1], f[2]};
}

void field_traits<color>::load(const json& j, color& v, load_context&) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        auto s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            throw field_error("expected a colour as \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        // The digits were checked above, so stoi cannot fail here. "#ff8000" gives 1, 128/255
        // (about 0.502) and 0, with alpha 1 because no alpha digits follow.
        auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    // Three numbers mean an opaque colour. Array values are taken as written, not divided by 255;
    // any other length falls through to the four-number check, which throws unless it is 4.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        numbers(j, 3, f, "a colour as [r, g, b] or [r, g, b, a]");
        v = {f[0], f[1], f[2], 1};
        return;
    }
    float f[4];
    numbers(j, 4, f, "a colour as [r, g, b, a] or \"#rrggbb\"");
    v = {f[0], f[1], f[2], f[3]};
}

void field_traits<object_ref>::load(const json& j, object_ref& v, load_context& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw field_error("expected the path of an object (a string) or null");
    v = &c.object_at(j.get<std::string>());
}

json field_traits<object_ref>::dump(const object_ref& v) {
    return v ? json(v->path()) : json(nullptr);
}

void field_traits<object_ref>::copy(const object_ref& from, object_ref& to, const clone_map& m) {
    // An unset reference stays unset without asking the map.
    to = from ? m.map(from.get()) : nullptr;
}

}  // namespace lf
