/*
 * Converts document values into typed fields and looks up types, fields and methods at run time.
 * Plain values are parsed at once, while object references are queued and resolved in runFixups,
 * so they may name objects that are made later. For copies, SaveContext writes references as
 * indices into its object list, and LoadContext reads such indices against copySources. Values the
 * codecs reject raise ContentError with their place in the document.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

ResourceStore& LoadContext::resources() const {
    return engine_.resources();
}

// Parts that are empty are left out, giving for example "file: object 'Door', key 'speed'".
std::string LoadContext::where() const {
    std::string w = source_;
    if (!currentObject.empty()) w += ": object '" + currentObject + "'";
    if (!currentComponent.empty()) w += ", component " + currentComponent;
    if (!currentKey.empty()) w += ", key '" + currentKey + "'";
    return w;
}

void LoadContext::fail(const std::string& message) const {
    throw ContentError(where() + ": " + message);
}

Object* LoadContext::resolveObject(const Json& ref) const {
    if (ref.is_object() && ref.contains("$copy")) {
        // A value that is no valid index becomes the list's size, which the range check below
        // rejects.
        const auto n = jsonNumber<std::size_t>(ref["$copy"]).value_or(copySources.size());
        if (n >= copySources.size()) return nullptr;
        Object* original = copySources[n].get();
        // References inside the copied set go to the new copies; an object that was not copied
        // keeps its original as target.
        if (auto it = copyMap.find(original); it != copyMap.end()) return it->second;
        return original;
    }
    if (!ref.is_string()) return nullptr;
    const std::string key = ref.get<std::string>();
    // Ids take precedence over names, and among equal names the first object made wins.
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    for (Object* o : made)
        if (o->name() == key) return o;
    // "Root/Child/...": a child below an object of this document, also inside a prefab copy
    // (whose own objects have no ids here).
    if (const auto slash = key.find('/'); slash != std::string::npos && slash > 0) {
        // Only the first slash splits the key: "Root/Arm/Hand" resolves "Root", then looks for
        // "Arm/Hand" below it. The part before the slash holds no other slash, so this recursion
        // goes one level deep.
        if (Object* root = resolveObject(Json(key.substr(0, slash))))
            if (Transform* t = root->transform().find(key.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

void LoadContext::runFixups() {
    // A fixup may add more (nested references); run until none are left.
    while (!fixups_.empty()) {
        // Moved out before running, because a fixup that defers another would otherwise change the
        // list being walked.
        auto batch = std::move(fixups_);
        fixups_.clear();
        for (auto& f : batch) f();
    }
}

// Gives each object one index however often it is referenced: the first new object in an empty
// list gets {"$copy": 0}, and so does every later mention of it. Null becomes JSON null, which the
// handle codecs read as an empty handle.
Json SaveContext::refTo(const Object* o) {
    if (!o) return nullptr;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].get() == o) return Json{{"$copy", i}};
    objects.emplace_back(const_cast<Object*>(o));
    return Json{{"$copy", objects.size() - 1}};
}

const FieldInfo* TypeInfo::findField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::typeOf(const Component& c) const {
    // typeid on a reference gives the component's concrete class, so a class derived from a
    // registered one is not found unless it is registered too.
    return find(std::type_index(typeid(c)));
}

// The result tells only whether the method was found and run. An unregistered type is logged as
// "?".
bool TypeRegistry::call(Component& c, const std::string& method, const CallArg& arg) const {
    const TypeInfo* t = typeOf(c);
    const MethodInfo* m = t ? t->findMethod(method) : nullptr;
    if (!m) {
        log::error("Trying to call method " + (t ? t->name : std::string("?")) + "." + method +
                   " on '" + c.name() + "': no such operation");
        return false;
    }
    m->call(&c, arg);
    return true;
}

void registerCoreTypes() {
    Animation::registerType();
}

// ---- codecs -----------------------------------------------------------------------------

namespace {
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

bool parseColor(const Json& j, Vec4& o) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float v[4] = {0, 0, 0, 1};
        // i takes 1, 3, 5 and, with alpha, 7, so i / 2 is the channel. "#ff8000" gives 1, 0.502, 0
        // and keeps alpha at 1.
        for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
            const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        o = Vec4(v[0], v[1], v[2], v[3]);
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // Filled separately so that a bad element leaves o untouched. Array values are not limited to
    // 0..1.
    Vec4 c(0, 0, 0, 1);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::optional<float> v = jsonNumber<float>(j[i]);
        if (!v) return false;
        c[static_cast<int>(i)] = *v;
    }
    o = c;
    return true;
}

void FieldCodec<Vec4>::read(const Json& j, Vec4& o, LoadContext& c) {
    if (!parseColor(j, o))
        c.fail("expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + j.dump());
}

void FieldCodec<Quat>::read(const Json& j, Quat& o, LoadContext& c) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        c.fail("expected a rotation [x, y, z] or [x, y, z, w], got " + j.dump());
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::optional<float> x = jsonNumber<float>(j[i]);
        // fail throws, so x holds a value on the next line.
        if (!x) c.fail("expected finite numbers in " + j.dump());
        v[i] = *x;
    }
    // Three numbers are Euler degrees; four are a quaternion.
    if (j.size() == 3) {
        o = euler(v[0], v[1], v[2]);
        return;
    }
    // The constructor takes w first, while the document stores it last.
    const Quat q(v[3], v[0], v[1], v[2]);
    if (!(glm::length(q) > 1e-6f)) c.fail("a rotation quaternion cannot be zero: " + j.dump());
    o = glm::normalize(q);
}

void FieldCodec<Handle<Object>>::read(const Json& j, Handle<Object>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    // Taken now, since the context may be at another object or key when the fixup runs.
    const std::string where = ctx.where();
    // The field and the context are held by reference, so both must stay in place until runFixups;
    // the JSON value is copied.
    ctx.defer([&out, j, &ctx, where] {
        Object* o = ctx.resolveObject(j);
        if (!o) throw ContentError(where + ": broken reference " + j.dump());
        out = o;
    });
}

void FieldCodec<Handle<Transform>>::read(const Json& j, Handle<Transform>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    const std::string where = ctx.where();
    ctx.defer([&out, j, &ctx, where] {
        Object* o = ctx.resolveObject(j);
        if (!o) throw ContentError(where + ": broken reference " + j.dump());
        // The reference names an object, and the handle takes that object's transform.
        out = &o->transform();
    });
}

}  // namespace engine
