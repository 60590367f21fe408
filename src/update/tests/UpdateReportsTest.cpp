#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "app/probes/WANIpv4Checker.h"
#include "app/sdk/SDKInfo.h"
#include "testing/EngineSteps.h"
#include "testing/updateserver/UpdateServer.h"
#include "update/tests/VersionCtrlFixture.h"

namespace qx::updatetest {
namespace {

using updateserver::Fault;
using updateserver::PackFile;
using updateserver::ReleaseBuilder;

constexpr const char* kPublicAddress = "203.0.113.7";

// A client at bundles 1.0 against a release at 1.1 whose pack is large enough that its download
// arrives in many pieces; the public address is looked up at the update server.
class UpdateReportsTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        endpoints.clear();
        const std::vector<PackFile> v10 = {{"b.bytes", Noise(3000, 2)}};
        builder.AddBundles("1.0", v10);
        builder.AddBundles("1.1", {{"b.bytes", Noise(3000, 2)}, {"big.bytes", Noise(200000, 3)}});
        builder.Write();
        apptest::WriteFile(release.path() / "ip.txt",
                           std::string("Your address: ") + kPublicAddress);
        Fresh();
        for (const auto& f : v10)
            apptest::WriteFile(app.Package().path() / "abs" / f.path,
                               std::string(f.data.begin(), f.data.end()));
        apptest::WriteFile(app.Package().path() / "abs/abVer.txt", "1.0");
        WANIpv4Checker::Settings().urls = {server->BaseUrl() + "/ip.txt"};
    }
    // Frames until the server holds a report of every op in `ops`.
    std::vector<updateserver::ClientLogReport> ReportsWith(const std::vector<int>& ops) {
        std::vector<updateserver::ClientLogReport> reports;
        qx::testing::FramesUntil([&] {
            const auto all = server->Reports();
            reports.assign(all.begin() + static_cast<std::ptrdiff_t>(reportsBefore), all.end());
            return std::all_of(ops.begin(), ops.end(), [&](int op) {
                return std::any_of(reports.begin(), reports.end(), [&](const auto& r) {
                    return r.fields.count("optype") && r.fields.at("optype") == std::to_string(op);
                });
            });
        });
        return reports;
    }
    static std::multimap<int, std::string> ByOp(
        const std::vector<updateserver::ClientLogReport>& reports) {
        std::multimap<int, std::string> out;
        for (const auto& r : reports) {
            EXPECT_TRUE(r.accepted) << r.reason;
            out.emplace(std::stoi(r.fields.at("optype").value_or("0")),
                        r.fields.at("opsystem").value_or(""));
        }
        return out;
    }
    static std::vector<std::string> Extras(const std::multimap<int, std::string>& byOp, int op) {
        std::vector<std::string> out;
        auto [from, to] = byOp.equal_range(op);
        for (auto it = from; it != to; ++it) out.push_back(it->second);
        return out;
    }
    const std::string packPath = "/" + ReleaseBuilder::BundlePackPath("1.0@1.1");
    std::size_t reportsBefore = 0;  // the reports of earlier runs
};

TEST_F(UpdateReportsTest, ATrackedDownloadReportsItsRequestItsAnswerEachFifthAndItsUnpacking) {
    // Known before the run: the reports carry it instead of the local address.
    WANIpv4Checker::WANIpv4();
    ASSERT_TRUE(qx::testing::FramesUntil([] { return !WANIpv4Checker::isChecking(); }));
    ASSERT_EQ(WANIpv4Checker::WANIpv4(), kPublicAddress);

    ASSERT_TRUE(Run().preloaded) << log->All();
    ASSERT_EQ(QXLConst::GetAssetBundleVersion(), "1.1");
    const auto reports = ReportsWith({51, 52, 53, 54, 55, 56, 57, 58, 59, 60, -63, -64});
    const auto byOp = ByOp(reports);

    // The bundle pack's request and answer name its address; the answer its length.
    std::string uri;
    for (const auto& extra : Extras(byOp, -63))
        if (extra.find(packPath) != std::string::npos) uri = extra;
    ASSERT_FALSE(uri.empty()) << "no request report for the bundle pack";
    uri = uri.substr(std::string("Http request [").size());
    uri.pop_back();
    EXPECT_EQ(uri.rfind(server->BaseUrl() + packPath, 0), 0u) << uri;
    const auto packSize = fs::file_size(release.path() / packPath.substr(1));
    const std::string receive =
        "Http receive [" + uri + "] [contentLength=" + std::to_string(packSize) + "]";
    const auto answers = Extras(byOp, -64);
    EXPECT_NE(std::find(answers.begin(), answers.end(), receive), answers.end()) << receive;

    // Each fifth once, the whole file none; 59 is the unpacking's with its done and total.
    for (int op : {54, 55, 56, 57, 58}) EXPECT_EQ(byOp.count(op), 1u) << op;
    EXPECT_EQ(Extras(byOp, 59), std::vector<std::string>{"Unzip[2/2]"});
    EXPECT_EQ(byOp.count(-61) + byOp.count(-62), 0u);

    // The device text of a report without an extra: the full client version at that moment.
    // The public address, never the local one.
    const std::string preload = Extras(byOp, 60).at(0);
    const std::string version = "-[" + SDKInfo::GetClientVersion() + "]";
    EXPECT_EQ(preload.substr(preload.size() - version.size()), version) << preload;
    for (const auto& r : reports) EXPECT_EQ(r.fields.at("userip"), kPublicAddress);
}

TEST_F(UpdateReportsTest, AFailedOrFaultyDownloadNamesItsAddress) {
    struct Case {
        const char* name;
        Fault fault;
        int op;
    };
    const Case cases[] = {
        {"not found", Fault::NotFound(), -61},
        {"wrong digest", Fault::WrongMD5().Times(1), -62},
    };
    for (const auto& c : cases) {
        fs::remove_all(app.Root().path());
        server->ClearFaults();
        reportsBefore = server->Reports().size();
        server->SetFault(packPath, c.fault);
        Fresh();
        WANIpv4Checker::Settings().urls.clear();
        // Cancel: the game reloads.
        Run();
        const auto byOp = ByOp(ReportsWith({c.op}));
        const auto extras = Extras(byOp, c.op);
        ASSERT_FALSE(extras.empty()) << c.name;
        const std::string head = "Http error [" + server->BaseUrl() + packPath;
        EXPECT_EQ(extras.back().rfind(head, 0), 0u) << c.name << ": " << extras.back();
        EXPECT_EQ(extras.back().back(), ']') << c.name;
        EXPECT_EQ(byOp.count(59), 0u) << c.name;
    }
}

}  // namespace
}  // namespace qx::updatetest
