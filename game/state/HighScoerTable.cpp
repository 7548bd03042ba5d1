/*
 * Records a finished flight in the selected world's stored list and shows that world's best
 * result. awake decides whether to record, SetHighScoreEntry adds the flight to the store, and
 * IntializeScore reads the store afterwards, so a flight just recorded can already be the one
 * shown. Recording must therefore come first. The mark against recording twice is static and
 * shared by the tables, while the in-memory lists belong to one table.
 */
#include "game/state/HighScoerTable.h"

#include <charconv>

#include "engine/core/NumberCast.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"
#include "game/state/ScoreHolders.h"

// Uses the shortest digits that read back as the same float, without an exponent: 1250.25 gives
// "1250.25 m". The greatest finite float has 39 digits before the point, so 64 bytes are enough.
std::string HighScoerTable::distanceText(float metres) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, metres, std::chars_format::fixed);
    return std::string(buf, r.ptr) + " m";
}

std::vector<HighScoreEntry>* HighScoerTable::listOf(GameWorlds world) {
    switch (world) {
        case GameWorlds::Forest:
            return &forestScoreList;
        case GameWorlds::Mountains:
            return &mountainsScoreList;
        // Skylands goes with the list named avatar, as it does for the holder type and the store
        // key.
        case GameWorlds::Skylands:
            return &avatarScoreList;
        case GameWorlds::Winter:
            return &winterScoreList;
        case GameWorlds::Desert:
            return &desertScoreList;
        case GameWorlds::Cave:
            return &caveScoreList;
    }
    return nullptr;
}

void HighScoerTable::awake() {
    GameManager& gm = GameManager::instance();
    // A score of 0 after the clock has run a whole second is no flight worth keeping; and a
    // flight already recorded (by the end page, say) is not recorded again by a later table.
    const bool nothingFlown = GameManager::totalScore == 0 && gm.getCurrentTime() > 0;
    // The optional is empty until a flight has been recorded in this run, so it is tested before
    // it is read.
    const bool alreadyRecorded = recordedFlightStart && *recordedFlightStart == gm.startTime;
    if (recordsFlight && !nothingFlown && !alreadyRecorded) {
        // In whole points as the display and the end page show them.
        SetHighScoreEntry(
            GameManager::wholeScore(), gm.getCurrentTimeText(),
            engine::saturatingTruncate<int>(GameManager::currentSpeed),
            static_cast<float>(engine::saturatingTruncate<long long>(gm.totoalDistance)));
        // Set only when a flight was really recorded; a table that merely shows results leaves the
        // mark alone.
        recordedFlightStart = gm.startTime;
    }
    IntializeScore(GameSettings::instance().currentGameWorldType());
}

void HighScoerTable::SetHighScoreEntry(int score, std::string time, int speed, float distence) {
    const GameWorlds w = GameSettings::instance().currentGameWorldType();
    std::vector<HighScoreEntry>* mine = listOf(w);
    // A world outside the six has no list, so the result is dropped before the store is touched.
    if (!mine) return;
    const HighScoreEntry entry{score, std::move(time), speed, distence};
    mine->push_back(entry);
    std::vector<HighScoreEntry> stored;
    // Absent also covers an unreadable value that was just moved aside. In that case the in-memory
    // list is written, which already ends with the new entry. Otherwise the entry is added to the
    // stored list, which may hold flights this table has never seen.
    if (scores::readStored(w, stored) == scores::ReadResult::Absent) {
        scores::writeStored(w, *mine);
    } else {
        stored.push_back(entry);
        scores::writeStored(w, stored);
    }
}

void HighScoerTable::IntializeScore(GameWorlds gameWorlds) {
    // Replaces the table registered before, so world browsing reaches the one initialized last.
    GameManager::highScoerTable = this;
    std::vector<GameWorlds> missing;
    std::vector<HighScoreEntry> shown;
    bool haveShown = false;
    // All six worlds are read although one is shown, because the read is what finds the lists to
    // create.
    for (GameWorlds w : scores::kWorldOrder) {
        std::vector<HighScoreEntry> list;
        if (scores::readStored(w, list) == scores::ReadResult::Absent) missing.push_back(w);
        if (w == gameWorlds) {
            shown = list;
            haveShown = true;
        }
    }
    for (GameWorlds w : missing) {
        // The default entry has score 0, time "00:00" and distance 0, so a world without results
        // shows that row.
        const std::vector<HighScoreEntry> fresh{HighScoreEntry{}};
        scores::writeStored(w, fresh);
        if (w == gameWorlds) shown = fresh;
    }
    higScoreEntrieTrasformList.clear();
    // Leaves the labels as they were; only the list of transforms has been emptied.
    if (!haveShown) return;
    const auto b = scores::best(shown);
    // The comparison is exact: a best distance of 44 or 46 is shown, and with 45 the row keeps its
    // earlier text.
    if (b && b->Distence != 45.0f) {
        engine::Transform* container = entryContainer ? &entryContainer->transform() : nullptr;
        CrateHighScoreEntryTrasform(*b, container, higScoreEntrieTrasformList);
    }
}

void HighScoerTable::CrateHighScoreEntryTrasform(
    const HighScoreEntry& highScoreEntry, engine::Transform* /*container*/,
    std::vector<engine::Handle<engine::Transform>>& trasformList) {
    // IntializeScore empties the list first, so the size is 0 and the row sits at y = -329 each
    // time.
    if (engine::Object* row = entryTemplate.get())
        if (auto* rt = row->getComponent<engine::ui::RectTransform>())
            rt->anchoredPosition = {0, static_cast<float>(trasformList.size()) - 329.0f};
    if (auto* t = scoreText.get()) t->setText(std::to_string(highScoreEntry.Score));
    if (auto* t = timeText.get()) t->setText(highScoreEntry.Time);
    if (auto* t = speedText.get()) t->setText(std::to_string(highScoreEntry.Speed) + " km/h");
    if (auto* t = distenceText.get()) {
        t->setText(distanceText(highScoreEntry.Distence));
        trasformList.emplace_back(&t->transform());
    }
}

void HighScoerTable::registerType() {
    engine::TypeRegistry::instance()
        .add<HighScoerTable>("HighScoerTable")
        .field("entryContainer", &HighScoerTable::entryContainer)
        .field("entryTemplate", &HighScoerTable::entryTemplate)
        .field("scoreText", &HighScoerTable::scoreText)
        .field("timeText", &HighScoerTable::timeText)
        .field("speedText", &HighScoerTable::speedText)
        .field("distenceText", &HighScoerTable::distenceText)
        .field("recordsFlight", &HighScoerTable::recordsFlight);
}
