// Putting a suit on: the suit and helmet materials (the very assets the aviator wears) take
// the suit's texture, and the wing membranes take its overall colour (they carry no texture
// coordinates). The suit page re-textures them as the player browses; SuitWearer, on the
// aviator, puts the stored suit on when a flight's scene loads, so a flight started without a
// visit to the suit page still wears the chosen suit. The debug flight panel reuses wear().
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/common/GameTypes.h"

namespace suits {

inline constexpr int kCount = 12;

// The resource path of a suit's texture: "Textures/Suits/<SuitName>" ("" outside the twelve).
std::string texturePath(Suit suit);
// The mean colour of a texture (opaque white for none): what the suit looks like from afar.
engine::Color averageColor(const engine::Texture* texture);
// Dresses the materials in `texture`; any of them may be null. The wing takes the texture's
// mean colour as its "_Color".
void wear(const std::shared_ptr<engine::Texture>& texture, engine::Material* suitMat,
          engine::Material* helmetMat, engine::Material* wingMat);

}  // namespace suits

class SuitWearer : public engine::Component {
  public:
    std::shared_ptr<engine::Material> suitMat;    // shared with the suit page
    std::shared_ptr<engine::Material> helmetMat;  // shared with the suit page
    std::shared_ptr<engine::Material> wingMat;    // the membranes; optional

    // Puts on the player's stored suit (Sports when nothing is stored).
    void wearStoredSuit();

    static void registerType();

  protected:
    void awake() override { wearStoredSuit(); }
};
