/*
 * Manages the stack of UI screens and the way into and out of a fight. A screen id moves from
 * loading_ to scenes_ when its template arrives, and on closing either to caches_, hidden for
 * reuse, or to destruction, as its row's cache mode says. Changes to the stack ask for an update
 * through UpdateScenes; the deferred updateScenes then decides which screens show, gives them
 * layers and tells them whether they are in front or covered. Before a fight the open screens'
 * rows are logged, so that an empty stack can be rebuilt from them afterwards.
 */
#include "ui/framework/SceneMgr.h"

#include <algorithm>
#include <typeindex>
#include <utility>

#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/sdk/PayManager.h"
#include "base/Format.h"
#include "bundles/AssetBundle.h"
#include "data/ConstDict.h"
#include "engine/Layers.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/ConnectMonitorManager.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/RpgFightResponse.h"
#include "ui/framework/GotoCommands.h"
#include "ui/framework/SceneTemplateManager.h"
#include "utility/QXHttpHelperV2.h"
#include "widgets/Events.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

// Checked before screens are loaded, removed or updated, so that none of that starts during
// shutdown.
bool Quitting() { return QXBaseBehaviour::ApplicationIsQuitting(); }

// The row's cache mode: 0 destroys on close.
int CacheMode(const IQXSceneViewer::RowPtr& row) { return row ? row->get_CacheInMemory() : 0; }

// Puts a transform under root with neutral local position, rotation and scale. Without a root the
// parent stays, but the local values are still reset.
void ResetUnder(const engine::Ref<engine::Transform>& t, const engine::Ref<engine::Transform>& root,
                bool copyLayer) {
    if (!t) return;
    if (root) t->SetParent(root.Get(), false);
    t->set_localPosition(engine::Vector3::zero());
    t->set_localRotation(engine::Quaternion::identity());
    t->set_localScale(engine::Vector3::one());
    if (copyLayer && root) {
        // Gives root's layer to the object and all its descendants, walking them with an explicit
        // stack instead of recursion.
        const int layer = root->gameObject().layer();
        std::vector<engine::Transform*> stack{t.Get()};
        while (!stack.empty()) {
            auto* node = stack.back();
            stack.pop_back();
            node->gameObject().set_layer(layer);
            for (int i = 0; i < node->childCount(); ++i) stack.push_back(node->GetChild(i).Get());
        }
    }
}

}  // namespace

std::string SceneMgr::GotoEncryKey() { return GotoCodec::KeyText(); }

// Subscribes to the memory level signal, which reaches OnHandleSignal.
void SceneMgr::OnSingletonInit() {
    QXSimpleSignals::Instance().Add(this, std::type_index(typeid(QXGCMemLevel)));
    QXSingleton<SceneMgr>::OnSingletonInit();
}

void SceneMgr::OnSingletonRelease() {
    QXSingleton<SceneMgr>::OnSingletonRelease();
    // Asks for the signal hub only if it still exists, so that releasing this singleton does not
    // call for a new one.
    if (QXSimpleSignals::HasInstance())
        QXSimpleSignals::Instance().Remove(this, std::type_index(typeid(QXGCMemLevel)));
    ClearAll();
}

// Resolves the UI layers and stores the two roots: open screens hang under the first, cached ones
// under the second.
void SceneMgr::Init(engine::Ref<engine::Transform> root, engine::Ref<engine::Transform> cacheRoot) {
    // Cleared so that a second Init does not append a second set of layers.
    layers_.clear();
    for (int i = 1; i <= LayerCount; ++i) {
        const std::string name = "UI-" + std::to_string(i);
        int layer = engine::LayerMask::NameToLayer(name);
        if (layer < 0) {
            // A layer table without the UI layers gets them on the first free layers from 8 up.
            for (int candidate = 8; candidate < 32; ++candidate)
                if (engine::LayerMask::LayerToName(candidate).empty()) {
                    engine::LayerMask::SetLayerName(candidate, name);
                    layer = candidate;
                    break;
                }
        }
        // Kept in name order: index 0 holds UI-1, which updateScenes gives to the lowest shown
        // screen.
        layers_.push_back(layer);
    }
    // The 3D displays inside screens draw on "Game"; it takes the next free layer after the UI's.
    if (engine::LayerMask::NameToLayer(GameLayerName) < 0)
        for (int candidate = 8; candidate < 32; ++candidate)
            if (engine::LayerMask::LayerToName(candidate).empty()) {
                engine::LayerMask::SetLayerName(candidate, GameLayerName);
                break;
            }
    uiRoot_ = std::move(root);
    uiCacheRoot_ = std::move(cacheRoot);
}

// Looks at the entry alone, so a screen destroyed elsewhere still counts until LoadAsync or
// updateScenes drops its entry.
bool SceneMgr::Contain(int32_t id) const {
    auto it = scenes_.find(id);
    return it != scenes_.end();
}

// An open screen is preferred to a cached one. A screen that is still loading is in neither map
// and gives an empty result.
SceneMgr::Viewer SceneMgr::Get(int32_t id) const {
    auto it = scenes_.find(id);
    if (it != scenes_.end()) return it->second;
    auto c = caches_.find(id);
    if (c != caches_.end()) return c->second;
    return {};
}

// A missing screen or row counts as level 0.
int SceneMgr::LevelOf(const Viewer& v) {
    if (!v) return 0;
    auto row = v->GetConfigure();
    return row ? row->get_Level() : 0;
}

// Lists the ids from the lowest level to the highest; equal levels keep the order in which scenes_
// yields them.
std::vector<int32_t> SceneMgr::OpenScreens() const {
    std::vector<std::pair<int32_t, Viewer>> open(scenes_.begin(), scenes_.end());
    std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) {
        return LevelOf(a.second) < LevelOf(b.second);
    });
    std::vector<int32_t> ids;
    for (const auto& [id, v] : open) ids.push_back(id);
    return ids;
}

// Without the loading service the answer is no, so callers go on as if no overlay were up.
bool SceneMgr::OverlayLoading() {
    auto state = QXServices::Instance().GetService<ISceneLoadingState>();
    return state && state->IsLoading();
}

void SceneMgr::ReleaseUnusedAssets() { bundles::AssetBundle::UnloadUnusedAssets(); }

// True means the caller must stop. That holds even when no dialog service is there to show the
// message.
bool SceneMgr::RefusedWhilePaymentClosed(int32_t id) {
    if (id != PayScreenId || PayManager::PayState() != PayManager::ClosedPayState) return false;
    if (auto dialogs = app::Seam<IAppDialogs>("The payment-closed message"))
        dialogs->OpenMessage(PayClosedText, true, MessageDialogTemplate, MessagePriority);
    return true;
}

// Tries the cheapest source first: an open screen, a cached one, a load already running, and only
// then a new load. An open screen answers onLoaded before this call returns; otherwise the answer
// may come later.
void SceneMgr::LoadAsync(int32_t id, OnLoadedFn onLoaded, bool isRevert, bool silent) {
    if (Quitting()) return;
    if (RefusedWhilePaymentClosed(id)) return;
    if (!silent) {
        if (auto it = scenes_.find(id); it != scenes_.end()) {
            Viewer screen = it->second;
            if (screen) {
                screen->Show();
                // Closes the others at this level or above. With levels 2, 4 and 6 open, asking
                // for the 4 closes the 6 and keeps the 2.
                RemoveSceneByLevel(LevelOf(screen), true, id);
                if (onLoaded) onLoaded(screen);
                return;
            }
            scenes_.erase(id);  // destroyed behind the stack's back: load it again
        }
        if (auto it = caches_.find(id); it != caches_.end()) {
            Viewer screen = it->second;
            if (screen) {
                auto row = screen->GetConfigure();
                const int style = row ? row->get_LoadStyle() : 0;
                // A revert, a row without a loading style, or an overlay that is already up brings
                // the cached screen back directly.
                if (isRevert || style == 0 || OverlayLoading()) {
                    handleCache(id, screen, onLoaded, isRevert);
                    return;
                }
                auto overlay = app::Seam<IAppLoadingOverlay>("The loading overlay of a screen");
                if (!overlay) {
                    handleCache(id, screen, onLoaded, isRevert);
                    return;
                }
                auto self = InstancePtr();
                std::weak_ptr<SceneMgr> weak = self;
                overlay->Load(
                    [weak, id, screen, onLoaded, isRevert] {
                        auto mgr = weak.lock();
                        // While the overlay came up, the cached screen may have been destroyed or
                        // reopened, so it is looked for again.
                        if (!mgr || !screen || !mgr->caches_.contains(id)) return;
                        ReleaseUnusedAssets();
                        mgr->handleCache(id, screen, onLoaded, isRevert);
                    },
                    static_cast<IAppLoadingOverlay::LoadingStyle>(style), 0.0f);
                return;
            }
            caches_.erase(id);
        }
    } else if (Contain(id) || caches_.contains(id)) {
        // A preload of a screen that is already there has nothing to do.
        return;
    }

    // One load per id: a second request only adds its callback to the one under way.
    if (auto it = loading_.find(id); it != loading_.end()) {
        if (onLoaded) it->second.push_back(std::move(onLoaded));
        return;
    }
    // The entry is made even without a callback, because its presence is what marks the id as
    // loading.
    auto& waiting = loading_[id];
    if (onLoaded) waiting.push_back(std::move(onLoaded));
    RowPtr row = SceneTemplateManager::Instance().GetItem(id);
    // A preload shows nothing, so nothing would release the lock: it takes none.
    if (!silent) widgets::UICamera::SetInputLocked(true);
    const int style = row->get_LoadStyle();
    if (style == 0 || OverlayLoading() || silent) {
        handleLoad(id, row, silent);
        return;
    }
    auto overlay = app::Seam<IAppLoadingOverlay>("The loading overlay of a screen");
    if (!overlay) {
        handleLoad(id, row, false);
        return;
    }
    std::weak_ptr<SceneMgr> weak = InstancePtr();
    overlay->Load(
        [weak, id, row] {
            auto mgr = weak.lock();
            // The load may have been settled while the overlay came up; then there is nothing left
            // to start.
            if (!mgr || !mgr->IsPending(id)) return;
            ReleaseUnusedAssets();
            mgr->handleLoad(id, row, false);
        },
        static_cast<IAppLoadingOverlay::LoadingStyle>(style), 0.0f);
}

// Brings a cached screen back into the stack. Screens at its level or above are closed first,
// while it is not yet in scenes_ itself, so it cannot be caught by that pass.
void SceneMgr::handleCache(int32_t id, const Viewer& s, const OnLoadedFn& onLoaded, bool isRevert) {
    RemoveSceneByLevel(LevelOf(s), false, 0);
    ResetUnder(s->GetTransform(0), uiRoot_, false);
    // s is used after this erase, so the caller must pass its own copy and not a reference to the
    // map's entry.
    caches_.erase(id);
    scenes_.insert_or_assign(id, s);
    s->SetVisiable(true);
    s->Show();
    if (isRevert) s->_OnRevert();
    s->_OnCachePop();
    // A revert asks for no update here: revertScenes does so once its list has run out.
    if (!isRevert) UpdateScenes();
    if (onLoaded) onLoaded(s);
}

// Makes room in the stack and starts the template load. An exception from the loader ends in
// FailLoad, like an error reported through the callback.
void SceneMgr::handleLoad(int32_t id, const RowPtr& configure, bool silent) {
    // A preload leaves the open screens alone.
    if (!silent) RemoveSceneByLevel(configure->get_Level(), false, 0);
    std::weak_ptr<SceneMgr> weak = InstancePtr();
    try {
        SceneTemplateManager::Instance().LoadAsync(
            *configure, SceneTemplateManager::OnLoaded(
                            weak, [weak, id, configure, silent](engine::Ref<engine::GameObject> go,
                                                                bool error) {
                                if (auto mgr = weak.lock())
                                    mgr->OnTemplateLoaded(id, configure, silent, go, error);
                            }));
    } catch (const std::exception& e) {
        FailLoad(id, DescribeException(e));
    }
}

// Ends a failed load. The waiting callbacks are dropped with the entry and are not called, and a
// later request for the id starts a new load.
void SceneMgr::FailLoad(int32_t id, const std::string& why) {
    // Erased before the emptiness test below, which must not count the failed load itself.
    loading_.erase(id);
    // Nothing else is loading: nothing else will clear the lock.
    if (loading_.empty()) widgets::UICamera::SetInputLocked(false);
    XLogger::LogError(Format("SceneMgr: screen {0} did not load: {1}", id, why));
}

// Turns the loaded object into an open screen, in this order: place it, give it its row, hand it
// the waiting callbacks, enter it in scenes_.
void SceneMgr::OnTemplateLoaded(int32_t id, const RowPtr& row, bool silent,
                                engine::Ref<engine::GameObject> go, bool error) {
    // Nobody waits for this id any more, so the object that arrived late is destroyed and not left
    // in the scene.
    if (!IsPending(id)) {
        if (go && !error) engine::Destroy(go);
        return;
    }
    if (error || !go) {
        FailLoad(id, error ? "the loader reported an error" : "no object came");
        return;
    }
    Viewer screen = go->GetComponent<IQXSceneViewer>();
    if (!screen) {
        engine::Destroy(go);
        FailLoad(id, "its template has no screen component");
        return;
    }
    ResetUnder(engine::Ref<engine::Transform>(&go->transform()), uiRoot_, true);
    // Moved out first, since the erase below destroys the entry that holds them.
    auto callbacks = std::move(loading_[id]);
    loading_.erase(id);
    screen->SetConfigure(row);
    for (auto& cb : callbacks) screen->_SetLoadedEvent(std::move(cb));
    scenes_.insert_or_assign(id, screen);
    // A preload passes through scenes_ only so that Remove can file it in caches_ when its row's
    // cache mode is not 0. No update is asked for, so the visible stack stays as it is.
    if (silent)
        Remove(id, false, false);
    else
        UpdateScenes();
}

// Hides a screen for reuse. It expects a live screen, which Remove has tested, and tells the
// screen before moving it under the cache root.
void SceneMgr::Cache(int32_t id, const Viewer& scene) {
    scene->_OnCachePush();
    ResetUnder(scene->GetTransform(0), uiCacheRoot_, false);
    scene->SetVisiable(false);
    caches_.insert_or_assign(id, scene);
}

// Closes one screen, by caching or destruction. Callers that close several pass callUpdate as
// false and ask for a single update at the end.
void SceneMgr::Remove(int32_t id, bool force, bool callUpdate) {
    (void)force;
    if (Quitting()) return;
    if (auto it = scenes_.find(id); it != scenes_.end()) {
        // Copied because the erase below ends the iterator, while the screen is still needed.
        Viewer screen = it->second;
        scenes_.erase(id);
        // Noted only for a removal that asks for an update itself; updateScenes uses it to tell a
        // stack the user emptied from one cleared in bulk.
        if (scenes_.empty() && callUpdate) emptiedByRemove_ = true;
        if (screen) {
            if (CacheMode(screen->GetConfigure()) != 0)
                Cache(id, screen);
            else
                screen->PrepareDestroy();
        }
    }
    if (callUpdate) UpdateScenes();
}

// Closes every screen at the given level or above, apart from the dialog host and exceptId; an
// exceptId of 0 excludes nothing.
void SceneMgr::RemoveSceneByLevel(int level, bool callUpdate, int32_t exceptId) {
    if (scenes_.empty()) return;
    // The ids are collected first because Remove erases from scenes_, which must not happen while
    // looping over it.
    std::vector<int32_t> ids;
    for (const auto& [id, screen] : scenes_) {
        if (id == DialogHostSceneId || (exceptId != 0 && id == exceptId)) continue;
        if (LevelOf(screen) >= level) ids.push_back(id);
    }
    for (int32_t id : ids) Remove(id, false, false);
    if (callUpdate && !ids.empty()) UpdateScenes();
}

// Works like RemoveSceneByLevel without a level limit; the dialog host stays open here too.
void SceneMgr::ClearAllScene(int32_t exceptId, bool callUpdate) {
    if (scenes_.empty()) return;
    std::vector<int32_t> ids;
    for (const auto& [id, screen] : scenes_)
        if (id != exceptId && id != DialogHostSceneId) ids.push_back(id);
    for (int32_t id : ids) Remove(id, false, false);
    if (callUpdate && !ids.empty()) UpdateScenes();
}

// Destroys everything, the dialog host included and whatever the cache modes say. It also forgets
// the logged rows, so nothing is left to revert to.
void SceneMgr::ClearAll() {
    // The map is emptied before PrepareDestroy runs, so code reached from there finds no
    // half-cleared stack.
    auto open = std::move(scenes_);
    scenes_.clear();
    for (auto& [id, screen] : open)
        if (screen) screen->PrepareDestroy();
    logSceneIds_.clear();
    DestroyCaches();
}

void SceneMgr::DestroyCaches() {
    auto cached = std::move(caches_);
    caches_.clear();
    for (auto& [id, screen] : cached)
        if (screen) screen->PrepareDestroy();
}

// Drops the cached screens that are cheapest to lose. A row with cache mode 1 is destroyed here,
// while one with mode 2 stays until DestroyCaches.
void SceneMgr::ReduceScenes() {
    std::vector<int32_t> ids;
    for (const auto& [id, screen] : caches_)
        if (!screen || CacheMode(screen->GetConfigure()) <= 1) ids.push_back(id);
    for (int32_t id : ids) {
        Viewer screen = caches_.at(id);
        caches_.erase(id);
        if (screen) screen->PrepareDestroy();
    }
}

// Payloads of another type are ignored. The two GC levels empty the whole cache, whatever the
// cache modes say; open screens are not touched.
void SceneMgr::OnHandleSignal(const std::any& arg) {
    const auto* level = std::any_cast<QXGCMemLevel>(&arg);
    if (!level) return;
    if ((*level == QXGCMemLevel::GC || *level == QXGCMemLevel::GC_Hight) && !caches_.empty())
        DestroyCaches();
}

// Requests an update without running it here, so that callers in the middle of changing the maps
// do not set off the pass over them.
void SceneMgr::UpdateScenes() {
    if (Quitting()) return;
    mUpdateScenes_ = true;
    QXTickHelper::Shot(QXTickHelper::Action::Bind<&SceneMgr::callUpdateScenes>(InstancePtr()));
}

void SceneMgr::callUpdateScenes() {
    // Several requests may each have left a shot; the first to run clears the flag and the others
    // return here.
    if (!mUpdateScenes_) return;
    // Cleared before the work, so that a request made during updateScenes is kept for another
    // pass.
    mUpdateScenes_ = false;
    if (Quitting()) return;
    updateScenes();
}

// Brings what is visible in line with scenes_: drop dead entries, pick the shown screens, reopen
// lower ones if nothing covers the view, then hand out layers and focus from the sorted result.
void SceneMgr::updateScenes() {
    // Screens destroyed behind the stack's back leave it.
    for (auto it = scenes_.begin(); it != scenes_.end();)
        it = it->second ? std::next(it) : scenes_.erase(it);
    if (scenes_.empty()) {
        topScene_ = {};
        topSceneId_ = 0;
    }
    std::vector<std::pair<int32_t, Viewer>> shown;
    for (const auto& [id, screen] : scenes_)
        if (screen->IsShow()) shown.emplace_back(id, screen);

    // Lower screens are shown again when none is visible, or when the only visible one is on the
    // list of screens that do not cover what lies beneath.
    bool reshow = shown.empty();
    if (shown.size() == 1) {
        auto constData = QXServices::Instance().GetService<IConstData>();
        auto list = constData ? constData->GetI32List(NotCoveringList) : nullptr;
        reshow = list && std::find(list->begin(), list->end(), shown[0].first) != list->end();
    }
    auto byLevel = [](const auto& a, const auto& b) {
        return LevelOf(a.second) < LevelOf(b.second);
    };
    if (reshow) {
        std::vector<std::pair<int32_t, Viewer>> all(scenes_.begin(), scenes_.end());
        std::stable_sort(all.begin(), all.end(), byLevel);
        // Goes from the highest level down and stops after the first full-screen one. With levels
        // 1 (full), 2 (full) and 3 (not full), 3 and 2 are shown and 1 is not reached.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            it->second->Show();
            bool already = false;
            // Keeps a screen that was already visible from entering the list twice and taking two
            // layers.
            for (const auto& s : shown) already = already || s.first == it->first;
            if (!already) shown.push_back(*it);
            auto row = it->second->GetConfigure();
            if (row && row->get_FullScreen()) break;
        }
        // Still empty here only if scenes_ had no entry, since the loop above adds at least one
        // otherwise.
        if (shown.empty()) RevertScenes();
    }
    // Read and cleared in one step, so that it counts for this pass only. RevertScenes may just
    // have put a cached screen back, which is why scenes_ is tested again below.
    const bool emptied = std::exchange(emptiedByRemove_, false);
    if (shown.empty()) {
        topScene_ = {};
        topSceneId_ = 0;
        // No screen is left to say whether the main UI shows or which dialogs may open: the city
        // is bare again, its HUD shows and the queue may show any dialog (the closed dialog
        // host's threshold would hold every later one back), unless a tutorial step waits.
        if (emptied && scenes_.empty()) {
            GameEventManager::Instance().Dispatch(
                GameEventConst::MAINUI_VISIBLE,
                std::make_shared<InputEventParam>(
                    std::vector<std::any>{std::any(!OverlayLoading())}));
            auto guide = QXServices::Instance().GetService<ISceneGuideReport>();
            if (!guide || !guide->IsHasNextGuide())
                if (auto dialogs = app::Seam<IAppDialogs>("The dialog threshold of the bare city"))
                    dialogs->SetTopScenePriority(0);
        }
        return;
    }
    // Sorted again because the reopened screens were added from the top down.
    std::stable_sort(shown.begin(), shown.end(), byLevel);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Only eight layers exist: screens above the eighth share the highest.
        const int layer = layers_.empty() ? 0 : layers_[std::min(i, layers_.size() - 1)];
        // With ten shown screens and eight layers, indexes 7, 8 and 9 all get the last layer; the
        // second argument still tells them apart.
        shown[i].second->SetLayer(layer, static_cast<int>(i));
    }
    const auto& [topId, top] = shown.back();
    topScene_ = top;
    auto topRow = top->GetConfigure();
    const bool topFull = topRow && topRow->get_FullScreen();
    top->_OnForceground(topFull);
    // The top screen alone decides whether the main UI shows, and a loading overlay hides it in
    // any case.
    const bool mainUI = top->IsShowMainUI() && !OverlayLoading();
    GameEventManager::Instance().Dispatch(
        GameEventConst::MAINUI_VISIBLE,
        std::make_shared<InputEventParam>(std::vector<std::any>{std::any(mainUI)}));
    // Says whether something full-screen lies above the screen being visited. From the top, with C
    // (not full), B (full) and A, B is told false and A is told true.
    bool covered = topFull;
    // Starts just below the top screen and ends at index 0; with a single shown screen the body
    // does not run.
    for (size_t i = shown.size() - 1; i-- > 0;) {
        auto& screen = shown[i].second;
        screen->_OnBackground(covered, topId);
        if (!covered) {
            auto row = screen->GetConfigure();
            covered = row && row->get_FullScreen();
        }
    }
    topSceneId_ = topId;
}

// Takes the focus from every visible screen but leaves topScene_ as it is, so that ResetFocus can
// give it back.
void SceneMgr::LostFocus() {
    for (const auto& [id, screen] : scenes_)
        if (screen && screen->IsShow()) screen->_SetFocus(false);
}

void SceneMgr::ResetFocus() {
    // The remembered top screen may have been closed or cached since the last update; then no
    // focus is given.
    if (!topScene_ || !Contain(topSceneId_)) return;
    auto row = topScene_->GetConfigure();
    topScene_->_OnForceground(row && row->get_FullScreen());
}

// Remembers the rows, not the screens, of the open screens marked for reverting, so that they can
// be loaded again even after being destroyed.
void SceneMgr::LogScenes() {
    std::vector<RowPtr> rows;
    for (const auto& [id, screen] : scenes_) {
        if (!screen) continue;
        auto row = screen->GetConfigure();
        if (row && row->get_LogType() == RevertLogType) rows.push_back(row);
    }
    // An older log is kept when no open screen qualifies.
    if (!rows.empty()) logSceneIds_ = std::move(rows);
}

// Starts reopening the logged screens, lowest level first. Opening a screen closes those at its
// level or above, so with levels 1 and 3 the reverse order would close the 3 again when the 1
// opens.
void SceneMgr::RevertScenes() {
    if (logSceneIds_.empty()) return;
    std::stable_sort(
        logSceneIds_.begin(), logSceneIds_.end(),
        [](const RowPtr& a, const RowPtr& b) { return a->get_Level() < b->get_Level(); });
    revertScenes();
}

// Reopens one logged screen; its loaded callback calls this method again for the next, so the
// screens come back one after another. The final call finds the log empty and asks for the update.
void SceneMgr::revertScenes() {
    if (logSceneIds_.empty()) {
        UpdateScenes();
        return;
    }
    RowPtr row = logSceneIds_.front();
    // Taken off the log before the load, because an open or cached screen can call back inside
    // LoadAsync and would otherwise meet the same row again.
    logSceneIds_.erase(logSceneIds_.begin());
    std::weak_ptr<SceneMgr> weak = InstancePtr();
    LoadAsync(
        row->get_Id(),
        [weak](Viewer) {
            if (auto mgr = weak.lock()) mgr->revertScenes();
        },
        true, false);
}

// Replaces the open screens with a fight scene, behind the loading overlay if there is one.
// Failures reported by the loader and exceptions share one path: lift the overlay, bring the
// logged screens back, tell the caller.
void SceneMgr::LoadFightScene(int32_t sceneId, std::function<void()> onFailed) {
    if (Quitting()) return;
    std::weak_ptr<SceneMgr> weak = InstancePtr();
    auto failed = [weak, sceneId, onFailed](const std::string& why) {
        XLogger::LogError(Format("SceneMgr: fight scene {0} did not load: {1}", sceneId, why));
        if (auto overlay = app::Seam<IAppLoadingOverlay>("The loading overlay of a fight"))
            overlay->FadeOut(nullptr, true);
        if (auto mgr = weak.lock()) mgr->RevertScenes();
        if (onFailed) onFailed();
    };
    auto start = [weak, sceneId, failed] {
        auto mgr = weak.lock();
        if (!mgr) return;
        // Logged before the clearing below, which empties the list it reads from.
        mgr->LogScenes();
        // No update is asked for: with an empty stack it would reopen the logged screens at once,
        // in the middle of the fight's loading.
        mgr->ClearAllScene(0, false);
        ReleaseUnusedAssets();
        try {
            QXLoader::Load<engine::GameObject>(
                sceneId, QXLResType::TemplateScene,
                QXLoader::OnLoaded<engine::GameObject>(
                    weak,
                    [failed](engine::Ref<engine::GameObject> go, bool error) {
                        if (error || !go) {
                            failed(error ? "the loader reported an error" : "no object came");
                            return;
                        }
                        // Places the fight 40000 units out on x and z, far from the origin.
                        go->transform().set_localPosition(engine::Vector3(40000, 0, 40000));
                    }),
                {}, QXLoader::DefaultPrority, true, false);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
            failed(DescribeException(e));
        }
    };
    // The overlay decides when start runs; without one it runs right away.
    if (auto overlay = app::Seam<IAppLoadingOverlay>("The loading overlay of a fight"))
        overlay->Load(start, IAppLoadingOverlay::LoadingStyle::None, 0.85f);
    else
        start();
}

// Fetches a recorded fight over HTTP and passes it to HandleFightLogBody. The monitor is given a
// stand-alone QX8_DungeonRequest first, so the wait is registered before the download begins.
void SceneMgr::LoadFightLog(const std::string& url) {
    if (Quitting()) return;
    // Nothing to fetch: no wait lock either, since no answer would ever lift it.
    if (url.empty()) {
        XLogger::LogError("SceneMgr: recorded fight without an address");
        return;
    }
    RequestWrapper lock;
    lock.requestType = FightLogMonitorRequest;
    auto request = std::make_shared<msg::QX8_DungeonRequest>();
    request->set_ReqType(2);
    lock.request = request;
    ConnectMonitorManager::Instance().OnMonitorRequest(lock);
    // The body is gathered here, not by the HTTP client, so that one too large to be a recorded
    // fight is dropped while it arrives instead of being held whole first.
    struct Download {
        std::string body;
        bool tooLarge = false;
    };
    auto download = std::make_shared<Download>();
    // Gives up a download: marks it, releases the text gathered so far and aborts the request. The
    // mark makes a second call do nothing, so the error is logged once.
    auto refuse = [download](const utility::HttpRequestPtr& req) {
        if (download->tooLarge) return;
        download->tooLarge = true;
        download->body.clear();
        download->body.shrink_to_fit();
        XLogger::LogError("SceneMgr: recorded fight refused: the body is larger than " +
                          std::to_string(MaxFightLogBodyBytes) + " bytes");
        req->Abort();
    };
    std::weak_ptr<SceneMgr> weak = InstancePtr();
    const auto& defaults = utility::HttpClient::Defaults();
    utility::QXHttpHelperV2::DoGet(
        {url},
        [weak, download](bool ok, const utility::HttpRequestPtr&, const utility::HttpResponsePtr&) {
            auto mgr = weak.lock();
            // A failed, refused or empty download goes no further.
            if (!mgr || !ok || download->tooLarge || download->body.empty()) return;
            mgr->HandleFightLogBody(download->body);
        },
        utility::QXHttpHelperV2::MaxRetries(), defaults.KeepAliveDefaultValue,
        defaults.IsCachingDisabled, defaults.IsCookiesEnabled,
        [download, refuse](const utility::HttpRequestPtr& req) {
            // Each attempt starts its body afresh.
            download->body.clear();
            // A retry is judged by its own size and not by an earlier attempt's refusal.
            download->tooLarge = false;
            req->OnStreamingData = [download, refuse](const utility::HttpRequestPtr& r,
                                                      const utility::HttpResponsePtr&,
                                                      const uint8_t* data, size_t n) {
                if (download->tooLarge) return;
                // Tested before appending, so the body never grows past the limit; exactly
                // MaxFightLogBodyBytes is still accepted.
                if (download->body.size() + n > MaxFightLogBodyBytes) {
                    refuse(r);
                    return;
                }
                download->body.append(reinterpret_cast<const char*>(data), n);
            };
        },
        [refuse](int64_t length, const utility::HttpRequestPtr& req,
                 const utility::HttpResponsePtr&) {
            // Refuses by the reported length alone, without waiting for the data. The check in the
            // streaming handler still counts the bytes that really arrive.
            if (length > static_cast<int64_t>(MaxFightLogBodyBytes)) refuse(req);
        });
}

// Decodes the record and queues it as a FightRecordResponse, so it takes the same way as an answer
// from the server. A body that cannot be decoded is logged with its reason, and nothing is queued.
bool SceneMgr::HandleFightLogBody(const std::string& body) {
    std::string why;
    auto fight = protocol::DecodeFightLog(body, &why);
    if (!fight) {
        XLogger::LogError("SceneMgr: recorded fight refused: " + why);
        return false;
    }
    fight->set_RespType(FightRecordRespType);
    NetMgr::Instance().enqueueResponse(NetPoolHelper::CreateResponse(FightRecordResponse, fight));
    return true;
}

}  // namespace qx
