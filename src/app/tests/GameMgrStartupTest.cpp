/*
 * Drives the game manager from the client's entry to the splash, and then through its preload,
 * login connection and game entry, checking the traces it leaves in the recording screens, the SDK
 * peer, the screen policy and the life cycle. GameMgrStartupTest writes real bundle files first
 * and runs the entry itself, because the templates have to be on disk before the loader looks for
 * them. The other tests use GameMgrFixture directly, where SetUp has already run the entry. The
 * socket tunables and the login endpoints are static, so the tests that change them put them back
 * at their end.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "app/IAudioCtrl.h"
#include "app/QXGameInfo.h"
#include "app/callbacks/QXGameSdkCallbackHandler.h"
#include "app/game/ScreenPolicy.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/GameMgrTestSupport.h"
#include "bundles/BundleWriter.h"
#include "device/SdkPeer.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "framework/PoolMgr.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXSettingHelper.h"
#include "netrecords/QXAddress.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/URLMgr.h"
#include "testing/EngineSteps.h"
#include "testing/Waits.h"
#include "update/ABSBundleService.h"
#include "update/ABSMgr4.h"

namespace qx {
namespace {

using namespace gametest;

// Names a bundle by the id that GetResId combines from the template id and its type. WriteBundles
// uses this for both the file and its manifest entry, so the two names cannot drift apart.
std::string BundleFile(int32_t id) {
    return std::to_string(QXLOp::GetResId(id, QXLResType::TemplateScene)) + ".bytes";
}

// The component's fields point at the two children through their "id" values, so "ui" becomes the
// UIRoot object. The start-up test checks that this same transform reaches the screen manager.
constexpr const char* kFirstTemplate = R"({
  "name": "FirstScene",
  "components": [{"type": "GameMgr",
                  "fields": {"uiRoot": {"$ref": "ui"}, "uiCacheRoot": {"$ref": "cache"}}}],
  "children": [{"name": "UIRoot", "id": "ui"}, {"name": "UICacheRoot", "id": "cache"}]
})";
// Position and scale differ from zero and one so that their reset shows once the object is placed
// under UIRoot, while layer 5 has to survive. "NoticeSceneView" is the name TestNoticeView
// registers under.
constexpr const char* kNoticeTemplate = R"({
  "name": "NoticeScene", "layer": 5, "position": [4, 5, 6], "scale": [3, 3, 3],
  "components": [{"type": "NoticeSceneView"}]
})";
constexpr const char* kSplashTemplate = R"({"name": "Splash", "position": [7, 8, 9]})";

// The start-up from the entry over real bundles: template 101 carries the game manager, whose
// waking loads 102 and 103 through the loader.
class GameMgrStartupTest : public GameMgrFixture {
  protected:
    // Replaces the base SetUp without calling it: QXMain::Init must wait for Start, after the test
    // has written its bundles.
    void SetUp() override {
        GameMgr::RegisterComponentType();
        TestNoticeView::Register();
        // The application information is held, so the first screen does not wait for a fetch.
        QXGameInfo::SetAppInfo(std::make_shared<msg::QXAPPInfo>());
        // Only the publisher is changed and the other defaults are passed back as read. The
        // start-up test expects this 7 again from SDKInfo.
        auto defaults = device::SdkPeer::Defaults();
        defaults.publisher = 7;
        device::SdkPeer::SetDefaults(defaults);
        // This goes into the fixture's own dictionary, which the client reads only after
        // UseConstants in Start. The start-up test expects the text as the argument of
        // SetLogUploadURL.
        SetText(304, "https://logs.example/upload");
    }
    // Without the notice, template 102 is absent from the folder and from the manifest alike,
    // while 101 and 103 stay loadable. Its load then fails in the middle of the chain.
    void WriteBundles(bool withNotice = true) {
        const auto folder = app.Package().path() / "abs";
        std::vector<bundles::ManifestBundle> set;
        auto write = [&](int32_t id, const char* json) {
            bundles::BundleWriter().AddTemplate("main", json).WriteFile(folder / BundleFile(id));
            set.push_back({BundleFile(id), {}});
        };
        write(101, kFirstTemplate);
        if (withNotice) write(102, kNoticeTemplate);
        write(103, kSplashTemplate);
        // Written last because it needs the complete set that the calls above collected.
        bundles::BundleWriter::WriteManifestBundle(folder / QXLConst::GetPlatformName(), set);
    }
    // The entry, frames until the game manager stands, then the SDK's start-up answer.
    void Start() {
        ABSBundleService::Install();
        QXMain::Init();
        // Follows Init, which can reload the table, and comes before the frames that bring up the
        // game manager, so its waking finds text 304.
        UseConstants();
        // A failed ASSERT returns from Start alone and the test body carries on, which is why the
        // tests check what they need again.
        ASSERT_TRUE(testing::StepUntil(
            [] { return static_cast<bool>(engine::FindObjectOfType<GameMgr>()); }, 100, kFrame));
        EXPECT_EQ(device::SdkPeer::CallsTo("init").size(), 1u);
        // The SDK's start-up answer comes back through the callback object on a later frame.
        ASSERT_TRUE(testing::StepUntil([this] { return !screens->calls.empty(); }, 100, kFrame));
    }
    // Searches all the transforms found, so despite its name it finds children such as UIRoot too.
    // The first match wins, and no match gives an empty reference, which Stands turns into false;
    // a caller that dereferences the result directly relies on the object being there.
    static engine::Ref<engine::GameObject> Root(const std::string& name) {
        for (auto& go : engine::FindObjectsOfType<engine::Transform>(false))
            if (go->gameObject().name() == name)
                return engine::Ref<engine::GameObject>(&go->gameObject());
        return {};
    }
    bool Stands(const std::string& name) { return static_cast<bool>(Root(name)); }
};

// Checks in two stages: first what the waking has already done when Start returns, then, after
// more frames, what the loads of 102 and 103 leave in the scene.
TEST_F(GameMgrStartupTest, TheWakingWalksTheChainToTheSplash) {
    WriteBundles();
    Start();
    // The manager already stands, so Mgr returns it without going through Settled. The recorded
    // calls therefore survive, and the list compared further down covers the run from its
    // beginning.
    auto mgr = Mgr();
    ASSERT_TRUE(mgr);
    EXPECT_EQ(engine::Application::targetFrameRate(), 35);
    EXPECT_TRUE(ScreenPolicy::Current().runInBackground);
    EXPECT_EQ(ScreenPolicy::Current().sleepTimeout, ScreenPolicy::NeverSleep);
    EXPECT_FALSE(QXSettingHelper::GetBool(QXSettingHelper::Code::AutoMode, true));
    EXPECT_TRUE(QXServices::Instance().GetService<IAudioCtrl>());
    // Compares pointers: the registered service has to be the callback handler singleton itself,
    // not merely another object of that type.
    EXPECT_EQ(QXServices::Instance().GetService<ISDKCallback>(),
              std::static_pointer_cast<ISDKCallback>(QXGameSdkCallbackHandler::InstancePtr()));
    EXPECT_TRUE(QXMemoryMonitor::HasInstance());
    EXPECT_EQ(SDKInfo::Instance().Publisher(), 7);
    auto upload = device::SdkPeer::CallsTo("SetLogUploadURL");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].Text(), "https://logs.example/upload");
    // The screen manager got the template's own transforms.
    ASSERT_TRUE(screens->uiRoot);
    // The cast back to Ref<Transform> is unchecked, so it holds only while the game manager hands
    // over exactly that type.
    EXPECT_EQ(std::static_pointer_cast<engine::Ref<engine::Transform>>(screens->uiRoot)->Get(),
              &Root("UIRoot")->transform());

    // The splash is the last link of the chain. Once it stands, the notice has been loaded and
    // placed, so the notice needs no wait of its own.
    ASSERT_TRUE(testing::StepUntil([&] { return Stands("Splash"); }, 200, kFrame));
    auto notice = Root("NoticeScene");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->transform().parent(), &Root("UIRoot")->transform());
    // The template's position (4, 5, 6) and scale (3, 3, 3) are gone, but its layer is kept.
    EXPECT_EQ(notice->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(notice->transform().localScale(), engine::Vector3::one());
    EXPECT_EQ(notice->layer(), 5);
    EXPECT_EQ(mgr->noticeView(), notice->GetComponent<TestNoticeView>().Get());
    EXPECT_EQ(device::SdkPeer::CallsTo("onLoaded").size(), 1u);
    // The whole history is compared: "init" was recorded during Start and "load 50006" while the
    // chain ran, so a repeated or additional screen call would fail here.
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"init", "load 50006"}));
    auto splash = Root("Splash");
    EXPECT_EQ(splash->transform().parent(), &Root("UIRoot")->transform());
    EXPECT_EQ(splash->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Splash);
}

TEST_F(GameMgrStartupTest, ANoticeTemplateThatCannotLoadStopsTheChain) {
    WriteBundles(false);
    Start();
    // That something does not happen can only be shown by giving it time, so this steps a fixed
    // three seconds instead of waiting for a condition.
    testing::StepSeconds(3);
    EXPECT_EQ(screens->calls, (std::vector<std::string>{"init"}));
    EXPECT_FALSE(Stands("Splash"));
    EXPECT_FALSE(Mgr()->noticeView());
    // The phase stays at Ready because the step to Splash lies behind the failed notice load.
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
    EXPECT_TRUE(log->Contains("The notice template 102 did not load")) << log->All();
}

// Runs setNetSetting over three dictionaries. With {6: 25} alone, duration_sleep becomes 25 while
// duration_send stays at 20 and timeout_receive at 5000.
TEST_F(GameMgrFixture, TheConstantsOverrideOnlyTheSocketTunablesTheyName) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::pair<int32_t, int32_t>>> dict;
        // Pointers to the static atomics let a row name the fields it checks; they are loaded only
        // after setNetSetting has run.
        std::vector<std::pair<std::atomic<int32_t>*, int32_t>> expected;
    };
    // In the last case each value is its key plus 10, so a field fed from the wrong key shows at
    // once: key 4 must give 14 in duration_heartbeat and key 6 must give 16 in duration_sleep.
    const std::vector<Case> cases = {
        {"no dictionary",
         std::nullopt,
         {{&NetSetting::duration_sleep, 10}, {&NetSetting::timeout_reset, 120000}}},
        {"only key 6",
         std::vector<std::pair<int32_t, int32_t>>{{6, 25}},
         {{&NetSetting::duration_sleep, 25},
          {&NetSetting::duration_send, 20},
          {&NetSetting::timeout_receive, 5000}}},
        {"every key",
         std::vector<std::pair<int32_t, int32_t>>{{1, 11},
                                                  {2, 12},
                                                  {3, 13},
                                                  {4, 14},
                                                  {5, 15},
                                                  {6, 16},
                                                  {7, 17},
                                                  {8, 18},
                                                  {9, 19},
                                                  {10, 20}},
         {{&NetSetting::duration_send, 11},
          {&NetSetting::duration_receive, 12},
          {&NetSetting::timeout_send, 13},
          {&NetSetting::duration_heartbeat, 14},
          {&NetSetting::timeout_reset, 15},
          {&NetSetting::duration_sleep, 16},
          {&NetSetting::retry_max_error, 17},
          {&NetSetting::timeout_receive, 18},
          {&NetSetting::retry_max_send, 19},
          {&NetSetting::retry_max_receive, 20}}},
    };
    for (const auto& c : cases) {
        // Each case begins with default tunables and no integer maps, so nothing carries over and
        // the order of the cases does not matter. SetDict then starts from a new map.
        NetSetting::Restore();
        constants->set_I32DDicts(nullptr);
        if (c.dict) SetDict(307, *c.dict);
        GameMgr::setNetSetting();
        for (const auto& [field, value] : c.expected) EXPECT_EQ(field->load(), value) << c.name;
    }
    // The tunables are static and would otherwise keep the last case's values for later tests.
    NetSetting::Restore();
}

TEST_F(GameMgrFixture, OnPreloadTurnsToLandscapeStartsTheLoadsAndFinishesAtOnce) {
    // The ids in list 199999 are those the next test sees arriving at CacheGeneralIcons.
    SetList(100017, {5, 6});
    SetList(199999, {40, 41});
    auto mgr = Mgr();
    bool finished = false;
    mgr->OnPreload([&] { finished = true; });
    // Checked with no frame stepped in between, so the callback has to run inside OnPreload
    // itself.
    EXPECT_TRUE(finished);
    const auto& policy = ScreenPolicy::Current();
    EXPECT_EQ(policy.orientation, ScreenPolicy::Orientation::AutoRotation);
    EXPECT_TRUE(policy.autorotateToLandscapeLeft && policy.autorotateToLandscapeRight);
    EXPECT_FALSE(policy.autorotateToPortrait || policy.autorotateToPortraitUpsideDown);
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Preload);
    EXPECT_TRUE(PoolMgr::HasInstance());
    // No loader is registered in this fixture: the texture loads fail, which is logged, and the
    // preload still finishes; the icon atlases were handed over before.
    EXPECT_TRUE(log->Contains("No loader is registered")) << log->All();
}

TEST_F(GameMgrFixture, ThePreloadHandsTheIconAtlasesToTheCacheWithTheManagersObject) {
    SetList(199999, {40, 41});
    auto mgr = Mgr();
    bool finished = false;
    mgr->Preload([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(widgets->atlases, (std::vector<int32_t>{40, 41}));
    // The owner has to be the manager's own object, not just any valid reference.
    EXPECT_EQ(widgets->iconOwner, engine::Ref<engine::GameObject>(&mgr->gameObject()));
}

// A loopback listener: the login connection's peer.
class Listener {
  public:
    // Binding to port 0 lets the kernel choose a free port, so parallel runs do not collide;
    // getsockname then reads the chosen one back. As the socket already listens when the
    // constructor ends, a client can connect before Accepts is called.
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int32_t Port() const { return port_; }
    // Whether a connection arrives within the test wait limit.
    bool Accepts() {
        // accept alone would block for good if nobody connected, so poll bounds the wait. Its
        // result is 1 for a pending connection, 0 on a timeout and -1 on an error, and the last
        // two both count as no connection.
        pollfd p{fd_, POLLIN, 0};
        const int waitMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(qx::testing::kWaitLimit).count());
        if (::poll(&p, 1, waitMs) != 1) return false;
        int peer = ::accept(fd_, nullptr, nullptr);
        if (peer < 0) return false;
        ::close(peer);
        return true;
    }

  private:
    int fd_ = -1;
    int32_t port_ = 0;
};

// The endpoint set in use names the listener as its login endpoint.
class LoginURLs final : public IURLContext {
  public:
    // Builds a login URL with a single address, so there is no choice between endpoints. The item
    // carries id 9, the same id PublisherURLID returns.
    explicit LoginURLs(int32_t port) {
        auto login = std::make_shared<msg::QXURL>(std::string("{0}"));
        auto address = std::make_shared<msg::QXAddress>(std::string("127.0.0.1"));
        address->set_Port(port);
        login->set_Address(std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>(
            std::vector<std::shared_ptr<msg::QXAddress>>{address}));
        set_ = std::make_shared<msg::QXURLItem>(9, std::make_shared<msg::QXURL>("{0}"), login);
    }
    bool IsVerifingSoftware() const override { return false; }
    std::shared_ptr<msg::QXURLItem> PublisherURL() const override { return set_; }
    std::shared_ptr<msg::QXURLItem> PublisherVerifingURL() const override { return nullptr; }
    std::optional<int32_t> PublisherURLID(bool) const override { return 9; }
    int32_t DictionaryURLID(bool) const override { return 0; }
    // Not part of IURLContext: it lets a test take the login URL alone as an override without
    // installing the whole set.
    std::shared_ptr<msg::QXURL> Login() const { return set_->get_Login(); }

  private:
    std::shared_ptr<msg::QXURLItem> set_;
};

TEST_F(GameMgrFixture, TheLoginConnectionGoesToTheGivenAddressOrTheLoginInUse) {
    // The second connection need not wait out the reconnect pause.
    NetSetting::delay_reconnect_base = 0;
    NetSetting::delay_reconnect_addition = 0;
    // The override is not cleared between rounds, so the way that sets it has to stay last;
    // earlier in the list it could decide where "current set" connects.
    for (const std::string way : {"given address", "current set", "run's own address"}) {
        // The unused listener accepts connections as well. If the override were ignored, the
        // client would connect there and the wait on the other listener would run out.
        Listener listener, unused;
        if (way == "given address") {
            GameMgr::ConnectToLoginServer("127.0.0.1", listener.Port());
        } else {
            const bool own = way == "run's own address";
            // The context is put in place before Load. For the run's own address it names the
            // unused port, and only the override below names the right one.
            URLMgr::SetContext(std::make_shared<LoginURLs>(own ? unused.Port() : listener.Port()));
            URLMgr::Instance().Load();
            if (own) URLMgr::SetLoginOverride(LoginURLs(listener.Port()).Login());
            // An empty address with port 0 asks for the login in use rather than a given one.
            GameMgr::ConnectToLoginServer("", 0);
        }
        EXPECT_TRUE(listener.Accepts()) << way;
        // The socket client is shared by the three rounds, so each one has to leave it
        // disconnected for the next.
        SocketClient::instance().Disconnect();
    }
    URLMgr::SetLoginOverride(nullptr);
    URLMgr::SetContext(nullptr);
    NetSetting::Restore();
}

// Entering the game is split in two: InToGameServer only asks for the overlay, and the phase
// change, the main screen event and the guide's loader follow once the overlay shows.
TEST_F(GameMgrFixture, TheGameEntryShowsTheOverlayThenCreatesTheMainScreen) {
    int created = 0;
    GameEventManager::Instance().Register(GameEventConst::CREATE_MAINUI,
                                          GameEventHandler([&](const InputPtr& input) {
                                              EXPECT_FALSE(input);
                                              ++created;
                                              return OutPtr();
                                          }));
    Mgr()->InToGameServer();
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"load 1 0.5"}));
    EXPECT_EQ(created, 0);
    EXPECT_NE(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::ForceLoad);
    // Plays the moment the overlay is up. The work held back until then runs inside this call, so
    // the checks below need no frames.
    overlay->Show();
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::ForceLoad);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(guide->calls, (std::vector<std::string>{"business centre"}));
}

}  // namespace
}  // namespace qx
