/*
 * Finds the player's stored suit, loads its texture and applies it to the suit and helmet
 * materials, while the wing material gets one flat colour averaged from the same texture. The
 * suits functions hold no state, so other code can call wear() with its own materials.
 */
#include "game/flight/SuitWearer.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/settings/PlayerModel.h"

namespace suits {

std::string texturePath(Suit suit) {
    const std::string name = nameOf(suit);
    return name.empty() ? std::string() : "Textures/Suits/" + name;
}

engine::Color averageColor(const engine::Texture* texture) {
    if (!texture || texture->pixels().empty()) return {1, 1, 1, 1};
    const auto& px = texture->pixels();
    double sum[3] = {0, 0, 0};
    // Pixels are read as four bytes each; the fourth is left out of the mean and the result is
    // always opaque.
    const std::size_t n = px.size() / 4;
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += px[i * 4 + static_cast<std::size_t>(c)];
    // Scales bytes to 0..1: two pixels with red 255 and 0 sum to 255, and 255 / (255 * 2) gives
    // 0.5.
    const auto mean = [&](int c) { return static_cast<float>(sum[c] / (255.0 * n)); };
    return {mean(0), mean(1), mean(2), 1};
}

void wear(const std::shared_ptr<engine::Texture>& texture, engine::Material* suitMat,
          engine::Material* helmetMat, engine::Material* wingMat) {
    // The texture shows as it is painted: the materials' tint goes to white.
    for (engine::Material* m : {suitMat, helmetMat}) {
        if (!m) continue;
        m->setMainTexture(texture);
        m->setColor("_Color", {1, 1, 1, 1});
    }
    // With a null texture the average is white, so the wing is still given a defined colour.
    if (wingMat) wingMat->setColor("_Color", averageColor(texture.get()));
}

}  // namespace suits

void SuitWearer::wearStoredSuit() {
    const std::string path = suits::texturePath(PlayerModel::instance().currentSuitType());
    if (path.empty()) return;  // a stored number outside the twelve: keep what is worn
    auto texture = engine().resources().load<engine::Texture>(path);
    // Without a texture the materials keep their present look.
    if (!texture) return;
    suits::wear(texture, suitMat.get(), helmetMat.get(), wingMat.get());
}

void SuitWearer::registerType() {
    engine::TypeRegistry::instance()
        .add<SuitWearer>("SuitWearer")
        .field("suitMat", &SuitWearer::suitMat)
        .field("helmetMat", &SuitWearer::helmetMat)
        .field("wingMat", &SuitWearer::wingMat);
}
