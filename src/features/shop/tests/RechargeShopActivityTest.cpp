// The recharge shop activity 60253 as the client runs it: the quest list in the panel of its quest
// type, the rows reached through the activity's row interface (a stand-in row here), the last
// finished quest's rewards apart, a claimed quest's row removed, and the countdown that closes the
// screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/offers/RechargeShopActivityView.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "ui/framework/ActivityQuestRowSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = RechargeShop60253View;

// The activity feature's row as its interface promises it: it shows the quest it is given.
class StandInQuestRow : public QXRefBehaviour, public IActivityQuestRow {
  public:
    void ShowQuest(const Quest& quest) override { shown = quest; }
    Quest ShownQuest() const override { return shown; }
    void OnFunction(int32_t) {}
    Quest shown;
};

ActivityQuest Quest(int32_t id, int8_t state, int32_t reward = 0) {
    auto q = std::make_shared<msg::ActivityQuestMsgResponse>(id, "Quest " + std::to_string(id));
    q->set_QuestState(state);
    if (reward) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
        r->set_Resource_id(reward);
        r->set_Num(1);
        q->set_ResourceList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    return q;
}

msg::ActivityQuestResponse Quests(std::optional<int32_t> type, std::vector<ActivityQuest> list,
                                  int32_t cd = 0) {
    msg::ActivityQuestResponse r;
    if (type) r.set_QuestType(*type);
    r.set_ActivityQuestMsgList(std::make_shared<std::vector<ActivityQuest>>(std::move(list)));
    if (cd) r.set_Cd_time(cd);
    return r;
}

class RechargeShopActivityTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        view = Open<View>(View::SceneId);
    }
    void RegisterFeature() override {
        RegisterAll();
        engine::ComponentTypes::RegisterOnce<StandInQuestRow>("OperationConcreteActivityItem");
    }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, View::kListPanel, View::kLastFinishedPanel, ItemData6::TemplateId};
    }
    static void Show(const msg::ActivityQuestResponse& r) { Route(440, r, 6); }
    // The quest ids of the shown rows of a panel, in row order.
    template <class Panel>
    std::vector<int32_t> Rows() {
        std::vector<int32_t> out;
        auto at = view->_panleDict.find(Panel::TemplateId);
        auto* panel =
            at == view->_panleDict.end() ? nullptr : dynamic_cast<Panel*>(at->second.Get());
        if (!panel) return {-1};
        for (const auto& row : panel->items) {
            auto* r = row ? dynamic_cast<StandInQuestRow*>(row.Get()) : nullptr;
            if (r && r->gameObject().activeSelf() && r->shown)
                out.push_back(r->shown->get_QuestID());
        }
        return out;
    }
    bool PanelShown(int32_t id) {
        auto at = view->_panleDict.find(id);
        return at != view->_panleDict.end() && at->second && at->second->gameObject().activeSelf();
    }
    std::string Text(int32_t id) { return Ext::GetText(*view->RefData(), id); }
    Ref<View> view;
};

TEST_F(RechargeShopActivityTest, TheCountdownClosesTheScreenAndALaterRecordKeepsIt) {
    ASSERT_TRUE(view);
    auto first = Quests(View::kListPanel, {Quest(1, 1)}, 2);
    first.set_Desc("Top up [b]now[/b]");
    Show(first);
    EXPECT_EQ(Text(View::kDesc), "Top up [b]now[/b]");
    EXPECT_EQ(Text(View::kCountdown), Utils::GetTimeHHMMSS(2, false, 1, false));
    Show(Quests(View::kListPanel, {Quest(1, 1)}, 50));
    ::qx::testing::StepSeconds(1.0);
    Frames(1);
    EXPECT_EQ(Text(View::kCountdown), Utils::GetTimeHHMMSS(1, false, 1, false));
    EXPECT_TRUE(SceneMgr::Instance().Get(View::SceneId));
    // The tick that shows 0 ends the countdown and closes the screen.
    ::qx::testing::StepSeconds(1.0);
    Frames(4);
    EXPECT_FALSE(SceneMgr::Instance().Get(View::SceneId));
}

// The activity ends at its time: a game running at twice its pace does not close it early.
TEST_F(RechargeShopActivityTest, TheCountdownRunsOnRealSeconds) {
    ASSERT_TRUE(view);
    engine::Time::set_timeScale(2.f);
    Show(Quests(View::kListPanel, {Quest(1, 1)}, 2));
    ::qx::testing::StepSeconds(1.0);
    Frames(1);
    const std::string shown = Text(View::kCountdown);
    const bool open = SceneMgr::Instance().Get(View::SceneId) != nullptr;
    engine::Time::set_timeScale(1.f);
    EXPECT_EQ(shown, Utils::GetTimeHHMMSS(1, false, 1, false));
    EXPECT_TRUE(open);
}

TEST_F(RechargeShopActivityTest, EachQuestTypeHasItsPanelAndAClaimRemovesItsRow) {
    ASSERT_TRUE(view);
    Show(Quests(View::kListPanel, {Quest(1, 1), Quest(2, 2), Quest(3, 3)}, 100));
    EXPECT_EQ(Rows<RechargeShop6025301Panel>(), (std::vector<int32_t>{1, 2, 3}));
    // A claim answer: the quest's row goes, nothing else changes.
    msg::ActivityQuestResponse claimed;
    claimed.set_QuestID(2);
    Show(claimed);
    EXPECT_EQ(Rows<RechargeShop6025301Panel>(), (std::vector<int32_t>{1, 3}));
    claimed.set_QuestID(99);
    Show(claimed);
    EXPECT_EQ(Rows<RechargeShop6025301Panel>(), (std::vector<int32_t>{1, 3}));
    // The other kind: the first panel hides, the second loads and shows.
    Show(Quests(View::kLastFinishedPanel, {Quest(4, 1)}));
    EXPECT_FALSE(PanelShown(View::kListPanel));
    EXPECT_TRUE(PanelShown(View::kLastFinishedPanel));
    EXPECT_EQ(Rows<RechargeShop6025302Panel>(), (std::vector<int32_t>{4}));
    // Back: the first panel is reused and filled again.
    Show(Quests(View::kListPanel, {Quest(5, 1)}));
    EXPECT_TRUE(PanelShown(View::kListPanel));
    EXPECT_EQ(Rows<RechargeShop6025301Panel>(), (std::vector<int32_t>{5}));
}

// Another quest type arriving while the first panel still loads: only the later panel shows.
TEST_F(RechargeShopActivityTest, APanelThatArrivesAfterTheTypeChangedStaysHidden) {
    ASSERT_TRUE(view);
    Route(440, Quests(View::kLastFinishedPanel, {Quest(1, 1)}, 100), 0);
    Show(Quests(View::kListPanel, {Quest(2, 1)}));
    Frames(6);
    EXPECT_TRUE(PanelShown(View::kListPanel));
    EXPECT_FALSE(PanelShown(View::kLastFinishedPanel));
    EXPECT_EQ(Rows<RechargeShop6025301Panel>(), (std::vector<int32_t>{2}));
}

TEST_F(RechargeShopActivityTest,
       TheLastFinishedQuestsRewardsShowApartAndFinishedQuestsAreNotListed) {
    ASSERT_TRUE(view);
    Show(Quests(View::kLastFinishedPanel,
                {Quest(1, 2, 301), Quest(2, 1), Quest(3, 2, 303), Quest(4, 3)}));
    EXPECT_EQ(Rows<RechargeShop6025302Panel>(), (std::vector<int32_t>{2, 4}));
    auto* panel =
        dynamic_cast<RechargeShop6025302Panel*>(view->_panleDict[View::kLastFinishedPanel].Get());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->itemData6s.size(), 1u);
    auto shown =
        std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(panel->itemData6s[0]->Response());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->get_Resource_id(), 303);
}

TEST_F(RechargeShopActivityTest, ListsOfOtherQuestTypesAndTheGotoMessage) {
    ASSERT_TRUE(view);
    // A claim answer before any list starts no countdown (none would close the screen at once).
    msg::ActivityQuestResponse claimed;
    claimed.set_QuestID(7);
    Show(claimed);
    ::qx::testing::StepSeconds(1.0);
    Frames(2);
    EXPECT_FALSE(view->_residueTime);
    EXPECT_TRUE(SceneMgr::Instance().Get(View::SceneId));
    // The activity hub's and the fund's lists share the answer: another type loads nothing.
    Show(Quests(670100201, {Quest(1, 1)}, 5));
    EXPECT_TRUE(view->_panleDict.empty());
    EXPECT_FALSE(view->_residueTime);
    view->HandleGotoMsg("[ff0000]Today[-]");
    EXPECT_EQ(Text(View::kGotoText), "[ff0000]Today[-]");
    // Without a type no panel is known yet: the list waits.
    Show(Quests(std::nullopt, {Quest(1, 1)}, 30));
    EXPECT_TRUE(view->_panleDict.empty());
    EXPECT_GE(view->_residueTime.value_or(-1), 29);
}

}  // namespace
}  // namespace qx::features::shop::test
