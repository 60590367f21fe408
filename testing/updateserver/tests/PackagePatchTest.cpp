/*
 * Walks the package update from end to end: a release is built and served, the document names the
 * patch, and the downloaded patch is applied to the installed package. The rebuilt file must equal
 * the new package byte for byte. The MD5 list is fetched from the same server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "Support.h"
#include "testing/TempDir.h"
#include "testing/updateserver/ReleaseBuilder.h"
#include "testing/updateserver/UpdateServer.h"
#include "utility/QXPatcher.h"

namespace qx::updateserver {
namespace {

using qx::testing::TempDir;
using test::Bytes;
using test::Noise;

// The package's patch from an installed package, and the MD5 list, as a client fetches them.
TEST(PackagePatchTest, ThePatchTakesTheInstalledPackageToTheNewOneAndTheListIsServedAsWritten) {
    TempDir dir("qx-release");
    const auto installed = Noise(30000, 5);
    // 2000 bytes go in at offset 100, so nearly everything after that sits at a new place in the
    // 32000 byte package.
    auto package = installed;
    package.insert(package.begin() + 100, 2000, 9);
    // Mixes both kinds of line ending, so any step that normalised them would fail the last
    // comparison.
    const std::string list = "lib/a.so=00\r\nb=11\n";
    ReleaseBuilder builder(dir.path() / "release");
    builder.SetPackage("2.0.0", package);
    builder.AddPackagePatch("1.0.0", installed);
    builder.SetMD5List(list);
    builder.Write();
    UpdateServer server(UpdateServerOptions{dir.path() / "release"});
    const auto port = server.Start();
    auto cli = test::Client(port);
    auto doc = nlohmann::json::parse(cli.Get("/appInfo")->body);
    const std::string url = doc["patchAppUrl"];
    const std::string path = url.substr(url.find('/', std::string("http://").size()));
    EXPECT_EQ(path, "/" + ReleaseBuilder::PackagePatchPath("1.0.0", "2.0.0"));
    auto res = cli.Get(path.c_str());
    ASSERT_TRUE(res && res->status == 200);
    EXPECT_EQ(Md5Hex(res->body), doc["patchAppHash"]);
    WriteFileBytes(dir.path() / "old.apk", installed);
    WriteFileBytes(dir.path() / "p.patch", Bytes(res->body));
    utility::Patcher::Patch((dir.path() / "old.apk").string(), (dir.path() / "p.patch").string(),
                            (dir.path() / "new.apk").string());
    EXPECT_EQ(ReadFileBytes(dir.path() / "new.apk"), package);
    auto md5 = cli.Get("/md5Info");
    ASSERT_TRUE(md5 && md5->status == 200);
    EXPECT_EQ(md5->body, list);
}

}  // namespace
}  // namespace qx::updateserver
