/*
 * Exercises the elite cave screen: which general is chosen, what the sweep button allows, how a
 * battle result is applied and how the first award grid loads. Generals go in as routed answers,
 * and the tests then read the card, the rows and the requests sent. A battle result changes
 * nothing while the screen is open and takes effect when the screen comes back from the cache. The
 * loader can be held so that a choice falls in the middle of a load.
 */
#include <string>
#include <vector>

#include "features/campaign/challenges/HardGrottoChallenge.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "protocol/MagicCaveRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int16_t kCaveAnswer = 490, kLevel = 3;

// State 2 is passed, 1 open and 0 locked. The default level of 1 lies below the player's 20, so no
// level requirement shows unless a test asks for a higher one. Without firstAward the award list
// stays unset.
CaveGeneralPtr General(int32_t id, int8_t state, int32_t stars, int32_t level = 1,
                       bool firstAward = false, const std::string& award = "Gem") {
    auto g = std::make_shared<msg::MagicCaveGeneral>();
    g->set_Dungeon_general_id(id);
    g->set_Dungeon_map_id(7);
    g->set_General_name("Elite " + std::to_string(id));
    g->set_State(state);
    g->set_Star_nun(stars);
    g->set_Level(level);
    g->set_Required_desc(std::string("Pass the one before"));
    if (firstAward) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        r->set_Resource(award);
        r->set_Num(2);
        g->set_FirstAwardResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    return g;
}

// An empty times text leaves that field unset, so an answer can bring generals without touching
// the attempts.
msg::MagicCaveResponse Answer(int8_t kind, std::vector<CaveGeneralPtr> generals,
                              const std::string& times = "") {
    msg::MagicCaveResponse r(kind);
    r.set_MagicCaveGeneralList(std::make_shared<std::vector<CaveGeneralPtr>>(std::move(generals)));
    if (!times.empty()) r.set_Elite_fight_times(times);
    return r;
}

// Drains the queue and turns each cave request into kind, general, map and clear up time. {7, 1,
// 7, 1} is thus kind 7 for general 1 on map 7, once.
std::vector<std::vector<int32_t>> CaveRequests() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::MagicCaveRequest>(rw->request))
            out.push_back({r->get_ReqType(), r->get_Dungeon_general_id(), r->get_Dungeon_map_id(),
                           r->get_Clear_up_time()});
    return out;
}

// The award dialogs asked for, by their components.
class AwardWatch : public IDialogMonitor {
  public:
    int awards = 0;
    void OnAppendDialog(const QXDialogItem& item) override {
        // Other dialogs pass through the same monitor, so the component id decides what counts.
        if (item.componentId == DialogMgr::DialogComponentId_Award) ++awards;
    }
};

// Records the formation setups without showing a panel, which leaves it to the test to fire
// onSend.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

TEST(HardGrottoRulesTest, TheListSelectsTheFirstOpenAfterThePassedOnes) {
    struct Case {
        std::vector<int8_t> states;
        int32_t index;
    };
    // The choice is the entry after the last passed one if that entry is open, otherwise the last
    // passed one. States 2, 2, 1, 0 give index 2, while 2, 2, 0 stay at 1. In 2, 1, 2, 1 the
    // earlier open entry is ignored and index 3 wins. With nothing passed the first is taken, and
    // an empty list gives -1.
    for (const auto& [states, index] :
         {Case{{2, 2, 1, 0}, 2}, Case{{2, 2, 0}, 1}, Case{{0, 0}, 0}, Case{{}, -1},
          Case{{2, 2, 2}, 2}, Case{{1, 0, 0}, 0}, Case{{2, 1, 2, 1}, 3}}) {
        std::vector<CaveGeneralPtr> list;
        for (size_t i = 0; i < states.size(); ++i)
            list.push_back(General(static_cast<int32_t>(i), states[i], 0));
        EXPECT_EQ(HardGrottoAutoIndex(list), index) << states.size();
    }
}

class HardGrottoChallengeTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id : {HardGrottoChallengePanel::SceneId, 69030, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        // The player's level is 20, so a general that needs 30 shows its requirement and one that
        // needs 1 does not. The queue is emptied before Open to keep the opening request for the
        // first test.
        Attribute(kLevel, 20);
        feed::DropRequests();
        view_ = Open<HardGrottoChallengePanel>(HardGrottoChallengePanel::SceneId);
        ASSERT_TRUE(view_);
    }
    IQXRefData& Table() { return *view_->RefData(); }
    // An element without a trigger is reported as Normal, the same as an enabled one.
    QXUITriggerState Sweep() {
        auto t = Table().ProbeEngineElement<QXUIEventTrigger>(HardGrottoChallengePanel::kSweep);
        return t ? t->State() : QXUITriggerState::Normal;
    }
    // Zero stands for no choice, so the generals sent to the screen have ids from 1 upward.
    int32_t CurrentId() {
        return view_->Current() ? view_->Current()->MagicCaveGeneral->get_Dungeon_general_id() : 0;
    }
    std::shared_ptr<FakeOpener> opener_;
    Ref<HardGrottoChallengePanel> view_;
};

TEST_F(HardGrottoChallengeTest, TheListSelectsAndTheSweepFollowsTheStars) {
    EXPECT_EQ(CaveRequests(), (std::vector<std::vector<int32_t>>{{3, 0, 0, 0}}));
    // Until the list arrives no general is chosen: no empty card is shown.
    EXPECT_FALSE(Ext::GetVisiable(Table(), HardGrottoChallengePanel::kCard));
    Route(kCaveAnswer,
          Answer(3, {General(1, 2, 3), General(2, 2, 2), General(3, 1, 0), General(4, 0, 0, 30)},
                 "Attempts: 5"));
    Frames(30);
    // 1 and 2 are passed and 3 is open, so 3 is chosen. It has no stars yet, which leaves the
    // sweep visible but disabled.
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_TRUE(Ext::GetVisiable(Table(), HardGrottoChallengePanel::kCard));
    EXPECT_EQ(Ext::GetText(Table(), HardGrottoChallengePanel::kTimes), "Attempts: 5");
    EXPECT_EQ(Sweep(), QXUITriggerState::ShowButDisable);
    EXPECT_TRUE(Ext::GetVisiable(Table(), HardGrottoChallengePanel::kOpenOnly));
    const auto& items = view_->Items();
    ASSERT_EQ(items.size(), 4u);
    // Stars and the level requirement, each by the record.
    auto item = [&](size_t i) -> IQXRefData& { return *items[i]->RefData(); };
    // Star elements have consecutive ids, so kStar + 2 is the third star: lit for general 1 with
    // three stars and hidden for general 2 with two.
    EXPECT_TRUE(Ext::GetVisiable(item(0), HardGrottoChallengeItem::kStar + 2));
    EXPECT_FALSE(Ext::GetVisiable(item(1), HardGrottoChallengeItem::kStar + 2));
    EXPECT_FALSE(Ext::GetVisiable(item(2), HardGrottoChallengeItem::kStar));
    EXPECT_FALSE(Ext::GetVisiable(item(2), HardGrottoChallengeItem::kLevel));
    EXPECT_TRUE(Ext::GetVisiable(item(3), HardGrottoChallengeItem::kLevel));
    EXPECT_EQ(Ext::GetText(item(3), HardGrottoChallengeItem::kLevel), "Needs level 30");
    // Each row stands whole inside the list's window, and the chosen general's level and power
    // read with what they are.
    auto window = Table().GetEngineElement<widgets::Panel>(HardGrottoChallengePanel::kScroll);
    ASSERT_TRUE(window);
    // Just the left and right edges are compared, so a row scrolled out above or below the window
    // does not fail.
    const auto shown = layouttest::ClipBox(*window);
    for (size_t i = 0; i < items.size(); ++i) {
        auto w = items[i]->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(w);
        const auto [lo, hi] = w->LocalRect();
        EXPECT_LE(shown.x0, layouttest::WorldBox(*w, lo, hi).x0) << i;
        EXPECT_GE(shown.x1, layouttest::WorldBox(*w, lo, hi).x1) << i;
    }
    auto card = Table().GetEngineElementTransform(HardGrottoChallengePanel::kCard);
    ASSERT_TRUE(card);
    // The card has its own ref data, and the level and power ids are looked up there instead of in
    // the screen's table.
    auto cardTable = card->gameObject().GetComponent<IQXRefData>();
    ASSERT_TRUE(cardTable);
    for (const auto& [id, caption] : std::vector<std::pair<int32_t, std::string>>{
             {GrottoChallengeGeneralItem::kLevel, "Level"},
             {GrottoChallengeGeneralItem::kPower, "Power"}}) {
        auto label = cardTable->GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(label) << id;
        EXPECT_EQ(CaptionBefore(card->gameObject(), *label), caption) << id;
    }

    // General 1 is passed with three stars, so choosing it enables the sweep.
    items[0]->OnFunction();
    Frames(30);
    EXPECT_EQ(Sweep(), QXUITriggerState::Normal);
    EXPECT_TRUE(Ext::GetVisiable(Table(), HardGrottoChallengePanel::kPassed));
    // Sends the sweep for the chosen general. The single request expected at the end also shows
    // that choosing the locked general afterwards sends nothing.
    view_->OnFunction(100);
    items[3]->OnFunction();
    EXPECT_TRUE(Ext::GetVisiable(Table(), HardGrottoChallengePanel::kCondition));
    EXPECT_EQ(Ext::GetText(Table(), HardGrottoChallengePanel::kCondition), "Pass the one before");
    EXPECT_EQ(CaveRequests(), (std::vector<std::vector<int32_t>>{{7, 1, 7, 1}}));
}

TEST_F(HardGrottoChallengeTest, AFightResultShowsOnlyWhenTheScreenReturnsFromTheBattle) {
    Route(kCaveAnswer, Answer(3, {General(1, 2, 3), General(2, 1, 0, 1, true), General(3, 0, 0)}));
    Frames(30);
    ASSERT_EQ(CurrentId(), 2);
    view_->OnFunction(101);
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 6);
    feed::DropRequests();
    // The battle request leaves when the formation confirms, not when the formation is opened.
    opener_->opened[0].onSend();
    EXPECT_EQ(CaveRequests(), (std::vector<std::vector<int32_t>>{{8, 2, 7, 0}}));

    // The dialog manager is a shared instance, so this watch is taken off again when the test
    // ends.
    auto watch = std::make_shared<AwardWatch>();
    DialogMgr::Instance().Regist(watch);
    Route(kCaveAnswer, Answer(8, {General(2, 2, 3, 1, true)}, "Attempts: 4"));
    Frames(5);
    // The result has arrived but the general still counts as open, because the screen has not been
    // left yet.
    EXPECT_EQ(view_->Items()[1]->MagicCaveGeneral->get_State(), 1);
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<HardGrottoChallengePanel>(HardGrottoChallengePanel::SceneId);
    Frames(30);
    EXPECT_EQ(view_->Items()[1]->MagicCaveGeneral->get_State(), 2);
    EXPECT_EQ(CurrentId(), 2);  // the next one is still locked: the passed one stays chosen
    EXPECT_EQ(Ext::GetText(Table(), HardGrottoChallengePanel::kTimes), "Attempts: 4");
    // General 2 went from open to passed, which queues its first award once. The cached attempts
    // text is cleared after use so that it cannot be applied a second time.
    EXPECT_EQ(watch->awards, 1);
    EXPECT_TRUE(view_->cahceEliteFightTimes.empty());

    // A fight that changes nothing re-selects the general and queues no award.
    view_->Items()[0]->OnFunction();
    Route(kCaveAnswer, Answer(8, {General(2, 2, 3, 1, true)}, "Attempts: 3"));
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<HardGrottoChallengePanel>(HardGrottoChallengePanel::SceneId);
    Frames(30);
    EXPECT_EQ(CurrentId(), 2);
    // General 2 was already passed, so the same result brings no second award, while the attempts
    // still drop to 3.
    EXPECT_EQ(watch->awards, 1);
    EXPECT_EQ(Ext::GetText(Table(), HardGrottoChallengePanel::kTimes), "Attempts: 3");
    DialogMgr::Instance().Unregist(watch);
}

// A general chosen while the first award grid is still on its way: one grid comes, and it shows
// the chosen general's award.
TEST_F(HardGrottoChallengeTest, AChoiceWhileTheAwardGridLoadsLeavesOneGridWithItsAwards) {
    // While held, the loader finishes nothing, so the grid for general 1 is still pending when
    // general 2 is chosen.
    loader->hold = true;
    Route(kCaveAnswer,
          Answer(3, {General(1, 1, 0, 1, true, "Gem"), General(2, 1, 0, 1, true, "Jade")}));
    Frames(30);
    ASSERT_EQ(CurrentId(), 1);
    view_->Items()[1]->OnFunction();
    ASSERT_EQ(CurrentId(), 2);
    // Taken after the second choice. An equal count after the release means that finishing the
    // load did not ask for another grid.
    const int asked = loader->Count(9999998);
    loader->Release();
    Frames(10);
    auto mount = Table().GetEngineElementTransform(HardGrottoChallengePanel::kFirstAwards);
    ASSERT_TRUE(mount);
    // The search includes inactive objects, so a leftover grid that was merely hidden would be
    // counted too.
    auto grids = mount->gameObject().GetComponentsInChildren<ResourceTemplateContrl>(true);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(loader->Count(9999998), asked);
    std::vector<std::string> shown;
    // Empty cells and cells without a resource are passed over; the one award left must be general
    // 2's Jade, not the Gem whose load began first.
    for (auto& cell : grids[0]->resourceTemplates)
        if (auto r = cell ? cell->GetResponse<msg::QX8_ResourceResponse>() : nullptr)
            shown.push_back(r->get_Resource().value_or(""));
    EXPECT_EQ(shown, std::vector<std::string>{"Jade"});
}

// The screen's own X leaves it as the back key does.
TEST_F(HardGrottoChallengeTest, ItsOwnCloseLeavesTheScreen) {
    ASSERT_TRUE(view_);
    // Presses the button by its name in the screen's tree, so the test covers its wiring as well
    // as the closing.
    ASSERT_TRUE(PressNamed(view_->gameObject(), "HardClose"));
    Frames(5);
    EXPECT_FALSE(Stack().Contain(HardGrottoChallengePanel::SceneId));
}

}  // namespace
}  // namespace qx::features::campaign::test
