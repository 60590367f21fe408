/*
 * Runs the application's start-up through QXMain::Init against bundle files written to temporary
 * package and download folders, then steps the engine until the first scene appears. The package's
 * manifest names one bundle, and the name inside that bundle's template tells the tests which copy
 * was opened. Files have to be written before Init, since the start-up reads them on the frames
 * that follow.
 */
#include <gtest/gtest.h>

#include "app/QXMain.h"
#include "app/tests/AppTestSupport.h"
#include "bundles/BundleWriter.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "testing/EngineSteps.h"
#include "update/ABSBundleService.h"
#include "update/ABSMgr4.h"
#include "update/ABSSettings.h"
#include "update/InstalledFiles.h"
#include "update/QXLABSLoader.h"
#include "update/tests/BundleFixture.h"

namespace qx {
namespace {

using namespace apptest;

// Looks at root objects alone and needs the exact name, which comes from the JSON that WriteFirst
// puts into the template.
bool FirstSceneStands() {
    for (auto& root : engine::Scene::GetRootGameObjects())
        if (root->name() == "FirstScene") return true;
    return false;
}

// The start-up from its entry over real bundle files: the manifest of the package, then the first
// scene template from its bundle, downloaded copies winning.
class ABSBundleServiceTest : public ::testing::Test {
  protected:
    // Declared before the service because members are built in order and destroyed in reverse: the
    // service is installed into a standing application and let go before it.
    AppFixture app;
    std::shared_ptr<ABSBundleService> service = ABSBundleService::Install();
    fs::path Streaming() const { return app.Package().path() / "abs"; }
    fs::path Download() const { return app.Root().path() / "abs"; }
    const std::string firstFile =
        bundletest::FileOf(bundletest::Rid(101, QXLResType::TemplateScene));

    void WriteFirst(const fs::path& folder, const std::string& name) const {
        bundles::BundleWriter()
            .AddTemplate("main", R"({"name": ")" + name + R"("})")
            .WriteFile(folder / firstFile);
    }
    // Written to the package folder in both tests; it lists the first bundle with no dependencies.
    void WriteManifest() const {
        bundles::BundleWriter::WriteManifestBundle(Streaming() / QXLConst::GetPlatformName(),
                                                   {{firstFile, {}}});
    }
};

TEST_F(ABSBundleServiceTest, TheEntryReadsThePackagesManifestAndStandsUpTheFirstScene) {
    WriteManifest();
    WriteFirst(Streaming(), "FirstScene");
    QXMain::Init();
    EXPECT_EQ(ABSPaths::Settings().streamingFolder, Streaming().string());
    EXPECT_EQ(ABSPaths::Settings().downloadFolder, Download().string());
    EXPECT_TRUE(std::dynamic_pointer_cast<QXLABSLoader>(QXLoader::Loader()));
    EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Ready);
    // The manifest and the bundle open on later frames, never inside the call.
    EXPECT_FALSE(FirstSceneStands());
    // At most 60 frames of 1/30 s, so two seconds of game time, before the test gives up.
    ASSERT_TRUE(testing::StepUntil(FirstSceneStands, 60, 1.0f / 30));
    EXPECT_TRUE(ABSMgr4::Instance().HasManifest());
}

// The two copies share a file name but hold different scene names, so the root object shows which
// one was read.
TEST_F(ABSBundleServiceTest, ADownloadedFirstSceneWinsOverThePackagesOwn) {
    WriteManifest();
    WriteFirst(Streaming(), "PackageScene");
    WriteFirst(Download(), "FirstScene");
    // As an install leaves it: a record vouches for the downloaded bundle.
    InstalledFiles::Record record;
    record.version = "1.0";
    // Describe gets the file's place on disk and its name relative to the download root, "abs/"
    // included.
    record.files.push_back(
        InstalledFiles::Describe((Download() / firstFile).string(), "abs/" + firstFile));
    WriteFile(app.Root().path() / ".installed_abs.json", InstalledFiles::Encode(record));
    QXMain::Init();
    ASSERT_TRUE(testing::StepUntil(FirstSceneStands, 60, 1.0f / 30));
    // Waiting for FirstScene alone would not notice the package's scene standing beside it.
    for (auto& root : engine::Scene::GetRootGameObjects()) EXPECT_NE(root->name(), "PackageScene");
}

}  // namespace
}  // namespace qx
