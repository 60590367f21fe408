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

    // The sequence's reports (outside run-time mode it goes straight to its loading step) reach
    // the widgets as the logic moves its bar.
    Seconds(1.0);
    const auto& e = logic->elements();
    EXPECT_FALSE(e.message.empty());
    EXPECT_EQ(Ext::GetText(table, SyncViewer::MessageText), e.message);
    EXPECT_GT(e.slider, 0.0f);
    EXPECT_NEAR(Ext::GetSliderValue(table, SyncViewer::ProgressSlider), e.slider, 1e-4);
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
