/*
 * Checks the quest ordering rule on plain lists first, then the award panel that displays it.
 * Small quest records go in through Init or UpdateData, and the result is read back from the
 * instantiated rows, not from the records. The panel test carries one panel through a first list,
 * a claim, later updates and a second list, so its steps build on each other and their order
 * matters.
 */
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/campaign/challenges/GrottoChallengeAward.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "protocol/MagicCaveRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

// State 1 is claimable, 0 is not yet done and 2 is claimed. The award amount is ten times the id,
// so quest 4 carries 40.
QuestPtr Quest(int32_t id, int8_t state) {
    auto q = std::make_shared<msg::MagicCaveQuest>(id, "Quest " + std::to_string(id),
                                                   std::string("Climb"), state);
    auto award = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    award->set_Num(id * 10);
    q->set_ResourceList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{award}));
    return q;
}

std::vector<int32_t> Ids(const std::vector<QuestPtr>& quests) {
    std::vector<int32_t> out;
    out.reserve(quests.size());
    for (const auto& q : quests) out.push_back(q->get_QuestID());
    return out;
}

// Ranks run 1, 0, 2 rather than by the number itself. In the first case 2 and 4 are claimable, 3
// is unfinished and 1 is claimed, giving 2, 4, 3, 1. The last case keeps an empty list legal.
TEST(MagicCaveQuestOrderTest, ClaimableFirstClaimedLastEachByIdWithin) {
    struct Case {
        std::vector<QuestPtr> quests;
        std::vector<int32_t> order;
    };
    for (auto c : {Case{{Quest(3, 0), Quest(1, 2), Quest(2, 1), Quest(4, 1)}, {2, 4, 3, 1}},
                   Case{{Quest(5, 2), Quest(2, 2), Quest(9, 0)}, {9, 2, 5}},
                   Case{{Quest(7, 0), Quest(6, 0)}, {6, 7}}, Case{{}, {}}}) {
        SortMagicCaveQuests(c.quests);
        EXPECT_EQ(Ids(c.quests), c.order);
    }
}

class GrottoQuestPanelTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        auto root = engine::Template::Parse(
                        uitest::ContentTemplate(GrottoChallengeAwardPanel::TemplateId), "panel")
                        ->Instantiate(nullptr);
        ASSERT_TRUE(root);
        panel_ = root->GetComponent<GrottoChallengeAwardPanel>();
        ASSERT_TRUE(panel_);
        // Let the panel settle before the queue is emptied, so that the later count of one request
        // covers the claim alone.
        Frames(2);
        feed::DropRequests();
    }
    // The names of the shown rows in the order the list lays them out.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        auto list = panel_->RefData()->GetEngineElementTransform(GrottoChallengeAwardPanel::kList);
        for (int i = 0; i < list->childCount(); ++i) {
            auto& child = list->GetChild(i)->gameObject();
            // Hidden rows are skipped, so a view left over from a longer list does not count as
            // shown.
            if (!child.activeSelf()) continue;
            if (auto item = child.GetComponent<GrottoChallengeAwardItem>())
                out.push_back(Ext::GetText(*item->RefData(), GrottoChallengeAwardItem::kName));
        }
        return out;
    }
    Ref<GrottoChallengeAwardPanel> panel_;
};

TEST_F(GrottoQuestPanelTest, ClaimsMoveToTheEndAndOnlyAClaimableQuestClaims) {
    std::vector<QuestPtr> quests{Quest(3, 0), Quest(1, 2), Quest(2, 1), Quest(4, 1)};
    panel_->Init(quests);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Quest 2", "Quest 4", "Quest 3", "Quest 1"}));
    auto& items = panel_->Items();
    ASSERT_EQ(items.size(), 4u);
    // The views stand in sorted order: items[0] is quest 2, items[2] is quest 3 and items[3] is
    // the claimed quest 1.
    auto table = items[0]->RefData();
    EXPECT_EQ(Ext::GetText(*table, GrottoChallengeAwardItem::kState), "Done: claim it");
    EXPECT_EQ(Ext::GetText(*items[2]->RefData(), GrottoChallengeAwardItem::kState), "Not yet done");
    auto claim = [](const Ref<GrottoChallengeAwardItem>& item) {
        return item->RefData()->ProbeEngineElement<QXUIEventTrigger>(
            GrottoChallengeAwardItem::kClaim);
    };
    ASSERT_TRUE(claim(items[0]));
    EXPECT_EQ(claim(items[0])->State(), QXUITriggerState::Normal);
    EXPECT_EQ(claim(items[3])->State(), QXUITriggerState::ShowButDisable);

    // Tapping the claimable row has to send exactly one request, carrying that row's quest id.
    items[0]->OnFunction();
    const auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    auto request = std::dynamic_pointer_cast<msg::MagicCaveRequest>(sent[0]->request);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->get_ReqType(), GrottoChallengeAwardItem::kClaimKind);
    EXPECT_EQ(request->get_Quest_id(), 2);

    // The claim answer moves quest 2 to the bottom; another state refreshes it in place; an
    // unknown quest changes nothing.
    panel_->UpdateData(Quest(2, 2));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Quest 4", "Quest 3", "Quest 1", "Quest 2"}));
    EXPECT_EQ(Ext::GetText(*items.back()->RefData(), GrottoChallengeAwardItem::kState), "Claimed");
    // Quest 3 becomes claimable here, and a full sort would now give 3, 4, 1, 2. The unchanged
    // order shows that this update does not sort the list again.
    panel_->UpdateData(Quest(3, 1));
    panel_->UpdateData(Quest(99, 2));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Quest 4", "Quest 3", "Quest 1", "Quest 2"}));

    // A new list puts every view back into its order.
    std::vector<QuestPtr> again{Quest(1, 1), Quest(2, 0)};
    // Two quests replace four, and quest 2 goes from claimed back to unfinished. The two surplus
    // rows must disappear and the last claim's position must not linger.
    panel_->Init(again);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Quest 1", "Quest 2"}));
}

}  // namespace
}  // namespace qx::features::campaign::test
