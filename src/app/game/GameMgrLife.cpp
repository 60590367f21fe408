// The game manager's return to login, exit, forced relogin, silent update, installation question,
// revert, back key and background warning.
#include <exception>

#include "app/AppGuide.h"
#include "app/AppRequests.h"
#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/QXMain.h"
#include "app/QXUserInfo.h"
#include "app/game/DownloadRootCleaner.h"
#include "app/game/GameSdk.h"
#include "bundles/AssetBundle.h"
#include "data/ConstDict.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/SocketClient.h"
#include "update/VersionCtrl.h"
#include "utility/QXPrefs.h"

namespace qx {

namespace {

// Without the constant data service the callers get an empty string instead of a failure.
std::string ConstText(int32_t id) {
    auto constData = QXServices::Instance().GetService<IConstData>();
    return constData ? constData->Get(id) : std::string();
}

// The steps after the exit request; each one's failure is logged and the next still runs, so
// the SDK is always asked to end the application.
void FinishExit() {
    // The flag goes up before the SDK is asked to end the application, so whatever reads it during
    // the shutdown already finds quitting allowed.
    QXConfigure::IsCanQuit() = true;
    try {
        // A standard exception from StopALL skips Release, but control still reaches the SDK exit
        // after the catch.
        SocketClient::instance().StopALL();
        SocketClient::instance().Release();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("ExitGame error:") + e.what());
    }
    gamesdk::ExitGame();
}

// The download root of this process; none when it cannot be had.
std::string DownloadRoot() {
    // Asking for the path can throw. The empty string returned then lets RevertGame carry on to
    // restoring the account and reloading.
    try {
        return QXLConst::DownloadRootPath();
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("RevertGame: no download root: ") + e.what());
        return {};
    }
}

}  // namespace

// Returns to login behind the loading overlay: the overlay's callback tears down the session and
// asks for the login screen, and the overlay fades out when that screen's own callback runs. With
// no overlay registered, nothing is torn down.
void GameMgr::Relogin(bool) {
    auto overlay = app::Seam<IAppLoadingOverlay>("The return to login");
    if (!overlay) return;
    engine::Ref<GameMgr> self(this);
    // The overlay keeps its callbacks; they hold it weakly.
    std::weak_ptr<IAppLoadingOverlay> weak = overlay;
    overlay->Load(
        [self, weak] {
            // The overlay may call back after the manager is gone, so the reference is checked
            // before use.
            if (!self) return;
            self->releaseToLogin();
            auto screens = app::Seam<IAppScreens>("The login screen");
            if (!screens) return;
            screens->LoadAsync(
                LoginScreen,
                [weak] {
                    if (auto shown = weak.lock()) shown->FadeOut(nullptr, true);
                },
                false);
        },
        IAppLoadingOverlay::LoadingStyle::None, 0.0f);
}

// Tears down the session in a fixed order: connection state, main UI, battle, caches, singletons,
// screens, assets. The battle toolkit and the guide are optional and are passed over when not
// registered.
void GameMgr::releaseToLogin() {
    QXGameInfo::IsConnectedToGameServer() = false;
    QXGameInfo::IsLogined() = false;
    QXGameInfo::IsEnteringGameServer() = false;
    QXGameInfo::IsEnterGameServer() = false;
    // These accessors hand out the stored values themselves, so the shared user information
    // changes here. Handlers of the event dispatched below already find the game server forgotten.
    QXUserInfo::GameServerHost().clear();
    QXUserInfo::GameServerPort() = 0;
    QXUserInfo::Email().clear();
    GameEventManager::Instance().Dispatch(GameEventConst::DELETE_MAINUI);
    if (auto battle = QXServices::Instance().GetService<IAppBattleToolkit>())
        battle->BattleFieldExit();
    GameCache::Clear();
    if (auto guide = QXServices::Instance().GetService<IAppGuide>())
        guide->ReleaseBusinessCenterLoader();
    // The battle and the guide are wound up before this reset, while singletons they may rely on
    // still hold their state.
    QXSingletonHelper::SingletonReset();
    if (auto screens = app::Seam<IAppScreens>("Closing the screens for login")) screens->ClearAll();
    if (auto widgets = app::Seam<IAppWidgets>("The chat channel reset"))
        widgets->ResetChatSelectDefault();
    // This comes last because assets held by the caches, singletons and screens above can count as
    // unused only once those have let go.
    bundles::AssetBundle::UnloadUnusedAssets();
}

// Leaves in two stages: the exit request, then FinishExit after a delay of 0.5, which gives the
// request time to go out before the sockets are stopped. A failure to send is logged and the
// second stage is scheduled all the same.
void GameMgr::ExitGame() {
    XLogger::Log("GameMgr:::ExitGame");
    try {
        if (auto requests = app::Seam<IAppRequests>("The exit request"))
            requests->sendExitGameRequest(nullptr);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("ExitGame error:") + e.what());
    }
    try {
        QXTickHelper::WaitforNoBind(QXTickHelper::Action(FinishExit), 0.5f);
    } catch (const std::exception& e) {
        // Without the timer the exit happens now rather than never.
        engine::Debug::LogError(std::string("ExitGame error:") + e.what());
        FinishExit();
    }
}

// The flag is raised first, so code reached through ExitGame can already tell a forced exit from
// an ordinary one.
void GameMgr::ForceExitGame() {
    QXMain::ForceExitGame() = true;
    ExitGame();
}

// Hands the choice to the tick helper. Once a sign-out response is recorded the tip screen is
// shown; otherwise a question is asked, and only its confirmation leads to ExitGame.
void GameMgr::LoadExitView() {
    engine::Ref<GameMgr> self(this);
    QXTickHelper::Shot(QXTickHelper::Action([self] {
        if (!self) return;
        if (GameCache::SignOutResponse) {
            if (auto screens = app::Seam<IAppScreens>("The exit tip screen"))
                screens->LoadAsync(ExitTipScreen, nullptr, false);
            return;
        }
        auto dialogs = app::Seam<IAppDialogs>("The exit question");
        if (!dialogs) return;
        dialogs->OpenDialog(
            ConstText(22201),
            [self](bool confirmed) {
                if (confirmed && self) self->ExitGame();
            },
            false, DialogComponent, 60);
    }));
}

// The top screen's state decides who handles the key: 0 and 1 go to its OnBack, 2 swallows the
// key, and 4 lets the screen process it. Another value, 3 for example, reaches the exit path. With
// no state at all the key does nothing.
void GameMgr::ProcessBackKey() {
    auto screens = app::Seam<IAppScreens>("The back key");
    if (!screens) return;
    auto state = screens->TopBackKeyState();
    if (!state) return;
    switch (*state) {
        case 0:
        case 1:
            screens->TopOnBack();
            return;
        case 2:
            return;
        case 4:
            screens->TopProcessBackKey();
            return;
        default:
            if (gamesdk::UseSdkExitUI())
                gamesdk::ExitSdk();
            else
                LoadExitView();
    }
}

void GameMgr::ResendLoginRequest() {
    int32_t expected = 0;
    // One reload however many corrupt frames arrive before it runs.
    if (!ResendCount().compare_exchange_strong(expected, 1)) return;
    QXTickHelper::Shot(QXTickHelper::Action([] {
        try {
            QXMain::ReloadGame();
            gamesdk::ShowToast("Please login again");
        } catch (...) {
            // The count must return to 0 on failure too; left at 1 it would turn away later
            // requests.
            ResendCount() = 0;
            throw;
        }
        ResendCount() = 0;
    }));
}

void GameMgr::UpdateVersionConfig() {
    // The silent update resets every singleton: never inside the walk that delivered the notice.
    if (updatePending_) return;
    updatePending_ = true;
    engine::Ref<GameMgr> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                              if (!self) return;
                              // Cleared before the update starts, so neither a throw from OnStart
                              // nor a notice arriving during it leaves later notices shut out.
                              self->updatePending_ = false;
                              VersionCtrl::Instance().OnStart(true);
                          }),
                          1, FramePoint::EndOfFrame, this);
}

// Asks whether to install the package, after a short delay. Confirming starts the installer,
// declining a Must update exits the game, and declining another kind lets the version control
// continue. The path is captured by value because the answer comes long after this call returns.
void GameMgr::InstallNewVerApp(const std::string& apkPath) {
    engine::Ref<GameMgr> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action([self, apkPath] {
                              if (!self) return;
                              auto dialogs = app::Seam<IAppDialogs>("The installation question");
                              if (!dialogs) return;
                              dialogs->OpenDialog(
                                  ConstText(50040),
                                  [self, apkPath](bool confirmed) {
                                      if (confirmed) {
                                          gamesdk::InstallApp(apkPath);
                                      } else if (QXGameInfo::UpdateType() == AppUpdateType::Must) {
                                          if (self) self->ExitGame();
                                      } else {
                                          VersionCtrl::Instance().OnContinue();
                                      }
                                  },
                                  false, DialogComponent, 200);
                          }),
                          0.5f, this);
}

// Wipes the downloads and the stored preferences, then reloads the game with the account, the SDK
// login values and the three progress maxima put back.
void GameMgr::RevertGame() {
    // What is kept is read first: the credential storage may sit under the root.
    const std::string userName = QXUserInfo::UserName();
    const std::string password = QXUserInfo::Password();
    const char* const sdkKeys[] = {QXUserInfo::YSDK_OpenId, QXUserInfo::YSDK_Token,
                                   QXUserInfo::YSDK_TokenTime};
    std::string sdkValues[3];
    for (int i = 0; i < 3; ++i) sdkValues[i] = QXUserInfo::SdkLoginValue(sdkKeys[i]);
    const int32_t maxGuide = QXUserInfo::MaxGuideId();
    const int32_t maxLevel = QXUserInfo::MaxPlayerLevel();
    const int32_t maxMap = QXUserInfo::MaxDungeonMapId();
    const std::string root = DownloadRoot();
    // A refused deletion is only logged; the preferences are still reset and the game still
    // reloads.
    if (!DeleteDownloadRoot(root))
        XLogger::LogError("RevertGame: refusing to delete under \"" + root + "\"");
    // Both wipes must come before the writes below, or the restored values would be lost with the
    // rest.
    QXUserInfo::Reset();
    engine::PlayerPrefs::DeleteAll();
    QXUserInfo::SetUserName(userName);
    QXUserInfo::SetPassword(password);
    for (int i = 0; i < 3; ++i)
        if (!sdkValues[i].empty()) QXUserInfo::SetSdkLoginValue(sdkKeys[i], sdkValues[i]);
    utility::Prefs::SetInt(QXUserInfo::PP_User_MaxGuidId, maxGuide);
    utility::Prefs::SetInt(QXUserInfo::PP_User_MaxPlayerLevel, maxLevel);
    utility::Prefs::SetInt(QXUserInfo::PP_User_MaxDungeonMapId, maxMap);
    // Saved before the reload, so the restored values do not depend on a later save.
    utility::Prefs::Save();
    QXMain::ReloadGame();
}

// Notes that the player pressed Escape or Home, for OnApplicationPause to read when the
// application leaves the foreground.
void GameMgr::OnGUI(const GuiKeyEvent& event) {
    if (!QXGameInfo::EnableWarningAppInBackground()) return;
    if (event.type == GuiKeyEvent::Type::KeyDown &&
        (event.keyCode == GuiKeyEvent::Escape || event.keyCode == GuiKeyEvent::Home))
        IsUserOp() = true;
}

// Warns only when no such key press came before the pause. For example, Home and then a pause
// shows nothing and clears the mark; a second pause without a key press shows the toast.
void GameMgr::OnApplicationPause(bool isPause) {
    if (!isPause || !QXGameInfo::EnableWarningAppInBackground()) return;
    if (!IsUserOp()) gamesdk::ShowToast(ConstText(22407));
    IsUserOp() = false;
}

}  // namespace qx
