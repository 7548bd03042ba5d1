// Registers the pages, the menu controllers, the in-flight display and the result lists with
// the scene loader, and adds the page shown to the run report ("page").
#pragma once

namespace engine {
class Application;
}

void registerPageTypes();
void addPageReport(engine::Application& app);
