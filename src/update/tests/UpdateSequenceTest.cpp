/*
 * Runs the whole start-up update sequence against a loopback server and checks the requests made,
 * the progress steps reported, the questions asked and the files left on disk. A case usually
 * shapes the server's answers with a fault or a document patch, calls Fresh for a new client, and
 * then Run to drive it until it preloads or stops. The download root outlives Fresh, so a second
 * Fresh and Run act as the next start of the same installation; cases that need a clean
 * installation delete the root first. The base fixture covers table packs, and two derived
 * fixtures add asset bundles and script packs on top of its release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/PlaySetting.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/tests/AppTestSupport.h"
#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "data/Thriftxtension.h"
#include "device/NativeStartup.h"
#include "device/ProcessControl.h"
#include "engine/Application.h"
#include "netrecords/QXURLItemList.h"
#include "network/URLMgr.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/TempDir.h"
#include "testing/updateserver/BundlePack.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/Files.h"
#include "testing/updateserver/ReleaseBuilder.h"
#include "testing/updateserver/UpdateServer.h"
#include "update/AppInfoCtrl.h"
#include "update/BundlePackInstaller.h"
#include "update/VersionCtrl.h"
#include "update/VersionManager.h"
#include "update/tests/VersionCtrlFixture.h"
#include "utility/QXBaseConfigure.h"

namespace qx::updatetest {
namespace {

using updateserver::Fault;
using updateserver::PackFile;
using updateserver::ReleaseBuilder;

// Both the name the index lists the table under and the name TableVersion looks it up by, so the
// two must stay the same.
constexpr const char* kTable = "ConstStringDict";
constexpr const char* kTablePath = "Configure/thrift/ConstStringDict.bytes";
constexpr const char* kIndexPath = "Configure/thrift/VersionItemList.bytes";

// When the file was last written, none when it is absent: a run must leave it as it found it.
std::optional<fs::file_time_type> Stamp(const fs::path& file) {
    // The error_code overload keeps a missing file from throwing; it becomes nullopt, and two
    // absent stamps compare equal.
    std::error_code ec;
    auto t = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return t;
}

// A configuration of `version`: its table index and one table that names the version.
std::vector<PackFile> Configuration(const std::string& version) {
    // The index lists the table by name and local path; LocalPath has to match the path the table
    // is packed under below.
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::VersionItem>>>();
    auto item = std::make_shared<msg::VersionItem>(kTable);
    item->set_LocalPath(kTablePath);
    item->set_AssetPath("Configure/thrift/ConstStringDict");
    items->push_back(item);
    msg::VersionItemList index(items);
    index.set_Version(version);
    // Padding makes the pack big enough to be cut mid-body.
    msg::ConstStringDict table(version + std::string(20000, '.'));
    // The index comes first: the faulty pack test takes element 0 of this list as its well-formed
    // entry.
    return {{kIndexPath, Bytes(Thriftxtension::Write(index))},
            {kTablePath, Bytes(Thriftxtension::Write(table))}};
}

// Starts from a client serving tables 1.0.0 and a release whose configuration is 1.0.1, so a plain
// Run has one whole table pack to install.
class UpdateSequenceTest : public ServerFixture {
  protected:
    // The release is written before Fresh, so the client that starts already finds 1.0.1 on the
    // server.
    void SetUp() override {
        ServerFixture::SetUp();
        // No MD5 list: the runs here end in preload without checking the installed files.
        endpoints.clear();
        builder.AddConfig("1.0.1", Configuration("1.0.1"));
        builder.Write();
        Fresh();
    }
    // Reads the version back out of the table the manager serves, so it proves the content was
    // replaced and not just the version number. The text is cut at its third dot to drop the
    // padding: in "1.0.1....." the dots are at 1, 3 and 5, which leaves "1.0.1". A text with fewer
    // dots, such as "1.0.0", is returned whole, since the search ends in npos.
    std::string TableVersion() {
        auto table =
            VersionManager::Instance().GetResVersionData<msg::ConstStringDict>(kTable, false);
        if (!table || !table->get_Version()) return "<none>";
        auto v = *table->get_Version();
        return v.substr(0, v.find('.', v.find('.', v.find('.') + 1) + 1));
    }
    // A missing Bak folder yields an empty list, not an exception, because of the error_code. The
    // names are sorted since directory iteration has no fixed order.
    std::vector<std::string> BakFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(app.Root().path() / "Bak", ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Checks the version and also that another table, the URL list, still loads, so a failed
    // update has not cost the client the tables it had.
    void ExpectOldTablesServe(const std::string& what) {
        EXPECT_EQ(VersionManager::Instance().Version(), "1.0.0") << what;
        auto urls = VersionManager::Instance().GetResVersionData<msg::QXURLItemList>(
            "QXURLItemList", false);
        EXPECT_TRUE(urls) << what;
    }
};

// Three starts over one download root: a whole pack from 1.0.0 to 1.0.1, then nothing to do, then
// a patch pack from 1.0.1 to 1.0.2. Each start depends on what the one before it left on disk.
TEST_F(UpdateSequenceTest, InstallsThenFindsCurrentThenPatches) {
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.0");
    auto first = Run();
    ASSERT_TRUE(first.preloaded) << log->All();
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.1");
    EXPECT_EQ(TableVersion(), "1.0.1");
    // An entry is the path, a space and the Range header's value. The trailing space with nothing
    // after it means the file was asked for from its beginning.
    EXPECT_EQ(Paths("/conf/"), (std::vector<std::string>{"/conf/conf_1.0.1.zip "}));
    // Steps 2 and 22 belong to fetching a whole table pack; the second start below, which fetches
    // none, reports the same list without them.
    EXPECT_EQ(first.Steps(), (std::vector<int32_t>{1, 2, 22, 41, 31, 100})) << log->All();
    EXPECT_EQ(BakFiles(), (std::vector<std::string>{"conf_1.0.1.zip"}));
    for (const auto& r : first.reports) {
        EXPECT_GE(r.progress, 0.f);
        EXPECT_LE(r.progress, 1.f);
        // The pack's own steps begin at F_ProgressStart, not at zero, so the bar does not fall
        // back while the pack is handled.
        if (r.step == 2 || r.step == 22) {
            EXPECT_GE(r.progress, VersionCtrl::F_ProgressStart);
        }
    }

    Fresh();
    auto second = Run();
    ASSERT_TRUE(second.preloaded);
    EXPECT_TRUE(Paths("/conf/").empty());
    EXPECT_EQ(second.Steps(), (std::vector<int32_t>{1, 41, 31, 100}));
    EXPECT_EQ(TableVersion(), "1.0.1");

    // The release now holds both versions, which is what lets a client at 1.0.1 be given the
    // smaller pack named from@to.
    builder.AddConfig("1.0.2", Configuration("1.0.2"));
    builder.Write();
    Fresh();
    auto third = Run();
    ASSERT_TRUE(third.preloaded) << log->All();
    EXPECT_EQ(Paths("/conf/"), (std::vector<std::string>{"/conf/conf_1.0.1@1.0.2.zip "}));
    // A patch pack reports step 21 where the whole pack of the first start reported 22.
    EXPECT_TRUE(third.Saw(21));
    EXPECT_EQ(TableVersion(), "1.0.2");
    EXPECT_EQ(VersionManager::Instance().Version(), "1.0.2");
    EXPECT_EQ(BakFiles(), (std::vector<std::string>{"conf_1.0.2.zip"}));
}

TEST_F(UpdateSequenceTest, AFaultyPackLeavesTheOldTablesServing) {
    const auto path = "/" + ReleaseBuilder::ConfigPackPath("1.0.1");
    // A valid index of version 6.6.6 stands before the entry that climbs out of the root. If
    // entries were applied as they are read, the version would already have changed by the time
    // the bad name is met.
    auto hostile = updateserver::ConfigPack::Encode(
        {Configuration("6.6.6")[0], {"../escaped.bytes", Bytes("out")}});
    const std::string hostileText(hostile.begin(), hostile.end());
    struct Case {
        const char* name;
        Fault fault;
        nlohmann::json patch;  // of the document
    };
    // The last case also patches confHash to the digest of its own pack. Without that the digest
    // check would reject it first and the entry names would go untested.
    const Case cases[] = {
        {"not found", Fault::NotFound(), nullptr},
        {"wrong digest", Fault::WrongMD5(), nullptr},
        {"an entry out of the root",
         Fault::HostilePack(hostileText),
         {{"confHash", updateserver::Md5Hex(hostile.data(), hostile.size())}}},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        // A null patch stands for none and is passed as an empty object, which also drops the
        // patch of the case before.
        server->SetDocumentPatch(c.patch.is_null() ? nlohmann::json::object() : c.patch);
        server->SetFault(path, c.fault);
        // The path lies beside the download root, in a folder other programs may use. Its stamp is
        // therefore compared with the one taken before the run, instead of expecting the file to
        // be absent.
        const auto outside = app.Root().path().parent_path() / "escaped.bytes";
        const auto outsideBefore = Stamp(outside);
        Fresh();
        auto l = Run();
        ASSERT_TRUE(l.preloaded) << c.name << log->All();
        // One request per start: a pack that fails is not fetched again within the same run.
        EXPECT_EQ(Paths("/conf/").size(), 1u) << c.name;
        ExpectOldTablesServe(c.name);
        EXPECT_EQ(TableVersion(), "1.0.0") << c.name;
        EXPECT_TRUE(Stamp(outside) == outsideBefore) << c.name;
        // The rejected pack must not stay in Bak, where the next start would take it for a
        // download to resume.
        EXPECT_TRUE(BakFiles().empty()) << c.name;
        // The next start, with the server mended, installs.
        server->ClearFaults();
        server->SetDocumentPatch(nlohmann::json::object());
        Fresh();
        ASSERT_TRUE(Run().preloaded) << c.name;
        EXPECT_EQ(TableVersion(), "1.0.1") << c.name;
    }
}

TEST_F(UpdateSequenceTest, MirrorsAreTriedInOrder) {
    // Two addresses that both lead to the same server stand in for two mirrors; {0} takes the
    // address and {1} the version.
    nlohmann::json v2 = {{"url", "http://{0}/conf/conf_{1}.zip"},
                         {"address",
                          {{{"ip", "127.0.0.1"}, {"port", server->Port()}},
                           {{"ip", "127.0.0.1"}, {"port", server->Port()}}}}};
    server->SetDocumentPatch({{"configUrlV2", v2}});
    // The fault is spent on the first request, so the second address gets the real pack. Two
    // requests in one run show that the list was walked.
    server->SetFault("/" + ReleaseBuilder::ConfigPackPath("1.0.1"), Fault::NotFound().Times(1));
    auto l = Run();
    ASSERT_TRUE(l.preloaded) << log->All();
    EXPECT_EQ(Paths("/conf/").size(), 2u);
    EXPECT_EQ(TableVersion(), "1.0.1") << log->All();
}

// Two starts share one root in each case: the first is cut off and keeps its part in Bak, the
// second asks for the rest. Both must end with the same installed tables.
TEST_F(UpdateSequenceTest, AnInterruptedDownloadResumesOnTheNextStart) {
    const auto path = "/" + ReleaseBuilder::ConfigPackPath("1.0.1");
    struct Case {
        const char* name;
        std::optional<Fault> onResume;
        std::string range;  // what the resumed request asks
    };
    // The client asks for a range in both cases. When the server ignores it, the whole body
    // arrives from byte 0, and appending that to the kept part would spoil the pack.
    const Case cases[] = {
        {"the range is served", std::nullopt, "bytes="},
        {"the range is ignored", Fault::IgnoreRange(), "bytes="},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        // No Times limit, so no request of this start can complete and the run has to preload with
        // the old tables.
        server->SetFault(path, Fault::DropMidBody(-1));
        Fresh();
        ASSERT_TRUE(Run().preloaded) << c.name;
        ExpectOldTablesServe(c.name);
        const auto partial = app.Root().path() / "Bak" / "conf_1.0.1.zip";
        ASSERT_TRUE(fs::exists(partial)) << c.name;
        // An empty file would leave nothing to resume, and the range checked below would not be
        // asked for.
        EXPECT_GT(fs::file_size(partial), 0u) << c.name;

        server->ClearFaults();
        if (c.onResume) server->SetFault(path, *c.onResume);
        Fresh();
        ASSERT_TRUE(Run().preloaded) << c.name << log->All();
        const auto conf = Paths("/conf/");
        ASSERT_EQ(conf.size(), 1u) << c.name;
        EXPECT_NE(conf[0].find(c.range), std::string::npos) << c.name << ": " << conf[0];
        EXPECT_EQ(TableVersion(), "1.0.1") << c.name << log->All();
    }
}

// A whole pack left by an earlier start: the resumed request gets 416 for the complete file,
// which is checked and installed; a left-over file of the right size that is not the pack is
// fetched again.
TEST_F(UpdateSequenceTest, ACompletePackLeftInBakIsCheckedAndInstalled) {
    const auto pack = release.path() / ReleaseBuilder::ConfigPackPath("1.0.1");
    const auto bytes = ReadFile(pack);
    // The document names the digest of the exact bytes on disk, since that digest is what
    // separates the complete pack from the spoiled copy.
    server->SetDocumentPatch(
        {{"confHash",
          updateserver::Md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())}});
    struct Case {
        const char* name;
        std::string left;
        size_t requests;
    };
    std::string spoiled = bytes;
    // One changed byte keeps the size equal, so neither the length nor the server's 416 answer can
    // reveal the damage; only the digest does.
    spoiled[spoiled.size() / 2] ^= 0x5A;
    // The second value counts requests: the good file costs just the resumed one, the spoiled copy
    // that one and a full download after it.
    const Case cases[] = {{"the pack itself", bytes, 1}, {"a spoiled copy", spoiled, 2}};
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        WriteFile(app.Root().path() / "Bak" / "conf_1.0.1.zip", c.left);
        Fresh();
        ASSERT_TRUE(Run().preloaded) << c.name << log->All();
        EXPECT_EQ(TableVersion(), "1.0.1") << c.name << log->All();
        EXPECT_EQ(Paths("/conf/").size(), c.requests) << c.name;
        EXPECT_EQ(ReadFile(app.Root().path() / "Bak" / "conf_1.0.1.zip"), bytes) << c.name;
        // A further start must find the tables current and leave the pack in Bak alone, without
        // asking the server for it.
        Fresh();
        ASSERT_TRUE(Run().preloaded) << c.name;
        EXPECT_TRUE(Paths("/conf/").empty()) << c.name;
    }
}

TEST_F(UpdateSequenceTest, WithoutRuntimeModeNothingIsAsked) {
    PlaySetting::SetIsRuntimeMode(false);
    auto l = Run();
    ASSERT_TRUE(l.preloaded);
    EXPECT_TRUE(served.empty() || std::all_of(served.begin(), served.end(), [](const auto& r) {
                    return r.path.find("/appInfo") == std::string::npos;
                }));
    // The sequence jumps straight to the final step, with a progress of 0 and no step before it.
    ASSERT_EQ(l.reports.size(), 1u);
    EXPECT_EQ(l.reports[0].step, 100);
    EXPECT_EQ(l.reports[0].progress, 0.f);
}

TEST_F(UpdateSequenceTest, AnOlderClientIsOfferedTheApplication) {
    struct Case {
        const char* name;
        nlohmann::json patch;
        std::vector<int32_t> states;
    };
    // The states are what the client is told: 2 when it is below min, 1 when it is only below
    // lastest. Being below both gives 2 alone. A version that does not parse, such as 1.x, counts
    // as no offer.
    const Case cases[] = {
        {"below the minimum", {{"min", "1.1"}, {"lastest", "1.2"}}, {2}},
        {"below the latest", {{"min", "1.0"}, {"lastest", "1.0.1"}}, {1}},
        {"current", {{"min", "1.0"}, {"lastest", "1.0.0"}}, {}},
        {"a malformed latest", {{"min", "1.0"}, {"lastest", "1.x"}}, {}},
    };
    for (const auto& c : cases) {
        server->SetDocumentPatch(c.patch);
        Fresh();
        auto l = Run();
        EXPECT_EQ(l.appUpdates, c.states) << c.name;
        // An offer ends the run without preload, whichever of the two states it carries.
        EXPECT_EQ(l.preloaded, c.states.empty()) << c.name;
    }
}

TEST_F(UpdateSequenceTest, AFailedInformationFetchAsksWhetherToTryAgain) {
    server->SetFault("/appInfo", Fault::NotFound());
    // The first answer asks for another try, which fails too because the fault has no limit; the
    // second declines. That makes two questions and two fetches, and the run then goes on with the
    // old tables.
    dialogs->answers = {true, false};
    auto l = Run();
    ASSERT_TRUE(l.preloaded);
    EXPECT_EQ(dialogs->asked.size(), 2u);
    EXPECT_EQ(Paths("/appInfo").size(), 2u);
    EXPECT_TRUE(Paths("/conf/").empty());
    ExpectOldTablesServe("declined");
    // With no dialog host the sequence goes on to preload.
    Fresh();
    QXServices::Instance().Regist<IUpdateDialogs>(nullptr);
    ASSERT_TRUE(Run().preloaded);
    // Having nobody to ask counts as declining: one fetch and no second try.
    EXPECT_EQ(Paths("/appInfo").size(), 1u);
}

TEST_F(UpdateSequenceTest, TheInformationIsFetchedOnceAndShared) {
    struct Case {
        std::vector<std::string> kinds;
        std::string path;
    };
    // The endpoints offered and the one that must be used: V3 goes before V2, and V2 before the
    // plain address.
    const Case cases[] = {
        {{}, "/appInfo"},
        {{"appInfoV2"}, "/appInfoV2"},
        {{"appInfoV2", "appInfoV3"}, "/appInfoV3"},
    };
    for (const auto& c : cases) {
        Fresh();
        URLMgr::SetContext(std::make_shared<ServerURLs>(server->Port(), c.kinds));
        const auto before = server->Requests().size();
        std::vector<std::string> answers;
        auto& ctrl = AppInfoCtrl::Instance();
        // Both callers register before any frame is stepped, so the second joins a fetch already
        // under way instead of starting its own.
        for (const char* who : {"first", "second"})
            ctrl.OnGetAppInfo(
                [&answers, who](bool ok, std::shared_ptr<QXGameInfo::QXAPPInfo> info) {
                    answers.push_back(
                        std::string(who) +
                        (ok && info ? " " + info->get_ConfVer().value_or("") : " failed"));
                });
        EXPECT_TRUE(ctrl.SentReq());
        ASSERT_TRUE(qx::testing::StepUntil([&] { return answers.size() == 2; }, 100000)) << c.path;
        EXPECT_EQ(answers, (std::vector<std::string>{"first 1.0.1", "second 1.0.1"})) << c.path;
        // Held now: answered at once, nothing sent.
        ctrl.OnGetAppInfo([&answers](bool ok, auto) { answers.push_back(ok ? "held" : "failed"); });
        // Checked without stepping a frame: the callback must have run inside the call itself.
        EXPECT_EQ(answers.back(), "held");
        const auto all = server->Requests();
        // Covers all three callers: two that shared the fetch and one served from the held
        // information.
        ASSERT_EQ(all.size() - before, 1u) << c.path;
        EXPECT_EQ(all.back().path, c.path);
    }
    // A failed fetch answers everyone with failure, and the next request fetches again.
    Fresh();
    // Limited to one answer, so the second fetch succeeds. A failure that was held like a success
    // would make the outcomes false, false.
    server->SetFault("/appInfo", Fault::StatusCode(500).Times(1));
    std::vector<bool> outcomes;
    AppInfoCtrl::Instance().OnGetAppInfo(
        [&](bool ok, auto info) { outcomes.push_back(ok && info); });
    ASSERT_TRUE(qx::testing::StepUntil([&] { return outcomes.size() == 1; }, 100000));
    AppInfoCtrl::Instance().OnGetAppInfo(
        [&](bool ok, auto info) { outcomes.push_back(ok && info); });
    ASSERT_TRUE(qx::testing::StepUntil([&] { return outcomes.size() == 2; }, 100000));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

// Bundles as the package holds them (version 1.0) and as the release has them (1.1): one patched,
// one new, one unchanged.
struct Bundles {
    std::vector<PackFile> v10, v11;
    Bundles() {
        auto a = Noise(40000, 1), b = Noise(3000, 2);
        auto a2 = a;
        // Forty changed bytes in 40000 at an unchanged size: the case for a patch rather than a
        // new copy of the bundle.
        for (size_t i = 100; i < 140; ++i) a2[i] ^= 0x5A;
        v10 = {{"ui/a.bytes", a}, {"b.bytes", b}};
        v11 = {{"ui/a.bytes", a2}, {"b.bytes", b}, {"c.bytes", Bytes("new bundle")}};
    }
};

class BundleUpdateTest : public UpdateSequenceTest {
  protected:
    void SetUp() override {
        UpdateSequenceTest::SetUp();
        // The package's bundles and version.
        for (const auto& f : bundles.v10)
            WriteFile(app.Package().path() / "abs" / f.path,
                      std::string(f.data.begin(), f.data.end()));
        WriteFile(app.Package().path() / "abs/abVer.txt", "1.0");
        builder.AddBundles("1.0", bundles.v10);
        builder.AddBundles("1.1", bundles.v11);
        builder.Write();
    }
    std::string Downloaded(const std::string& name) const {
        return ReadFile(app.Root().path() / "abs" / name);
    }
    // Looks at the one patched and the one new bundle, the files an update would put in the
    // download folder.
    void ExpectOldBundles(const std::string& what) {
        EXPECT_EQ(QXLConst::GetAssetBundleVersion(), "1.0") << what;
        EXPECT_FALSE(fs::exists(app.Root().path() / "abs/ui/a.bytes")) << what;
        EXPECT_FALSE(fs::exists(app.Root().path() / "abs/c.bytes")) << what;
    }
    // Compares the bytes the client serves for a path, not files in a folder, so an unchanged
    // bundle may still come from the package.
    void ExpectNewBundles(const std::string& what) {
        EXPECT_EQ(QXLConst::GetAssetBundleVersion(), "1.1") << what;
        for (const auto& f : bundles.v11)
            EXPECT_EQ(QXLConst::GetAssetBundleBytes(f.path), f.data) << what << ": " << f.path;
    }
    Bundles bundles;
    const std::string packPath = "/" + ReleaseBuilder::BundlePackPath("1.0@1.1");
};

TEST_F(BundleUpdateTest, PatchesAndAddsBundlesThenFindsThemCurrent) {
    auto l = Run();
    ASSERT_TRUE(l.preloaded) << log->All();
    EXPECT_EQ(Paths("/abs/"), (std::vector<std::string>{packPath + " "}));
    ExpectNewBundles("first");
    EXPECT_TRUE(l.Saw(3));
    EXPECT_TRUE(l.Saw(32));
    // Unlike the table pack, a bundle pack is deleted once installed, and so is the folder it was
    // staged in.
    EXPECT_FALSE(fs::exists(app.Root().path() / "Bak/abs_1.0@1.1.zip"));
    EXPECT_FALSE(fs::exists(app.Root().path() / BundlePackInstaller::Staging_Folder));
    EXPECT_EQ(reloads, 0);
    Fresh();
    ASSERT_TRUE(Run().preloaded);
    EXPECT_TRUE(Paths("/abs/").empty());
}

TEST_F(BundleUpdateTest, AFaultyBundlePackChangesNothing) {
    const auto hostile = [](std::vector<updateserver::BundleEntry> entries) {
        auto bytes = updateserver::BundlePack::Encode(entries);
        return std::string(bytes.begin(), bytes.end());
    };
    // The version entry stands last and a valid new bundle first, with the bad entry between them.
    // Anything applied before the bad entry is met would show as c.bytes in the download folder.
    const auto version = updateserver::BundleEntry{"abVer.txt", false, Bytes("1.1")};
    const auto fresh = updateserver::BundleEntry{"c.bytes", false, Bytes("c")};
    struct Case {
        const char* name;
        std::string pack;
    };
    const Case cases[] = {
        {"a name out of the folder",
         hostile({fresh, {"../../escaped.bytes", false, Bytes("x")}, version})},
        {"a patch without an old bundle",
         hostile({fresh, {"none.bytes", true, Bytes("BSDIFF40 not really")}, version})},
        {"a patch that does not apply",
         hostile({fresh, {"b.bytes", true, Bytes("BSDIFF40 corrupt patch bytes")}, version})},
        {"a truncated pack", hostile({fresh, version}).substr(0, 30)},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        server->SetFault(packPath, Fault::HostilePack(c.pack));
        // resHash is a JSON object written out as a string, from pack name to digest, hence the
        // dump. Naming the broken pack's own digest lets it pass the digest check and reach the
        // unpacking.
        server->SetDocumentPatch(
            {{"resHash",
              nlohmann::json(
                  {{"1.0@1.1", updateserver::Md5Hex(reinterpret_cast<const uint8_t*>(c.pack.data()),
                                                    c.pack.size())}})
                  .dump()}});
        const auto outside = app.Root().path().parent_path() / "escaped.bytes";
        const auto outsideBefore = Stamp(outside);
        Fresh();
        ASSERT_TRUE(Run().preloaded) << c.name;
        ExpectOldBundles(c.name);
        EXPECT_FALSE(fs::exists(app.Root().path() / BundlePackInstaller::Staging_Folder)) << c.name;
        EXPECT_TRUE(Stamp(outside) == outsideBefore) << c.name;
    }
}

// Unlike a table pack, a failed bundle pack stops the run with a question. Yes fetches it again;
// no reloads the game without preloading. The wording differs between a pack that arrived wrong
// and one that did not arrive whole.
TEST_F(BundleUpdateTest, AFailedDownloadIsAskedAbout) {
    struct Case {
        const char* name;
        Fault fault;
        std::vector<bool> answers;
        bool installed;
        int reloads;
        const char* question;
        std::vector<std::string> restartLines;  // logged around the removal of the old file
    };
    // The pairs of log lines tell the two causes apart: 1 and 2 for a wrong digest, 11 and 12 for
    // a broken transfer. A refusal logs neither.
    const std::vector<std::string> faulty = {"restart download 1", "restart download 2"};
    const std::vector<std::string> cut = {"restart download 11", "restart download 12"};
    const Case cases[] = {
        {"wrong digest, again",
         Fault::WrongMD5().Times(1),
         {true},
         true,
         0,
         VersionCtrl::S_Faulty,
         faulty},
        {"wrong digest, reload",
         Fault::WrongMD5().Times(1),
         {false},
         false,
         1,
         VersionCtrl::S_Faulty,
         {}},
        {"cut off, again",
         Fault::DropMidBody(-1).Times(1),
         {true},
         true,
         0,
         VersionCtrl::S_Interrupted,
         cut},
        {"not found, reload", Fault::NotFound(), {false}, false, 1, VersionCtrl::S_Interrupted, {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        server->SetFault(packPath, c.fault);
        Fresh();
        dialogs->answers = c.answers;
        auto l = Run();
        ASSERT_EQ(dialogs->asked.size(), 1u) << c.name;
        EXPECT_EQ(dialogs->asked[0], c.question) << c.name;
        std::vector<std::string> restarts;
        // Cuts off whatever precedes the phrase in a log line, so that the texts can be compared
        // exactly and in order.
        for (const auto& t : log->Texts())
            if (auto at = t.find("restart download"); at != std::string::npos)
                restarts.push_back(t.substr(at));
        EXPECT_EQ(restarts, c.restartLines) << c.name;
        EXPECT_EQ(l.preloaded, c.installed) << c.name;
        EXPECT_EQ(reloads, c.reloads) << c.name;
        if (c.installed)
            ExpectNewBundles(c.name);
        else
            ExpectOldBundles(c.name);
    }
}

// A pack cut off on one start is resumed on the next. The digest is taken as the bytes come, the
// kept part first, so it is still the whole pack's: a kept part spoiled on disk meanwhile fails
// the check, is removed and the pack is fetched afresh.
TEST_F(BundleUpdateTest, AResumedPackIsCheckedWhole) {
    struct Case {
        const char* name;
        bool spoil;
        std::vector<std::string> ranges;  // what the second start's requests ask
    };
    // An empty range stands for a request from the beginning. The spoiled part costs two requests:
    // the resumed one, whose digest fails, and the fresh one after the question.
    const Case cases[] = {
        {"kept part intact", false, {"resumed"}},
        {"kept part spoiled", true, {"resumed", ""}},
    };
    const auto partial = app.Root().path() / "Bak/abs_1.0@1.1.zip";
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        server->SetFault(packPath, Fault::DropMidBody(-1).Times(1));
        Fresh();
        dialogs->answers = {false};  // not now: the game reloads and the partial pack stays
        Run();
        ExpectOldBundles(c.name);
        ASSERT_TRUE(fs::exists(partial)) << c.name;
        if (c.spoil) {
            auto kept = ReadFile(partial);
            // The length stays the same, so the server is asked for the same range as for an
            // intact part.
            kept[kept.size() / 2] ^= 0x5A;
            WriteFile(partial, kept);
        }
        Fresh();
        // Used only by the spoiled case, where yes starts the fresh download; the intact part must
        // install without a question.
        dialogs->answers = {true};
        auto l = Run();
        ASSERT_TRUE(l.preloaded) << c.name << log->All();
        ExpectNewBundles(c.name);
        EXPECT_EQ(dialogs->asked.size(), c.spoil ? 1u : 0u) << c.name;
        const auto abs = Paths("/abs/");
        ASSERT_EQ(abs.size(), c.ranges.size()) << c.name;
        for (size_t i = 0; i < abs.size(); ++i) {
            if (c.ranges[i].empty())
                EXPECT_EQ(abs[i], packPath + " ") << c.name;
            else
                EXPECT_EQ(abs[i].rfind(packPath + " bytes=", 0), 0u) << c.name << ": " << abs[i];
        }
        EXPECT_FALSE(fs::exists(partial)) << c.name;
    }
}

// A client whose base configuration names script version 5, under a user data folder that holds
// the download root (the native start-up library only takes folders inside it).
class ScriptUpdateTest : public UpdateSequenceTest {
  protected:
    void SetUp() override {
        UpdateSequenceTest::SetUp();
        // The content is copied so that BaseConfigure.txt can be rewritten for script version 5
        // without touching the content folder the tests share.
        fs::copy(ContentDir(), assets.path(), fs::copy_options::recursive);
        WriteFile(assets.path() / "BaseConfigure.txt",
                  utility::BaseConfigure::CreateBaseConfigure(false, "key", "zh", "1.0.0", "5"));
        builder.AddScripts("6", {{"main.lua", Bytes("print(6)")}});
        builder.Write();
        FreshScripts();
    }
    // Fresh goes first and the folders of this fixture are set over it. The base configuration is
    // reset last, when the assets path already points to the copy naming version 5.
    void FreshScripts() {
        Fresh();
        engine::Application::SetAssetsPath(assets.str());
        engine::Application::SetPersistentDataPath(data.str());
        QXLConst::SetDownloadRootPath(root().string());
        utility::BaseConfigure::Reset();
    }
    fs::path root() const { return data.path() / "root"; }
    fs::path folder() const { return root() / "src" / "6"; }
    testing::TempDir assets{"qx-assets"};
    testing::TempDir data{"qx-userdata"};
};

TEST_F(ScriptUpdateTest, ANewScriptPackIsUnpackedAndRestartsWhenAgreed) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        bool hostileDigest;  // the document names the broken pack's digest
        std::vector<bool> answers;
        bool unpacked;
        int restarts;
    };
    // It opens with the signature of a zip entry, so looking at the first bytes is not enough to
    // turn it away.
    const std::string broken = "PK\x03\x04 not a zip at all";
    const Case cases[] = {
        {"agreed", std::nullopt, false, {true}, true, 1},
        {"declined", std::nullopt, false, {false}, true, 0},
        {"wrong digest", Fault::WrongMD5(), false, {true}, false, 0},
        {"a pack that does not unpack", Fault::HostilePack(broken), true, {true}, false, 0},
    };
    const auto path = "/" + ReleaseBuilder::ScriptPackPath("6");
    for (const auto& c : cases) {
        fs::remove_all(data.path());
        // A file from an earlier unpacking of the same version. Success must replace the folder
        // rather than add to it, and failure must leave this file untouched.
        WriteFile(folder() / "old.lua", "old");
        server->ClearFaults();
        server->SetDocumentPatch(nlohmann::json::object());
        if (c.fault) server->SetFault(path, *c.fault);
        if (c.hostileDigest)
            server->SetDocumentPatch(
                {{"scriptHash",
                  updateserver::Md5Hex(reinterpret_cast<const uint8_t*>(broken.data()),
                                       broken.size())}});
        FreshScripts();
        dialogs->answers = c.answers;
        // The count of restart requests runs on through the cases, so only its growth is compared.
        const int restartsBefore = device::ProcessControl::RestartRequests();
        // An agreed restart never reaches preload, so the run needs this second condition to end.
        auto l = Run([&] { return device::ProcessControl::RestartRequests() > restartsBefore; });
        EXPECT_EQ(Paths("/src/").size(), 1u) << c.name;
        EXPECT_EQ(device::ProcessControl::RestartRequests() - restartsBefore, c.restarts) << c.name;
        // The restart is offered only after the pack has been unpacked; a failed pack goes on
        // without a question.
        EXPECT_EQ(dialogs->asked.size(), c.unpacked ? 1u : 0u) << c.name;
        if (c.unpacked) {
            EXPECT_EQ(ReadFile(folder() / "main.lua"), "print(6)") << c.name;
            EXPECT_FALSE(fs::exists(folder() / "old.lua")) << c.name;
            // The native start-up library is told of the new folder even when the restart is
            // declined, so the scripts are in place for a later start.
            EXPECT_EQ(fs::path(device::NativeStartup::RecordedFolder()), folder()) << c.name;
            // Declining the restart preloads at once, without the bundle check.
            EXPECT_EQ(l.preloaded, c.restarts == 0) << c.name;
            EXPECT_FALSE(l.Saw(31)) << c.name;
        } else {
            EXPECT_EQ(ReadFile(folder() / "old.lua"), "old") << c.name << log->All();
            EXPECT_FALSE(fs::exists(folder() / "main.lua")) << c.name;
            EXPECT_NE(fs::path(device::NativeStartup::RecordedFolder()), folder()) << c.name;
            EXPECT_TRUE(l.preloaded) << c.name;
            // After a failed script pack the sequence carries on to the bundle check, which the
            // unpacked cases skip.
            EXPECT_TRUE(l.Saw(31)) << c.name;
            // Shows which check stopped the pack: the message appears when the digest matched and
            // unpacking failed, and not when the digest was wrong.
            EXPECT_EQ(log->Contains("does not unpack"), c.hostileDigest) << c.name;
        }
    }
}

}  // namespace
}  // namespace qx::updatetest
