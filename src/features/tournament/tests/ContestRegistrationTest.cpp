/*
 * Drives the contest's registration stage by routing hand-built server answers to it and reading
 * texts, buttons and cells back from the element tables. An answer of kind 0 opens the stage or
 * refreshes the open one, while kind 1 changes the registration state of a live screen. The
 * record's IsFirst value selects one of two panels, which then shows the countdown, the awards and
 * the register button; the second also shows the top players' cards. Taps are checked through the
 * fixture's record of sent requests, and reading that record empties it, so the order of reads
 * matters.
 */
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/tournament/contest/LegendOfEmpireView1.h"
#include "features/tournament/tests/TournamentFixture.h"
#include "framework/QXServices.h"
#include "protocol/PlayerRegister.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ThisServerTopPlayer.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"

namespace qx::features::tournament::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using View = LegendOfEmpireView1;
using Base = UIGroupCtrlBase;
// Answers are routed under the first id. The second is the type of the contest's own requests, by
// which a test can tell them from those of the shared player dialog.
constexpr int16_t kContest = 374, kRequest = 210;

// Describes one top player for Players(). The defaults give a player not yet worshipped who has a
// portrait attribute; with `attributes` false the attribute list is left unset, not empty.
struct PlayerShape {
    int32_t userId;
    std::string name;
    int8_t worshipped = 0;
    bool attributes = true;
};

// Builds a registration record. A non-zero `isFirst` leads to the first panel and 0 to the second;
// `state` 0 leaves registration open and 1 means registered. The top player list is left unset,
// which the screen treats differently from an empty list.
std::shared_ptr<msg::PlayerRegister> Register(int8_t isFirst, int8_t state, int32_t countdown,
                                              int32_t round = 3, int awards = 2) {
    auto r = std::make_shared<msg::PlayerRegister>();
    r->set_IsFirst(isFirst);
    r->set_RegisterState(state);
    r->set_Countdown(countdown);
    r->set_Activity_num(round);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    // Gives each award its own id and amount: two awards are 20001 with 10 and 20002 with 20. With
    // `awards` 0 the list is empty but still present.
    for (int i = 0; i < awards; ++i) {
        auto a = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        a->set_Resource_id(20001 + i);
        a->set_Num(10 * (i + 1));
        list->push_back(a);
    }
    r->set_AwardList(list);
    return r;
}

// Returns a list even for no shapes, so Players({}) means "no top players", whereas a record on
// which no list was set means "nothing said about them".
TopPlayerList Players(const std::vector<PlayerShape>& shapes) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ThisServerTopPlayer>>>();
    for (const auto& s : shapes) {
        auto p = std::make_shared<msg::ThisServerTopPlayer>();
        p->set_UserId(s.userId);
        p->set_Name(s.name);
        p->set_IsWorship(s.worshipped);
        p->set_WarZoneProgress(std::string("Zone 2, stage 4"));
        if (s.attributes) {
            auto portrait = std::make_shared<msg::UpdatePlayerAttributeResponse>(
                static_cast<int16_t>(LegendOfEmpireModelItem::kPortraitAttribute));
            portrait->set_Attribute_value(7001);
            p->set_Attribute(
                std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                    std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>{portrait}));
        }
        list->push_back(p);
    }
    return list;
}

// With a null `reg` the answer carries no registration record at all, which is how a test sends an
// update that must change nothing.
msg::QX8_CrossServiceFightResponse Answer(int8_t respType, int8_t showType,
                                          std::shared_ptr<msg::PlayerRegister> reg) {
    msg::QX8_CrossServiceFightResponse a(respType);
    a.set_ShowType(showType);
    if (reg) a.set_PlayerRegister(std::move(reg));
    return a;
}

class ContestRegistrationTest : public TournamentFixture {
  protected:
    Ref<View> Screen() { return Stack().Get<View>(View::SceneId); }
    // Routes a kind 0 answer, so with the stage already open it refreshes that screen and returns
    // the same one. The result is null if nothing opened.
    Ref<View> Open(std::shared_ptr<msg::PlayerRegister> reg) {
        Route(kContest, Answer(0, 1, std::move(reg)));
        return Screen();
    }
    static std::string Text(IQXRefData& t, int32_t id) { return Ext::GetText(t, id); }
    static bool Shown(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        return tr && tr->gameObject().activeSelf();
    }
    // Returns Null when the element or its trigger is missing, so a wrong id fails the comparison
    // instead of crashing the test.
    static QXUITriggerState Button(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        auto trigger =
            tr ? tr->gameObject().GetComponent<QXUIEventTrigger>() : Ref<QXUIEventTrigger>{};
        return trigger ? trigger->State() : QXUITriggerState::Null;
    }
    // The label belongs to the button's own element table, not the panel's, so the lookup goes
    // through two tables.
    static std::string ButtonText(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        auto table = tr ? tr->gameObject().GetComponent<QXRefData>() : Ref<QXRefData>{};
        return table ? Ext::GetText(*table, QXUIEventTrigger::kLabel) : std::string();
    }
    static Ref<UIGroupCtrlBase> PanelAt(View& v, int32_t el) {
        return v.RefData()->ProbeEngineElement<UIGroupCtrlBase>(el);
    }
    static std::string Const(int32_t id) { return ConstDict::Instance().Get(id); }
    // Frames until the panel's award parent holds `n` cells.
    static bool AwardCells(UIGroupCtrlBase& panel, int32_t parent, int n) {
        // Cells may arrive some frames after the answer, so this steps up to 60 frames and returns
        // false if the count never becomes exactly `n`. A missing parent just keeps it waiting.
        return ::qx::testing::StepUntil(
            [&] {
                auto t = panel.RefData()->GetEngineElementTransform(parent);
                return t && t->childCount() == n;
            },
            60, scenetest::kFrame);
    }
};

// Follows one screen through three records: the first panel, then the second, then the second
// again with fewer awards.
TEST_F(ContestRegistrationTest, ADispatchOpensTheStageAndAKindZeroAgainRefreshesTheSameScreen) {
    auto view = Open(Register(1, 0, 5000, 3));
    ASSERT_TRUE(view);
    auto* table = view->RefData().Get();
    EXPECT_TRUE(Shown(*table, View::kFirst));
    EXPECT_FALSE(Shown(*table, View::kSecond));
    EXPECT_EQ(Text(*table, View::kActivity), Format(Const(View::kActivityText), 3));
    auto first = PanelAt(*view, View::kFirst);
    ASSERT_TRUE(first);
    EXPECT_EQ(view->Panel(), static_cast<IUIGroupContrl*>(first.Get()));
    EXPECT_TRUE(AwardCells(*first, UIGroupCtrl_First::kAwards, 2));

    // The second record goes to the open screen, which changes panel, text and awards.
    Route(kContest, Answer(0, 1, Register(0, 1, 20000, 4, 3)));
    // Comparing the pointers proves that the screen was reused; a newly opened one could show the
    // same texts.
    EXPECT_EQ(Screen().Get(), view.Get());
    EXPECT_FALSE(Shown(*table, View::kFirst));
    EXPECT_TRUE(Shown(*table, View::kSecond));
    EXPECT_EQ(Text(*table, View::kActivity), Format(Const(View::kActivityText), 4));
    auto second = PanelAt(*view, View::kSecond);
    ASSERT_TRUE(second);
    EXPECT_EQ(view->Panel(), static_cast<IUIGroupContrl*>(second.Get()));
    EXPECT_TRUE(AwardCells(*second, UIGroupCtrl_Second::kAwards, 3));
    // A second fill of the same panel replaces its cells instead of adding a set.
    Route(kContest, Answer(0, 1, Register(0, 1, 20000, 4, 1)));
    // From three cells the count must fall to one; adding instead of replacing would give four.
    EXPECT_TRUE(AwardCells(*second, UIGroupCtrl_Second::kAwards, 1));
}

TEST_F(ContestRegistrationTest, AnswersWithoutALiveStageOrWithAnUnknownStageAreDropped) {
    // Before any stage screen: nothing opens, nothing fails.
    Route(kContest, Answer(5, 1, Register(0, 2, 100)));
    EXPECT_FALSE(Screen());
    // Kind 0 may open a screen, but show type 4 names no known stage, so the stack must stay
    // empty.
    Route(kContest, Answer(0, 4, Register(0, 0, 100)));
    EXPECT_TRUE(Stack().OpenScreens().empty());

    // IsFirst 2 opens the stage as well. The screen is then removed, and the assertion that it is
    // gone makes sure the next update really has no target.
    auto view = Open(Register(2, 0, 100));
    ASSERT_TRUE(view);
    Stack().Remove(View::SceneId, true, false);
    Frames(3);
    ASSERT_FALSE(Screen());
    // The screen the manager opened is gone: the update reaches no one.
    Route(kContest, Answer(1, 1, Register(0, 1, 100)));
    EXPECT_FALSE(Screen());
}

// The colour changes at three hours: 10800 seconds is still urgent and 10801 is calm. State 1
// swaps the prefix for the registered one, while state 2 keeps the open prefix and yet disables
// the button.
TEST_F(ContestRegistrationTest, TheCountdownColoursItsTextAndClosesTheStageAtZero) {
    struct Case {
        int32_t countdown;
        int8_t state;
        std::string text;
        QXUITriggerState button;
    };
    const std::string open = Const(Base::kOpenPrefix), registered = Const(Base::kRegisteredPrefix);
    // The colour tag is closed after this text, unlike in the running countdown, whose expected
    // strings have no closing tag.
    const std::string closed = std::string(Base::kUrgent) + Const(Base::kClosedText) + "[-]";
    const std::vector<Case> cases = {
        {0, 0, closed, QXUITriggerState::ShowButDisable},
        {1, 0, Base::kUrgent + open + Utils::GetTimeResidue(1), QXUITriggerState::Normal},
        {10800, 0, Base::kUrgent + open + Utils::GetTimeResidue(10800), QXUITriggerState::Normal},
        {10801, 0, Base::kCalm + open + Utils::GetTimeResidue(10801), QXUITriggerState::Normal},
        {10801, 1, Base::kCalm + registered + Utils::GetTimeResidue(10801),
         QXUITriggerState::ShowButDisable},
        {500, 2, Base::kUrgent + open + Utils::GetTimeResidue(500),
         QXUITriggerState::ShowButDisable},
    };
    for (const auto& c : cases) {
        // The cases share one screen, so each also checks that nothing stays from the one before:
        // the button disabled at 0 must be normal again at 1.
        auto view = Open(Register(0, c.state, c.countdown));
        ASSERT_TRUE(view);
        auto panel = PanelAt(*view, View::kSecond);
        ASSERT_TRUE(panel);
        auto* t = panel->RefData().Get();
        EXPECT_EQ(Text(*t, UIGroupCtrl_Second::kCountdown), c.text) << c.countdown;
        EXPECT_EQ(Button(*t, UIGroupCtrl_Second::kButton), c.button) << c.countdown;
        // The button's text is the same in each case; the state shows in whether it is enabled.
        EXPECT_EQ(
            ButtonText(*t, UIGroupCtrl_Second::kButton),
            *ConstDict::Instance().GetStringDictValue(Base::kButtonTexts, Base::kButtonTextKey));
    }
}

// Starting at 10801 puts the first tick on the colour boundary, so a single second changes both
// number and colour.
TEST_F(ContestRegistrationTest, TheCountdownTicksEachSecondAndEndsOnItsOwn) {
    auto view = Open(Register(1, 0, 10801));
    ASSERT_TRUE(view);
    auto panel = PanelAt(*view, View::kFirst);
    auto* t = panel->RefData().Get();
    const std::string open = Const(Base::kOpenPrefix);
    ::qx::testing::StepSeconds(1.05);
    EXPECT_EQ(Text(*t, UIGroupCtrl_First::kCountdown),
              Base::kUrgent + open + Utils::GetTimeResidue(10800));

    // A new record restarts the count: two seconds later the stage is closed without a word to
    // the server, and the ticking stops.
    Route(kContest, Answer(0, 1, Register(1, 0, 1)));
    ::qx::testing::StepSeconds(2.1);
    // The count began at 1, so 2.1 seconds take it past zero. The stage closes on the client's own
    // clock, with the repeating tick cancelled and no request sent.
    EXPECT_EQ(Text(*t, UIGroupCtrl_First::kCountdown),
              std::string(Base::kUrgent) + Const(Base::kClosedText) + "[-]");
    EXPECT_EQ(Button(*t, UIGroupCtrl_First::kButton), QXUITriggerState::ShowButDisable);
    EXPECT_FALSE(panel->IsInvoking(Base::kTick));
    EXPECT_EQ(Requests(), std::vector<Sent>{});
}

TEST_F(ContestRegistrationTest, RegisteringAndAStateUpdateTakeTheButtonThroughItsStates) {
    auto view = Open(Register(1, 0, 3000));
    ASSERT_TRUE(view);
    // Goes through simulated input rather than OnFunction, so an object covering the button would
    // fail the test, and the message tells what blocked it.
    auto touch = widgets::SimulatedInput::Click("RegisterFirst");
    ASSERT_TRUE(touch) << touch.blockedBy;
    EXPECT_EQ(Requests(), (std::vector<Sent>{{kRequest, Base::kRegisterRequest, 0}}));

    // The server's answer changes only the state: the stored record and the button follow.
    auto* t = PanelAt(*view, View::kFirst)->RefData().Get();
    // The record in this update says IsFirst 0 and state 1. Just the state may be taken over, so
    // the stored IsFirst stays 1 and the first panel remains in use.
    Route(kContest, Answer(1, 1, Register(0, 1, 99)));
    EXPECT_EQ(view->Shown()->get_RegisterState(), 1);
    EXPECT_EQ(view->Shown()->get_IsFirst(), 1);
    EXPECT_EQ(Button(*t, UIGroupCtrl_First::kButton), QXUITriggerState::ShowButDisable);
    // An answer without the registration record changes nothing.
    Route(kContest, Answer(1, 1, nullptr));
    EXPECT_EQ(view->Shown()->get_RegisterState(), 1);
}

// Three cards cover the cases of a name: the own player in green, a name holding both a colour tag
// and "{0}" that must appear as typed, and a player already worshipped, whose button starts
// disabled.
TEST_F(ContestRegistrationTest, TopPlayerCardsShowTheServersBestAndWorshipOnce) {
    auto reg = Register(0, 0, 3000);
    reg->set_ThisServerTopPlayerList(
        Players({{kOwnId, "Captain"}, {5, "[FF0000]Rival{0}"}, {6, "Elder", 1}}));
    auto view = Open(reg);
    ASSERT_TRUE(view);
    // The cards are reached through the concrete panel type; the cast gives null if another panel
    // sits there, which the assertion below catches.
    auto panel = Ref<UIGroupCtrl_Second>(
        dynamic_cast<UIGroupCtrl_Second*>(PanelAt(*view, View::kSecond).Get()));
    ASSERT_TRUE(panel);
    auto* pt = panel->RefData().Get();
    EXPECT_FALSE(Shown(*pt, UIGroupCtrl_Second::kNoPlayers));
    ASSERT_EQ(panel->items.size(), 3u);
    struct Card {
        std::string name;
        QXUITriggerState worship;
    };
    const std::vector<Card> cards = {
        {"[00FF00]Captain", QXUITriggerState::Normal},
        {widgets::EscapeMarkup("[FF0000]Rival{0}"), QXUITriggerState::Normal},
        {"Elder", QXUITriggerState::ShowButDisable},
    };
    for (size_t i = 0; i < cards.size(); ++i) {
        auto* ct = panel->items[i]->RefData().Get();
        EXPECT_EQ(Text(*ct, LegendOfEmpireModelItem::kName), cards[i].name) << i;
        EXPECT_EQ(Button(*ct, LegendOfEmpireModelItem::kWorship), cards[i].worship) << i;
        EXPECT_EQ(Text(*ct, LegendOfEmpireModelItem::kProgress), "Zone 2, stage 4");
    }

    // Worship: the request names the player and the button is off before any answer.
    panel->items[1]->OnFunction(LegendOfEmpireModelItem::kWorshipCode);
    // Reading the requests here also removes them. Otherwise the worship request, which has the
    // contest's type, would make the loop further down fail.
    EXPECT_EQ(Requests(),
              (std::vector<Sent>{{kRequest, LegendOfEmpireModelItem::kWorshipRequest, 5}}));
    EXPECT_EQ(Button(*panel->items[1]->RefData(), LegendOfEmpireModelItem::kWorship),
              QXUITriggerState::ShowButDisable);
    // The player's information is asked by the shared dialog, not by a contest request.
    panel->items[1]->OnFunction(LegendOfEmpireModelItem::kInfoCode);
    for (const auto& s : Requests()) EXPECT_NE(s.type, kRequest);

    // A player without attributes keeps what the card showed.
    auto again = Register(0, 0, 3000);
    // One player without attributes replaces three. The first card takes the new record, so its
    // user id is 7, but its drawn name stays "[00FF00]Captain"; the second card is hidden.
    again->set_ThisServerTopPlayerList(Players({{7, "Newcomer", 0, false}}));
    Route(kContest, Answer(0, 1, again));
    EXPECT_EQ(Text(*panel->items[0]->RefData(), LegendOfEmpireModelItem::kName), "[00FF00]Captain");
    EXPECT_EQ(panel->items[0]->Reponse->get_UserId(), 7);
    EXPECT_FALSE(panel->items[1]->gameObject().activeSelf());

    // A missing list leaves the cards; an empty one hides them. Both show the empty note.
    Route(kContest, Answer(0, 1, Register(0, 0, 3000)));
    EXPECT_TRUE(Shown(*pt, UIGroupCtrl_Second::kNoPlayers));
    // The card stays active although the empty note is showing, because a record without a list
    // does not touch the cards.
    EXPECT_TRUE(panel->items[0]->gameObject().activeSelf());
    auto empty = Register(0, 0, 3000);
    empty->set_ThisServerTopPlayerList(Players({}));
    Route(kContest, Answer(0, 1, empty));
    EXPECT_TRUE(Shown(*pt, UIGroupCtrl_Second::kNoPlayers));
    EXPECT_FALSE(panel->items[0]->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::tournament::test
