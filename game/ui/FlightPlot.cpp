/*
 * Turns the latest flight's recording into a graph with a legend, three values and a badge on the
 * end page. awake builds the widgets once and ends with fill; later showings call fill alone,
 * which empties the graph's data and loads it again from the recorder, the game manager and the
 * stored scores. The graph component holds plain data and works out its scaling anew in each
 * paint. report reads the texts back from the widgets, so it gives what is displayed rather than
 * the sources.
 */
#include "game/ui/FlightPlot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"
#include "game/state/GameScoreScript.h"
#include "game/state/HighScoerTable.h"
#include "game/state/ScoreHolders.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/PageWidgets.h"
#include "game/world/FlightRecorder.h"

namespace {

namespace ui = engine::ui;

// Room the plot takes on the page's panel, canvas units (the panel grows by this much).
constexpr float kExtraHeight = 160.0f;
constexpr float kPlotHeight = 200.0f;
// Top of the plot below the panel's top edge, after the panel has grown.
constexpr float kPlotTop = 530.0f;

const engine::Color kHeightColour{0.45f, 0.75f, 1.0f, 1.0f};
const engine::Color kSpeedColour{1.0f, 0.545f, 0.153f, 1.0f};
const engine::Color kBonusColour{0.30f, 0.85f, 0.45f, 0.55f};
const engine::Color kCoinColour{1.0f, 0.84f, 0.30f, 1.0f};
const engine::Color kBackColour{0.118f, 0.149f, 0.204f, 1.0f};
const engine::Color kCaptionColour{0.663f, 0.706f, 0.776f, 1.0f};

constexpr auto child = pagewidgets::placedChild;

// A label placed from its parent's top-left corner.
ui::Text* text(engine::Object& parent, const std::string& name, const std::string& value,
               engine::Vec2 at, engine::Vec2 size, float fontSize, engine::Color colour,
               ui::TextAlign align) {
    return pagewidgets::label(parent, name, value, {0, 1}, {0, 1}, at, size, fontSize, colour,
                              align);
}

}  // namespace

// With fewer than two samples or no duration just the background is drawn; this also keeps the
// division by duration in xAt valid.
void FlightPlotGraphic::paint(ui::Painter& painter, const ui::Rect& r, float scale) {
    painter.rect(r, kBackColour, 10 * scale);
    if (samples.size() < 2 || duration <= 0) return;
    const float pad = 8 * scale;
    const ui::Rect a{r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad};
    // Height is scaled between the flight's own lowest and highest point, speed from 0 to its
    // maximum. sMax starts at 1 so that a flight without speed does not divide by zero.
    float hMin = samples[0].height, hMax = hMin, sMax = 1;
    for (const Sample& s : samples) {
        hMin = std::min(hMin, s.height);
        hMax = std::max(hMax, s.height);
        sMax = std::max(sMax, s.speed);
    }
    // At least 1, so level flight does not divide by zero. With heights from 500 to 1300 the span
    // is 800, and 900 is drawn halfway up.
    const float hSpan = std::max(hMax - hMin, 1.0f);
    auto xAt = [&](float t) { return a.x + a.w * std::clamp(t / duration, 0.0f, 1.0f); };
    const float bar = std::max(2.0f, 3 * scale);
    // Drawn before the curves, so the bars lie beneath them.
    for (float t : bonusTimes) painter.rect({xAt(t) - bar * 0.5f, a.y, bar, a.h}, kBonusColour);
    // Each series as a chain of small squares, one every pixel or two along the time axis.
    const float dot = std::max(2.0f, 2.5f * scale);
    // The step is shorter than a dot, so neighbours overlap into a line: at scale 1 the width is
    // 780 - 16 = 764, the dot 2.5 and the step 1.5, which gives 509 columns.
    const int columns = std::max(2, static_cast<int>(a.w / std::max(1.0f, dot * 0.6f)));
    // k moves forward only, as t grows with each column, so the samples must be in time order. It
    // stops at the last but one, leaving a following sample to blend with.
    std::size_t k = 0;
    for (int c = 0; c <= columns; ++c) {
        const float t = duration * static_cast<float>(c) / static_cast<float>(columns);
        while (k + 2 < samples.size() && samples[k + 1].t < t) ++k;
        const Sample& p = samples[k];
        const Sample& q = samples[std::min(k + 1, samples.size() - 1)];
        // Share of the way from p to q: between samples at 2.0 and 2.5, t = 2.1 gives 0.2, so
        // heights 900 and 800 blend to 880. Equal times give 0 instead of a division by zero, and
        // the clamp holds the end values outside the recorded range.
        const float u = q.t > p.t ? std::clamp((t - p.t) / (q.t - p.t), 0.0f, 1.0f) : 0.0f;
        const float h = p.height + (q.height - p.height) * u;
        const float s = p.speed + (q.speed - p.speed) * u;
        const float x = xAt(t) - dot * 0.5f;
        painter.rect({x, a.y + a.h * (h - hMin) / hSpan - dot * 0.5f, dot, dot}, kHeightColour);
        painter.rect({x, a.y + a.h * std::clamp(s / sMax, 0.0f, 1.0f) - dot * 0.5f, dot, dot},
                     kSpeedColour);
    }
    // Coins sit at the edge where the greatest heights are drawn; a corner radius of half the side
    // makes the squares round.
    const float coin = 9 * scale;
    for (float t : coinTimes)
        painter.rect({xAt(t) - coin * 0.5f, a.y + a.h - coin, coin, coin}, kCoinColour,
                     coin * 0.5f);
}

void FlightPlot::awake() {
    last = this;
    engine::Object* panel = &object();
    if (engine::Transform* p = transform().find("Panel")) {
        panel = &p->object();
        // Grows the panel here and not in fill, which runs again on later showings and would add
        // the height each time.
        if (auto* r = panel->getComponent<ui::RectTransform>()) r->sizeDelta.y += kExtraHeight;
    }
    engine::Object* box =
        child(*panel, "Flight plot", {0.5f, 1}, {0.5f, 1}, {0, -kPlotTop}, {1140, kPlotHeight});
    engine::Object* g = child(*box, "Graph", {0, 1}, {0, 1}, {0, 0}, {780, kPlotHeight - 36});
    graph_ = g->addComponent<FlightPlotGraphic>();
    graph_->raycastTarget = false;
    empty_ = text(*g, "No flight", "", {0, 0}, {780, kPlotHeight - 36}, 28, kCaptionColour,
                  ui::TextAlign::MiddleCenter);
    // The legend under the graph.
    const struct {
        const char* name;
        engine::Color colour;
    } legend[] = {{"HEIGHT", kHeightColour},
                  {"SPEED", kSpeedColour},
                  {"BONUS", {kBonusColour.x, kBonusColour.y, kBonusColour.z, 1}},
                  {"COINS", kCoinColour}};
    // Entries are 140 wide at steps of 150, so the fourth starts at 450 and ends at 590, inside
    // the graph's 780. BONUS takes full opacity here, unlike its translucent bars.
    float x = 0;
    for (const auto& l : legend) {
        text(*box, std::string("Legend ") + l.name, l.name, {x, -(kPlotHeight - 30)}, {140, 30}, 24,
             l.colour, ui::TextAlign::MiddleLeft);
        x += 150;
    }
    // The values beside it.
    auto row = [&](const char* caption, float y) {
        // Caption and value share one rectangle, aligned to opposite sides, so a long value grows
        // towards its caption.
        text(*box, std::string(caption) + " caption", caption, {810, y}, {330, 40}, 26,
             kCaptionColour, ui::TextAlign::MiddleLeft);
        return text(*box, std::string(caption) + " value", "", {810, y}, {330, 40}, 30,
                    engine::ui::theme::kText, ui::TextAlign::MiddleRight);
    };
    bestSpeed_ = row("BEST SPEED", 0);
    averageSpeed_ = row("AVERAGE", -48);
    distance_ = row("DISTANCE", -96);
    badge_ =
        text(*box, "PB", "", {810, -146}, {330, 44}, 34, kCoinColour, ui::TextAlign::MiddleCenter);
    fill();
}

void FlightPlot::fill() {
    FlightPlotGraphic* g = graph_.get();
    if (!g) return;
    // Emptied before the recorder is looked up: without a recording the graph shows no curves
    // instead of the previous flight's.
    g->samples.clear();
    g->bonusTimes.clear();
    g->coinTimes.clear();
    g->duration = 0;
    if (const FlightRecorder* f = FlightRecorder::last) {
        g->duration = f->flightTime();
        int coins = 0, bonuses = 0;
        for (const FlightRecorder::Row& r : f->track()) {
            // Rows after the end of the flight are left out, with a millisecond's tolerance for
            // rounding. Stopping at the first such row relies on the track being in time order.
            if (r.t > g->duration + 1e-3f) break;
            g->samples.push_back({r.t, r.height, r.speed});
            // The rows carry running totals, so a mark is set where a total rises: coins of 0, 1,
            // 1, 3 mark the second and fourth rows, the latter once although two were added.
            if (r.coins > coins) g->coinTimes.push_back(r.t);
            if (r.bonuses > bonuses) g->bonusTimes.push_back(r.t);
            coins = r.coins;
            bonuses = r.bonuses;
        }
    }
    if (ui::Text* e = empty_.get())
        e->setText(g->samples.size() < 2 ? "No flight recorded" : std::string());
    auto kmh = [](float v) { return GameUIScript::wholeNumber(v) + " km/h"; };
    GameManager& gm = GameManager::instance();
    if (ui::Text* t = bestSpeed_.get()) t->setText(kmh(GameManager::bestSpeed));
    if (ui::Text* t = averageSpeed_.get()) t->setText(kmh(GameManager::averageSpeed));
    // Whole metres serve both the text and the comparison below: 1234.9 counts as 1234.
    const float metres = std::trunc(gm.totoalDistance);
    if (ui::Text* t = distance_.get()) t->setText(HighScoerTable::distanceText(metres));
    // The world's best: this flight's distance reaches the longest stored one (its own entry
    // is among them once the page's table has recorded it).
    personalBest_ = false;
    std::vector<HighScoreEntry> stored;
    // metres is tested first, so a flight of no distance neither reads the scores nor earns the
    // badge.
    if (metres > 0 && scores::readStored(GameSettings::instance().currentGameWorldType(), stored) ==
                          scores::ReadResult::Read) {
        const auto best = scores::best(stored);
        personalBest_ = !best || metres >= best->Distence;
    } else if (metres > 0) {
        personalBest_ = true;  // nothing stored yet: the first flight is the best
    }
    if (ui::Text* t = badge_.get()) t->setText(personalBest_ ? "PB  WORLD'S BEST" : "");
}

// Graph entries are left out when the graph is gone, while a missing text gives an empty string.
// If several score components are found, the last one's text stays.
nlohmann::json FlightPlot::report() const {
    nlohmann::json j;
    if (const FlightPlotGraphic* g = graph_.get()) {
        j["samples"] = g->samples.size();
        j["bonusMarks"] = g->bonusTimes;
        j["coinMarks"] = g->coinTimes;
        j["duration"] = g->duration;
    }
    auto textOf = [](const engine::Handle<ui::Text>& t) { return t ? t->text : std::string(); };
    j["bestSpeed"] = textOf(bestSpeed_);
    j["averageSpeed"] = textOf(averageSpeed_);
    j["distance"] = textOf(distance_);
    j["pb"] = personalBest_;
    // The page's two score rows as shown: this flight's and the world's best.
    for (const GameScoreScript* g : object().getComponentsInChildren<GameScoreScript>())
        j["score"] = textOf(g->scoreText);
    for (const HighScoerTable* h : object().getComponentsInChildren<HighScoerTable>())
        j["bestScore"] = textOf(h->scoreText);
    j["shown"] = isActiveAndEnabled() && object().activeInHierarchy();
    return j;
}

void FlightPlot::registerType() {
    engine::TypeRegistry::instance().add<FlightPlot>("FlightPlot");
}
