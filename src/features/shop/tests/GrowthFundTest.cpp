// The growth fund as the client runs it: one button per fund with its guide id and countdown,
// the layout for the number of funds, the selected fund's texts and quest rows, buying through
// the payment manager, state updates from the server, and claimed quests leaving.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/offers/GrowthFundView.h"
#include "features/shop/tests/PayOrders.h"
#include "protocol/QX8_FundRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = GrowthFundView;

// Builds a quest whose other values follow from its id, so a check can work them out: quest 5 gets
// group 45 and resource 305. State 1 means it can be claimed.
FundQuestPtr Quest(int32_t id, int8_t state) {
    auto q = std::make_shared<msg::ActivityQuestMsgResponse>(id, "Quest " + std::to_string(id));
    q->set_QuestDesc("Reach level " + std::to_string(id));
    q->set_QuestState(state);
    q->set_QuestType(9);
    q->set_Group_id(40 + id);
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
    r->set_Resource_id(300 + id);
    r->set_Num(1);
    q->set_ResourceList(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    return q;
}

// Builds an unsaved fund record with its quests. The description holds two texts parted by #, and
// an empty quest list gives an empty vector, not a null pointer.
FundPtr Fund(const std::string& name, int32_t endTime, int8_t state,
             const std::vector<int32_t>& quests, const std::string& desc = "Buy now#and gain later",
             const std::string& awards = "x5") {
    auto f = std::make_shared<msg::FundInfo>();
    f->set_GroupName(name);
    f->set_EndTime(endTime);
    f->set_State(state);
    f->set_FundDesc(desc);
    f->set_AwardDesc(awards);
    f->set_PriceStr("$ 12");
    f->set_Price(12);
    // Ties the goods id to the end time, so funds can be told apart in an order: 500 gives 8800
    // and 777 gives 8877.
    f->set_GoodsId(8800 + endTime % 100);
    auto list = std::make_shared<std::vector<FundQuestPtr>>();
    // Odd quest ids can be claimed (state 1), even ones cannot (state 0).
    for (int32_t q : quests) list->push_back(Quest(q, q % 2 == 1 ? 1 : 0));
    f->set_QuestList(list);
    return f;
}

// Kind 0 carries the full list and kind 2 a change of state. The map holds the same fund pointers
// the test passed in, and a repeated key would replace the earlier fund.
msg::QX8_FundResponse Funds(int8_t kind, const std::vector<std::pair<int8_t, FundPtr>>& funds) {
    msg::QX8_FundResponse r(kind);
    auto map = std::make_shared<View::FundMap>();
    for (const auto& [key, f] : funds) map->insert_or_assign(key, f);
    r.set_FundMap(map);
    return r;
}

class GrowthFundTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The recorded calls are static and outlive a test, so they are cleared before the view
        // opens; otherwise an earlier test's orders could be counted here.
        device::SdkPeer::ClearCalls();
        view = Open<View>(View::SceneId);
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, ResourceTemplateContrl::TemplateId, ItemData6::TemplateId};
    }
    bool Shown(int32_t id) {
        auto go = view->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    std::string Text(int32_t id) { return Ext::GetText(*view->RefData(), id); }
    // The quest ids of the rows on show, in row order.
    std::vector<int32_t> Rows() {
        std::vector<int32_t> out;
        // view->items can hold empty, hidden or unfilled rows, so a row counts when it is active
        // and has a quest.
        for (const auto& row : view->items)
            if (row && row->gameObject().activeSelf() && row->Response)
                out.push_back(row->Response->get_QuestID());
        return out;
    }
    // Copies the fund requests out of the queue and empties it. Requests of other types are
    // dropped.
    std::vector<msg::QX8_FundRequest> Sent() {
        std::vector<msg::QX8_FundRequest> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_FundRequest>(rw->request))
                out.push_back(*r);
        return out;
    }
    // Opened in SetUp with no funds routed yet. It is empty if opening failed, so each test
    // asserts on it first.
    Ref<View> view;
};

TEST_F(GrowthFundTest, EachFundGetsAButtonWithItsGuideIdAndTheLayoutForTheirNumber) {
    ASSERT_TRUE(view);
    // The keys arrive as 3, 1, 2, and the buttons must follow that order, not the order of the
    // keys.
    Route(567, Funds(0, {{3, Fund("Bronze", 500, 0, {1})},
                         {1, Fund("Silver", 600, 0, {2})},
                         {2, Fund("Gold", 700, 0, {3})}}));
    ASSERT_EQ(view->buttons.size(), 3u);
    const char* names[] = {"Bronze", "Silver", "Gold"};
    for (int i = 0; i < 3; ++i) {
        auto& b = *view->buttons[i];
        // The guide id counts from the button's position: Bronze has key 3 but stands first, so it
        // gets 6023401.
        EXPECT_EQ(b.gameObject().GetComponent<QXUIEventTrigger>()->Guid(), 6023401 + i);
        EXPECT_EQ(Ext::GetText(*b.RefData(), GrowthFundButtonItem::kName), names[i]);
    }
    // Element 25 is the layout for three funds; the list of two below switches to element 24.
    EXPECT_TRUE(Shown(25));
    // With no press made, the first fund is selected, and the rows are its quests.
    EXPECT_EQ(view->current.Raw(), view->buttons[0].Raw());
    EXPECT_EQ(Rows(), (std::vector<int32_t>{1}));

    Route(567, Funds(0, {{1, Fund("Iron", 800, 0, {4})}, {2, Fund("Jade", 900, 0, {5})}}));
    // A new full list replaces the old one: the third button goes, and the selection is on the
    // first fund again, so quest 4 is shown.
    ASSERT_EQ(view->buttons.size(), 2u);
    EXPECT_FALSE(Shown(25));
    EXPECT_TRUE(Shown(24));
    EXPECT_EQ(view->buttons[1]->gameObject().GetComponent<QXUIEventTrigger>()->Guid(), 6023402);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{4}));
    // A state update before any list, or of another kind, changes nothing.
    Route(567, Funds(5, {{1, Fund("Iron", 1, 1, {})}}));
    // The update carried state 1 for a key that exists, so a state still at 0 shows that kind 5
    // was ignored.
    EXPECT_EQ(view->fundMap->at(1)->get_State(), 0);
}

TEST_F(GrowthFundTest, TheSelectedFundCountsDownEverySecondAndStopsAtZero) {
    ASSERT_TRUE(view);
    // Routing with 0 frames lets the check read the text before the countdown has taken its first
    // step.
    Route(567, Funds(0, {{1, Fund("Short", 3, 0, {1})}, {2, Fund("Long", 90000, 0, {2})}}), 0);
    EXPECT_EQ(Text(View::kCountdown), Utils::GetTimeHHMMSS(3, false, 1));
    // The first step from 3 to 2 comes within these two frames, without a call to StepSeconds.
    Frames(2);
    EXPECT_EQ(Text(View::kCountdown), Utils::GetTimeHHMMSS(2, false, 1));
    // The text reaches 0 after two more steps and must stay there, not go negative, for the last
    // two.
    for (int32_t left : {1, 0, 0, 0}) {
        ::qx::testing::StepSeconds(1.0);
        Frames(1);
        EXPECT_EQ(Text(View::kCountdown), Utils::GetTimeHHMMSS(left, false, 1));
    }
    // EndTime is the number of seconds left, and the countdown writes it back into the fund
    // record.
    EXPECT_EQ(view->fundMap->at(1)->get_EndTime(), 0);
    // The other fund counted down too, in its own record.
    EXPECT_LT(view->fundMap->at(2)->get_EndTime(), 90000);
    // A range is used because the exact number of steps taken is not what matters; the fund need
    // only have lost a few seconds.
    EXPECT_GT(view->fundMap->at(2)->get_EndTime(), 89990);
    // The text must be right straight after the selection, so no frame runs in between.
    view->buttons[1]->OnFunction();
    EXPECT_EQ(Text(View::kCountdown),
              Utils::GetTimeHHMMSS(view->fundMap->at(2)->get_EndTime(), false, 1));
}

TEST_F(GrowthFundTest, SelectingAFundShowsItsTextsAndItsQuestsInOrder) {
    ASSERT_TRUE(view);
    Route(567, Funds(0, {{1, Fund("Open", 500, 0, {7, 3, 5}, "Buy [b]now[/b]#gain", "x9")},
                         {2, Fund("Bought", 500, 1, {2}, "Whole text", "")}}));
    // The quests were given as 7, 3, 5 and must be shown by rising id.
    EXPECT_EQ(Rows(), (std::vector<int32_t>{3, 5, 7}));
    // The text before # goes to kDesc with its markup kept, and the text after it goes to kDesc2.
    EXPECT_EQ(Text(View::kDesc), "Buy [b]now[/b]");
    EXPECT_EQ(Text(View::kDesc2), "gain");
    EXPECT_TRUE(Shown(View::kAwardDesc));
    for (int32_t id : {View::kCountdown, View::kDesc, View::kBuy}) EXPECT_TRUE(Shown(id)) << id;
    // A row shows whether it can be claimed.
    for (const auto& row : view->items) {
        if (!row || !row->Response) continue;
        auto t = row->RefData();
        // Just one of the two marks may show on a row. Ids 3, 5 and 7 are odd, so Quest gave them
        // state 1.
        const bool claimable = row->Response->get_QuestState() == 1;
        EXPECT_EQ(t->GetEngineElementSceneObject(GrowthFundItem::kClaimable)->activeSelf(),
                  claimable);
        EXPECT_EQ(t->GetEngineElementSceneObject(GrowthFundItem::kNotYet)->activeSelf(),
                  !claimable);
    }

    // The second fund has state 1, so the parts that offer it for sale are hidden.
    view->buttons[1]->OnFunction();
    Frames(2);
    for (int32_t id : {View::kCountdown, View::kDesc, View::kAwardDesc, View::kBuy})
        EXPECT_FALSE(Shown(id)) << id;
    // Text also reads hidden elements. A description without # goes whole into kDesc, and kDesc2
    // keeps the text of the fund selected before.
    EXPECT_EQ(Text(View::kDesc), "Whole text");
    EXPECT_EQ(Text(View::kDesc2), "gain");
    EXPECT_EQ(Rows(), (std::vector<int32_t>{2}));
    EXPECT_EQ(view->current.Raw(), view->buttons[1].Raw());
}

TEST_F(GrowthFundTest, BuyingPaysTheSelectedFundOnceAndTheServersStateRedrawsIt) {
    ASSERT_TRUE(view);
    // No fund: the buy button is the layout shown, and it pays nothing.
    Route(567, Funds(0, {}));
    EXPECT_TRUE(view->buttons.empty());
    EXPECT_TRUE(Shown(View::kBuy));
    // With an empty list there is no selected fund, and the press must cope with that.
    view->OnFunction();
    Frames(2);
    EXPECT_TRUE(TakeOrders().empty());

    Route(567, Funds(0, {{1, Fund("Open", 500, 0, {1})}, {2, Fund("Other", 777, 0, {2})}}));
    view->OnFunction();
    Frames(2);
    // The order has the first fund's price 12 and goods id 8800 + 500 % 100 = 8800. The other
    // fund's 8877 must not appear.
    EXPECT_EQ(TakeOrders(), (std::vector<Order>{{"12", "8800", "0"}}));

    // The server reports the fund bought: the screen redraws it, and the key pays nothing more.
    Route(567, Funds(2, {{1, Fund("", 0, 1, {})}, {9, Fund("", 0, 1, {})}}));
    // The update is matched by key: fund 1 takes the new state and fund 2 keeps its own. Key 9
    // belongs to no fund in the list and must do no harm.
    EXPECT_EQ(view->fundMap->at(1)->get_State(), 1);
    EXPECT_EQ(view->fundMap->at(2)->get_State(), 0);
    EXPECT_FALSE(Shown(View::kBuy));
    EXPECT_FALSE(Shown(View::kCountdown));
    view->OnFunction();
    Frames(2);
    EXPECT_TRUE(TakeOrders().empty());
}

TEST_F(GrowthFundTest, AClaimIsSentAndTheClaimedQuestLeavesEveryFund) {
    ASSERT_TRUE(view);
    // Both funds hold the same quest object, so one claim has to remove it from two lists, one of
    // which is not on show.
    auto shared = Quest(5, 1);
    auto one = Fund("One", 500, 1, {3});
    auto two = Fund("Two", 500, 1, {});
    one->get_QuestList()->push_back(shared);
    two->get_QuestList()->push_back(shared);
    Route(567, Funds(0, {{1, one}, {2, two}}));
    EXPECT_EQ(Rows(), (std::vector<int32_t>{3, 5}));
    // Drops what was sent so far, so the check below counts the claim alone.
    feed::TakeRequests();
    // Rows stand in order of id, so row 1 is quest 5.
    view->items[1]->OnFunction();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get_ReqType(), 1);
    EXPECT_EQ(sent[0].get_QuestId(), 5);
    EXPECT_EQ(sent[0].get_QuestType(), 9);
    // The group is 40 + 5, as Quest set it; the claim sends the quest's own type and group along
    // with its id.
    EXPECT_EQ(sent[0].get_GroupId(), 45);

    msg::ActivityQuestResponse other;
    other.set_QuestID(99);
    Route(440, other);
    // Quest 99 is in no fund, so nothing leaves. Quest 5 is still there too: sending the claim
    // does not remove it, the server's answer does.
    EXPECT_EQ(Rows(), (std::vector<int32_t>{3, 5}));

    msg::ActivityQuestResponse claimed;
    claimed.set_QuestID(5);
    Route(440, claimed);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{3}));
    EXPECT_EQ(view->fundMap->at(1)->get_QuestList()->size(), 1u);
    // Fund 2 is not selected, yet its list must be empty as well, or the claimed quest would show
    // once that fund is chosen.
    EXPECT_TRUE(view->fundMap->at(2)->get_QuestList()->empty());
}

}  // namespace
}  // namespace qx::features::shop::test
