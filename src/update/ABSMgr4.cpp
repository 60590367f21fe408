#include "update/ABSMgr4.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "base/Format.h"
#include "base/StaticReset.h"
#include "engine/Time.h"
#include "framework/CollectionPools.h"
#include "framework/XLogger.h"
#include "rx/MainThreadScheduler.h"
#include "update/ABSSettings.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXCiphers.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

// Enciphered file name per key text; made on first use and kept for the process.
std::unordered_map<std::string, std::string>& cacheAssetNames() {
    struct Holder {
        std::unordered_map<std::string, std::string> names;
        Holder() {
            RegisterStaticReset([this] { names.clear(); });
        }
    };
    static Holder h;
    return h.names;
}

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

constexpr const char* kDebugHeader = "---------ABSMgr4---------\n";

}  // namespace

void ABSMgr4::Init(const std::function<void()>& callback) {
    auto self = shared_from_this();
    const std::string path = ABSPaths::GetAssetBundleManifestPath();
    auto request = std::make_shared<std::shared_ptr<bundles::AssetBundleCreateRequest>>();
    rx::MainThreadScheduler::MicroRoutine([self, path, request, callback]() -> bool {
        if (!*request) {
            *request = bundles::AssetBundle::LoadFromFileAsync(path);
            return true;
        }
        if (!(*request)->isDone()) return true;
        if (auto bundle = (*request)->assetBundle()) {
            self->manifest =
                bundle->LoadAsset<bundles::AssetBundleManifest>(bundles::kManifestAssetName);
            self->manifestHold_ =
                bundles::AssetBundle::Hold(engine::Ref<engine::Object>(self->manifest));
            if (self->manifest) {
                self->manifestAssetsArray = self->manifest->GetAllAssetBundles();
                self->mainiestAssetLangExts.clear();
                for (const auto& name : self->manifestAssetsArray)
                    if (name.find('_') != std::string::npos)
                        self->mainiestAssetLangExts.insert(name);
            } else {
                XLogger::LogError("ABSMgr4: the manifest bundle holds no manifest [" + path + "]");
            }
            bundle->Unload(false);
        } else {
            XLogger::LogError("ABSMgr4: the manifest bundle did not open [" + path + "]");
        }
        if (callback) callback();
        return false;
    });
}

std::shared_ptr<ABSLoader4> ABSMgr4::Load(int64_t rid, Handler handler) {
    return Load(rid, 0, std::move(handler));
}

std::shared_ptr<ABSLoader4> ABSMgr4::Load(int64_t rid, int32_t prority, Handler handler) {
    return Load(GetAssetName(rid), prority, std::move(handler));
}

std::shared_ptr<ABSLoader4> ABSMgr4::Load(const std::string& assetName, int32_t prority,
                                          Handler handler) {
    auto loader = CreateLoader(assetName);
    if (prority != loader->Prority()) loader->SetPrority(prority);
    loader->AddCompleteHandler(std::move(handler));
    _isCurrentLoading = true;
    AddOnce(_nonCompleteLoaderSet, loader);
    AddOnce(_thisTimeLoaderSet, loader);
    return loader;
}

bool ABSMgr4::TryGetCache(int64_t rid, int32_t /*prority*/, const Handler& handler) {
    auto it = _loadedAssetBundle.find(GetAssetName(rid));
    if (it == _loadedAssetBundle.end()) return false;
    QXUtility::DoCallback(handler, it->second);
    return true;
}

std::string ABSMgr4::GetAssetName(int64_t rid) { return GetAssetName(std::to_string(rid)); }

std::string ABSMgr4::GetAssetName(const std::string& sid) {
    const auto key = utility::BaseConfigure::EncryKey();
    std::string name;
    if (key && !key->empty()) {
        auto& cache = cacheAssetNames();
        auto it = cache.find(sid);
        if (it == cache.end())
            it =
                cache.emplace(sid, utility::Ciphers::DesEncryptX2(sid, *key) + ABS_Extension).first;
        name = it->second;
    } else {
        name = Format(Templete_AssetName, sid, ABS_Extension);
    }
    if (!HasInstance()) return name;
    const std::string ext = ABS_Extension;
    std::string stem = name;
    if (stem.size() >= ext.size() && stem.compare(stem.size() - ext.size(), ext.size(), ext) == 0)
        stem.resize(stem.size() - ext.size());
    std::string variant = stem + "_" + Lower(ABSPaths::CurrentLanguage()) + ext;
    if (Instance().mainiestAssetLangExts.contains(variant)) return variant;
    return name;
}

int32_t ABSMgr4::TaskSize() const {
    return static_cast<int32_t>(_nonCompleteLoaderSet.size() + _requestQueue.size() +
                                _currentLoadQueue.size());
}

void ABSMgr4::OnSingletonUpdate(float deltaTime) {
    QXSingletonUpdate<ABSMgr4>::OnSingletonUpdate(deltaTime);
    if (engine::Time::frameCount() % 5 != 0) return;
    checkNewLoaders();
    checkQueue();
    if (_isCurrentLoading) return;
    checkUnuseTime += deltaTime;
    if (checkUnuseTime >= 5) {
        checkUnuseTime = 0;
        UnloadUnusedBundle(false);
    }
}

void ABSMgr4::checkNewLoaders() {
    if (_nonCompleteLoaderSet.empty()) return;
    using Pool = utility::ListPool<std::shared_ptr<ABSLoader4>>;
    auto list = Pool::Get();
    list->assign(_nonCompleteLoaderSet.begin(), _nonCompleteLoaderSet.end());
    _nonCompleteLoaderSet.clear();
    for (const auto& loader : *list) AddOnce(_currentLoadQueue, loader);
    for (const auto& loader : *list) loader->Start();
    Pool::Release(std::move(list));
}

void ABSMgr4::checkQueue() {
    if (_requestRemain < 1 || _requestQueue.empty()) return;
    std::sort(_requestQueue.begin(), _requestQueue.end(),
              [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
    std::size_t taken = 0;
    while (_requestRemain > 0 && taken < _requestQueue.size()) {
        auto loader = _requestQueue[taken++];
        const auto state = loader->State();
        if (state == ABSLoadState4::Error || state == ABSLoadState4::Complete) continue;
        loader->LoadBundle();
        --_requestRemain;
    }
    _requestQueue.erase(_requestQueue.begin(),
                        _requestQueue.begin() + static_cast<std::ptrdiff_t>(taken));
}

std::shared_ptr<ABSLoader4> ABSMgr4::CreateLoader(const std::string& assetName) {
    auto it = _loaderCache.find(assetName);
    if (it != _loaderCache.end()) return it->second;
    std::vector<std::string> deps;
    if (manifest) {
        deps = manifest->GetDirectDependencies(assetName);
    } else if (!loggedNoManifest_) {
        loggedNoManifest_ = true;
        XLogger::LogWarning("ABSMgr4: no manifest is loaded; bundles load without dependencies");
    }
    auto loader = std::make_shared<ABSLoader4>(weak_from_this(), assetName, std::move(deps));
    _loaderCache.insert_or_assign(assetName, loader);
    return loader;
}

std::shared_ptr<ABSLoader4> ABSMgr4::FindLoader(const std::string& assetName) const {
    auto it = _loaderCache.find(assetName);
    return it == _loaderCache.end() ? nullptr : it->second;
}

void ABSMgr4::Enqueue(const std::shared_ptr<ABSLoader4>& loader) {
    if (_requestRemain < 0) _requestRemain = 0;
    _requestQueue.push_back(loader);
}

void ABSMgr4::LoadComplete(ABSLoader4& loader) {
    ++_requestRemain;
    auto it = std::find_if(_currentLoadQueue.begin(), _currentLoadQueue.end(),
                           [&](const auto& l) { return l.get() == &loader; });
    if (it != _currentLoadQueue.end()) _currentLoadQueue.erase(it);
    if (_requestRemain > MAX_REQUEST) _requestRemain = MAX_REQUEST;
    if (!_currentLoadQueue.empty() || !_nonCompleteLoaderSet.empty()) return;
    _isCurrentLoading = false;
    const float now = engine::Time::time();
    for (const auto& l : _thisTimeLoaderSet) {
        const auto& record = l->Task();
        if (record && record->IsReady()) record->SetReadyTime(now);
    }
    _thisTimeLoaderSet.clear();
}

void ABSMgr4::LoadError(ABSLoader4& loader) { LoadComplete(loader); }

std::shared_ptr<ABSTaskItem4> ABSMgr4::CreateBundleInfo(
    ABSLoader4& loader, std::shared_ptr<ABSTaskItem4> record,
    std::shared_ptr<bundles::AssetBundle> bundle) {
    auto r = record ? std::move(record) : std::make_shared<ABSTaskItem4>();
    r->bundle = std::move(bundle);
    r->AssetName = loader.AssetName;
    r->Deps = loader.Deps;
    _loadedAssetBundle.insert_or_assign(loader.AssetName, r);
    return r;
}

void ABSMgr4::RemoveBundleInfo(const std::shared_ptr<ABSTaskItem4>& record) {
    if (!record) return;
    auto keep = record;  // the table may hold the last reference
    keep->Dispose(false);
    _loadedAssetBundle.erase(keep->AssetName);
}

void ABSMgr4::UnloadUnusedBundle(bool force) {
    if (!force && _isCurrentLoading) return;
    using Pool = utility::ListPool<std::string>;
    auto names = Pool::Get();
    for (const auto& entry : _loadedAssetBundle) names->push_back(entry.first);
    int unloaded = 0;
    for (;;) {
        bool removed = false;
        for (auto it = names->begin(); it != names->end();) {
            if (unloaded > 4 || _isCurrentLoading) break;
            auto found = _loadedAssetBundle.find(*it);
            if (found != _loadedAssetBundle.end()) {
                auto record = found->second;
                if (force ? record->isUnusedForce() : record->isUnused()) {
                    RemoveBundleInfo(record);
                    it = names->erase(it);
                    ++unloaded;
                    removed = true;
                    continue;
                }
            }
            ++it;
        }
        // Another pass finds the dependencies whose last dependent just went.
        if (!removed || unloaded > 4 || _isCurrentLoading) break;
    }
    Pool::Release(std::move(names));
    if (force && unloaded > 0) bundles::AssetBundle::UnloadUnusedAssets();
}

void ABSMgr4::RemoveBundle(const std::string& name) {
    const std::string lower = Lower(name);
    for (const auto& entry : _loadedAssetBundle) {
        if (entry.second && entry.second->AssetName == lower) {
            RemoveBundleInfo(entry.second);
            return;
        }
    }
}

void ABSMgr4::RemoveAll() {
    _currentLoadQueue.clear();
    _requestQueue.clear();
    std::vector<std::shared_ptr<ABSTaskItem4>> records;
    records.reserve(_loadedAssetBundle.size());
    for (const auto& entry : _loadedAssetBundle) records.push_back(entry.second);
    for (const auto& r : records)
        if (r) r->Dispose(true);
    _loadedAssetBundle.clear();
    _loaderCache.clear();
}

std::string ABSMgr4::Debug() {
    std::string text = kDebugHeader;
    text += "_requestRemain=" + std::to_string(_requestRemain) + "\n";
    for (const auto& l : _requestQueue) text += "RequestQueue [" + l->ToString() + "]\n";
    XLogger::LogError(text);

    text = kDebugHeader;
    text += "_currentLoadQueue=" + std::to_string(_currentLoadQueue.size()) + "\n";
    for (const auto& l : _currentLoadQueue) text += "Loading [" + l->ToString() + "]\n";
    XLogger::LogError(text);

    text = kDebugHeader;
    text += "_nonCompleteLoaderSet=" + std::to_string(_nonCompleteLoaderSet.size()) + "\n";
    for (const auto& l : _nonCompleteLoaderSet) text += "NoComplete [" + l->ToString() + "]\n";
    XLogger::LogError(text);

    text = kDebugHeader;
    text += "_loadedAssetBundle =" + std::to_string(_loadedAssetBundle.size()) + "\n";
    for (const auto& entry : _loadedAssetBundle)
        text += "LoadedAssetBundle [" + entry.first + "]\n";
    text += "\n";
    text += "_loaderCache =" + std::to_string(_loaderCache.size()) + "\n";
    for (const auto& entry : _loaderCache)
        text +=
            "LoadCache [" + entry.first + "] [" + ABSLoadState4Name(entry.second->State()) + "]\n";
    XLogger::LogError(text);
    return text;
}

void ABSMgr4::OnSingletonRelease() {
    RemoveAll();
    QXSingletonUpdate<ABSMgr4>::OnSingletonRelease();
}

bool ABSMgr4::Contains(const LoaderList& list, const ABSLoader4* loader) {
    return std::any_of(list.begin(), list.end(), [&](const auto& l) { return l.get() == loader; });
}

void ABSMgr4::AddOnce(LoaderList& list, const std::shared_ptr<ABSLoader4>& loader) {
    if (!Contains(list, loader.get())) list.push_back(loader);
}

}  // namespace qx
