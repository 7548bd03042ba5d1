// Scene files and prefabs: any document builds or is refused with one content error; a JSON
// exception, an abort or an undefined conversion is a finding. Components get every kind of
// field the scene format has.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneIO.h"

namespace {

enum class Mood { Calm, Stormy };

class FuzzProbe : public engine::Component {
  public:
    int count = 0;
    unsigned seed = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vec2 size{0};
    engine::Vec3 offset{0};
    engine::Vec4 color{0};
    engine::Quat turn{1, 0, 0, 0};
    std::vector<int> counts;
    std::vector<engine::Vec3> points;
    engine::Handle<engine::Object> target;
    engine::Handle<engine::Transform> anchor;
    engine::Handle<FuzzProbe> peer;
    void poke() {}
};

engine::Engine& theEngine() {
    static engine::Engine* e = [] {
        auto* made = new engine::Engine(WINGSUIT_CONTENT_DIR);
        engine::EnumNames<Mood>::set({{"Calm", 0}, {"Stormy", 1}});
        engine::TypeRegistry::instance()
            .add<FuzzProbe>("FuzzProbe")
            .field("count", &FuzzProbe::count)
            .field("seed", &FuzzProbe::seed)
            .field("speed", &FuzzProbe::speed)
            .field("on", &FuzzProbe::on)
            .field("label", &FuzzProbe::label)
            .field("mood", &FuzzProbe::mood)
            .field("size", &FuzzProbe::size)
            .field("offset", &FuzzProbe::offset)
            .field("color", &FuzzProbe::color)
            .field("turn", &FuzzProbe::turn)
            .field("counts", &FuzzProbe::counts)
            .field("points", &FuzzProbe::points)
            .field("target", &FuzzProbe::target)
            .field("anchor", &FuzzProbe::anchor)
            .field("peer", &FuzzProbe::peer)
            .method("poke", &FuzzProbe::poke);
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = theEngine();
    const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    // Built into a scene that is never activated: the reader is under test, not the
    // components' own work.
    auto scene = std::make_unique<engine::Scene>("Fuzz", -1);
    engine::LoadContext ctx(e, "fuzz.json");
    try {
        for (const engine::Json& d : engine::SceneIO::objectList(doc, "fuzz.json"))
            engine::SceneIO::build(e, *scene, d, nullptr, ctx);
        ctx.runFixups();
    } catch (const engine::ContentError&) {
    }
    return 0;
}
