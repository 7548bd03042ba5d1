// The player's own data: money, the chosen suit, the best score, the install date and the
// authored price list of the worlds. Defaults are authored in
// content/Scriptables/PlayerModel.json; stored values override them. Suit selection, world
// selection and the game manager reach it through PlayerModel::instance().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "game/common/GameTypes.h"
#include "game/settings/SingletonSettingsAsset.h"

// One entry of the authored world price list.
struct WorldsPrice {
    GameWorlds gameWorld = GameWorlds::Mountains;
    int price = 0;
};

class PlayerModel : public SingletonSettingsAsset<PlayerModel> {
  public:
    static constexpr const char* kTypeName = "PlayerModel";

    // ---- authored ------------------------------------------------------------------------
    int defaultMoney = 5000;          // money while the store holds none
    Suit defaultSuit = Suit::Sports;  // declared; the stored suit defaults to Sports
    std::vector<WorldsPrice> worldsPrices;

    // In-memory copy of the suit: −1 until first read in this process.
    int _currentSuitType = -1;

    // The price list as authored.
    const std::vector<WorldsPrice>& getWorldPrice() const { return worldsPrices; }

    // The local date and time of the first call ever made on this device; recorded (not
    // flushed) by that first call. A stored date that cannot be read is replaced by now.
    engine::DateTime getInstallDate();

    // The chosen suit; read once per process, a write updates the copy and the store.
    Suit currentSuitType();
    void setCurrentSuitType(Suit suit);

    // The best score kept on the device (0 when none is stored).
    static int maxScore();
    static void setMaxScore(int value);

    int money();
    void earnMoney(int count);
    // Spends `count` when the player has at least that much; false (and nothing spent)
    // otherwise. A negative count is not refused: it adds money.
    bool spendMoney(int count);

    // Reads the asset file. Bad fields are reported by name and keep their built-in default.
    static std::shared_ptr<PlayerModel> load(engine::ResourceStore& store, const std::string& path);

    // Tests: forget the loaded asset.
    static void resetForTests() { forgetInstance(); }

  private:
    void setMoney(int value);
    friend class SingletonSettingsAsset<PlayerModel>;
    PlayerModel() = default;
};
