// Component types by name, with their fields and operations, so that scene files can create
// components and set their values, and delayed calls and UI bindings can call an operation by
// name. Register each type once (at start-up, before loading scenes):
//
//   engine::TypeRegistry::instance().add<Spinner>("Spinner")
//       .field("speed", &Spinner::speed)
//       .field("target", &Spinner::target)     // Handle<Object>: an object id in the file
//       .method("reverse", &Spinner::reverse);  // void() or void(float|int|bool|string)
//
// A type derived from a registered base lists it: add<Page, AbstractPage>("Page") inherits the
// base's fields and methods.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/NumberCast.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace engine {

class Engine;

using Json = nlohmann::json;

// The value passed to an operation called by name (a slider's value, a toggle's flag).
using CallArg = std::variant<std::monostate, float, int, bool, std::string>;

// Reading a scene file, a prefab or a copied object: resolves references once every object
// exists and names the file and object in errors.
class LoadContext {
  public:
    LoadContext(Engine& engine, std::string source) : engine_(engine), source_(std::move(source)) {}
    Engine& engine() const { return engine_; }
    ResourceStore& resources() const;
    const std::string& source() const { return source_; }
    std::string where() const;  // "file: object 'X', component Y, key 'z'"
    [[noreturn]] void fail(const std::string& message) const;

    // Object references: a string id (or name path) from a file, or {"$copy": n} from a copy.
    Object* resolveObject(const Json& ref) const;
    void defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }

    // Filled by the loader.
    std::map<std::string, Object*> ids;        // "id" -> object made from this document
    std::vector<Handle<Object>> copySources;   // for copies: original objects by number
    std::map<const Object*, Object*> copyMap;  // original -> its copy
    std::string currentObject, currentComponent, currentKey;
    std::vector<Object*> made;  // every object made, in document order
    void runFixups();

  private:
    Engine& engine_;
    std::string source_;
    std::vector<std::function<void()>> fixups_;
};

// Writing a live object for copying: references become numbers into `objects`.
class SaveContext {
  public:
    Json refTo(const Object* o);
    std::vector<Handle<Object>> objects;
};

// How a field's C++ type reads from and writes to JSON. Specialise for new value types.
template <class T, class = void>
struct FieldCodec;

// Enumerations are written by value name; register the names once.
template <class E>
struct EnumNames {
    static std::vector<std::pair<std::string, int>>& table() {
        static std::vector<std::pair<std::string, int>> t;
        return t;
    }
    static void set(std::vector<std::pair<std::string, int>> names) { table() = std::move(names); }
    static const std::string* nameOf(E value) {
        for (auto& [n, v] : table())
            if (v == static_cast<int>(value)) return &n;
        return nullptr;
    }
    static bool parse(const std::string& name, E& out) {
        for (auto& [n, v] : table())
            if (n == name) {
                out = static_cast<E>(v);
                return true;
            }
        return false;
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(void*, const Json&, LoadContext&)> read;
    std::function<Json(const void*, SaveContext&)> write;
};

struct MethodInfo {
    std::string name;
    std::function<void(void*, const CallArg&)> call;
    bool takesArg = false;
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> make;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* findField(const std::string& n) const;
    const MethodInfo* findMethod(const std::string& n) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const Json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T*>(obj)->*member, ctx);
        };
        f.write = [member](const void* obj, SaveContext& ctx) {
            return FieldCodec<F>::write(static_cast<const T*>(obj)->*member, ctx);
        };
        replace(info_.fields, std::move(f));
        return *this;
    }
    TypeBuilder& method(const std::string& name, void (T::*fn)()) {
        replace(info_.methods,
                MethodInfo{name, [fn](void* o, const CallArg&) { (static_cast<T*>(o)->*fn)(); },
                           false});
        return *this;
    }
    template <class A>
    TypeBuilder& method(const std::string& name, void (T::*fn)(A)) {
        using V = std::decay_t<A>;
        replace(info_.methods, MethodInfo{name,
                                          [fn](void* o, const CallArg& arg) {
                                              (static_cast<T*>(o)->*fn)(argAs<V>(arg));
                                          },
                                          true});
        return *this;
    }

  private:
    template <class V>
    static V argAs(const CallArg& a) {
        if (auto* p = std::get_if<V>(&a)) return *p;
        if constexpr (std::is_arithmetic_v<V>) {
            if (auto* f = std::get_if<float>(&a)) return static_cast<V>(*f);
            if (auto* i = std::get_if<int>(&a)) return static_cast<V>(*i);
            if (auto* b = std::get_if<bool>(&a)) return static_cast<V>(*b);
        }
        return V{};
    }
    template <class X>
    static void replace(std::vector<X>& list, X item) {
        for (auto& x : list)
            if (x.name == item.name) {
                x = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }
    TypeInfo& info_;
};

class TypeRegistry {
  public:
    static TypeRegistry& instance();

    template <class T, class Base = void>
    TypeBuilder<T> add(const std::string& name) {
        TypeInfo& info = byName_[name];
        info.name = name;
        info.type = std::type_index(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.make = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (!std::is_void_v<Base>) {
            if (const TypeInfo* b = find(std::type_index(typeid(Base)))) {
                info.fields.insert(info.fields.begin(), b->fields.begin(), b->fields.end());
                info.methods.insert(info.methods.begin(), b->methods.begin(), b->methods.end());
            }
        }
        byType_[info.type] = &info;
        return TypeBuilder<T>(info);
    }
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* typeOf(const Component& c) const;

    // Calls a registered operation of `c` by name; false (and an error logged) if it has none.
    bool call(Component& c, const std::string& method, const CallArg& arg = {}) const;

  private:
    std::map<std::string, TypeInfo> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// Registers the engine's own component types (done by the Engine constructor).
void registerCoreTypes();

// ---- codecs -----------------------------------------------------------------------------

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void read(const Json& j, T& out, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean() && !j.is_number()) ctx.fail("expected true or false");
            out = j.is_boolean() ? j.get<bool>() : j.get<double>() != 0;
        } else {
            if (!j.is_number()) ctx.fail("expected a number, got " + j.dump());
            const std::optional<T> v = jsonNumber<T>(j);
            if (!v) ctx.fail("the number " + j.dump() + " is out of range here");
            out = *v;
        }
    }
    static Json write(const T& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a string, got " + j.dump());
        out = j.get<std::string>();
    }
    static Json write(const std::string& v, SaveContext&) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const Json& j, E& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            const auto v = jsonNumber<std::underlying_type_t<E>>(j);
            if (!v) ctx.fail("the value " + j.dump() + " is out of range here");
            out = static_cast<E>(*v);
        } else if (j.is_string()) {
            if (!EnumNames<E>::parse(j.get<std::string>(), out))
                ctx.fail("unknown value '" + j.get<std::string>() + "'");
        } else {
            ctx.fail("expected a value name or number, got " + j.dump());
        }
    }
    static Json write(const E& v, SaveContext&) {
        if (const std::string* n = EnumNames<E>::nameOf(v)) return *n;
        return static_cast<int>(v);
    }
};

template <int N>
struct VecCodec {
    template <class V>
    static void read(const Json& j, V& out, LoadContext& ctx) {
        if (!j.is_array() || j.size() < N) ctx.fail("expected " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            const std::optional<float> v = jsonNumber<float>(j[i]);
            if (!v) ctx.fail("expected finite numbers in " + j.dump());
            out[i] = *v;
        }
    }
    template <class V>
    static Json write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& o, LoadContext& c) { VecCodec<2>::read(j, o, c); }
    static Json write(const Vec2& v, SaveContext&) { return VecCodec<2>::write(v); }
};
template <>
struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& o, LoadContext& c) { VecCodec<3>::read(j, o, c); }
    static Json write(const Vec3& v, SaveContext&) { return VecCodec<3>::write(v); }
};
// Colours: [r, g, b] or [r, g, b, a] (0..1), or "#rrggbb" / "#rrggbbaa". parseColor is the
// same rule for readers outside a scene file; false when the value is no colour.
bool parseColor(const Json& j, Vec4& out);
template <>
struct FieldCodec<Vec4> {
    static void read(const Json& j, Vec4& o, LoadContext& c);
    static Json write(const Vec4& v, SaveContext&) { return VecCodec<4>::write(v); }
};
// Rotations: an Euler triple [x, y, z] in degrees, or a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quat> {
    static void read(const Json& j, Quat& o, LoadContext& c);
    static Json write(const Quat& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list, got " + j.dump());
        out.clear();
        out.resize(j.size());  // sized first: deferred references keep element addresses
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], out[i], ctx);
    }
    static Json write(const std::vector<T>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::write(x, ctx));
        return a;
    }
};

// References to objects, transforms and components: the object's id in the file.
template <>
struct FieldCodec<Handle<Object>> {
    static void read(const Json& j, Handle<Object>& out, LoadContext& ctx);
    static Json write(const Handle<Object>& v, SaveContext& ctx) { return ctx.refTo(v.get()); }
};
template <>
struct FieldCodec<Handle<Transform>> {
    static void read(const Json& j, Handle<Transform>& out, LoadContext& ctx);
    static Json write(const Handle<Transform>& v, SaveContext& ctx) {
        return ctx.refTo(v ? &v->object() : nullptr);
    }
};
// Any component type: the first component of that type on the referenced object.
template <class C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(const Json& j, Handle<C>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        std::string where = ctx.where();
        ctx.defer([&out, j, &ctx, where] {
            Object* o = ctx.resolveObject(j);
            if (!o) throw ContentError(where + ": broken reference " + j.dump());
            C* c = o->getComponent<C>();
            if (!c)
                throw ContentError(where + ": object '" + o->name() +
                                   "' has no component of the referenced type");
            out = c;
        });
    }
    static Json write(const Handle<C>& v, SaveContext& ctx) {
        return ctx.refTo(v ? &v->object() : nullptr);
    }
};
// Assets from the resource store: the resource path. A missing resource is a content error.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void read(const Json& j, std::shared_ptr<A>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("expected a resource path, got " + j.dump());
        out = ctx.resources().template load<A>(j.get<std::string>());
        if (!out) ctx.fail("missing resource '" + j.get<std::string>() + "'");
    }
    static Json write(const std::shared_ptr<A>& v, SaveContext&) {
        return v ? Json(v->path) : Json();
    }
};

}  // namespace engine
