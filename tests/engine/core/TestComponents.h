// Small components and a scratch content folder shared by the engine core tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace coretest {

// Gives the tests one call log, a component that writes to it and a folder of scene files. The log
// is a static inside an inline function, so every Recorder appends to the same vector in the order
// its steps run, and entries stay until a test clears them. registerTestTypes() makes Recorder's
// fields and poke() reachable by name, and ScratchContent supplies the path an engine is built
// from.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Records every lifecycle step it receives as "<tag>.<step>".
class Recorder : public engine::Component {
  public:
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    int value = 0;
    engine::Handle<engine::Object> target;
    void poke() { calls().push_back(tag + ".poke"); }

  protected:
    void awake() override { calls().push_back(tag + ".awake"); }
    void onEnable() override { calls().push_back(tag + ".enable"); }
    void start() override { calls().push_back(tag + ".start"); }
    void fixedUpdate() override { calls().push_back(tag + ".fixed"); }
    void update() override { calls().push_back(tag + ".update"); }
    void lateUpdate() override { calls().push_back(tag + ".late"); }
    void onDisable() override { calls().push_back(tag + ".disable"); }
    void onDestroy() override { calls().push_back(tag + ".destroy"); }
};

inline void registerTestTypes() {
    engine::TypeRegistry::instance()
        .add<Recorder>("Recorder")
        .field("tag", &Recorder::tag)
        .field("value", &Recorder::value)
        .field("target", &Recorder::target)
        .method("poke", &Recorder::poke);
}

// A content folder in the temp directory with a scene list and the scenes the test writes.
class ScratchContent {
  public:
    // The process id keeps test processes that run at once apart. Within one process the same name
    // gives the same folder, so it is emptied first and files of an aborted run cannot leak in.
    explicit ScratchContent(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("wingsuit-core-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Scenes");
    }
    ~ScratchContent() { std::filesystem::remove_all(dir_); }
    void write(const std::string& relPath, const std::string& text) const {
        const auto p = dir_ / relPath;
        // An ofstream does not create folders, so the parent has to exist before the file is
        // opened.
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before write() returns.
        std::ofstream(p) << text;
    }
    void sceneList(const std::vector<std::string>& names) const {
        std::string s = "{\"scenes\": [";
        // Names go in unescaped, so they must hold no quote or backslash.
        for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", \"" : "\"") + names[i] + "\"";
        write("Scenes/SceneList.json", s + "]}");
    }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

inline constexpr std::int64_t kStep = engine::Time::kFixedStepMicros;

}  // namespace coretest
