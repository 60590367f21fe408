/*
 * Builds a complete release, serves it and follows the update document the way a client does: read
 * the document, fill in a URL, download, check the digest, then patch or unpack. The fixture
 * prepares the old and new contents and fetches the document before each of its tests. The tests
 * compare what was downloaded and rebuilt with the contents given to the builder. The last test
 * needs no server and checks which version names the builder refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Support.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "testing/updateserver/ConfigPack.h"
#include "testing/updateserver/ReleaseBuilder.h"
#include "testing/updateserver/UpdateServer.h"
#include "utility/QXLZMA.h"
#include "utility/QXPatcher.h"
#include "utility/QXSevenZipSimple.h"

namespace qx::updateserver {
namespace {

namespace fs = std::filesystem;
using qx::testing::TempDir;
using test::AsMap;
using test::Bytes;
using test::Noise;
using test::Table;
using test::Text;

std::string Expand(std::string templ, const std::string& arg) {
    templ.replace(templ.find("{0}"), 3, arg);
    return templ;
}

// A release with two configuration versions, two bundle versions, a script pack and a package,
// served by a running server; the test walks it as a client on the old versions would.
class ReleaseTest : public ::testing::Test {
  protected:
    // The order matters: the release is written before the server starts, and the document is
    // fetched last because its URLs depend on the port. A failed ASSERT in here keeps the test
    // body from running on an empty document.
    void SetUp() override {
        conf10_ = {{"Configure/thrift/VersionItemList", Table(30, "index 1.0")},
                   {"Configure/thrift/QXItem", Table(4000, "item")},
                   {"Configure/thrift/QXGeneral", Table(2000, "general")}};
        // The new version begins as a copy, then two tables change, one stays as it was and a
        // database file is added.
        conf11_ = conf10_;
        conf11_[0].data = Table(31, "index 1.1");
        conf11_[1].data = Table(4100, "item");
        conf11_.push_back({"Configure/db/SD_en", Noise(3000, 8)});
        bundles20_ = {{"100000000000000001.bytes", Noise(20000, 1)},
                      {"100000000000000002.bytes", Noise(20000, 2)},
                      {"Android", Table(50, "manifest 2.0")}};
        bundles21_ = bundles20_;
        // Only 300 bytes are inserted into the second bundle; the first is left unchanged and the
        // third, added below, has no older form.
        bundles21_[1].data.insert(bundles21_[1].data.begin() + 10, 300, 9);
        bundles21_[2].data = Table(60, "manifest 2.1");
        bundles21_.push_back({"100000000000000003.bytes", Noise(5000, 3)});
        scripts_ = {{"main.lua", Table(100, "main")}, {"lib/a.lua", Table(10, "a")}};
        package_ = Noise(50000, 77);

        ReleaseBuilder builder(dir_ / "release");
        builder.AddConfig("1.0", conf10_);
        builder.AddConfig("1.1", conf11_);
        builder.AddScripts("12.4", scripts_);
        builder.AddBundles("2.0", bundles20_);
        builder.AddBundles("2.1", bundles21_);
        builder.SetPackage("1.3.0", package_);
        builder.SetMember("min", "1.1.0");
        builder.SetMember("msg", "a new version");
        // Keeps the document as the builder wrote it, with its placeholders, to be compared with
        // the one the server filled in.
        written_ = builder.Write();

        // Only the content root is given; the other options keep their defaults, so the port is a
        // free one and /appInfoV3 serves appinfo.json.
        server_ = std::make_unique<UpdateServer>(UpdateServerOptions{dir_ / "release"});
        port_ = server_->Start();
        auto res = Cli().Get("/appInfoV3");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        doc_ = nlohmann::json::parse(res->body);
    }

    httplib::Client Cli() { return test::Client(port_); }

    // GET of a URL of this server as the document names it.
    std::vector<uint8_t> Download(const std::string& url) {
        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        EXPECT_EQ(url.rfind(base, 0), 0u) << url;
        auto res = Cli().Get(url.substr(base.size()).c_str());
        if (!res || res->status != 200) {
            ADD_FAILURE() << "GET " << url;
            return {};
        }
        return Bytes(res->body);
    }

    TempDir dir_{"qx-release"};
    std::vector<PackFile> conf10_, conf11_, bundles20_, bundles21_, scripts_;
    std::vector<uint8_t> package_;
    nlohmann::json written_, doc_;
    std::unique_ptr<UpdateServer> server_;
    uint16_t port_ = 0;
};

TEST_F(ReleaseTest, TheDocumentNamesTheCurrentVersionsAndTheDocumentedMembers) {
    EXPECT_EQ(doc_["confVer"], "1.1");
    EXPECT_EQ(doc_["scriptVer"], "12.4");
    EXPECT_EQ(doc_["resVer"], "2.1");
    EXPECT_EQ(doc_["lastest"], "1.3.0");
    EXPECT_EQ(doc_["min"], "1.1.0");
    EXPECT_EQ(doc_["msg"], "a new version");
    // The size is a text in the document, "50000" here, not a JSON number.
    EXPECT_EQ(doc_["appFileSize"], std::to_string(package_.size()));
    const std::string host = "http://127.0.0.1:" + std::to_string(port_);
    // The server replaces {{host}} but must leave {0} alone, as that one is filled in by whoever
    // downloads.
    EXPECT_EQ(doc_["confUrl"], host + "/conf/conf_{0}.zip");
    EXPECT_EQ(written_["confUrl"], "http://{{host}}/conf/conf_{0}.zip");
    // The bundle digests are a JSON text inside the document.
    ASSERT_TRUE(doc_["resHash"].is_string());
    // The digests are keyed by the old and new version joined with "@", the same name that goes
    // into the bundle URL.
    EXPECT_TRUE(nlohmann::json::parse(doc_["resHash"].get<std::string>()).contains("2.0@2.1"));
}

// The patch applies to the packed file, not to the tables inside it, so the old pack has to be
// kept to be patched. The test downloads the new pack too, only to compare it with the rebuilt
// one.
TEST_F(ReleaseTest, AClientOnTheOldTablesPatchesItsPackToTheNewOneByteForByte) {
    const std::string url = doc_["confUrl"];
    const auto oldPack = Download(Expand(url, "1.0"));
    const auto patch = Download(Expand(url, "1.0@1.1"));
    const auto newPack = Download(Expand(url, "1.1"));
    ASSERT_FALSE(patch.empty());
    EXPECT_LT(patch.size(), newPack.size());
    WriteFileBytes(dir_ / "client/Bak/conf_1.0.zip", oldPack);
    WriteFileBytes(dir_ / "client/Bak/conf_1.0@1.1.zip", patch);
    utility::Patcher::Patch((dir_ / "client/Bak/conf_1.0.zip").string(),
                            (dir_ / "client/Bak/conf_1.0@1.1.zip").string(),
                            (dir_ / "client/Bak/conf_1.1.zip").string());
    // Equal bytes are needed, not just equal tables: confHash is the digest of the new pack, and a
    // rebuilt pack that differed in one byte would not match it.
    EXPECT_EQ(ReadFileBytes(dir_ / "client/Bak/conf_1.1.zip"), newPack);
    EXPECT_EQ(AsMap(ConfigPack::Read(dir_ / "client/Bak/conf_1.1.zip")), AsMap(conf11_));
    EXPECT_EQ(Md5Hex(newPack), doc_["confHash"]);
}

TEST_F(ReleaseTest, TheScriptPackMatchesItsDigestAndUnpacksWithTheClientsZipReader) {
    // Version and URL both come from the document, so this also shows that the two fit together.
    const auto pack = Download(Expand(doc_["scriptUrl"], doc_["scriptVer"]));
    EXPECT_EQ(Md5Hex(pack), doc_["scriptHash"]);
    WriteFileBytes(dir_ / "client/Bak/src_12.4.zip", pack);
    ASSERT_TRUE(utility::SevenZipSimple::SimpleUnzip((dir_ / "client/Bak/src_12.4.zip").string(),
                                                     (dir_ / "client/src/12.4").string(), "",
                                                     true));
    EXPECT_EQ(AsMap(FilesOfFolder(dir_ / "client/src/12.4")), AsMap(scripts_));
}

TEST_F(ReleaseTest, TheBundlePackTakesTheOldBundlesToTheNewOnesWithTheirVersionFile) {
    const std::string name = "2.0@2.1";
    const auto pack = Download(Expand(doc_["resUrl"], name));
    const auto hashes = nlohmann::json::parse(doc_["resHash"].get<std::string>());
    EXPECT_EQ(Md5Hex(pack), hashes[name]);

    const fs::path folder = dir_ / "client/abs";
    for (const auto& f : bundles20_) WriteFileBytes(folder / f.path, f.data);
    // Puts the old version number into the folder, so the 2.1 found later can only have come from
    // the pack.
    WriteFileText(folder / "abVer.txt", "2.0");
    WriteFileBytes(dir_ / "client/Bak/abs_2.0@2.1.zip", pack);
    qx::testing::Latch finished;
    utility::LZMA::Unzip(
        (dir_ / "client/Bak/abs_2.0@2.1.zip").string(),
        [&](const std::string& n) { return (folder / n).string(); },
        [&](const std::string& path, const std::string&, const std::vector<uint8_t>& patch) {
            const std::string p(patch.begin(), patch.end());
            // The old bundle is read completely before the result is written to the same path.
            const auto old = ReadFileBytes(path);
            std::istringstream in(std::string(old.begin(), old.end()));
            std::ostringstream out;
            utility::Patcher::Apply(
                in, [&] { return std::make_unique<std::istringstream>(p); }, out);
            WriteFileText(path, out.str());
            return true;
        },
        [&](int, int) { finished.Notify(); }, nullptr, nullptr, 2);
    ASSERT_TRUE(finished.WaitFor(1));

    auto expected = bundles21_;
    // bundles21_ was handed to the builder without a version file; the builder has to add
    // abVer.txt to the pack on its own.
    expected.push_back({"abVer.txt", Bytes("2.1")});
    EXPECT_EQ(AsMap(FilesOfFolder(folder)), AsMap(expected));
    // The version file is also published by itself, beside the packs.
    auto res = Cli().Get("/abs/abVer.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "2.1");
}

TEST_F(ReleaseTest, ThePackageMatchesItsSizeAndDigest) {
    const auto package = Download(doc_["url"]);
    // Compares the bytes first, then checks that the size and digest in the document describe
    // those same bytes.
    EXPECT_EQ(package, package_);
    EXPECT_EQ(std::to_string(package.size()), doc_["appFileSize"]);
    EXPECT_EQ(Md5Hex(package), doc_["appHash"]);
}

TEST(ReleaseBuilder, RefusesVersionsThatCannotNameAFile) {
    TempDir dir("qx-release");
    ReleaseBuilder builder(dir.path());
    for (const char* version : {"", "1/2", "..", "1@2", "1 2"})
        EXPECT_THROW(builder.AddConfig(version, {}), std::invalid_argument) << version;
}

}  // namespace
}  // namespace qx::updateserver
