#include "tools/client/ClientStartup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/AppSeams.h"
#include "app/ClientLogHelper.h"
#include "app/GameMgr.h"
#include "app/PlaySetting.h"
#include "app/QXLConst.h"
#include "app/QXMain.h"
#include "app/sdk/SDKInfo.h"
#include "battle/presentation/replay/QXFReplayHost.h"
#include "data/GameServices.h"
#include "data/QXLocalizationMgr.h"
#include "device/NativeStartup.h"
#include "device/ProcessControl.h"
#include "device/SdkPeer.h"
#include "dispatch/RegisterDispatch.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "features/RegisterFeatures.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"
#include "network/URLMgr.h"
#include "requests/RequestServices.h"
#include "shell/RegisterShell.h"
#include "shell/login/LoadingServices.h"
#include "shell/login/UILoadLevel.h"
#include "tools/client/StartupScreens.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/RegisterUI.h"
#include "update/ABSBundleService.h"
#include "update/AppInfoCtrl.h"
#include "update/VersionCtrl.h"
#include "update/VersionManager.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXPrefs.h"
#include "utility/QXShaderHandler.h"
#include "utility/QXWidgetUtils.h"

namespace qx::client {
namespace {

namespace fs = std::filesystem;
namespace msg = com::tolvo::messages;

// The SDK bridge's reads of the application package on a desktop: the package's streaming folder
// is a plain folder. Nothing outside it is read.
class PackageFiles final : public IQXGameSdkPlugin {
  public:
    explicit PackageFiles(fs::path root) : root_(fs::weakly_canonical(root)) {}
    std::optional<std::vector<uint8_t>> getAssetBytes(const std::string& path) override {
        std::error_code ec;
        const fs::path file = fs::weakly_canonical(path, ec);
        if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
        const auto rel = file.lexically_relative(root_);
        if (rel.empty() || *rel.begin() == "..") return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) return std::nullopt;
        return bytes;
    }

  private:
    fs::path root_;
};

std::size_t FilesUnder(const fs::path& folder) {
    std::error_code ec;
    std::size_t n = 0;
    if (!fs::is_directory(folder, ec)) return 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) ++n;
    return n;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string OrNone(const std::string& s) { return s.empty() ? "(none)" : s; }

}  // namespace

// Prints each life-cycle phase as it changes and tells the start-up.
class ClientStartup::Phases final : public IGameLifeCycle {
  public:
    explicit Phases(ClientStartup* owner) : owner_(owner) {}
    ~Phases() override { Leave(); }
    void Join() {
        Leave();
        lifeCycle_ = &QXGameLifeCycle::Instance();
        lifeCycle_->Regist(this, true);
    }
    void Leave() {
        if (lifeCycle_ && QXGameLifeCycle::HasInstance() &&
            &QXGameLifeCycle::Instance() == lifeCycle_)
            lifeCycle_->UnRegist(this);
        lifeCycle_ = nullptr;
    }
    void UpdateGameLifeCycle(GameLifeCycle value) override {
        if (owner_) owner_->OnPhase(static_cast<int32_t>(value));
    }

  private:
    ClientStartup* owner_;
    QXGameLifeCycle* lifeCycle_ = nullptr;
};

std::optional<std::string> TakeUpScriptRevision() {
    const std::string folder = device::NativeStartup::ScriptFolder();
    if (folder.empty()) return std::nullopt;
    const std::string revision = fs::path(folder).filename().string();
    const std::string package = utility::BaseConfigure::SvnVersionCode().value_or("");
    if (!AllDigits(revision) || (AllDigits(package) && std::stol(revision) <= std::stol(package)))
        return std::nullopt;
    using utility::BaseConfigure;
    // Bundles held for the package's revision stay good for its newer scripts: only a newer
    // package (a stored revision below the package's) empties them.
    if (utility::Prefs::GetString(VersionCtrl::PP_AssetSVNVersion, "0") == package)
        utility::Prefs::SetString(VersionCtrl::PP_AssetSVNVersion, revision);
    BaseConfigure::ReadText(BaseConfigure::CreateBaseConfigure(
        BaseConfigure::IsObfuscate(), BaseConfigure::EncryKey().value_or(""),
        BaseConfigure::BaseLanguage().value_or(""), BaseConfigure::ClientRealVersion().value_or(""),
        revision));
    return revision;
}

ClientStartup::ClientStartup(StartupConfig config) : config_(std::move(config)) {}

ClientStartup::~ClientStartup() {
    DetachStandIns();
    // The screen may outlive the start-up (a restart leaves the scene as it is).
    if (syncScreen_) syncScreen_->onProgressReport = nullptr;
    phases_.reset();
    VersionCtrl::ReloadGame() = [] { QXMain::ReloadGame(); };
    // The end of the start-up is the application's: its quit saves the preferences, where the
    // sequence keeps the revision whose bundles it holds.
    if (prepared_) engine::Application::Quit();
}

// The shell's overlay (UILoadLevel on its start-up template), with what it shows printed: a
// loading once its view has faded in, its end once it has faded out. Before the template stands a
// loading completes on the next frame, so the road never waits on an overlay that is not there.
class ReportedLoadingOverlay final : public IAppLoadingOverlay,
                                     public std::enable_shared_from_this<ReportedLoadingOverlay> {
  public:
    explicit ReportedLoadingOverlay(qx::client::Print print) : print_(std::move(print)) {}
    void Detach() { print_ = nullptr; }

    void Load(std::function<void()> onStart, LoadingStyle style, float progress) override {
        const std::string line =
            std::string("loading overlay shows") + (style == LoadingStyle::CG ? " (CG)" : "");
        if (!UILoadLevel::HasInstance()) {
            Say(line + " (its template is not loaded)");
            NextFrame(std::move(onStart));
            return;
        }
        real_->Load(Reported(line, std::move(onStart)), style, progress);
    }
    void Progress(float value) override { real_->Progress(value); }
    void FadeOut(std::function<void()> onFinish, bool immediately) override {
        const std::string line = "loading overlay fades out";
        if (!UILoadLevel::HasInstance()) {
            Say(line);
            NextFrame(std::move(onFinish));
            return;
        }
        real_->FadeOut(Reported(line, std::move(onFinish)), immediately);
    }
    void Relogin() override {
        Say("loading overlay: log in again");
        real_->Relogin();
    }
    void LockByPurchase() override { real_->LockByPurchase(); }
    void UnLockByPurchase() override { real_->UnLockByPurchase(); }

  private:
    std::function<void()> Reported(std::string line, std::function<void()> then) {
        std::weak_ptr<ReportedLoadingOverlay> weak = weak_from_this();
        return [weak, line = std::move(line), then = std::move(then)] {
            if (auto self = weak.lock()) self->Say(line);
            if (then) then();
        };
    }
    void Say(const std::string& line) const {
        if (print_) print_(line);
    }
    qx::client::Print print_;
    std::shared_ptr<LoadingOverlayService> real_ = LoadingOverlayService::Shared();
};

void ClientStartup::Print(const std::string& line) const {
    if (config_.print) config_.print(line);
}

void ClientStartup::Prepare() {
    const fs::path content(config_.contentDir);
    engine::Application::SetAssetsPath(config_.contentDir);
    engine::Application::SetStreamingAssetsPath((content / "StreamingAssets").string());
    std::error_code ec;
    if (!fs::is_directory(content, ec) ||
        !engine::Resources::Exists(VersionManager::Inner_Index_Path))
        throw UsageError(
            "the content folder '" + config_.contentDir + "' holds no table index " +
            VersionManager::Inner_Index_Path +
            ".bytes; build the target qx_content or name a built content folder with --content");
    QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
    // The package's UI shaders, which the element table and the widget looks find by name; their
    // grey and shiny properties start at 0 (the normal look).
    for (const char* name : utility::ShaderHandler::ShaderNames)
        engine::Shader::Register(name,
                                 {{utility::QXWidgetUtils::ShaderPropertyGrayAmount, 0.0f},
                                  {utility::QXWidgetUtils::ShaderPropertyEnableShinny, 0.0f}});
    IQXGameSdkPlugin::SetCurrent(std::make_shared<PackageFiles>(content / "StreamingAssets"));
    QXLConst::SetDownloadRootPath(config_.downloadRoot);
    // The SDK answers its start-up with its defaults (the publisher whose endpoint set the
    // built-in tables name) and the package's client version; its exit ends the application.
    auto sdk = device::SdkPeer::Defaults();
    sdk.clientVersion = utility::BaseConfigure::ClientRealVersion().value_or("");
    // A desktop signs in with the game's own accounts (user name and password), not a platform's.
    sdk.loginType = 1;
    sdk.useSdkLogin = false;
    sdk.quitOnExitGame = true;
    device::SdkPeer::SetDefaults(sdk);
    prepared_ = true;
    phases_ = std::make_unique<Phases>(this);
    RegisterStandIns();
    ABSBundleService::Install();
    VersionCtrl::ReloadGame() = [this] { reloadRequested_ = true; };
    if (config_.update)
        ClientLogHelper::Settings().serverUrl =
            "http://" + config_.update->ToString() + ClientLogHelper::ReportPath;
}

void ClientStartup::DetachStandIns() {
    if (answers_) answers_->Detach();
    if (dialogs_) dialogs_->Detach();
    if (screens_) screens_->Detach();
    if (overlay_) overlay_->Detach();
}

void ClientStartup::RegisterStandIns() {
    auto& services = QXServices::Instance();
    DetachStandIns();
    const qx::client::Print print = [this](const std::string& line) { Print(line); };
    answers_ = std::make_shared<StartupAnswers>(print, config_.confirmations);
    // The restart question follows a script install, and a restart does not come back: what was
    // installed is printed before its confirmation.
    dialogs_ = std::make_shared<StartupDialogs>(answers_, [this](const std::string& message) {
        if (message == VersionCtrl::Instance().S_T_S8) PrintInstalled();
    });
    StartupScreens::Hooks hooks;
    hooks.print = print;
    hooks.onSyncScreen = [this](SyncViewer& screen) { OnSyncScreen(screen); };
    hooks.beforeLoginScreen = [this] {
        if (config_.beforeLoginScreen) config_.beforeLoginScreen();
    };
    hooks.onLoginScreen = [this] { atLogin_ = true; };
    // The stack's own service stands behind the printing one.
    hooks.stack = std::make_shared<AppScreensService>();
    screens_ = std::make_shared<StartupScreens>(std::move(hooks));
    services.Regist<IAppScreens>(screens_);
    // The goto runner over the real stack and the real dialog queue, which also asks the
    // update's questions.
    RegistGotoServices();
    // The shell's overlay with what it shows printed.
    overlay_ = std::make_shared<ReportedLoadingOverlay>(print);
    services.Regist<IAppLoadingOverlay>(overlay_);
    overlayFailed_ = false;
    // The response parser the game manager makes when the game starts, and the request builders
    // the game manager and the mirrors send through.
    dispatch::RegisterDispatchServices();
    RegisterRequestServices();
    // The screens and managers of the road into the game.
    shell::RegisterShellServices();
    // The game's features, over the shell.
    features::RegisterAllFeatures();
    // The fights the road plays, and their role models in front of the bundle loader.
    battle::presentation::replay::RegisterAppBattle();
    battle::presentation::replay::LoadBattleContent(config_.contentDir);
}

void ClientStartup::Init() {
    rootsBefore_.clear();
    for (auto& root : engine::Scene::GetRootGameObjects()) rootsBefore_.insert(root->name());
    phases_->Join();
    restartsBefore_ = device::ProcessControl::RestartRequests();
    RegisterUIComponents();
    RegisterUIServices();
    RegisterRequestServices();
    QXMain::Init();
    // After the entry fixed the product tag the preferences are stored under.
    PlaySetting::SetIsRuntimeMode(true);
    if (auto revision = TakeUpScriptRevision())
        Print("scripts: revision " + *revision + " from " + device::NativeStartup::ScriptFolder());
    TakeBefore();
}

void ClientStartup::TakeBefore() {
    // Before the game manager asks for the application information.
    RedirectUpdateEndpoints();
    before_ = {VersionManager::Instance().Version().value_or(""), QXLConst::GetAssetBundleVersion(),
               utility::BaseConfigure::SvnVersionCode().value_or("")};
    syncStarted_ = preloaded_ = atLogin_ = printed_ = false;
    lastStep_ = lastQuarter_ = -1;
    std::string urls;
    for (const auto& url : AppInfoCtrl::EndpointUrls()) urls += (urls.empty() ? "" : ", ") + url;
    Print("update: application information from " + (urls.empty() ? "(no endpoint)" : urls) +
          " (from " + (config_.update ? config_.updateSource : "the URL table") + ")");
    Print("update: configuration " + OrNone(before_.configuration) + ", scripts " +
          OrNone(before_.scripts) + ", bundles " + OrNone(before_.bundles));
}

void ClientStartup::OnPhase(int32_t phase) {
    const auto value = static_cast<GameLifeCycle>(phase);
    if (value == GameLifeCycle::None) return;
    Print("phase " + GameLifeCycleName(value));
    if (value == GameLifeCycle::Sync) syncStarted_ = true;
    if (value == GameLifeCycle::SyncLoad) {
        preloaded_ = true;
        PrintInstalled();
    }
}

void ClientStartup::OnSyncScreen(SyncViewer& screen) {
    syncScreen_ = engine::Ref<SyncViewer>(&screen);
    screen.onProgressReport = [this](float p, const std::string& m, int32_t s,
                                     const std::optional<std::string>& speed) {
        OnProgress(p, m, s, speed);
    };
}

std::optional<std::string> ClientStartup::FirstScene() const {
    for (auto& root : engine::Scene::GetRootGameObjects()) {
        // The bundles' hidden holders of templates are inactive; the scene's objects are not.
        if (rootsBefore_.count(root->name()) || !root->activeInHierarchy() ||
            root->transform().childCount() == 0)
            continue;
        std::string line = "first scene: " + root->name() + " (template " +
                           std::to_string(QXMain::FirstSceneTemplate) + "):";
        for (int i = 0; i < root->transform().childCount(); ++i)
            line += (i ? ", " : " ") + root->transform().GetChild(i)->gameObject().name();
        return line;
    }
    return std::nullopt;
}

std::optional<std::string> ClientStartup::Text(const std::string& key) const {
    std::optional<std::string> text;
    try {
        auto& texts = QXLocalizationMgr::Instance();
        texts.TryGetDBText("text#language_" + LanguageName(texts.CurrentLanguage()) + "#" + key,
                           [&text](const std::string& t) { text = t; });
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    return text;
}

void ClientStartup::RedirectUpdateEndpoints() {
    if (!config_.update) return;
    auto set = URLMgr::Instance().Current();
    if (!set) return;
    auto redirect = [this](const std::shared_ptr<msg::QXURL>& url) -> std::shared_ptr<msg::QXURL> {
        if (!url) return nullptr;
        return URLMgr::OneAddress(url->get_Url(), config_.update->host, config_.update->port);
    };
    if (set->get_AppInfo()) set->set_AppInfo(redirect(set->get_AppInfo()));
    if (set->get_AppInfoV2()) set->set_AppInfoV2(redirect(set->get_AppInfoV2()));
    if (set->get_AppInfoV3()) set->set_AppInfoV3(redirect(set->get_AppInfoV3()));
    if (set->get_Md5Info()) set->set_Md5Info(redirect(set->get_Md5Info()));
    if (set->get_Announcement()) set->set_Announcement(redirect(set->get_Announcement()));
}

ClientStartup::UpdateState ClientStartup::State() const {
    if (device::ProcessControl::RestartRequests() > restartsBefore_) return UpdateState::Restarting;
    if (atLogin_) return UpdateState::AtLogin;
    if (device::SdkPeer::ExitGameRequested() || QXMain::ExitGame()) return UpdateState::Ended;
    if (reloadRequested_ || !syncStarted_ || preloaded_) return UpdateState::Running;
    return VersionCtrl::Instance().IsRunning() ? UpdateState::Running : UpdateState::Ended;
}

void ClientStartup::EnsureOverlay() {
    if (*overlayPending_ || overlayFailed_ || UILoadLevel::HasInstance()) return;
    auto manager = engine::FindObjectOfType<GameMgr>();
    if (!manager || !manager->uiRoot) return;
    *overlayPending_ = true;
    auto pending = overlayPending_;
    LoadingOverlayService::LoadTemplate(manager->uiRoot.Get(), [this, pending](bool ok) {
        // The start-up may be gone when a late load arrives.
        if (pending.use_count() == 1) return;
        *pending = false;
        if (ok) return;
        overlayFailed_ = true;
        Print("loading overlay: template " + std::to_string(LoadingOverlayService::TemplateId) +
              " did not load; loadings go on without it");
    });
}

void ClientStartup::OnFrame() {
    EnsureOverlay();
    if (screens_) screens_->OnFrame();
    if (dialogs_ && !atLogin_) dialogs_->OnFrame();
    if (!reloadRequested_) return;
    reloadRequested_ = false;
    if (++reloads_ > 3) {
        Print("update: the game reloaded " + std::to_string(reloads_ - 1) +
              " times; going on with what it has");
        VersionCtrl::Instance().StartPreload();
        return;
    }
    Print("update: reloading the game");
    QXMain::ReloadGame();
    // The reload released the services and the phases; the new game manager walks the start-up
    // again.
    RegisterUIServices();
    RegisterStandIns();
    phases_->Join();
    TakeBefore();
}

void ClientStartup::OnProgress(float progress, const std::string& message, int32_t step,
                               const std::optional<std::string>& speed) {
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    const int quarter = static_cast<int>(clamped * 4);
    if (step == lastStep_ && quarter <= lastQuarter_) return;
    lastStep_ = step;
    lastQuarter_ = quarter;
    std::string line = "update step " + std::to_string(step) + ": " +
                       std::to_string(std::lround(clamped * 100)) + "% " + message;
    if (speed && !speed->empty()) line += " (" + *speed + ")";
    Print(line);
}

void ClientStartup::PrintInstalled() {
    if (printed_) return;
    printed_ = true;
    auto& ctrl = VersionCtrl::Instance();
    const fs::path root(QXLConst::DownloadRootPath());
    const std::string configuration = VersionManager::Instance().Version().value_or("");
    const std::string bundles = QXLConst::GetAssetBundleVersion();
    auto info = QXGameInfo::AppInfo();
    bool any = false;
    if (configuration != before_.configuration) {
        Print("installed configuration " + configuration + " (was " +
              OrNone(before_.configuration) +
              "): " + std::to_string(FilesUnder(root / "Configure")) + " files under " +
              (root / "Configure").string());
        any = true;
    }
    if (ctrl.rebootGame) {
        const std::string revision = info ? info->get_ScriptVer().value_or("") : "";
        const fs::path folder = root / "src" / revision;
        Print("installed scripts " + revision + " (was " + OrNone(before_.scripts) +
              "): " + std::to_string(FilesUnder(folder)) + " files in " + folder.string() +
              ", used from the next start");
        any = true;
    }
    // A bundle set emptied by a newer package is installed again under the same version.
    const bool bundlesInstalled =
        bundles != before_.bundles ||
        (ctrl.startDownloadBundle && info &&
         QXLConst::GetAssetBundleDownloadVersion() == info->get_ResVer().value_or(""));
    if (bundlesInstalled) {
        Print("installed bundles " + bundles + " (was " + OrNone(before_.bundles) + "): " +
              std::to_string(FilesUnder(root / "abs")) + " files in " + (root / "abs").string());
        any = true;
    }
    if (any) return;
    const std::string held = "configuration " + OrNone(configuration) + ", scripts " +
                             OrNone(utility::BaseConfigure::SvnVersionCode().value_or("")) +
                             ", bundles " + OrNone(bundles);
    // Without the application information nothing was compared: not up to date, just unchecked.
    // What was offered and could not be written leaves it behind, however whole the rest is.
    const auto& notKept = VersionCtrl::Instance().notKept;
    if (!notKept.empty()) {
        std::string missed;
        for (const auto& release : notKept) missed += (missed.empty() ? "" : ", ") + release;
        Print("out of date: " + missed + " could not be kept; the client uses " + held);
    } else if (!info)
        Print(
            "update: the update server could not be reached; the content the client holds is "
            "used: " +
            held);
    else
        Print("up to date: " + held);
}

}  // namespace qx::client
