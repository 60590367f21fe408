// The gift shops as the client runs them: the dev world's shop through the response parser, the
// gift cells' states by type, every buy control's order or request, the countdowns, expired gifts
// leaving with their cells rebuilt for the gifts they get, and the consecutive-purchase screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/giftshop/GiftShopView.h"
#include "features/shop/tests/PayOrders.h"
#include "features/shop/tests/ShopScreenFixture.h"
#include "features/shop/tests/WidgetRects.h"
#include "protocol/GiftInfo.h"
#include "protocol/QX8_GiftShopRequest.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "requests/RequestFactory.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// What a gift shop request asks, for which shop and for which gift. Lists of it are compared
// whole, so an extra or a doubled request fails a test as surely as a missing one.
struct Sent {
    int32_t reqType, shop, gift;
    bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.reqType << " shop " << s.shop << " gift " << s.gift << "}";
}

// Tests start from OpenShop, which shows the whole of world_, and then change single gifts either
// through Route with an Update or by calling Init on a cell. ShownIds, Shown, Text and ButtonState
// read the outcome from the cells.
class GiftShopTest : public ShopScreenFixture {
  protected:
    // The world file is read anew for each test, so a test may edit world_ before it opens the
    // shop.
    void SetUp() override {
        ShopScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_gifts.json", world_);
        device::SdkPeer::ClearCalls();
    }
    std::vector<int32_t> Templates() const override {
        return {GiftShopView::SceneId,
                ContinuityBuyShopView::SceneId,
                3001,
                ResourceTemplateContrl::TemplateId,
                ItemData6::TemplateId,
                GiftShopView::kResourceCell,
                GiftShopItem::kBadge};
    }
    static void Route(const thrift::Record& record) { FeatureScreenFixture::Route(565, record, 6); }
    // Opens the shop, shows world_ in it and throws away the requests sent on the way, so that a
    // test sees just its own. Edits to world_ have to be made before this call. The result may be
    // null, and each test asserts it before use.
    Ref<GiftShopView> OpenShop() {
        auto view = Open<GiftShopView>(GiftShopView::SceneId);
        if (view) Route(world_);
        Frames(4);
        Requests();
        return view;
    }
    static std::vector<Order> Orders() { return TakeOrders(); }
    static std::vector<Sent> Requests() {
        return SentAs<msg::QX8_GiftShopRequest>([](const msg::QX8_GiftShopRequest& r) {
            return Sent{r.get_ReqType(), r.get_GiftShopId(), r.get_GiftId()};
        });
    }
    // Lists the gifts in cell order. Inactive cells are skipped because the view keeps a cell,
    // with the last gift it held, after that gift has left.
    static std::vector<int32_t> ShownIds(GiftShopView& view) {
        std::vector<int32_t> out;
        for (const auto& cell : view.items)
            if (cell && cell->gameObject().activeSelf() && cell->Response)
                out.push_back(cell->Response->get_Id());
        return out;
    }
    static bool Shown(GiftShopItem& cell, int32_t id) {
        auto go = cell.RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    static std::string Text(GiftShopItem& cell, int32_t id) {
        return Ext::GetText(*cell.RefData(), id);
    }
    static QXUITriggerState ButtonState(GiftShopItem& cell) {
        return cell.RefData()->GetEngineElement<QXUIEventTrigger>(GiftShopItem::kBuy)->State();
    }
    // The tag view hangs on the cell's own trigger and may be absent; an absent one counts as a
    // badge that is off.
    static bool BadgeOn(GiftShopItem& cell) {
        auto badge = cell.gameObject().GetComponent<QXUIEventTrigger>()->GetQXNewTagView();
        return badge && badge->gameObject().activeSelf();
    }
    // Takes the position in the world's list, not the id: Gift(0) is 3101 and Gift(4) is 3105. The
    // copy may be edited freely without changing world_.
    GiftPtr Gift(size_t i) const { return (*world_.get_GiftInfoList())[i]->DeepCopy(); }
    // An answer of type 1 for shop 1 that carries only the gifts given. It changes those gifts in
    // the open shop and leaves the others in place, unlike routing world_, which fills the shop
    // anew.
    static msg::QX8_GiftShopResponse Update(std::vector<GiftPtr> gifts) {
        msg::QX8_GiftShopResponse r(1);
        r.set_GiftShopId(1);
        r.set_GiftInfoList(std::make_shared<GiftList>(std::move(gifts)));
        return r;
    }

    msg::QX8_GiftShopResponse world_;
};

// Checks the shop as first shown: heading, currencies, gift order and the contents of one cell. It
// then shows the shop a second time with another first gift.
TEST_F(GiftShopTest, TheShopShowsItsGiftsContentsAndTheCurrencies) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    EXPECT_EQ(Ext::GetText(table, GiftShopView::kTitle), "Gift shop");
    EXPECT_EQ(Ext::GetText(table, GiftShopView::kCurrencyNum), "1250");
    EXPECT_EQ(Ext::GetText(table, GiftShopView::kCurrencyText), "Your Gold");
    // The mark depends on the first gift. 3101 is not priced in a currency of its own, so it is
    // hidden here; it shows below, once 3105 comes first.
    EXPECT_FALSE(table.GetEngineElementSceneObject(GiftShopView::kPricedMark)->activeSelf());
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3101, 3102, 3103, 3104, 3105}));
    ASSERT_TRUE(view->resourceTemplateContrl);
    EXPECT_EQ(view->resourceTemplateContrl->resourceTemplates.size(), 2u);
    // The player's own currencies stand above the gift list, their counts not under its cells.
    auto list = view->transform().Find("ListPanel");
    ASSERT_TRUE(list);
    auto panel = list->gameObject().GetComponent<widgets::Panel>();
    ASSERT_TRUE(panel);
    // The list's visible top edge is the clip centre plus half the clip height, turned into world
    // space to be comparable with the labels.
    const float listTop =
        list->TransformPoint({0, panel->clipCenter.y + panel->clipSize.y / 2, 0}).y;
    int counts = 0;
    for (const auto& cell : view->resourceTemplateContrl->resourceTemplates) {
        ASSERT_TRUE(cell);
        for (const auto& label : cell->gameObject().GetComponentsInChildren<widgets::Label>(true)) {
            // The search includes inactive children. Those are not on the screen, and where they
            // lie does not matter.
            if (!label->gameObject().activeInHierarchy()) continue;
            // The label's lower edge lies half its height under its own origin; it too is turned
            // into world space.
            const float bottom =
                label->transform().TransformPoint({0, -label->height() / 2.f, 0}).y;
            EXPECT_GE(bottom, listTop) << label->gameObject().name();
            ++counts;
        }
    }
    // Makes sure the loop has measured something: with no visible label the position check would
    // pass without having run.
    EXPECT_GE(counts, 2);

    // Three contents under 301-303, each with its count at the same place on its cell.
    auto& first = *view->items[0];
    EXPECT_EQ(widgets::StripMarkup(Text(first, GiftShopItem::kTitle)), "Warlord's chest");
    ASSERT_EQ(first.contentItems.size(), 3u);
    ASSERT_EQ(first.numberItems.size(), 3u);
    // A gift with three contents uses mounts 301 to 303, whereas one with a single content uses
    // 101. The mounts thus come in groups by the number of contents. The icon and its count share
    // one mount, and the count has a fixed offset on it.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto mount = first.RefData()->GetEngineElementTransform(301 + i);
        EXPECT_EQ(first.contentItems[i]->transform().parent(), mount);
        EXPECT_EQ(first.numberItems[i]->transform().parent(), mount);
        EXPECT_FLOAT_EQ(first.numberItems[i]->transform().localPosition().x, 28.43f);
        EXPECT_FLOAT_EQ(first.numberItems[i]->transform().localPosition().y, -22.8f);
    }
    // A small count is shown as it is, while 123456 is too long and is shown in another form. The
    // test leaves that form open and asks only that it is neither the raw number nor empty.
    EXPECT_EQ(first.numberItems[0]->text(), "120");
    EXPECT_NE(first.numberItems[1]->text(), "123456");
    EXPECT_FALSE(first.numberItems[1]->text().empty());
    // A shop whose first gift is priced in a currency of its own shows the mark.
    auto priced = world_.DeepCopy();
    // Puts 3105, the gift priced in its own currency, in front of a copy of the shop. The cells
    // are filled again in the new order, which the ids below confirm.
    std::swap((*priced->get_GiftInfoList())[0], (*priced->get_GiftInfoList())[4]);
    Route(*priced);
    EXPECT_TRUE(table.GetEngineElementSceneObject(GiftShopView::kPricedMark)->activeSelf());
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3105, 3102, 3103, 3104, 3101}));
}

// Runs eight pairs of state and newness through types 0 to 3, 32 turns in all, and expects the
// same look for each type.
TEST_F(GiftShopTest, ACellsButtonMarkAndBadgeFollowItsStateOnEveryType) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    using S = QXUITriggerState;
    struct Case {
        int8_t state, isNew;
        bool buyShown;
        S buy;
        bool mark, badge;
    };
    // State 1 can be bought, 2 is disabled with the mark, 3 hides the button and lights the badge,
    // 4 hides it and shows the mark. State 5 can be bought only while the gift is new. States
    // outside this range, here 0 and 9, give a disabled button even when the gift is new.
    const Case cases[] = {
        {1, 0, true, S::Normal, false, false},
        {2, 0, true, S::ShowButDisable, true, false},
        {3, 0, false, S::Hide, false, true},
        {4, 0, false, S::Hide, true, false},
        {5, 1, true, S::Normal, false, false},
        {5, 0, true, S::ShowButDisable, false, false},
        {0, 0, true, S::ShowButDisable, false, false},
        {9, 1, true, S::ShowButDisable, false, false},
    };
    // One cell goes through all the turns, so Init also has to undo what the last gift left. The
    // badge lit by state 3, for example, must be off again for state 4, which follows it.
    auto& cell = *view->items[1];
    for (int8_t type = 0; type <= 3; ++type)
        for (const auto& c : cases) {
            SCOPED_TRACE("type " + std::to_string(type) + " state " + std::to_string(c.state) +
                         " new " + std::to_string(c.isNew));
            // Type 3 reads its price as a currency and an amount, so it starts from the gift that
            // has such a price.
            auto gift = Gift(type == 3 ? 4 : 1);
            gift->set_Type(type);
            gift->set_State(c.state);
            gift->set_IsNew(c.isNew);
            cell.Init(gift);
            Frames(3);
            EXPECT_EQ(Shown(cell, GiftShopItem::kBuy), c.buyShown);
            // A hidden button has no state worth comparing; the S::Hide in the table merely fills
            // the field for those rows.
            if (c.buyShown) {
                EXPECT_EQ(ButtonState(cell), c.buy);
            }
            EXPECT_EQ(Shown(cell, GiftShopItem::kMark), c.mark);
            // The new mark follows IsNew alone: it shows in state 9 too, although nothing can be
            // bought there.
            EXPECT_EQ(Shown(cell, GiftShopItem::kNew), c.isNew == 1);
            EXPECT_EQ(BadgeOn(cell), c.badge);
            // The currency's sprite turns grey together with a disabled button. A hidden button,
            // as in states 3 and 4, leaves it in colour.
            if (type == 3) {
                EXPECT_EQ(cell.currencyGrey, c.buy == S::ShowButDisable);
            }
        }
}

// Each case puts one gift into the cell, works one control and compares both outlets, the SDK
// orders and the shop requests. A control that used both, or the wrong one, would fail.
TEST_F(GiftShopTest, EveryBuyControlEndsInItsOrderOrItsRequest) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        // The position in the world's list of the gift the case starts from; the fields after it
        // then overwrite the copy.
        size_t gift;
        int8_t type, state, isNew, batch;
        bool paid;
        int key;  // 0: the buy control, -1: a tap on the buy button, else the cell's button codes
        std::vector<Order> orders;
        // Just the request types. The shop and the gift's id are added when the expected list is
        // built.
        std::vector<int32_t> requests;
    };
    // A money price ends in an order, a gold price or an own currency in request 1. With the batch
    // state on, the main control does nothing for gold and own currency; the codes do that work,
    // 101 sending 21 and 100 either ordering or sending 22. Type 2 pays in state 5 only while new,
    // sends 8 in state 3 and nothing in state 4. Type 7 is unknown to the cell and does nothing.
    const Case cases[] = {
        {"money", 0, 0, 1, 1, 0, true, 0, {{"12", "7201", "3101"}}, {}},
        {"money by a tap", 0, 0, 1, 1, 0, true, -1, {{"12", "7201", "3101"}}, {}},
        {"gold by a tap", 1, 0, 1, 0, 0, false, -1, {}, {1}},
        {"gold", 1, 0, 1, 0, 0, false, 0, {}, {1}},
        {"gold in a batch", 1, 0, 1, 0, 1, false, 0, {}, {}},
        {"claim free while new", 3, 2, 5, 1, 0, true, 0, {{"12", "7201", "3104"}}, {}},
        {"claim free not new", 3, 2, 5, 0, 0, true, 0, {}, {}},
        {"free ration", 3, 2, 3, 0, 0, false, 0, {}, {8}},
        {"free ration taken", 3, 2, 4, 0, 0, false, 0, {}, {}},
        {"own currency", 4, 3, 1, 0, 0, false, 0, {}, {1}},
        {"own currency in a batch", 4, 3, 1, 0, 1, false, 0, {}, {}},
        {"another type", 1, 7, 1, 0, 0, true, 0, {}, {}},
        {"key 101", 1, 0, 1, 0, 0, true, 101, {}, {21}},
        {"key 100 paid", 0, 0, 1, 0, 0, true, 100, {{"12", "7201", "3101"}}, {}},
        {"key 100 unpaid", 1, 0, 1, 0, 0, false, 100, {}, {22}},
        {"key 7", 1, 0, 1, 0, 0, false, 7, {}, {}},
    };
    auto& cell = *view->items[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gift = Gift(c.gift);
        gift->set_Type(c.type);
        gift->set_State(c.state);
        gift->set_IsNew(c.isNew);
        gift->set_Batch_state(c.batch);
        // These two numbers come back as the first two strings of the order, \"12\" and \"7201\";
        // the third is the gift's id.
        if (c.paid) {
            gift->set_Price(12);
            gift->set_GoodsId(7201);
        }
        cell.Init(gift);
        Frames(2);
        // Init and the frames after it may have sent something of their own; that is dropped
        // before the control is worked.
        Requests();
        // Code 0 calls the handler directly. Code -1 goes through the button's trigger, so it also
        // covers the wiring from the tap to the handler. Other codes go in as the cell's own
        // button codes.
        if (c.key == 0)
            cell.OnFunction();
        else if (c.key == -1)
            cell.RefData()
                ->GetEngineElement<QXUIEventTrigger>(GiftShopItem::kBuy)
                ->HandleTriggers(true, false);
        else
            cell._OnFunction(c.key);
        Frames(3);
        EXPECT_EQ(Orders(), c.orders);
        std::vector<Sent> want;
        // For the case with code 101 on gift 3102, for example, this gives {21, 1, 3102}.
        for (int32_t r : c.requests) want.push_back({r, 1, gift->get_Id()});
        EXPECT_EQ(Requests(), want);
        // None of these cases may put a question to the player; type 1, which does ask, has its
        // own test.
        EXPECT_TRUE(asked.empty());
    }
}

// The dialog log keeps each question with its callback, so the test plays the player and answers
// when it wants to. The request may go out only from that callback.
TEST_F(GiftShopTest, AClaimAsksFirstAndOnlyAYesSendsIt) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& cell = *view->items[2];  // the veteran's reward, type 1
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // Questions pile up over the turns; clearing them makes asked[0] the one of this turn.
        asked.clear();
        cell.OnFunction();
        ASSERT_EQ(asked.size(), 1u);
        // The question alone sends nothing, whichever answer follows.
        EXPECT_TRUE(Requests().empty());
        asked[0].callback(yes);
        Frames(2);
        // A yes sends one request of type 3 for gift 3103, a no sends nothing.
        const std::vector<Sent> want = yes ? std::vector<Sent>{{3, 1, 3103}} : std::vector<Sent>{};
        EXPECT_EQ(Requests(), want);
    }
    // A yes that comes after the cell took another gift claims nothing.
    asked.clear();
    cell.OnFunction();
    ASSERT_EQ(asked.size(), 1u);
    // The cell changes hands while the question is still open. The answer belongs to gift 3103, so
    // it must claim neither that gift nor the one the cell now shows.
    cell.Init(Gift(1));
    asked[0].callback(true);
    Frames(2);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Orders().empty());
}

// The countdown comes from an update, runs down to zero and reports once that the time is over,
// with request 2.
TEST_F(GiftShopTest, ACountdownShowsEachSecondThenAsksOnce) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    // Only the id and the time are set. The update is laid over the gift the shop already has, so
    // the fields it leaves out keep their values.
    auto gift = std::make_shared<msg::GiftInfo>();
    gift->set_Id(3102);
    gift->set_DownTime(3);
    Route(Update({gift}));
    auto& cell = *view->items[1];
    // The first entry is read before a second has passed: the time has to be there with the
    // update, not one step later.
    std::vector<std::string> shown{Text(cell, GiftShopItem::kCountdown)};
    std::vector<Sent> sent;
    // Three seconds bring 3 down to 0. The other three show that the text stays at 00:00 and that
    // the request is not repeated.
    for (int s = 0; s < 6; ++s) {
        ::qx::testing::StepSeconds(1.0);
        shown.push_back(Text(cell, GiftShopItem::kCountdown));
        for (const auto& r : Requests()) sent.push_back(r);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00", "00:00", "00:00",
                                               "00:00"}));
    // Requests were collected after each second, so this covers the whole run and not just its
    // end.
    EXPECT_EQ(sent, (std::vector<Sent>{{2, 1, 3102}}));
    EXPECT_FALSE(cell.Counting());
    // The kept gift took the update.
    EXPECT_EQ((*view->initList)[1]->get_DownTime(), 3);
}

// An update with DownTime 0 means the gift is over. It leaves the shop, and the remaining gifts
// move up into the first cells, which have to be rebuilt for them.
TEST_F(GiftShopTest, ExpiredGiftsLeaveAndTheRestRebindWithTheirOwnContents) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    // Cell 1 starts with two contents and later takes 3103, which has one. That makes it the cell
    // where a leftover would show.
    ASSERT_EQ(view->items[1]->contentItems.size(), 2u);
    // Sets DownTime to 0 explicitly. A gift without the field would not be reported as over.
    const auto expired = [](int32_t id) {
        auto g = std::make_shared<msg::GiftInfo>();
        g->set_Id(id);
        g->set_DownTime(0);
        return g;
    };
    // A gift the shop does not have stands between the two expired ones. It must neither be added
    // nor keep 3105, which comes after it, from being handled.
    auto stranger = std::make_shared<msg::GiftInfo>();
    stranger->set_Id(9999);
    stranger->set_State(2);
    Route(Update({expired(3102), stranger, expired(3105)}));
    Frames(4);
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3101, 3103, 3104}));
    // Five gifts less the two expired. The kept list has to shrink along with the cells, or the
    // gifts would come back when it is next shown.
    ASSERT_EQ(view->initList->size(), 3u);
    EXPECT_TRUE(view->waitDeleteList.empty());
    // Each cell shows the contents of the gift it now holds, not of the one it first built.
    struct Want {
        size_t cell;
        // An empty string marks a count whose text is not compared, here the shortened one. The
        // number of entries is still checked.
        std::vector<std::string> counts;
        // The first mount for that number of contents: 301 for three, 101 for one.
        int32_t mount;
    };
    for (const auto& w :
         {Want{0, {"120", "", "2"}, 301}, Want{1, {"50"}, 101}, Want{2, {"1000"}, 101}}) {
        SCOPED_TRACE(w.cell);
        auto& cell = *view->items[w.cell];
        ASSERT_EQ(cell.numberItems.size(), w.counts.size());
        ASSERT_EQ(cell.contentItems.size(), w.counts.size());
        for (size_t i = 0; i < w.counts.size(); ++i) {
            if (!w.counts[i].empty()) {
                EXPECT_EQ(cell.numberItems[i]->text(), w.counts[i]);
            }
            EXPECT_EQ(cell.contentItems[i]->transform().parent(),
                      cell.RefData()->GetEngineElementTransform(w.mount + static_cast<int>(i)));
        }
    }
    // Cells are not destroyed when gifts leave. All five stay in the list and the last two are
    // switched off.
    ASSERT_EQ(view->items.size(), 5u);
    EXPECT_FALSE(view->items[3]->gameObject().activeSelf());
    EXPECT_FALSE(view->items[4]->gameObject().activeSelf());
    // A late update for a gift that left finds no cell: the hidden cell that held it starts no
    // countdown and never reports it expired again.
    auto late = std::make_shared<msg::GiftInfo>();
    // 3105 was in cell 4, which is now hidden but may still hold its old gift. The update must be
    // matched against the shop's present gifts and not against such a cell.
    late->set_Id(3105);
    late->set_DownTime(2);
    Route(Update({late}));
    // Response is read only for a cell that is counting, as a cell without a countdown need not
    // hold a gift.
    for (const auto& cell : view->items)
        EXPECT_FALSE(cell->Counting() && cell->Response->get_Id() == 3105);
    ::qx::testing::StepSeconds(4.0);
    // Four seconds are more than the two of the late update, so a countdown started by mistake
    // would have sent its request 2 by now.
    EXPECT_TRUE(Requests().empty());
}

// One to four contents stand side by side inside their gift's cell, their counts on them: none
// hangs over the cell's edge into the next gift.
TEST_F(GiftShopTest, EachGiftsContentsStayInsideItsCell) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    // Copies the list itself, since the gift returned by Gift(0) lives only until the end of this
    // statement.
    const auto contents = *Gift(0)->get_ResourceList();
    // Each number of contents has its own group of mounts, so each has to be measured separately.
    // The three contents of the first gift are used in turn, and the fourth repeats the first.
    for (size_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        auto shop = world_.DeepCopy();
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        for (size_t i = 0; i < n; ++i) {
            auto r = contents[i % contents.size()]->DeepCopy();
            // Counts from 99990 up replace the world's own, such as 2, so that the labels are
            // measured with large numbers.
            r->set_Num(static_cast<int32_t>(99990 + i));
            list->push_back(r);
        }
        (*shop->get_GiftInfoList())[0]->set_ResourceList(list);
        Route(*shop);
        Frames(4);
        auto& cell = *view->items[0];
        ASSERT_EQ(cell.contentItems.size(), n);
        ASSERT_EQ(cell.numberItems.size(), n);
        auto back = cell.gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(back);
        // Copies, not a structured binding: clang 14 lets no lambda capture one.
        const auto cellRect = WorldRect(*back);
        const engine::Vector3 cellLo = cellRect.first, cellHi = cellRect.second;
        std::vector<std::pair<float, float>> spans;
        // Compares left and right edges only, with half a unit of slack; what counts here is that
        // nothing reaches into the gift beside it.
        const auto inside = [&](const widgets::Widget& w) {
            const auto [lo, hi] = WorldRect(w);
            EXPECT_GE(lo.x, cellLo.x - 0.5f) << w.gameObject().name();
            EXPECT_LE(hi.x, cellHi.x + 0.5f) << w.gameObject().name();
        };
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            auto& content = *cell.contentItems[i];
            for (const auto& w :
                 content.gameObject().GetComponentsInChildren<widgets::Widget>(true))
                if (w->gameObject().activeInHierarchy()) inside(*w);
            inside(*cell.numberItems[i]);
            // Overlap is judged by the icon, element 2 of the content, rather than by the whole
            // content.
            auto icon = content.RefData()->ProbeEngineElement<widgets::Widget>(2);
            ASSERT_TRUE(icon);
            const auto [lo, hi] = WorldRect(*icon);
            spans.emplace_back(lo.x, hi.x);
        }
        // Sorted by left edge, so that comparing each icon with the next one is enough. With a
        // single content there is no pair and the loop does not run.
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first + 0.5f) << "contents overlap";
    }
}

// The server's markup has to reach the label unchanged, both when the shop opens and with an
// update. The name is edited before OpenShop because that call sends world_.
TEST_F(GiftShopTest, ACellShowsTheServersTextsWithTheirMarkup) {
    (*world_.get_GiftInfoList())[0]->set_Name(std::string("[b]Warlord's[/b] chest"));
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& cell = *view->items[0];
    EXPECT_EQ(Text(cell, GiftShopItem::kTitle), "[b]Warlord's[/b] chest");
    struct Case {
        const char* what;
        // The setter as a member pointer lets one loop feed three different texts of the gift;
        // each goes to the element named beside it.
        void (msg::GiftInfo::*set)(std::optional<std::string>);
        int32_t element;
        // `text` is what the server sends and the label must hold, `shown` is what remains for the
        // player once the markup is taken out.
        std::string text, shown;
        bool strike;
    };
    const Case cases[] = {
        {"struck-through old price", &msg::GiftInfo::set_PriceDesc, GiftShopItem::kSecondPrice,
         "[s]60.00[/s]", "60.00", true},
        {"coloured price", &msg::GiftInfo::set_UsePriceDesc, GiftShopItem::kPrice,
         "[FFAA00]30.00[-]", "30.00", false},
        {"coloured limit", &msg::GiftInfo::set_FiniteDesc, GiftShopItem::kLimit,
         "Limit [ff0000]1[-]/3", "Limit 1/3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each turn starts from the world's gift, so the text set by the turn before is replaced
        // by the original one.
        auto gift = Gift(0);
        (gift.get()->*c.set)(c.text);
        Route(Update({gift}));
        const std::string text = Text(cell, c.element);
        EXPECT_EQ(text, c.text) << "the server's markup is kept";
        EXPECT_EQ(widgets::StripMarkup(text), c.shown);
        bool struck = false;
        // Keeping the tags is not enough, they have to work: a struck run must carry the whole
        // visible text, here \"60.00\".
        for (const auto& run : widgets::ParseMarkup(text, engine::Color::white()))
            struck = struck || (run.strike && run.text == c.shown);
        EXPECT_EQ(struck, c.strike);
    }
}

// The price has two parts divided by \"#\": before it the sprite's number, after it the text to
// show. \"2#200\" gives sprite 2 and the text 200.
TEST_F(GiftShopTest, AnOwnCurrencyPriceReadsItsSpriteAndKeepsItsLookHonest) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& cell = *view->items[4];  // the jade pack: type 3, "2#200"
    EXPECT_EQ(Text(cell, GiftShopItem::kPrice), "200");
    EXPECT_EQ(Ext::GetSpriteName(*cell.RefData(), GiftShopItem::kCurrency), "2");
    EXPECT_TRUE(Shown(cell, GiftShopItem::kCurrency));
    struct Case {
        const char* price;
        int8_t state;
        std::string text, sprite;
        bool grey;
    };
    // A price that does not read leaves price and currency as they were; the rest applies.
    const Case cases[] = {
        {"3#150", 2, "150", "3", true},
        {"gold#90", 1, "150", "3", false},
        {"90", 2, "150", "3", true},
        {"4#[b]75[/b]", 1, "[b]75[/b]", "4", false},
        {"99999999999#1", 5, "[b]75[/b]", "4", true},
    };
    // The turns build on one another. \"gold#90\" and \"90\" expect the 150 and sprite 3 left by
    // the first turn, and the last one expects what \"4#[b]75[/b]\" left, so the order of the
    // table matters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // The update names only the id, the price and the state; the type and the other fields
        // come from the gift the cell already has.
        auto gift = std::make_shared<msg::GiftInfo>();
        gift->set_Id(3105);
        gift->set_UsePriceDesc(std::string(c.price));
        gift->set_State(c.state);
        Route(Update({gift}));
        EXPECT_EQ(Text(cell, GiftShopItem::kPrice), c.text);
        EXPECT_EQ(Ext::GetSpriteName(*cell.RefData(), GiftShopItem::kCurrency), c.sprite);
        // The grey look follows the state even when the price could not be read: 99999999999 does
        // not fit into 32 bits, yet state 5 still greys the sprite.
        EXPECT_EQ(cell.currencyGrey, c.grey);
        EXPECT_EQ(cell.Response->get_State(), c.state);
    }
}

// Here the answers come from the dev world instead of a file, so the whole way is covered: the
// screen's request, the world's sale and the answer the shop shows. ShopWorld is given the address
// of `generals`, which is declared first and so outlives it.
TEST_F(GiftShopTest, TheDevWorldSellsAGiftForGoldAndTheShopFollows) {
    devserver::GeneralsWorld generals;
    devserver::ShopWorld world(&generals);
    auto view = Open<GiftShopView>(GiftShopView::SceneId);
    ASSERT_TRUE(view);
    // Opening the screen may already have asked for something. Dropping that leaves the world just
    // the request made on the next line.
    feed::DropRequests();
    view->ServerRequsetCallBack(0, 0);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    Frames(4);
    ASSERT_EQ(ShownIds(*view).size(), 5u);
    view->items[1]->OnFunction();
    Serve(world, devserver::LoginRoad::kCaptainRole);
    Frames(2);
    EXPECT_EQ(Ext::GetText(*view->RefData(), GiftShopView::kCurrencyNum), "1050");
    // A hidden button with the mark is the look of state 4, the state the world reports for the
    // gift after the sale.
    EXPECT_FALSE(Shown(*view->items[1], GiftShopItem::kBuy));
    EXPECT_TRUE(Shown(*view->items[1], GiftShopItem::kMark));
    EXPECT_EQ(world.GiftState(3102), 4);
    EXPECT_EQ(refusals, 0);
    // Bought once only; a gift paid with money is never sold here.
    view->items[1]->OnFunction();
    // Sent past the cell, which would turn a money gift into an SDK order and never into this
    // request. It brings the second refusal, and 3101 keeps state 1.
    view->ServerRequsetCallBack(1, 3101);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(world.GiftState(3101), 1);
}

// The dev world's shop 4 opens the consecutive-purchase screen: its gifts in the slots, its name
// and description.
TEST_F(GiftShopTest, TheDevWorldOpensTheConsecutiveShop) {
    devserver::GeneralsWorld generals;
    devserver::ShopWorld world(&generals);
    auto view = Open<ContinuityBuyShopView>(ContinuityBuyShopView::SceneId);
    ASSERT_TRUE(view);
    feed::DropRequests();
    // The request is made directly and not through the view. The answer still finds the open
    // screen, which then takes the shop's id from it.
    RequestFactory::SendQX8_GiftShopRequest(0, devserver::ShopWorld::kRowGiftShop, 0, 0, 0, 0);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    Frames(4);
    EXPECT_EQ(view->giftShopId, devserver::ShopWorld::kRowGiftShop);
    ASSERT_EQ(view->items.size(), 5u);
    EXPECT_EQ(Ext::GetText(*view->RefData(), ContinuityBuyShopView::kTitle), "Seven days");
    EXPECT_FALSE(Ext::GetText(*view->RefData(), ContinuityBuyShopView::kDesc).empty());
    EXPECT_EQ(refusals, 0);
}

// Each shop is headed by its own name alone, where the window frame's title stands: no fixed
// title of the frame beside or above it.
TEST_F(GiftShopTest, OneTitleHeadsEachShopItsName) {
    // Collects the texts of visible, non-empty labels whose lower edge is at or above the top of
    // `under`. Comparing the whole list lets a second title fail the test as well as a wrong one.
    const auto above = [](engine::GameObject& root, const widgets::Widget& under) {
        const float top = WorldRect(under).second.y;
        std::vector<std::string> texts;
        for (const auto& label : root.GetComponentsInChildren<widgets::Label>(true))
            if (label->gameObject().activeInHierarchy() && !label->text().empty() &&
                WorldRect(*label).first.y >= top)
                texts.push_back(label->text());
        return texts;
    };
    {
        auto view = OpenShop();
        ASSERT_TRUE(view);
        auto banner = view->RefData()->GetEngineElement<widgets::Widget>(GiftShopView::kBanner);
        ASSERT_TRUE(banner);
        EXPECT_EQ(above(view->gameObject(), *banner), std::vector<std::string>{"Gift shop"});
    }
    // The search starts at this screen's own object, so labels of the gift shop opened before it
    // are not counted.
    auto row = Open<ContinuityBuyShopView>(ContinuityBuyShopView::SceneId);
    ASSERT_TRUE(row);
    // An answer of type 6 fills the consecutive screen. A name and a description are enough for
    // the heading; no gifts are needed.
    msg::QX8_GiftShopResponse open(6);
    open.set_GiftShopId(4);
    open.set_Name("Seven days");
    open.set_Desc("Buy on seven days running");
    Route(open);
    Frames(2);
    auto desc = row->RefData()->GetEngineElement<widgets::Widget>(ContinuityBuyShopView::kDesc);
    ASSERT_TRUE(desc);
    EXPECT_EQ(above(row->gameObject(), *desc), std::vector<std::string>{"Seven days"});
}

// Nine gifts are sent for seven slots. The first seven fill them in order and the rest must leave
// no trace, neither a cell nor a part in the countdown.
TEST_F(GiftShopTest, TheConsecutiveScreenFillsSevenSlotsUnderOneCountdown) {
    auto view = Open<ContinuityBuyShopView>(ContinuityBuyShopView::SceneId);
    ASSERT_TRUE(view);
    msg::QX8_GiftShopResponse open(6);
    open.set_GiftShopId(4);
    open.set_Name("Seven days");
    auto gifts = std::make_shared<GiftList>();
    for (int i = 0; i < 9; ++i) {
        auto g = Gift(static_cast<size_t>(i % 5));
        g->set_Id(500 + i);
        // Takes away the time copied from the world's gift. With the flag off the field counts as
        // not sent, which is different from a time of 0, so that only the gifts picked below have
        // one.
        g->__isset.downTime = false;
        if (i == 1) g->set_DownTime(9);
        if (i == 3) g->set_DownTime(2);
        if (i == 8) g->set_DownTime(50);  // beyond the seventh: not shown, not counted
        gifts->push_back(g);
    }
    open.set_GiftInfoList(gifts);
    Route(open);
    ASSERT_EQ(view->items.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view->items[i]->transform().parent(),
                  view->RefData()->GetEngineElementTransform(101 + i));
        EXPECT_EQ(view->items[i]->Response->get_Id(), 500 + i);
        // rfind with position 0 succeeds only at the very start, so this tests the beginning of
        // the name and allows whatever follows. The seventh slot has a cell template of its own.
        EXPECT_EQ(view->items[i]->gameObject().name().rfind(i == 6 ? "LastCell" : "GiftCell", 0),
                  0u)
            << view->items[i]->gameObject().name();
    }
    // The seven slots stand apart: no gift lies over another.
    std::vector<std::pair<engine::Vector3, engine::Vector3>> rects;
    // Each cell is compared with those placed before it, so seven cells make 21 pairs and each
    // pair is tested once.
    for (const auto& cell : view->items) {
        auto back = cell->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(back);
        const auto [lo, hi] = back->LocalRect();
        const auto a = back->transform().TransformPoint({lo.x, lo.y, 0});
        const auto b = back->transform().TransformPoint({hi.x, hi.y, 0});
        // Two rectangles are apart if one lies wholly to the left, right, below or above the
        // other; one of the four is enough. Half a unit of overlap is let through.
        for (const auto& [c, d] : rects)
            EXPECT_TRUE(b.x <= c.x + 0.5f || a.x >= d.x - 0.5f || b.y <= c.y + 0.5f ||
                        a.y >= d.y - 0.5f)
                << cell->gameObject().name() << " lies over another gift";
        rects.emplace_back(a, b);
    }
    std::vector<std::string> shown{
        Ext::GetText(*view->RefData(), ContinuityBuyShopView::kCountdown)};
    for (int s = 0; s < 3; ++s) {
        ::qx::testing::StepSeconds(1.0);
        shown.push_back(Ext::GetText(*view->RefData(), ContinuityBuyShopView::kCountdown));
    }
    EXPECT_EQ(shown.size(), 4u);
    // The text changes with the first second and then stands still, and the count is over within
    // three. So it is the fourth gift's 2 seconds that run here, not the second's 9 or the unseen
    // ninth's 50.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[1], shown[2]);
    EXPECT_EQ(shown[2], shown[3]);
    EXPECT_FALSE(view->Counting());
    // An update re-shows its gift in its own cell; the contents follow the gift.
    auto changed = Gift(0);
    changed->set_Id(502);
    msg::QX8_GiftShopResponse update(8);
    update.set_GiftInfoList(std::make_shared<GiftList>(GiftList{changed}));
    Route(update);
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(*view->items[2]->RefData(), GiftShopItem::kTitle)),
              "Warlord's chest");
    EXPECT_EQ(view->items[2]->numberItems.size(), 3u);
    // A request from a cell goes out with the screen's shop.
    feed::DropRequests();
    // The second slot holds 501, a gift bought with gold, hence request 1. The update above named
    // no shop, yet the request has to carry 4, the shop the screen was opened with.
    view->items[1]->OnFunction();
    Frames(2);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 4, 501}}));
}

}  // namespace
}  // namespace qx::features::shop::test
