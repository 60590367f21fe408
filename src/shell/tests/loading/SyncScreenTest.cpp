#include <gtest/gtest.h>

#include "app/PlaySetting.h"
#include "app/sdk/SDKInfo.h"
#include "shell/login/SyncScreen.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "widgets/Controls.h"
#include "widgets/ScreenDump.h"

namespace qx::loadingtest {
namespace {

class SyncScreenTest : public LoadingFixture {
  protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        // Outside run-time mode the sequence goes straight to the preload.
        (void)PlaySetting::IsRuntimeMode();
        PlaySetting::SetIsRuntimeMode(false);
        rows.push_back(scenetest::MakeRow({SyncScreenView::SceneId, 10, true}));
        loader->Add(SyncScreenView::SceneId, uitest::ContentTemplate(SyncScreenView::SceneId));
        WriteRows();
    }
    engine::Ref<SyncScreenView> Open() {
        Stack().LoadAsync(SyncScreenView::SceneId, nullptr, false, false);
        Frames(2);
        return engine::FindObjectOfType<SyncScreenView>();
    }
};

TEST_F(SyncScreenTest, TheStacksScreenCarriesTheLogicAndShowsItsElements) {
    auto screen = Open();
    ASSERT_TRUE(screen);
    auto logic = screen->Logic();
    ASSERT_TRUE(logic);
    // One logic only: asking again gives the same one.
    EXPECT_EQ(screen->Logic(), logic);
    auto& table = *screen->RefData();
    for (int32_t id : {1, 2, 3, 4, 10, 100}) EXPECT_TRUE(table.Exist(id)) << id;
    EXPECT_EQ(Ext::GetText(table, SyncViewer::VersionText), SDKInfo::GetClientVersion());
    EXPECT_EQ(Ext::GetText(table, SyncViewer::ClearedText), "");
    EXPECT_TRUE(Ext::GetVisiable(table, SyncViewer::ReviewHidden));

    // A step's report fills the bar toward its target and shows the message with the speed.
    logic->OnProgress(0.3f, "Downloading the tables", 3, std::string("12 KB/s"));
    Seconds(1.0);
    EXPECT_EQ(Ext::GetText(table, SyncViewer::MessageText), "Downloading the tables 12 KB/s");
    EXPECT_NEAR(Ext::GetSliderValue(table, SyncViewer::ProgressSlider), 0.3f, 1e-4);
    EXPECT_NE(widgets::DumpScreen().find("Downloading the tables 12 KB/s"), std::string::npos);
}

TEST_F(SyncScreenTest, TheLogicsCloseGoesThroughTheStack) {
    auto screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(Stack().OpenScreens(), std::vector<int32_t>{SyncScreenView::SceneId});
    screen->Logic()->OnBack();
    Seconds(1.0);
    EXPECT_FALSE(screen);
    EXPECT_TRUE(Stack().OpenScreens().empty());
}

}  // namespace
}  // namespace qx::loadingtest
