/*
 * Runs the update sequence against the loopback server and checks when the user is asked before a
 * pack is fetched over a carrier network, and what the SDK monitor and the server's reports
 * receive. The two carrier tests walk one table of cases: old downloads are removed, Fresh
 * rebuilds the client, Prepare applies the row, and Run drives frames until preload or exit. Fresh
 * has to come before Prepare, because it resets the statics and installs the dialog host that
 * Prepare fills or removes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "device/NativeStartup.h"
#include "device/Reachability.h"
#include "framework/QXServices.h"
#include "update/VersionCtrl.h"
#include "update/tests/VersionCtrlFixture.h"
#include "utility/QXBaseConfigure.h"

namespace qx::updatetest {
namespace {

using device::Reachability;
using updateserver::ReleaseBuilder;

constexpr const char* kAsk = "on the carrier network: download?";

struct CarrierCase {
    const char* name;
    Reachability::Kind network;
    const char* message;  // updateResMsg
    bool force;           // forceUpdateRes
    bool dialogHost;
    std::vector<bool> answers;
    // What the row expects: the carrier question was shown, the pack was requested once, the game
    // was told to exit.
    bool asked, downloaded, exits;
};

// A refusal leads to an exit only when the update is forced. In the last row the update is forced
// too, but with no dialog host the run neither downloads nor exits and goes on to preload.
const CarrierCase kCarrierCases[] = {
    {"local network",
     Reachability::Kind::ViaLocalAreaNetwork,
     kAsk,
     false,
     true,
     {},
     false,
     true,
     false},
    {"carrier, no question set",
     Reachability::Kind::ViaCarrierDataNetwork,
     "",
     false,
     true,
     {},
     false,
     true,
     false},
    {"carrier, agreed",
     Reachability::Kind::ViaCarrierDataNetwork,
     kAsk,
     false,
     true,
     {true},
     true,
     true,
     false},
    {"carrier, declined",
     Reachability::Kind::ViaCarrierDataNetwork,
     kAsk,
     false,
     true,
     {false},
     true,
     false,
     false},
    {"carrier, declined, forced",
     Reachability::Kind::ViaCarrierDataNetwork,
     kAsk,
     true,
     true,
     {false},
     true,
     false,
     true},
    {"carrier, nobody to ask",
     Reachability::Kind::ViaCarrierDataNetwork,
     kAsk,
     true,
     false,
     {},
     false,
     false,
     false},
};

class CarrierQuestionTest : public ServerFixture {
  protected:
    void Prepare(const CarrierCase& c) {
        // Both keys are set for each row, since the server lives through the whole test while the
        // client is rebuilt.
        server->SetDocumentPatch({{"updateResMsg", c.message}, {"forceUpdateRes", c.force}});
        Reachability::Set(c.network);
        // Removes the host that Fresh installed. `dialogs` still holds the object, so its empty
        // `asked` list can be checked afterwards.
        if (!c.dialogHost) QXServices::Instance().Regist<IUpdateDialogs>(nullptr);
        dialogs->answers = c.answers;
    }
};

TEST_F(CarrierQuestionTest, TheBundlePackWaitsForTheQuestionOnTheCarrierNetwork) {
    WriteFile(app.Package().path() / "abs/b.bytes", "old b");
    WriteFile(app.Package().path() / "abs/abVer.txt", "1.0");
    builder.AddBundles("1.0", {{"b.bytes", Bytes("old b")}});
    builder.AddBundles("1.1", {{"b.bytes", Bytes("new bundle b")}});
    builder.Write();
    for (const auto& c : kCarrierCases) {
        // The "agreed" row leaves bundle 1.1 behind; without this the "declined" row would start
        // from it.
        fs::remove_all(app.Root().path());
        Fresh();
        Prepare(c);
        auto l = Run();
        // The whole list is compared, so a second question would fail the row too.
        EXPECT_EQ(dialogs->asked,
                  c.asked ? std::vector<std::string>{kAsk} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(Paths("/abs/").size(), c.downloaded ? 1u : 0u) << c.name;
        EXPECT_EQ(QXLConst::GetAssetBundleVersion(), c.downloaded ? "1.1" : "1.0") << c.name;
        EXPECT_EQ(exits, c.exits ? 1 : 0) << c.name;
        EXPECT_EQ(l.preloaded, !c.exits) << c.name;
    }
}

// A client whose base configuration names script version 5; the download root lies in the user
// data folder, where the native start-up library takes folders.
TEST_F(CarrierQuestionTest, TheScriptPackWaitsForTheQuestionOnTheCarrierNetwork) {
    qx::testing::TempDir assets{"qx-assets"}, data{"qx-userdata"};
    // A copy, so that the base configuration can be replaced without touching the shared content.
    fs::copy(ContentDir(), assets.path(), fs::copy_options::recursive);
    WriteFile(assets.path() / "BaseConfigure.txt",
              utility::BaseConfigure::CreateBaseConfigure(false, "key", "zh", "1.0.0", "5"));
    builder.AddScripts("6", {{"main.lua", Bytes("print(6)")}});
    builder.Write();
    const auto folder = data.path() / "root/src/6";
    for (const auto& c : kCarrierCases) {
        fs::remove_all(data.path());
        Fresh();
        // Set after Fresh, which resets the statics and applies the app fixture's own setup.
        engine::Application::SetAssetsPath(assets.str());
        engine::Application::SetPersistentDataPath(data.str());
        QXLConst::SetDownloadRootPath((data.path() / "root").string());
        utility::BaseConfigure::Reset();
        Prepare(c);
        // After the download the restart question comes: declined.
        dialogs->answers.push_back(false);
        auto l = Run();
        // Only the first question is compared, as the restart question may follow or stand alone.
        // "Agreed" has the answers {true, false}: download, then no restart.
        EXPECT_EQ(!dialogs->asked.empty() && dialogs->asked[0] == kAsk, c.asked) << c.name;
        EXPECT_EQ(Paths("/src/").size(), c.downloaded ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::exists(folder / "main.lua"), c.downloaded) << c.name;
        EXPECT_EQ(exits, c.exits ? 1 : 0) << c.name;
        EXPECT_EQ(l.preloaded, !c.exits) << c.name;
    }
}

TEST_F(CarrierQuestionTest, TheSdkMonitorHearsOfTheInformationInANormalRunOnly) {
    builder.Write();
    for (const bool silent : {false, true}) {
        Fresh();
        // Run always starts with false, so the silent start goes through Drive.
        auto l = Drive([&](VersionCtrl& ctrl) { ctrl.OnStart(silent); },
                       [](const RecordingListener& r) { return r.preloaded; });
        ASSERT_TRUE(l.preloaded) << silent << log->All();
        const auto events = sdktest::MonitorEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), "102"), silent ? 0 : 1) << silent;
    }
}

TEST_F(CarrierQuestionTest, TheSequencesReportsCarryTheOpenUserId) {
    builder.Write();
    Fresh();
    SDKInfo::Instance().SetOpenUserId("oid-9");
    ASSERT_TRUE(Run().preloaded);
    // Run returns at preload, when reports may still be under way, so frames go on until four have
    // arrived.
    ASSERT_TRUE(qx::testing::FramesUntil([&] { return server->Reports().size() >= 4; }))
        << server->Reports().size() << log->All();
    std::vector<std::string> ops;
    for (const auto& r : server->Reports()) {
        EXPECT_TRUE(r.accepted) << r.reason;
        EXPECT_EQ(r.fields.at("openid"), "oid-9") << r.fields.at("optype").value_or("");
        ops.push_back(r.fields.at("optype").value_or(""));
    }
    // Arrival order is left open, but a repeated or extra report still fails the comparison.
    std::sort(ops.begin(), ops.end());
    EXPECT_EQ(ops, (std::vector<std::string>{"51", "52", "53", "60"}));
}

}  // namespace
}  // namespace qx::updatetest
