/*
 * Runs the client's start-up, restart and scene clearing with fake bundles, and checks the state
 * between the steps. The fixture installs a recording UI and bundle manager before QXMain::Init
 * runs. Init hands the bundle manager a ready callback, a test runs it to make the first template
 * load be asked for, and Deliver then answers that load. Because nothing moves on by itself, a
 * test can check what must not have happened yet. Other tests compare the type tables with the
 * record classes and read the log files from disk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/QXMain.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "data/ConstDict.h"
#include "data/Thriftxtension.h"
#include "engine/GameObject.h"
#include "engine/QuitRequest.h"
#include "engine/Scene.h"
#include "framework/QXConfigure.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXPath.h"
#include "framework/QXSingletonHelper.h"
#include "netframework/NetFrameworkRegistry.h"
#include "netrecords/QXAddress.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/TypeTables.h"
#include "network/URLMgr.h"
#include "protocol/ProtocolRegistry.h"
#include "rx/MainThreadScheduler.h"
#include "testing/EngineSteps.h"
#include "tools/client/DefaultLogin.h"
#include "update/InstalledFiles.h"
#include "update/VersionManager.h"
#include "utility/HttpClient.h"

namespace qx {
namespace {

using namespace apptest;
namespace msg = com::tolvo::messages;

// The bundle loader: answers each load later, with a new scene object or an error.
class RecordingLoader final : public IQXL {
  public:
    // One load as it was asked for. Load fills it by position, so the field order here must match
    // the braces there.
    struct Asked {
        int32_t id;
        QXLResType type;
        int32_t priority;
        bool firstPool, worldSpace, owned;
    };
    std::vector<Asked> asked;
    // Each closure captures this, so the loader has to outlive its undelivered answers; the bundle
    // manager's shared pointer keeps it alive.
    std::vector<std::function<void()>> pending;
    // Read when an answer is delivered, not when the load is asked for, so a test can still set it
    // while a load is waiting.
    bool fail = false;

    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object> user, OnLoaded onLoaded,
                                     int32_t priority, bool firstPool, bool worldSpace) override {
        // The user object is reduced to whether one was given, so the fake keeps no reference that
        // could hold it alive.
        asked.push_back({id, type, priority, firstPool, worldSpace, static_cast<bool>(user)});
        pending.push_back([this, id, onLoaded] {
            if (fail) {
                if (onLoaded) onLoaded(engine::Ref<engine::Object>(), true);
                return;
            }
            auto go = engine::GameObject::Create("Template" + std::to_string(id));
            // Deliberately neither zero nor one: a caller that places the template at the origin
            // with unit scale must do so itself for the test to see it.
            go->transform().set_localPosition({1, 2, 3});
            go->transform().set_localScale({2, 2, 2});
            if (onLoaded) onLoaded(engine::Ref<engine::Object>(go), false);
        });
        // The direct result is empty in this fake, so a caller gets its object through onLoaded
        // alone.
        return {};
    }
    void Deliver() {
        // The list is moved out before it runs. A callback that asks for another load appends to
        // the emptied pending list instead of the vector being walked, and that new load waits for
        // the next Deliver.
        auto run = std::move(pending);
        pending.clear();
        for (auto& f : run) f();
    }
};

// Bundle manager that holds back readiness: Init stores the callback and the test runs it when the
// manifest should count as read.
class RecordingBundles final : public IBundleManager {
  public:
    std::shared_ptr<RecordingLoader> loader = std::make_shared<RecordingLoader>();
    std::vector<std::string> manifests;
    std::function<void()> ready;
    void Init(std::function<void()> onReady) override {
        // The path is taken at the moment of the call, so it shows which folders were set by then,
        // and the list's length counts the calls to Init.
        manifests.push_back(QXLConst::GetAssetBundleManifestPath());
        // A second Init replaces the first callback, so after a reload ready belongs to the new
        // start.
        ready = std::move(onReady);
    }
    // The same loader is handed out each time, so its records run on across a reload.
    std::shared_ptr<IQXL> CreateLoader() override { return loader; }
};

class QXMainTest : public ::testing::Test {
  protected:
    // Declared first, so it is built before the two installs below and destroyed after them.
    AppFixture app;
    std::shared_ptr<RecordingUI> ui = Install<IAppUI>(std::make_shared<RecordingUI>());
    std::shared_ptr<RecordingBundles> bundles =
        Install<IBundleManager>(std::make_shared<RecordingBundles>());
};

TEST_F(QXMainTest, InitFixesTheFoldersRegistersTheServicesAndWaitsForTheBundles) {
    ui->language = 1;  // a language id the platform names
    QXMain::Init();
    EXPECT_EQ(QXConfigure::ProjectNickName(), "QX-9");
    EXPECT_EQ(QXPath::DownloadRootPath(), app.Root().str());
    EXPECT_EQ(QXPath::StreamingAssetsPath(), app.Package().str());
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"language", "safe area"}));
    // Compares pointers: the service has to be the singleton itself, not a second object of the
    // same class.
    EXPECT_EQ(QXServices::Instance().GetService<IThriftDataLoad>(),
              std::static_pointer_cast<IThriftDataLoad>(VersionManager::InstancePtr()));
    EXPECT_EQ(QXServices::Instance().GetService<IConstData>(),
              std::static_pointer_cast<IConstData>(ConstDict::InstancePtr()));
    EXPECT_EQ(QXLoader::Loader(), bundles->loader);
    // The path was captured inside the bundle manager's Init, so a match means the package folder
    // was already set when the bundles were started.
    EXPECT_EQ(bundles->manifests, (std::vector<std::string>{app.Package().str() + "/abs/Windows"}));
    // Nothing loads before the manifest is read.
    EXPECT_TRUE(bundles->loader->asked.empty());

    bundles->ready();
    // Fatal on a mismatch, because the next line indexes the first entry.
    ASSERT_EQ(bundles->loader->asked.size(), 1u);
    const auto& asked = bundles->loader->asked[0];
    EXPECT_EQ(asked.id, 101);
    EXPECT_EQ(asked.type, QXLResType::TemplateScene);
    EXPECT_EQ(asked.priority, 50);
    EXPECT_TRUE(asked.firstPool);
    EXPECT_FALSE(asked.worldSpace);
    EXPECT_FALSE(asked.owned);
    // The load has been asked for but not answered, so the monitor event must still be waiting for
    // the template.
    EXPECT_TRUE(sdktest::MonitorEvents().empty());
    bundles->loader->Deliver();
    // The SDK monitor's set-up event, with the device id.
    EXPECT_EQ(sdktest::MonitorEvents(),
              (std::vector<std::string>{"101 P1=" + QXDeviceInfo::DeviceUniqueIdentifier64()}));
    // Looked up by name, since the scene can hold other roots, such as the singleton helper.
    engine::Ref<engine::GameObject> first;
    for (auto& root : engine::Scene::GetRootGameObjects())
        if (root->name() == "Template101") first = root;
    ASSERT_TRUE(first);
    // The loader made the object at (1, 2, 3) with scale 2, so zero and one here prove that the
    // start-up reset both.
    EXPECT_EQ(first->transform().localPosition(), engine::Vector3::zero());
    EXPECT_EQ(first->transform().localScale(), engine::Vector3::one());
}

TEST_F(QXMainTest, TheRealTablesServeTheEndpointsAndTheDictionary) {
    QXMain::Init();
    // The endpoint table through the version manager, as the table-loading service.
    auto& urls = URLMgr::Instance();
    auto login = urls.LoginURL();
    // The checks short-circuit from left to right, so a missing record or list fails the test
    // before its size is read.
    ASSERT_TRUE(login && login->get_Address() && login->get_Address()->size() == 1);
    EXPECT_EQ(login->get_Address()->at(0)->get_Ip(), std::string(client::kDefaultLoginHost));
    EXPECT_EQ(login->get_Address()->at(0)->get_Port(), client::kDefaultLoginPort);
    auto set = urls.Current();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->get_Id(), 200);
    for (const auto& endpoint : {set->get_AppInfo(), set->get_AppInfoV2(), set->get_AppInfoV3()}) {
        ASSERT_TRUE(endpoint);
        EXPECT_EQ(endpoint->get_Address()->at(0)->get_Ip(), std::string("127.0.0.1"));
        EXPECT_EQ(endpoint->get_Address()->at(0)->get_Port(), 41702);
    }
    auto guide = ConstDict::Instance().GetI32Dict(320);
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->at(1), 1);
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.0");
}

// Every record class that declares a type id is in its table under that id, and every row names
// such a class: the tables cannot drift from the records.
TEST_F(QXMainTest, TheTypeTablesMatchTheRecordClasses) {
    QXMain::Init();
    auto& responses = ResponseProtocolManager::Instance();
    responses.Load();
    auto& requests = RequestProtocolManager::Instance();
    ASSERT_TRUE(responses.Data());
    std::size_t declaredResponses = 0, declaredRequests = 0;
    for (const thrift::RecordRegistry* registry :
         {&msg::ProtocolRegistry(), &com::vantrel::framework::messages::NetFrameworkRegistry()})
        for (const auto* info : registry->All()) {
            // A negative type id means that the record declares none. Such records are left to the
            // table-only check below.
            if (info->typeId < 0) continue;
            const auto id = static_cast<int16_t>(info->typeId);
            if (std::string(info->role) == "response") {
                ++declaredResponses;
                // Compares the address of the record's description, so two classes that claim the
                // same id cannot both pass.
                EXPECT_EQ(responses.FindClass(id), info) << info->fullName;
            } else if (std::string(info->role) == "request") {
                ++declaredRequests;
                EXPECT_EQ(requests.FindClass(id), info) << info->fullName;
            }
        }
    // These responses take their type id from the table alone: their records declare none.
    const std::set<std::string> tableOnly = {"com.tolvo.messages.QX8_QQHallResponse",
                                             "com.tolvo.messages.QX8_PlayerBigFunResponse"};
    // Counts the rows whose class declares no type id, to balance the totals below.
    std::size_t tableOnlyResponses = 0;
    for (const auto& [id, row] : *responses.Data()->get_Items()) {
        const auto* info = responses.FindClass(id);
        ASSERT_TRUE(info) << "row " << id;
        if (info->typeId >= 0) continue;
        EXPECT_TRUE(tableOnly.count(info->fullName)) << info->fullName << " declares no type id";
        ++tableOnlyResponses;
    }
    // The loop over the registries proves that each declared response has its row; the totals
    // prove that no row is left over. With 40 declared and 2 table-only responses, the table must
    // hold exactly 42 rows.
    EXPECT_EQ(responses.Data()->get_Items()->size(), declaredResponses + tableOnlyResponses);
    auto requestRoot = VersionManager::Instance().GetResVersionData<msg::RequestItemList>(
        "RequestItemList", false);
    ASSERT_TRUE(requestRoot);
    // Requests get no table-only allowance, so a request row whose class declares no id makes the
    // counts differ.
    EXPECT_EQ(requestRoot->get_Items()->size(), declaredRequests);
}

TEST_F(QXMainTest, AFirstTemplateThatFailsLeavesTheClientReady) {
    QXMain::Init();
    // Set before the bundles are ready, so the first template is answered with an empty object and
    // the error flag.
    bundles->loader->fail = true;
    bundles->ready();
    bundles->loader->Deliver();
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
    // The set-up event follows a delivered template, so a failed one must leave the list empty.
    EXPECT_TRUE(sdktest::MonitorEvents().empty());
    EXPECT_TRUE(engine::Scene::GetRootGameObjects().size() <= 1);  // the singleton helper only
}

TEST_F(QXMainTest, MissingSeamsAreLoggedOnceAndTheStartUpGoesOn) {
    // Drops the UI and bundle services that the fixture installed, so this start finds neither.
    ResetAllStatics();
    AppFixture bare;
    auto log = CaptureLog();
    QXMain::Init();
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
    EXPECT_EQ(log->Count("no IBundleManager is registered"), 1) << log->All();
    EXPECT_EQ(log->Count("no IAppUI is registered"), 1) << log->All();
    EXPECT_TRUE(log->Contains("No loader is registered")) << log->All();
    // A second start in the same process meets the same gap; the count must stay at 1 rather than
    // rise to 2.
    QXMain::ReloadGame();
    EXPECT_EQ(log->Count("no IBundleManager is registered"), 1) << log->All();
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
}

TEST_F(QXMainTest, ReloadGameTearsDownAndStartsAgainWithTheIndexStillReset) {
    QXMain::Init();
    bundles->ready();
    bundles->loader->Deliver();
    auto kept = engine::GameObject::Create("kept across loads");
    // Marks the object to survive ordinary scene changes, which makes it the strictest case for
    // the teardown.
    engine::DontDestroyOnLoad(engine::Ref<engine::Object>(kept));
    // The SDK answers its start-up once per process: what it told outlives the restart.
    SDKInfo::Instance().Init(R"({"Publisher":2005,"UseSdkLogin":true})");

    // Baseline before the reload: without it, the same counts afterwards could not show that the
    // second Init added nothing.
    EXPECT_EQ(engine::QuitRequest::Count(&QXMain::QuitGame), 1u);
    EXPECT_EQ(utility::HttpClient::BeforeQuitCount(&QXMain::OnHttpBeforeQuit), 1u);
    EXPECT_EQ(rx::MainThreadScheduler::BeforeQuitCount(&QXMain::OnHttpBeforeQuit), 1u);
    QXMain::ReloadGame();
    // The reference is still held here, yet it tests false once its object has been destroyed.
    EXPECT_FALSE(kept);
    // The second Init hooks the quit request and the before-quit callbacks of the HTTP client
    // and the dispatcher again without a second registration.
    EXPECT_EQ(engine::QuitRequest::Count(&QXMain::QuitGame), 1u);
    EXPECT_EQ(utility::HttpClient::BeforeQuitCount(&QXMain::OnHttpBeforeQuit), 1u);
    EXPECT_EQ(rx::MainThreadScheduler::BeforeQuitCount(&QXMain::OnHttpBeforeQuit), 1u);
    EXPECT_EQ(SDKInfo::Instance().Publisher(), 2005);
    EXPECT_TRUE(SDKInfo::Instance().UseSdkLogin());
    // The first pair comes from the first Init, the icon release from the teardown, and the last
    // pair from the second Init.
    EXPECT_EQ(ui->calls, (std::vector<std::string>{"language", "safe area", "release icons",
                                                   "language", "safe area"}));
    EXPECT_EQ(bundles->manifests.size(), 2u);
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
    bundles->ready();
    bundles->loader->Deliver();
    // One event for each delivered template: one before the reload and one after it.
    EXPECT_EQ(sdktest::MonitorEvents().size(), 2u);

    // After the restart the update's reset still reaches the version manager: a configuration
    // pack unpacked now is what the index reads.
    msg::VersionItemList index(std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>());
    // The item list is empty; a version that differs from the packaged 1.0.0 is enough to tell
    // which index was read.
    index.set_Version("2.0.0");
    WriteFile(app.Root() / "Configure/thrift/VersionItemList.bytes", Thriftxtension::Write(index));
    // Writing the file changes nothing yet, because the index already read stays in use until the
    // reset below.
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.0");
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(VersionManager::Instance().Version(), "2.0.0");
}

TEST_F(QXMainTest, TestModeWritesTheFileLogEveryFiveSeconds) {
    // Must be in place before Init for the file log to be on in this run.
    WriteFile(app.Root() / "debug.ini", "true");
    QXMain::Init();
    XLogger::Log("a line for the file");
    // Half a second past the five-second interval, so one write is due and a second, at ten
    // seconds, is not.
    qx::testing::StepSeconds(5.5);
    bool written = false;
    // Iterating over a missing directory throws; with this check the test fails on the expectation
    // below instead.
    if (fs::is_directory(app.Root() / "log"))
        for (const auto& entry : fs::directory_iterator(app.Root() / "log"))
            written |= ReadFile(entry.path()).find("a line for the file") != std::string::npos;
    EXPECT_TRUE(written);
}

// The repair of the downloads runs before the file logger stands; its lines still reach the file.
TEST_F(QXMainTest, TheDownloadsRepairReachesTheFileLog) {
    WriteFile(app.Root() / "debug.ini", "true");
    WriteFile(app.Root() / "Configure/thrift/Spoiled.bytes", "twelve bytes");
    InstalledFiles::Record record;
    record.version = "1.0.1";
    // Describes the file while it still holds its twelve bytes. This has to come before the
    // overwrite below, or the record would match the damaged content.
    record.files.push_back(
        InstalledFiles::Describe((app.Root().path() / "Configure/thrift/Spoiled.bytes").string(),
                                 "Configure/thrift/Spoiled.bytes"));
    WriteFile(app.Root() / ".installed_conf.json", InstalledFiles::Encode(record));
    // Five bytes where the record describes twelve: this is the damage that the repair must find
    // during Init.
    WriteFile(app.Root() / "Configure/thrift/Spoiled.bytes", "short");
    QXMain::Init();
    qx::testing::StepSeconds(5.5);
    int lines = 0;
    if (fs::is_directory(app.Root() / "log"))
        for (const auto& entry : fs::directory_iterator(app.Root() / "log")) {
            const std::string text = ReadFile(entry.path());
            const std::string line =
                "Downloads: damaged download Configure/thrift/Spoiled.bytes (conf 1.0.1)";
            // The search resumes one character after each hit, so repeats within one file are
            // counted too. Exactly one is expected over all files: the early line is neither lost
            // nor written twice.
            for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
                ++lines;
        }
    EXPECT_EQ(lines, 1);
}

// Uses no fixture: clearing the scene has to work with no service installed by the test.
TEST(QXMainSceneTest, ClearSceneDestroysEveryObjectAtOnce) {
    auto plain = engine::GameObject::Create("plain");
    auto kept = engine::GameObject::Create("kept");
    engine::DontDestroyOnLoad(engine::Ref<engine::Object>(kept));
    QXMain::ClearScene();
    // No engine step runs between the clear and these checks, so the objects must be gone when the
    // call returns, not at the end of a frame.
    EXPECT_FALSE(plain);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(engine::Scene::GetRootGameObjects().empty());
}

}  // namespace
}  // namespace qx
