/*
 * Plays the kings' fight screen against a simulated server: stages, arrows, match details,
 * support, countdown and formations. Requests sent by the client are collected, answered by
 * TournamentWorld and routed back, after which the tests read the panels and labels. OpenKings has
 * to come first wherever a test touches the view, because the panels must be loaded before the
 * set-up answer can fill them. The formation tests add a fake editor and a small set of generals
 * on top of the same fixture. The list of served sub-operations is shared by the helpers, so tests
 * clear it before a step whose requests they count.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "engine/Template.h"
#include "features/tournament/kingsfight/BattleKingDetails.h"
#include "features/tournament/kingsfight/BattleKingView.h"
#include "features/tournament/kingsfight/StageEditor.h"
#include "features/tournament/tests/FakeStageEditor.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/AdvanceGroup.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/KingsFightRequest.h"
#include "protocol/KingsFightResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "thrift/Protocol.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Events.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = BattleKingView;
using devserver::LoginRoad;
using devserver::TournamentWorld;
// The furthest stage the world has reached. The arrow test's table is written for the value 3, so
// a change in the world means changing that table too.
constexpr int32_t kStage = TournamentWorld::kKingsReached;
const std::vector<int32_t> kKingsTemplates = {69078,   6907821, 6907822, 6907823,
                                              6907824, 6907825, 6907826, 6907827,
                                              6907809, 6907807, 3001,    100020000};

// An element that is missing counts as hidden, so a false result does not prove that the element
// exists.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

// Holds the world, the screen and the log of what was asked. The view stays empty until OpenKings
// has run.
class KingsFightTest : public TournamentFixture {
  protected:
    TournamentWorld world;
    Ref<View> view;
    std::vector<int> served;  // the sub-operations the world answered, in order

    // The base set-up comes first because the loader belongs to the fixture. The card type is
    // registered before the templates are added, so it is known by the time one of them is
    // instantiated.
    void SetUp() override {
        TournamentFixture::SetUp();
        uitest::TestGeneralCard::Register();
        for (int32_t id : kKingsTemplates) loader->Add(id, uitest::ContentTemplate(id));
    }
    // The kings' fight requests served, by sub-operation.
    void Serve() {
        // The base Serve is named in full because this one hides it. Requests of other types are
        // answered too but left out of the log.
        for (const auto& sent : TournamentFixture::Serve(world))
            if (sent.type == TournamentWorld::kKingsRequest) served.push_back(sent.reqType);
    }
    // Opens the screen as its goto does: the panels load, then the set-up request goes out.
    void OpenKings() {
        view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        // The set-up request waits for all seven panels, as its answer decides which of them is
        // shown.
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return view->host.panels.size() == 7; }, 60,
                                             scenetest::kFrame));
        RequestFactory::SendQX8_KingsFightRequest(View::SetUp, 0, 0, 0, 0, 0, nullptr);
        Serve();
        // The opening requests are dropped from the log, so a test sees just what its own steps
        // caused.
        served.clear();
    }
    IQXRefData& T() { return *view->RefData(); }
    // Panels are looked up by stage number, from 1 to 7. The cast gives null for a panel of
    // another kind, such as the entrants' ranking of stage 1.
    BattleKingBracket* Bracket(int32_t stage) {
        return dynamic_cast<BattleKingBracket*>(view->host.panels.at(stage));
    }
    // The host stores its panels under an interface without a game object, so the cast across to
    // the behaviour is needed to ask whether one is active.
    bool PanelActive(int32_t stage) {
        return dynamic_cast<QXRefBehaviour*>(view->host.panels.at(stage))
            ->gameObject()
            .activeSelf();
    }
    // A match cell holds two portraits, each with element ids of its own; which picks the
    // portrait, and later ids are looked up inside it.
    static IQXRefData& Portrait(BattleKingItem1& cell, int32_t which) {
        return *cell.RefData()->GetEngineElement<PlayerPotoItem>(which)->RefData();
    }
    // A button takes presses again some frames after the last.
    void Press(int32_t code) {
        // A press inside the lock period would be ignored, so the wait comes before the press and
        // callers can press repeatedly.
        Frames(QXUIEventTrigger::kLockFrames + 1);
        view->OnFunction(code);
        Serve();
    }
};

TEST_F(KingsFightTest, TheSetUpBuildsTheStagesAndShowsTheStageReached) {
    OpenKings();
    ASSERT_EQ(view->buttons.size(), 7u);
    EXPECT_EQ(view->schedulePropress, kStage);
    ASSERT_TRUE(view->_current);
    EXPECT_EQ(view->_current->GroupId(), kStage);
    // With stage 3 reached, buttons 1 to 3 are open and 4 to 7 closed. A closed button also loses
    // its collider, so it cannot be tapped.
    for (const auto& b : view->buttons) {
        EXPECT_EQ(b->isClose, b->GroupId() > kStage) << b->GroupId();
        EXPECT_EQ(b->gameObject().GetComponent<widgets::BoxCollider>()->enabled(), !b->isClose);
    }
    // Every panel is checked, not just the current one, so a second panel left active would be
    // noticed.
    for (int32_t s = 1; s <= 7; ++s) EXPECT_EQ(PanelActive(s), s == kStage) << s;
    // Eight matches of the last sixteen, each cell with its pair; the captain first, in green.
    auto* bracket = Bracket(kStage);
    ASSERT_EQ(bracket->items.size(), 8u);
    for (const auto& cell : bracket->items) {
        ASSERT_TRUE(cell->p1 && cell->p2);
        EXPECT_EQ(cell->p1->get_Against_id(), cell->p2->get_Against_id());
    }
    EXPECT_EQ(bracket->items[0]->p1->get_User_id(), LoginRoad::kUserId);
    EXPECT_EQ(Ext::GetText(Portrait(*bracket->items[0], 1), 2), "[00FF00]Wei Captain");
    // The countdown runs with the stage's notice; the formations can be edited.
    EXPECT_TRUE(Shown(T(), View::kCountdownNotice));
    EXPECT_FALSE(Shown(T(), View::kNotice));
    EXPECT_EQ(Ext::GetText(T(), View::kCountdownNotice),
              "The matches of this stage are yet to be fought.");
    // The kings' fight puts a blank between text 6137 and the time left.
    EXPECT_EQ(Ext::GetText(T(), View::kCountdown)
                  .rfind(ConstDict::Instance().Get(View::kLeftText) + " ", 0),
              0u);
    EXPECT_TRUE(Shown(T(), View::kStateOpen));
    EXPECT_TRUE(Shown(T(), View::kFirstState));
    EXPECT_FALSE(Shown(T(), View::kSecondState));
    // The stage shown is the furthest one reached, so there is a way back but none forward.
    EXPECT_TRUE(Shown(T(), View::kPrevious));
    EXPECT_FALSE(Shown(T(), View::kNext));
}

// The expected list has exactly one name, so a mark that stays on the old tab after the arrow
// press fails the test.
TEST_F(KingsFightTest, TheStageShownIsTheOneStageTabMarked) {
    OpenKings();
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()),
              (std::vector<std::string>{"Stage" + std::to_string(kStage)}));
    Press(View::Previous);
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()),
              (std::vector<std::string>{"Stage" + std::to_string(kStage - 1)}));
}

// Starts at stage 3 and walks down to 1 and back. A press at either end leaves the stage as it is
// and sends no request, while a real move asks the world for the stage's data.
TEST_F(KingsFightTest, TheArrowsWalkTheStagesReachedAndNoFurther) {
    OpenKings();
    struct Step {
        int32_t code;
        int shownStage;  // the stage shown after the press
        bool asked, previous, next;
    };
    for (const auto& s : std::vector<Step>{{View::Next, 3, false, true, false},
                                           {View::Previous, 2, true, true, true},
                                           {View::Previous, 1, true, false, true},
                                           {View::Previous, 1, false, false, true},
                                           {View::Next, 2, true, true, true},
                                           {View::Next, 3, true, true, false}}) {
        // Cleared before each press, since the log would otherwise still hold the previous move's
        // request.
        served.clear();
        // The code goes straight to the view, so the press is tried even when the arrow is hidden;
        // the view itself has to stop at the ends.
        Press(s.code);
        EXPECT_EQ(!served.empty(), s.asked) << s.code << " to " << s.shownStage;
        EXPECT_EQ(view->_current->GroupId(), s.shownStage);
        EXPECT_TRUE(PanelActive(s.shownStage));
        EXPECT_EQ(Shown(T(), View::kPrevious), s.previous) << s.shownStage;
        EXPECT_EQ(Shown(T(), View::kNext), s.next) << s.shownStage;
    }
}

TEST_F(KingsFightTest, PastStagesShowWinnersAndTheBeatenAndTheEntrantsRanking) {
    OpenKings();
    Press(View::Previous);
    // Stage 2 is over, so each side must carry exactly one of the two marks. Both are checked on
    // both portraits, because a cell that sets one mark without clearing the other would show the
    // two together.
    auto& cell = *Bracket(2)->items[0];
    auto& winner = Portrait(cell, 1);
    auto& beaten = Portrait(cell, 2);
    EXPECT_TRUE(Shown(winner, BattleKingItem1::kStillIn));
    EXPECT_FALSE(Shown(winner, BattleKingItem1::kBeaten));
    EXPECT_TRUE(Shown(beaten, BattleKingItem1::kBeaten));
    EXPECT_FALSE(Shown(beaten, BattleKingItem1::kStillIn));
    // The beaten player's group name keeps its own colour; his name has the colour.
    EXPECT_EQ(Ext::GetText(beaten, 2), "Shu [FFFFFF]Lady Qiu");
    EXPECT_EQ(Ext::GetText(T(), View::kNotice), "This stage is over.");
    EXPECT_TRUE(Shown(T(), View::kNotice));
    EXPECT_FALSE(Shown(T(), View::kCountdown));

    Press(View::Previous);
    // Stage 1 has no bracket; its panel is a ranking list and needs its own type.
    auto* ranking = dynamic_cast<BattleKingPanel1*>(view->host.panels.at(1));
    ASSERT_TRUE(ranking);
    auto& p = *dynamic_cast<QXRefBehaviour*>(ranking)->RefData();
    // Twelve entrants on ten recycled rows, the captain (fourth) on his own row too.
    EXPECT_EQ(ranking->items.size(), static_cast<size_t>(BattleKingPanel1::kRows));
    // The captain's own row is a separate element outside the recycled rows, so it exists whether
    // or not he is among those in view.
    auto own = p.GetEngineElement<BattleKingItem>(BattleKingPanel1::kRow);
    ASSERT_TRUE(own && own->Reponse);
    EXPECT_EQ(own->Reponse->get_User_id(), LoginRoad::kUserId);
    EXPECT_FALSE(Shown(*own->RefData(), BattleKingItem::kBackground));
    EXPECT_EQ(Ext::GetText(*own->RefData(), BattleKingItem::kRank), "4");
    auto first = ranking->items[0];
    EXPECT_EQ(first->Reponse->get_RankingId(), 1);
    EXPECT_TRUE(Shown(*first->RefData(), BattleKingItem::kBackground));
    EXPECT_FALSE(Shown(*first->RefData(), BattleKingItem::kNoAward));
    // Index 5 is the sixth entrant, who gets the no-award note that the first does not.
    EXPECT_TRUE(Shown(*ranking->items[5]->RefData(), BattleKingItem::kNoAward));
    // A list without the captain leaves his row as it stands.
    auto others = std::make_shared<msg::KingsFightResponse>();
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::EnterPlayerInfo>>>();
    for (int32_t user : {91001, 91002}) {
        auto e = std::make_shared<msg::EnterPlayerInfo>();
        e->set_User_id(user);
        e->set_UserName("P" + std::to_string(user));
        // The ranks follow from the ids: 91001 becomes 1 and 91002 becomes 2.
        e->set_RankingId(user - 91000);
        list->push_back(e);
    }
    others->set_EnterPlayerInfoList(list);
    // The panel is filled directly, without a request, so nothing but this list can change the own
    // row.
    ranking->Init(others);
    EXPECT_TRUE(own->gameObject().activeSelf());
    EXPECT_EQ(own->Reponse->get_User_id(), LoginRoad::kUserId);
    EXPECT_EQ(Ext::GetText(*own->RefData(), BattleKingItem::kRank), "4");
}

TEST_F(KingsFightTest, ACellNamesThePlayerByTournamentAndOutcome) {
    // Makes user 7 the player, so the same name comes out green for 7 and white for 8.
    QXUserInfo::GameUserId() = 7;
    // In the kings' fight the colour stands before the group name while the player is in, and
    // state 2 moves it behind. The other tournament leaves the group name out and keeps the part
    // of the name after the first dot, so "S12.Bo.x" shows "Bo". In the last case the typed "[" is
    // doubled, which keeps "[ff0000]" from acting as a colour.
    struct Case {
        int32_t user;
        int8_t state;
        EBattleKingType type;
        const char* name;
        const char* shown;
    };
    // Clan 1 is the content's "Wei".
    for (const auto& c : std::vector<Case>{
             {7, 0, EBattleKingType::KingsFight, "Bo", "[00FF00]Wei Bo"},
             {8, 0, EBattleKingType::KingsFight, "Bo", "[FFFFFF]Wei Bo"},
             {8, 2, EBattleKingType::KingsFight, "Bo", "Wei [FFFFFF]Bo"},
             {7, 2, EBattleKingType::KingsFight, "Bo", "Wei [00FF00]Bo"},
             {8, 0, EBattleKingType::LegendOfEmpire, "S12.Bo", "[FFFFFF]Bo"},
             {8, 2, EBattleKingType::LegendOfEmpire, "S12.Bo.x", "[FFFFFF]Bo"},
             {8, 0, EBattleKingType::LegendOfEmpire, "Bo", "[FFFFFF]Bo"},
             // A player's own markup is shown as typed, never applied.
             {8, 0, EBattleKingType::LegendOfEmpire, "S1.[ff0000]Bo", "[FFFFFF][[ff0000]Bo"},
         }) {
        msg::EnterPlayerInfo p;
        p.set_User_id(c.user);
        p.set_State(c.state);
        // Set for both tournaments, so a missing "Wei" comes from the type and not from a player
        // without a clan.
        p.set_Clan_id(1);
        p.set_UserName(std::string(c.name));
        EXPECT_EQ(CellName(p, c.type), c.shown) << c.name << " state " << int(c.state);
    }
}

// Goes through one match in order: details, layout, a first support, a refused second one, then
// the report. The later steps depend on the support given earlier.
TEST_F(KingsFightTest, AMatchOpensItsDetailsAndSupportGoesToOneSideOnly) {
    OpenKings();
    // The captain's own match is at index 0; this is a match between two others.
    auto cell = Bracket(kStage)->items[1];
    cell->OnFunction();
    Serve();
    ASSERT_EQ(served, std::vector<int>{View::Details});
    // Both sides have to exist before they are taken by index.
    auto details = WaitFor<BattleKingVsDetailView>(
        BattleKingVsDetailView::SceneId,
        [](BattleKingVsDetailView& v) { return v.vsItems.size() == 2; });
    ASSERT_TRUE(details);
    Frames(10);
    auto& left = *details->vsItems[0];
    auto& right = *details->vsItems[1];
    EXPECT_EQ(left.Response->get_User_id(), cell->p1->get_User_id());
    EXPECT_EQ(right.Response->get_User_id(), cell->p2->get_User_id());
    EXPECT_FALSE(Shown(*details->RefData(), BattleKingVsDetailView::kDecided));
    // The total is summed from the answer's generals, so the check follows the world's data and no
    // fixed number.
    int64_t power = 0;
    for (const auto& g : *left.Response->get_GeneralList())
        power += g->get_General_fighting_capacity_long();
    EXPECT_EQ(Ext::GetText(*left.RefData(), BattleKingVsItem::kPower),
              "Total power: " + Utils::GetValString(power, 99999));
    EXPECT_EQ(left.items.size(), 3u);
    // The report and compare buttons sit on the pop-up's back, inside its border.
    {
        // The capture is a flat list in which indent gives the depth. With KingsMatch at indent 4,
        // its direct children are the nodes at indent 5 that follow, up to the next node at 4 or
        // less.
        const auto shown = webdisplay::CaptureView();
        std::map<std::string, webdisplay::ViewNode> top;
        for (size_t i = 0; i < shown.nodes.size(); ++i) {
            if (shown.nodes[i].name != "KingsMatch") continue;
            for (size_t k = i + 1;
                 k < shown.nodes.size() && shown.nodes[k].indent > shown.nodes[i].indent; ++k)
                if (shown.nodes[k].indent == shown.nodes[i].indent + 1)
                    top[shown.nodes[k].name] = shown.nodes[k];
        }
        ASSERT_TRUE(top.count("Back"));
        const auto& back = top["Back"];
        // The larger of the two border values is used for both edges, so the check is at least as
        // strict as either border.
        const float inset = static_cast<float>(std::max(back.border[2], back.border[3]));
        for (const char* name : {"PickMatch", "ComparePlayers"}) {
            ASSERT_TRUE(top.count(name)) << name;
            const auto& r = top[name].rect;
            // y grows upwards here, so y0 is the lower edge. With the back's y0 at 100 and an
            // inset of 20, a button may start at 120 or above.
            EXPECT_GE(r.y0, back.rect.y0 + inset) << name << " hangs off the back's bottom";
            EXPECT_LE(r.y1, back.rect.y1 - inset) << name;
        }
    }
    // Each line-up card is bound to a general that names its face and level.
    for (auto* side : {&left, &right})
        for (const auto& card : side->items) {
            // Asserted because a card without data would be dereferenced on the next line.
            ASSERT_TRUE(card && card->QXThriftData());
            EXPECT_GT(card->QXThriftData()->get_Icon(), 0);
            EXPECT_GT(card->QXThriftData()->get_Level(), 0);
        }
    for (auto* side : {&left, &right})
        EXPECT_TRUE(Shown(*side->RefData(), BattleKingVsItem::kSupport));

    // Support the right side: the world keeps it, the cell and both sides show it.
    served.clear();
    right.OnFunction();
    Serve();
    EXPECT_EQ(served, std::vector<int>{View::Support});
    EXPECT_EQ(world.Supported(LoginRoad::kCaptainRole, kStage), cell->p2->get_User_id());
    // The cell behind the pop-up has its own player record, which must be updated too, or the
    // bracket would not show the support once the pop-up closes.
    EXPECT_EQ(cell->p2->get_IsBet(), 2);
    EXPECT_TRUE(Shown(Portrait(*cell, 2), BattleKingItem1::kSupported));
    EXPECT_FALSE(Shown(Portrait(*cell, 1), BattleKingItem1::kSupported));
    EXPECT_TRUE(Shown(*right.RefData(), BattleKingVsItem::kSupported));
    EXPECT_FALSE(Shown(*right.RefData(), BattleKingVsItem::kSupport));
    EXPECT_EQ(Ext::GetText(*right.RefData(), BattleKingVsItem::kSupportCount),
              "Supporters: " + std::to_string(right.Response->get_SupportNum()));
    EXPECT_EQ(left.Response->get_IsBet(), 0);
    EXPECT_TRUE(Shown(*left.RefData(), BattleKingVsItem::kSupport));
    auto trigger = left.RefData()->GetEngineElement<QXUIEventTrigger>(BattleKingVsItem::kSupport);
    ASSERT_TRUE(trigger);
    // The other side's button stays visible but can no longer be used, since the stage's one
    // support is spent.
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);

    // A second support in the stage is refused and changes nothing.
    served.clear();
    // Calls the side directly, past its disabled button, so that the world's own refusal is what
    // gets tested.
    left.OnFunction();
    Serve();
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(world.Supported(LoginRoad::kCaptainRole, kStage), cell->p2->get_User_id());

    // The report button names the match.
    details->OnFunction(BattleKingVsDetailView::kPickCode);
    // Taken from the queue without being served, so the request itself can be inspected and then
    // reused below.
    auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    auto r = std::dynamic_pointer_cast<msg::KingsFightRequest>(sent[0]->request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_ReqType(), View::PickMatch);
    EXPECT_EQ(r->get_Against_id(), cell->p1->get_Against_id());
    // The world answers it with a word for the player: a match still to come has no report
    // yet; a decided one's reaches the mail.
    struct Report {
        int32_t against;
        std::string says;
    };
    // With stage 3 reached the second number is kFirstMatch plus 200, a match the world has
    // already decided; the first is the match just opened.
    for (const auto& c : {Report{cell->p1->get_Against_id(), "not been fought yet"},
                          Report{TournamentWorld::kFirstMatch + (kStage - 1) * 100,
                                 "fight report has reached your mail"}}) {
        SCOPED_TRACE(c.says);
        // A copy in which just the match changes, so both questions are otherwise the request the
        // button sent.
        msg::KingsFightRequest asked(*r);
        asked.set_Against_id(c.against);
        devserver::WorldRecords got;
        ASSERT_TRUE(
            devserver::AskWorld(world, LoginRoad::kCaptainRole, sent[0]->requestType, asked, got));
        bool said = false;
        // A serialized Thrift string keeps its bytes together, so the phrase can be found in the
        // raw records without knowing which type carries it.
        for (const auto& [type, bytes] : got)
            said = said || bytes.find(c.says) != std::string::npos;
        EXPECT_TRUE(said);
    }
}

TEST_F(KingsFightTest, OnesOwnPortraitOpensOnesMatchAndTakesNoPressInItsDetails) {
    OpenKings();
    // In the stage reached and in the one before, a tap on one's own portrait in a match's cell
    // asks for that match, as a tap on the cell does: one's own profile does not open.
    for (int32_t stage : {kStage, kStage - 1}) {
        SCOPED_TRACE(stage);
        // The screen opens on the stage reached, so just the second round has to move back.
        if (stage != kStage) Press(View::Previous);
        Ref<BattleKingItem1> own;
        int32_t which = 0;
        for (const auto& cell : Bracket(stage)->items)
            for (int32_t side : {BattleKingItem1::kFirst, BattleKingItem1::kSecond}) {
                const auto& p = side == BattleKingItem1::kFirst ? cell->p1 : cell->p2;
                // The comma joins both assignments under the one condition, so the cell and the
                // side always belong together. A side may have no player yet, hence the null
                // check.
                if (p && Utils::IsMine(p->get_User_id())) own = cell, which = side;
            }
        ASSERT_TRUE(own) << "the captain plays in the stage";
        served.clear();
        // The portrait is pressed without the Press helper, so the wait for the trigger's lock has
        // to be made here.
        Frames(QXUIEventTrigger::kLockFrames + 1);
        own->RefData()->GetEngineElement<PlayerPotoItem>(which)->OnFunction();
        Serve();
        EXPECT_EQ(served, std::vector<int>{View::Details});
    }
    auto details = WaitFor<BattleKingVsDetailView>(
        BattleKingVsDetailView::SceneId,
        [](BattleKingVsDetailView& v) { return v.vsItems.size() == 2; });
    ASSERT_TRUE(details);
    Frames(10);
    int mine = 0;
    for (const auto& side : details->vsItems) {
        auto portrait =
            side->RefData()->GetEngineElement<PlayerPotoItem>(BattleKingVsItem::kPortrait);
        ASSERT_TRUE(portrait);
        auto collider = portrait->GetComponent<widgets::BoxCollider>();
        ASSERT_TRUE(collider);
        const bool isMine = Utils::IsMine(side->Response->get_User_id());
        // Adds 1 for the captain's side. The final count of one shows that the disabled case was
        // really met and not skipped.
        mine += isMine;
        EXPECT_EQ(collider->enabled(), !isMine) << side->Response->get_User_id();
    }
    EXPECT_EQ(mine, 1);
}

// If closing removed every handler of the event, heard would stay at 0; if it removed none, the
// closed screen would still send a request. The two checks at the end cover both.
TEST_F(KingsFightTest, ClosingTheScreenLeavesOtherListenersOfTheMatchEventsInPlace) {
    int heard = 0;
    auto other = GameEventHandler([&heard](const InputPtr&) -> OutPtr {
        ++heard;
        return nullptr;
    });
    // Registered before the screen opens, so this handler is already in place when the screen adds
    // and later removes its own.
    GameEventManager::Instance().Register(kBattleDetailsEvent, other);
    OpenKings();
    Stack().Remove(View::SceneId, true, true);
    Frames(5);
    // Empties the queue, so a request found after the dispatch can only come from the dispatch.
    feed::DropRequests();
    GameEventManager::Instance().Dispatch(
        kBattleDetailsEvent,
        std::make_shared<InputEventParam>(std::vector<std::any>{std::any(int32_t{5301})}));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(feed::TakeRequests().empty());
    // The manager outlives the test and the handler refers to a local variable, so it has to be
    // removed before the function ends.
    GameEventManager::Instance().UnRegister(kBattleDetailsEvent, other);
}

// From 3 seconds the label reads 2 after one second, 1 after two and the closing text after three.
// The fourth check shows that it stays there and does not count below zero.
TEST_F(KingsFightTest, TheCountdownTicksDownThenSaysTheStageBegan) {
    OpenKings();
    msg::KingsFightResponse stage(1);
    stage.set_GroupPropress(kStage);
    stage.set_Countdown(3);
    stage.set_Content(std::string("Soon"));
    Route(TournamentWorld::kKingsResponse, stage);
    const std::string left = ConstDict::Instance().Get(View::kLeftText) + " ";
    // Rounded because the float quotient can fall just under a whole number, and a plain cast
    // would then lose a frame each second.
    const int perSecond = static_cast<int>(std::lround(1.f / scenetest::kFrame));
    for (const std::string& want :
         {left + Utils::GetTimeHHMMSS(2, false, 1, false),
          left + Utils::GetTimeHHMMSS(1, false, 1, false),
          ConstDict::Instance().Get(View::kOverText), ConstDict::Instance().Get(View::kOverText)}) {
        Frames(perSecond);
        EXPECT_EQ(Ext::GetText(T(), View::kCountdown), want);
    }
    // Without a countdown the notice stands alone.
    msg::KingsFightResponse calm(1);
    calm.set_GroupPropress(kStage);
    calm.set_Content(std::string("Later"));
    Route(TournamentWorld::kKingsResponse, calm);
    EXPECT_FALSE(Shown(T(), View::kCountdown));
    EXPECT_EQ(Ext::GetText(T(), View::kNotice), "Later");
    // Answers of no known kind change nothing.
    for (int8_t kind : {int8_t{4}, int8_t{9}}) {
        msg::KingsFightResponse odd(kind);
        odd.set_GroupPropress(1);
        Route(TournamentWorld::kKingsResponse, odd);
        EXPECT_TRUE(PanelActive(kStage));
    }
}

// ---- formations, through the editor seam

class KingsFormationTest : public KingsFightTest {
  protected:
    // Shared with the service registry; the test keeps its own reference so it can look at the
    // editor after the screen has opened it.
    std::shared_ptr<KingsOpener> opener = std::make_shared<KingsOpener>();
    void SetUp() override {
        KingsFightTest::SetUp();
        RegisterFakeStageEditor();
        // Two generals with power 5200 and 4100 are all the player owns, which gives the 9300
        // expected in the editor.
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (auto [id, fight] :
             std::vector<std::pair<int32_t, int64_t>>{{1001, 5200}, {1002, 4100}}) {
            auto g = std::make_shared<msg::QX8_GeneralResponse>(id, id, std::string("G"));
            g->set_General_fighting_capacity_long(fight);
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
        QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(opener);
    }
    // The registry and the general manager outlive the test, so both are emptied here. The editor
    // has no parent and is destroyed by hand, if one was opened at all. The base goes last,
    // undoing the set-up in reverse.
    void TearDown() override {
        QXServices::Instance().Regist<IMultiEmbattleEditorOpener>(nullptr);
        if (opener->object) engine::DestroyImmediate(Ref<engine::Object>(opener->object));
        GeneralMgr::Instance().Init(std::make_shared<GeneralMgr::RecordList>());
        KingsFightTest::TearDown();
    }
};

TEST_F(KingsFormationTest, TheEditorOffersStagesTwoToSixAndLocksThoseBegun) {
    OpenKings();
    view->OnFunction(View::Formation);
    ASSERT_EQ(opener->opened, std::vector<int32_t>{stageeditor::kScreen});
    auto& editor = *opener->editor;
    auto& et = *editor.RefData();
    EXPECT_EQ(Ext::GetText(et, 6), ConstDict::Instance().Get(stageeditor::kCaption));
    EXPECT_EQ(editor.selected, kStage);
    // Of the seven stages the first and the last have no formation, which leaves five teams, with
    // index 0 standing for stage 2.
    ASSERT_EQ(editor.teams.size(), 5u);
    const std::vector<std::string> names = {"Last 32", "Last 16", "Quarter-finals", "Semi-finals",
                                            "Final"};
    for (size_t k = 0; k < names.size(); ++k) {
        auto& tt = *editor.teams[k]->RefData();
        EXPECT_EQ(Ext::GetText(tt, 1), names[k]);
        // Stage 2 is over: its formation is marked locked.
        EXPECT_EQ(Shown(tt, 5), k == 0) << names[k];
    }
    // Selecting a team makes the screen lock or unlock the whole editor. Index 1 is stage 3, which
    // is reached but not yet fought, so it stays open.
    editor.Select(0);
    EXPECT_TRUE(editor.locked);
    editor.Select(1);
    EXPECT_FALSE(editor.locked);

    // Three generals placed, one of them not the player's: counted, without power.
    auto cells = editor.teams[1]->cells;
    cells->insert_or_assign(0, 1001);
    cells->insert_or_assign(1, 1002);
    cells->insert_or_assign(2, 4242);
    editor.callbacks.onUpdateDictEmbattle(*editor.teams[1], *cells);
    EXPECT_EQ(Ext::GetText(et, 4), "Generals: 3/5");
    // 5200 plus 4100; general 4242 is not among the player's and adds nothing, though it is
    // counted in 3/5.
    EXPECT_EQ(Ext::GetText(et, 5), "9300");

    // The save goes out for the current stage; the world keeps the stages not begun.
    OrderedMap<int32_t, TeamCells> all;
    // All five teams are handed over, the locked one included, so leaving stage 2 out is up to
    // those who receive the save.
    for (auto& t : editor.teams) all.insert_or_assign(t->id, t->cells);
    feed::DropRequests();
    editor.callbacks.onSaveEmbattles(all);
    Serve();
    EXPECT_EQ(served, std::vector<int>{View::SaveFormation});
    const auto kept = world.KingsFormations(LoginRoad::kCaptainRole);
    EXPECT_FALSE(kept.contains(2));
    ASSERT_TRUE(kept.contains(3));
    EXPECT_EQ(kept.at(3).at(2), 4242);
    // The answer's formations are the screen's now.
    EXPECT_EQ(view->generalFormation.at(3)->at(1), 1002);
}

// A later set-up of fewer stages leaves pooled buttons hidden: the editor offers the stages
// between that set-up's first and last, not the hidden buttons' neighbours.
TEST_F(KingsFormationTest, AShorterSetUpOffersOnlyTheStagesBetweenItsFirstAndLast) {
    OpenKings();
    // Follows the full set-up of seven stages with one of five, so two of the existing buttons
    // have no group any more.
    msg::KingsFightResponse setUp(View::SetUp);
    auto groups = std::make_shared<std::vector<std::shared_ptr<msg::AdvanceGroup>>>();
    for (int32_t g = 1; g <= 5; ++g) {
        auto group = std::make_shared<msg::AdvanceGroup>();
        group->set_GroupId(g);
        group->set_GroupName("Round " + std::to_string(g));
        groups->push_back(group);
    }
    setUp.set_AdvanceGroupList(groups);
    setUp.set_GroupPropress(2);
    // Routed straight to the screen, since the world itself would answer with its full list of
    // stages.
    Route(TournamentWorld::kKingsResponse, setUp);
    view->OnFunction(View::Formation);
    ASSERT_TRUE(opener->editor);
    std::vector<std::string> names;
    for (auto& team : opener->editor->teams) names.push_back(Ext::GetText(*team->RefData(), 1));
    ASSERT_GE(names.size(), 4u);
    // Groups 1 to 5 leave 2, 3 and 4 between the first and the last, in that order.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Round 2", "Round 3", "Round 4"}));
    EXPECT_NE(names[3], "Round 5") << "the last stage has no formation";
}

}  // namespace
}  // namespace qx::features::tournament::test
