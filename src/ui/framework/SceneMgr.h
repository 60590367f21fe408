#pragma once
// The screen stack: opens screens by id from their templates (or the screen cache), stacks the
// open ones on the eight UI layers by level, closes them by level into the cache or for good,
// decides once per main-thread pass which screen is on top and which are covered, remembers the
// screens to bring back after a fight and drops cached screens under memory pressure. Main
// thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "engine/Transform.h"
#include "framework/QXSingleton.h"
#include "network/ResponseParseHelper.h"
#include "protocol/battle/FightLog.h"
#include "ui/framework/IQXSceneViewer.h"

namespace qx {

class SceneMgr : public QXSingleton<SceneMgr>, public ISignalReciever {
  public:
    using Viewer = engine::Ref<IQXSceneViewer>;
    using Row = IQXSceneViewer::Row;
    using RowPtr = IQXSceneViewer::RowPtr;
    using OnLoadedFn = IQXSceneViewer::OnLoaded;

    static constexpr int32_t DialogHostSceneId = 50002;
    // The store screen, refused while payment is closed, with this text.
    static constexpr int32_t PayScreenId = 67021;
    static constexpr int32_t PayClosedText = 50001;
    static constexpr int32_t MessageDialogTemplate = 50002002;
    static constexpr int32_t MessagePriority = 60;
    // Constant list of screen ids that do not count as covering the stack.
    static constexpr int32_t NotCoveringList = 341;
    static constexpr int32_t FightTemplate = 201;
    static constexpr int32_t ChildFightTemplate = 202;
    // The fight-log type of a row whose screen comes back after a fight.
    static constexpr int8_t RevertLogType = 2;
    // The request whose connection lock shows while a recorded fight downloads.
    static constexpr int16_t FightLogMonitorRequest = 158;
    static constexpr int16_t FightRecordResponse = 231;
    static constexpr int8_t FightRecordRespType = 5;
    // A recorded fight larger than this once inflated is refused.
    static constexpr size_t MaxFightRecordBytes = protocol::kMaxFightLogBytes;
    // A downloaded body larger than this cannot inflate to a recorded fight within the cap (stored
    // blocks add a few bytes per 64 KiB); its download is dropped as it arrives.
    static constexpr size_t MaxFightLogBodyBytes = MaxFightRecordBytes + MaxFightRecordBytes / 64;
    static constexpr int LayerCount = 8;
    // The layer of the 3D displays inside screens (tanks, grounds, their effects).
    static constexpr const char* GameLayerName = "Game";

    // The key of enciphered goto lists: a setting of the constant dictionary.
    static std::string GotoEncryKey();

    void OnSingletonInit() override;
    void OnSingletonRelease() override;

    // Resolves the layers "UI-1".."UI-8" and then "Game" (naming a free layer for a name the table
    // lacks) and keeps the two roots.
    void Init(engine::Ref<engine::Transform> root, engine::Ref<engine::Transform> cacheRoot);
    const std::vector<int>& Layers() const { return layers_; }
    engine::Ref<engine::Transform> UIRoot() const { return uiRoot_; }
    engine::Ref<engine::Transform> UICacheRoot() const { return uiCacheRoot_; }

    int32_t TopSceneId() const { return topSceneId_; }
    Viewer TopScene() const { return topScene_; }
    // Open (the cache does not count).
    bool Contain(int32_t id) const;
    bool IsCached(int32_t id) const { return caches_.contains(id); }
    bool IsPending(int32_t id) const { return loading_.count(id) != 0; }
    // The screens asked for whose templates are still loading, by id.
    std::vector<int32_t> PendingScreens() const {
        std::vector<int32_t> ids;
        for (const auto& entry : loading_) ids.push_back(entry.first);
        return ids;
    }
    // The open screen, else the cached one, else none.
    Viewer Get(int32_t id) const;
    // The same as the view class T; none when neither table has the id; a screen that is not a T
    // throws InvalidOperationException.
    template <class T>
    engine::Ref<T> Get(int32_t id) const {
        auto viewer = Get(id);
        if (!viewer) return {};
        auto* typed = dynamic_cast<T*>(viewer.Get());
        if (!typed) throw InvalidOperationException("Specified cast is not valid.");
        return engine::Ref<T>(typed);
    }
    // The open screens' ids by level, lowest first.
    std::vector<int32_t> OpenScreens() const;
    const std::vector<RowPtr>& FightLog() const { return logSceneIds_; }

    // Opens the screen and hands it on as a T.
    template <class T>
    void LoadAsync(int32_t id, std::function<void(engine::Ref<T>)> onLoaded) {
        if (RefusedWhilePaymentClosed(id)) return;
        OnLoadedFn wrapper;
        if (onLoaded)
            wrapper = [onLoaded = std::move(onLoaded)](Viewer viewer) {
                if (!viewer) return;
                auto* typed = dynamic_cast<T*>(viewer.Get());
                if (!typed) throw InvalidOperationException("Specified cast is not valid.");
                onLoaded(engine::Ref<T>(typed));
            };
        LoadAsync(id, std::move(wrapper), false, false);
    }
    // isRevert: the reopening after a fight; silent: loaded into the stack and closed at once.
    void LoadAsync(int32_t id, OnLoadedFn onLoaded, bool isRevert, bool silent);
    void Remove(int32_t id, bool force, bool callUpdate);
    void RemoveSceneByLevel(int level, bool callUpdate, int32_t exceptId);
    void ClearAllScene(int32_t exceptId, bool callUpdate);
    void ClearAll();
    void ReduceScenes();
    // Requests one stack update on the next main-thread pass.
    void UpdateScenes();
    void LostFocus();
    void ResetFocus();
    void RevertScenes();
    // A scene that fails to load takes the overlay down, brings back the screens the fight
    // replaced and calls onFailed.
    void LoadFightScene(int32_t sceneId, std::function<void()> onFailed = nullptr);
    void LoadFightLog(const std::string& url);
    // A downloaded recorded fight: inflated (capped, whole streams only), decoded and queued as an
    // incoming response; false when the body is refused.
    bool HandleFightLogBody(const std::string& body);
    void OnHandleSignal(const std::any& arg) override;

  private:
    bool RefusedWhilePaymentClosed(int32_t id);
    void Cache(int32_t id, const Viewer& scene);
    void handleCache(int32_t id, const Viewer& s, const OnLoadedFn& onLoaded, bool isRevert);
    void handleLoad(int32_t id, const RowPtr& configure, bool silent);
    void OnTemplateLoaded(int32_t id, const RowPtr& row, bool silent,
                          engine::Ref<engine::GameObject> go, bool error);
    void FailLoad(int32_t id, const std::string& why);
    void LogScenes();
    void revertScenes();
    void callUpdateScenes();
    void updateScenes();
    void DestroyCaches();
    static int LevelOf(const Viewer& v);
    static bool OverlayLoading();
    static void ReleaseUnusedAssets();

    engine::Ref<engine::Transform> uiRoot_;
    engine::Ref<engine::Transform> uiCacheRoot_;
    std::vector<int> layers_;
    OrderedMap<int32_t, Viewer> scenes_;
    OrderedMap<int32_t, Viewer> caches_;
    std::vector<RowPtr> logSceneIds_;
    int32_t topSceneId_ = 0;
    Viewer topScene_;
    std::map<int32_t, std::vector<OnLoadedFn>> loading_;
    bool mUpdateScenes_ = false;
    // The last screen over the city closed: the next pass lets the main UI show again.
    bool emptiedByRemove_ = false;
};

}  // namespace qx
