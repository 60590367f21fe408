/*
 * Plays the card-turning screen as a player would and checks its cards, counters, dialogs, hints
 * and outgoing requests. A test opens the view, taps a card or calls OnFunction with a key number,
 * and then chooses how the request ends: Sent lets the dev world answer it, Taken removes it
 * unanswered so that the view goes on waiting. Feed hands the view a response built in the test,
 * with no request needed. Listeners owned by the fixture collect dialogs and hints, and a test
 * answers a dialog by running its stored callback. Time passes through frame counts, 30 to the
 * second, so many checks depend on the frames run before them.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "features/activity/minigames/TurnCardView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_ActivityLinkupRequest.h"
#include "protocol/QX8_ActivityLinkupResponse.h"
#include "requests/RequestFactory.h"
#include "testing/screenhost/HeldImages.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/ShopSeams.h"
#include "ui/toolkit/QXNewTagView.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Info = std::shared_ptr<msg::LinkupInfo>;
// The picture cards 1 and 7 of the dev world's deal hold.
constexpr const char* kFaceOf1 = "7841";

// The dialogs queued, as the dialog queue's monitors see them.
struct Dialogs : IDialogMonitor {
    // Kept in order of arrival, so items[0] is the first question asked. Nothing answers a dialog
    // by itself: a test runs callback(true) to confirm or callback(false) to cancel.
    std::vector<QXDialogItem> items;
    void OnAppendDialog(const QXDialogItem& item) override { items.push_back(item); }
};

// The shop's quantity panel, which this feature's tests do not link: it keeps the opener's
// callbacks and runs them as its plus, minus, maximum, typed input and buy controls would.
class TestQuantityPanel final : public QXRefBehaviour, public IQuantityPanel {
  public:
    Callbacks calls;
    // Starts at -1 so that a panel whose InitQuantity was not called can be told from one set to
    // 0.
    int32_t number = -1;
    void SetQuantityCallbacks(Callbacks c) override { calls = std::move(c); }
    void InitQuantity(int32_t value) override { number = value; }
    void Plus() {
        // The callback gets the number the panel would change to, not the present one, and the
        // panel moves only if it returns true. At 5 with five flips for sale, 6 is offered and
        // refused, so 5 stays.
        if (calls.add(number + 1)) ++number;
    }
    void Minus() {
        if (calls.minus(number - 1)) --number;
    }
    // The opener works out the maximum and returns it, so there is no refusal to handle here.
    void Max() { number = calls.max(); }
    void Type(int32_t n) {
        // A refused number leaves the old one standing: with 3 shown, typing 6 keeps 3.
        if (calls.input(n)) number = n;
    }
    // Passes the number on even when it is 0. Holding back a purchase of nothing is the opener's
    // job, which the end of the buy panel test checks.
    void Buy() { calls.buy(number); }
    // These three do nothing, but they must exist because SetUp registers their addresses under
    // the trigger names.
    void OnFunction(int32_t) {}
    void OnInput() {}
    void OnClose() {}
};

class TurnCardTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {TurnCardView::SceneId, 300500, TurnCardView::kBuyPanel};
    }
    void SetUp() override {
        // SetUp runs before every test in the process, hence RegisterOnce for the type. The name
        // is the one under which the test panel takes the place of the shop's own.
        engine::ComponentTypes::RegisterOnce<TestQuantityPanel>("ShopInputPanel");
        QXTriggerDelegate::Register<TestQuantityPanel>("OnFunction",
                                                       &TestQuantityPanel::OnFunction);
        QXTriggerDelegate::Register<TestQuantityPanel>("OnInput", &TestQuantityPanel::OnInput);
        QXTriggerDelegate::Register<TestQuantityPanel>("OnClose", &TestQuantityPanel::OnClose);
        ActivityFixture::SetUp();
        // The listeners join after the base set-up, and TearDown removes them in the reverse order
        // before the base is torn down.
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
        DialogMgr::Instance().Regist(dialogs);
    }
    void TearDown() override {
        DialogMgr::Instance().Unregist(dialogs);
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        ActivityFixture::TearDown();
    }

    Ref<TurnCardView> view;
    // The screen with the dev world's cards: ten face down in five pairs, 8 flips, one free deal.
    void OpenCards() {
        // Opening the view brings no cards by itself here. The opening request is queued by hand
        // and Serve has the dev world answer it, after which linkupInfos holds the deal. A failed
        // ASSERT returns from this helper alone, not from the calling test.
        view = Open<TurnCardView>(TurnCardView::SceneId);
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_ActivityLinkupRequest(0, 0, 0, 0);
        Serve();
        ASSERT_TRUE(view->linkupInfos);
        ASSERT_EQ(view->linkupInfos->size(), 10u);
    }
    IQXRefData& T() { return *view->RefData(); }
    // Goes from the button's element to its own element table and reads the text at 2. An empty
    // string comes back if the element or its table is missing.
    std::string ButtonText(int32_t id) {
        auto tr = T().GetEngineElementTransform(id);
        auto table = tr ? tr->gameObject().GetComponent<IQXRefData>() : nullptr;
        return table ? Ext::GetText(*table, 2) : std::string();
    }
    // The card is used without a null check, so id must belong to a card in the grid, 1 to 10 in
    // the dev world's deal.
    IQXRefData& CardT(int32_t id) { return *view->Card(id)->RefData(); }
    std::string Face(int32_t id) { return Ext::GetSpriteName(CardT(id), TurnCardItem::kFace); }
    int State(int32_t id) { return view->Card(id)->Resp->get_State(); }
    // Null and inactive cards are passed over. With no active card the result is true for both
    // values of on, so the answer means something only once cards are dealt.
    bool AllEnabled(bool on) {
        for (auto& card : view->turnCardItems)
            if (card && card->gameObject().activeSelf() && card->Enabled() != on) return false;
        return true;
    }
    // Calls the card's handler directly, so the tap arrives even while the card is disabled. The
    // checks that a locked or turned card sends nothing rely on this.
    void Tap(int32_t id) { view->Card(id)->OnFunction(1); }
    // Serving is a side effect that many tests want for itself: they call this and ignore the
    // result, just to have the dev world answer. Requests of other types are served too but left
    // out of the list.
    std::vector<std::shared_ptr<msg::QX8_ActivityLinkupRequest>> Sent() {
        std::vector<std::shared_ptr<msg::QX8_ActivityLinkupRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto c = std::dynamic_pointer_cast<msg::QX8_ActivityLinkupRequest>(r))
                out.push_back(c);
        return out;
    }
    // Empties the request queue without an answer, so a tap stays pending until the test feeds a
    // response or the time-out passes.
    std::vector<std::shared_ptr<msg::QX8_ActivityLinkupRequest>> Taken() {
        std::vector<std::shared_ptr<msg::QX8_ActivityLinkupRequest>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto c = std::dynamic_pointer_cast<msg::QX8_ActivityLinkupRequest>(rw->request))
                out.push_back(c);
        return out;
    }
    // Delivers the response whether or not a request is pending, which lets a test send records
    // the dev world would not produce at that moment.
    static void Feed(const msg::QX8_ActivityLinkupResponse& r, int frames = 5) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kCardResponse, r, frames);
    }
    // Builds a card list from pairs of id and state, where 0 is face down, 1 turned and 2 matched.
    // An empty input gives an empty list, which is not the same as a response with no list set.
    static std::shared_ptr<std::vector<Info>> Cards(
        const std::vector<std::pair<int32_t, int8_t>>& cards, int32_t image = 7841) {
        auto out = std::make_shared<std::vector<Info>>();
        for (auto [id, state] : cards) {
            auto i = std::make_shared<msg::LinkupInfo>(id);
            i->set_State(state);
            i->set_Image(image);
            out->push_back(i);
        }
        return out;
    }
    // A missing trigger or tag also reads as no badge. The row of the badge test that expects true
    // is what proves that the lookup finds the tag.
    bool Badge() {
        auto trigger = T().GetEngineElement<QXUIEventTrigger>(TurnCardView::kRedeal, false);
        auto tag = trigger ? trigger->GetQXNewTagView() : nullptr;
        return tag && tag->gameObject().activeSelf();
    }

    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
    std::vector<std::string> hints;
    // The handler holds this token weakly, so the fixture has to own it for as long as hints are
    // to be heard. It is declared before hintEar because members are initialised in that order and
    // hintEar's initialiser reads it.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // An event without input or without a hint item is skipped. A hint that has no message
            // is still recorded, as an empty text.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
};

TEST_F(TurnCardTest, TheOpeningDealsFaceDownCardsWithTheCountsAndTheHelp) {
    OpenCards();
    // "7840" is the picture of a card's back, so a face reads the same for all ten cards until one
    // is turned.
    for (int32_t id = 1; id <= 10; ++id) EXPECT_EQ(Face(id), "7840") << id;
    EXPECT_TRUE(AllEnabled(true));
    EXPECT_EQ(Ext::GetSpriteName(T(), TurnCardView::kTarget), "7843");
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kTurns), " (8 left)");
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kRefreshes), "Free deals: 1");
    EXPECT_TRUE(Shown(T(), TurnCardView::kHelp));
    EXPECT_TRUE(Shown(T(), TurnCardView::kBuy)) << "five flips to buy";
    EXPECT_FALSE(Badge());
    // Icon and amount come from one points text of the form icon#amount, here 300300 and 120. The
    // amount is kept as text.
    EXPECT_EQ(view->_resIcon, 300300);
    EXPECT_EQ(view->_mineIntegral, "120");
    view->OnFunction(999);
    ASSERT_EQ(help->opened.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the help text open.
    EXPECT_EQ(help->opened[0].rfind("Help: Turn the cards", 0), 0u) << help->opened[0];
}

// The back is a UI image loaded at priority 50; until it is there (or when it fails) the slot is
// hidden, not drawn empty.
TEST_F(TurnCardTest, TheBackShowsOnlyOnceTheRecordsPictureIsThere) {
    // Wraps the present loader and holds back UI images until Deliver is called, so the state
    // between asking and arrival can be checked.
    auto images = std::make_shared<::qx::testing::HeldImages>(QXLoader::Loader(),
                                                              QXLResType::TextureUIImage, 256, 144);
    // Loader() gives access to one shared slot. The old loader is kept so that the last line can
    // put it back for the tests that follow.
    auto before = QXLoader::Loader();
    QXLoader::Loader() = images;
    view = Open<TurnCardView>(TurnCardView::SceneId);
    ASSERT_TRUE(view);
    auto back = T().GetEngineElement<widgets::Texture>(TurnCardView::kBack);
    ASSERT_TRUE(back);
    EXPECT_FALSE(Shown(T(), TurnCardView::kBack)) << "no empty back while the deal is awaited";
    // The failed load comes first, then the good one. The second pass thus also shows that a
    // failure does not stop the same picture from being asked for again.
    for (bool loads : {false, true}) {
        // Cleared on each pass, since the check below expects exactly one request: picture 1000 at
        // priority 50.
        images->asked.clear();
        msg::QX8_ActivityLinkupResponse r(0);
        r.set_Back_image(1000);
        Feed(r);
        EXPECT_EQ(images->asked, (std::vector<std::pair<int32_t, int32_t>>{{1000, 50}}));
        EXPECT_FALSE(Shown(T(), TurnCardView::kBack)) << loads;
        // The argument says whether the load fails: true in the first pass leaves the slot hidden,
        // false in the second brings the picture.
        images->Deliver(!loads);
        Frames(1);
        EXPECT_EQ(Shown(T(), TurnCardView::kBack), loads);
        EXPECT_EQ(static_cast<bool>(back->mainTexture()), loads);
    }
    QXLoader::Loader() = before;
}

TEST_F(TurnCardTest, ATapLocksTheCardsUntilTheTurnedCardOrTheMatchComesBack) {
    OpenCards();
    // Card 1 (a plain picture) alone, then its pair, card 7: a match of both.
    Tap(1);
    // Checked before Sent, while the request is still unanswered. Afterwards the dev world's reply
    // would already have freed the cards.
    EXPECT_TRUE(AllEnabled(false));
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), TurnCardView::kTurn);
    EXPECT_EQ(sent[0]->get_Id(), 1);
    EXPECT_EQ(State(1), 1);
    EXPECT_TRUE(Ext::IsPlayingAnimation(CardT(1), TurnCardItem::kBad));
    EXPECT_EQ(Face(1), kFaceOf1) << "the turned card shows what it holds";
    EXPECT_EQ(Face(7), "7840") << "the others stay face down";
    EXPECT_TRUE(AllEnabled(true)) << "a single turn frees the cards at once";
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kTurns), " (7 left)");

    Tap(7);
    Sent();
    EXPECT_EQ(State(1), 2);
    EXPECT_EQ(State(7), 2);
    EXPECT_EQ(Face(7), kFaceOf1) << "the pair shows the same picture";
    EXPECT_EQ(Face(1), kFaceOf1);
    EXPECT_TRUE(Ext::IsPlayingAnimation(CardT(7), TurnCardItem::kLucky));
    EXPECT_TRUE(AllEnabled(false)) << "the match plays first";
    // A match plays in two steps: the newly turned card opens lucky, then both cards of the pair
    // play success. Six frames are enough to reach the second step, and with it the cards are free
    // again.
    Frames(6);
    EXPECT_TRUE(Ext::IsPlayingAnimation(CardT(1), TurnCardItem::kSuccess));
    EXPECT_TRUE(Ext::IsPlayingAnimation(CardT(7), TurnCardItem::kSuccess));
    EXPECT_TRUE(AllEnabled(true));

    // The target picture opens lucky.
    Tap(3);
    Sent();
    EXPECT_TRUE(Ext::IsPlayingAnimation(CardT(3), TurnCardItem::kLucky));
}

TEST_F(TurnCardTest, TappingATurnedCardOrWithoutFlipsOnlyHints) {
    OpenCards();
    Tap(1);
    Sent();
    // Drops whatever was heard so far, so the final comparison sees just the two refusals.
    hints.clear();
    Tap(1);
    EXPECT_TRUE(Taken().empty());
    msg::QX8_ActivityLinkupResponse none(1);
    // The response sets the flips to 0 and carries no card list. Card 2 is still face down, so the
    // missing flips are the one reason to refuse it.
    none.set_TurnCard_times(0);
    Feed(none);
    Tap(2);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(hints, (std::vector<std::string>{"That card is already turned.",
                                               "You have no flips left."}));
    // A refused tap sends no request, so it must not lock the cards either: no answer would come
    // to free them.
    EXPECT_TRUE(AllEnabled(true));
}

TEST_F(TurnCardTest, AnswersThatTurnNoCardOnShowFreeTheCards) {
    OpenCards();
    struct Case {
        const char* name;
        std::shared_ptr<std::vector<Info>> cards;
        // The frames to run after the response; -1 marks the row in which no response is fed.
        int frames;
    } cases[] = {
        {"a card the grid lacks", Cards({{99, 1}}), 5},
        {"no card list", nullptr, 5},
        {"an empty card list", Cards({}), 5},
        {"no answer at all", nullptr, -1},
    };
    for (const auto& c : cases) {
        // The same card serves for every row because none of these answers turns it: its state is
        // still 0 at the end of a pass, so the next tap is accepted.
        Tap(4);
        EXPECT_TRUE(AllEnabled(false)) << c.name;
        Taken();
        if (c.frames < 0) {
            // Stops 10 frames short of the time-out, when the cards must still be locked. The 15
            // frames that follow end 5 frames past it.
            Frames(static_cast<int>(TurnCardView::kAnswerTimeout * 30) - 10);
            EXPECT_TRUE(AllEnabled(false)) << c.name << ": before the time-out";
            Frames(15);
        } else {
            msg::QX8_ActivityLinkupResponse r(1);
            // Tells the null row from the empty one: null leaves the list unset, while Cards({})
            // sets a list with nothing in it.
            if (c.cards) r.set_Linkuplist(c.cards);
            Feed(r, c.frames);
        }
        EXPECT_TRUE(AllEnabled(true)) << c.name;
        EXPECT_FALSE(view->AwaitingAnswer()) << c.name;
        EXPECT_EQ(State(4), 0) << c.name;
    }
}

TEST_F(TurnCardTest, ARecordThatDoesNotAnswerTheTapKeepsTheCardsLocked) {
    OpenCards();
    Tap(4);
    ASSERT_EQ(Taken().size(), 1u);
    struct Case {
        const char* name;
        int8_t kind;
    } others[] = {{"bought flips", TurnCardView::kBuyFlips}, {"the opening's kind", 0}};
    // What ends the wait is a response of the turn kind, not just the next response. These two
    // kinds update the counters but leave the pending tap alone.
    for (const auto& c : others) {
        msg::QX8_ActivityLinkupResponse r(c.kind);
        r.set_TurnCard_times(7);
        r.set_All_response("7221#300");
        Feed(r);
        EXPECT_TRUE(view->AwaitingAnswer()) << c.name;
        EXPECT_TRUE(AllEnabled(false)) << c.name;
        Tap(5);
        EXPECT_TRUE(Taken().empty()) << c.name << ": no second tap goes out";
    }
    // The dev world's deal had 8 flips, so the 7 can only come from the fed records.
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kTurns), " (7 left)") << "the record still shows";
    // The tap's own answer frees them.
    msg::QX8_ActivityLinkupResponse turned(TurnCardView::kTurn);
    turned.set_Linkuplist(Cards({{4, 1}}));
    Feed(turned);
    EXPECT_FALSE(view->AwaitingAnswer());
    EXPECT_TRUE(AllEnabled(true));
    EXPECT_EQ(State(4), 1);
}

TEST_F(TurnCardTest, DealingAgainAsksOnlyWhileAFreeDealMeetsFaceDownCards) {
    OpenCards();
    // With a free deal and face-down cards: a cancelled question only frees the cards.
    view->OnFunction(101);
    ASSERT_EQ(dialogs->items.size(), 1u);
    auto ask = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(dialogs->items[0].data);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->get_Content().value_or(""),
              "Some cards are still face down. Deal again anyway?");
    // Cancelling must undo the lock without sending a request, or the cards would wait for an
    // answer to nothing.
    dialogs->items[0].callback(false);
    EXPECT_TRUE(Taken().empty());
    EXPECT_TRUE(AllEnabled(true));
    // Confirmed: the cards turn back and wait for the new deal.
    Tap(1);
    Sent();
    view->OnFunction(101);
    ASSERT_EQ(dialogs->items.size(), 2u);
    dialogs->items[1].callback(true);
    EXPECT_TRUE(AllEnabled(false));
    // The old deal is dropped at the confirmation, before the new one has arrived. The 15 frames
    // let the cards turn back, and Sent then fetches the new deal.
    EXPECT_FALSE(view->linkupInfos);
    Frames(15);
    EXPECT_EQ(Face(1), "7840") << "turned back";
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), TurnCardView::kRedealKind);
    ASSERT_TRUE(view->linkupInfos);
    EXPECT_EQ(State(1), 0);
    EXPECT_TRUE(AllEnabled(true));
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kRefreshes), "Free deals: 0");
    EXPECT_EQ(ButtonText(TurnCardView::kRedeal), "Deal again");
    // Without a free deal: asked at once, nothing turned back locally.
    Tap(2);
    Sent();
    view->OnFunction(101);
    // Still two dialogs, although cards are face down: without a free deal the view does not ask.
    // Taken leaves the request unanswered, so card 2 keeping state 1 shows that the old deal stays
    // until a reply comes.
    EXPECT_EQ(dialogs->items.size(), 2u);
    sent = Taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), TurnCardView::kRedealKind);
    EXPECT_TRUE(view->linkupInfos);
    EXPECT_EQ(State(2), 1);
}

TEST_F(TurnCardTest, TheDealBadgeShowsWhileAFreeDealIsLeftAndEveryCardIsTurned) {
    view = Open<TurnCardView>(TurnCardView::SceneId);
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        int32_t freeDeals;
        std::vector<std::pair<int32_t, int8_t>> cards;
        bool badge;
    } cases[] = {
        {"every card turned or matched", 1, {{1, 1}, {2, 2}}, true},
        {"one face down", 1, {{1, 1}, {2, 0}}, false},
        {"no free deal", 0, {{1, 2}, {2, 2}}, false},
    };
    for (const auto& c : cases) {
        // Starts the row without cards, so the badge is judged by this row's list and not by the
        // one before.
        view->linkupInfos.reset();
        msg::QX8_ActivityLinkupResponse r(0);
        r.set_Refesh_times(c.freeDeals);
        r.set_Linkuplist(Cards(c.cards));
        Feed(r);
        EXPECT_EQ(Badge(), c.badge) << c.name;
    }
    // A deal with every card face down and no card list at all: no badge.
    view->linkupInfos.reset();
    // A free deal alone is not enough: a missing list must not pass for a list in which no card is
    // face down.
    msg::QX8_ActivityLinkupResponse r(0);
    r.set_Refesh_times(1);
    Feed(r);
    EXPECT_FALSE(Badge());
}

TEST_F(TurnCardTest, APointsTextWithoutItsSeparatorLeavesThePointsAsTheyWere) {
    view = Open<TurnCardView>(TurnCardView::SceneId);
    ASSERT_TRUE(view);
    // The rows run in order on one view, and a refused text keeps the values of the row before.
    // "no separator" and "x#9", whose icon is not a number, both leave 300101 and 55. In the last
    // row the third part is ignored.
    struct Case {
        const char* text;
        int32_t icon;
        const char* mine;
    } cases[] = {{"300101#55", 300101, "55"},
                 {"no separator", 300101, "55"},
                 {"x#9", 300101, "55"},
                 {"300102#7#more", 300102, "7"}};
    for (const auto& c : cases) {
        msg::QX8_ActivityLinkupResponse r(0);
        r.set_All_response(std::string(c.text));
        Feed(r);
        EXPECT_EQ(view->_resIcon, c.icon) << c.text;
        EXPECT_EQ(view->_mineIntegral, c.mine) << c.text;
    }
}

TEST_F(TurnCardTest, TheBuyPanelOffersUpToTheFlipsForSaleAndBuysWhatItShows) {
    OpenCards();
    // The second press comes before any frame has run, so the panel is still loading. It must not
    // start a second one.
    view->OnFunction(100);
    view->OnFunction(100);
    Frames(3);
    auto panels = view->gameObject().GetComponentsInChildren<TestQuantityPanel>(true);
    ASSERT_EQ(panels.size(), 1u) << "one panel however often the key is pressed while it loads";
    auto& panel = *panels[0];
    auto& pt = *panel.RefData();
    EXPECT_EQ(panel.number, 0);
    EXPECT_EQ(Ext::GetText(pt, TurnCardView::kPanelCost), "Goldx0");
    EXPECT_EQ(Ext::GetText(pt, TurnCardView::kPanelTurns), "Flips left: 8");
    EXPECT_EQ(Ext::GetText(pt, TurnCardView::kPanelMax), "You may buy 5 more");
    EXPECT_EQ(Ext::GetSpriteName(pt, TurnCardView::kPanelIcon), "300300");
    EXPECT_EQ(Ext::GetText(pt, TurnCardView::kPanelOwned), "120");
    // The number field shows the digits typed into it.
    auto fields = panel.gameObject().GetComponentsInChildren<widgets::Input>(true);
    ASSERT_EQ(fields.size(), 1u);
    // Goes into the text field itself, not through the panel's Type, so the panel's number is not
    // changed by it. The first row below sets that number.
    fields[0]->Insert("4");
    ASSERT_TRUE(fields[0]->label) << "the number field draws nothing of what is typed";
    EXPECT_EQ(fields[0]->label->text(), "4");

    // Typed numbers of 0 or above the flips for sale are refused; the maximum fills in all five.
    struct Case {
        // One flip costs 20, so 3 give 60 and 5 give 100. The refused rows, 0 and 6, expect the
        // number and the cost of the accepted 3 before them.
        int32_t typed;
        int32_t shown;
        const char* cost;
    } typed[] = {{3, 3, "Cost: Goldx60"},
                 {0, 3, "Cost: Goldx60"},
                 {6, 3, "Cost: Goldx60"},
                 {5, 5, "Cost: Goldx100"}};
    for (const auto& c : typed) {
        panel.Type(c.typed);
        EXPECT_EQ(panel.number, c.shown) << c.typed;
        EXPECT_EQ(Ext::GetText(pt, TurnCardView::kPanelCost), c.cost) << c.typed;
    }
    panel.Plus();
    EXPECT_EQ(panel.number, 5) << "no sixth flip";
    panel.Minus();
    panel.Minus();
    EXPECT_EQ(panel.number, 3);
    panel.Max();
    EXPECT_EQ(panel.number, 5);
    EXPECT_EQ(Ext::GetText(pt, TurnCardView::kPanelCost), "Cost: Goldx100");

    panel.Buy();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), TurnCardView::kBuyFlips);
    // The request carries the number shown on the panel and no card id. The 8 flips left plus
    // these 5 give the 13 checked below.
    EXPECT_EQ(sent[0]->get_Num(), 5);
    EXPECT_EQ(sent[0]->get_Id(), 0);
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kTurns), " (13 left)") << "the world sold five";

    // Nothing is bought at 0.
    panel.Minus();
    // With the Minus above this makes six steps down from 5, one more than needed, so the step to
    // -1 has to be refused. Unlike a typed 0, stepping down to 0 is allowed.
    for (int i = 0; i < 5; ++i) panel.Minus();
    EXPECT_EQ(panel.number, 0);
    panel.Buy();
    EXPECT_TRUE(Taken().empty());
}

TEST_F(TurnCardTest, OneCountdownRunsWhateverTheDurationsThatCome) {
    view = Open<TurnCardView>(TurnCardView::SceneId);
    ASSERT_TRUE(view);
    msg::QX8_ActivityLinkupResponse r(0);
    r.set_Duration(100);
    // The same duration comes twice, a frame apart. If each response started its own countdown,
    // the time would drop by two a second.
    Feed(r, 1);
    Feed(r, 1);
    Frames(90);
    // The 92 frames are just over 3 seconds, so about 97 is left. Two countdowns would leave about
    // 94, outside the tolerance of 1.
    EXPECT_NEAR(view->_time, 96, 1) << "one second a second";
    r.set_Duration(2);
    Feed(r, 1);
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kCountdown), "Time left: 2s");
    // Three seconds for a countdown of two, so it runs out on the way. The time reaches 0 but the
    // text is not rewritten for it and still says 1s.
    Frames(90);
    EXPECT_EQ(Ext::GetText(T(), TurnCardView::kCountdown), "Time left: 1s")
        << "the last value shown is for one second";
    EXPECT_EQ(view->_time, 0);
}

}  // namespace
}  // namespace qx::features::activity::test
