#include "app/QXMain.h"

#include "app/AppNetHost.h"
#include "app/AppSeams.h"
#include "app/AppURLContext.h"
#include "app/GameMgr.h"
#include "app/QXAudioClient.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/UserDataFolder.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "data/GameServices.h"
#include "data/QXLocalizationMgr.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/QuitRequest.h"
#include "engine/Scene.h"
#include "framework/QXConfigure.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "framework/QXPath.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XFileRuntimeLogger.h"
#include "framework/XLogger.h"
#include "network/URLMgr.h"
#include "rx/MainThreadScheduler.h"
#include "update/InstalledFiles.h"
#include "update/PreloadPoolManager.h"
#include "update/VersionManager.h"
#include "utility/HttpClient.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXShaderHandler.h"

namespace qx {
namespace {

struct State {
    bool exitGame = false;
    bool forceExitGame = false;
    // The file logger's flush timer: one, however often Init runs.
    rx::DisposablePtr fileLogTimer;
    State() {
        RegisterStaticReset([this] {
            exitGame = forceExitGame = false;
            if (fileLogTimer) fileLogTimer->Dispose();
            fileLogTimer.reset();
        });
    }
};

State& state() {
    static State s;
    return s;
}

// The game information's multi-language switch, for the data layer.
class GameInfoView final : public IQXGameInfo {
  public:
    bool EnableMultiLang() const override { return QXGameInfo::EnableMultiLang(); }
};

void FlushFileLog() {
    try {
        XFileRuntimeLogger::Instance().OnUpdate();
    } catch (const std::exception& e) {
        // A failed write keeps its lines; the next tick tries again.
        engine::Debug::LogException(e);
    }
}

}  // namespace

bool& QXMain::ExitGame() { return state().exitGame; }
bool& QXMain::ForceExitGame() { return state().forceExitGame; }

void QXMain::Init() {
    QXConfigure::ProjectNickName() = ProductTag;
    QXPath::DownloadRootPath() = QXLConst::DownloadRootPath();
    QXPath::StreamingAssetsPath() = QXLConst::StreamingAssetsPath();
    Ready([] { GamePostProcess(nullptr); });
}

void QXMain::Ready(std::function<void()> onFinish) {
    // Removed first: a second Init (after the soft restart) keeps one registration.
    engine::QuitRequest::Remove(&QuitGame);
    engine::QuitRequest::Add(&QuitGame);
    utility::HttpClient::RemoveBeforeQuit(&OnHttpBeforeQuit);
    utility::HttpClient::AddBeforeQuit(&OnHttpBeforeQuit);
    rx::MainThreadScheduler::RemoveBeforeQuit(&OnHttpBeforeQuit);
    rx::MainThreadScheduler::AddBeforeQuit(&OnHttpBeforeQuit);
    utility::QXHttpHelperV2::SetDefaultOptions();
    InitServices();
    InitWidgetSafeArea();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Ready);
    auto bundles = app::Seam<IBundleManager>("The bundle manifest");
    if (!bundles) {
        if (onFinish) onFinish();
        return;
    }
    bundles->Init(std::move(onFinish));
}

void QXMain::InitServices() {
    auto& services = QXServices::Instance();
    // The first scene template carries the game manager by its name.
    GameMgr::RegisterComponentType();
    // Sound bundles carry their clips as components.
    RegisterAudioComponentTypes();
    // Before anything reads or writes below it: the download root stands as a folder (anything
    // else in its place set aside); then unfinished installs are finished, damage dropped.
    PrepareUserDataAtStart();
    RepairDownloadsAtStart();
    // The version manager first: the constant dictionary reads its table through it.
    VersionManager::Install();
    services.Regist<IConstData>(ConstDict::InstancePtr());
    // The pools each life-cycle phase makes ahead of need.
    PreloadPoolTable::Install();
    URLMgr::SetContext(std::make_shared<AppURLContext>());
    IQXGameInfo::SetCurrent(std::make_shared<GameInfoView>());
    AppNetHost::Install();

    if (auto bundles = app::Seam<IBundleManager>("The bundle loader"))
        QXLoader::Loader() = bundles->CreateLoader();
    // Optional: without a wrapper every load goes to the bundles.
    if (auto wrapper = services.GetService<IAppLoaderWrapper>())
        QXLoader::Loader() = wrapper->Wrap(QXLoader::Loader());

    if (QXGameInfo::IsTest()) {
        XFileRuntimeLogger::Regist();
        auto& timer = state().fileLogTimer;
        if (timer) timer->Dispose();
        timer = QXTickHelper::Repeat(QXTickHelper::Action(FlushFileLog), 5.0f, 5.0f,
                                     QXTickHelper::Condition());
    }
    // The repair above ran before any logger stood.
    FlushDownloadNotes();

    if (auto ui = app::Seam<IAppUI>("The player's language"))
        if (auto language = ui->CurrentUseLanguageCode()) {
            // A language whose database cannot be had must not stop the start-up.
            try {
                QXLocalizationMgr::Instance().SetCurrentLanguage(*language);
            } catch (const std::exception& e) {
                XLogger::LogException(e);
            }
        }
}

void QXMain::InitWidgetSafeArea() {
    if (auto ui = app::Seam<IAppUI>("The safe-area layout")) ui->InitWidgetSafeArea();
}

void QXMain::GamePostProcess(const std::shared_ptr<void>&) {
    utility::ShaderHandler::Init([] {
        if (!QXLoader::Loader()) {
            XLogger::LogError("No loader is registered: the first scene template cannot load");
            return;
        }
        auto onLoaded = [](const engine::Ref<engine::GameObject>& go, bool error) {
            if (error || !go) return;
            QXGameSdkMonitor::Instance().OnSetup();
            TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()), {},
                                        false);
        };
        try {
            QXLoader::Load<engine::GameObject>(FirstSceneTemplate, QXLResType::TemplateScene,
                                               QXLoader::OnLoaded<engine::GameObject>(onLoaded), {},
                                               QXLoader::DefaultPrority, true, false);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    });
}

void QXMain::ClearScene() {
    try {
        for (auto& root : engine::Scene::GetRootGameObjects()) engine::DestroyImmediate(root);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

void QXMain::ReloadGame() {
    // The service locator is a released singleton too; the seams of the parts above the start-up
    // are carried over the restart (their owners register adaptors to their current instances).
    auto& services = QXServices::Instance();
    auto bundles = services.GetService<IBundleManager>();
    auto ui = services.GetService<IAppUI>();
    QXSingletonHelper::Release();
    if (ui)
        ui->ReleaseGeneralIcons();
    else
        app::LogMissingSeam("IAppUI", "Dropping the general icons");
    // Destroying the helper's object releases what registered since, so the seams come after.
    ClearScene();
    auto& fresh = QXServices::Instance();
    if (bundles) fresh.Regist<IBundleManager>(bundles);
    if (ui) fresh.Regist<IAppUI>(ui);
    Init();
}

}  // namespace qx
