/*
 * Binds events to component operations named in scene data, calls them, and writes the bindings
 * back out. Loading works in two steps: the listener entries are parsed at once, then deferred
 * fixups look up each target object and check that a component can be found for it. An invocation
 * looks the component up again by name through the same search, so a binding holds on to the
 * object and not to a component pointer.
 */
#include "engine/ui/Event.h"

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"

namespace engine::ui {
namespace {

// A component whose type is not registered has no callable operations, so it counts as lacking the
// method.
bool hasMethod(const Component& c, const std::string& method) {
    const TypeInfo* t = TypeRegistry::instance().typeOf(c);
    return t && t->findMethod(method);
}

// A component of the exact named type wins, and the method name matters only in the fallback. The
// fallback also runs when a name was given but matched nothing. Components already marked for
// destruction are passed over in both searches.
Component* findTarget(Object& o, const std::string& component, const std::string& method) {
    const TypeRegistry& reg = TypeRegistry::instance();
    if (!component.empty()) {
        for (const auto& c : o.components()) {
            const TypeInfo* t = reg.typeOf(*c);
            if (t && t->name == component && !c->destroyRequested()) return c.get();
        }
    }
    // No exact type (a binding that names a base type, or none): the first component that
    // has the operation.
    for (const auto& c : o.components())
        if (!c->destroyRequested() && hasMethod(*c, method)) return c.get();
    return nullptr;
}

// A JSON null becomes the empty argument, which means the event's own value is passed. The
// number's form decides the type: 2 is read as an int and 2.0 as a float. A number that jsonNumber
// cannot convert drops through to the error, and an integer is not retried as a float.
CallArg argFromJson(const Json& a, LoadContext& ctx) {
    if (a.is_null()) return {};
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_number_integer()) {
        if (const auto v = jsonNumber<int>(a)) return *v;
    } else if (a.is_number()) {
        if (const auto v = jsonNumber<float>(a)) return *v;
    }
    if (a.is_string()) return a.get<std::string>();
    ctx.fail("a listener's \"arg\" must be a number, true/false or a string, got " + a.dump());
}

Json argToJson(const CallArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return nullptr;
}

}  // namespace

Component* EventBase::resolve(const PersistentCall& call) {
    Object* o = call.target.get();
    if (!o || o->destroyRequested()) return nullptr;
    return findTarget(*o, call.component, call.method);
}

void EventBase::invokePersistent(const CallArg& value) const {
    // A copy: a called operation may rebind this event (a page reloading its controls).
    const auto calls = persistent_;
    for (const PersistentCall& call : calls) {
        // Resolved just before each call, since an earlier listener in the same run may have
        // destroyed this target.
        Component* c = resolve(call);
        if (!c) continue;  // the target went away with its scene: nothing to call
        // A fixed argument replaces the event's value: with "arg" 3, a slider moving to 0.5 still
        // passes 3.
        TypeRegistry::instance().call(
            *c, call.method, std::holds_alternative<std::monostate>(call.arg) ? value : call.arg);
    }
}

namespace detail {

// The event must stay in place, and its list must not be resized, until the deferred fixups have
// run, because they write through references to the elements.
void readPersistentCalls(const Json& j, EventBase& event, LoadContext& ctx) {
    if (!j.is_array())
        ctx.fail(
            "an event takes a list of listeners such as [{\"target\": \"id\", "
            "\"component\": \"Type\", \"method\": \"name\"}], got " +
            j.dump());
    auto& calls = event.persistentCallsForLoading();
    // Clearing before the resize makes every element a fresh one; otherwise a component or
    // argument from an earlier load could survive where the new entry leaves it out.
    calls.clear();
    calls.resize(j.size());  // sized first: the deferred fixups keep element addresses
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& l = j[i];
        if (!l.is_object() || !l.contains("method") || !l["method"].is_string())
            ctx.fail("listener " + std::to_string(i) + " needs a \"method\" name, got " + l.dump());
        if (!l.contains("target"))
            ctx.fail("listener " + std::to_string(i) + " needs a \"target\"");
        PersistentCall& call = calls[i];
        call.method = l["method"].get<std::string>();
        if (l.contains("component")) {
            if (!l["component"].is_string())
                ctx.fail("listener " + std::to_string(i) + ": \"component\" must be a type name");
            call.component = l["component"].get<std::string>();
            if (!TypeRegistry::instance().find(call.component))
                ctx.fail("listener " + std::to_string(i) + ": unknown component type '" +
                         call.component + "'");
        }
        if (l.contains("arg")) call.arg = argFromJson(l["arg"], ctx);
        const Json target = l["target"];
        // The location is copied now because the fixup runs later, when the context may no longer
        // be at this listener. That is also why the fixup throws with this text instead of calling
        // ctx.fail().
        const std::string where = ctx.where();
        // Deferred so that a listener can name an object that is read after it.
        ctx.defer([&call, target, &ctx, where, i] {
            Object* o = ctx.resolveObject(target);
            if (!o)
                throw ContentError(where + ": listener " + std::to_string(i) +
                                   ": broken reference " + target.dump());
            // Looked up only to check the binding: an unmatched one stops the load here, whereas
            // at run time it would be skipped silently.
            Component* c = findTarget(*o, call.component, call.method);
            if (!c)
                throw ContentError(where + ": listener " + std::to_string(i) + ": object '" +
                                   o->name() + "' has no " +
                                   (call.component.empty() ? "component" : call.component) +
                                   " with an operation '" + call.method + "'");
            call.target = o;
        });
    }
}

Json writePersistentCalls(const EventBase& event, SaveContext& ctx) {
    Json out = Json::array();
    for (const PersistentCall& call : event.persistentCalls()) {
        if (!call.target) continue;  // its target is gone: nothing left to bind
        // The optional keys are written only when set, so reading the result gives the same
        // binding. A call to onPick with the fixed argument 2 and no component gets "target",
        // "method" and "arg" alone.
        Json l = {{"target", ctx.refTo(call.target.get())}, {"method", call.method}};
        if (!call.component.empty()) l["component"] = call.component;
        if (!std::holds_alternative<std::monostate>(call.arg)) l["arg"] = argToJson(call.arg);
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace detail
}  // namespace engine::ui
