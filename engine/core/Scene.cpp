/*
 * Takes requests to open and close scenes, builds each new scene apart from the open ones, and
 * swaps it in only when its objects and references are complete. Requests wait in pending_:
 * advanceAsync() carries asynchronous loads forward one step per call, while processQueued()
 * finishes synchronous loads and unloads. Both hand a built scene to activate(), which closes old
 * scenes if asked, brings the roots to life and adds a timing record. framePresented() later
 * completes that record. A build that throws never reaches activate(), so the open scenes stay as
 * they were.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneIO.h"

namespace engine {

// The result is a snapshot in the order of objects_, so callers can walk it while objects are
// added. The pointers do not own anything.
std::vector<Object*> Scene::rootObjects() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// A load or unload waiting for its moment.
struct SceneManager::Pending {
    enum class Kind { Load, Unload } kind = Kind::Load;
    bool async = false;
    std::string name;
    int index = -1;
    LoadMode mode = LoadMode::Single;
    std::string source;  // file path, for messages
    Json doc;
    // Set once doc holds a checked document. An asynchronous load reads in one step and starts
    // building in the next.
    bool parsed = false;
    std::size_t nextRoot = 0;
    // An asynchronous scene grows here, outside open_, so findScene() and allScenes() do not see
    // it before activation.
    std::unique_ptr<Scene> staging;
    // Kept between steps because a reference may join roots built in different batches. It is
    // reset after the fixups have run, which also marks them as done.
    std::unique_ptr<LoadContext> ctx;
    std::shared_ptr<AsyncOperation> op;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    double buildMs = 0;  // time spent building, summed over frames
    LoadStageTimes stages;
};

namespace {
// About when the program started (its statics are made before main runs).
const auto kProgramStart = std::chrono::steady_clock::now();
constexpr std::size_t kRootsPerFrame = 64;  // asynchronous loads build this many roots a frame

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

// The persistent scene is held apart from open_, so a Single load, which closes what is in open_,
// leaves it alone.
SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

const std::vector<std::string>& SceneManager::sceneList() {
    if (!listLoaded_) {
        // Set before reading, so a missing or broken file is tried once only. If an entry is not a
        // string, the names before it stay in the list.
        listLoaded_ = true;
        const auto file = engine_.resources().contentDir() / "Scenes" / "SceneList.json";
        if (auto text = readTextFile(file)) {
            try {
                const Json j = Json::parse(*text);
                for (const Json& n : j.at("scenes")) list_.push_back(n.get<std::string>());
            } catch (const std::exception& e) {
                log::error(file.string() + ": unreadable scene list (" + e.what() + ")");
            }
        }
    }
    return list_;
}

void SceneManager::setSceneList(std::vector<std::string> names) {
    list_ = std::move(names);
    // Marks the list as loaded so that sceneList() does not add the file's names to these.
    listLoaded_ = true;
}

// If a name is listed twice, the first position wins, also for loads asked for by build index,
// since those go on by name.
int SceneManager::indexOf(const std::string& name) {
    const auto& l = sceneList();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

namespace {

// A scene file may be a variant of another: {"extends": "Mountains", "objects": [...]} starts
// from Mountains' objects; an entry whose "id" matches a base entry's "id" takes that entry's
// place, the others are added at the end. So the worlds share one set of pages and cameras.
std::optional<std::string> expandVariant(const std::filesystem::path& dir, std::string text,
                                         const std::string& path, int depth) {
    // A cheap search that spares ordinary scenes a second parse. The text may also occur deeper in
    // the document, so the parsed top level is checked below.
    if (text.find("\"extends\"") == std::string::npos) return text;
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception&) {
        return text;  // the loader reports the fault
    }
    if (!doc.is_object() || !doc.contains("extends")) return text;
    // The first scene has depth 0, so five links in a row are accepted and a sixth is refused. A
    // scene that extends itself stops at depth 5 instead of recursing without end.
    if (!doc["extends"].is_string() || depth > 4) {
        log::error(path + ": \"extends\" must name one scene (and not loop)");
        return std::nullopt;
    }
    const std::string baseName = doc["extends"].get<std::string>();
    const auto baseFile = dir / (baseName + ".json");
    auto baseText = readTextFile(baseFile);
    // The base is expanded first, so this scene's entries are matched against the result of the
    // whole chain below it.
    if (baseText) baseText = expandVariant(dir, std::move(*baseText), baseFile.string(), depth + 1);
    if (!baseText) {
        log::error(path + ": cannot read the scene '" + baseName + "' it extends");
        return std::nullopt;
    }
    Json base;
    try {
        base = Json::parse(*baseText);
    } catch (const Json::exception& e) {
        log::error(baseFile.string() + ": not valid JSON (" + e.what() + ")");
        return std::nullopt;
    }
    // Without an object list in the base there is nothing to merge into, and the variant's own
    // text goes on unchanged.
    if (!base.is_object() || !base.contains("objects") || !base["objects"].is_array()) return text;
    Json& list = base["objects"];
    if (doc.contains("objects") && doc["objects"].is_array())
        for (const Json& entry : doc["objects"]) {
            // Entries are swapped whole, not merged key by key. Base [cam, sky, page] with variant
            // [sky2 under sky's id, hud] gives [cam, sky2, page, hud]. Added entries join the list
            // at once, so a later variant entry with the same id replaces the earlier one.
            bool replaced = false;
            if (entry.is_object() && entry.contains("id"))
                for (Json& b : list)
                    if (b.is_object() && b.contains("id") && b["id"] == entry["id"]) {
                        b = entry;
                        replaced = true;
                        break;
                    }
            if (!replaced) list.push_back(entry);
        }
    // The merged document is the base's, so top-level keys of the variant other than "objects" do
    // not carry over.
    return base.dump();
}

}  // namespace

std::optional<std::string> SceneManager::readSceneFile(const std::string& name, std::string& path) {
    const auto dir = engine_.resources().contentDir() / "Scenes";
    const auto file = dir / (name + ".json");
    // Filled in before reading, so callers can name the file in their message when the read fails.
    path = file.string();
    auto text = readTextFile(file);
    if (!text) return text;
    return expandVariant(dir, std::move(*text), path, 0);
}

bool SceneManager::loadScene(int buildIndex, LoadMode mode) {
    const auto& l = sceneList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(l.size())) {
        log::error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the scene list");
        return false;
    }
    return loadScene(l[static_cast<std::size_t>(buildIndex)], mode);
}

bool SceneManager::loadScene(const std::string& name, LoadMode mode) {
    const int index = indexOf(name);
    if (index < 0) {
        log::error("Scene '" + name + "' is not in the scene list");
        return false;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->index = index;
    p->mode = mode;
    {
        LoadStageScope scope(p->stages);
        LoadStageTimer timer("read");
        auto text = readSceneFile(name, p->source);
        if (!text) {
            log::error(p->source + ": cannot read the scene file of '" + name + "'");
            return false;
        }
        try {
            p->doc = Json::parse(*text);
            // Called for its check alone: a document without a usable object list throws here,
            // while the caller can still be told. The build fetches the list again.
            SceneIO::objectList(p->doc, p->source);
        } catch (const Json::exception& e) {
            log::error(p->source + ": not valid JSON (" + e.what() + ")");
            return false;
        } catch (const ContentError& e) {
            log::error(e.what());
            return false;
        }
    }
    p->parsed = true;
    pending_.push_back(std::move(p));
    // Inside a frame, true means that the file was read and queued; a failure to build it is only
    // logged later.
    if (engine_.inFrame()) return true;
    // Outside a frame the scene is built at once: a scene that cannot be built is a failure
    // the caller sees, not an empty world.
    const std::size_t loadsBefore = loadsCompleted_;
    processQueued();
    // The queue may have held earlier loads, so a higher count alone does not prove that this one
    // worked: if another scene loads and this one fails, the last record carries the other name.
    // The size of records_ would not do as a count, because old records are removed.
    return loadsCompleted_ > loadsBefore && records_.back().scene == name;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex, LoadMode mode) {
    const auto& l = sceneList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(l.size())) {
        log::error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the scene list");
        auto op = std::make_shared<AsyncOperation>();
        // The operation is finished before the caller receives it, so completed is not called and
        // the flags must be checked.
        op->done_ = op->failed_ = true;
        return op;
    }
    return loadSceneAsync(l[static_cast<std::size_t>(buildIndex)], mode);
}

// Only the name is checked here. The file is read by advanceAsync(), so a missing or malformed
// file is reported through the operation.
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name,
                                                             LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    const int index = indexOf(name);
    if (index < 0) {
        log::error("Scene '" + name + "' is not in the scene list");
        op->done_ = op->failed_ = true;
        return op;
    }
    auto p = std::make_unique<Pending>();
    p->async = true;
    p->name = name;
    p->index = index;
    p->mode = mode;
    p->op = op;
    pending_.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!findScene(name)) {
        log::error("Scene '" + name + "' is not open, so it cannot be unloaded");
        op->done_ = op->failed_ = true;
        return op;
    }
    // The request keeps the name rather than the Scene pointer, since the scene may be closed
    // before its turn comes. In that case the operation still ends as done, not failed.
    auto p = std::make_unique<Pending>();
    p->kind = Pending::Kind::Unload;
    p->name = name;
    p->op = op;
    pending_.push_back(std::move(p));
    return op;
}

// Bypasses the queue and the scene list: the scene is active or open on return, with index -1 if
// its name is not listed. Errors are thrown to the caller, before activate() has closed anything.
Scene* SceneManager::loadFromJson(const std::string& name, const std::string& sourceName,
                                  const std::string& jsonText, LoadMode mode) {
    const auto t0 = std::chrono::steady_clock::now();
    Json doc;
    try {
        doc = Json::parse(jsonText);
    } catch (const Json::exception& e) {
        throw ContentError(sourceName + ": not valid JSON (" + e.what() + ")");
    }
    auto scene = std::make_unique<Scene>(name, indexOf(name));
    LoadContext ctx(engine_, sourceName);
    for (const Json& d : SceneIO::objectList(doc, sourceName))
        SceneIO::build(engine_, *scene, d, nullptr, ctx);
    // Runs after the last root is built, so a reference can point to an object that comes later in
    // the document.
    ctx.runFixups();
    Scene* raw = scene.get();
    activate(std::move(scene), mode, msSince(t0), {}, t0);
    return raw;
}

// The request must already be out of pending_, because completed may queue new requests or run the
// queue.
void SceneManager::fail(Pending& p, const std::string& message) {
    log::error(message);
    if (p.op) {
        p.op->done_ = p.op->failed_ = true;
        if (p.op->completed) p.op->completed(*p.op);
    }
}

void SceneManager::advanceAsync() {
    // An index is used because callbacks can append to pending_, which would invalidate iterators.
    // After an erase the next request sits at the same index, so i stays put.
    for (std::size_t i = 0; i < pending_.size();) {
        Pending& p = *pending_[i];
        if (!p.async || p.kind != Pending::Kind::Load) {
            ++i;
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        bool finished = false;
        LoadStageScope scope(p.stages);
        try {
            if (!p.parsed) {
                LoadStageTimer timer("read");
                auto text = readSceneFile(p.name, p.source);
                if (!text)
                    throw ContentError(p.source + ": cannot read the scene file of '" + p.name +
                                       "'");
                try {
                    p.doc = Json::parse(*text);
                } catch (const Json::exception& e) {
                    throw ContentError(p.source + ": not valid JSON (" + e.what() + ")");
                }
                SceneIO::objectList(p.doc, p.source);
                p.parsed = true;
                p.staging = std::make_unique<Scene>(p.name, p.index);
                p.ctx = std::make_unique<LoadContext>(engine_, p.source);
                p.op->progress_ = 0.05f;
            } else {
                LoadStageTimer timer("build");
                const Json& list = SceneIO::objectList(p.doc, p.source);
                // With 150 roots the batches are 64, 64 and 22, so the load takes one reading step
                // and three building steps.
                const std::size_t end = std::min(list.size(), p.nextRoot + kRootsPerFrame);
                for (; p.nextRoot < end; ++p.nextRoot)
                    SceneIO::build(engine_, *p.staging, list[p.nextRoot], nullptr, *p.ctx);
                const float built =
                    list.empty() ? 1.0f : static_cast<float>(p.nextRoot) / list.size();
                // Building fills the range from 0.05 to 0.9. With 128 roots the first batch ends
                // at 0.05 + 0.85 * 0.5 = 0.475. An empty list counts as fully built, which avoids
                // dividing by zero.
                p.op->progress_ = 0.05f + 0.85f * built;
                if (p.nextRoot >= list.size()) {
                    // While activation is held back, this branch is reached on each call with no
                    // roots left to build. The empty ctx keeps the fixups from running again, and
                    // progress rests at 0.9.
                    if (p.ctx) {
                        p.ctx->runFixups();
                        p.ctx.reset();
                    }
                    p.op->progress_ = 0.9f;
                    if (p.op->allowSceneActivation) finished = true;
                }
            }
        } catch (const std::exception& e) {
            p.buildMs += msSince(t0);
            auto owned = std::move(pending_[i]);
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            fail(*owned, e.what());
            continue;
        }
        p.buildMs += msSince(t0);
        if (finished) {
            auto owned = std::move(pending_[i]);
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            const auto t1 = std::chrono::steady_clock::now();
            activate(std::move(owned->staging), owned->mode, 0, std::move(owned->stages),
                     owned->started);
            // Replaces the time noted by activate(), which was given 0. The sum covers the working
            // steps and the activation but not the frames between them; those show up in waitMs,
            // which counts from started.
            records_.back().ms = owned->buildMs + msSince(t1);
            owned->op->progress_ = 1.0f;
            owned->op->done_ = true;
            if (owned->op->completed) owned->op->completed(*owned->op);
            continue;
        }
        ++i;
    }
}

// True while a synchronous load or an unload is queued, and from an activation until its first
// frame is presented. An asynchronous load that is still building does not count.
bool SceneManager::frameWantedOnScreenNow() const {
    return awaitingFirstFrame_ ||
           std::any_of(pending_.begin(), pending_.end(), [](const std::unique_ptr<Pending>& p) {
               return !p->async || p->kind != Pending::Kind::Load;
           });
}

void SceneManager::processQueued() {
    for (std::size_t i = 0; i < pending_.size();) {
        Pending& p = *pending_[i];
        if (p.async && p.kind == Pending::Kind::Load) {
            ++i;
            continue;
        }
        // Taken out before any work, as unloading, activation and completed can all reach code
        // that changes pending_. A synchronous request added meanwhile lands behind i and is
        // handled in this same pass.
        auto owned = std::move(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        if (owned->kind == Pending::Kind::Unload) {
            if (Scene* s = findScene(owned->name)) unload(*s);
            owned->op->progress_ = 1.0f;
            owned->op->done_ = true;
            if (owned->op->completed) owned->op->completed(*owned->op);
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        // Built while the old scenes are still open: a failure leaves them running, and on success
        // both exist until activate() closes the old ones.
        auto scene = std::make_unique<Scene>(owned->name, owned->index);
        try {
            LoadStageScope scope(owned->stages);
            LoadStageTimer timer("build");
            LoadContext ctx(engine_, owned->source);
            for (const Json& d : SceneIO::objectList(owned->doc, owned->source))
                SceneIO::build(engine_, *scene, d, nullptr, ctx);
            ctx.runFixups();
        } catch (const std::exception& e) {
            fail(*owned, e.what());
            continue;
        }
        // The file was read when the load was asked for.
        double readMs = 0;
        // t0 starts at the build, so the reading time is added from the stages. Time spent waiting
        // in the queue is left out of ms.
        for (const auto& [stage, ms] : owned->stages)
            if (stage == "read") readMs = ms;
        activate(std::move(scene), owned->mode, msSince(t0) + readMs, std::move(owned->stages),
                 owned->started);
    }
}

// ms is the time already spent on reading and building; the time taken here, including closing old
// scenes, is added to it. requested is when the load was asked for and feeds waitMs.
void SceneManager::activate(std::unique_ptr<Scene> scene, LoadMode mode, double ms,
                            LoadStageTimes stages,
                            std::chrono::steady_clock::time_point requested) {
    const auto t0 = std::chrono::steady_clock::now();
    Scene* raw = scene.get();
    {
        LoadStageScope timing(stages);
        // Runs before the new scene enters open_, or it would be closed with the rest. unload()
        // erases the scene from open_, which is what ends the loop.
        if (mode == LoadMode::Single) {
            LoadStageTimer timer("unload");
            while (!open_.empty()) unload(*open_.back());
        }
        open_.push_back(std::move(scene));
        // An additive scene becomes active only if there is no active scene.
        if (mode == LoadMode::Single || !active_) active_ = raw;
        raw->loaded_ = true;
        {
            // Removals asked for while the roots come alive wait until all of them have.
            LoadStageTimer timer("activate");
            Engine::CallbackScope scope(engine_);
            // Roots created during this loop are not in the snapshot and are not visited. The
            // flags are read at each root's turn, so one that an earlier root switched off or
            // asked to remove is skipped.
            for (Object* root : raw->rootObjects())
                if (root->activeSelf() && !root->destroyRequested()) engine_.activateTree(*root);
        }
        {
            LoadStageTimer timer("sceneLoaded");
            for (auto* m : engine_.modules_) m->onSceneLoaded(*raw);
        }
    }
    // A long run of restarts keeps the first and the latest loads, not every one.
    if (records_.size() >= kMaxLoadRecords)
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kMaxLoadRecords / 2));
    LoadRecord rec;
    rec.scene = raw->name();
    rec.ms = ms + msSince(t0);
    rec.stages = std::move(stages);
    records_.push_back(std::move(rec));
    // The first load and the latest ones keep their stages; older ones let them go, so a long
    // run of restarts does not grow by them.
    constexpr std::size_t kWithStages = 16;
    // With 18 records, index 18 - 16 - 1 = 1 gives up its stages, leaving the first record and the
    // latest 16. One is emptied per load, so none is missed as the list grows.
    if (records_.size() > kWithStages + 1) {
        LoadStageTimes& old = records_[records_.size() - kWithStages - 1].stages;
        // Swapping with an empty temporary also releases the storage, which clear() need not do.
        LoadStageTimes().swap(old);
    }
    ++loadsCompleted_;
    waitFrom_ = requested;
    activatedAt_ = std::chrono::steady_clock::now();
    awaitingFirstFrame_ = true;
}

void SceneManager::framePresented() {
    // Only the first frame after an activation counts. If two scenes were activated before it,
    // just the later one gets these times.
    if (!awaitingFirstFrame_ || records_.empty()) return;
    awaitingFirstFrame_ = false;
    const auto now = std::chrono::steady_clock::now();
    // For a load requested at 100 ms, activated at 400 and presented at 416, all since program
    // start, waitMs is 316, firstFrameMs 16 and shownAtMs 416.
    records_.back().waitMs = std::chrono::duration<double, std::milli>(now - waitFrom_).count();
    records_.back().firstFrameMs =
        std::chrono::duration<double, std::milli>(now - activatedAt_).count();
    records_.back().shownAtMs =
        std::chrono::duration<double, std::milli>(now - kProgramStart).count();
}

void SceneManager::unload(Scene& scene) {
    // Modules are told first, while the scene's objects still exist.
    for (auto* m : engine_.modules_) m->onSceneUnloading(scene);
    // Roots in reverse order of creation; each takes its children with it.
    auto roots = scene.rootObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine_.removeNow(**it);
    scene.objects_.clear();
    auto it = std::find_if(open_.begin(), open_.end(),
                           [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    // Compared before the erase below, which destroys the scene and leaves the reference unusable.
    // If it was the active one, the scene that has been open longest takes over.
    if (active_ == &scene) active_ = nullptr;
    if (it != open_.end()) open_.erase(it);
    if (!active_ && !open_.empty()) active_ = open_.front().get();
#if defined(__GLIBC__)
    // Hand the closed scene's memory back to the system (the C library keeps freed heap for
    // itself otherwise), so the next scene does not come on top of it.
    malloc_trim(0);
#endif
}

// Searches open scenes only, in the order they were opened. The persistent scene and scenes still
// being built are not found.
Scene* SceneManager::findScene(const std::string& name) const {
    for (auto& s : open_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::allScenes() const {
    std::vector<Scene*> out;
    for (auto& s : open_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

Scene& SceneManager::ensureActiveScene() {
    if (active_) return *active_;
    if (!open_.empty()) return *(active_ = open_.front().get());
    // This stand-by scene is opened directly, so it causes no onSceneLoaded call and no load
    // record.
    auto s = std::make_unique<Scene>("Untitled", -1);
    s->loaded_ = true;
    active_ = s.get();
    open_.push_back(std::move(s));
    return *active_;
}

void SceneManager::moveTree(Object& root, Scene& target) {
    Scene* from = root.scene();
    if (from == &target) return;
    std::vector<Object*> tree{&root};
    // The list grows while it is walked, parents before children. Indexing is needed because
    // push_back may move the elements.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (Transform* ch : tree[i]->transform().children()) tree.push_back(&ch->object());
    std::unordered_set<Object*> set(tree.begin(), tree.end());
    if (from) {
        auto& v = from->objects_;
        // Walks the source scene rather than the tree, so the moved objects keep their relative
        // order, on which rootObjects() and the reverse removal in unload() depend. Only ownership
        // moves and the objects stay at their addresses; the emptied slots are removed afterwards.
        for (auto& p : v)
            if (p && set.count(p.get())) target.objects_.push_back(std::move(p));
        std::erase(v, nullptr);
    }
    for (Object* o : tree) o->scene_ = &target;
}

void SceneManager::destroyAll() {
    // Waiting requests are dropped without calling completed, and their operations do not become
    // done. Open scenes then close from the latest to the oldest, and the persistent objects go
    // last, so they outlive the scenes that may use them.
    pending_.clear();
    while (!open_.empty()) unload(*open_.back());
    auto roots = persistent_->rootObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine_.removeNow(**it);
    persistent_->objects_.clear();
}

}  // namespace engine
