/*
 * Builds the city pages' list items from content templates, feeds them hand-made records and
 * checks what they show and what a tap on them does. A test gets its item from the fixture's Make,
 * calls Init or sets a callback, and reads the outcome back through the item's element table,
 * using the ids the item itself declares. Taps are made by calling OnFunction with a key, so they
 * skip the buttons and whether those are shown. Make records what it instantiates in a list shared
 * with TearDown, which destroys the objects before the base fixture goes.
 */
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/city/pages/DungeonCityListItems.h"
#include "features/city/tests/CityFixture.h"
#include "protocol/PlayerRankingPVPResponse.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WorldDungeonPVPLogResponse.h"
#include "protocol/RpgDungeonRequest.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

// Without allies the count stays unset rather than 0, which is the case the row words as "No
// alliance". The name comes from the id, so user 7 is called "P7".
RankingPtr Player(int32_t user, int32_t ranking, bool leader, std::optional<int32_t> allies) {
    auto r = std::make_shared<msg::PlayerRankingPVPResponse>();
    r->set_User_id(user);
    r->set_User_name(std::string("P") + std::to_string(user));
    r->set_Ranking(ranking);
    r->set_Leader(leader);
    if (allies) r->set_Ally_num(*allies);
    r->set_Fighting_long(123);
    return r;
}

// False both for an element without a scene object and for an inactive one, so an expected false
// does not tell these two apart.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class ListItemsTest : public CityFixture {
  protected:
    // The items are destroyed while the base fixture still stands. An entry whose reference no
    // longer holds is skipped.
    void TearDown() override {
        for (auto& o : objects_)
            if (o) engine::DestroyImmediate(Ref<engine::Object>(o.Get()));
        CityFixture::TearDown();
    }
    // Runs one frame between instantiating the template and looking up the component. The object
    // is recorded before the lookup, so it is destroyed even if it has no T; callers assert on the
    // result to catch that case.
    template <class T>
    Ref<T> Make(int32_t id) {
        auto o = engine::Template::Parse(uitest::ContentTemplate(id), std::to_string(id))
                     ->Instantiate(nullptr);
        objects_.push_back(o);
        Frames(1);
        return o->GetComponent<T>();
    }
    std::vector<Ref<engine::GameObject>> objects_;
};

// One row takes the five records in turn, so each Init must also undo what the one before it
// showed. Joining needs another user than the player, the leader flag and a free place: a leader
// with 2 of 3 gets the button and an empty count, one with 3 of 3 gets "3/3" and no button.
TEST_F(ListItemsTest, AllRankingRowsOfferJoiningOnlyToLeadersWithRoom) {
    using Row = DungeonCitySupremacyAllRankingItem;
    struct Case {
        const char* what;
        RankingPtr player;
        bool join;
        std::string allies;
    };
    const std::vector<Case> cases = {
        {"a leader with two members", Player(kAlly, 4, true, 2), true, ""},
        {"a leader with a full alliance", Player(kAlly, 4, true, 3), false, "3/3"},
        {"a member with two", Player(kAlly, 4, false, 2), false, "2/3"},
        {"no count", Player(kAlly, 4, false, std::nullopt), false, "No alliance"},
        {"the player leading two", Player(kPlayer, 1, true, 2), false, "2/3"},
    };
    auto row = Make<Row>(Row::TemplateId);
    ASSERT_TRUE(row);
    int joined = 0;
    // Set once, ahead of the loop. The final count of 1 also proves that none of the five Init
    // calls raised it.
    row->OnClickItem = [&joined](Row&) { ++joined; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument decides who counts as an ally; here that is kAlly alone, and the ally
        // mark follows it.
        row->Init(c.player, false, [](const RankingPtr& r) { return r->get_User_id() == kAlly; });
        auto& t = *row->RefData();
        EXPECT_EQ(Shown(t, Row::kJoin), c.join);
        EXPECT_EQ(Ext::GetText(t, Row::kAllies), c.allies);
        EXPECT_EQ(Shown(t, Row::kOwn), c.player->get_User_id() == kPlayer);
        EXPECT_EQ(Shown(t, Row::kFirst), c.player->get_Ranking() == 1);
        EXPECT_EQ(Ext::GetText(t, Row::kAllyMark),
                  c.player->get_User_id() == kAlly ? "Your ally" : "");
    }
    // The row now holds the player's own record, whose join button is hidden. The callback is
    // still reached because the key goes straight to OnFunction.
    row->OnFunction(Row::kJoinCode);
    EXPECT_EQ(joined, 1);
}

// The row's own award grid: loaded under element 8 at cell scale 0.7, a cell's tap queues the
// item's tip (79992) with the cell's award.
TEST_F(ListItemsTest, AnAllRankingRowsAwardGridShowsTheItemTipOfATappedCell) {
    using Row = DungeonCitySupremacyAllRankingItem;
    // Both templates are registered before the row asks for its grid. The grid may arrive in a
    // later frame, so the test steps until rCtrl is set instead of reading it right after the
    // call.
    for (int32_t id : {ResourceTemplateContrl::TemplateId, ItemData6::TemplateId})
        loader->Add(id, uitest::ContentTemplate(id));
    auto row = Make<Row>(Row::TemplateId);
    ASSERT_TRUE(row);
    row->LoadResourceTemplateContrl();
    ::qx::testing::StepUntil([&] { return static_cast<bool>(row->rCtrl); }, 30, scenetest::kFrame);
    ASSERT_TRUE(row->rCtrl);
    auto grid = row->rCtrl;
    EXPECT_EQ(grid->transform().parent().Get(),
              row->RefData()->GetEngineElementTransform(Row::kAwards).Get());
    EXPECT_FLOAT_EQ(grid->itemScale, 0.7f);
    auto award = std::make_shared<msg::QX8_ResourceResponse>(1);
    award->set_Num(30);
    grid->Build(ResourceTemplateContrl::ResourceList{award});
    Frames(3);
    ASSERT_FALSE(grid->resourceTemplates.empty());
    // The queue may already hold entries, so the tip is checked as one more than before and as the
    // last in the queue.
    const size_t queued = DialogMgr::Instance().Items().size();
    grid->ShowItemTip(grid->resourceTemplates.front().Get());
    ASSERT_EQ(DialogMgr::Instance().Items().size(), queued + 1);
    const auto& tip = DialogMgr::Instance().Items().back();
    EXPECT_EQ(tip->componentId, Row::kItemTip);
    EXPECT_EQ(tip->data, grid->resourceTemplates.front()->Response());
}

// Ranking 0 is worded "Unranked" and 12 becomes "Rank 12". Both records pass through the same
// card, so the second must also switch the own mark off again.
TEST_F(ListItemsTest, CardsAndLinesShowTheirRecordAndAskTheOwner) {
    auto card = Make<DungeonCityPlayerSupremacyItem>(DungeonCityPlayerSupremacyItem::TemplateId);
    ASSERT_TRUE(card);
    struct Case {
        RankingPtr player;
        std::string ranking;
        bool own;
    };
    for (const auto& c : {Case{Player(kPlayer, 0, false, 1), "Unranked", true},
                          Case{Player(kAlly, 12, true, 1), "Rank 12", false}}) {
        card->Init(c.player);
        auto& t = *card->RefData();
        EXPECT_EQ(Ext::GetText(t, DungeonCityPlayerSupremacyItem::kRanking), c.ranking);
        EXPECT_EQ(Shown(t, DungeonCityPlayerSupremacyItem::kOwn), c.own);
        EXPECT_EQ(Shown(t, DungeonCityPlayerSupremacyItem::kLeader), c.player->get_Leader());
    }

    auto rank = Make<DungeonCitySupremacyRankingItem>(DungeonCitySupremacyRankingItem::TemplateId);
    ASSERT_TRUE(rank);
    // A name that contains markup has to be shown escaped, as typed, and not turn bold.
    auto hostile = Player(kAlly, 3, false, 1);
    hostile->set_User_name(std::string("[b]Bo[/b]"));
    rank->Init(hostile);
    EXPECT_EQ(Ext::GetText(*rank->RefData(), DungeonCitySupremacyRankingItem::kName),
              widgets::EscapeMarkup("[b]Bo[/b]"));
    int challenged = 0;
    // The item handed to the owner must carry the very record given to Init. Another record adds
    // 100, so the total tells a wrong record from a missed or repeated tap.
    rank->ChallengeCallBack = [&](DungeonCitySupremacyRankingItem& item) {
        challenged += item.Response == hostile ? 1 : 100;
    };
    rank->OnFunction(DungeonCitySupremacyRankingItem::kChallengeCode);
    EXPECT_EQ(challenged, 1);

    // A line without a fight hides its replay; a tap still asks for the replay of its id.
    auto line = Make<DungeonCitySupremacyLogItem>(DungeonCitySupremacyLogItem::TemplateId);
    ASSERT_TRUE(line);
    Drain();
    // 8800000001 does not fit in 32 bits, so this also shows that the id stays whole on its way
    // from the record to the request.
    for (int64_t fight : {int64_t{0}, int64_t{8800000001}}) {
        auto log = std::make_shared<msg::QX8_WorldDungeonPVPLogResponse>();
        log->set_Content(std::string("Mira won"));
        log->set_Fight_id(fight);
        line->Init(log);
        EXPECT_EQ(Shown(*line->RefData(), DungeonCitySupremacyLogItem::kReplay), fight != 0);
        line->OnFunction(0);
        const auto sent = feed::TakeRequests();
        ASSERT_EQ(sent.size(), 1u);
        auto replay = std::dynamic_pointer_cast<msg::RpgDungeonRequest>(sent[0]->request);
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->get_Fight_id(), fight);
    }
}

// The bar runs full once per level gained, hands out one picture per run while there are some, and
// rests at the new level's ratio. With two levels and pictures 501, 502 and 503 it hands out 501
// and 502 and stops at 30 / 120 = 0.25.
TEST_F(ListItemsTest, TheLevelBarRunsFullOncePerLevelTakingOnePictureEach) {
    using Bar = DungeonCityBuildUpgradItem;
    struct Case {
        const char* what;
        int32_t levels;
        std::vector<int32_t> images;
        int32_t exp, max;
        std::vector<int32_t> handed;
        float fill;
    };
    // The last case has a maximum of 0: the bar must stay empty instead of dividing by it, while
    // the text still reads "5/0".
    const std::vector<Case> cases = {
        {"two levels", 2, {501, 502, 503}, 30, 120, {501, 502}, 0.25f},
        {"pictures run out", 2, {501}, 60, 120, {501}, 0.5f},
        {"no level", 0, {}, 90, 120, {}, 0.75f},
        {"no maximum", 1, {}, 5, 0, {}, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loader->Add(Bar::kGainTemplate, uitest::ContentTemplate(Bar::kGainTemplate));
        auto bar = Make<Bar>(Bar::TemplateId);
        ASSERT_TRUE(bar);
        auto old = Build({kPlayer, 10013, 13, 4});
        auto gain = std::make_shared<msg::QX8_BuildFunctionResponse>();
        // Counted from the 4 in the old record above, so the difference between the two records is
        // the number of runs expected.
        gain->set_Level(4 + c.levels);
        gain->set_Peach_exp(c.exp);
        gain->set_Max_peach_exp(c.max);
        gain->set_Not_peach_exp(40);
        gain->set_Images(std::make_shared<std::vector<int32_t>>(c.images));
        std::vector<int32_t> handed;
        int done = 0;
        // The first callback is raised once at the end, even when no level was gained; the second
        // gets each picture. Both write to locals of this round, so the run has to finish within
        // the 1.5 seconds stepped below.
        bar->Init(
            Bar::kIconId, old, gain, [&done] { ++done; },
            [&handed](int32_t img) { handed.push_back(img); });
        ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(done, 1);
        auto& t = *bar->RefData();
        EXPECT_NEAR(Ext::GetSliderValue(t, Bar::kBar), c.fill, 0.01f);
        EXPECT_EQ(Ext::GetText(t, Bar::kText), std::to_string(c.exp) + "/" + std::to_string(c.max));
    }
}

TEST_F(ListItemsTest, AFreeSupremacyPlaceAsksTheOwnerToFindAllies) {
    auto slot = Make<DungeonCityMineSupremacyItem>(DungeonCityMineSupremacyItem::TemplateId);
    ASSERT_TRUE(slot);
    slot->OnFunction(DungeonCityMineSupremacyItem::kFindCode);  // nobody listening: nothing
    int asked = 0;
    slot->FindAllyCallBack = [&asked] { ++asked; };
    // Key 1 is not the find key and must not reach the owner, so just the tap after it counts.
    slot->OnFunction(1);
    slot->OnFunction(DungeonCityMineSupremacyItem::kFindCode);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace qx::features::city::test
