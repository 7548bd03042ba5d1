/*
 * Keeps the player's suit, best score, money and install date in the settings store, and loads
 * authored defaults and world prices from a JSON asset. Earning and spending both go through money
 * and setMoney. The suit is also kept in memory after its first read; the others are read from the
 * store on each call.
 */
#include "game/settings/PlayerModel.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "game/settings/AssetFields.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"

engine::DateTime PlayerModel::getInstallDate() {
    // A missing or unreadable date falls through to the lines below, which store the current time
    // in its place so that later calls can read it back.
    if (auto parsed = engine::DateTime::parse(store::getString(keys::installDate, "")))
        return *parsed;
    store::setString(keys::installDate, engine::DateTime::now().toString());
    return engine::DateTime::now();
}

namespace {
// Sums of money never wrap around an int.
int saturated(long long v) {
    // The sum arrives as a long long, so it is still exact here: 2147483000 + 1000 is 2147484000
    // and comes back as 2147483647.
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

Suit PlayerModel::currentSuitType() {
    if (_currentSuitType != -1) return static_cast<Suit>(_currentSuitType);
    _currentSuitType = static_cast<int>(stored::enumValue(keys::currentSuitType, Suit::Sports));
    return static_cast<Suit>(_currentSuitType);
}

void PlayerModel::setCurrentSuitType(Suit suit) {
    _currentSuitType = static_cast<int>(suit);
    store::setInt(keys::currentSuitType, _currentSuitType);
}

int PlayerModel::maxScore() {
    return stored::intIn(keys::maxScore, 0, 0, std::numeric_limits<int>::max());
}
// Overwrites the old score without comparing, so the caller decides whether the value is a new
// best.
void PlayerModel::setMaxScore(int value) {
    store::setInt(keys::maxScore, value);
}

int PlayerModel::money() {
    // A negative default from the asset counts as 0, which keeps the fallback inside the allowed
    // range.
    return stored::intIn(keys::money, std::max(defaultMoney, 0), 0,
                         std::numeric_limits<int>::max());
}
void PlayerModel::setMoney(int value) {
    store::setInt(keys::money, value);
}
void PlayerModel::earnMoney(int count) {
    setMoney(saturated(static_cast<long long>(money()) + count));
}
bool PlayerModel::spendMoney(int count) {
    const int have = money();
    // Having exactly the price is enough: 500 spent from 500 leaves 0. With less, nothing is
    // written.
    if (have < count) return false;
    setMoney(saturated(static_cast<long long>(have) - count));
    return true;
}

std::shared_ptr<PlayerModel> PlayerModel::load(engine::ResourceStore& store,
                                               const std::string& path) {
    auto doc = store.load<engine::JsonAsset>(path);
    if (!doc) return nullptr;
    registerGameTypes();
    std::shared_ptr<PlayerModel> m(new PlayerModel());
    const auto& j = doc->json;
    const std::string& file = doc->file;
    if (!j.is_object()) {
        engine::log::error(file + ": a settings asset must be a JSON object; using defaults");
        return m;
    }
    assetfields::read(j, "defaultMoney", m->defaultMoney, file);
    assetfields::read(j, "defaultSuit", m->defaultSuit, file);
    if (auto it = j.find("worldsPrices"); it != j.end()) {
        if (!it->is_array()) {
            assetfields::reportBad(file, "worldsPrices", "is not a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& e = (*it)[i];
                const std::string where = file + " (worldsPrices[" + std::to_string(i) + "])";
                WorldsPrice p;
                // The contains checks must come first, because indexing a const JSON object with a
                // missing key is undefined. The price must be a JSON integer: 500 passes, 500.5
                // skips the entry.
                if (!e.is_object() || !e.contains("gameWorld") || !e.contains("price") ||
                    !assetfields::decode(e["gameWorld"], p.gameWorld) ||
                    !assetfields::decode(e["price"], p.price)) {
                    engine::log::error(where +
                                       ": needs a world name and a whole-number price; "
                                       "entry skipped");
                    continue;
                }
                // Entries keep the order of the file, and a world listed twice is added twice.
                m->worldsPrices.push_back(p);
            }
        }
    }
    return m;
}
