/*
 * Feeds hand-built quest lists to the activity hub and checks the two panels that show one quest
 * at a time. OpenHub must come first: it opens the hub and routes in the entries that Quest
 * builds, after which ShownPanel finds the panel on screen. Claiming is tested in two halves, with
 * Taken reading what a button sent and Claimed routing in the answer, so a test can use either
 * half without the other.
 */
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "features/activity/hub/OperationalActivityView.h"
#include "features/activity/hub/SingleQuestPanels.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// The hub with groups of the two single-quest show types: group 301 (type 2) holds quests 8001
// (open, two awards) and 8002 (claimable), group 302 (type 3) quest 8101 (claimable).
class SingleQuestPanelTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        auto ids = ActivityFixture::Templates();
        for (int32_t id :
             {OperationalActivityPanelTwo::TemplateId, OperationalActivityPanelThree::TemplateId,
              ResourceTemplateContrl::TemplateId})
            ids.push_back(id);
        return ids;
    }
    Ref<OperationalActivityView> hub;
    // The states differ from those of the seven-day quests: here 1 is open and 2 is claimable, so
    // only 2 gets the progress text 1/1. Awards get the amounts 1, 2 and so on, and an awards
    // count of 0 gives an empty list, not a null one.
    static QuestEntry Quest(int32_t id, int32_t group, int8_t type, int8_t state, int awards) {
        auto q = std::make_shared<msg::ActivityQuestMsgResponse>(id, "quest" + std::to_string(id));
        q->set_Group_id(group);
        q->set_Show_type(type);
        q->set_QuestState(state);
        q->set_QuestDesc("Do " + std::to_string(id));
        q->set_QuestTargetProgressDesc(std::string(state == 2 ? "1/1" : "0/1"));
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        for (int k = 0; k < awards; ++k) {
            auto a = std::make_shared<msg::QX8_ResourceResponse>();
            a->set_Num(k + 1);
            list->push_back(a);
        }
        q->set_ResourceList(list);
        return q;
    }
    // RespType 0 carries the whole list. The order of quests matters, because panel two shows the
    // first quest of its group.
    void OpenHub(std::vector<QuestEntry> quests) {
        hub = Open<OperationalActivityView>(OperationalActivityView::SceneId);
        ASSERT_TRUE(hub);
        msg::ActivityQuestResponse list;
        list.set_RespType(0);
        list.set_ActivityQuestMsgList(std::make_shared<std::vector<QuestEntry>>(quests));
        FeatureScreenFixture::Route(devserver::ActivityWorld::kQuestResponse, list, 20);
        Frames(10);
    }
    // Routes in only the answer to a claim, with RespType 1 and the quest's id, so no button has
    // to be pressed first.
    void Claimed(int32_t questId) {
        msg::ActivityQuestResponse r;
        r.set_RespType(1);
        r.set_QuestID(questId);
        FeatureScreenFixture::Route(devserver::ActivityWorld::kQuestResponse, r, 10);
    }
    template <class Panel>
    Ref<Panel> ShownPanel() {
        // activeInHierarchy is also false when a parent is hidden, so a panel that is active
        // itself but sits under a hidden object does not count as shown.
        for (auto& p : engine::FindObjectsOfType<Panel>())
            if (p->gameObject().activeInHierarchy()) return Ref<Panel>(p.Get());
        return {};
    }
    std::vector<std::shared_ptr<msg::ActivityQuestRequest>> Taken() {
        std::vector<std::shared_ptr<msg::ActivityQuestRequest>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto c = std::dynamic_pointer_cast<msg::ActivityQuestRequest>(rw->request))
                out.push_back(c);
        return out;
    }
};

TEST_F(SingleQuestPanelTest, PanelTwoShowsTheGroupsFirstQuestWithItsAwards) {
    // 8001 is open and 8002 claimable, yet 8001 is shown: the panel goes by the order of the list,
    // not by state as the seven-day panel does.
    OpenHub({Quest(8001, 301, 2, 1, 2), Quest(8002, 301, 2, 2, 1), Quest(8101, 302, 3, 2, 0)});
    auto two = ShownPanel<OperationalActivityPanelTwo>();
    ASSERT_TRUE(two);
    auto& t = *two->RefData();
    EXPECT_EQ(Ext::GetText(t, OperationalActivityPanelTwo::kDesc), "Do 8001");
    EXPECT_EQ(Ext::GetText(t, SingleQuestPanel::kProgress), "0/1");
    EXPECT_TRUE(Shown(t, SingleQuestPanel::kGo));
    EXPECT_FALSE(Shown(t, SingleQuestPanel::kClaim));
    ASSERT_TRUE(two->ctrl);
    // Held on to so that the second showing can be compared with it: the same pointer means the
    // grid was reused, not replaced.
    auto grid = two->ctrl;
    EXPECT_EQ(grid->resourceTemplates.size(), 2u);
    EXPECT_FLOAT_EQ(grid->itemScale, OperationalActivityPanelTwo::kCellScale);
    // A second showing keeps its grid and only rebuilds it.
    two->OnData(std::make_shared<std::vector<QuestEntry>>(
        std::vector<QuestEntry>{Quest(8002, 301, 2, 2, 1)}));
    Frames(5);
    EXPECT_EQ(two->ctrl.Get(), grid.Get());
    EXPECT_TRUE(Shown(t, SingleQuestPanel::kClaim));
    EXPECT_FALSE(Shown(t, SingleQuestPanel::kGo));
}

TEST_F(SingleQuestPanelTest, AClaimedQuestGivesWayToTheNextOfItsGroup) {
    OpenHub({Quest(8002, 301, 2, 2, 1), Quest(8001, 301, 2, 1, 2), Quest(8101, 302, 3, 2, 0)});
    auto two = ShownPanel<OperationalActivityPanelTwo>();
    ASSERT_TRUE(two);
    // Key 2 claims the quest on show, which is 8002 because it comes first in this list.
    two->OnFunction(2);
    auto sent = Taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_QuestID(), 8002);
    EXPECT_EQ(sent[0]->get_QuestType(), 0);
    // A claim of a quest the panel does not show changes nothing.
    EXPECT_FALSE(two->GetLocalData(4242));
    // The answer takes 8002 away and 8001 follows in the same panel. Once 8001 is claimed too,
    // group 301 is empty and the hub moves on to group 302 with panel three.
    Claimed(8002);
    ASSERT_TRUE(ShownPanel<OperationalActivityPanelTwo>()) << "the group still holds 8001";
    EXPECT_EQ(two->cur->get_QuestID(), 8001);
    EXPECT_EQ(Ext::GetText(*two->RefData(), OperationalActivityPanelTwo::kDesc), "Do 8001");
    // The last quest of the group: its button goes and the next group's panel shows.
    Claimed(8001);
    EXPECT_FALSE(ShownPanel<OperationalActivityPanelTwo>());
    auto three = ShownPanel<OperationalActivityPanelThree>();
    ASSERT_TRUE(three);
    EXPECT_EQ(Ext::GetText(*three->RefData(), OperationalActivityPanelThree::kDesc), "Do 8101");
    EXPECT_TRUE(Shown(*three->RefData(), SingleQuestPanel::kClaim));
}

TEST_F(SingleQuestPanelTest, PanelThreeStartsWithItsGoButtonAndIgnoresKeysWithoutAQuest) {
    OpenHub({Quest(8101, 302, 3, 1, 0)});
    auto three = ShownPanel<OperationalActivityPanelThree>();
    ASSERT_TRUE(three);
    EXPECT_TRUE(Shown(*three->RefData(), SingleQuestPanel::kGo));
    EXPECT_FALSE(Shown(*three->RefData(), SingleQuestPanel::kClaim));
    // Drops the requests made while opening, so that the check below sees only what OnFunction
    // sends.
    Taken();
    three->cur = nullptr;
    three->OnFunction(2);
    EXPECT_TRUE(Taken().empty());
    // A list without a first quest must be accepted and leave cur null.
    three->OnData(std::make_shared<std::vector<QuestEntry>>());
    EXPECT_FALSE(three->cur) << "an empty group shows nothing";
}

}  // namespace
}  // namespace qx::features::activity::test
