// The update dialog from its content template, queued through the application's dialog service,
// mounted by the real dialog host and measuring files on a loopback update server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "device/SdkPeer.h"
#include "engine/Application.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "testing/updateserver/Files.h"
#include "testing/updateserver/UpdateServer.h"
#include "ui/framework/AppUpdateDialog.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "utility/HttpClient.h"
#include "utility/QXBaseConfigure.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;

constexpr int32_t kComponent = 50002103;
constexpr int32_t kBelow = 500;
// 3.5 MB, or 3670016 bytes: divided by 1048576 this gives the "3.50MB" of the size line, with a
// fraction that shows the rounding to two places.
constexpr int64_t kPackageSize = 3 * 1024 * 1024 + 512 * 1024;
// 1536 / 1024 = 1.5, shown as "1.50KB". Sizes this small are given in KB instead of MB.
constexpr int64_t kPatchSize = 1536;

using uitest::ContentTemplate;

// An address on which nothing listens.
std::string RefusedHost() {
    // The zeroed address asks for port 0, so the system picks a free port, and getsockname reads
    // back which one. The socket never listens and is closed again, so a connection to that port
    // is refused at once instead of running into a timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order, so it has to be converted before it is printed.
    return "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

// Builds a mirrored address: a URL template whose {0} stands for a mirror, and the mirrors in the
// order they are to be tried. Each host must have the form "ip:port", since everything after the
// first colon is parsed as the port.
std::shared_ptr<msg::QXURL> Endpoint(const std::string& templ,
                                     const std::vector<std::string>& hosts) {
    auto url = std::make_shared<msg::QXURL>(templ);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>();
    for (const auto& host : hosts) {
        const auto colon = host.find(':');
        auto a = std::make_shared<msg::QXAddress>(host.substr(0, colon));
        a->set_Port(std::stoi(host.substr(colon + 1)));
        list->push_back(a);
    }
    url->set_Address(list);
    return url;
}

// SetUp changes a good deal of process-wide state: the constant texts, the publisher, the platform
// and the download fields of QXGameInfo. TearDown puts back the first three; the QXGameInfo fields
// are given known values at the start of each test instead.
class AppUpdateDialogTest : public SceneFixture {
  protected:
    testing::TempDir release{"qx-update-dialog"};
    std::unique_ptr<updateserver::UpdateServer> server;
    // One entry per answered dialog, in the order the callbacks ran. Tests that queue several
    // dialogs compare or clear the whole list.
    std::vector<std::string> answers;
    int32_t savedPublisher = 0;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterElementTable();
        RegisterTriggers();
        RegisterDialogComponents();
        RegisterTweens();
        RegisterAppUpdateDialog();
        RegistGotoServices();
        // Two screens are enough: the dialog host at level 90, and a plain screen that is opened
        // at the end of SetUp so that the dialog has something beneath it. Both rows must be in
        // the list before WriteRows().
        rows.push_back(MakeRow(
            {.id = DialogMgr::HostSceneId, .level = 90, .priority = DialogMgr::OpeningPriority}));
        rows.push_back(MakeRow({.id = kBelow, .priority = 50}));
        WriteRows();
        loader->Add(DialogMgr::HostSceneId, ContentTemplate(DialogMgr::HostSceneId));
        loader->Add(kBelow, ScreenJson());
        loader->Add(kComponent, ContentTemplate(kComponent));

        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        texts->insert_or_assign(UpdateDialogView::kSizeFormat, "Download: {0}");
        dict->set_StrDicts(texts);
        FixedVersions::Install();
        ConstDict::Instance().data = dict;

        auto& sdk = SDKInfo::Instance();
        // Read before the publisher is replaced below, so that TearDown can restore it.
        savedPublisher = sdk.Publisher();
        // The package's client version, as the base configuration gives it.
        utility::BaseConfigure::ReadText(
            utility::BaseConfigure::CreateBaseConfigure(false, "", "", "1.0.0", "0"));
        engine::Application::SetVersion("1.0.0");
        // Publisher 7 and version 1.0.0 are both part of the patch's file name,
        // diff_7_1.0.0_2.0.0.zip. Changing either one here means renaming the file written below.
        sdk.SetPublisher(7);
        QXGameInfo::IsPatchApp() = false;
        QXGameInfo::DownloadAppUrl().clear();
        // No file has a negative size, so a value still at -7 proves that nothing was stored. Zero
        // would not do, since an empty package really measures 0.
        QXGameInfo::DownloadFileSize() = -7;

        updateserver::WriteFileBytes(release / "app/full.apk",
                                     std::vector<uint8_t>(kPackageSize, 'a'));
        updateserver::WriteFileBytes(release / "patch/diff_7_1.0.0_2.0.0.zip",
                                     std::vector<uint8_t>(kPatchSize, 'p'));
        // 2048 bytes show as "2.00KB" against "3.50MB" for the other package, so the size line
        // alone tells which full package was measured.
        updateserver::WriteFileBytes(release / "v2/full.apk", std::vector<uint8_t>(2048, 'b'));
        updateserver::WriteFileBytes(release / "v2/diff_1.0.0_2.0.0.zip",
                                     std::vector<uint8_t>(kPatchSize, 'q'));
        // An empty file still answers 200, which separates a measured size of zero, shown as
        // "0.00KB", from no measurement at all.
        updateserver::WriteFileBytes(release / "app/empty.apk", {});
        server = std::make_unique<updateserver::UpdateServer>(
            updateserver::UpdateServerOptions{.contentRoot = release.path()});
        server->Start();
        Open(kBelow);
    }
    void TearDown() override {
        // The pointer is still null if SetUp failed before the server was made.
        if (server) server->Stop();
        ConstDict::Instance().data = nullptr;
        SDKInfo::Instance().SetPublisher(savedPublisher);
        QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
        SceneFixture::TearDown();
    }

    // Android with an installed package, or a platform without one.
    static void Installed(bool installed) {
        if (!installed) {
            QXLConst::SetPlatform(RuntimePlatform::LinuxPlayer);
            return;
        }
        QXLConst::SetPlatform(RuntimePlatform::Android);
        // Starts from the current defaults and changes the install path only, so the other values
        // of the peer stay as they were.
        auto defaults = device::SdkPeer::Defaults();
        defaults.installPath = "/data/app/installed.apk";
        device::SdkPeer::SetDefaults(defaults);
    }

    // The basic offer: version 2.0.0 with one address for the full package and no patch. Tests add
    // patches, mirrors or an update type to it. The server must already be running, because its
    // base URL goes into the record.
    std::shared_ptr<msg::QXAPPInfo> Info() {
        auto info = std::make_shared<msg::QXAPPInfo>();
        info->set_Msg("A new version is out");
        info->set_Lastest("2.0.0");
        info->set_Url(server->BaseUrl() + "/app/full.apk");
        return info;
    }
    // Only puts the dialog in the queue. It is mounted in later frames, so a test calls Shown()
    // before touching the view.
    void Queue(int32_t state, std::shared_ptr<msg::QXAPPInfo> info) {
        QXServices::Instance().GetService<IAppDialogs>()->OpenAppUpdateDialog(
            state, std::move(info), [this](bool ok) { answers.push_back(ok ? "true" : "false"); },
            kComponent, 99);
    }
    // The answers come from the loopback server's threads: wait by real time, not a frame count,
    // so a loaded machine does not run out of frames before they arrive.
    static bool Step(const std::function<bool()>& done) {
        return testing::FramesUntil(
            [&] {
                // Answers are delivered by the pump, so it runs before the condition is checked;
                // waiting without it would never see a size arrive.
                utility::HttpClient::Instance().Pump();
                return done();
            },
            kFrame);
    }
    engine::Ref<UpdateDialogView> Shown() {
        engine::Ref<UpdateDialogView> view;
        // Frames only: HTTP answers arrive when the client is pumped, so none comes meanwhile.
        testing::StepUntil(
            [&] {
                // The host is looked up anew in each frame because it may not be on the stack yet.
                // A dialog of another class casts to null and does not count, and neither does the
                // right view while DialogMgr is still popping it up. After 400 frames the result
                // may be null, so callers assert it.
                auto host = Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
                if (host && host->dialogView)
                    view = engine::Ref<UpdateDialogView>(
                        dynamic_cast<UpdateDialogView*>(host->dialogView.Get()));
                return static_cast<bool>(view) && !DialogMgr::Instance().IsPoping();
            },
            400, kFrame);
        return view;
    }
    // Lists the HEAD requests as "path status" in order of arrival, for example "/app/full.apk
    // 200". An attempt at the refusing address never reaches this server and so leaves no entry.
    std::vector<std::string> Heads() const {
        std::vector<std::string> heads;
        for (const auto& r : server->Requests())
            if (r.method == "HEAD") heads.push_back(r.path + " " + std::to_string(r.status));
        return heads;
    }
    static engine::Ref<engine::GameObject> Widget(int id) {
        return SimulatedInput::Find("#" + std::to_string(id));
    }
    // A missing size label and one that is switched off both read as "(hidden)", so a test can
    // wait for the size with a single comparison.
    static std::string SizeLine(const engine::Ref<UpdateDialogView>& view) {
        auto size = view->transform().Find("Size");
        if (!size || !size->gameObject().activeSelf()) return "(hidden)";
        return size->gameObject().GetComponent<widgets::Label>()->text();
    }
    // The dialog counts as closed when its host has left the stack, which can be some frames after
    // the click.
    bool WaitClosed() {
        return Step([] { return !Stack().Contain(DialogMgr::HostSceneId); });
    }
};

// Which file the dialog measures, by what the information offers and the platform has.
TEST_F(AppUpdateDialogTest, MeasuresThePackageOrThePatch) {
    const std::string refused = RefusedHost();
    const std::string host = server->Host();
    // Each case changes the basic offer through offer and says whether a package is installed. The
    // rest is what must follow: the requests the server sees, the start of the stored URL, the
    // patch flag and the size line.
    struct Case {
        const char* name;
        std::function<void(msg::QXAPPInfo&)> offer;
        bool installed;
        std::vector<std::string> heads;
        std::string urlPath;
        bool patch;
        std::string sizeLine;
    };
    const std::vector<Case> cases = {
        {"package only",
         [](msg::QXAPPInfo&) {},
         true,
         {"/app/full.apk 200"},
         "/app/full.apk",
         false,
         "Download: 3.50MB"},
        {"patch on a platform without installed package",
         [&](msg::QXAPPInfo& i) { i.set_PatchAppUrl(server->BaseUrl() + "/patch/"); },
         false,
         {"/app/full.apk 200"},
         "/app/full.apk",
         false,
         "Download: 3.50MB"},
        {"patch against the installed package",
         [&](msg::QXAPPInfo& i) { i.set_PatchAppUrl(server->BaseUrl() + "/patch/"); },
         true,
         {"/patch/diff_7_1.0.0_2.0.0.zip 200"},
         "/patch/diff_7_1.0.0_2.0.0.zip",
         true,
         "Download: 1.50KB"},
        {"mirrors, the first refusing",
         [&](msg::QXAPPInfo& i) {
             // The refusing mirror comes first, so a result is possible only if the dialog goes on
             // to the second. The server still sees a single HEAD request.
             i.set_AppUrlV2(Endpoint("http://{0}/v2/full.apk", {refused, host}));
         },
         true,
         {"/v2/full.apk 200"},
         "/v2/full.apk",
         false,
         "Download: 2.00KB"},
        {"mirrored patch against the installed package",
         [&](msg::QXAPPInfo& i) {
             i.set_AppUrlV2(Endpoint("http://{0}/v2/full.apk", {host}));
             // {0} is the mirror, {1} the installed version and {2} the offered one, which gives
             // /v2/diff_1.0.0_2.0.0.zip. Unlike the patch without mirrors, this name carries no
             // publisher.
             i.set_PatchAppUrlV2(Endpoint("http://{0}/v2/diff_{1}_{2}.zip", {refused, host}));
         },
         true,
         {"/v2/diff_1.0.0_2.0.0.zip 200"},
         "/v2/diff_1.0.0_2.0.0.zip",
         true,
         "Download: 1.50KB"},
        {"mirrored patch without installed package",
         [&](msg::QXAPPInfo& i) {
             i.set_AppUrlV2(Endpoint("http://{0}/v2/full.apk", {host}));
             // The patch is offered and its mirror would answer, yet without an installed package
             // there is nothing to apply it to, so the full package must be measured.
             i.set_PatchAppUrlV2(Endpoint("http://{0}/v2/diff_{1}_{2}.zip", {host}));
         },
         false,
         {"/v2/full.apk 200"},
         "/v2/full.apk",
         false,
         "Download: 2.00KB"},
        {"an empty package",
         [&](msg::QXAPPInfo& i) { i.set_Url(server->BaseUrl() + "/app/empty.apk"); },
         false,
         {"/app/empty.apk 200"},
         "/app/empty.apk",
         false,
         "Download: 0.00KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform has to be set before the dialog is queued, since it decides between patch
        // and full package.
        Installed(c.installed);
        // Starts at the opposite of the expected value, so the check further down shows that the
        // dialog wrote the flag itself.
        QXGameInfo::IsPatchApp() = !c.patch;
        auto info = Info();
        c.offer(*info);
        // The server keeps the requests of all cases, so this count marks where the current case
        // begins.
        const size_t before = server->Requests().size();
        Queue(UpdateDialogView::kStateOptional, info);
        auto view = Shown();
        ASSERT_TRUE(view);
        EXPECT_EQ(SizeLine(view), "(hidden)") << "no size before the answer";
        ASSERT_TRUE(Step([&] { return SizeLine(view) != "(hidden)"; }));
        EXPECT_EQ(SizeLine(view), c.sizeLine);
        std::vector<std::string> heads = Heads();
        // Drops the entries of earlier cases. The count taken above covers requests of every
        // method, so it fits as an offset into this list as long as the dialog sends nothing but
        // HEAD requests.
        heads.erase(heads.begin(), heads.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(heads, c.heads);
        const std::string url = QXGameInfo::DownloadAppUrl();
        // rfind with position 0 tests for a prefix: host and path must match, while anything may
        // follow them in the stored URL.
        EXPECT_EQ(url.rfind("http://" + host + c.urlPath, 0), 0u) << url;
        EXPECT_EQ(QXGameInfo::IsPatchApp(), c.patch);
        // Accepting closes the dialog, and the host must be gone before the next case queues its
        // own. Otherwise Shown() could pick up the old view.
        ASSERT_TRUE(SimulatedInput::Click("#11"));
        ASSERT_TRUE(WaitClosed());
    }
    EXPECT_EQ(answers, std::vector<std::string>(cases.size(), "true"));
}

TEST_F(AppUpdateDialogTest, WithoutAnAnsweringAddressTheSizeStaysUnknown) {
    server->SetFault("/app/full.apk", updateserver::Fault::NotFound());
    auto info = Info();
    // Of the two mirrors one refuses the connection and the other answers 404 through the fault
    // set above, so both kinds of failure have to end without a size.
    info->set_AppUrlV2(Endpoint("http://{0}/app/full.apk", {RefusedHost(), server->Host()}));
    Queue(UpdateDialogView::kStateOptional, info);
    auto view = Shown();
    ASSERT_TRUE(view);
    ASSERT_TRUE(Step([&] { return Heads() == std::vector<std::string>{"/app/full.apk 404"}; }));
    // The 404 is already in the server's list here, but the dialog may not have handled it yet.
    // These frames give a wrong reaction time to show.
    Frames(10);
    EXPECT_EQ(SizeLine(view), "(hidden)");
    EXPECT_EQ(QXGameInfo::DownloadFileSize(), -7) << "nothing measured, nothing stored";
    EXPECT_TRUE(QXGameInfo::DownloadAppUrl().empty());
}

// A web update has no file to measure, so no HEAD request may go out even though the record still
// carries a package address. The frames before the check leave time for a request to appear.
TEST_F(AppUpdateDialogTest, AWebUpdateAsksNoSize) {
    auto info = Info();
    info->set_UpdateType(UpdateDialogView::kWebUpdate);
    Queue(UpdateDialogView::kStateOptional, info);
    auto view = Shown();
    ASSERT_TRUE(view);
    Frames(10);
    EXPECT_TRUE(Heads().empty());
    EXPECT_EQ(SizeLine(view), "(hidden)");
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(answers, std::vector<std::string>{"false"});
}

// The buttons by state, and what each code answers.
TEST_F(AppUpdateDialogTest, ButtonsFollowTheState) {
    // Here answers is the expected list for one case and hides the fixture's member only inside
    // the struct.
    struct Case {
        int32_t state;
        bool declineShown;
        int code;  // pressed in code, as another binding would
        std::vector<std::string> answers;
    };
    // The second case matters most: the required state hides the decline button, yet code 10
    // arriving by another way must still answer false and close.
    const Case cases[] = {
        {UpdateDialogView::kStateOptional, true, 10, {"false"}},
        {UpdateDialogView::kStateRequired, false, 10, {"false"}},
        {UpdateDialogView::kStateRequired, false, 11, {"true"}},
    };
    for (const auto& c : cases) {
        // Puts both values into one number for the trace; the last two digits are the code.
        SCOPED_TRACE(c.state * 100 + c.code);
        answers.clear();
        auto info = Info();
        // A web update measures nothing, which keeps the network out of a test about buttons.
        info->set_UpdateType(UpdateDialogView::kWebUpdate);
        Queue(c.state, info);
        auto view = Shown();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->state, c.state);
        // Widget() gives an empty reference when the button cannot be found on the screen, so this
        // compares visibility with the state.
        EXPECT_EQ(static_cast<bool>(Widget(10)), c.declineShown);
        EXPECT_TRUE(Widget(11));
        auto label = view->transform().Find("Message");
        EXPECT_EQ(label->gameObject().GetComponent<widgets::Label>()->text(),
                  "A new version is out");
        view->OnFunction(3);
        // Closing can take a few frames, so these run before the checks that nothing was answered
        // and the host is still there.
        Frames(3);
        EXPECT_TRUE(answers.empty()) << "other codes neither answer nor close";
        EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId));
        view->OnFunction(c.code);
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(answers, c.answers);
    }
}

}  // namespace
}  // namespace qx
