/*
 * Reads materials from JSON files and answers colour lookups by name. Loading finds the file
 * through the resource store, parses it, then fills a new Material field by field, fetching its
 * texture from the same store. The problems it checks for are logged with the file's path and end
 * in nullptr, so a caller never receives a half-filled material.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"

namespace engine {

// An unset "_Color" is white, which leaves whatever it multiplies unchanged. Other unset names
// give zero in all four channels, so use hasColor to tell unset from black.
Color Material::color(const std::string& name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    return name == "_Color" ? Color(1) : Color(0);
}

std::shared_ptr<Material> Material::clone() const {
    // The copy has its own colours, so changing them leaves the original as it was. It drops the
    // path because it no longer stands for the file's material.
    auto m = std::make_shared<Material>(*this);
    m->path.clear();
    return m;
}

namespace {
// Accepts three or four numbers, taken as they are, or a hex string whose pairs are divided by
// 255: "#ff8000" gives 1, 0.502, 0 and alpha 1. On false, out may be partly written, so the caller
// must discard it.
bool readColor(const nlohmann::json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            const auto v = jsonNumber<float>(j[i]);
            if (!v) return false;
            out[static_cast<int>(i)] = *v;
        }
        if (j.size() == 3) out.w = 1;
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Turns an exception from stoi into a plain false, so that load can log which colour was
        // at fault.
        try {
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i)
                out[static_cast<int>(i)] =
                    static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        } catch (const std::exception&) {
            return false;
        }
        if (s.size() == 7) out.w = 1;
        return true;
    }
    return false;
}
}  // namespace

std::shared_ptr<Material> Material::load(ResourceStore& store, const std::string& path) {
    auto file = store.locate(path, {".json"});
    if (!file) {
        log::error("material '" + path + "': no file " +
                   (store.contentDir() / (path + ".json")).string());
        return nullptr;
    }
    auto text = readTextFile(*file);
    const std::string where = "material " + file->string();
    if (!text) {
        log::error(where + ": cannot be read");
        return nullptr;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        log::error(where + ": not valid JSON (" + e.what() + ")");
        return nullptr;
    }
    if (!j.is_object()) {
        log::error(where + ": expected an object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // A file that names no shader gets Lit, but an unknown name is an error rather than a silent
    // default.
    const std::string shader = j.value("shader", std::string("Lit"));
    if (shader == "Lit")
        m->shader = Shader::Lit;
    else if (shader == "Unlit")
        m->shader = Shader::Unlit;
    else if (shader == "Sky")
        m->shader = Shader::Sky;
    else {
        log::error(where + ": unknown shader '" + shader + "' (Lit, Unlit or Sky)");
        return nullptr;
    }
    // An explicit null counts the same as leaving the key out. A texture that is named but does
    // not load fails the whole material.
    if (j.contains("mainTexture") && !j["mainTexture"].is_null()) {
        if (!j["mainTexture"].is_string()) {
            log::error(where + ": mainTexture must be a resource path");
            return nullptr;
        }
        const std::string tex = j["mainTexture"].get<std::string>();
        m->mainTexture = store.load<Texture>(tex);
        if (!m->mainTexture) {
            log::error(where + ": missing texture '" + tex + "'");
            return nullptr;
        }
    }
    // A missing key is a success that keeps the Material's default. False means the value was
    // present but malformed, and has already been logged.
    auto vec2 = [&](const char* key, Vec2& out) {
        if (!j.contains(key)) return true;
        const auto& a = j[key];
        if (!a.is_array() || a.size() != 2 || !jsonNumber<float>(a[0]) ||
            !jsonNumber<float>(a[1])) {
            log::error(where + ": " + key + " must be two numbers");
            return false;
        }
        out = {a[0].get<float>(), a[1].get<float>()};
        return true;
    };
    if (!vec2("textureScale", m->mainTextureScale) || !vec2("textureOffset", m->mainTextureOffset))
        return nullptr;
    m->transparent = j.value("transparent", false);
    m->doubleSided = j.value("doubleSided", false);
    if (j.contains("colors")) {
        if (!j["colors"].is_object()) {
            log::error(where + ": colors must be an object of name: colour");
            return nullptr;
        }
        // Names are not checked against a list, so a sky material can carry "_TopColor" for
        // SceneAtmosphere to find.
        for (auto it = j["colors"].begin(); it != j["colors"].end(); ++it) {
            Color c(1);
            if (!readColor(it.value(), c)) {
                log::error(where + ": colour '" + it.key() + "' must be [r, g, b(, a)] or #rrggbb");
                return nullptr;
            }
            m->setColor(it.key(), c);
        }
    }
    return m;
}

}  // namespace engine
