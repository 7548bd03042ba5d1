// Scenes and the scene loader. A scene is a set of root objects loaded from a scene file
// ("Scenes/<name>.json" under content/). The scene list (content/Scenes/SceneList.json) gives
// every scene the game can load its name and build index.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LoadStages.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // -1 for scenes not in the list
    // False while an asynchronous load is still building it (its objects are not awake yet).
    bool isLoaded() const { return loaded_; }
    std::vector<Object*> rootObjects() const;
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

  private:
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Object>> objects_;  // every object, roots and children
    friend class Engine;
    friend class SceneManager;
    friend class Object;
    friend class Transform;
    friend struct SceneIO;
};

enum class LoadMode { Single, Additive };

// Progress of an asynchronous load or unload, polled by loading pages every frame.
class AsyncOperation {
  public:
    float progress() const { return progress_; }  // 0..1; holds at 0.9 until activation
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // While false a finished load waits at 0.9 without activating its scene.
    bool allowSceneActivation = true;
    // Called once when the operation completes (successfully or not).
    std::function<void(AsyncOperation&)> completed;

  private:
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    friend class SceneManager;
};

// One scene load, for the report and the load-time benchmark.
struct LoadRecord {
    std::string scene;
    double ms = 0;  // the loader's own work: reading, building, waking, after-load work
    // What the player waits: from the load being asked for to the end of the scene's first
    // frame (the frames of a loading page in between included); 0 until that frame has run.
    double waitMs = 0;
    double firstFrameMs = 0;  // that first frame alone (first-frame calls, the first draw)
    double shownAtMs = 0;     // when that frame was shown, in ms since the program started
    LoadStageTimes stages;    // where `ms` went (the first and the latest 16 loads only)
};

class SceneManager {
  public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // The scene list. Loaded from Scenes/SceneList.json on first use, or set by tests.
    const std::vector<std::string>& sceneList();
    void setSceneList(std::vector<std::string> names);
    int indexOf(const std::string& name);  // -1 when not listed
    bool exists(const std::string& name) { return indexOf(name) >= 0; }

    // Synchronous load: carried out at the end of the current frame (at once outside a frame).
    // Returns false, with an error logged, for a name not in the scene list or a scene file
    // that cannot be read (checked at once, so nothing is half loaded).
    bool loadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    bool loadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    // Asynchronous load: builds the scene over the next frames; progress goes 0 → 0.9 while
    // objects are made, then 1 when the scene is activated. An unknown scene fails at once.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name,
                                                   LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex,
                                                   LoadMode mode = LoadMode::Single);
    // Unloads an open scene at the end of the frame; its objects are destroyed.
    std::shared_ptr<AsyncOperation> unloadSceneAsync(const std::string& name);

    // Makes a scene from a parsed scene document directly (tests, tools). Throws ContentError.
    Scene* loadFromJson(const std::string& name, const std::string& sourceName,
                        const std::string& jsonText, LoadMode mode = LoadMode::Single);

    Scene* activeScene() const { return active_; }
    void setActiveScene(Scene* scene) { active_ = scene; }
    std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
    int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
    std::size_t sceneCount() const { return open_.size(); }
    Scene* sceneAt(std::size_t i) const { return open_.at(i).get(); }
    Scene* findScene(const std::string& name) const;
    // The scene that keeps objects across loads (always open).
    Scene& persistentScene() { return *persistent_; }
    // Every scene, the persistent one last.
    std::vector<Scene*> allScenes() const;

    // Scene loads completed in this run (all of them, unlike loadRecords).
    std::size_t loadCount() const { return loadsCompleted_; }
    // The first and the latest scene loads of the run (at most 1000 are kept).
    const std::vector<LoadRecord>& loadRecords() const { return records_; }
    // Called by the engine at the start and end of every frame, and once a frame is shown.
    void advanceAsync();
    void processQueued();
    void framePresented();
    // True when the frame being ended should be on screen before the next one begins: a load
    // is queued for the end of this frame (the screen shows this frame while it runs), or the
    // latest load is waiting for its first frame to be seen (its time is measured to that).
    bool frameWantedOnScreenNow() const;
    // Scene made by createObject when nothing is open yet.
    Scene& ensureActiveScene();
    // Moves an object and its children into another open scene.
    void moveTree(Object& root, Scene& target);
    void destroyAll();

  private:
    struct Pending;
    Engine& engine_;
    std::vector<std::string> list_;
    bool listLoaded_ = false;
    std::vector<std::unique_ptr<Scene>> open_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::unique_ptr<Pending>> pending_;
    std::vector<LoadRecord> records_;
    static constexpr std::size_t kMaxLoadRecords = 1000;
    std::size_t loadsCompleted_ = 0;

    // The latest load, until its first frame has been shown: when it was asked for and when
    // its scene came alive.
    std::chrono::steady_clock::time_point waitFrom_, activatedAt_;
    bool awaitingFirstFrame_ = false;

    void activate(std::unique_ptr<Scene> scene, LoadMode mode, double ms, LoadStageTimes stages,
                  std::chrono::steady_clock::time_point requested);
    void fail(Pending& p, const std::string& message);
    void unload(Scene& scene);
    std::optional<std::string> readSceneFile(const std::string& name, std::string& path);
};

}  // namespace engine
