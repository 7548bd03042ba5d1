// This flight's result on the end-of-flight page: score, time, average speed and distance, shown
// in a row of four labels when the component is created. Nothing is stored.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

class GameScoreScript : public engine::Component {
  public:
    struct ScoreGame {
        int Score = 0;       // the score rounded to a whole number
        std::string Time;    // "mm:ss"
        int Speed = 0;       // the flight's average speed, truncated
        float Distence = 0;  // whole metres
    };

    engine::Handle<engine::Object> entryContainer;
    engine::Handle<engine::Object> entryTemplate;
    engine::Handle<engine::ui::Text> scoreText, timeText, speedText, distenceText;
    std::vector<ScoreGame> highScoreEntriesList;
    std::vector<engine::Handle<engine::Transform>> higScoreEntrieTrasformList;

    void SetScoreGame(int score, std::string time, int speed, float distence);
    void CrateScoreGame(const ScoreGame& highScoreEntry, engine::Transform* container,
                        std::vector<engine::Handle<engine::Transform>>& trasformList);

    static void registerType();

  protected:
    void awake() override;
};
