// How a surface looks: a shader kind, a main texture and named colour properties ("_Color"
// tints the texture). Materials are shared assets: re-texture one (a skin chosen on a page)
// and every renderer wearing it changes with it. Loaded from "Materials/<name>.json":
//
//   { "shader": "Lit", "mainTexture": "Textures/rock", "textureScale": [4, 4],
//     "colors": { "_Color": [1, 1, 1, 1] }, "transparent": false, "doubleSided": false }
//
// Shaders: "Lit" (sun, ambient and fog), "Unlit" (texture x colour, fogged), "Sky" (for a
// scene's sky: "_TopColor", "_HorizonColor", "_BottomColor" gradient, or the main texture as a
// panorama when it has one).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Asset {
  public:
    enum class Shader { Lit, Unlit, Sky };

    Material() = default;
    explicit Material(Shader s) : shader(s) {}

    Shader shader = Shader::Lit;
    std::shared_ptr<Texture> mainTexture;  // none: plain white
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
    bool transparent = false;  // alpha-blended, drawn after opaque surfaces, no depth writes
    bool doubleSided = false;  // no back-face culling (membranes, leaves)

    // Named colours. An unknown name reads as white for "_Color" and as transparent black
    // otherwise.
    void setColor(const std::string& name, const Color& c) { colors_[name] = c; }
    Color color(const std::string& name = "_Color") const;
    bool hasColor(const std::string& name) const { return colors_.count(name) != 0; }
    const std::map<std::string, Color>& colors() const { return colors_; }

    void setMainTexture(std::shared_ptr<Texture> t) { mainTexture = std::move(t); }

    // A copy that can change without touching this one (a renderer's own material).
    std::shared_ptr<Material> clone() const;

    // Resource store: "<path>.json" under content/. Bad JSON or a missing texture: an error
    // naming the file and the texture, and nullptr.
    static std::shared_ptr<Material> load(ResourceStore& store, const std::string& path);

  private:
    std::map<std::string, Color> colors_;
};

}  // namespace engine
