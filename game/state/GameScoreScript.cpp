/*
 * Fills the end-of-flight row once, when the component is created. awake collects the figures from
 * the game manager, appends them through SetScoreGame and passes the newest entry to
 * CrateScoreGame, which writes the labels. The total distance has to be asked for before the whole
 * score is read, since that call settles the score.
 */
#include "game/state/GameScoreScript.h"


#include "engine/core/NumberCast.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "game/state/GameManager.h"
#include "game/state/HighScoerTable.h"

void GameScoreScript::awake() {
    // The template object itself is the row: it is switched on and filled in place, with no copy
    // made.
    if (engine::Object* row = entryTemplate.get()) row->setActive(true);
    GameManager& gm = GameManager::instance();
    gm.getTotalDistance();  // settles the score from the distance and the bonus
    const int score = GameManager::wholeScore();
    // The distance passes through a whole number, so 1234.7 is shown as "1234 m".
    SetScoreGame(score, gm.getCurrentTimeText(),
                 engine::saturatingTruncate<int>(GameManager::averageSpeed),
                 static_cast<float>(engine::saturatingTruncate<long long>(gm.totoalDistance)));
    // back() is valid here because SetScoreGame has just appended an entry.
    const ScoreGame last = highScoreEntriesList.back();
    higScoreEntrieTrasformList.clear();
    engine::Transform* container = entryContainer ? &entryContainer->transform() : nullptr;
    CrateScoreGame(last, container, higScoreEntrieTrasformList);
}

void GameScoreScript::SetScoreGame(int score, std::string time, int speed, float distence) {
    highScoreEntriesList.push_back(ScoreGame{score, std::move(time), speed, distence});
}

void GameScoreScript::CrateScoreGame(const ScoreGame& highScoreEntry,
                                     engine::Transform* /*container*/,
                                     std::vector<engine::Handle<engine::Transform>>& trasformList) {
    // awake has cleared the list, so its size is 0 and the row sits at y = -21. The size is read
    // before the label is appended below.
    if (engine::Object* row = entryTemplate.get())
        if (auto* rt = row->getComponent<engine::ui::RectTransform>())
            rt->anchoredPosition = {0, static_cast<float>(trasformList.size()) - 21.0f};
    if (auto* t = scoreText.get()) t->setText(std::to_string(highScoreEntry.Score));
    if (auto* t = timeText.get()) t->setText(highScoreEntry.Time);
    if (auto* t = speedText.get()) t->setText(std::to_string(highScoreEntry.Speed) + " km/h");
    // The list grows only when the distance label exists.
    if (auto* t = distenceText.get()) {
        t->setText(HighScoerTable::distanceText(highScoreEntry.Distence));
        trasformList.emplace_back(&t->transform());
    }
}

void GameScoreScript::registerType() {
    engine::TypeRegistry::instance()
        .add<GameScoreScript>("GameScoreScript")
        .field("entryContainer", &GameScoreScript::entryContainer)
        .field("entryTemplate", &GameScoreScript::entryTemplate)
        .field("scoreText", &GameScoreScript::scoreText)
        .field("timeText", &GameScoreScript::timeText)
        .field("speedText", &GameScoreScript::speedText)
        .field("distenceText", &GameScoreScript::distenceText);
}
