/*
 * Drives the duel list, the stage view and the strategy list through server answers and checks
 * both what they show and what they send. Tests build a GeneralOneVsOneResponse, whose constructor
 * argument tells the kind of answer, and Route hands it to the open view under kDuelAnswer.
 * Outgoing traffic is read back with DuelRequests, which empties the queue, so an expectation
 * covers what was sent since the last read or drop. A view has to be open before its answer is
 * routed.
 */
#include <string>
#include <vector>

#include "features/campaign/challenges/OneVsOne.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "protocol/GeneralOneVsOneRequest.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int16_t kDuelAnswer = 493;
constexpr int32_t kScroll = 20401, kSeal = 20402;

// The cost is a single resource record: item is what is paid with and need is how many. The name
// and the third argument derive from the id, so id 21 gives "Plan 21" and 300121.
StrategyPtr Strategy(int32_t id, int32_t item, int32_t need) {
    auto s = std::make_shared<msg::Strategy>(id, "Plan " + std::to_string(id), 300100 + id,
                                             std::string("d"));
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(3));
    r->set_Resource_id(item);
    r->set_Num(need);
    s->set_NeedResource(r);
    return s;
}

// A plain copy of the request fields the tests care about. The defaulted comparison goes member by
// member, with the strategies compared in order, so whole request lists can be checked with one
// EXPECT_EQ.
struct Asked {
    int8_t kind;
    int32_t general, parent;
    std::vector<int32_t> strategies;
    int8_t type;
    bool operator==(const Asked&) const = default;
};
// GoogleTest prints values through this when a comparison fails. The int8_t members are cast to
// int because a stream would write them as characters.
std::ostream& operator<<(std::ostream& o, const Asked& a) {
    o << "{" << int(a.kind) << " " << a.general << " " << a.parent << " [";
    for (int32_t s : a.strategies) o << s << " ";
    return o << "] " << int(a.type) << "}";
}

// Takes the whole queue: requests of other types are passed over and are gone afterwards as well.
// A second call returns just what was sent after the first.
std::vector<Asked> DuelRequests() {
    std::vector<Asked> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::GeneralOneVsOneRequest>(rw->request)) {
            Asked a{r->get_ReqType(),
                    r->get_General_id(),
                    r->get_Parent_general_id(),
                    {},
                    r->get_Strategy_type()};
            // A request without a list and one with an empty list both end up as {} here, so the
            // tests do not tell them apart.
            if (r->get_StrategyList()) a.strategies = *r->get_StrategyList();
            out.push_back(a);
        }
    return out;
}

class OneVsOneTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id : {GeneralOneVsView::SceneId, GeneralOneVsChildView::SceneId,
                           GeneralOneVsStrategyListView::SceneId, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        // 1001 is the one general given to the player here; the list test relies on 4444 not being
        // among them.
        Generals({{1001, "Vanguard", 50}});
        // Clears whatever the setup has queued, so the first read in a test starts with the view's
        // own requests.
        feed::DropRequests();
    }
    // Puts items in the bag by way of a decoded answer instead of writing the bag's state
    // directly. The record's first id is derived from the item, so 20401 gets 25401 and two items
    // do not collide. The ASSERT leaves just this helper on failure, not the calling test.
    static void Hold(int32_t item, int32_t num) {
        msg::QX8_PlayerBagResponse added;
        added.set_BagResponse(
            std::make_shared<msg::QX8_BagResponse>(item + 5000, 77, item, 3, num, 0, 0, 0));
        auto decoded = feed::Decode(307, added);
        ASSERT_TRUE(decoded);
        PlayerBagMgr::Instance().Update(*decoded);
    }
};

TEST_F(OneVsOneTest, TheListShowsRefreshesAndAnUnusableGeneralsDuel) {
    auto view = Open<GeneralOneVsView>(GeneralOneVsView::SceneId);
    ASSERT_TRUE(view);
    // Opening the view is enough to send one request of kind 0, with the other fields at zero or
    // empty.
    EXPECT_EQ(DuelRequests(), (std::vector<Asked>{{0, 0, 0, {}, 0}}));
    auto table = view->RefData();
    msg::GeneralOneVsOneResponse r(0);
    r.set_Refesh_times(2);
    r.set_Max_refesh_times(5);
    r.set_Need_gold(30);
    auto usable = std::make_shared<msg::FightAgainst>();
    usable->set_General_id(1001);
    usable->set_State(0);
    usable->set_Fighting_long(4321);
    auto missing = std::make_shared<msg::FightAgainst>();
    missing->set_General_id(4444);
    missing->set_State(0);
    // A power other than zero, so that the "0" expected in the second row can't simply be this
    // value passed through.
    missing->set_Fighting_long(999);
    r.set_FightAgainstList(
        std::make_shared<std::vector<DuelPtr>>(std::vector<DuelPtr>{usable, missing}));
    Route(kDuelAnswer, r);
    EXPECT_EQ(Ext::GetText(*table, GeneralOneVsView::kTimes), "Refreshes left: 2/5");
    EXPECT_EQ(Ext::GetText(*table, GeneralOneVsView::kPrice), "30");
    ASSERT_EQ(view->items.size(), 2u);
    EXPECT_EQ(Ext::GetText(*view->items[0]->RefData(), 2), "4321");
    EXPECT_EQ(Ext::GetText(*view->items[0]->RefData(), 3), "Ready to duel");
    EXPECT_EQ(Ext::GetText(*view->items[1]->RefData(), 2), "0");
    EXPECT_EQ(Ext::GetText(*view->items[1]->RefData(), 3), "Not available");
    // The refresh's price and a duel's power read with what they are.
    EXPECT_EQ(CaptionBefore(view->gameObject(),
                            *table->GetEngineElement<widgets::Label>(GeneralOneVsView::kPrice)),
              "Cost");
    EXPECT_EQ(CaptionBefore(view->items[0]->gameObject(),
                            *view->items[0]->RefData()->GetEngineElement<widgets::Label>(2)),
              "Power");
    // The rows come in from below and stand, once their tweens ran, a step apart on the list.
    Frames(60);
    // The first row must rest between -130 and 0, and the second more than 100 below it. Ranges
    // are used so that the check is on the spacing and not on exact layout numbers.
    const float y0 = view->items[0]->transform().localPosition().y;
    EXPECT_GT(y0, -130.f);
    EXPECT_LT(y0, 0.f);
    EXPECT_LT(view->items[1]->transform().localPosition().y, y0 - 100.f);
    // The staircase comes once: a second list keeps the rows where they are.
    const auto y = view->items[1]->transform().localPosition();
    Route(kDuelAnswer, r);
    EXPECT_EQ(view->items[1]->transform().localPosition().x, y.x);

    msg::GeneralOneVsOneResponse none(0);
    none.set_Refesh_times(0);
    none.set_Max_refesh_times(5);
    none.set_Need_gold(30);
    Route(kDuelAnswer, none);
    EXPECT_FALSE(Ext::GetVisiable(*table, GeneralOneVsView::kPrice));
    // With no refreshes left the price is hidden, yet the function still sends its request, now of
    // kind 2. The opening request was already taken above, so this is the sole entry.
    view->OnFunction(1);
    EXPECT_EQ(DuelRequests(), (std::vector<Asked>{{2, 0, 0, {}, 0}}));
}

TEST_F(OneVsOneTest, ChosenStrategiesGoWithTheFightAndTheConfirmFollowsTheChosenCost) {
    auto stage = Open<GeneralOneVsChildView>(GeneralOneVsChildView::SceneId);
    ASSERT_TRUE(stage);
    msg::GeneralOneVsOneResponse r(6);
    auto s1 = std::make_shared<msg::ChildFightAgainst>(1001, 70, static_cast<int8_t>(2));
    s1->set_Target_general_id(81);
    // The stage in state 1 comes second on purpose: the view must pick 82 by its state, as taking
    // the first entry would give 81.
    auto s2 = std::make_shared<msg::ChildFightAgainst>(1001, 70, static_cast<int8_t>(1));
    s2->set_Target_general_id(82);
    s2->set_Dungeon_general_name(std::string("Second bout"));
    r.set_ChildFightAgainstList(
        std::make_shared<std::vector<StagePtr>>(std::vector<StagePtr>{s1, s2}));
    Route(kDuelAnswer, r);
    ASSERT_TRUE(stage->currentData);
    EXPECT_EQ(stage->currentData->get_Target_general_id(), 82);
    // Both sides' level and power read with what they are.
    for (const auto& [id, caption] : std::vector<std::pair<int32_t, std::string>>{
             {11, "Level"}, {13, "Power"}, {21, "Level"}, {23, "Power"}}) {
        auto label = stage->RefData()->GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(label) << id;
        EXPECT_EQ(CaptionBefore(stage->gameObject(), *label), caption) << id;
    }

    // The second argument is the slot. Slots 1, 3 and 2 are filled in that order, then a null
    // strategy empties slot 2, which leaves 11 in slot 1 and 33 in slot 3. The request must list
    // them as {11, 33}, without a gap for the emptied slot.
    stage->OnSelectStrategy(Strategy(11, kScroll, 1), 1);
    stage->OnSelectStrategy(Strategy(33, kSeal, 1), 3);
    stage->OnSelectStrategy(Strategy(22, kSeal, 1), 2);
    stage->OnSelectStrategy(nullptr, 2);
    feed::DropRequests();
    stage->OnFunction(1);
    // 82 is the target of the current stage and 70 the parent id that both stages were built with.
    EXPECT_EQ(DuelRequests(), (std::vector<Asked>{{1, 82, 70, {11, 33}, 0}}));

    // The list: the first strategy's cost is shown, the chosen one's own item decides.
    Hold(kScroll, 5);
    auto list = Open<GeneralOneVsStrategyListView>(GeneralOneVsStrategyListView::SceneId);
    ASSERT_TRUE(list);
    list->strategyType = 2;
    std::vector<std::pair<StrategyPtr, int32_t>> chosen;
    list->select = [&](const StrategyPtr& s, int32_t t) { chosen.emplace_back(s, t); };
    msg::GeneralOneVsOneResponse strategies(4);
    strategies.set_StrategyList(std::make_shared<std::vector<StrategyPtr>>(
        std::vector<StrategyPtr>{Strategy(21, kScroll, 1), Strategy(22, kSeal, 2)}));
    Route(kDuelAnswer, strategies);
    ASSERT_EQ(list->items.size(), 2u);
    auto confirm = [&] {
        return list->RefData()
            ->ProbeEngineElement<QXUIEventTrigger>(GeneralOneVsStrategyListView::kConfirm)
            ->State();
    };
    // The second strategy needs 2 seals and the bag holds none, so confirm is disabled. The first
    // needs 1 scroll out of 5 held, so confirm becomes usable again.
    list->OnSelectStrategy(list->items[1]);
    EXPECT_EQ(confirm(), QXUITriggerState::ShowButDisable);  // no seals, scrolls enough
    list->OnSelectStrategy(list->items[0]);
    EXPECT_EQ(confirm(), QXUITriggerState::Normal);
    list->OnFunction(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].first->get_Strategy_id(), 21);
    // The list passes back its own strategyType, set to 2 above, so that the receiver knows which
    // slot the choice is for.
    EXPECT_EQ(chosen[0].second, 2);
}

// Another stage shown while the drop grid is still on its way: the grid that comes shows the
// drops of the stage on show, not those of the stage that first asked for it.
TEST_F(OneVsOneTest, AStageShownWhileTheDropGridLoadsGetsItsOwnDrops) {
    auto stage = Open<GeneralOneVsChildView>(GeneralOneVsChildView::SceneId);
    ASSERT_TRUE(stage);
    auto make = [](int32_t target, int8_t state, const std::string& drop) {
        auto s = std::make_shared<msg::ChildFightAgainst>(1001, 70, state);
        s->set_Target_general_id(target);
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Resource(drop);
        r->set_Num(1);
        s->set_DropResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
        return s;
    };
    auto first = make(81, 2, "Gem"), second = make(82, 1, "Jade");
    // Held from here on and not earlier, because the view's own content comes through the same
    // loader. The answer routed below then shows stage 82 while the grid's load stays pending.
    loader->hold = true;
    msg::GeneralOneVsOneResponse r(6);
    r.set_ChildFightAgainstList(
        std::make_shared<std::vector<StagePtr>>(std::vector<StagePtr>{first, second}));
    Route(kDuelAnswer, r);
    ASSERT_TRUE(stage->currentData);
    ASSERT_EQ(stage->currentData->get_Target_general_id(), 82);
    // Order matters: 82 has asked for the grid, 81 is now put on show, and the load is released
    // after that. The grid must therefore hold "Gem" from 81 and not "Jade" from 82.
    stage->UpdateData(first);
    loader->Release();
    Frames(10);
    auto mount = stage->RefData()->GetEngineElementTransform(GeneralOneVsChildView::kDrops);
    ASSERT_TRUE(mount);
    auto grids = mount->gameObject().GetComponentsInChildren<ResourceTemplateContrl>(true);
    // Two stages were shown during one pending load, and that must still leave a single grid under
    // the mount.
    ASSERT_EQ(grids.size(), 1u);
    std::vector<std::string> shown;
    for (auto& cell : grids[0]->resourceTemplates)
        if (auto d = cell ? cell->GetResponse<msg::QX8_ResourceResponse>() : nullptr)
            shown.push_back(d->get_Resource().value_or(""));
    EXPECT_EQ(shown, std::vector<std::string>{"Gem"});
}

}  // namespace
}  // namespace qx::features::campaign::test
