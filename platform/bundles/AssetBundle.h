#pragma once
// The asset-bundle facility of the engine stand-in: bundle files opened asynchronously, assets
// loaded from them by name (templates as scene-object templates, texts, blobs, textures, the
// manifest), bundles unloaded with or without what was loaded from them, single assets unloaded,
// and the collection of assets that nothing holds any more. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "bundles/BundleFormat.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace bundles {

// The base of the asset objects the facility makes itself. Owned by the facility; handed out as
// engine::Ref like every engine object.
class BundleObject : public engine::Object {
  public:
    std::string name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }

  protected:
    explicit BundleObject(std::string name) : name_(std::move(name)) {}

  private:
    friend class AssetStoreAccess;
    void Forget() { Kill(); }
    std::string name_;
};

// A text asset.
class BundleText final : public BundleObject {
  public:
    BundleText(std::string name, std::string text)
        : BundleObject(std::move(name)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Opaque bytes.
class BundleBlob final : public BundleObject {
  public:
    BundleBlob(std::string name, std::string bytes)
        : BundleObject(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Every bundle of a bundle set and the bundles each needs directly.
class AssetBundleManifest final : public BundleObject {
  public:
    AssetBundleManifest(std::string name, std::vector<ManifestBundle> bundles);
    // In manifest order.
    std::vector<std::string> GetAllAssetBundles() const;
    // Empty for a bundle the manifest does not list.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    bool Contains(std::string_view bundle) const;

  private:
    std::vector<ManifestBundle> bundles_;
};

// Keeps an asset from being collected by AssetBundle::UnloadUnusedAssets while it is held.
using AssetHold = std::shared_ptr<const void>;

class AssetBundleCreateRequest;

// One opened bundle file. Handles are shared; the bundle stays open until Unload (or until the
// last handle goes, which unloads it and keeps its objects).
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
  public:
    // Starts opening the file; the request is done on a later frame, never inside this call.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    // At once: the bundle, or null with the reason in `error` (tools and tests).
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path,
                                                     std::string* error = nullptr);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string name,
                                                       std::string* error = nullptr);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // The file name the bundle was opened from.
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // Asset names in file order; empty once unloaded.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;

    // The asset of that name when it is of the given type (engine::Object takes any); the same
    // object on every call while it lives. None once unloaded, for an unknown name, another type,
    // or bytes that do not make an asset of their kind (logged).
    engine::Ref<engine::Object> LoadAsset(std::string_view assetName,
                                          const std::type_info& type = typeid(engine::Object));
    template <class T>
    engine::Ref<T> LoadAsset(std::string_view assetName) {
        return LoadAsset(assetName, typeid(T)).template As<T>();
    }
    // Every asset that loads, in file order.
    std::vector<engine::Ref<engine::Object>> LoadAllAssets();

    // Closes the bundle. With `unloadAllLoadedObjects` every object loaded from it is destroyed;
    // without, they stay and are collected by UnloadUnusedAssets once nothing holds them.
    void Unload(bool unloadAllLoadedObjects);

    // Destroys one loaded asset; scene-object templates are refused (console error).
    static void UnloadAsset(const engine::Ref<engine::Object>& asset);
    // Destroys every asset of a closed bundle that nothing holds; returns how many went.
    static int UnloadUnusedAssets();
    // A hold on an asset of the facility (null for any other object).
    static AssetHold Hold(const engine::Ref<engine::Object>& asset);

    // Open bundles and assets alive (diagnostics and tests).
    static int LoadedBundleCount();
    static int LiveAssetCount();

  private:
    friend class AssetBundleCreateRequest;
    friend class AssetStoreAccess;
    AssetBundle(std::string name, std::string bytes, std::vector<BundleEntry> entries);
    static std::shared_ptr<AssetBundle> Open(std::string bytes, std::string name,
                                             std::string* error);
    engine::Ref<engine::Object> Make(const BundleEntry& entry);

    std::string name_;
    std::string bytes_;
    std::vector<BundleEntry> entries_;
    std::vector<int> loadedIds_;    // per entry: instance id of its object, 0 when none
    std::vector<AssetHold> holds_;  // what the open bundle holds of its own objects
    bool loaded_ = true;
    int generation_ = 0;
};

// The pending open of one bundle file.
class AssetBundleCreateRequest {
  public:
    bool isDone() const { return done_; }
    // The bundle once done, null when the file did not open (see error()).
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

  private:
    friend class AssetBundle;
    friend class AssetStoreAccess;
    void Finish();
    std::string path_;
    int frame_ = 0;  // the frame it was made in; completed in a later one
    bool done_ = false;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
};

}  // namespace bundles
