/*
 * Drives the supremacy page of one region, and the ranking panel it opens, from server answers in
 * and requests out. A test builds an answer, Deliver passes it through framing and the response
 * parser, and the test then reads the elements on screen. In the other direction, Asked empties
 * the request queue and turns the page's requests into plain values to compare. Because that queue
 * is shared and reading it consumes it, tests drain it before a step whose requests they want to
 * see alone. SetUp already causes one page request, which stays queued until a test takes or
 * drains it.
 */
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/city/pages/DungeonCitySupremacyView.h"
#include "features/city/tests/CityFixture.h"
#include "protocol/PlayerRankingPVPResponse.h"
#include "protocol/QX8_WorldDungeonPVPRequest.h"
#include "protocol/QX8_WorldDungeonPVPResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/WrapList.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Page = DungeonCitySupremacyView;
using Panel = DungeonCitySupremacyRankingView;
using Answer340 = std::shared_ptr<msg::QX8_WorldDungeonPVPResponse>;

// The defaulted equality compares all four fields, so comparing two vectors also checks the number
// and order of requests. The brace lists in the tests rely on this field order.
struct Ask {
    int8_t kind;
    int32_t region;
    int32_t user;
    int32_t target;
    bool operator==(const Ask&) const = default;
};

RankingPtr Entry(int32_t user, int32_t ranking) {
    auto e = std::make_shared<msg::PlayerRankingPVPResponse>();
    e->set_User_id(user);
    e->set_Ranking(ranking);
    e->set_User_name(std::string("P") + std::to_string(user));
    return e;
}

std::shared_ptr<std::vector<RankingPtr>> List(std::vector<RankingPtr> l) {
    return std::make_shared<std::vector<RankingPtr>>(std::move(l));
}

// A negative rewards value leaves the reward time unset, while 0 is written into the answer; the
// count-down test needs that difference. The challenge number 4 is what the page is later expected
// to print.
Answer340 Answer(int8_t kind, std::vector<RankingPtr> allies = {}, int32_t rewards = -1) {
    auto r = std::make_shared<msg::QX8_WorldDungeonPVPResponse>();
    r->set_RespType(kind);
    r->set_Dungeon_id(kRegion);
    r->set_Challenge_num(4);
    r->set_DungeonAllyList(List(std::move(allies)));
    if (rewards >= 0) r->set_Rewards_time(rewards);
    return r;
}

bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class SupremacyTest : public CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        // The templates are registered before the page is created, so that the parts it loads can
        // be found by their ids.
        for (int32_t id : {Page::TemplateId, Panel::TemplateId, 97405, 97406, 97407, 97408, 97409})
            loader->Add(id, uitest::ContentTemplate(id));
        object_ = engine::Template::Parse(uitest::ContentTemplate(Page::TemplateId), "97416")
                      ->Instantiate(nullptr);
        Frames(1);
        page_ = object_->GetComponent<Page>();
        // Gives the page its region and makes it send its first page request.
        page_->ComponentLoadFinish(kRegion);
    }
    void TearDown() override {
        // The object was created without a parent, so the test destroys it itself, and at once,
        // while the fixture it runs on is still up.
        if (object_) engine::DestroyImmediate(Ref<engine::Object>(object_.Get()));
        CityFixture::TearDown();
    }
    static void Deliver(const Answer340& r) {
        const auto decoded = feed::Frame({{340, r.get()}});
        // Guards the front() below; on failure only this helper returns and the test goes on.
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    static std::vector<Ask> Asked() {
        std::vector<Ask> out;
        // Taking the requests empties the queue, so a second call returns only newer ones.
        // Requests of other types are dropped as well.
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_WorldDungeonPVPRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Dungeon_id(), r->get_User_id(),
                               r->get_Target_user_ranking()});
        return out;
    }
    // The alliance places under element 2 in order: member ids, 0 for a free place.
    std::vector<int32_t> Places() const {
        std::vector<int32_t> out;
        auto parent = page_->RefData()->GetEngineElementSceneObject(Page::kAllies);
        for (int i = 0; i < parent->transform().childCount(); ++i) {
            auto& go = parent->transform().GetChild(i)->gameObject();
            if (!go.activeSelf()) continue;
            // A member item without a response gives -1, so it can be mistaken neither for a
            // member nor for a free place. Children with neither component add nothing.
            if (auto m = go.GetComponent<DungeonCityPlayerSupremacyItem>())
                out.push_back(m->Response ? m->Response->get_User_id() : -1);
            else if (go.GetComponent<DungeonCityMineSupremacyItem>())
                out.push_back(0);
        }
        return out;
    }
    Ref<engine::GameObject> object_;
    Ref<Page> page_;
};

TEST_F(SupremacyTest, TheAllianceShowsItsMembersThenItsFreePlaces) {
    ASSERT_TRUE(page_);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{Page::kReqPage, kRegion, 0, 0}}));
    struct Case {
        std::vector<RankingPtr> allies;
        std::vector<int32_t> places;
    };
    // All cases run on the same page, growing from one member to three and shrinking to two, so
    // places left over from the previous answer would show. Members keep the order of the answer,
    // not of their ranking: the second case lists kAlly with ranking 2 before kPlayer with ranking
    // 1.
    for (const auto& c :
         {Case{{Entry(kAlly, 2)}, {kAlly, 0, 0}},
          Case{{Entry(kAlly, 2), Entry(kPlayer, 1), Entry(7003, 3)}, {kAlly, kPlayer, 7003}},
          Case{{Entry(kPlayer, 1), Entry(7003, 3)}, {kPlayer, 7003, 0}}}) {
        Deliver(Answer(0, c.allies));
        EXPECT_EQ(Places(), c.places);
    }
    auto& t = *page_->RefData();
    EXPECT_EQ(Ext::GetText(t, Page::kChallenges), "4");
}

TEST_F(SupremacyTest, TheRewardCountDownRefreshesOnlyWhileThePlayerTakesPart) {
    ASSERT_TRUE(page_);
    Deliver(Answer(0, {Entry(kAlly, 1)}, 5));
    EXPECT_EQ(page_->RewardsTime(), 5);
    Deliver(Answer(0, {Entry(kAlly, 1)}, 0));
    EXPECT_EQ(page_->RewardsTime(), 5) << "a full refresh's 0 keeps the running count-down";
    Deliver(Answer(2, {}, 0));
    EXPECT_EQ(page_->RewardsTime(), 0) << "the award state's 0 is taken";
    // Clears the requests made so far, so the later check for none covers only the end of the
    // count-down.
    Drain();
    ::qx::testing::StepSeconds(1.2, scenetest::kFrame);
    // The count-down steps from 0 to -1, its resting value once it has run out.
    EXPECT_EQ(page_->RewardsTime(), -1);
    EXPECT_TRUE(page_->CanRequest());
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    EXPECT_TRUE(Asked().empty()) << "the player has no ranked place yet";
    // Now the player is among the members, and the answer carries no reward time.
    Deliver(Answer(0, {Entry(kPlayer, 2)}));
    Drain();
    ::qx::testing::StepSeconds(1.2, scenetest::kFrame);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{Page::kReqPage, kRegion, 0, 0}}));
    // The flag was still true when the count-down ended without asking; it falls once a refresh is
    // sent. Only one request is seen in the 1.2 s.
    EXPECT_FALSE(page_->CanRequest());
}

TEST_F(SupremacyTest, TheFullRankingPanelShowsItsEntriesAndTheOwnApart) {
    ASSERT_TRUE(page_);
    Deliver(Answer(0, {Entry(kPlayer, 1)}));
    Drain();
    // The panel is not there as soon as the call returns, so the test waits for the page's pointer
    // to it to be set.
    page_->OnFunction(Page::kRankingCode);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(page_->dcsrv); }, 30,
                             scenetest::kFrame);
    auto panel = page_->dcsrv;
    ASSERT_TRUE(panel);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{Page::kReqRanking, kRegion, 0, 0}}));
    auto& pt = *panel->RefData();
    auto& t = *page_->RefData();
    // A marker text: had the page handled the ranking answer, it would have written that answer's
    // challenge number, 4, over it.
    Ext::SetText(t, Page::kChallenges, "kept");
    // One entry, the player's own: one view, the range -1..0, the own entry under 500.
    auto one = Answer(5, {Entry(kAlly, 3)});
    // The ranking comes in the player list, apart from the alliance list, which here holds a
    // different user. The single view shown must stem from the player list.
    one->set_PlayerList(List({Entry(kPlayer, 1)}));
    Deliver(one);
    Frames(4);
    EXPECT_EQ(Ext::GetText(t, Page::kChallenges), "kept") << "the page ignores the ranking";
    auto wrap = pt.GetEngineElement<widgets::WrapList>(Panel::kList, true);
    ASSERT_TRUE(wrap);
    EXPECT_EQ(wrap->minIndex, -1);
    EXPECT_EQ(wrap->maxIndex, 0);
    for (int32_t i = 0; i < Panel::kViews; ++i)
        EXPECT_EQ(Shown(pt, Panel::kFirstView + i), i == 0) << i;
    ASSERT_TRUE(panel->mineRanking);
    EXPECT_TRUE(panel->mineRanking->gameObject().activeSelf());
    // Three entries without the player: no own entry; a join asks for that leader's alliance.
    auto three = Answer(5, {Entry(kAlly, 3)});
    three->set_PlayerList(List({Entry(kAlly, 3), Entry(7003, 1), Entry(7004, 2)}));
    Deliver(three);
    // Three entries give 1 - 3 = -2. A single entry gave -1 and not 1 - 1 = 0, so the range never
    // shrinks to one index in these cases.
    EXPECT_EQ(wrap->minIndex, -2);
    EXPECT_FALSE(panel->mineRanking->gameObject().activeSelf());
    Drain();
    // Views are counted from 0, so this is the second entry, user 7003 with ranking 1.
    auto view = panel->View(1);
    ASSERT_TRUE(view);
    panel->RequsetJion(*view);
    // The target field carries the leader's user id, 7003, not the ranking of 1 that its getter's
    // name suggests.
    EXPECT_EQ(Asked(), (std::vector<Ask>{{Page::kReqJoin, kRegion, kPlayer, 7003}}));
    // A page answer leaves the panel as it was.
    Deliver(Answer(0, {Entry(kPlayer, 1)}));
    EXPECT_FALSE(panel->mineRanking->gameObject().activeSelf());
    // The third view is still active, so the three ranking entries survived an answer meant for
    // the page.
    EXPECT_TRUE(Shown(pt, Panel::kFirstView + 2));
}

TEST_F(SupremacyTest, TriggersAskForTheShownRegion) {
    ASSERT_TRUE(page_);
    Deliver(Answer(0, {Entry(kPlayer, 1)}));
    Drain();
    page_->OnFunction(Page::kAwardCode);
    page_->OnFunction(Page::kCountCode);
    // A later host call keeps the region the page shows.
    page_->ComponentLoadFinish(99);
    // The third request comes from the host call with 99, yet it names kRegion.
    EXPECT_EQ(Asked(), (std::vector<Ask>{{Page::kReqAward, kRegion, 0, 0},
                                         {Page::kReqCount, kRegion, 0, 0},
                                         {Page::kReqPage, kRegion, 0, 0}}));
    // The page is active for the join event and asks for a refresh. It is inactive for the leave
    // event, which must add no request, so exactly one is expected.
    GameEventManager::Instance().Dispatch(GameEventConst::JION_ALLY_RESPONSE);
    object_->SetActive(false);
    GameEventManager::Instance().Dispatch(GameEventConst::LEAVE_ALLY_RESPONSE);
    EXPECT_EQ(Asked(), (std::vector<Ask>{{Page::kReqPage, kRegion, 0, 0}}));
}

}  // namespace
}  // namespace qx::features::city::test
