// The connection retry screen from its content template over the real screen stack: it takes the
// front back after a screen over it closes, and its button closes it.
#include <gtest/gtest.h>

#include "shell/login/ConnectRetryViewer.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "widgets/Events.h"

namespace qx::loadingtest {
namespace {

using widgets::SimulatedInput;
constexpr int32_t kOver = 69000;

class ConnectRetryViewerTest : public LoadingFixture {
  protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        loader->Add(ConnectRetryViewer::SceneId,
                    uitest::ContentTemplate(ConnectRetryViewer::SceneId));
        loader->Add(kOver, scenetest::ScreenJson());
        rows.push_back(scenetest::MakeRow({.id = ConnectRetryViewer::SceneId, .level = 95}));
        rows.push_back(scenetest::MakeRow({.id = kOver, .level = 96}));
        WriteRows();
    }
    engine::Ref<ConnectRetryViewer> OpenRetry() {
        engine::Ref<ConnectRetryViewer> view;
        Stack().LoadAsync<ConnectRetryViewer>(ConnectRetryViewer::SceneId,
                                              [&](engine::Ref<ConnectRetryViewer> s) { view = s; });
        testing::StepUntil([&] { return static_cast<bool>(view); }, 20, scenetest::kFrame);
        Frames(2);
        return view;
    }
    // Whether the click reached its target (read before the frames, which may close it).
    static bool Click(const char* target) {
        const bool hit = static_cast<bool>(SimulatedInput::Click(target).receiver);
        Frames(20);
        return hit;
    }
};

TEST_F(ConnectRetryViewerTest, ItTakesTheFrontBackAndItsButtonClosesIt) {
    auto view = OpenRetry();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsShow());
    EXPECT_TRUE(view->IsTopViewer);

    // Covered by another screen it has no focus: its button takes no touch.
    engine::Ref<scenetest::ProbeScreen> over;
    Stack().LoadAsync<scenetest::ProbeScreen>(
        kOver, [&](engine::Ref<scenetest::ProbeScreen> s) { over = s; });
    ASSERT_TRUE(testing::StepUntil([&] { return static_cast<bool>(over); }, 20, scenetest::kFrame));
    Frames(2);
    EXPECT_FALSE(view->IsTopViewer);
    EXPECT_FALSE(Click("#2"));
    ASSERT_EQ(Stack().OpenScreens(), (std::vector<int32_t>{ConnectRetryViewer::SceneId, kOver}));

    // The covering screen closes: the retry screen is in front again and answers its button.
    over->OnClose();
    Frames(10);
    EXPECT_TRUE(view->IsShow());
    EXPECT_TRUE(view->IsTopViewer);
    EXPECT_TRUE(Click("#2"));
    EXPECT_TRUE(Stack().OpenScreens().empty());
}

}  // namespace
}  // namespace qx::loadingtest
