#pragma once
// Field descriptions: a component lists its fields once in describe(), and that one list
// loads them from scene files, writes them to the dump and copies them into template copies.
// Each field type has a field_traits specialization; new types (assets) add their own.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace lf {

/// What a field loader may ask: resolving references written in a scene file.
class load_context {
public:
    virtual ~load_context() = default;
    /// The object at `path` within the file being loaded; throws field_error if none.
    virtual game_object& object_at(std::string_view path) = 0;
    /// The template named `name`, loaded on first use.
    virtual game_object& template_named(std::string_view name) = 0;
};

/// Maps objects of a template to their copies, so references inside a copy point into it.
class clone_map {
public:
    virtual ~clone_map() = default;
    virtual game_object* map(game_object* original) const = 0;
};

/// Thrown by field loaders; the scene loader adds where it happened.
struct field_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What a reference field refers to: one entry per reference (nullptr when it is unset).
using referent_list = std::vector<const game_object*>;

struct field_ops {
    const char* type_name;
    void (*load)(const nlohmann::json&, void* field, load_context&);
    nlohmann::json (*dump)(const void* field);
    void (*copy)(const void* from, void* to, const clone_map&);
    /// Reference fields only (else nullptr): appends what the field refers to.
    void (*referents)(const void* field, referent_list& out);
};

template <class T>
struct field_traits;  // load(json, T&, ctx), dump(const T&), copy(from, to, map), name;
                      // references also referents(const T&, referent_list&)

template <class T>
concept reference_field = requires(const T& v, referent_list& out) { field_traits<T>::referents(v, out); };

template <class T>
const field_ops* ops_of() {
    static const field_ops ops{
        field_traits<T>::name,
        [](const nlohmann::json& j, void* f, load_context& c) { field_traits<T>::load(j, *static_cast<T*>(f), c); },
        [](const void* f) { return field_traits<T>::dump(*static_cast<const T*>(f)); },
        [](const void* from, void* to, const clone_map& m) {
            field_traits<T>::copy(*static_cast<const T*>(from), *static_cast<T*>(to), m);
        },
        [] {
            if constexpr (reference_field<T>)
                return +[](const void* f, referent_list& out) { field_traits<T>::referents(*static_cast<const T*>(f), out); };
            else
                return static_cast<void (*)(const void*, referent_list&)>(nullptr);
        }()};
    return &ops;
}

/// What the loader demands of a reference field once a file is loaded (see scene_files.md).
struct field_rule {
    /// The component cannot work without it: it (every entry of an array) must be set.
    bool required = false;
    /// The objects it refers to (a template's root) must carry a component of this type.
    const char* component = nullptr;
};

/// A reference the component cannot work without.
inline constexpr field_rule required{.required = true};
/// A reference the component cannot work without, to an object carrying a `type` component.
constexpr field_rule required_with(const char* type) {
    return {.required = true, .component = type};
}

/// Receives a component's fields in declaration order. describe() is called again after a
/// file has loaded, so a rule may depend on the values of other fields.
class field_visitor {
public:
    virtual ~field_visitor() = default;
    virtual void field(const char* name, void* address, const field_ops* ops, field_rule rule) = 0;
    /// The component works only beside a component of `type` on its own object.
    virtual void companion(const char* type) { (void)type; }
    template <class T>
    field_visitor& operator()(const char* name, T& value) {
        field(name, &value, ops_of<T>(), {});
        return *this;
    }
    template <reference_field T>
    field_visitor& operator()(const char* name, T& value, field_rule rule) {
        field(name, &value, ops_of<T>(), rule);
        return *this;
    }
};

struct field_entry {
    const char* name;
    void* address;
    const field_ops* ops;
    field_rule rule;
};

class component;
/// Every described field of `c`, in order.
std::vector<field_entry> fields_of(component& c);
/// The component types `c` needs beside it on its object.
std::vector<const char*> companions_of(component& c);

/// A float as the shortest decimal that reads back the same (0.1f dumps as 0.1).
nlohmann::json json_float(float v);

/// Values that copy as they are (numbers, text, vectors).
template <class T>
struct plain_field {
    static void copy(const T& from, T& to, const clone_map&) { to = from; }
};

template <> struct field_traits<bool> : plain_field<bool> {
    static constexpr const char* name = "bool";
    static void load(const nlohmann::json& j, bool& v, load_context&);
    static nlohmann::json dump(const bool& v) { return v; }
};
template <> struct field_traits<int> : plain_field<int> {
    static constexpr const char* name = "integer";
    static void load(const nlohmann::json& j, int& v, load_context&);
    static nlohmann::json dump(const int& v) { return v; }
};
template <> struct field_traits<int64_t> : plain_field<int64_t> {
    static constexpr const char* name = "64-bit integer";
    static void load(const nlohmann::json& j, int64_t& v, load_context&);
    static nlohmann::json dump(const int64_t& v) { return v; }
};
template <> struct field_traits<float> : plain_field<float> {
    static constexpr const char* name = "number";
    static void load(const nlohmann::json& j, float& v, load_context&);
    static nlohmann::json dump(const float& v) { return json_float(v); }
};
template <> struct field_traits<std::string> : plain_field<std::string> {
    static constexpr const char* name = "string";
    static void load(const nlohmann::json& j, std::string& v, load_context&);
    static nlohmann::json dump(const std::string& v) { return v; }
};
template <> struct field_traits<vec2> : plain_field<vec2> {
    static constexpr const char* name = "2-vector";
    static void load(const nlohmann::json& j, vec2& v, load_context&);
    static nlohmann::json dump(const vec2& v) { return {json_float(v.x), json_float(v.y)}; }
};
template <> struct field_traits<vec3> : plain_field<vec3> {
    static constexpr const char* name = "3-vector";
    static void load(const nlohmann::json& j, vec3& v, load_context&);
    static nlohmann::json dump(const vec3& v) { return {json_float(v.x), json_float(v.y), json_float(v.z)}; }
};
template <> struct field_traits<color> : plain_field<color> {
    static constexpr const char* name = "colour";
    static void load(const nlohmann::json& j, color& v, load_context&);
    static nlohmann::json dump(const color& v) {
        return {json_float(v.r), json_float(v.g), json_float(v.b), json_float(v.a)};
    }
};
/// An object reference: the object's path in the file, or null.
template <> struct field_traits<object_ref> {
    static constexpr const char* name = "object reference";
    static void load(const nlohmann::json& j, object_ref& v, load_context& c);
    static nlohmann::json dump(const object_ref& v);
    static void copy(const object_ref& from, object_ref& to, const clone_map& m);
    static void referents(const object_ref& v, referent_list& out) { out.push_back(v.get()); }
};

template <class T>
struct field_traits<std::vector<T>> {
    static constexpr const char* name = "array";
    static void load(const nlohmann::json& j, std::vector<T>& v, load_context& c) {
        if (!j.is_array()) throw field_error("expected an array");
        v.assign(j.size(), T{});
        // Through a plain element, so that std::vector<bool>'s packed elements load too.
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                T element{};
                field_traits<T>::load(j[i], element, c);
                v[i] = std::move(element);
            } catch (const field_error& e) {
                throw field_error("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static nlohmann::json dump(const std::vector<T>& v) {
        auto out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(field_traits<T>::dump(e));
        return out;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const clone_map& m) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            T element{};
            field_traits<T>::copy(from[i], element, m);
            to[i] = std::move(element);
        }
    }
    static void referents(const std::vector<T>& v, referent_list& out)
        requires reference_field<T>
    {
        for (const auto& e : v) field_traits<T>::referents(e, out);
    }
};

}  // namespace lf
