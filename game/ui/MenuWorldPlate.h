// The main menu's plate of the world that Play flies: its name and its best result, refreshed
// whenever the menu page shows (after a visit to the world page, say).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

class HighScoerTable;

class MenuWorldPlate : public engine::Component {
  public:
    engine::Handle<engine::ui::Text> worldName;     // the selected world's name, in capitals
    engine::Handle<HighScoerTable> highScoerTable;  // shows the selected world's best result

    void refresh();

    static void registerType();

  protected:
    void onEnable() override { refresh(); }
};
