/*
 * Drives the ranking, record and result panels of the ladder screen through a simulated server and
 * checks what they display and send. The fixture opens the screen and answers its first request; a
 * test then presses a function code or sends a challenge, lets the world answer, steps some frames
 * and reads elements by numeric id. Ladder state such as claims, replays and messages lives in the
 * fixture's world, so a request can be checked both as sent and by its effect there. Some cases
 * bypass the world and route a hand-built answer, or call a panel or item directly, to reach
 * states the world does not produce in these tests. Order matters throughout: requests must be
 * served before their results are read, and frames must pass before loading, closing or animation
 * shows.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/ladder/LegendOfEmpireGradingPanels.h"
#include "features/tournament/ladder/LegendOfEmpireGradingResultPanel.h"
#include "features/tournament/ladder/LegendOfEmpireGradingView.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "framework/QXServices.h"
#include "protocol/FightRecord.h"
#include "protocol/LadderRanking.h"
#include "protocol/PlayerLadderInfo.h"
#include "protocol/QX8_CrossServiceLadderRequest.h"
#include "protocol/QX8_CrossServiceLadderResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "requests/RequestFactory.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/TournamentWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireGradingView;
using devserver::LoginRoad;
using devserver::TournamentWorld;
constexpr int16_t kLadder = TournamentWorld::kLadderRequest;
constexpr int16_t kAnswer = TournamentWorld::kLadderResponse;
using GeneralPtr = std::shared_ptr<msg::QX8_GeneralResponse>;

// Reads the object's own active flag, so a hidden parent is not noticed. A missing element counts
// as not shown, which means a negative check also passes when the id does not exist.
bool Shown(IQXRefData& t, int32_t id) {
    auto go = t.GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}
// A missing button yields Null instead of a dereference, so a comparison with Normal or
// ShowButDisable fails with a readable value.
QXUITriggerState ButtonState(IQXRefData& t, int32_t id) {
    auto b = t.GetEngineElement<QXUIEventTrigger>(id, false);
    return b ? b->State() : QXUITriggerState::Null;
}

// Builds a general whose HP and maximum travel as attributes 47 and 4. With attributes set to
// false the list is left unset, which differs from a list holding zeros: the result panel leaves
// such a general out.
GeneralPtr General(int32_t id, int64_t hp, int64_t maxHp, bool attributes = true) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(id, id, "g" + std::to_string(id));
    if (!attributes) return g;
    auto list =
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>();
    // The first pair spells out its type so that the element type of the braced list can be
    // deduced; the second pair then converts to it.
    for (auto [attr, value] : {std::pair<int16_t, int64_t>{47, hp}, {4, maxHp}}) {
        auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, attr);
        a->set_Attribute_value_long(value);
        list->push_back(a);
    }
    g->set_AttributeList(list);
    return g;
}

class LadderPanelsTest : public TournamentFixture {
  protected:
    // One world per test, kept across Serve calls: a claim, message or replay made by one request
    // can be inspected later in the same test.
    TournamentWorld world;
    Ref<View> view;

    void SetUp() override {
        TournamentFixture::SetUp();
        // The card component must be known by name before a panel loads a card, because the JSON
        // below refers to it only by that string.
        engine::ComponentTypes::RegisterOnce<uitest::TestGeneralCard>("QXGeneralNewHalfImageItem");
        // The half-length card as the generals feature would serve it, bare.
        for (int32_t id : {100030003, 100030006})
            loader->Add(id, R"({"name": "HalfCard", "components": [{"type": "QXRefData"},
                            {"type": "QXGeneralNewHalfImageItem"}]})");
        // The page is static and would otherwise carry over from the test that ran before, so it
        // is reset before the view opens.
        View::CurrentPage = -1;
        view = Open<View>(View::SceneId);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the view without checking it again.
        ASSERT_TRUE(view);
        // The opening request is sent and served here, so the first Serve in a test reports only
        // what that test caused.
        RequestFactory::SendQX8_CrossServiceLadderRequest(0, 0, 0, 0, std::string(), 0, -1);
        Serve();
        Frames(3);
    }
    IQXRefData& T() { return *view->RefData(); }
    // Hides the base overload, answers the waiting requests from the world and returns just the
    // ladder ones. Tests compare the whole returned list, so a missing, extra or repeated ladder
    // request fails them, while other traffic does not.
    std::vector<Sent> Serve() {
        std::vector<Sent> out;
        for (const auto& s : TournamentFixture::Serve(world))
            if (s.type == kLadder) out.push_back(s);
        return out;
    }
    // Calls the view's handler with a function code: 102 opens the ranking and 103 the records.
    void Press(int32_t code) {
        // Waits one frame longer than the trigger's lock, so that a press soon after another is
        // not swallowed by it.
        Frames(QXUIEventTrigger::kLockFrames + 1);
        view->OnFunction(code);
    }
    template <class Panel>
    Panel& Loaded(Ref<Panel>& slot) {
        ::qx::testing::StepUntil([&] { return bool(slot); }, 30, scenetest::kFrame);
        EXPECT_TRUE(slot);
        return *slot;
    }
    // Challenges the seat from its card as the formation panel's fight would.
    void Challenge(int32_t rankingId, int32_t userId) {
        RequestFactory::SendQX8_CrossServiceLadderRequest(View::Challenge, 0, rankingId, userId,
                                                          std::string(), 0, 0);
        // The challenge is drained here and its list dropped, so the next Serve in a test does not
        // report it again.
        Serve();
        Frames(5);
    }
};

TEST_F(LadderPanelsTest, TheRankingListsTheLadderWithTheOwnLineAndTheClaimGoesOnce) {
    Press(102);
    auto& panel = Loaded(view->legendOfEmpireGradingRankPanel);
    // The entries compare message type, ladder operation and target user id; the id is 0 where no
    // opponent is named and 93005 in the revenge check further down.
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Ranking, 0}}));
    auto& t = *panel.RefData();
    EXPECT_EQ(Ext::GetText(t, LegendOfEmpireGradingRankPanel::kTabName), "Bronze ladder");
    // The captain's own line on the fixed row, green.
    auto own = t.GetEngineElement<LegendOfEmpireGradingRankItem>(1, false);
    ASSERT_TRUE(own && own->Resp);
    EXPECT_EQ(own->Resp->get_User_id(), LoginRoad::kUserId);
    EXPECT_EQ(own->RefData()->GetEngineElement<widgets::Label>(1, false)->color(),
              (engine::Color{0, 1, 0, 1}));
    // Rows have consecutive ids starting at kFirstRow, so reaching kRows proves that no row in the
    // range is hidden.
    int rows = 0;
    for (int k = 0; k < LegendOfEmpireGradingRankPanel::kRows; ++k)
        if (Shown(t, LegendOfEmpireGradingRankPanel::kFirstRow + k)) ++rows;
    EXPECT_EQ(rows, LegendOfEmpireGradingRankPanel::kRows);
    EXPECT_EQ(ButtonState(t, LegendOfEmpireGradingRankPanel::kClaim), QXUITriggerState::Normal);
    // Claiming: the world marks it, the answer disables the button with its other text.
    panel.OnFunction(100);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::ClaimAward, 0}}));
    EXPECT_TRUE(world.Ladder(LoginRoad::kCaptainRole).awardsClaimed.contains(0));
    EXPECT_EQ(ButtonState(t, LegendOfEmpireGradingRankPanel::kClaim),
              QXUITriggerState::ShowButDisable);
    auto label = t.GetEngineElement<QXUIEventTrigger>(3, false);
    ASSERT_TRUE(label);
    // A ranking without the captain leaves the own line as it was.
    msg::QX8_CrossServiceLadderResponse other(View::Ranking);
    // A ranking with a single foreign entry serves two checks: the own line must survive an answer
    // that lacks the captain, and the first row must take the new name.
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::LadderRanking>>>();
    auto e = std::make_shared<msg::LadderRanking>(1);
    e->set_User_id(4242);
    e->set_PlayerName(std::string("[ff0000]Loud"));
    list->push_back(e);
    other.set_LadderRankingList(list);
    // Delivers the answer straight to the client without a request, so the world's own ranking
    // stays untouched.
    Route(kAnswer, other);
    EXPECT_EQ(own->Resp->get_User_id(), LoginRoad::kUserId);
    // Other players' names show as they wrote them, markup and all.
    auto row = t.GetEngineElement<LegendOfEmpireGradingRankItem>(
        LegendOfEmpireGradingRankPanel::kFirstRow, false);
    ASSERT_TRUE(row);
    // The label stores the escaped form, because the raw colour tag would be taken as markup
    // instead of being displayed.
    EXPECT_EQ(Ext::GetText(*row->RefData(), 1), widgets::EscapeMarkup("[ff0000]Loud"));
}

TEST_F(LadderPanelsTest, TheRankingOpensAgainAtTheTopOfItsList) {
    Press(102);
    auto& panel = Loaded(view->legendOfEmpireGradingRankPanel);
    Serve();
    Frames(30);
    auto list = panel.RefData()->GetEngineElementSceneObject(LegendOfEmpireGradingRankPanel::kList);
    ASSERT_TRUE(list);
    auto sv = list->GetComponentInParent<widgets::ScrollView>();
    ASSERT_TRUE(sv && sv->panel());
    // The baseline is taken from the first opening, after the frames above have let the layout
    // settle, so the test does not depend on fixed coordinates.
    const float startY = sv->transform().localPosition().y, startClip = sv->panel()->clipOffset.y;
    // Scrolled away, closed, and opened again from the screen's button.
    sv->transform().set_localPosition(engine::Vector3(0, 240, 0));
    // Position and clip offset move by opposite amounts, +240 and -240, as a real scroll moves
    // them. Both are checked at the end, so resetting only one of them fails.
    sv->panel()->clipOffset = engine::Vector2(0, -240);
    panel.OnClose();
    // Closing takes some frames and ends with the panel inactive, not destroyed, which is why the
    // same panel and scroll view references remain usable after reopening.
    Frames(30);
    ASSERT_FALSE(panel.gameObject().activeSelf());
    Press(102);
    Serve();
    Frames(30);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // As on its first opening: the list's start in view.
    EXPECT_NEAR(sv->panel()->clipOffset.y, startClip, 1e-3f);
    EXPECT_NEAR(sv->transform().localPosition().y, startY, 1e-3f);
}

TEST_F(LadderPanelsTest, TheClaimButtonFollowsTheAwardStateAndTheCountdown) {
    Press(102);
    auto& panel = Loaded(view->legendOfEmpireGradingRankPanel);
    Serve();
    auto& t = *panel.RefData();
    auto& dict = ConstDict::Instance();
    // Reads the caption from the button's own reference data; a missing button or missing data
    // gives an empty string, which then fails the comparison with the dictionary text.
    auto text = [&] {
        auto b = t.GetEngineElement<QXUIEventTrigger>(3, false);
        return b && b->RefData() ? Ext::GetText(*b->RefData(), 2) : std::string();
    };
    // Pairs the input of SetTime with the expected button state, caption id and whether the tick
    // keeps running. The five-second case must stay last, because the countdown checks after the
    // loop continue from it.
    struct Case {
        int32_t seconds, awardState;
        QXUITriggerState state;
        int32_t label;
        bool counts;
    } cases[] = {
        {0, 1, QXUITriggerState::Normal, 6009, false},
        {5, 2, QXUITriggerState::ShowButDisable, 6010, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Stops a tick left from the served answer or the previous case, so IsInvoking reflects
        // only the SetTime call below.
        panel.CancelInvoke(LegendOfEmpireGradingRankPanel::kTick);
        panel.SetTime(c.seconds, c.awardState);
        EXPECT_EQ(ButtonState(t, 3), c.state);
        EXPECT_EQ(text(), dict.Get(c.label));
        EXPECT_EQ(panel.IsInvoking(LegendOfEmpireGradingRankPanel::kTick), c.counts);
    }
    // Five seconds on the count: 5 ... 1, then 0 for a second with the button still disabled,
    // then the button turns normal and the count stops.
    const int second = static_cast<int>(1.f / scenetest::kFrame);
    const std::string zero = Utils::GetTimeHHMMSS(0, true, 1, false);
    Frames(2);
    EXPECT_EQ(Ext::GetText(t, 4), Utils::GetTimeHHMMSS(5, true, 1, false));
    // Five ticks lead from 5 to 0, and the sixth second is slack so that the limit does not depend
    // on the exact frame of a tick.
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return Ext::GetText(t, 4) == zero; }, 6 * second,
                                         scenetest::kFrame));
    EXPECT_EQ(ButtonState(t, 3), QXUITriggerState::ShowButDisable);
    // Half a second later the zero must still stand, which tells a held zero from one cleared in
    // the same tick.
    Frames(second / 2);
    EXPECT_EQ(Ext::GetText(t, 4), zero);
    ASSERT_TRUE(::qx::testing::StepUntil(
        [&] { return ButtonState(t, 3) == QXUITriggerState::Normal; }, second, scenetest::kFrame));
    EXPECT_EQ(Ext::GetText(t, 4), "");
    EXPECT_FALSE(panel.IsInvoking(LegendOfEmpireGradingRankPanel::kTick));
}

TEST_F(LadderPanelsTest, RecordsReplayAvengeAndShowTheirMessages) {
    // The order of the two fights fixes the rest of the test: the win becomes the first record and
    // the loss the second.
    Challenge(12, 0);     // an empty seat: won
    Challenge(5, 93005);  // a stronger holder: lost
    Press(103);
    auto& panel = Loaded(view->legendOfEmpireGradingRecordPanel);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Records, 0}}));
    std::vector<Ref<LegendOfEmpireGradingRecordItem>> items;
    // The list can hold empty slots or inactive items, so only the active ones are gathered before
    // counting and indexing.
    for (auto& i : panel.recordItems)
        if (i && i->gameObject().activeSelf()) items.push_back(i);
    ASSERT_EQ(items.size(), 2u);
    auto& dict = ConstDict::Instance();
    auto& won = *items[0]->RefData();
    auto& lost = *items[1]->RefData();
    EXPECT_EQ(Ext::GetText(won, 1), dict.Get(7080));
    EXPECT_EQ(Ext::GetText(lost, 1), dict.Get(7081));
    EXPECT_EQ(won.GetEngineElement<widgets::Label>(8, false)->color(), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(lost.GetEngineElement<widgets::Label>(8, false)->color(),
              (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Ext::GetText(won, 7), Format(dict.Get(7020), Utils::GetTimeDDHHMMSS(600 * 1000)));
    // No message: no badge, and the bubble opens empty.
    EXPECT_FALSE(Shown(won, 3));
    items[0]->OnFunction(102);
    EXPECT_EQ(Ext::GetText(won, 6), "");
    // Replay and revenge send the fight; the revenge's answer closes the panel and shows the
    // opponent's layer without asking for it again.
    items[1]->OnFunction(100);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Replay, 0}}));
    // The world numbers the fights in order from 770001, so 770002 shows that the second record
    // replayed its own fight and not the first.
    EXPECT_EQ(world.Ladder(LoginRoad::kCaptainRole).replays, (std::vector<int64_t>{770002}));
    items[1]->OnFunction(101);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Revenge, 93005}}));
    Frames(30);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    // Seat 5 belongs to layer 2. The Serve above returned the revenge alone, so this layer must
    // have come with its answer.
    EXPECT_EQ(view->currentMenu->Resp->Id, 2);
    // Opening again closes any bubble left open.
    Press(103);
    Serve();
    Frames(3);
    // The bubble opened earlier on the won record is the one checked; the item is reused on
    // reopening, so the old reference still reads it.
    EXPECT_EQ(Ext::GetAlpha(won, 50), 0.f);
}

TEST_F(LadderPanelsTest, ARecordKeepsTheServersMarkupAndShowsPlayersTextsAsTyped) {
    // The fight only serves to create one record item; the cases then fill that item again with
    // records of their own.
    Challenge(12, 0);
    Press(103);
    auto& panel = Loaded(view->legendOfEmpireGradingRecordPanel);
    Serve();
    ASSERT_FALSE(panel.recordItems.empty());
    auto& item = *panel.recordItems[0];
    auto& t = *item.RefData();
    // The level text is formatted with 40, the same level given to the records below, and follows
    // the name after two spaces.
    const std::string level = Format(ConstDict::Instance().Get(7052), 40);
    // The description comes from the server and keeps its markup, while name and message are typed
    // by players and are escaped. Escaping doubles the opening bracket only: "see [you]" is stored
    // as "see [[you]".
    struct Case {
        const char* what;
        std::string desc, name, message;
        std::string shownDesc, shownName, shownMessage;
    };
    const Case cases[] = {
        {"a struck-through seat and a bracket in the name", "[s]Seat 12[/s]", "[Iron] Wen",
         "see [you]", "[s]Seat 12[/s]", "[[Iron] Wen  " + level, "see [[you]"},
        {"a coloured seat and a colour typed by the player", "[ff0000]Seat 5[-]", "[ff0000]Loud",
         "[b]hi", "[ff0000]Seat 5[-]", "[[ff0000]Loud  " + level, "[[b]hi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = std::make_shared<msg::FightRecord>(77);
        r->set_Fight_state(1);
        r->set_TargetLvl(40);
        r->set_FightDesc(c.desc);
        r->set_TargetName(c.name);
        r->set_LeavingMsg(c.message);
        item.Init(r);
        item.OnFunction(102);
        EXPECT_EQ(Ext::GetText(t, LegendOfEmpireGradingRecordItem::kDesc), c.shownDesc);
        EXPECT_EQ(Ext::GetText(t, LegendOfEmpireGradingRecordItem::kOpponent), c.shownName);
        EXPECT_EQ(Ext::GetText(t, LegendOfEmpireGradingRecordItem::kMessage), c.shownMessage);
        // Stripping the markup must give back exactly what was typed, so the escaping neither
        // loses nor adds visible characters.
        EXPECT_EQ(widgets::StripMarkup(Ext::GetText(t, LegendOfEmpireGradingRecordItem::kMessage)),
                  c.message);
    }
}

TEST_F(LadderPanelsTest, AWonFightShowsItsStarsCardsAndOneMessageAndCloseReplays) {
    Challenge(6, 0);  // an empty seat a layer up: the output rises from 300 to 400 an hour
    auto& panel = Loaded(view->legendOfEmpireGradingResultPanel);
    auto& t = *panel.RefData();
    auto& dict = ConstDict::Instance();
    EXPECT_TRUE(Shown(t, 1));
    EXPECT_FALSE(Shown(t, 2));
    // Key 2 is the star count: the same two stars appear below as elements 300 and 301, while 302
    // stays hidden.
    EXPECT_EQ(Ext::GetText(t, 107), *dict.GetStringDictValue(10806, 2));
    EXPECT_EQ(Ext::GetText(t, 103), "300/" + dict.Get(6190));
    EXPECT_EQ(Ext::GetText(t, 104), "400/" + dict.Get(6190));
    // The stars are not there at once; checking before and after the 0.7 seconds proves that they
    // appear with a delay.
    EXPECT_FALSE(Shown(t, 300));
    ::qx::testing::StepSeconds(0.7, scenetest::kFrame);
    EXPECT_TRUE(Shown(t, 300));
    EXPECT_TRUE(Shown(t, 301));
    EXPECT_FALSE(Shown(t, 302));
    // The fallen general first, then by the share of HP kept.
    std::vector<int32_t> order;
    for (auto& card : panel.gradingGeneralItems)
        if (card && card->gameObject().activeSelf())
            order.push_back(card->General()->get_General_id());
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 2}));
    // Each card's portrait is named by its general's record, never an empty frame.
    for (auto& card : panel.gradingGeneralItems) {
        if (card && card->gameObject().activeSelf()) {
            EXPECT_GT(card->General()->get_Icon(), 0) << card->General()->get_General_id();
        }
    }
    // One message: the others grey and disabled, a second press sends nothing.
    panel.OnMessageClick(12);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Message, 0}}));
    // The world files the message under the fight's id, and its text must equal the label of the
    // pressed line. Message 12 belongs to button 112, hence the button ids checked next.
    EXPECT_EQ(world.Ladder(LoginRoad::kCaptainRole).messages.at(770001), Ext::GetText(t, 12));
    EXPECT_EQ(ButtonState(t, 112), QXUITriggerState::Normal);
    EXPECT_EQ(ButtonState(t, 111), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(ButtonState(t, 113), QXUITriggerState::ShowButDisable);
    panel.OnMessageClick(11);
    EXPECT_EQ(Serve(), std::vector<Sent>{});
    // Close replays the fight.
    panel.OnFunction(101);
    EXPECT_EQ(Serve(), (std::vector<Sent>{{kLadder, View::Replay, 0}}));
    EXPECT_EQ(world.Ladder(LoginRoad::kCaptainRole).replays, (std::vector<int64_t>{770001}));
}

TEST_F(LadderPanelsTest, OnlyWonAndLostStatesShowTheResultAndGeneralsSortWithoutAMaximum) {
    struct Case {
        int8_t state;
        bool panel, won;
        int stars;
    } cases[] = {
        {23, true, false, 0}, {11, true, true, 1}, {14, false, false, 0}, {24, false, false, 0}};
    // The user name carries the server before the '#', so "S2#Ma Su" must be split into "S2" and
    // "Ma Su" for two separate labels.
    auto seat = std::make_shared<msg::PlayerLadderInfo>();
    seat->set_User_id(93010);
    seat->set_UserName(std::string("S2#Ma Su"));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A panel left open by the previous case would make the states that show nothing fail, so
        // it is hidden first. Before the first case the slot is still empty, hence the guard.
        if (view->legendOfEmpireGradingResultPanel)
            view->legendOfEmpireGradingResultPanel->gameObject().SetActive(false);
        msg::QX8_CrossServiceLadderResponse a(View::Challenge);
        a.set_State(c.state);
        a.set_PlayerLadderInfo(seat);
        a.set_Fight_id(5);
        // Without a maximum, any HP left counts as all of it; none as fallen; no attributes: not
        // shown.
        a.set_GeneralList(std::make_shared<std::vector<GeneralPtr>>(std::vector<GeneralPtr>{
            General(1, 50, 100), General(2, 10, 0), General(3, 0, 0), General(4, 0, 0, false)}));
        a.set_PlayerLadderInfoList(
            std::make_shared<std::vector<std::shared_ptr<msg::PlayerLadderInfo>>>());
        Route(kAnswer, a, 10);
        // Bound by reference to the view's slot, which the routed answer may only just have
        // filled.
        auto& p = view->legendOfEmpireGradingResultPanel;
        EXPECT_EQ(p && p->gameObject().activeSelf(), c.panel);
        if (!c.panel) continue;
        auto& t = *p->RefData();
        EXPECT_EQ(Shown(t, 1), c.won);
        EXPECT_EQ(Shown(t, 2), !c.won);
        // The won half of the panel uses ids in the 100s and the lost half the same layout in the
        // 200s, so the outcome selects the label.
        EXPECT_EQ(Ext::GetText(t, c.won ? 101 : 201), "Ma Su");
        EXPECT_EQ(Ext::GetText(t, c.won ? 105 : 205), "S2");
        // A win looks up its text by star count, here 1, while this loss uses key -3 instead of
        // its 0 stars.
        EXPECT_EQ(Ext::GetText(t, c.won ? 107 : 207),
                  *ConstDict::Instance().GetStringDictValue(10806, c.won ? c.stars : -3));
        Frames(5);
        std::vector<int32_t> order;
        for (auto& card : p->gradingGeneralItems)
            if (card && card->gameObject().activeSelf())
                order.push_back(card->General()->get_General_id());
        // General 3 has fallen and comes first; then the larger share leads, 2 with a full bar
        // before 1 with 50 of 100. General 4 has no attributes and gets no card.
        EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 1}));
        for (auto& card : p->gradingGeneralItems) {
            if (!card || !card->gameObject().activeSelf()) continue;
            auto slider = card->RefData()->GetEngineElement<widgets::Slider>(2, false);
            ASSERT_TRUE(slider);
            // The extra frames let the bar reach its final value before it is read.
            Frames(20);
            const int32_t id = card->General()->get_General_id();
            EXPECT_FLOAT_EQ(slider->value(), id == 2 ? 1.f : id == 1 ? 0.5f : 0.f) << id;
            // Element 100 marks the fallen, so it must show on general 3 alone; general 2 also
            // lacks a maximum but has 10 HP left.
            EXPECT_EQ(Shown(*card->RefData(), 100), id == 3) << id;
        }
    }
}

}  // namespace
}  // namespace qx::features::tournament::test
