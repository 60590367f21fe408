#pragma once
// The one owner of bundle files at run time: reads the manifest once, names bundles from resource
// ids, keeps one loader per bundle name, opens at most MAX_REQUEST files at once in priority order,
// keeps the table of loaded bundles and sweeps the ones nobody uses. Acts on every fifth frame.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/OrderedMap.h"
#include "bundles/AssetBundle.h"
#include "framework/QXSingleton.h"
#include "update/ABSLoader4.h"
#include "update/ABSTaskItem4.h"

namespace qx {

class ABSMgr4 : public QXSingletonUpdate<ABSMgr4>, public std::enable_shared_from_this<ABSMgr4> {
  public:
    using Handler = ABSLoader4::Handler;
    using LoadedTable = OrderedMap<std::string, std::shared_ptr<ABSTaskItem4>>;

    static constexpr int32_t MAX_REQUEST = 120;
    static constexpr const char* Templete_AssetName = "{0}{1}";
    static constexpr const char* ABS_Extension = ".bytes";

    // Reads the manifest; the callback runs when that ends, opened or not.
    void Init(const std::function<void()>& callback);

    std::shared_ptr<ABSLoader4> Load(int64_t rid, Handler handler);
    std::shared_ptr<ABSLoader4> Load(int64_t rid, int32_t prority, Handler handler);
    // Requests the bundle; nothing opens before the next check, at most five frames later.
    std::shared_ptr<ABSLoader4> Load(const std::string& assetName, int32_t prority,
                                     Handler handler);
    // A loaded bundle's record to the handler at once (true); false and nothing otherwise.
    bool TryGetCache(int64_t rid, int32_t prority, const Handler& handler);

    static std::string GetAssetName(int64_t rid);
    static std::string GetAssetName(const std::string& sid);

    // Loaders requested, queued for a slot or loading directly.
    int32_t TaskSize() const;
    void UnloadUnusedBundle(bool force);
    void RemoveBundle(const std::string& name);
    void RemoveAll();
    const std::vector<std::string>& ManifestAssetsArray() const { return manifestAssetsArray; }
    std::string Debug();

    void OnSingletonUpdate(float deltaTime) override;
    void OnSingletonRelease() override;

    // ---- for the loaders
    std::shared_ptr<ABSLoader4> CreateLoader(const std::string& assetName);
    void Enqueue(const std::shared_ptr<ABSLoader4>& loader);
    void LoadComplete(ABSLoader4& loader);
    void LoadError(ABSLoader4& loader);
    std::shared_ptr<ABSTaskItem4> CreateBundleInfo(ABSLoader4& loader,
                                                   std::shared_ptr<ABSTaskItem4> record,
                                                   std::shared_ptr<bundles::AssetBundle> bundle);
    void RemoveBundleInfo(const std::shared_ptr<ABSTaskItem4>& record);

    // ---- state, for diagnostics and tests
    bool HasManifest() const { return static_cast<bool>(manifest); }
    const std::unordered_set<std::string>& LanguageVariants() const {
        return mainiestAssetLangExts;
    }
    int32_t RequestRemain() const { return _requestRemain; }
    bool IsCurrentLoading() const { return _isCurrentLoading; }
    const LoadedTable& LoadedAssetBundle() const { return _loadedAssetBundle; }
    std::shared_ptr<ABSLoader4> FindLoader(const std::string& assetName) const;
    std::size_t LoaderCount() const { return _loaderCache.size(); }
    float CheckUnuseTime() const { return checkUnuseTime; }

  private:
    using LoaderList = std::vector<std::shared_ptr<ABSLoader4>>;

    void checkNewLoaders();
    void checkQueue();
    static bool Contains(const LoaderList& list, const ABSLoader4* loader);
    static void AddOnce(LoaderList& list, const std::shared_ptr<ABSLoader4>& loader);

    engine::Ref<bundles::AssetBundleManifest> manifest;
    bundles::AssetHold manifestHold_;
    std::vector<std::string> manifestAssetsArray;
    std::unordered_set<std::string> mainiestAssetLangExts;
    int32_t _requestRemain = MAX_REQUEST;
    LoaderList _requestQueue;
    LoaderList _currentLoadQueue;
    // Insertion-ordered sets: they are walked in the order the loaders were asked for.
    LoaderList _nonCompleteLoaderSet;
    LoaderList _thisTimeLoaderSet;
    LoadedTable _loadedAssetBundle;
    OrderedMap<std::string, std::shared_ptr<ABSLoader4>> _loaderCache;
    bool _isCurrentLoading = false;
    float checkUnuseTime = 0;
    bool loggedNoManifest_ = false;
};

}  // namespace qx
