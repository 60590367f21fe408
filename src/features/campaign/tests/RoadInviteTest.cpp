/*
 * Checks the ally invite list and the defending slot by building them from test templates and
 * feeding them data by hand. The list tests pass candidates through InitData, press one item's
 * invite button and wait for the view to leave the stack. The slot test needs no screen: it
 * instantiates the template alone and follows its add callback.
 */
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/campaign/challenges/DefendTroopsItem.h"
#include "features/campaign/challenges/RoadInvite.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

AllyPtr Ally(int32_t id, int8_t state) {
    auto a = std::make_shared<msg::Ally_Invite>();
    a->set_User_id(id);
    a->set_UserName("Ally " + std::to_string(id));
    // The power lies above the 32-bit range, so any narrowing on the way to the label would show:
    // ally 101 must read 5000000101.
    a->set_FightNum(int64_t{5000000000} + id);
    a->set_DungeonName(std::string("Reed Marsh"));
    a->set_State(state);
    return a;
}

// Looks at the object's own flag, not at its parents; an id the table does not hold counts as not
// shown.
bool Shown(const Ref<MultiplayerCampaignModeInviteItem>& item, int32_t id) {
    auto obj = item->RefData()->GetEngineElementSceneObject(id);
    return obj && obj->activeSelf();
}

class RoadInviteTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        loader->Add(MultiplayerCampaignModeInviteView::SceneId,
                    uitest::ContentTemplate(MultiplayerCampaignModeInviteView::SceneId));
        view_ = Open<MultiplayerCampaignModeInviteView>(MultiplayerCampaignModeInviteView::SceneId);
        ASSERT_TRUE(view_);
    }
    Ref<MultiplayerCampaignModeInviteView> view_;
};

TEST_F(RoadInviteTest, CandidatesShowTheirMarksAndAChoiceInvitesThenCloses) {
    view_->InitData(nullptr);
    EXPECT_TRUE(view_->Items().empty());
    std::vector<AllyPtr> allies;
    allies.reserve(12);
    // States cycle 0, 1, 2, so ids 100, 101 and 102 cover one state each.
    for (int32_t i = 0; i < 12; ++i) allies.push_back(Ally(100 + i, static_cast<int8_t>(i % 3)));
    view_->InitData(std::make_shared<std::vector<AllyPtr>>(allies));
    Frames(3);
    // Ten recycled views for twelve candidates.
    ASSERT_EQ(view_->Items().size(), 10u);
    // Items are looked up by user id, not by place, so the test does not rely on the order of the
    // recycled views.
    std::vector<Ref<MultiplayerCampaignModeInviteItem>> byState(3);
    for (const auto& item : view_->Items())
        if (item->userId >= 100 && item->userId < 103) byState[item->userId - 100] = item;
    // State 2 has neither mark, and it is the state pressed below.
    for (int32_t s = 0; s < 3; ++s) {
        ASSERT_TRUE(byState[s]) << s;
        EXPECT_EQ(Shown(byState[s], MultiplayerCampaignModeInviteItem::kStateZero), s == 0) << s;
        EXPECT_EQ(Shown(byState[s], MultiplayerCampaignModeInviteItem::kStateOne), s == 1) << s;
    }
    EXPECT_EQ(Ext::GetText(*byState[1]->RefData(), MultiplayerCampaignModeInviteItem::kPower),
              "5000000101");

    std::vector<int32_t> invited;
    view_->OnInvite = [&invited](int32_t id) { invited.push_back(id); };
    byState[2]->OnFunction(MultiplayerCampaignModeInviteItem::kInviteCode);
    EXPECT_EQ(invited, (std::vector<int32_t>{102}));
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(MultiplayerCampaignModeInviteView::SceneId); }, 60,
        scenetest::kFrame));
}

TEST_F(RoadInviteTest, WithoutTheRoadsActionAChoiceOnlyCloses) {
    view_->InitData(std::make_shared<std::vector<AllyPtr>>(std::vector<AllyPtr>{Ally(7, 0)}));
    Frames(3);
    ASSERT_FALSE(view_->Items().empty());
    // OnInvite was left unset, so the press must cope with an empty callback and still close the
    // view.
    view_->Items()[0]->OnFunction(MultiplayerCampaignModeInviteItem::kInviteCode);
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(MultiplayerCampaignModeInviteView::SceneId); }, 60,
        scenetest::kFrame));
}

TEST_F(RoadInviteTest, ADefendingSlotReportsOnlyItsAddPress) {
    auto root =
        engine::Template::Parse(uitest::ContentTemplate(DefendTroopsItem::TemplateId), "slot")
            ->Instantiate(nullptr);
    ASSERT_TRUE(root);
    auto slot = root->GetComponent<DefendTroopsItem>();
    ASSERT_TRUE(slot);
    auto shown = slot->RefData()->GetEngineElementSceneObject(DefendTroopsItem::kShown);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->activeSelf());
    // Null data is enough to bring up the kShown object.
    slot->SetQXThriftData(nullptr);
    EXPECT_TRUE(shown->activeSelf());
    // No action yet: nothing happens.
    slot->OnFunction(DefendTroopsItem::kAddKey);
    std::vector<int32_t> added;
    slot->Index = 4;
    slot->onAdd = [&added](DefendTroopsItem& item) { added.push_back(item.Index); };
    // Code 2 is not the add key, so the callback stays silent; the add key then reports once, with
    // the slot's own Index 4.
    slot->OnFunction(2);
    EXPECT_TRUE(added.empty());
    slot->OnFunction(DefendTroopsItem::kAddKey);
    EXPECT_EQ(added, (std::vector<int32_t>{4}));
}

}  // namespace
}  // namespace qx::features::campaign::test
