/*
 * Drives the clan war battle screen with records passed to ClanFightCtrl and frames stepped by
 * hand, then reads cards, queues, roles and outgoing requests to see what came of them. A typical
 * test builds a point with TwoLines, brings the screen up with Open, sends actions through Play
 * and looks at the slots with TroopAt. Dungeon tests take a shorter path: Load, then
 * SetDungeonData straight on the view. The controller, screen stack, request feed, game cache and
 * player attributes outlive a single test, so what a test changes there has to be put back. Time
 * moves only when a test steps it, so the number of seconds stepped decides how much of an
 * animation has played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleLineView.h"
#include "features/clanwar/battle/ClanFightBattleTroopItem.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/battle/ClanFightSoliders.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/tests/BattleRecords.h"
#include "features/clanwar/tests/ElementReads.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "network/GameCache.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/TroopsAction.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "shell/tests/LentChat.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/BarbarianInvadeSeams.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Card = Ref<ClanFightBattleTroopItem>;
using Ext = QXRefDataExtension;
using Requests = std::vector<std::pair<int8_t, int32_t>>;

// kPoint goes into the records and comes back in the requests a reset sends. SetUp makes kSelf the
// logged-in user, so a troop with this user id counts as the player's own.
constexpr int32_t kPoint = 105, kSelf = 90301;

TroopPtr Troop(int32_t id, bool attacker, int32_t line, int32_t site, int32_t user = 0,
               int8_t objectType = 0) {
    auto t = MakeTroop(id, attacker, line, site, objectType);
    t->set_User_id(user);
    return t;
}

// As the tests use them, type 0 moves a troop to the given line and site, 1 is a blow, 2 takes it
// out of the battle and 10 is a death. Forces are what the troop has left afterwards, not what it
// loses: a blow with 600 leaves its card at 600.
std::shared_ptr<msg::TroopsAction> Act(int32_t id, int32_t troop, int8_t type, int32_t line,
                                       int32_t site, int32_t forces = 1000) {
    return MakeAction(id, troop, type, line, site, forces);
}

// Two lines, no 3D display: attacker 1 (the player's) on line 1, site 0, and 2 on line 2, site
// 0; 3 waiting; defender 11 on line 1, site 0, defender 12 on line 2, site 1.
PointPtr TwoLines(int32_t npc = 0) {
    auto p = std::make_shared<msg::ClanFightPointResponse>(kPoint);
    p->set_PointName(std::string("Ford"));
    p->set_Clan_id(2);
    p->set_PointType(2);
    // The line count decides whether lines are built; a test that sets it to 0 gets a screen that
    // plays without them.
    p->set_FightLineNum(2);
    // The count and its maximum start equal. A test that wants lost neutral troops passes a lower
    // count and then sets the maximum back.
    p->set_Npc_num(npc);
    p->set_Npc_max_num(npc);
    using Lines = OrderedMap<int8_t, std::shared_ptr<std::vector<TroopPtr>>>;
    const auto list = [](std::vector<TroopPtr> v) {
        return std::make_shared<std::vector<TroopPtr>>(std::move(v));
    };
    auto attack = std::make_shared<Lines>();
    // The map's key is the line and must agree with the line inside the troops under it. Key 0 is
    // the queue, so tests replace the queue by assigning key 0 and free a line's side by erasing
    // its key.
    attack->insert_or_assign(0, list({Troop(3, true, 0, 0)}));
    attack->insert_or_assign(1, list({Troop(1, true, 1, 0, kSelf)}));
    attack->insert_or_assign(2, list({Troop(2, true, 2, 0)}));
    auto defend = std::make_shared<Lines>();
    defend->insert_or_assign(1, list({Troop(11, false, 1, 0)}));
    defend->insert_or_assign(2, list({Troop(12, false, 2, 1)}));
    p->set_AttackTroopsMap(attack);
    p->set_DefendTroopsMap(defend);
    return p;
}

// The same kind of record serves three purposes here: it opens the battle, refreshes it with new
// numbers, and ends a reset.
MapRecord Opened(const PointPtr& point) {
    MapRecord r;
    r.set_RespType(ClanFightCtrl::EnterBattle);
    r.set_Point_id(kPoint);
    r.set_ClanFightPointResponse(point);
    return r;
}

// The list travels as one record for kPoint, so several actions given together reach the
// controller in one call and in the order written.
MapRecord Actions(std::vector<std::shared_ptr<msg::TroopsAction>> list) {
    return ActionsRecord(kPoint, std::move(list));
}

// The city's invasion story as the battle screen meets it: what it was told and the next step.
class InvadeStory : public QXSceneViewerNoneResponse, public IBarbarianInvadeStory {
  public:
    std::string content, tips;
    std::function<void()> next;
    void ShowStoryDialog(const std::string& c, const std::string& t) override {
        content = c;
        tips = t;
    }
    // The step is kept instead of run, so a test can call it when it likes, even after the battle
    // screen is gone.
    void SetOnCallback(std::function<void()> n) override { next = std::move(n); }
};

// Puts the battle screen's templates in the loader and offers the helpers that open it, feed it
// and read it. The helpers return empty references or 0 instead of failing, so the asserting is
// left to the tests.
class ClanFightBattleLinesTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        loader->Add(ClanFightBattleView::SceneId,
                    uitest::ContentTemplate(ClanFightBattleView::SceneId));
        // Both ends are included: five templates, 501061700 to 501061704.
        for (int32_t unit = 501061700; unit <= 501061704; ++unit)
            loader->Add(unit, uitest::ContentTemplate(unit));
        // The user id decides what counts as the player's own: the name's colour, whether a
        // contribution floats, and whether pressing a card opens a profile.
        QXUserInfo::GameUserId() = kSelf;
    }
    // Puts back the shared state: the cache flag the story tests set, the controller's view and
    // point, the screens and the waiting requests.
    void TearDown() override {
        GameCache::IsNotAttackBarbarian = false;
        // The controller is a singleton and outlives the screen, so its pointer to the view is
        // cleared before the screens go.
        C().BattleView = nullptr;
        C().OnExitPoint(0, 0);
        Stack().ClearAll();
        Frames();
        // Dropped after the screens are cleared and frames have run, so requests sent while
        // leaving do not turn up in the next test's Sent.
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }
    // Reading also empties the feed, so a second call reports just what was sent since the first.
    // Requests of other types are taken out as well and left out of the result, which holds pairs
    // of request type and point id in sending order.
    static Requests Sent() {
        Requests out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Point_id());
        return out;
    }

    // The battle screen, loaded and nothing more.
    static Ref<ClanFightBattleView> Load() {
        Ref<ClanFightBattleView> got;
        Stack().LoadAsync(
            ClanFightBattleView::SceneId,
            [&got](SceneMgr::Viewer v) {
                // A viewer of another type leaves the reference empty. The wait below then runs to
                // its limit and the caller's assertion on the view reports it.
                got = Ref<ClanFightBattleView>(dynamic_cast<ClanFightBattleView*>(v.Get()));
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        return got;
    }
    // The battle screen, its template's start asking for the lines, then the point's record.
    Ref<ClanFightBattleView> Open(const PointPtr& point) {
        auto got = Load();
        // Without a screen there is nothing to feed; the empty reference is handed on for the test
        // to assert.
        if (!got) return got;
        got->SetData(kPoint, 2);
        ::qx::testing::StepSeconds(0.2, scenetest::kFrame);
        C().Handle(Opened(point));
        Frames(2);
        // The result is thrown away on purpose: it clears what opening the screen sent. A later
        // Sent that comes back empty then proves that the test's own actions caused no start over.
        Sent();
        return got;
    }
    // Gives an empty card both for a line that does not exist and for a slot outside the line, so
    // tests can probe beyond the ends.
    static Card Slot(const Ref<ClanFightBattleView>& view, int32_t line, bool attacker,
                     int32_t slot) {
        auto l = view->GetBattleLine(line);
        return l ? l->GetRole(attacker, slot) : Card();
    }
    // 0 means that no troop is to be seen there: no such card, a card bound to nothing, or a
    // hidden one. Tests that need to tell these apart read the card through Slot.
    static int32_t TroopAt(const Ref<ClanFightBattleView>& view, int32_t line, bool attacker,
                           int32_t slot) {
        auto card = Slot(view, line, attacker, slot);
        return card && card->QXThriftData() && card->Shown() ? card->QXThriftData()->get_TroopsId()
                                                             : 0;
    }
    static void Play(const MapRecord& r, double seconds) {
        C().Handle(r);
        ::qx::testing::StepSeconds(seconds, scenetest::kFrame);
    }
};

// A long waiting queue scrolls through thirteen cards: wherever the list is scrolled, each card
// shows the troop of its own place in the queue, in the queue's order; an empty side keeps its
// thirteen cards hidden and bound to nothing.
TEST_F(ClanFightBattleLinesTest, FortyWaitingTroopsScrollThroughThirteenCards) {
    auto point = TwoLines();
    std::vector<TroopPtr> queue;
    // Handed over newest first: the queue puts them in the order they came.
    for (int32_t id = 140; id > 100; --id) queue.push_back(Troop(id, true, 0, 0));
    // Replaces the queue TwoLines made, so troop 3 is gone and the forty troops 101 to 140 wait
    // alone.
    point->get_AttackTroopsMap()->insert_or_assign(
        0, std::make_shared<std::vector<TroopPtr>>(std::move(queue)));
    auto view = Open(point);
    ASSERT_TRUE(view);
    auto table = view->RefData();
    // Scrolling moves this list inside the panel, while the cards keep positions relative to the
    // list. Both are needed to tell where a card appears in the window.
    auto list = table->GetEngineElementTransform(ClanFightBattleView::kAttackers);
    auto panel = table->GetEngineElement<widgets::Panel>(ClanFightBattleView::kAttackPanel);
    auto scroll = table->GetEngineElement<widgets::ScrollView>(ClanFightBattleView::kAttackPanel);
    ASSERT_TRUE(list && panel && scroll);
    EXPECT_EQ(view->QueueCards(true).size(), 13u);
    EXPECT_EQ(list->childCount(), 13);
    // The height of one row. A card's place in the queue is its negative y divided by this: a card
    // at y -240 is at place 5 and must show troop 106.
    constexpr float kRow = 48;
    // The troop the card at the window's top shows, after checking every card's troop.
    const auto topTroop = [&](const std::string& when) {
        // The window's top edge is the clip centre plus half the clip height, in the panel's
        // coordinates.
        const float top = panel->finalClipCenter().y + panel->clipSize.y / 2;
        int32_t atTop = 0;
        float best = 1e9f;
        for (const auto& card : view->QueueCards(true)) {
            const auto troop = card && card->Shown() ? card->QXThriftData() : nullptr;
            if (!troop) {
                // Reported without stopping, so the remaining cards are still checked in the same
                // pass.
                ADD_FAILURE() << when << ": a card hidden or without a troop";
                continue;
            }
            // Rounding takes up small float errors in positions that should be whole multiples of
            // the row.
            const int place =
                static_cast<int>(std::lround(-card->transform().localPosition().y / kRow));
            EXPECT_EQ(troop->get_TroopsId(), 101 + place) << when << ", place " << place;
            // The list's own offset is added to bring the card into the panel's coordinates, the
            // same ones the top edge is measured in.
            const float y = list->localPosition().y + card->transform().localPosition().y;
            // Cards above the edge are passed over; of the rest, the one closest to it counts as
            // the top card.
            if (y <= top && top - y < best) {
                best = top - y;
                atTop = troop->get_TroopsId();
            }
        }
        return atTop;
    };
    EXPECT_EQ(topTroop("opened"), 101);
    // The steps build on one another, so the tops add up from 101: five down gives 106, twenty
    // more 126, eleven back 115.
    struct Step {
        const char* what;
        int rows;  // scrolled down (negative: up) by this many rows, a quarter row at a time
        int32_t top;
    };
    for (const Step& s : {Step{"five rows down", 5, 106}, Step{"twenty more", 20, 126},
                          Step{"back up eleven", -11, 115}}) {
        // A quarter row is 12 units, so five rows take 20 moves. The sign turns the negative row
        // count into moves the other way.
        for (int q = 0; q < std::abs(s.rows) * 4; ++q)
            scroll->MoveRelative({0, (s.rows > 0 ? 1 : -1) * kRow / 4, 0});
        EXPECT_EQ(topTroop(s.what), s.top) << s.what;
    }
    // No defender waits: thirteen cards all the same, hidden and without a troop.
    ASSERT_EQ(view->QueueCards(false).size(), 13u);
    for (const auto& card : view->QueueCards(false)) {
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->Shown());
        EXPECT_FALSE(card->QXThriftData());
    }
}

// Scrolled down a long queue, the troops at its head have no card: the head moving up to a line
// and a waiting troop leaving still leave the queue, and nothing starts over.
TEST_F(ClanFightBattleLinesTest, AWaitingTroopWithoutACardInViewStillLeavesTheQueue) {
    auto point = TwoLines();
    point->get_AttackTroopsMap()->erase(2);
    std::vector<TroopPtr> queue;
    for (int32_t id = 101; id <= 140; ++id) queue.push_back(Troop(id, true, 0, 0));
    point->get_AttackTroopsMap()->insert_or_assign(
        0, std::make_shared<std::vector<TroopPtr>>(std::move(queue)));
    auto view = Open(point);
    ASSERT_TRUE(view && view->LinesReady());
    auto scroll =
        view->RefData()->GetEngineElement<widgets::ScrollView>(ClanFightBattleView::kAttackPanel);
    ASSERT_TRUE(scroll);
    // Looks at the cards, while the next helper looks at the queue's data. A troop may wait in the
    // queue without a card, and that difference is what this test is about.
    const auto shows = [&view](int32_t troop) {
        for (const auto& card : view->QueueCards(true))
            if (card && card->Shown() && card->QXThriftData() &&
                card->QXThriftData()->get_TroopsId() == troop)
                return true;
        return false;
    };
    const auto waiting = [&view](int32_t troop) {
        const auto& q = view->Attackers();
        return std::any_of(q.begin(), q.end(),
                           [troop](const TroopPtr& t) { return t->get_TroopsId() == troop; });
    };
    // 120 moves of 12 units make 1440, which is thirty rows, far more than thirteen cards can
    // bridge. Troop 101 therefore has no card when its action comes.
    for (int q = 0; q < 30 * 4; ++q) scroll->MoveRelative({0, 12, 0});
    ASSERT_FALSE(shows(101));
    C().Handle(Actions({Act(1, 101, 0, 2, 0)}));
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    EXPECT_EQ(TroopAt(view, 2, true, 0), 101);
    EXPECT_FALSE(waiting(101)) << "it left the queue";
    EXPECT_FALSE(shows(101));
    // Scrolled down again because the queue has changed since. The assertion that follows, not the
    // distance, establishes that 102 has no card.
    for (int q = 0; q < 30 * 4; ++q) scroll->MoveRelative({0, 12, 0});
    ASSERT_FALSE(shows(102));
    C().Handle(Actions({Act(2, 102, 2, 0, 0)}));
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_FALSE(waiting(102)) << "it left the battle from the queue";
    EXPECT_FALSE(C().GetBattleRole(102));
    // Forty troops less the one that moved up and the one that left.
    EXPECT_EQ(view->Attackers().size(), 38u);
    // A start over would show here as an ExitBattle and an EnterBattle request.
    EXPECT_EQ(Sent(), Requests{}) << "nothing started over";
}

TEST_F(ClanFightBattleLinesTest, TheTemplateStartsTheLinesWhichTakeThePointsTroopsBySite) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->LinesStarted()) << "the battle template asks for the lines";
    ASSERT_TRUE(view->LinesReady());
    ASSERT_EQ(view->Lines().size(), 2u);
    struct Case {
        int32_t line;
        bool attacker;
        int32_t slot, troop;
    };
    const Case cases[] = {{1, true, 0, 1},   {1, false, 0, 11}, {2, true, 0, 2},
                          {2, false, 1, 12}, {2, false, 0, 0},  {1, true, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.line << " slot " << c.slot);
        EXPECT_EQ(TroopAt(view, c.line, c.attacker, c.slot), c.troop);
    }
    EXPECT_FALSE(view->GetBattleLine(3));
    EXPECT_FALSE(Slot(view, 1, true, 3)) << "three slots a side";
    // Slot 0 is the fighting position; the slots behind it are for standing in line.
    EXPECT_TRUE(Slot(view, 1, true, 0)->IsFightPosition);
    EXPECT_FALSE(Slot(view, 1, true, 1)->IsFightPosition);
    ASSERT_EQ(view->Attackers().size(), 1u);
    EXPECT_EQ(view->Attackers()[0]->get_TroopsId(), 3);
    // The feed asks the cards who stands on a site (sites are the slots, from 0).
    ASSERT_TRUE(view->GetRoleInFightLine(false, 2, 1));
    EXPECT_EQ(view->GetRoleInFightLine(false, 2, 1)->get_TroopsId(), 12);
    // Sites just below and just above the range, and an unknown line, must give nothing instead of
    // a wrong card.
    EXPECT_FALSE(view->GetRoleInFightLine(false, 2, -1));
    EXPECT_FALSE(view->GetRoleInFightLine(false, 2, 3));
    EXPECT_FALSE(view->GetRoleInFightLine(true, 4, 1));
}

// Three waiting troops cover the three relations to the player: own, same clan, other clan. The
// expected colour index follows the relation, 1, 3 and 2 in that order, while the clan name and
// bar sprite follow the troop's clan.
TEST_F(ClanFightBattleLinesTest, ACardShowsItsOwnerClanPowerAndStrengthInTheOwnersColour) {
    auto clan = std::make_shared<msg::UpdatePlayerAttributeResponse>(ClanFightCtrl::PlayerClan);
    // Puts the player in clan 1, which makes the second troop a clan mate's. The attribute lives
    // in the shared PlayerMgr, so the test sets it back to 0 at its end.
    clan->set_Attribute_value(1);
    PlayerMgr::Instance().Update(ClanFightCtrl::PlayerClan, clan);
    struct Case {
        const char* what;
        int32_t troop, clan, user, forces, power;
        const char* name;
        int32_t colour;
        const char* clanName;
        const char* bar;
        // The share of the bar that is filled: 500 forces give 0.5, 1000 give 1 and none give 0.
        float strength;
    };
    const Case cases[] = {
        {"the player's own troop", 41, 1, kSelf, 500, 1200, "Me", 1, "Azure Realm", "9501", 0.5f},
        {"a clan mate's", 42, 1, 77, 1000, 250000, "[b]Mate", 3, "Azure Realm", "9501", 1.f},
        {"another clan's", 43, 2, 88, 0, 7, "Foe", 2, "Crimson Realm", "9502", 0.f},
    };
    auto point = TwoLines();
    std::vector<TroopPtr> queue;
    for (const auto& c : cases) {
        auto t = Troop(c.troop, true, 0, 0, c.user);
        t->set_Clan_id(c.clan);
        t->set_PlayerName(std::string(c.name));
        t->set_Forces(c.forces);
        t->set_TatolFighting(c.power);
        queue.push_back(t);
    }
    point->get_AttackTroopsMap()->insert_or_assign(
        0, std::make_shared<std::vector<TroopPtr>>(std::move(queue)));
    auto view = Open(point);
    ASSERT_TRUE(view);
    // Finds the card by its troop, so the test does not depend on the order in which the queue
    // hands out its cards.
    const auto cardOf = [&view](int32_t troop) {
        for (const auto& card : view->QueueCards(true))
            if (card && card->QXThriftData() && card->QXThriftData()->get_TroopsId() == troop)
                return card;
        return Card();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto card = cardOf(c.troop);
        ASSERT_TRUE(card && card->Shown());
        auto& t = *card->RefData();
        // A player's name may contain markup, as in the second case. The label must hold the
        // escaped form, or the name would style the text instead of being shown as written.
        EXPECT_EQ(Text(t, ClanFightBattleTroopItem::kName), widgets::EscapeMarkup(c.name));
        EXPECT_EQ(Ext::GetColor(t, ClanFightBattleTroopItem::kName),
                  ColorDict::GetColor(ClanFightBattleTroopItem::kClanColours, c.colour));
        EXPECT_EQ(Text(t, ClanFightBattleTroopItem::kClanName), c.clanName);
        // 250000 lies above the 99999 passed here, and the other two powers lie below it.
        EXPECT_EQ(Text(t, ClanFightBattleTroopItem::kPower), Utils::GetValString(c.power, 99999));
        EXPECT_EQ(Ext::GetSpriteName(t, ClanFightBattleTroopItem::kHpBar), c.bar);
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, ClanFightBattleTroopItem::kHpBar), c.strength);
    }
    // The line cards fill the same way: the clan's name and bar on the troop's own clan.
    auto onLine = Slot(view, 1, false, 0);
    ASSERT_TRUE(onLine && onLine->Shown());
    // Troop 11 is given no clan by this test, so it shows the name and the bar sprite meant for
    // none. Its owner is not the player either, hence the colour of other players.
    EXPECT_EQ(Text(*onLine->RefData(), ClanFightBattleTroopItem::kClanName), "Unaligned");
    EXPECT_EQ(Ext::GetSpriteName(*onLine->RefData(), ClanFightBattleTroopItem::kHpBar), "9500");
    EXPECT_EQ(Ext::GetColor(*onLine->RefData(), ClanFightBattleTroopItem::kName),
              ColorDict::GetColor(ClanFightBattleTroopItem::kClanColours, 2));
    clan->set_Attribute_value(0);
    PlayerMgr::Instance().Update(ClanFightCtrl::PlayerClan, clan);
}

// The profile screen a queue card opens, keeping whose profile it was asked for.
class TroopOwnerProfile : public QXSceneViewerNoneResponse {
  public:
    void HandleGotoExtraEvent(int32_t extraId) override { users.push_back(extraId); }
    // A list, not a single value, so that a second, unwanted call would show up too.
    std::vector<int32_t> users;
};

// A press on a waiting troop's card opens its owner's profile: another player's only, not the
// player's own troop's nor a neutral one's.
TEST_F(ClanFightBattleLinesTest, APressOnAnotherPlayersQueueCardOpensHisProfile) {
    // The name registered here must be the one in the screen's JSON below, since that is how the
    // loaded screen finds its component.
    engine::ComponentTypes::RegisterOnce<TroopOwnerProfile>("ClanwarTroopOwnerProfile");
    loader->Add(97125, scenetest::ScreenJson("ClanwarTroopOwnerProfile"));
    constexpr int32_t kOther = 88, kNeutralOwner = 99;
    auto point = TwoLines();
    point->get_AttackTroopsMap()->insert_or_assign(
        0, std::make_shared<std::vector<TroopPtr>>(
               std::vector<TroopPtr>{Troop(51, true, 0, 0, kSelf), Troop(52, true, 0, 0, kOther)}));
    // Object type 2 makes troop 53 neutral. It has an owner id all the same, so a press that
    // looked at the id alone would open a profile for 99.
    point->get_DefendTroopsMap()->insert_or_assign(
        0, std::make_shared<std::vector<TroopPtr>>(
               std::vector<TroopPtr>{Troop(53, false, 0, 0, kNeutralOwner, 2)}));
    auto view = Open(point);
    ASSERT_TRUE(view);
    std::vector<Card> cards = view->QueueCards(true);
    for (const auto& card : view->QueueCards(false)) cards.push_back(card);
    int pressed = 0;
    for (const auto& card : cards)
        if (card && card->QXThriftData()) {
            card->OnFunction(ClanFightBattleTroopItem::kProfileKey);
            ++pressed;
        }
    // Guards the test itself: had a card stayed unbound it would be skipped, and a missing profile
    // would then prove nothing.
    EXPECT_EQ(pressed, 3);
    Ref<TroopOwnerProfile> profile;
    ::qx::testing::StepUntil(
        [&] {
            profile = Stack().Get<TroopOwnerProfile>(97125);
            return profile && !profile->users.empty();
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(profile);
    // Gives a wrong, later call time to arrive before the list is compared exactly.
    Frames(5);
    EXPECT_EQ(profile->users, std::vector<int32_t>{kOther});
}

// With a line count of 0 the start request is remembered but no lines are built. Actions still
// change the queue's data, and a later record that names two lines builds them on the same open
// screen.
TEST_F(ClanFightBattleLinesTest, APointWithoutFightLinesPlaysHeadlessUntilItsLinesAreNamed) {
    auto flat = TwoLines();
    flat->set_FightLineNum(0);
    auto view = Open(flat);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->LinesStarted());
    EXPECT_FALSE(view->LinesBuilt());
    Play(Actions({Act(1, 3, 0, 1, 1)}), 0.2);
    EXPECT_EQ(view->ActionsPlayed(), 1);
    EXPECT_TRUE(view->Attackers().empty()) << "played headless: it moved up";
    C().Handle(Opened(TwoLines()));
    EXPECT_TRUE(view->LinesReady());
    EXPECT_EQ(view->Lines().size(), 2u);
}

TEST_F(ClanFightBattleLinesTest, ActionsMoveTroopsFromTheQueueAlongAndBetweenLines) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->LinesReady());
    // 3 walks from the queue onto line 1, site 1; 2 changes to line 1, site 2; 3 changes to
    // line 2, site 0, which 2 left; 2 steps along its line to site 1.
    Play(Actions({Act(1, 3, 0, 1, 1)}), 2);
    EXPECT_TRUE(view->Attackers().empty()) << "it left the queue";
    EXPECT_EQ(TroopAt(view, 1, true, 1), 3);
    // The role is the controller's own account of the troop. Its line and index must agree with
    // the card's slot, and it must no longer be busy once the walk is over.
    auto role3 = C().GetBattleRole(3);
    ASSERT_TRUE(role3);
    EXPECT_EQ(role3->lineId, 1);
    EXPECT_EQ(role3->index, 1);
    EXPECT_FALSE(role3->isBusy());
    Play(Actions({Act(2, 2, 0, 1, 2)}), 3);
    EXPECT_EQ(TroopAt(view, 2, true, 0), 0) << "it left line 2";
    EXPECT_EQ(TroopAt(view, 1, true, 2), 2);
    Play(Actions({Act(3, 3, 0, 2, 0)}), 3);
    EXPECT_EQ(TroopAt(view, 1, true, 1), 0);
    EXPECT_EQ(TroopAt(view, 2, true, 0), 3);
    // A move within the line.
    Play(Actions({Act(4, 2, 0, 1, 1)}), 3);
    EXPECT_EQ(TroopAt(view, 1, true, 2), 0);
    EXPECT_EQ(TroopAt(view, 1, true, 1), 2);
    EXPECT_EQ(C().GetActionSize(), 0u);
    EXPECT_EQ(view->ActionsPlayed(), 4);
    EXPECT_EQ(Sent(), Requests{}) << "nothing started over";
}

// Site 0 is the fighting slot as well as the lowest site number, so a walk to it is tested apart
// from moves to the sites behind.
TEST_F(ClanFightBattleLinesTest, AMoveOutOfTheQueueToSiteZeroEntersTheFightingSlot) {
    // Line 2's attackers' fighting slot free: 3 walks from the queue onto it.
    auto point = TwoLines();
    point->get_AttackTroopsMap()->erase(2);
    auto view = Open(point);
    ASSERT_TRUE(view && view->LinesReady());
    ASSERT_EQ(TroopAt(view, 2, true, 0), 0);
    // A slot has its card even while empty, so the card and its animation can be fetched before
    // the troop arrives.
    auto card = Slot(view, 2, true, 0);
    ASSERT_TRUE(card);
    auto group =
        card->RefData()->ProbeEngineElement<nTweenGroup>(ClanFightBattleTroopItem::kEnterAnim);
    ASSERT_TRUE(group) << "the attacker card's enter animation";
    // Must hold before the action is sent, or finding it started afterwards would prove nothing.
    ASSERT_FALSE(group->mStarted);
    // Sent without Play, since a few frames catch the animation at its start, while the long step
    // would leave just the end to see.
    C().Handle(Actions({Act(1, 3, 0, 2, 0)}));
    Frames(3);
    EXPECT_TRUE(group->mStarted) << "it walks in";
    ::qx::testing::StepSeconds(2, scenetest::kFrame);
    EXPECT_TRUE(view->Attackers().empty()) << "it left the queue";
    EXPECT_EQ(TroopAt(view, 2, true, 0), 3);
    auto role = C().GetBattleRole(3);
    ASSERT_TRUE(role);
    EXPECT_EQ(role->lineId, 2);
    EXPECT_EQ(role->index, 0);
    EXPECT_FALSE(role->isBusy());
    EXPECT_EQ(Sent(), Requests{}) << "its card was found: nothing started over";
}

TEST_F(ClanFightBattleLinesTest, ABlowShowsItsPiecesTakesTheForcesAndAFallRemovesTheTroop) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->LinesReady());
    // Line 2's troops stand apart (nobody on the defenders' slot 0): no decorative blows there.
    auto card = Slot(view, 2, true, 0);
    ASSERT_TRUE(card);
    // The same forces: no pieces.
    Play(Actions({Act(1, 2, 1, 2, 0, 1000)}), 1.5);
    EXPECT_EQ(card->FloatsSpawned(), 0);
    EXPECT_FALSE(C().GetBattleRole(2)->isBusy());
    // A real blow: two to five pieces, then the forces and the kill number.
    auto blow = Act(2, 2, 1, 2, 0, 600);
    // This contribution must not appear: troop 2 is not the player's. The upper bound of five
    // pieces plus one kill number would be passed if it did.
    blow->set_Contribute(7);
    blow->set_KillNum(1);
    Play(Actions({blow}), 3);
    EXPECT_GE(card->FloatsSpawned(), 2 + 1);
    EXPECT_LE(card->FloatsSpawned(), 5 + 1) << "another player's troop: no contribution";
    EXPECT_EQ(card->hp, 600);
    EXPECT_EQ(C().GetBattleRole(2)->hp, 600);
    EXPECT_EQ(card->QXThriftData()->get_Forces(), 600);
    // The player's own troop shows its contribution too.
    auto own = Slot(view, 1, true, 0);
    const int32_t ownBefore = own->FloatsSpawned();
    auto ownBlow = Act(3, 1, 1, 1, 0, 900);
    ownBlow->set_Contribute(7);
    Play(Actions({ownBlow}), 3);
    // Two pieces at least, plus the contribution. There is no upper bound, as decorative blows may
    // add floats during the same seconds.
    EXPECT_GE(own->FloatsSpawned() - ownBefore, 2 + 1);
    // A blow to 0 on an enemy: no contribution, the death, the troop and its role gone.
    auto enemy = Slot(view, 2, false, 1);
    ASSERT_TRUE(enemy);
    auto fall = Act(4, 12, 1, 2, 1, 0);
    fall->set_Contribute(9);
    Play(Actions({fall}), 4);
    EXPECT_EQ(TroopAt(view, 2, false, 1), 0);
    EXPECT_FALSE(C().GetBattleRole(12));
    EXPECT_GE(enemy->FloatsSpawned(), 2);
    EXPECT_LE(enemy->FloatsSpawned(), 5) << "the pieces only";
    EXPECT_EQ(C().GetActionSize(), 0u);
}

// Runs for one card of either side, whose running animations sit under different element ids: 1002
// for the attacker and 2002 for the defender.
TEST_F(ClanFightBattleLinesTest, AnActionHandsItsBuffersToTheSoldiersAndStopsTheRunningAnimation) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->LinesReady());
    struct Case {
        bool attacker;
        int32_t troop, run;
        std::vector<int32_t> buffers;
    };
    const Case cases[] = {{true, 2, 1002, {7, 9}}, {false, 12, 2002, {3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.troop);
        // Goes from the controller's role to the line's card, so it also checks that the two are
        // linked.
        auto card = view->GetBattleLine(2)->FindRole(C().GetBattleRole(c.troop));
        ASSERT_TRUE(card);
        auto run = card->RefData()->ProbeEngineElement<nTweenGroup>(c.run);
        ASSERT_TRUE(run) << "the side's running animation";
        EXPECT_TRUE(run->IsPlaying()) << "it runs while the card waits";
        // Ten times the troop gives action ids that do not meet: 20 and 21, then 120 and 121. The
        // site is where the troop already stands, 0 for the attacker and 1 for the defender.
        auto blow = Act(c.troop * 10, c.troop, 1, 2, c.attacker ? 0 : 1, 1000);
        blow->set_Buffer_ids(std::make_shared<std::vector<int32_t>>(c.buffers));
        Play(Actions({blow}), 1.5);
        EXPECT_FALSE(run->IsPlaying()) << "the action stopped it";
        auto soldiers = card->Soldiers();
        ASSERT_TRUE(soldiers);
        EXPECT_EQ(soldiers->Buffers(), c.buffers);
        // An action without buffers leaves them.
        Play(Actions({Act(c.troop * 10 + 1, c.troop, 1, 2, c.attacker ? 0 : 1, 1000)}), 1.5);
        EXPECT_EQ(soldiers->Buffers(), c.buffers);
    }
}

TEST_F(ClanFightBattleLinesTest, ADeathToldOnItsOwnFreesItsRoleAndTheQueueGoesOn) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->LinesReady());
    // Fetched before the death, while the slot still shows troop 12; the motion is read from it
    // after the role is gone.
    auto soldiers = Slot(view, 2, false, 1)->Soldiers();
    // 12 dies by an action of its own, then moves (already gone: dropped), then 2 moves: none
    // waits for ever behind the death.
    C().Handle(Actions({Act(1, 12, 10, 2, 1), Act(2, 12, 0, 2, 2), Act(3, 2, 0, 2, 1)}));
    // The defenders' total drops as soon as the troop has fallen.
    ::qx::testing::StepSeconds(0.6, scenetest::kFrame);
    auto defendTotal =
        view->RefData()->GetEngineElement<QXUIEventTrigger>(ClanFightBattleView::kDefendTotal);
    ASSERT_TRUE(defendTotal);
    // Two defenders less the fallen one leave 1. It is read after 0.6 seconds, long before the
    // rest of the five seconds stepped here has run.
    EXPECT_EQ(Text(*defendTotal->RefData(), 2),
              Format(ConstDict::Instance().Get(ClanFightBattleView::kDefendTotalFormat), 1));
    ::qx::testing::StepSeconds(4.4, scenetest::kFrame);
    EXPECT_EQ(C().GetActionSize(), 0u);
    // The move of the troop already dead counts as played too: it is taken off the queue instead
    // of blocking it.
    EXPECT_EQ(view->ActionsPlayed(), 3);
    EXPECT_FALSE(C().GetBattleRole(12));
    EXPECT_EQ(TroopAt(view, 2, false, 1), 0);
    EXPECT_EQ(TroopAt(view, 2, true, 1), 2);
    ASSERT_TRUE(soldiers);
    EXPECT_EQ(soldiers->Motion(), QXFMotionState::Dead);
    EXPECT_EQ(Sent(), Requests{}) << "no start over";
}

// An action for an unknown troop leaves the screen unable to follow the battle, so it asks to
// leave and enter again, empties its lines and holds all play. A fresh record for the point, not
// time, ends this state.
TEST_F(ClanFightBattleLinesTest, AResetHoldsThePlayUntilThePointsRecordComesAgain) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->LinesReady());
    // A troop the battle does not know: the presentation starts over.
    Play(Actions({Act(1, 77, 0, 1, 1)}), 0.5);
    EXPECT_TRUE(view->Reseting());
    // The order counts: exit first, then enter, both for the same point.
    EXPECT_EQ(Sent(), (Requests{{ClanFightCtrl::ExitBattle, kPoint},
                                {ClanFightCtrl::EnterBattle, kPoint}}));
    EXPECT_EQ(TroopAt(view, 1, true, 0), 0) << "the lines are emptied";
    EXPECT_TRUE(view->Attackers().empty());
    // Fight events meanwhile start nothing.
    C().Handle(Actions({Act(2, 1, 0, 1, 1)}));
    ::qx::testing::StepSeconds(1, scenetest::kFrame);
    EXPECT_TRUE(view->Reseting());
    // The point's record ends the reset: the lines stand again and the queue plays.
    C().Handle(Opened(TwoLines()));
    EXPECT_FALSE(view->Reseting());
    EXPECT_EQ(TroopAt(view, 1, true, 0), 1);
    ASSERT_EQ(view->Attackers().size(), 1u);
    // This asks for the same site as the action sent during the reset, so the final position does
    // not depend on what became of that earlier one.
    Play(Actions({Act(3, 1, 0, 1, 1)}), 3);
    EXPECT_EQ(TroopAt(view, 1, true, 1), 1);
    EXPECT_EQ(C().GetActionSize(), 0u);
}

TEST_F(ClanFightBattleLinesTest, TheTwoFightersTradeDecorativeBlowsInTurn) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->LinesReady());
    auto line = view->GetBattleLine(1);
    auto attacker = Slot(view, 1, true, 0), defender = Slot(view, 1, false, 0);
    ASSERT_TRUE(line && attacker && defender);
    const int32_t first = line->Exchanges();
    EXPECT_GE(first, 1) << "the line's fighters started at once";
    // The struck card shows its hit mark for a moment.
    bool hit = false;
    // The mark is short, so it is looked for after each frame, for 60 frames at most; one long
    // step could miss it.
    for (int i = 0; i < 60 && !hit; ++i) {
        Frames(1);
        hit = attacker->HitShown() || defender->HitShown();
    }
    EXPECT_TRUE(hit);
    ::qx::testing::StepSeconds(3.5, scenetest::kFrame);
    EXPECT_GE(line->Exchanges(), first + 2);
    EXPECT_GT(attacker->FloatsSpawned() + defender->FloatsSpawned(), 0);
    // Line 2's defender stands on site 1: nobody fights there.
    EXPECT_EQ(view->GetBattleLine(2)->Exchanges(), 0);

    struct Case {
        int32_t round, next;
    };
    // The round counts from 0 to 100 and then starts again: 99 gives 100, and 100 gives 0.
    for (const auto& c : {Case{0, 1}, Case{1, 2}, Case{99, 100}, Case{100, 0}})
        EXPECT_EQ(ClanFightBattleLineView::NextRound(c.round), c.next) << c.round;
}

// Marks stand for neutral troops lost since the record before. The first record has 4 of 4 and
// shows none; the next has 1 of 4, so 4 - 1 = 3 marks appear.
TEST_F(ClanFightBattleLinesTest, LostNeutralTroopsFloatAMarkEachAndTheFirstRecordNone) {
    auto view = Open(TwoLines(4));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->NpcMarksShown(), 0);
    auto fewer = TwoLines(1);
    fewer->set_Npc_max_num(4);
    C().Handle(Opened(fewer));
    EXPECT_EQ(view->NpcMarksShown(), 3);
    Frames(3);
    auto parent = view->RefData()->GetEngineElementTransform(ClanFightBattleView::kNpcMarks);
    ASSERT_TRUE(parent);
    // True includes inactive children, so marks count whether or not they are showing at this
    // moment.
    EXPECT_EQ(parent->gameObject()
                  .GetComponentsInChildren<battle::presentation::hud::QXFBloodUI>(true)
                  .size(),
              3u);
}

TEST_F(ClanFightBattleLinesTest, AFoldButtonFoldsOnceWhileItsAnimationRuns) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view);
    view->ButtonAnim(ClanFightBattleView::kFoldAttackers);
    // Pressed while the first fold is still running. Were it obeyed, the state would switch back
    // and the list would count as unfolded.
    view->ButtonAnim(ClanFightBattleView::kFoldAttackers);
    EXPECT_TRUE(view->Folded(ClanFightBattleView::kFoldAttackers));
    EXPECT_FALSE(view->Folded(ClanFightBattleView::kFoldDefenders));
    ::qx::testing::StepSeconds(0.6, scenetest::kFrame);
    auto panel = view->RefData()->GetEngineElementTransform(99);
    ASSERT_TRUE(panel);
    EXPECT_GT(panel->localPosition().x, 700) << "the attackers' list slid away";
    // The animation has ended by now, so the same button works again and unfolds.
    view->ButtonAnim(ClanFightBattleView::kFoldAttackers);
    EXPECT_FALSE(view->Folded(ClanFightBattleView::kFoldAttackers));
    view->ButtonAnim(302);
    EXPECT_FALSE(view->Folded(ClanFightBattleView::kFoldAttackers)) << "other ids do nothing";
}

// The point's type chooses captions, visible parts and the help request. Type 2 is the ordinary
// case; 8 and 9 are special, yet differ in caption, in element 61 and in whether the description
// is shown.
TEST_F(ClanFightBattleLinesTest, SpecialPointsShowTheirCaptionsHidePartsAndAskTheirOwnHelp) {
    struct Case {
        const char* what;
        int32_t type;
        const char* special;  // null: hidden
        const char* caption;
        bool dungeonParts, parts61;
    };
    const Case cases[] = {
        {"a town", 2, nullptr, "Fight for the point", true, true},
        {"a barbarian point", 8, "Barbarians are raiding the city", "Drive the barbarians out",
         false, true},
        {"the second special kind", 9, "A special point of the war", "Fight for the point", false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto point = TwoLines();
        point->set_PointType(c.type);
        point->set_InstanceId(31);
        point->set_Description(std::string("About the point"));
        auto view = Load();
        ASSERT_TRUE(view);
        // Feeds the view directly, with no record through the controller, so the lines play no
        // part here.
        view->SetDungeonData(point);
        auto& t = *view->RefData();
        EXPECT_EQ(Shown(t, ClanFightBattleView::kSpecialCaption), c.special != nullptr);
        if (c.special) {
            EXPECT_EQ(Text(t, ClanFightBattleView::kSpecialCaption), c.special);
        }
        EXPECT_EQ(Text(t, ClanFightBattleView::kCaption), c.caption);
        EXPECT_EQ(Shown(t, ClanFightBattleView::kDungeonParts), c.dungeonParts);
        // Element 61 sits in the map points' parts: its own flag tells.
        EXPECT_EQ(
            t.GetEngineElementSceneObject(ClanFightBattleView::kSpecialHidden61)->activeSelf(),
            c.parts61);
        // The barbarian point alone must leave the description empty, although the record carries
        // one.
        EXPECT_EQ(Text(t, ClanFightBattleView::kDescription).empty(), c.type == 8);
        // Off while its cool-down runs, the help button looks it.
        EXPECT_TRUE(GreysWhenDisabled(t, ClanFightBattleView::kHelp));
        // Clears what loading sent, so that the requests taken after the press belong to the help
        // button.
        feed::DropRequests();
        view->OnFunction(204);
        bool barbarianHelp = false, warHelp = false;
        for (const auto& rw : feed::TakeRequests()) {
            if (auto r =
                    std::dynamic_pointer_cast<msg::QX8_ClanFightBarbariansRequest>(rw->request))
                barbarianHelp = r->get_ReqType() == ClanFightBattleView::kBarbarianHelp &&
                                r->get_InstanceId() == 31;
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                warHelp = r->get_ReqType() == ClanFightBattleView::kAskHelp;
        }
        // One of the two requests goes out, never both: types 8 and 9 ask through the barbarian
        // request with their instance id, type 2 through the ordinary one.
        EXPECT_EQ(barbarianHelp, c.type != 2);
        EXPECT_EQ(warHelp, c.type == 2);
        Stack().ClearAll();
        Frames(3);
    }
}

// The story comes just when the point is a barbarian one and the cache flag is still set. The two
// other cases miss one condition each and get the troop list at once.
TEST_F(ClanFightBattleLinesTest, KeyOneHundredOneTellsTheInvasionOnceOnABarbarianPoint) {
    engine::ComponentTypes::RegisterOnce<InvadeStory>("InvadeStory");
    loader->Add(IBarbarianInvadeStory::ScreenId, scenetest::ScreenJson("InvadeStory"));
    loader->Add(ClanFightTroopListView::SceneId,
                uitest::ContentTemplate(ClanFightTroopListView::SceneId));
    struct Case {
        const char* what;
        int32_t type;
        bool notFought;
        bool story;  // else the own troop list at once
    };
    const Case cases[] = {
        {"a barbarian point not fought yet", 8, true, true},
        {"a barbarian point fought before", 8, false, false},
        {"a town, whatever the flag", 2, true, false},
    };
    const auto troopList = [] {
        return Stack().Get<ClanFightTroopListView>(ClanFightTroopListView::SceneId);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameCache::IsNotAttackBarbarian = c.notFought;
        auto point = TwoLines();
        point->set_PointType(c.type);
        point->set_InstanceId(31);
        auto view = Load();
        ASSERT_TRUE(view);
        view->SetDungeonData(point);
        view->OnFunction(101);
        Frames(5);
        auto story = Stack().Get<InvadeStory>(IBarbarianInvadeStory::ScreenId);
        ASSERT_EQ(static_cast<bool>(story), c.story);
        EXPECT_EQ(static_cast<bool>(troopList()), !c.story);
        // Telling the story clears the flag; the town leaves it set, as its press has nothing to
        // do with the invasion.
        EXPECT_EQ(GameCache::IsNotAttackBarbarian, c.notFought && !c.story);
        if (c.story) {
            EXPECT_EQ(story->content, ConstDict::Instance().Get(ClanFightBattleView::kInvadeStory));
            EXPECT_EQ(story->tips, ConstDict::Instance().Get(ClanFightBattleView::kInvadeTips));
            EXPECT_FALSE(story->content.empty());
            // Its key closes it and opens the instance's own troop list.
            ASSERT_TRUE(story->next);
            // Copied out first, because the story screen that holds the callback is removed on the
            // next line.
            auto next = story->next;
            Stack().Remove(IBarbarianInvadeStory::ScreenId, true, true);
            next();
            Frames(5);
            ASSERT_TRUE(troopList());
            // Told once: the next press opens the list straight away.
            Stack().Remove(ClanFightTroopListView::SceneId, true, true);
            Frames(3);
            view->OnFunction(101);
            Frames(5);
            EXPECT_FALSE(Stack().Contain(IBarbarianInvadeStory::ScreenId));
        }
        auto list = troopList();
        ASSERT_TRUE(list);
        // Point 0 keeps the list from joining through the map point, although the view was given
        // one.
        EXPECT_EQ(list->PointId(), 0) << "a dungeon's list joins through the dungeon";
        EXPECT_TRUE(list->OnCallback);
        Stack().ClearAll();
        Frames(3);
    }
}

// The callback may be called after both the story and the battle are gone. It must notice that its
// battle no longer exists, and neither touch it nor open the troop list.
TEST_F(ClanFightBattleLinesTest, AStoryClosedAfterItsBattleOpensNothing) {
    engine::ComponentTypes::RegisterOnce<InvadeStory>("InvadeStory");
    loader->Add(IBarbarianInvadeStory::ScreenId, scenetest::ScreenJson("InvadeStory"));
    loader->Add(ClanFightTroopListView::SceneId,
                uitest::ContentTemplate(ClanFightTroopListView::SceneId));
    GameCache::IsNotAttackBarbarian = true;
    auto point = TwoLines();
    point->set_PointType(8);
    point->set_InstanceId(31);
    auto view = Load();
    ASSERT_TRUE(view);
    view->SetDungeonData(point);
    view->OnFunction(101);
    Frames(5);
    auto story = Stack().Get<InvadeStory>(IBarbarianInvadeStory::ScreenId);
    ASSERT_TRUE(story && story->next);
    auto next = story->next;
    // Removes the battle together with the story, unlike the test above, where the battle stays
    // open beneath.
    Stack().ClearAll();
    Frames(3);
    next();
    Frames(5);
    EXPECT_FALSE(Stack().Contain(ClanFightTroopListView::SceneId));
}

TEST_F(ClanFightBattleLinesTest, ADungeonShowsItsFirstThreeAttackLeadersAndTheDefendLeader) {
    const auto leader = [](int32_t user, const char* name) {
        auto l = std::make_shared<msg::ClanFightPointLeader>(kPoint);
        l->set_UserId(user);
        l->set_PlayerName(std::string(name));
        // The icon differs from the user id, so a card that mixed up the two would be caught: user
        // 7 must show icon 8.
        l->set_HeadIcon(user + 1);
        l->set_ClanId(2);
        return l;
    };
    // Two leaders for three cards, so the third has to be emptied instead of keeping old content.
    auto point = TwoLines();
    point->set_InstanceId(31);
    point->set_AttackLeaderList(
        std::make_shared<std::vector<std::shared_ptr<msg::ClanFightPointLeader>>>(
            std::vector{leader(7, "[FF0000]Ann"), leader(8, "Bo")}));
    auto view = Load();
    ASSERT_TRUE(view);
    view->SetDungeonData(point);
    auto& t = *view->RefData();
    const auto card = [&t](int32_t el) {
        return t.ProbeEngineElement<ClanFightBattlePlayerCard>(el);
    };
    // Cards 51 to 53 take the attack leaders in list order; card 21 is for the single defend
    // leader.
    ASSERT_TRUE(card(51) && card(52) && card(53) && card(21));
    EXPECT_EQ(card(51)->UserId, 7);
    EXPECT_EQ(card(51)->HeadIcon, 8);
    EXPECT_EQ(Text(*card(51)->RefData(), ClanFightBattlePlayerCard::kName),
              widgets::EscapeMarkup("[FF0000]Ann"));
    EXPECT_EQ(card(52)->UserId, 8);
    EXPECT_EQ(card(53)->UserId, 0) << "beyond the list: emptied";
    EXPECT_FALSE(Shown(*card(53)->RefData(), ClanFightBattlePlayerCard::kPart));
    EXPECT_FALSE(Shown(*card(21)->RefData(), ClanFightBattlePlayerCard::kPart));
    EXPECT_TRUE(Shown(t, ClanFightBattleView::kNoDefendLeader));
    // A defend leader fills card 21 and hides the mark.
    auto defended = TwoLines();
    // This record has no attack leader list at all, which is not the same as a short one: a short
    // list empties the spare cards, a missing list leaves them as they were.
    defended->set_InstanceId(31);
    defended->set_DefendLeader(leader(9, "Cy"));
    view->SetDungeonData(defended);
    EXPECT_EQ(card(21)->UserId, 9);
    EXPECT_TRUE(Shown(*card(21)->RefData(), ClanFightBattlePlayerCard::kPart));
    EXPECT_FALSE(Shown(t, ClanFightBattleView::kNoDefendLeader));
    EXPECT_EQ(card(51)->UserId, 7) << "no leader list: the cards stay";
}

// The damage always adds one float, kills add one more, and a contribution adds one unless the
// troop is neutral. So the last case gives 1 + 1 + 1 = 3 and the neutral one stays at 1.
TEST_F(ClanFightBattleLinesTest, APlateUpdateFloatsTheDamageAndTheKillsAndAPlayersContribution) {
    struct Case {
        const char* what;
        int32_t kills, contribute;
        int8_t objectType;
        int32_t floats;
    };
    const Case cases[] = {{"nothing more", 0, 0, 0, 1},
                          {"a neutral troop's contribution", 0, 5, 2, 1},
                          {"kills and a player's contribution", 2, 5, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The card is made bare, with no template behind it, so UpdateData has to manage without
        // its elements.
        auto go = engine::GameObject::Create("Plate");
        auto card = go->AddComponent<ClanFightBattleTroopItem>();
        card->hp = 1000;
        auto a = std::make_shared<msg::TroopsAction>();
        a->set_Forces(400);
        a->set_KillNum(c.kills);
        a->set_Contribute(c.contribute);
        a->set_ObjectType(c.objectType);
        card->UpdateData(a);
        EXPECT_EQ(card->FloatsSpawned(), c.floats);
        EXPECT_EQ(card->hp, 400);
        // The damage shown is not the real loss: the forces fall by 600 here, while the number
        // stays between -50 and -10.
        EXPECT_GE(card->LastDamage, -50);
        EXPECT_LE(card->LastDamage, -10);
    }
}

TEST_F(ClanFightBattleLinesTest, TheBattleHoldsTheMiniChatWhileItShows) {
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "closed by its back key" : "closed by the stack");
        // Made anew for each round and before the screen opens, so that the counts start at zero
        // and the battle finds it.
        shell::test::ChatStandIn stand;
        auto view = Open(TwoLines());
        ASSERT_TRUE(view);
        auto anchor = view->RefData()->GetEngineElementTransform(ClanFightBattleView::kChatMount);
        ASSERT_TRUE(anchor);
        // Lent exactly once, and to the battle's own anchor.
        EXPECT_EQ(stand.chat->lent, std::vector<engine::Transform*>{anchor.Get()});
        if (back) {
            view->OnBack();
            // The back key returns the chat at once. The check after the stack is cleared expects
            // 1 again, so closing must not return it a second time.
            EXPECT_EQ(stand.chat->takenBack, 1);
        }
        Stack().ClearAll();
        Frames(3);
        EXPECT_EQ(stand.chat->takenBack, 1);
        feed::DropRequests();
    }
}

// PieceRange is static and works on numbers alone, so no screen is needed. A loss of 300 gives
// pieces from -400 to -200; a loss of 1 may reach 0 but not become a gain; a positive 90 gives the
// single value 60.
TEST(ClanFightTroopCardTest, ABlowsPiecesStayWithinTheirRange) {
    struct Case {
        int32_t p, low, high;
    };
    const Case cases[] = {{-300, -400, -200}, {-1, -1, 0}, {0, 0, 0}, {90, 60, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        const auto [low, high] = ClanFightBattleTroopItem::PieceRange(c.p);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

}  // namespace
}  // namespace qx::features::clanwar::test
