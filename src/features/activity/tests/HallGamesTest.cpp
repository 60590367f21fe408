#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/activity/hall/GeneralTaskView.h"
#include "features/activity/hall/HuoDongUI.h"
#include "features/activity/minigames/AnswerView.h"
#include "features/activity/minigames/ConsumeCardView.h"
#include "features/activity/minigames/TurntableView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "features/activity/tests/TestRankRow.h"
#include "network/TypeTables.h"
#include "protocol/ChallengeRequest.h"
#include "protocol/QX8_ActivityActiveRequest.h"
#include "protocol/QX8_ActivityQuestRequest.h"
#include "protocol/QX8_GeneralTargetRequest.h"
#include "protocol/TurntableRequest.h"
#include "shell/functions/FunctionManager.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TestGeneralCard.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;

// The games the main city's bar has no room for are rows of the hall's elite tab: each row's
// goto opens its screen through the client's screen stack, and the screen's opening request
// brings the dev world's state onto it.
class HallGamesTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {69011,
                300200,
                ItemData6::TemplateId,
                AnswerView::SceneId,
                ConsumeCardView::SceneId,
                TurntableView::SceneId,
                GeneralTaskView::SceneId,
                GeneralTaskItem::TemplateId,
                GeneralTaskView::kCardTemplate,
                ResourceTemplateContrl::TemplateId};
    }
    void RegisterFeature() override {
        uitest::TestGeneralCard::Register();
        TestRankRow::Register();
        ActivityFixture::RegisterFeature();
    }

    // The request table as the client reads it, the built table's bytes: the rows' gotos carry
    // their screens' opening requests.
    void SetUp() override {
        ActivityFixture::SetUp();
        NetTables::SetLoader([](const std::string& name) -> std::optional<std::string> {
            std::ifstream in(
                std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / (name + ".bytes"),
                std::ios::binary);
            if (!in) return std::nullopt;
            return std::string(std::istreambuf_iterator<char>(in), {});
        });
        RequestProtocolManager::Instance().Load();
    }
    void TearDown() override {
        ActivityFixture::TearDown();
        RequestProtocolManager::Instance().SetData(nullptr);
        NetTables::SetLoader(nullptr);
    }

    // The Hall button's function, then the elite tab as a tap on its trigger.
    Ref<HuoDongUI> OpenEliteTab() {
        EXPECT_TRUE(shell::functions::FunctionManager::OnFunction(97201));
        // The row's extra id (5) reaches the screen once it is shown and presses the first tab.
        auto hall = scenetest::SceneHost::WaitFor<HuoDongUI>(
            HuoDongUI::ListScreen, [](HuoDongUI& h) { return h.currentKeyCode == 5; });
        if (!hall) return hall;
        Serve();
        auto tab =
            hall->RefData()->GetEngineElement<QXUIEventTrigger>(HuoDongUI::kTabBar + 7, false);
        EXPECT_TRUE(tab);
        if (tab) tab->HandleTriggers(true, false);
        Frames(3);
        return hall;
    }
};

TEST_F(HallGamesTest, EachEliteRowOpensItsGameWithTheWorldsState) {
    struct Case {
        int32_t challenge;
        const char* name;
        int32_t screen;
        int16_t request;
        // The screen shows what the world answered.
        std::function<bool()> shows;
    } cases[] = {
        {11, "Quiz contest", AnswerView::SceneId, devserver::ActivityWorld::kQuizRequest,
         [] {
             auto v = SceneMgr::Instance().Get<AnswerView>(AnswerView::SceneId);
             return v && v->questInfos.size() == 3u;
         }},
        {12, "Consume cards", ConsumeCardView::SceneId, devserver::ActivityWorld::kConsumeRequest,
         [] {
             auto v = SceneMgr::Instance().Get<ConsumeCardView>(ConsumeCardView::SceneId);
             return v && v->consumeCardItems.size() == 3u;
         }},
        {13, "Prize wheel", TurntableView::SceneId, devserver::ActivityWorld::kWheelRequest,
         [] {
             auto v = SceneMgr::Instance().Get<TurntableView>(TurntableView::SceneId);
             return v && v->items.size() == 8u;
         }},
        {14, "General targets", GeneralTaskView::SceneId, devserver::ActivityWorld::kGeneralRequest,
         [] {
             auto v = SceneMgr::Instance().Get<GeneralTaskView>(GeneralTaskView::SceneId);
             return v && v->items.size() == 3u;
         }},
    };
    for (const auto& c : cases) {
        auto hall = OpenEliteTab();
        ASSERT_TRUE(hall) << c.name;
        auto sent = Serve();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        auto asked = std::dynamic_pointer_cast<msg::ChallengeRequest>(sent[0].second);
        ASSERT_TRUE(asked) << c.name;
        EXPECT_EQ(asked->get_ReqType(), 1);
        ASSERT_EQ(hall->challengeItems.size(), std::size(cases));
        Ref<ChallengeItem> row;
        for (auto& r : hall->challengeItems)
            if (r && r->thriftData && r->thriftData->get_ChallengeId() == c.challenge) row = r;
        ASSERT_TRUE(row) << c.name;
        auto button =
            row->RefData()->GetEngineElement<QXUIEventTrigger>(ChallengeItem::kButton, false);
        ASSERT_TRUE(button) << c.name;
        button->HandleTriggers(true, false);
        // The screen opens, and the rest of the row's list runs once it is shown.
        int asks = 0;
        ::qx::testing::StepUntil(
            [&] {
                for (const auto& s : Serve())
                    if (s.first == c.request) ++asks;
                return asks > 0 && c.shows();
            },
            90, scenetest::kFrame);
        EXPECT_TRUE(SceneMgr::Instance().Contain(c.screen)) << c.name;
        EXPECT_EQ(asks, 1) << c.name;
        EXPECT_TRUE(c.shows()) << c.name;
        SceneMgr::Instance().ClearAll();
        Frames(3);
    }
    EXPECT_EQ(refusals, 0);
}

}  // namespace
}  // namespace qx::features::activity::test
