// The first-capture award (68082) from its content template: asked for by the controller when it
// opens, drawn from decoded war answers, counted down on the tick, and claimed once through the
// dev world.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightFFAwardView.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "protocol/ClanFightLog.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/CityRequests.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Layout.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = ClanFightFFAwardView;
using devserver::ClanwarWorld;
using devserver::LoginRoad;

// Point ids are the world's first id plus an index, so this is the id that requests and the
// controller use.
constexpr int32_t kAwardPoint = ClanwarWorld::kFirstPoint + ClanwarWorld::kAwardPoint;

// The log list is set when there are logs or a clan. With neither, it stays unset, which is the
// record of a point nobody fought for; a clan without logs gets an empty list instead.
msg::QX8_ClanFightMapResponse AwardRecord(std::vector<std::pair<std::string, int32_t>> logs,
                                          int32_t clan, int32_t state) {
    auto a = std::make_shared<msg::ClanFightFirstFightAward>();
    if (!logs.empty() || clan != 0) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightLog>>>();
        for (const auto& [name, kills] : logs) {
            auto log = std::make_shared<msg::ClanFightLog>();
            log->set_PlayerName(name);
            log->set_KillNum(kills);
            list->push_back(log);
        }
        a->set_FightLogs(list);
    }
    a->set_ClanId(clan);
    a->set_State(state);
    // 65 seconds crosses a minute, so the countdown has to carry: it reads 00:01:05.
    a->set_CdTime(65);
    msg::QX8_ClanFightMapResponse r;
    // The answer's type is the same value as the request kind that asks for it.
    r.set_RespType(View::AskAward);
    r.set_FirstFightAward(a);
    return r;
}

class ClanFightFFAwardTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        BeCaptainInClan();
        C().OnEnter();
        // Dropped after entering, so that the tests count only what they send themselves.
        feed::DropRequests();
    }
    void TearDown() override {
        // The controller outlives the test, so the war entered in SetUp is left before the screens
        // go.
        C().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // Besides the award screen itself, the award grid and its item cells are built from templates
    // of their own.
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, ResourceTemplateContrl::TemplateId, ItemData6::TemplateId};
    }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }
    // Opens through the controller, as the game does, and waits for a view that already holds this
    // point. The result is empty if none comes, so callers assert on it.
    static Ref<View> OpenAward(int32_t point) {
        C().OnFirstFightAward(point);
        return WaitFor<View>(View::SceneId, [point](View& v) { return v.PointId() == point; });
    }
    static std::string Text(const Ref<View>& v, int32_t el) {
        return Ext::GetText(*v->RefData(), el);
    }
    static bool Shown(const Ref<View>& v, int32_t el) {
        auto o = v->RefData()->GetEngineElementSceneObject(el);
        return o && o->activeSelf();
    }
    // Also expects each war request to name kAwardPoint, so a request of the right kind for
    // another point still fails. Use it only where the award point is the one opened.
    static std::vector<int8_t> Kinds(const std::vector<RequestWrapperPtr>& sent) {
        std::vector<int8_t> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request)) {
                EXPECT_EQ(r->get_Point_id(), kAwardPoint);
                out.push_back(r->get_ReqType());
            }
        return out;
    }
};

TEST_F(ClanFightFFAwardTest, TheLogsFillThreeRowsAndTheLastNameAndTheClaimFollowsTheState) {
    auto view = OpenAward(kAwardPoint);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->PointId(), kAwardPoint);
    EXPECT_EQ(Kinds(feed::TakeRequests()), (std::vector<int8_t>{View::AskAward}));
    const std::string kills = ConstDict::Instance().Get(View::kKillFormat);
    const auto killText = [&](int32_t n) {
        std::string t = kills;
        // The 3 is the length of "{0}". The dictionary text must contain that mark, or replace
        // throws.
        t.replace(t.find("{0}"), 3, std::to_string(n));
        return t;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> logs;
        int32_t clan, state;
        std::vector<std::string> names, kills;
        std::string last;
        bool claimShown;
        QXUITriggerState claim;
    };
    // The last log goes to the final-blow line, not to a row: with two logs only A gets a row and
    // B stands on the last line. Of five logs, the first three fill the rows, D is not drawn and E
    // is last. Zero kills leave the kill text blank. Each opening bracket in a name is doubled, so
    // "[b]" is drawn as typed instead of as markup. For the player's own clan 1, state 1 enables
    // the claim and state 0 greys it; clan 2 hides it.
    const std::vector<Case> cases = {
        {"five logs",
         {{"A", 5}, {"B", 0}, {"C", 2}, {"D", 9}, {"E", 1}},
         1,
         1,
         {"A", "B", "C"},
         {killText(5), "", killText(2)},
         "E",
         true,
         QXUITriggerState::EnableAndHightLight},
        {"two logs",
         {{"A", 3}, {"[b]B[/b]", 1}},
         1,
         0,
         {"A", "", ""},
         {killText(3), "", ""},
         "[[b]B[[/b]",
         true,
         QXUITriggerState::ShowButDisable},
        {"another clan took it",
         {{"A", 1}},
         2,
         1,
         {"", "", ""},
         {"", "", ""},
         "A",
         false,
         QXUITriggerState::Null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same open view takes each record in turn, so rows left from the case before must be
        // blanked: after five logs, the two-log case expects rows two and three to be empty.
        Route(ClanFightCtrl::kMapResponse, AwardRecord(c.logs, c.clan, c.state));
        EXPECT_TRUE(Shown(view, View::kLogs));
        EXPECT_FALSE(Shown(view, View::kNobody));
        // The elements of the rows have consecutive ids, so row i is found by adding i to the
        // first.
        for (int32_t i = 0; i < View::kRows; ++i) {
            EXPECT_EQ(Text(view, View::kNames + i), c.names[i]) << i;
            EXPECT_EQ(Text(view, View::kKills + i), c.kills[i]) << i;
        }
        EXPECT_EQ(Text(view, View::kLast), c.last);
        EXPECT_EQ(Shown(view, View::kClaim), c.claimShown);
        // The trigger is compared only while the claim is shown; the Null in the hidden case is
        // never read.
        if (c.claimShown) {
            EXPECT_EQ(view->RefData()
                          ->GetEngineElementSceneObject(View::kClaim)
                          ->GetComponent<QXUIEventTrigger>()
                          ->State(),
                      c.claim);
        }
    }
    // Nobody fought for it yet: the empty panel, and the claim by the state alone.
    auto none = AwardRecord({}, 0, 2);
    // The view must see the log list as absent, not as present and empty, so the flag is cleared
    // explicitly.
    none.get_FirstFightAward()->__isset.fightLogs = false;
    Route(ClanFightCtrl::kMapResponse, none);
    EXPECT_TRUE(Shown(view, View::kNobody));
    EXPECT_FALSE(Shown(view, View::kLogs));
    // The claim is shown here although the clan is 0 and not the player's; only a capture by
    // another clan hides it.
    EXPECT_TRUE(Shown(view, View::kClaim));
}

// The award stands above the logs: nothing of it lies over the clan's name or a fighter's row.
TEST_F(ClanFightFFAwardTest, TheAwardLiesClearOfTheLogs) {
    auto view = OpenAward(kAwardPoint);
    ASSERT_TRUE(view);
    ClanwarWorld world;
    Serve(world, LoginRoad::kCaptainRole);
    Frames(3);
    auto& t = *view->RefData();
    ASSERT_TRUE(Shown(view, View::kLogs));
    auto awards = t.GetEngineElementTransform(View::kAwards);
    ASSERT_TRUE(awards);
    // An empty grid would lie clear of everything and let the overlap check pass without testing
    // anything, so children and a width above zero are required first.
    ASSERT_GT(awards->childCount(), 0);
    const auto& root = view->transform();
    // Both sets of bounds are measured relative to the same root, which makes them comparable.
    const auto award = widgets::CalculateRelativeWidgetBounds(root, *awards);
    ASSERT_GT(award.size().x, 0.f);
    for (int32_t el : {View::kClan, View::kNames, View::kKills, View::kLast}) {
        auto o = t.GetEngineElementSceneObject(el);
        ASSERT_TRUE(o) << el;
        const auto b = widgets::CalculateRelativeWidgetBounds(root, o->transform());
        // Two rectangles are apart when one ends before the other begins on either axis; touching
        // edges count as clear.
        EXPECT_TRUE(award.min.y >= b.max.y || award.max.y <= b.min.y || award.min.x >= b.max.x ||
                    award.max.x <= b.min.x)
            << "element " << el << " y " << b.min.y << ".." << b.max.y << " under the award's "
            << award.min.y << ".." << award.max.y;
    }
    // The logs' captions name the clan, the fighters and the final blow, each on a line of its
    // own beside its value.
    EXPECT_EQ(layouttest::LayoutFaults(view->gameObject()), std::vector<std::string>{});
}

// Until its record comes the claim stands greyed; a point nobody has taken is answered with an
// empty record, its claim greyed under the empty panel, not with a refusal.
TEST_F(ClanFightFFAwardTest, APointNobodyTookShowsNothingToClaim) {
    ClanwarWorld world;
    // The world is entered and served before the award opens, so the later Serve has the award's
    // own request to answer.
    RequestFactory::SendQX8_ClanFightRequest(ClanwarWorld::kEnter, 0, 0, nullptr, nullptr, 0, 0, 0,
                                             0);
    Serve(world, LoginRoad::kCaptainRole);
    const int32_t point = ClanwarWorld::kFirstPoint + ClanwarWorld::kCoolingPoint;
    // Guards the premise of the test: the cooling point must differ from the one that has an
    // award.
    ASSERT_NE(point, kAwardPoint);
    auto view = OpenAward(point);
    ASSERT_TRUE(view);
    auto trigger = view->RefData()
                       ->GetEngineElementSceneObject(View::kClaim)
                       ->GetComponent<QXUIEventTrigger>();
    ASSERT_TRUE(trigger);
    Frames(1);
    // Opening only queues the request. Nothing answers it until Serve runs, so the view has no
    // record yet.
    EXPECT_FALSE(view->QXThriftData());
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable) << "before the answer";
    Serve(world, LoginRoad::kCaptainRole);
    EXPECT_EQ(refusals, 0);
    ASSERT_TRUE(view->QXThriftData());
    EXPECT_TRUE(Shown(view, View::kNobody));
    EXPECT_FALSE(Shown(view, View::kLogs));
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);
}

TEST_F(ClanFightFFAwardTest, TheCountdownRunsOnTheTick) {
    auto view = OpenAward(kAwardPoint);
    ASSERT_TRUE(view);
    // Here the hours are written even when they are zero, unlike in the event list's rows.
    Route(ClanFightCtrl::kMapResponse, AwardRecord({{"A", 1}}, 1, 1));
    EXPECT_EQ(view->CdTime(), 65);
    EXPECT_NE(Text(view, View::kCountdown).find("00:01:05"), std::string::npos)
        << Text(view, View::kCountdown);
    ::qx::testing::StepSeconds(2.05, scenetest::kFrame);
    // 2.05 seconds holds two ticks, so 65 becomes 63.
    EXPECT_EQ(view->CdTime(), 63);
    EXPECT_NE(Text(view, View::kCountdown).find("00:01:03"), std::string::npos);
}

TEST_F(ClanFightFFAwardTest, TheClaimIsSentOnceAndTheButtonTurnsOffBeforeTheAnswer) {
    ClanwarWorld world;
    RequestFactory::SendQX8_ClanFightRequest(ClanwarWorld::kEnter, 0, 0, nullptr, nullptr, 0, 0, 0,
                                             0);
    Serve(world, LoginRoad::kCaptainRole);
    // The controller knows the point only from the map the world has just served.
    auto point = C().GetPoint(kAwardPoint);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->get_FirstFightAwardIcon(), ClanwarWorld::kAwardIcon);
    auto view = OpenAward(kAwardPoint);
    ASSERT_TRUE(view);
    // Serve hands back the requests it answered, so one call both delivers the record and shows
    // what was asked.
    EXPECT_EQ(Kinds(Serve(world, LoginRoad::kCaptainRole)), (std::vector<int8_t>{View::AskAward}));
    auto trigger = [&] {
        return view->RefData()
            ->GetEngineElementSceneObject(View::kClaim)
            ->GetComponent<QXUIEventTrigger>();
    };
    ASSERT_TRUE(view->QXThriftData());
    EXPECT_EQ(trigger()->State(), QXUITriggerState::EnableAndHightLight);
    // The capturing clan's name, as every screen names it (its motto is the country page's).
    EXPECT_EQ(Text(view, View::kClan),
              *ConstDict::Instance().GetStringDictValue(PlayerMgr::ClanNameMap, 1));
    view->OnFunction(1);
    // Nothing has been served since the press, so this state comes from the view itself and not
    // from an answer.
    EXPECT_EQ(trigger()->State(), QXUITriggerState::ShowButDisable) << "before the answer";
    EXPECT_EQ(Kinds(Serve(world, LoginRoad::kCaptainRole)),
              (std::vector<int8_t>{View::ClaimAward}));
    EXPECT_EQ(refusals, 0);
    // State 2 is a claimed award; the button stays greyed, now because of the record.
    EXPECT_EQ(view->QXThriftData()->get_State(), 2);
    EXPECT_EQ(trigger()->State(), QXUITriggerState::ShowButDisable);
    // A second claim is the server's to refuse.
    view->OnFunction(1);
    Serve(world, LoginRoad::kCaptainRole);
    // Calling OnFunction directly goes past the greyed button, so the second claim does leave the
    // client, and the count of refusals rises from 0 to 1.
    EXPECT_EQ(refusals, 1);
}

}  // namespace
}  // namespace qx::features::clanwar::test
