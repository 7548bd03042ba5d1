// The colour picker: a hue slider that picks a colour from a gradient image, a white slider
// that blends it toward white, and a class-wide event that tells every listener (Colors) the
// new colour. Colors writes it into the chosen material and restores the materials' colours
// when it is switched off (leaving the picker).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"

// A handler of the picker's event: receives the new colour (r, g, b, a).
using GradientToolSelectColorHandler = std::function<void(const engine::Color&)>;

// A multicast event: handlers are called in the order they subscribed. Subscribing and
// unsubscribing may happen from any thread; handlers run on the thread that raises it.
class GradientToolSelectColorEvent {
  public:
    using Id = int;
    Id subscribe(GradientToolSelectColorHandler handler);
    void unsubscribe(Id id);
    bool hasHandlers() const;
    void raise(const engine::Color& c) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Id, GradientToolSelectColorHandler>> handlers_;
    Id next_ = 1;
};

class GradientTool : public engine::Component {
  public:
    static GradientToolSelectColorEvent OnSelectColor;
    engine::Handle<engine::ui::Slider> colorGradient;       // 0..1 along the gradient
    engine::Handle<engine::ui::Slider> colorLerp;           // amount of white
    std::shared_ptr<engine::Texture> colorGradientTexture;  // readable pixels
    float maxWhite = 1;
    float lerp = 0;
    static engine::Color color;  // the last colour taken from the gradient

    static void SetStartColor(const engine::Color& value) { color = value; }
    void OnColorChanged(float value);
    void OnColorLerp(float value);
    // `color` blended toward opaque white by `lerp`.
    engine::Color blended() const;

    static void registerType();

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    int gradientListener_ = 0, lerpListener_ = 0;
};

class Colors : public engine::Component {
  public:
    std::vector<std::shared_ptr<engine::Material>> materials;  // authored
    std::vector<std::string> ids{"_Color"};                    // colour property per material
    std::vector<engine::Color> savedColors;                    // at the first frame
    std::int32_t id = 0;  // the material the next colour goes to

    void GradientTool_OnSelectColor(const engine::Color& c);
    void Resset();
    void OnColorsChanged(const engine::ui::Dropdown& dropdown) { id = dropdown.value(); }
    void OnColorsChangedIndex(int index) { id = index; }  // the bindable form

    static void registerType();

  protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    GradientToolSelectColorEvent::Id subscription_ = 0;
    bool started_ = false;
};
