// Base of the game's two settings assets (GameSettings, PlayerModel): an authored data asset
// loaded once from "Scriptables/<type name>" in the resource store and then kept for the whole
// process. Everyone reaches it through T::instance().
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

template <class T>
class SingletonSettingsAsset : public engine::Asset {
  public:
    // The one asset of type T, loaded on first use. If the resource store has no such asset
    // (a broken install) the error is logged and a stand-in with the built-in defaults is
    // returned; the next access tries the store again.
    static T& instance();

    // Hook for assets that keep data of their own; the base has none.
    virtual void resetData() {}

    // The loaded asset; empty until first use.
    static inline std::shared_ptr<T> privateInstance;

    // Tests: forget the loaded asset so the next access loads it afresh.
    static void forgetInstance() { privateInstance.reset(); }

  protected:
    SingletonSettingsAsset() = default;
};

template <class T>
T& SingletonSettingsAsset<T>::instance() {
    if (privateInstance) return *privateInstance;
    const std::string path = std::string("Scriptables/") + T::kTypeName;
    if (engine::Engine::exists())
        privateInstance = engine::Engine::current().resources().load<T>(path);
    if (privateInstance) return *privateInstance;
    static bool reported = false;
    if (!reported) {
        engine::log::error("settings asset '" + path +
                           "' is missing from the content folder; using built-in defaults");
        reported = true;
    }
    static std::shared_ptr<T> standIn = std::shared_ptr<T>(new T());
    return *standIn;
}
