/*
 * Covers the ways a running game is left, restarted or wiped, and what survives each of them. Much
 * of the state read here is static or belongs to singletons (QXGameInfo, GameCache, NetMgr,
 * SdkPeer), so tests set it beforehand and clear what matters between the rows of a table. The
 * game manager often posts work to a later frame or delays it, hence the common pattern: call,
 * check that nothing has happened yet, step frames, then check the effect on the recorders and the
 * device peer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/QXMain.h"
#include "app/QXUserInfo.h"
#include "app/game/DownloadRootCleaner.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/GameMgrTestSupport.h"
#include "base/StaticReset.h"
#include "device/SdkPeer.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "framework/QXConfigure.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXSingleton.h"
#include "framework/QXSingletonHelper.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_SignOutResponse.h"
#include "testing/EngineSteps.h"
#include "update/VersionCtrl.h"
#include "utility/QXCiphers.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

using namespace gametest;

// A registered singleton that tells when it was reset, and whether a walk was under way.
class ResetProbe final : public QXSingleton<ResetProbe> {
  public:
    // Raised by the test itself around its calls of OnParse, so a reset made on the handlers' call
    // stack can be told from one made between frames.
    static inline bool inWalk = false;
    int resets = 0;
    int resetsInWalk = 0;
    void OnSingletonReset() override {
        ++resets;
        if (inWalk) ++resetsInWalk;
    }
};

class GameMgrLifeTest : public GameMgrFixture {
  protected:
    void SetUp() override {
        GameMgrFixture::SetUp();
        SetText(22201, "Leave the game?");
        SetText(50040, "Install the new version?");
        SetText(22407, "The game went to the background");
    }
    // Publisher information that switches the background warning.
    static void SetWarningInBackground(bool on) {
        auto info = std::make_shared<msg::QXAPPInfo>();
        const std::string text =
            std::string(R"({"enableWarningBackground": )") + (on ? "true" : "false") + "}";
        // The switch reaches the game encrypted inside ExtraInfo, so the JSON is encrypted with
        // the game's own key, the one needed to read it back.
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(text, QXGameInfo::EncryKey()));
        QXGameInfo::SetAppInfo(info);
    }
    // Runs the exit; answers whether the engine's error log names the failure.
    bool Exit() {
        // Old entries go first, so an earlier failure cannot be taken for this exit's, and
        // IsCanQuit starts at false so that true later on is this exit's doing. The checks at 0.4
        // s and 0.6 s enclose the half-second delay between request and end.
        engine::Debug::ClearEntries();
        QXConfigure::IsCanQuit() = false;
        Mgr()->ExitGame();
        EXPECT_TRUE(log->Contains("GameMgr:::ExitGame"));
        testing::StepSeconds(0.4, kFrame);
        EXPECT_FALSE(device::SdkPeer::ExitGameRequested());
        EXPECT_FALSE(QXConfigure::IsCanQuit());
        testing::StepSeconds(0.2, kFrame);
        EXPECT_TRUE(QXConfigure::IsCanQuit());
        EXPECT_TRUE(device::SdkPeer::ExitGameRequested());
        for (const auto& m : engine::Debug::Messages(engine::LogType::Error))
            if (m.find("ExitGame error:the request path is broken") != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(GameMgrLifeTest, ReloginReleasesTheSessionOnceTheOverlayShowsThenOpensTheLogin) {
    // These start with values that the release has to undo; left at their defaults, the checks
    // below could pass without any release.
    QXGameInfo::IsConnectedToGameServer() = true;
    QXGameInfo::IsLogined() = true;
    QXGameInfo::IsEnterGameServer() = true;
    QXUserInfo::GameServerHost() = "10.0.0.2";
    QXUserInfo::GameServerPort() = 9000;
    QXUserInfo::Email() = "a@b.c";
    GameCache::NoShowRecruitGeneralTip = true;
    auto& probe = ResetProbe::Instance();
    int deleted = 0;
    GameEventManager::Instance().Register(GameEventConst::DELETE_MAINUI,
                                          GameEventHandler([&](const InputPtr&) {
                                              ++deleted;
                                              return OutPtr();
                                          }));
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);

    Mgr()->Relogin(true);
    // Relogin itself just asks for the overlay. The session stays logged in until Show() reports
    // the overlay as visible, and the release runs then.
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"load 0 0.0"}));
    EXPECT_TRUE(QXGameInfo::IsLogined());
    overlay->Show();
    EXPECT_FALSE(QXGameInfo::IsConnectedToGameServer() || QXGameInfo::IsLogined() ||
                 QXGameInfo::IsEnteringGameServer() || QXGameInfo::IsEnterGameServer());
    EXPECT_TRUE(QXUserInfo::GameServerHost().empty());
    EXPECT_EQ(QXUserInfo::GameServerPort(), 0);
    EXPECT_TRUE(QXUserInfo::Email().empty());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(toolkit->calls, (std::vector<std::string>{"battle exit"}));
    EXPECT_FALSE(GameCache::NoShowRecruitGeneralTip);
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"release business centre"}));
    EXPECT_EQ(probe.resets, 1);
    EXPECT_EQ(widgets->calls, (std::vector<std::string>{"chat reset"}));
    // The order matters: clearing after the load would take the login screen away again.
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"clear all", "load 50101"}));
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Game);
    // The overlay keeps covering the game until the login screen has finished loading, and fades
    // only then.
    ASSERT_TRUE(screens->Complete("load 50101"));
    EXPECT_EQ(overlay->calls.back(), "fade now");
}

TEST_F(GameMgrLifeTest, ReloginWithoutAnOverlayDoesNothing) {
    // The release hangs on the overlay being shown. With none registered Relogin gives up before
    // touching the session instead of leaving it half released.
    QXServices::Instance().Regist<IAppLoadingOverlay>(nullptr);
    QXGameInfo::IsLogined() = true;
    Mgr()->Relogin(false);
    EXPECT_TRUE(QXGameInfo::IsLogined());
    EXPECT_TRUE(screens->calls.empty());
}

// A monitor of the network manager that fails on every request, as a broken request path would.
class FailingMonitor final : public IMonitor {
  public:
    // Throws on the caller's own stack, in the middle of ExitGame's request. Exit() searches the
    // error log for this very text.
    bool OnMonitorRequest(const RequestWrapper&) override {
        throw InvalidOperationException("the request path is broken");
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return true; }
};

TEST_F(GameMgrLifeTest, ExitSendsTheRequestThenEndsTheApplicationHalfASecondLater) {
    EXPECT_FALSE(Exit());
    ASSERT_EQ(NetMgr::Instance().QueuedRequests(), 1u);
}

// The request path fails: the failure is logged and the application still ends.
TEST_F(GameMgrLifeTest, AnExitWhoseRequestFailsStillEndsTheApplication) {
    auto monitor = std::make_shared<FailingMonitor>();
    NetMgr::Instance().Regist(monitor);
    EXPECT_TRUE(Exit());
    // The monitor threw before the request was queued, so the end of the application does not
    // depend on a queued request.
    EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 0u);
    NetMgr::Instance().Unregist(monitor);
}

TEST_F(GameMgrLifeTest, TheForcedExitMarksTheMainEntryAndExits) {
    Mgr()->ForceExitGame();
    EXPECT_TRUE(QXMain::ForceExitGame());
    testing::StepSeconds(0.6, kFrame);
    EXPECT_TRUE(device::SdkPeer::ExitGameRequested());
}

TEST_F(GameMgrLifeTest, TheExitQuestionIsPostedAndAsksByTheSignOutState) {
    auto mgr = Mgr();
    mgr->LoadExitView();
    EXPECT_TRUE(dialogs->dialogs.empty());
    testing::StepSeconds(0.1, kFrame);
    ASSERT_EQ(dialogs->dialogs.size(), 1u);
    const auto& d = dialogs->dialogs[0];
    EXPECT_EQ(d.message, "Leave the game?");
    EXPECT_FALSE(d.isNoCancel);
    EXPECT_EQ(d.componentId, 50002001);
    EXPECT_EQ(d.priority, 60);
    // The same dialog is answered twice to try both branches: declining queues nothing, confirming
    // queues the exit request.
    d.answer(false);
    EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 0u);
    d.answer(true);
    EXPECT_EQ(NetMgr::Instance().QueuedRequests(), 1u);

    // A sign-out response holding 1 turns the question into screen 60252. The dialog count stays
    // at 1, the one asked before.
    GameCache::SignOutResponse = std::make_shared<msg::QX8_SignOutResponse>(int8_t{1});
    mgr->LoadExitView();
    testing::StepSeconds(0.1, kFrame);
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"load 60252"}));
    EXPECT_EQ(dialogs->dialogs.size(), 1u);
}

TEST_F(GameMgrLifeTest, TheBackKeyFollowsTheTopScreensState) {
    struct Case {
        std::optional<int8_t> state;
        bool sdkExitUI;
        std::vector<std::string> screenCalls;
        bool sdkExit, question;
    };
    // The SDK switch takes effect where the game would otherwise ask to leave. State 3 shows both
    // sides: off gives the dialog, on gives one exitSdk call and no dialog. State 1 has the switch
    // on and still goes to the top screen. States 5 and -1 lead to the question just as 3 does.
    const std::vector<Case> cases = {
        {std::nullopt, false, {}, false, false},
        {int8_t{0}, false, {"top back"}, false, false},
        {int8_t{1}, true, {"top back"}, false, false},
        {int8_t{2}, false, {}, false, false},
        {int8_t{4}, false, {"top key"}, false, false},
        {int8_t{3}, false, {}, false, true},
        {int8_t{3}, true, {}, true, false},
        {int8_t{5}, false, {}, false, true},
        {int8_t{-1}, false, {}, false, true},
    };
    auto mgr = Mgr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state ? std::to_string(*c.state) : "no top screen");
        screens->calls.clear();
        dialogs->dialogs.clear();
        device::SdkPeer::ClearCalls();
        screens->backKeyState = c.state;
        // The SDK's own switch and what it reports agree, as on a phone.
        auto defaults = device::SdkPeer::Defaults();
        defaults.useSdkExitUI = c.sdkExitUI;
        device::SdkPeer::SetDefaults(defaults);
        SDKInfo::Instance().SetUseSdkExitUI(c.sdkExitUI);
        mgr->ProcessBackKey();
        testing::StepSeconds(0.1, kFrame);
        EXPECT_EQ(screens->calls, c.screenCalls);
        EXPECT_EQ(device::SdkPeer::CallsTo("exitSdk").size(), c.sdkExit ? 1u : 0u);
        EXPECT_EQ(dialogs->dialogs.size(), c.question ? 1u : 0u);
    }
}

TEST_F(GameMgrLifeTest, CorruptFramesFromAnotherThreadReloadTheGameOnce) {
    auto before = Mgr();
    std::thread io([] {
        GameMgr::ResendLoginRequest();
        GameMgr::ResendLoginRequest();
    });
    // Joined before anything is read and before any frame is stepped: both calls are in by then,
    // and the count of 1 shows that the second was folded into the first.
    io.join();
    EXPECT_EQ(GameMgr::ResendCount(), 1);
    // Nothing runs inside the callers' frame decoding.
    EXPECT_TRUE(device::SdkPeer::Toasts().empty());
    // An engine Ref tests false once its object is destroyed, so this one doubles as a probe for
    // the reload.
    EXPECT_TRUE(before);
    GameMgr::ResendLoginRequest();
    testing::StepSeconds(0.1, kFrame);
    EXPECT_EQ(device::SdkPeer::Toasts(), (std::vector<std::string>{"Please login again"}));
    EXPECT_FALSE(before);  // the reload took every scene object
    EXPECT_EQ(GameMgr::ResendCount(), 0);
    // The next corrupt frame may reload again.
    GameMgr::ResendLoginRequest();
    testing::StepSeconds(0.1, kFrame);
    EXPECT_EQ(device::SdkPeer::Toasts().size(), 2u);
}

// The notice of a silent update arrives inside the walk of the response handlers.
class UpdateNotice final : public IResponseParser {
  public:
    // Runs on the call stack of ResponseParseHelper::OnParse. Resetting singletons right here
    // could pull the handler list from under the walk, so UpdateVersionConfig has to put the work
    // off.
    void OnParseResponse(const ResponseWrapper&) override {
        GameMgr::Instance()->UpdateVersionConfig();
    }
};
class LaterHandler final : public IResponseParser {
  public:
    int calls = 0;
    void OnParseResponse(const ResponseWrapper&) override { ++calls; }
};

TEST_F(GameMgrLifeTest, ASilentUpdateResetsTheSingletonsBetweenFramesNotInsideTheHandlerWalk) {
    // Held information that asks for nothing new: the silent run goes straight to its reset.
    QXGameInfo::SetAppInfo(std::make_shared<msg::QXAPPInfo>());
    auto& probe = ResetProbe::Instance();
    auto& handlers = ResponseParseHelper::Instance();
    LaterHandler later;
    UpdateNotice notice;
    const int16_t type = 271;
    // The helper gets plain pointers to local objects, so both are taken out again before the test
    // returns.
    handlers.Regist(type, &later);
    handlers.Regist(type, &notice);  // called first
    ResponseWrapper response;
    response.responseType = type;

    ResetProbe::inWalk = true;
    handlers.OnParse(response);
    handlers.OnParse(response);  // a second notice before the first has run
    ResetProbe::inWalk = false;
    EXPECT_EQ(later.calls, 2);
    EXPECT_EQ(probe.resets, 0);
    ASSERT_TRUE(testing::StepUntil([&] { return probe.resets > 0; }, 10, kFrame));
    EXPECT_EQ(probe.resetsInWalk, 0);
    EXPECT_TRUE(VersionCtrl::Instance().isSilent());
    // Two notices were given before the first ran, yet they lead to a single reset; the extra half
    // second gives a second one time to show.
    testing::StepSeconds(0.5, kFrame);
    EXPECT_EQ(probe.resets, 1);
    handlers.Unregist(type, &notice);
    handlers.Unregist(type, &later);
}

TEST_F(GameMgrLifeTest, TheInstallationQuestionInstallsExitsOrGoesOn) {
    struct Case {
        bool confirm;
        AppUpdateType update;
        bool installs, exits, continues;
    };
    // Refusing means different things: a Must update leaves the game, a Need update lets the
    // player go on without it, which shows as checkConfRes becoming true.
    for (const auto& c : {Case{true, AppUpdateType::Must, true, false, false},
                          Case{false, AppUpdateType::Must, false, true, false},
                          Case{false, AppUpdateType::Need, false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.confirm) + " " + std::to_string(static_cast<int>(c.update)));
        dialogs->dialogs.clear();
        device::SdkPeer::ClearCalls();
        // Empties the request queue. The exit row leaves one request behind, and the row after it
        // expects 0.
        while (NetMgr::Instance().encode()) {
        }
        VersionCtrl::Instance().checkConfRes = false;
        QXGameInfo::UpdateType() = c.update;
        Mgr()->InstallNewVerApp("/downloads/app.apk");
        testing::StepSeconds(0.4, kFrame);
        EXPECT_TRUE(dialogs->dialogs.empty());
        testing::StepSeconds(0.2, kFrame);
        ASSERT_EQ(dialogs->dialogs.size(), 1u);
        EXPECT_EQ(dialogs->dialogs[0].message, "Install the new version?");
        EXPECT_EQ(dialogs->dialogs[0].componentId, 50002001);
        EXPECT_EQ(dialogs->dialogs[0].priority, 200);
        dialogs->dialogs[0].answer(c.confirm);
        auto installs = device::SdkPeer::CallsTo("installApp");
        EXPECT_EQ(installs.size(), c.installs ? 1u : 0u);
        if (c.installs) {
            EXPECT_EQ(installs[0].Text(), "/downloads/app.apk");
        }
        EXPECT_EQ(NetMgr::Instance().QueuedRequests(), c.exits ? 1u : 0u);
        EXPECT_EQ(VersionCtrl::Instance().checkConfRes, c.continues);
    }
}

TEST_F(GameMgrLifeTest, TheRevertDeletesTheDownloadsAndKeepsTheAccountAndProgress) {
    WriteFile(app.Root() / "Configure/thrift/ConstStringDict.bytes", "tables");
    WriteFile(app.Root() / "abs/deep/one.bytes", "bundle");
    testing::TempDir outside("qx-revert-outside");
    WriteFile(outside.path() / "keep.txt", "not ours");
    // A link inside the root that points out of it. The deletion must remove the link and not
    // follow it, or keep.txt would be lost.
    std::filesystem::create_directory_symlink(outside.path(), app.Root() / "linked");
    // These five values must survive the revert, while the plain preference PP_Other has to go, so
    // the revert can neither keep nor drop everything.
    QXUserInfo::SetUserName("player-one");
    QXUserInfo::SetPassword("s3cret");
    QXUserInfo::SetMaxGuideId(120);
    QXUserInfo::SetMaxPlayerLevel(33);
    QXUserInfo::SetMaxDungeonMapId(7);
    utility::Prefs::SetString("PP_Other", "gone");
    utility::Prefs::Save();

    Mgr()->RevertGame();
    EXPECT_FALSE(std::filesystem::exists(app.Root().path()));
    EXPECT_EQ(ReadFile(outside.path() / "keep.txt"), "not ours");
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);  // started again

    // A new process reads what the revert left (the protected storage is the device's: kept).
    ResetAllStatics();
    // The reset wiped the values held in memory, so what is checked below has to come from
    // storage. The paths are set anew before Init runs.
    engine::Application::SetAssetsPath(ContentDir().string());
    engine::Application::SetStreamingAssetsPath(app.Package().str());
    QXLConst::SetDownloadRootPath(app.Root().str());
    QXMain::Init();
    EXPECT_EQ(QXUserInfo::UserName(), "player-one");
    EXPECT_EQ(QXUserInfo::Password(), "s3cret");
    EXPECT_EQ(QXUserInfo::MaxGuideId(), 120);
    EXPECT_EQ(QXUserInfo::MaxPlayerLevel(), 33);
    EXPECT_EQ(QXUserInfo::MaxDungeonMapId(), 7);
    EXPECT_EQ(utility::Prefs::GetString("PP_Other", ""), "");
}

TEST(DownloadRootCleanerTest, RootsThatWouldReachBeyondTheDownloadsAreRefused) {
    testing::TempDir sibling("qx-clean-sibling");
    WriteFile(sibling.path() / "keep.txt", "kept");
    // None of these names a directory that may be wiped: the list has the empty path, the file
    // system's root in several spellings ("/tmp/.." reduces to it) and relative paths, whose
    // target depends on the working directory.
    for (const std::string root : {"", "/", "//", "/tmp/..", "relative/root", "."}) {
        EXPECT_FALSE(DeleteDownloadRoot(root)) << "'" << root << "'";
    }
    EXPECT_EQ(ReadFile(sibling.path() / "keep.txt"), "kept");
    testing::TempDir root("qx-clean-root");
    WriteFile(root.path() / "a/b/c.bytes", "x");
    EXPECT_TRUE(DeleteDownloadRoot(root.str() + "/"));
    EXPECT_FALSE(std::filesystem::exists(root.path()));
}

TEST_F(GameMgrLifeTest, LeavingForTheBackgroundWithoutTheKeysWarns) {
    struct Case {
        bool enabled;
        std::optional<GuiKeyEvent> key;
        bool warns;
    };
    // Pressing Escape or Home excuses the departure. Releasing Escape does not, nor does pressing
    // another key (97), and with the switch off there is no warning even without a key.
    const std::vector<Case> cases = {
        {true, std::nullopt, true},
        {true, GuiKeyEvent{GuiKeyEvent::Type::KeyDown, GuiKeyEvent::Escape}, false},
        {true, GuiKeyEvent{GuiKeyEvent::Type::KeyDown, GuiKeyEvent::Home}, false},
        {true, GuiKeyEvent{GuiKeyEvent::Type::KeyUp, GuiKeyEvent::Escape}, true},
        {true, GuiKeyEvent{GuiKeyEvent::Type::KeyDown, 97}, true},
        {false, std::nullopt, false},
    };
    auto mgr = Mgr();
    for (const auto& c : cases) {
        device::SdkPeer::ClearCalls();
        const size_t before = device::SdkPeer::Toasts().size();
        SetWarningInBackground(c.enabled);
        if (c.key) mgr->OnGUI(*c.key);
        engine::Application::SetPaused(true);
        engine::Application::SetPaused(false);
        const auto toasts = device::SdkPeer::Toasts();
        EXPECT_EQ(toasts.size() - before, c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(toasts.back(), "The game went to the background");
        }
        // A key press excuses a single departure. If the mark stayed, the Home row would silence
        // the KeyUp row after it, which expects a warning.
        EXPECT_FALSE(GameMgr::IsUserOp());
    }
}

}  // namespace
}  // namespace qx
