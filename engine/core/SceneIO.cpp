/*
 * Turns JSON object descriptions into objects in a scene, and live objects back into such
 * descriptions. Building recurses through a description and its children, while a LoadContext
 * carries the object, component and key being read, so that an error can name them. The context
 * also gathers the ids that references are resolved against, which is why runFixups has to come
 * after the build. Prefabs and copies made at run time keep their root inactive until that is
 * done. A copy is first written out as a description and then built like any other.
 */
#include "engine/core/SceneIO.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <set>

namespace engine {
namespace {

// A plain object entry with a key outside this set is refused, so a key that buildObject learns to
// read must be added here too. "$src" is there because serialize writes it into the descriptions
// used for copies.
const std::set<std::string> kObjectKeys = {"name",     "id",       "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "prefab",   "$src"};

// A missing key leaves that part of the transform as it was. An entry that uses a prefab can
// therefore move the instance and still keep the prefab's own rotation and scale.
void readTransform(const Json& d, Object& o, LoadContext& ctx) {
    Transform& t = o.transform();
    if (d.contains("position")) {
        ctx.currentKey = "position";
        Vec3 p;
        FieldCodec<Vec3>::read(d["position"], p, ctx);
        t.setLocalPosition(p);
    }
    if (d.contains("rotation")) {
        ctx.currentKey = "rotation";
        Quat q;
        FieldCodec<Quat>::read(d["rotation"], q, ctx);
        t.setLocalRotation(q);
    }
    if (d.contains("scale")) {
        ctx.currentKey = "scale";
        Vec3 s;
        FieldCodec<Vec3>::read(d["scale"], s, ctx);
        t.setLocalScale(s);
    }
}

// Takes a layer number or a layer name. The -1 start value stands for "not understood": 2.5 is
// neither an integer nor a string, so it stays -1 and fails the same range check as 32 does.
void readLayer(const Json& d, Object& o, LoadContext& ctx) {
    if (!d.contains("layer")) return;
    const Json& l = d["layer"];
    int layer = -1;
    if (l.is_number_integer())
        layer = jsonNumber<int>(l).value_or(-1);
    else if (l.is_string())
        layer = layers::nameToLayer(l.get<std::string>());
    if (layer < 0 || layer > 31) ctx.fail("unknown layer " + l.dump());
    o.setLayer(layer);
}

void readComponents(const Json& list, Object& o, LoadContext& ctx) {
    if (!list.is_array()) ctx.fail("\"components\" must be a list");
    for (const Json& cd : list) {
        if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string())
            ctx.fail("a component needs a \"type\"");
        const std::string type = cd["type"].get<std::string>();
        ctx.currentComponent = type;
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info) ctx.fail("unknown component type '" + type + "'");
        // A type can be registered without a maker; it is known by name but has no way to be
        // created here.
        if (!info->make) ctx.fail("component type '" + type + "' cannot be made from a file");
        std::unique_ptr<Component> c = info->make();
        for (auto it = cd.begin(); it != cd.end(); ++it) {
            if (it.key() == "type") continue;
            ctx.currentKey = it.key();
            // Handled on the component itself before the field lookup, so "enabled" need not be
            // among the type's registered fields.
            if (it.key() == "enabled") {
                bool en = true;
                FieldCodec<bool>::read(it.value(), en, ctx);
                c->setEnabled(en);
                continue;
            }
            const FieldInfo* f = info->findField(it.key());
            if (!f) ctx.fail("unknown field '" + it.key() + "'");
            f->read(c.get(), it.value(), ctx);
        }
        ctx.currentKey.clear();
        // Added after its keys have all been read. If one of them fails, the unique_ptr frees the
        // component and the object never receives it.
        o.addComponent(std::move(c));
        ctx.currentComponent.clear();
    }
}

}  // namespace

// The result refers into `doc`, so the document must outlive its use.
const Json& SceneIO::objectList(const Json& doc, const std::string& source) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(source + ": a scene file needs an \"objects\" list");
    return doc["objects"];
}

// Children come back through this function too, so a JSON exception is turned into a content error
// at the innermost level, while ctx still names the child that caused it.
Object* SceneIO::build(Engine& engine, Scene& scene, const Json& d, Transform* parent,
                       LoadContext& ctx, const std::string& parentPath, bool* holdActive) {
    // A value of the wrong kind that a reader below takes without looking is still a content
    // error naming the file, object, component and key, never an escaping JSON exception.
    try {
        return buildObject(engine, scene, d, parent, ctx, parentPath, holdActive);
    } catch (const Json::exception& e) {
        std::string why = e.what();
        // For example "[json.exception.type_error.302] type must be number" becomes "type must be
        // number". Text without "] " is kept whole.
        if (const auto close = why.find("] "); close != std::string::npos)
            why = why.substr(close + 2);  // drop the library's "[json.exception...]" tag
        ctx.fail("unusable value (" + why + ")");
    }
}

Object* SceneIO::buildObject(Engine& engine, Scene& scene, const Json& d, Transform* parent,
                             LoadContext& ctx, const std::string& parentPath, bool* holdActive) {
    if (!d.is_object())
        throw ContentError(ctx.source() + ": an object entry must be a JSON object");
    // Put back on the normal return, so that errors after a child name its parent again. A throw
    // skips that step and leaves ctx naming the object that failed.
    const std::string savedObject = ctx.currentObject;
    ctx.currentComponent.clear();
    ctx.currentKey.clear();
    // Checked before d.value below, which would throw a JSON exception without the object's path.
    // A name of 5 under "Car" is reported as "Car/5".
    if (d.contains("name") && !d["name"].is_string()) {
        const std::string shown = d["name"].dump();
        ctx.currentObject = parentPath.empty() ? shown : parentPath + "/" + shown;
        ctx.currentKey = "name";
        ctx.fail("expected a string, got " + d["name"].dump());
    }
    std::string name = d.value("name", std::string());
    Object* o = nullptr;
    if (d.contains("prefab")) {
        if (!d["prefab"].is_string()) ctx.fail("\"prefab\" must be a resource path");
        const std::string path = d["prefab"].get<std::string>();
        ctx.currentObject = name.empty() ? path : name;
        auto prefab = ctx.resources().load<JsonAsset>(path);
        if (!prefab) ctx.fail("missing prefab '" + path + "'");
        const Json& root = prefab->json.contains("object") ? prefab->json["object"] : prefab->json;
        // The prefab gets its own context, so its ids and references are resolved among its own
        // objects, and two instances can use the same ids without clashing. Of the objects built
        // from the prefab file, the outer context learns just the root, registered further down.
        LoadContext inner(engine, prefab->file);
        try {
            o = build(engine, scene, root, parent, inner, {}, holdActive);
            inner.runFixups();
        } catch (const ContentError& e) {
            // Name the object that uses the prefab as well as the prefab's own file.
            ctx.fail(std::string("in prefab: ") + e.what());
        }
        if (!name.empty()) o->setName(name);
    } else {
        if (name.empty()) name = "Object";
        ctx.currentObject = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!kObjectKeys.count(it.key())) ctx.fail("unknown object key '" + it.key() + "'");
        auto owned = std::make_unique<Object>(engine, name);
        o = owned.get();
        // True is the value that stands when the description has no "active" key.
        if (holdActive) {
            *holdActive = true;
            o->activeSelf_ = false;
        }
        o->scene_ = &scene;
        // The scene owns the object from here on, so after a later failure it stays in the scene
        // until the caller removes it. It goes in before its children, an order buildLive depends
        // on.
        scene.objects_.push_back(std::move(owned));
        if (parent) {
            o->transform().parent_ = parent;
            parent->children_.push_back(&o->transform());
        }
    }
    if (parent && o->transform().parent() != parent) o->transform().setParent(parent, false);
    const std::string path = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
    ctx.made.push_back(o);
    // emplace keeps the first entry: with two roots named "Rock", the path "Rock" means the
    // earlier one, and this is no error.
    ctx.ids.emplace(path, o);
    if (d.contains("id")) {
        if (!d["id"].is_string()) ctx.fail("\"id\" must be a string");
        // An explicit id must be unique, also against paths already registered. An id equal to the
        // object's own path is accepted, since that entry already points to the same object.
        if (!ctx.ids.emplace(d["id"].get<std::string>(), o).second &&
            ctx.ids[d["id"].get<std::string>()] != o)
            ctx.fail("duplicate id '" + d["id"].get<std::string>() + "'");
    }
    // The number is an index into copySources, and the object is recorded as the copy of that
    // source. An unusable number falls back to the list's size, which is out of range and so
    // ignored.
    if (d.contains("$src")) {
        const auto n = jsonNumber<std::size_t>(d["$src"]).value_or(ctx.copySources.size());
        if (n < ctx.copySources.size())
            if (Object* src = ctx.copySources[n].get()) ctx.copyMap[src] = o;
    }
    if (d.contains("active")) {
        ctx.currentKey = "active";
        bool a = true;
        FieldCodec<bool>::read(d["active"], a, ctx);
        // A held root must not become active yet, so its flag goes to the caller. For a prefab
        // entry this replaces the value the prefab's own description gave.
        if (holdActive)
            *holdActive = a;
        else
            o->activeSelf_ = a;
    }
    ctx.currentKey = "layer";
    readLayer(d, *o, ctx);
    readTransform(d, *o, ctx);
    ctx.currentKey.clear();
    if (d.contains("components")) readComponents(d["components"], *o, ctx);
    if (d.contains("children")) {
        ctx.currentKey = "children";
        if (!d["children"].is_array()) ctx.fail("\"children\" must be a list");
        ctx.currentKey.clear();
        // holdActive is not passed on: children take their own flags directly, since an inactive
        // root already keeps them from waking.
        for (const Json& ch : d["children"]) build(engine, scene, ch, &o->transform(), ctx, path);
    }
    ctx.currentObject = savedObject;
    return o;
}

namespace {

// Builds a description as a live object under `parent`: made inactive, references resolved,
// then switched to its own active flag so the components wake with everything in place.
Object* buildLive(Engine& engine, const Json& desc, Transform* parent, LoadContext& ctx) {
    Scene& scene = parent ? *parent->object().scene() : engine.scenes().ensureActiveScene();
    Object* o = nullptr;
    bool wanted = true;
    // Objects are appended root first. With 12 objects before the build, the new root is at index
    // 12, and a count still at 12 after a failure means there is nothing to drop.
    const std::size_t before = scene.objects().size();
    try {
        o = SceneIO::build(engine, scene, desc, parent, ctx, {}, &wanted);
        ctx.runFixups();
    } catch (...) {
        // Nothing woke yet (the root was held inactive): drop what was made and report.
        if (scene.objects().size() > before) engine.destroy(scene.objects()[before].get());
        throw;
    }
    if (wanted) o->setActive(true);
    return o;
}

}  // namespace

// Content errors are logged and give null, so callers must check the result. The description may
// be the whole document or sit under its "object" key.
Object* SceneIO::instantiatePrefab(Engine& engine, const JsonAsset& prefab, Transform* parent) {
    const Json& root = prefab.json.contains("object") ? prefab.json["object"] : prefab.json;
    LoadContext ctx(engine, prefab.file.empty() ? prefab.path : prefab.file);
    try {
        return buildLive(engine, root, parent, ctx);
    } catch (const ContentError& e) {
        log::error(e.what());
        return nullptr;
    }
}

Json SceneIO::serialize(const Object& o, SaveContext& ctx) {
    Json d;
    d["name"] = o.name();
    // The number ctx lists this object under; copy hands the same list to the loading side, where
    // buildObject looks it up.
    d["$src"] = ctx.refTo(&o)["$copy"];
    d["layer"] = o.layer();
    d["active"] = o.activeSelf();
    SaveContext& sc = ctx;
    d["position"] = FieldCodec<Vec3>::write(o.transform().localPosition(), sc);
    d["rotation"] = FieldCodec<Quat>::write(o.transform().localRotation(), sc);
    d["scale"] = FieldCodec<Vec3>::write(o.transform().localScale(), sc);
    Json comps = Json::array();
    for (auto& c : o.components()) {
        if (c->destroyRequested()) continue;
        const TypeInfo* info = TypeRegistry::instance().typeOf(*c);
        // readComponents would refuse such a type and fail the whole copy, so it is left out here
        // and the rest is still copied.
        if (!info || !info->make) {
            log::error("copy of '" + o.name() +
                       "': a component of an unregistered type is left out");
            continue;
        }
        Json cd;
        cd["type"] = info->name;
        cd["enabled"] = c->enabled();
        for (const FieldInfo& f : info->fields) cd[f.name] = f.write(c.get(), ctx);
        comps.push_back(std::move(cd));
    }
    d["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* ch : o.transform().children())
        if (!ch->object().destroyRequested()) children.push_back(serialize(ch->object(), ctx));
    d["children"] = std::move(children);
    return d;
}

// The description is complete before any new object exists, so a parent inside the original's own
// tree cannot make the copy include itself. Returns null, with the error logged, when the build
// fails.
Object* SceneIO::copy(Engine& engine, const Object& original, Transform* parent) {
    SaveContext sc;
    Json desc = serialize(original, sc);
    LoadContext ctx(engine, "copy of '" + original.name() + "'");
    // Must be set before the build, because buildObject matches each "$src" against it as it goes.
    ctx.copySources = sc.objects;
    try {
        Object* o = buildLive(engine, desc, parent, ctx);
        return o;
    } catch (const ContentError& e) {
        log::error(e.what());
        return nullptr;
    }
}

}  // namespace engine
