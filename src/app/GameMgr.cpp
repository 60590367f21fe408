/*
 * Walks the client from awake to the first game screen as a chain of callbacks rather than one
 * long function. Awake registers services and starts the SDK; the SDK's answer leads to StartGame,
 * which loads the notice template, and that template's arrival opens the first screen and requests
 * the splash. OnPreload, ConnectToLoginServer, InToGameServer and InitGuide are further entry
 * points, and InitGuide starts the GotoGame routine, which launches the force load and polls its
 * flag frame by frame. Callbacks that may outlive the scene object hold an engine::Ref to it and
 * test it before use.
 */
#include "app/GameMgr.h"

#include <algorithm>
#include <exception>

#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/ClientLogHelper.h"
#include "app/PlaySetting.h"
#include "app/PoolLifeCycleCtrl.h"
#include "app/QXAudioCtrl.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXGameSdkCallbackHandler.h"
#include "app/game/GameSdk.h"
#include "app/game/GameSeams.h"
#include "app/game/ScreenPolicy.h"
#include "app/probes/QXMemoryMonitor.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/Time.h"
#include "framework/PoolMgr.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXSettingHelper.h"
#include "framework/XLogger.h"
#include "network/ConnectMonitorManager.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/QXFPS.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "network/URLMgr.h"
#include "protocol/RpgFightResponse.h"
#include "update/ABSMgr4.h"
#include "update/AppInfoCtrl.h"
#include "update/CacheMgr.h"
#include "update/UIAtlases.h"
#include "update/VersionCtrl.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

// Process-wide state kept outside the component, so it outlives any one game manager. The fields
// are atomic because the resend path may run off the main thread. A static reset returns both to
// their initial values.
struct Statics {
    std::atomic<bool> isUserOp{false};
    std::atomic<int32_t> resendCount{0};
    Statics() {
        RegisterStaticReset([this] {
            isUserOp = false;
            resendCount = 0;
        });
    }
};

// Built at first use. The reset callback captures the object's address, which stays valid because
// a function-local static never moves.
Statics& statics() {
    static Statics s;
    return s;
}

// May be null when no dictionary is registered, so callers test the result before reading an
// entry.
std::shared_ptr<IConstData> ConstData() { return QXServices::Instance().GetService<IConstData>(); }

// Puts a start-up template under the UI root with a neutral placement, keeping its layer.
void ResetUnder(engine::GameObject& go, const engine::Ref<engine::Transform>& root) {
    // Parenting comes first, so the neutral local values below are relative to the new parent.
    // Without a root the template keeps its parent but still gets the neutral placement.
    auto& t = go.transform();
    if (root) t.SetParent(root.Get(), false);
    t.set_localScale(engine::Vector3::one());
    t.set_localPosition(engine::Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
}

}  // namespace

void GameMgr::RegisterComponentType() { engine::ComponentTypes::Register<GameMgr>("GameMgr"); }

// Hands out the atomic itself, so callers read and write the shared value directly.
std::atomic<bool>& GameMgr::IsUserOp() { return statics().isUserOp; }
std::atomic<int32_t>& GameMgr::ResendCount() { return statics().resendCount; }

void GameMgr::VisitFields(engine::FieldVisitor& visitor) {
    Singleton<GameMgr>::VisitFields(visitor);
    visitor.Field("uiRoot", uiRoot);
    visitor.Field("uiCacheRoot", uiCacheRoot);
}

// InitServices comes last because it starts the SDK, whose callback leads on to StartGame; frame
// rate and screen policy are set by then.
void GameMgr::_OnAwake() {
    Singleton<GameMgr>::_OnAwake();
    Setup();
    InitServices();
}

// Ends the subscriptions before the base class tears down. The guide holds this object as a plain
// pointer since InitGuide, so it is cleared here; otherwise the guide would go on calling a
// destroyed controller.
void GameMgr::_OnDestroy() {
    if (_disposable) _disposable->Dispose();
    if (tweenCheck_) tweenCheck_->Dispose();
    if (guideTick_) guideTick_->Dispose();
    if (auto guide = QXServices::Instance().GetService<IAppGuide>()) guide->SetController(nullptr);
    Singleton<GameMgr>::_OnDestroy();
}

void GameMgr::Setup() {
    engine::Application::set_targetFrameRate(TargetFrameRate);
    auto& policy = ScreenPolicy::Current();
    policy.runInBackground = true;
    policy.sleepTimeout = ScreenPolicy::NeverSleep;
    // Auto mode is switched off at every awake, whatever it held before.
    QXSettingHelper::SetBool(QXSettingHelper::Code::AutoMode, false);
}

void GameMgr::InitServices() {
    auto& services = QXServices::Instance();
    // Both services are registered before gamesdk::Init, so code reached from the SDK's callbacks
    // can already look them up.
    services.Regist<ISDKCallback>(QXGameSdkCallbackHandler::InstancePtr());
    services.Regist<IAudioCtrl>(QXAudioCtrl::InstancePtr());

    engine::Ref<GameMgr> self(this);
    gamesdk::Init([self](const std::string& info) {
        if (self) self->OnSDKInited(info);
    });
    // The update's package installation and exit ask the player through the game manager while it
    // stands; once it is gone, what was wired before takes over again.
    VersionCtrl::InstallNewVerApp() =
        [self, before = VersionCtrl::InstallNewVerApp()](const std::string& apkPath) {
            if (self)
                self->InstallNewVerApp(apkPath);
            else if (before)
                before(apkPath);
        };
    // `before` is copied while the lambda is being built, ahead of the assignment, so it holds the
    // previous handler. Reading it inside the body instead would find this lambda and recurse.
    VersionCtrl::ExitGame() = [self, before = VersionCtrl::ExitGame()] {
        if (self)
            self->ExitGame();
        else if (before)
            before();
    };

    // Called for their effect alone; the returned instances are dropped.
    QXMemoryMonitor::Instance();
    ConnectMonitorManager::Instance();
    QXFPS::Instance();
    PoolLifeCycleCtrl::Instance();
}

// The SDK's info is taken in before StartGame, so later steps can rely on it. A missing dictionary
// or an empty entry 304 leaves the log address as it was and does not hold up the start.
void GameMgr::OnSDKInited(const std::string& info) {
    gamesdk::TakeInitInfo(info);
    if (auto constData = ConstData()) {
        const std::string& logUrl = constData->Get(304);
        if (!logUrl.empty()) gamesdk::SetLogUploadURL(logUrl);
    }
    StartGame();
}

void GameMgr::StartGame() {
    // The roots are passed as copies of the references, so assigning uiRoot or uiCacheRoot later
    // does not reach the screen manager.
    if (auto screens = app::Seam<IAppScreens>("The screen manager's roots"))
        screens->Init(std::make_shared<engine::Ref<engine::Transform>>(uiRoot),
                      std::make_shared<engine::Ref<engine::Transform>>(uiCacheRoot));
    if (auto parser = app::Seam<IAppResponseParser>("The response parser")) parser->Create();
    NetMgr::Instance();
    // Parser, network manager, protocols and cache are set up before the first template is
    // requested, because its callback moves the start-up on.
    ResponseProtocolManager::Instance().Load();
    CacheMgr::Instance().Regist();

    engine::Ref<GameMgr> self(this);
    try {
        QXLoader::Load<engine::GameObject>(
            NoticeTemplate, QXLResType::TemplateScene,
            QXLoader::OnLoaded<engine::GameObject>(
                Token(),
                [self](engine::Ref<engine::GameObject> go, bool error) {
                    if (self) self->OnTemplate102(go, error);
                }),
            {}, QXLoader::DefaultPrority, true);
    } catch (const std::exception& e) {
        // An exception from the load call is logged and not passed on to the SDK callback that led
        // here.
        XLogger::LogException(e);
    }
}

// The rest of the start-up hangs on this template: when it fails, neither the first screen nor the
// splash is requested.
void GameMgr::OnTemplate102(const engine::Ref<engine::GameObject>& go, bool error) {
    if (error || !go) {
        XLogger::LogError(Format("The notice template {0} did not load", NoticeTemplate));
        return;
    }
    ResetUnder(*go, uiRoot);
    auto view = go->GetComponentInChildren<IAppNoticeView>(true);
    // A borrowed pointer into the template's objects. A template without such a view leaves it
    // null and the start-up goes on.
    noticeView_ = view ? view.Get() : nullptr;
    // Does not wait for the splash: the first screen and the splash template load side by side.
    LoadFirstUI();

    engine::Ref<GameMgr> self(this);
    try {
        QXLoader::Load<engine::GameObject>(
            SplashTemplate, QXLResType::TemplateScene,
            QXLoader::OnLoaded<engine::GameObject>(
                Token(),
                [self](engine::Ref<engine::GameObject> splash, bool failed) {
                    if (self) self->OnTemplate103(splash, failed);
                }),
            {}, 40, true);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void GameMgr::OnTemplate103(const engine::Ref<engine::GameObject>& go, bool error) {
    if (error || !go) {
        XLogger::LogError(Format("The splash template {0} did not load", SplashTemplate));
        return;
    }
    ResetUnder(*go, uiRoot);
    // The life cycle moves to Splash once the template stands under the root, not when it is
    // requested.
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Splash);
}

void GameMgr::LoadFirstUI() {
    gamesdk::OnLoaded();
    engine::Ref<GameMgr> self(this);
    // The screens draw from the content's atlases: the first opens once they have loaded.
    UIAtlases::Load(nullptr);
    // Both arguments are ignored, so an answer that reports failure still goes on to the atlases
    // and the first screen.
    AppInfoCtrl::Instance().OnGetAppInfo([self](bool, std::shared_ptr<AppInfoCtrl::QXAPPInfo>) {
        UIAtlases::Load([self] {
            // Tested here and not in the outer callback, because the object may go away while the
            // atlases are loading.
            if (!self) return;
            if (auto screens = app::Seam<IAppScreens>("The first start-up screen"))
                screens->LoadAsync(FirstScreen, nullptr, false);
        });
    });
}

// Orientation, life cycle, pool and network settings are in place before Preload, which runs
// onFinish before it returns.
void GameMgr::OnPreload(std::function<void()> onFinish) {
    setAutoRotationModel();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Preload);
    PoolMgr::Instance();
    setNetSetting();
    Preload(std::move(onFinish));
}

// Lets the device turn the picture, but between the two landscape positions only.
void GameMgr::setAutoRotationModel() {
    auto& policy = ScreenPolicy::Current();
    policy.orientation = ScreenPolicy::Orientation::AutoRotation;
    policy.autorotateToLandscapeLeft = true;
    policy.autorotateToLandscapeRight = true;
    policy.autorotateToPortrait = false;
    policy.autorotateToPortraitUpsideDown = false;
}

// Without the dictionary or its entry 307, the NetSetting values stay as they are.
void GameMgr::setNetSetting() {
    auto constData = ConstData();
    if (!constData) return;
    if (auto values = constData->GetI32Dict(307)) NetSetting::ApplyOverrides(*values);
}

// Requests resources without waiting for them: the loads get no completion callback and the lowest
// priority, and onFinish means that they were requested, not that they have arrived.
void GameMgr::Preload(std::function<void()> onFinish) {
    try {
        // The loads are made in the name of this scene object, which is passed along as their
        // user.
        engine::Ref<engine::Object> owner(&gameObject());
        auto constData = ConstData();
        if (constData) {
            if (auto textures = constData->GetI32List(100017))
                for (int32_t id : *textures)
                    QXLoader::Load<engine::Texture2D>(id, QXLResType::TextureRoleHalfImage, nullptr,
                                                      owner, QXLoader::MinPrority, true);
            if (auto atlases = constData->GetI32List(199999))
                if (auto widgets = app::Seam<IAppWidgets>("The general icon cache"))
                    widgets->CacheGeneralIcons(*atlases,
                                               engine::Ref<engine::GameObject>(&gameObject()));
        }
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // Placed after the catch so that a failed request cannot stall the caller; onFinish may be
    // empty.
    if (onFinish) onFinish();
}

// An empty url selects the configured login endpoint, and the port argument is then ignored. The
// null test below covers the case where none is configured.
void GameMgr::ConnectToLoginServer(const std::string& url, int32_t port) {
    std::shared_ptr<const msg::QXURL> endpoint;
    if (url.empty()) {
        // The login endpoint in use: a run's own login address wins over the set's.
        endpoint = URLMgr::Instance().LoginURL();
    } else {
        endpoint = URLMgr::OneAddress(std::string(), url, port);
    }
    if (!endpoint) {
        XLogger::LogError("ConnectToLoginServer: no login endpoint is known");
        return;
    }
    SocketClient::instance().Connect(endpoint);
}

void GameMgr::InToGameServer() {
    engine::Ref<GameMgr> self(this);
    // Shared by both paths below: the overlay runs it once shown, and without an overlay it runs
    // at once, so entry to the game does not depend on the overlay.
    auto onShown = [self] {
        if (!self) return;
        // Set before the event goes out, so listeners that build the main UI already see
        // ForceLoad.
        QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::ForceLoad);
        GameEventManager::Instance().Dispatch(GameEventConst::CREATE_MAINUI);
        if (auto guide = app::Seam<IAppGuide>("The business-centre loader"))
            guide->CreateBusinessCenterLoader();
    };
    if (auto overlay = app::Seam<IAppLoadingOverlay>("The loading overlay of the game entry"))
        overlay->Load(onShown, IAppLoadingOverlay::LoadingStyle::CG, StartProgress);
    else
        onShown();
}

void GameMgr::InitGuide() {
    if (auto dialogs = app::Seam<IAppDialogs>("The dialog queue's priority")) {
        dialogs->SetTopScenePriority(100);
        dialogs->Pop();
    }
    ClientLogHelper::SendLog(110, gamesdk::Publisher(), QXUserInfo::GameServerId(),
                             gamesdk::OpenUserId(), std::nullopt);

    // Two independent results of the correction row: whether to start a tutorial step, and which
    // command to run first. A row with correctGuideId 0 and a command gives false and that
    // command.
    bool activeGuid = false;
    std::string cmd;
    auto guide = app::Seam<IAppGuide>("The tutorial");
    if (guide && PlaySetting::IsOpenGuide() && !QXGameInfo::DisableGuid()) {
        // Passes a plain pointer to this object, which _OnDestroy takes back.
        guide->SetController(this);
        if (auto row = guide->FindRectify()) {
            if (row->correctGuideId != 0) {
                guide->SetLatestGuideId(row->correctGuideId);
                activeGuid = true;
            }
            guide->initFunctionState();
            XLogger::LogFormat("-----> Guide Goto {0} / {1}", guide->LatestGuideId(),
                               row->ToString());
            if (!row->gotoCmd.empty()) cmd = row->gotoCmd;
        }
    }
    StartRoutine(GotoGame(activeGuid, std::move(cmd)));

    // Read after the correction above, so a corrected id counts. With a limit of 30, id 30 loads
    // the first fight's resources and 31 does not. Without guide and dictionary, 0 <= 0 loads
    // them.
    const int32_t latest = guide ? guide->LatestGuideId() : 0;
    auto constData = ConstData();
    const int32_t limit = constData ? constData->GetI32(322, 0) : 0;
    if (latest <= limit) LoadFirstFightRes(nullptr);
}

void GameMgr::LoadFirstFightRes(std::function<void()> onFinish) {
    std::shared_ptr<msg::RpgFightResponse> record;
    try {
        record = IVersionManager::Instance().GetResVersionData<msg::RpgFightResponse>(
            "FirstRpgFight", false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // No record, or an exception while reading it, counts as finished: onFinish runs at once so
    // the caller is not left waiting.
    if (!record) {
        if (onFinish) onFinish();
        return;
    }
    // An empty onFinish is replaced by a function that does nothing, so the cache gets something
    // it can call.
    CacheMgr::Instance().Cache(
        record, onFinish ? onFinish : [] {});
}

void GameMgr::Forceload() {
    // Lowered before any work starts, so a repeated entry does not take the previous run's result
    // for its own.
    isFinishForceLoad_ = false;
    engine::Ref<GameMgr> self(this);
    // The second stage, kept apart so that it runs after the emoji are ready, or directly when no
    // widget service exists.
    auto afterEmoji = [self] {
        if (!self) return;
        auto constData = ConstData();
        auto pairs = constData ? constData->GetI32Dict(332) : nullptr;
        if (!pairs || pairs->empty()) return;
        auto set = std::make_shared<CacheMgr::ResSet>();
        // Maps resource ids to types. The cast is unchecked, so the numbers in entry 332 must be
        // values of QXLResType.
        for (const auto& [id, type] : *pairs)
            set->insert_or_assign(id, static_cast<QXLResType>(type));
        CacheMgr::Instance().Cache(
            set,
            [self] {
                if (self) self->isFinishForceLoad_ = true;
            },
            0);
    };
    if (auto widgets = app::Seam<IAppWidgets>("The emoji provider"))
        widgets->InitEmoji(afterEmoji);
    else
        afterEmoji();
}

// Takes cmd by value because a coroutine lives on across frames, when a reference to the caller's
// string could dangle.
engine::Routine GameMgr::GotoGame(bool activeGuid, std::string cmd) {
    auto screens = app::Seam<IAppScreens>("The first game screen");
    if (screens) screens->ClearAllScene(0, false);
    // These screens are requested after ClearAllScene, so that clearing does not come on top of
    // them.
    if (auto constData = ConstData())
        if (auto silent = constData->GetI32List(330))
            if (screens)
                for (int32_t id : *silent) screens->LoadAsync(id, nullptr, true);
    Forceload();
    float progress = StartProgress;
    const double start = engine::Time::realtimeSinceStartup();
    auto overlay = app::Seam<IAppLoadingOverlay>("The loading overlay's progress");

    // The force load comes first. On the first entry the bundle queue must also shrink: 11 pending
    // tasks keep waiting, 10 let it pass. HasInstance is asked first so the question does not
    // touch a manager that does not exist.
    auto waiting = [this] {
        if (!isFinishForceLoad_) return true;
        return isFirstInGame_ && ABSMgr4::HasInstance() &&
               ABSMgr4::Instance().TaskSize() > MaxPendingBundleTasks;
    };
    while (waiting()) {
        // Real time in seconds, scaled to milliseconds. Beyond 10000 the loop gives up and the
        // entry continues as if loading were done, so a stuck load cannot hold the player here.
        if ((engine::Time::realtimeSinceStartup() - start) * 1000.0 > ForceLoadWaitMs) break;
        // The bar shows time passing, not work done: 0.01 every fifth frame, from 0.5 to the 0.9
        // cap. That is about 40 steps or 200 frames, near 6 seconds at 35 frames per second.
        if (engine::Time::frameCount() % 5 == 0) {
            progress = std::min(progress + 0.01f, MaxWaitProgress);
            if (overlay) overlay->Progress(progress);
        }
        // Gives the frame back; without it the loop would block the main thread.
        co_await engine::NextFrame();
    }

    QXGameInfo::IsEnteringGameServer() = false;
    QXGameInfo::IsEnterGameServer() = true;
    // Cleared only after the loop, which reads it to decide whether the bundle queue matters.
    isFirstInGame_ = false;
    gamesdk::PayQuery();

    // The closures below can run after this routine has ended, so they use a tested reference,
    // unlike `waiting`, which runs inside the loop only.
    engine::Ref<GameMgr> self(this);
    // Runs the continuation even when there is no overlay, so the branches below need no case of
    // their own for that.
    auto fadeOut = [overlay](std::function<void()> then) {
        if (overlay)
            overlay->FadeOut(std::move(then), false);
        else if (then)
            then();
    };
    auto activateGuide = [self] {
        if (!self) return;
        // The id is looked up when the fade has ended, not when the closure is made.
        if (auto guide = app::Seam<IAppGuide>("The tutorial's first step"))
            guide->ActiveGuide(guide->LatestGuideId());
        QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);
    };
    // A command takes precedence. The fade waits until Goto reports back, and a pending tutorial
    // step starts after the fade, so it does not begin under the overlay.
    if (!cmd.empty()) {
        auto afterGoto = [fadeOut, activateGuide, activeGuid] {
            fadeOut([activateGuide, activeGuid] {
                if (activeGuid) activateGuide();
            });
        };
        if (screens)
            screens->Goto(cmd, afterGoto);
        else
            afterGoto();
    } else if (activeGuid) {
        fadeOut(activateGuide);
    } else {
        // With neither command nor tutorial step, the conquer screen is requested after the fade,
        // and the life cycle becomes Game when that screen reports loaded.
        fadeOut([self, screens] {
            if (!self) return;
            auto inGame = [] { QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game); };
            if (screens)
                screens->LoadAsync(ConquerScreen, inGame, false);
            else
                inGame();
        });
    }
}

// Without a game manager the routine is dropped unstarted and the caller gets an empty handle.
engine::RoutineHandle GameMgr::StartRoutineLogic(engine::Routine routine) {
    auto mgr = Instance();
    if (!mgr) return {};
    return mgr->StartRoutine(std::move(routine));
}

}  // namespace qx
