/*
 * Turns a world's JSON into a WorldDefinition, starting from the defaults in the structs and
 * overwriting only the keys that are present. fromJson goes through the sections with a Reader for
 * each, which checks types and knows its place in the file for error messages. Limits are checked
 * as the values come in, and a bad one throws. load is the boundary for those errors: it logs them
 * and returns null, so no half-read definition gets out. baseHeight has to be read before the
 * terrain and islands, whose heights it shifts.
 */
#include "game/world/WorldDefinition.h"

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/Reflection.h"

namespace world {
namespace {

// A checked view of one JSON object. It keeps a reference, not a copy, so the JSON must outlive
// it. The typed readers leave their output untouched when the key is absent, which is how defaults
// survive.
class Reader {
  public:
    // Checking here means a section of the wrong type, such as a list for "terrain", fails before
    // any key is looked up.
    Reader(const nlohmann::json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) fail("expected an object");
    }
    [[noreturn]] void fail(const std::string& m) const {
        throw engine::ContentError(where_ + ": " + m);
    }
    template <class T>
    void num(const char* key, T& out) const {
        // This test must come first: on a const JSON object, operator[] with a missing key is
        // undefined.
        if (!j_.contains(key)) return;
        if (!j_[key].is_number()) fail(std::string("\"") + key + "\" must be a number");
        // Empty when T cannot hold the number, so the value is reported as out of range instead of
        // being stored.
        const std::optional<T> v = engine::jsonNumber<T>(j_[key]);
        if (!v) fail(std::string("\"") + key + "\" is out of range: " + j_[key].dump());
        out = *v;
    }
    void str(const char* key, std::string& out) const {
        if (!j_.contains(key)) return;
        if (!j_[key].is_string()) fail(std::string("\"") + key + "\" must be text");
        out = j_[key].get<std::string>();
    }
    template <int N, class V>
    void vec(const char* key, V& out) const {
        if (!j_.contains(key)) return;
        const auto& a = j_[key];
        // A list that is too short is refused; entries beyond the first N are ignored.
        if (!a.is_array() || a.size() < static_cast<std::size_t>(N))
            fail(std::string("\"") + key + "\" needs " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            const std::optional<float> v = engine::jsonNumber<float>(a[i]);
            if (!v) fail(std::string("\"") + key + "\" needs finite numbers");
            out[i] = *v;
        }
    }
    void color(const char* key, engine::Color& out) const {
        if (!j_.contains(key)) return;
        if (!engine::parseColor(j_[key], out))
            fail(std::string("\"") + key + "\" must be a colour [r, g, b] or \"#rrggbb\"");
    }
    bool has(const char* key) const { return j_.contains(key); }
    // Call only after has(key), as the lookup does not check. The name grows with the nesting, so
    // errors read like "<source>.terrain: ...".
    Reader sub(const char* key) const { return Reader(j_[key], where_ + "." + key); }
    const nlohmann::json& raw(const char* key) const { return j_[key]; }
    const std::string& where() const { return where_; }

  private:
    const nlohmann::json& j_;
    std::string where_;
};

// Serves both the ground's colours and the cave roof's.
void readSurface(const Reader& s, SurfaceColors& out) {
    s.color("rock", out.rock);
    s.num("rockSlope", out.rockSlope);
    s.color("snow", out.snow);
    s.num("snowLine", out.snowLine);
    s.num("snowMaxSlope", out.snowMaxSlope);
    if (s.has("bands")) {
        // Taken raw because a Reader accepts only objects, and this is a list of them.
        const auto& bands = s.raw("bands");
        if (!bands.is_array()) s.fail("\"bands\" must be a list");
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const Reader b(bands[i], s.where() + ".bands[" + std::to_string(i) + "]");
            // A band that gives no "upTo" reaches 1, the top of the height range. Bands are
            // appended in the file's order and not sorted.
            SurfaceColors::Band band{1.0f, {0.4f, 0.5f, 0.3f, 1}};
            b.num("upTo", band.height01);
            b.color("color", band.color);
            out.bands.push_back(band);
        }
    }
}

}  // namespace

WorldDefinition WorldDefinition::fromJson(const nlohmann::json& j, const std::string& source) {
    WorldDefinition w;
    const Reader r(j, source);
    r.str("name", w.name);
    r.num("streamingRadius", w.streamingRadius);
    r.num("quadsPerChunk", w.quadsPerChunk);
    r.num("fineDistance", w.fineDistance);
    if (w.fineDistance <= 0) r.fail("\"fineDistance\" must be positive");
    r.num("partsSeed", w.partsSeed);
    r.num("peakSearch", w.peakSearch);
    r.num("baseHeight", w.baseHeight);
    if (r.has("terrain")) {
        const Reader t = r.sub("terrain");
        TerrainParams& p = w.terrain;
        t.num("size", p.size);
        t.num("samples", p.samples);
        t.num("minHeight", p.minHeight);
        t.num("maxHeight", p.maxHeight);
        t.num("seed", p.seed);
        t.num("ridgeScale", p.ridgeScale);
        t.num("ridgeWeight", p.ridgeWeight);
        t.num("ridgeOctaves", p.ridgeOctaves);
        t.num("hillScale", p.hillScale);
        t.num("hillWeight", p.hillWeight);
        t.num("hillOctaves", p.hillOctaves);
        t.num("warp", p.warp);
        t.num("sharpness", p.sharpness);
        t.num("terraces", p.terraces);
        t.num("floor", p.floor);
        t.vec<2>("peak", p.peak);
        t.num("peakHeight", p.peakHeight);
        t.num("peakRadius", p.peakRadius);
        t.num("massifRadius", p.massifRadius);
        t.num("lowland", p.lowland);
        // A power of two has no bits in common with the number below it. For 257 samples, 256 &
        // 255 is 0 and passes; for 300, 299 & 298 is 298 and fails.
        if (p.samples < 65 || p.samples > 4097 || ((p.samples - 1) & (p.samples - 2)) != 0)
            t.fail("\"samples\" must be 2^n + 1 (65 to 4097), got " + std::to_string(p.samples));
        if (p.maxHeight <= p.minHeight) t.fail("\"maxHeight\" must be above \"minHeight\"");
        if (p.size <= 0) t.fail("\"size\" must be positive");
    }
    // Outside the block above, so a world with no "terrain" section has its default heights
    // shifted too. Both ends move together: 0 to 1200 with a base of 3000 becomes 3000 to 4200.
    w.terrain.minHeight += w.baseHeight;
    w.terrain.maxHeight += w.baseHeight;
    if (r.has("ceiling")) {
        const Reader c = r.sub("ceiling");
        CeilingParams& cp = w.ceiling;
        // The section's presence is the switch: even an empty "ceiling" object gives the world a
        // roof with default values.
        cp.enabled = true;
        c.num("blur", cp.blur);
        c.num("headroom", cp.headroom);
        c.num("headroomVariation", cp.headroomVariation);
        c.num("variationScale", cp.variationScale);
        c.num("ledgeHeadroom", cp.ledgeHeadroom);
        c.num("seed", cp.seed);
        c.num("fineDistance", cp.fineDistance);
        c.num("openings", cp.openings);
        c.num("openingRadius", cp.openingRadius);
        c.num("openingDepth", cp.openingDepth);
        c.num("openingStart", cp.openingStart);
        c.num("openingSpan", cp.openingSpan);
        if (cp.openings < 0) c.fail("\"openings\" must not be negative");
        // Checked even when there are no openings.
        if (cp.openingRadius <= 0) c.fail("\"openingRadius\" must be positive");
        if (c.has("surface")) readSurface(c.sub("surface"), cp.colors);
    }
    if (r.has("islands")) {
        const Reader i = r.sub("islands");
        IslandParams& ip = w.islands;
        ip.enabled = true;
        i.num("count", ip.count);
        i.num("chain", ip.chain);
        i.num("chainSpacing", ip.chainSpacing);
        i.num("minRadius", ip.minRadius);
        i.num("maxRadius", ip.maxRadius);
        i.num("jumpRadius", ip.jumpRadius);
        i.num("drop", ip.drop);
        i.num("spread", ip.spread);
        i.num("top", ip.top);
        i.num("seed", ip.seed);
        // Equal radii are allowed and make islands of one size.
        if (ip.maxRadius < ip.minRadius || ip.minRadius <= 0)
            i.fail("\"minRadius\" must be positive and not above \"maxRadius\"");
        // From here on top is an absolute height, like the terrain's.
        ip.top += w.baseHeight;
    }
    // Placed after the terrain section so it sees the final samples, default or read. Testing for
    // 0 first avoids a modulo by zero. With 1025 samples, 64 gives 16 chunks a side, while 100
    // leaves 24 over and is refused.
    if (w.quadsPerChunk <= 0 || (w.terrain.samples - 1) % w.quadsPerChunk != 0)
        r.fail("\"quadsPerChunk\" must divide the terrain's samples - 1");
    if (r.has("surface")) readSurface(r.sub("surface"), w.surface);
    if (r.has("atmosphere")) {
        const Reader a = r.sub("atmosphere");
        Atmosphere& at = w.atmosphere;
        a.color("skyTop", at.skyTop);
        a.color("skyHorizon", at.skyHorizon);
        a.color("skyBottom", at.skyBottom);
        a.color("fogColor", at.fogColor);
        a.num("fogStart", at.fogStart);
        a.num("fogEnd", at.fogEnd);
        a.vec<3>("sunDirection", at.sunDirection);
        a.color("sunColor", at.sunColor);
        a.num("sunIntensity", at.sunIntensity);
        a.color("ambient", at.ambient);
        a.color("daylight", at.daylight);
        a.num("daylightFrom", at.daylightFrom);
    }
    if (r.has("plan")) {
        const Reader p = r.sub("plan");
        PlanParams& pp = w.plan;
        p.num("ledgeDistance", pp.ledgeDistance);
        p.num("glideRatio", pp.glideRatio);
        p.num("cliffDrop", pp.cliffDrop);
        p.num("cliffSlope", pp.cliffSlope);
        p.num("cliffWidth", pp.cliffWidth);
        p.num("cliffMeander", pp.cliffMeander);
        p.num("valleyFloor", pp.valleyFloor);
        p.num("valleyRelief", pp.valleyRelief);
        p.num("spread", pp.spread);
        p.num("zoneClearance", pp.zoneClearance);
        p.vec<3>("zoneSize", pp.zoneSize);
        p.num("zoneSpacing", pp.zoneSpacing);
        p.num("zoneReach", pp.zoneReach);
        p.num("maxZones", pp.maxZones);
        p.num("coinClearance", pp.coinClearance);
        p.num("coinSpacing", pp.coinSpacing);
        p.num("coinsPerLine", pp.coinsPerLine);
        p.num("coinLineSpacing", pp.coinLineSpacing);
        p.num("maxCoinLines", pp.maxCoinLines);
    }
    if (r.has("parts")) {
        const auto& parts = r.raw("parts");
        if (!parts.is_array()) r.fail("\"parts\" must be a list");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Reader p(parts[i], source + ".parts[" + std::to_string(i) + "]");
            // Fresh for each entry, so a part never inherits values from the one before it.
            PartKind k;
            p.str("prefab", k.prefab);
            // Catches both a missing key and an empty text.
            if (k.prefab.empty()) p.fail("a part needs a \"prefab\"");
            p.num("count", k.count);
            // These two are fractions of the terrain's height range, not units, unlike the keys of
            // the same name under "terrain".
            p.num("minHeight", k.minHeight01);
            p.num("maxHeight", k.maxHeight01);
            p.num("maxSlope", k.maxSlope);
            p.num("minScale", k.minScale);
            p.num("maxScale", k.maxScale);
            p.num("sink", k.sink);
            p.str("placement", k.placement);
            p.num("clearOfLine", k.clearOfLine);
            p.num("nearLine", k.nearLine);
            // Checked strictly because WorldBuilder treats a scattered kind that is neither
            // "ground" nor "roof" as a column, so a misspelt word would quietly change where parts
            // stand.
            if (k.placement != "ground" && k.placement != "roof" && k.placement != "column" &&
                k.placement != "opening")
                p.fail("\"placement\" must be \"ground\", \"roof\", \"column\" or \"opening\"");
            w.parts.push_back(k);
        }
    }
    return w;
}

std::shared_ptr<WorldDefinition> WorldDefinition::load(engine::ResourceStore& store,
                                                       const std::string& path) {
    auto json = store.load<engine::JsonAsset>(path);
    // Returns without a message of its own; the caller has to handle null.
    if (!json) return nullptr;
    try {
        return std::make_shared<WorldDefinition>(fromJson(json->json, json->file));
    } catch (const engine::ContentError& e) {
        // The text already names the file and section, so it is logged as it is.
        engine::log::error(e.what());
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's own exceptions do not know the file, so its name is put in front.
        engine::log::error(json->file + ": unusable world definition (" + e.what() + ")");
        return nullptr;
    }
}

}  // namespace world
