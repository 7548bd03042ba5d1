// A world's result list on a page: when it is created it records the flight that has just ended
// in the selected world's stored list (once per flight), then shows that world's best result
// (the longest distance) in a row of four labels. World selection asks it, through the game
// manager, to show the best result of the world being browsed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "game/common/GameTypes.h"
#include "game/state/HighScoreEntry.h"

class HighScoerTable : public engine::Component {
  public:
    engine::Handle<engine::Object> entryContainer;  // the parent of the row
    engine::Handle<engine::Object> entryTemplate;   // the row that shows the result
    engine::Handle<engine::ui::Text> scoreText, timeText, speedText, distenceText;
    // This component's in-memory lists, one per world.
    std::vector<HighScoreEntry> forestScoreList, mountainsScoreList, avatarScoreList,
        winterScoreList, desertScoreList, caveScoreList;
    std::vector<engine::Handle<engine::Transform>> higScoreEntrieTrasformList;
    // Whether creating this table records the flight that has just ended. The menu's tables
    // only show results: a menu opened without a flight would otherwise add an empty one.
    bool recordsFlight = true;

    // Appends a result to the selected world's list and stores it (flushed).
    void SetHighScoreEntry(int score, std::string time, int speed, float distence);
    // Registers this table with the game manager, writes a one-entry default list for every
    // world that has none, and shows the best entry of `gameWorlds` (none for an empty list, a
    // value outside the six worlds, or a best entry of exactly 45 m).
    void IntializeScore(GameWorlds gameWorlds);
    // Shows one entry in the row and lists the row.
    void CrateHighScoreEntryTrasform(const HighScoreEntry& highScoreEntry,
                                     engine::Transform* container,
                                     std::vector<engine::Handle<engine::Transform>>& trasformList);

    // The row's distance label: whole numbers without a decimal point ("98 m", "98.5 m").
    static std::string distanceText(float metres);
    // The in-memory list of a world (nullptr outside the six).
    std::vector<HighScoreEntry>* listOf(GameWorlds world);

    // The flight clock start of the flight recorded last in this run: a flight is recorded
    // once, however many tables are created after it.
    static inline std::optional<float> recordedFlightStart;

    static void registerType();

  protected:
    void awake() override;
};
