// The groceries shop as the client runs it: the shop's answer through the response parser, its
// countdown on the simulated clock, the entries of both types, a purchase's answer in place, and
// the quantity panel's limits for an entry bought by quantity.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/groceries/GroceriesShopView.h"
#include "features/shop/market/ShopInputPanel.h"
#include "protocol/QX8_GroceriesShopRequest.h"
#include "protocol/QX8_GroceriesShopResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = GroceriesShopView;
using Item = GroceriesShopItem;

// One groceries request cut down to the four fields the tests compare. The defaulted equality lets
// a whole vector be checked in one EXPECT_EQ, which covers the order and number of requests as
// well as their content.
struct Sent {
    int32_t reqType, shopType, id, num;
    bool operator==(const Sent&) const = default;
};
// GoogleTest prints through this operator when a comparison fails, so the message names the
// fields.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.reqType << " type " << s.shopType << " id " << s.id << " x" << s.num
             << "}";
}

class GroceriesShopTest : public shell::test::FeatureScreenFixture {
  protected:
    // The base fixture has to be up first. world_ is then filled from the JSON file again for each
    // test.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_groceries.json", world_);
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, 3001, ItemData6::TemplateId, ShopInputPanel::TemplateId};
    }
    // Hides the base Route and fixes the message number at 563. The frames that follow let the
    // view apply the record before a check reads it.
    static void Route(const thrift::Record& record, int frames = 5) {
        FeatureScreenFixture::Route(563, record, frames);
    }
    // The view must be open before the answer is routed, since it is what receives it. A failed
    // open returns an empty Ref and routes nothing, so callers assert on the result first.
    Ref<View> OpenShop(const msg::QX8_GroceriesShopResponse& answer) {
        auto view = Open<View>(View::SceneId);
        if (view) Route(answer);
        return view;
    }
    // Taking the requests empties the queue, so a second call returns just what was sent in
    // between. Requests of other types fail the cast and are dropped.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_GroceriesShopRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Shop_type(), r->get_Id(), r->get_BuyNum()});
        return out;
    }
    static std::string Text(View& view, int32_t id) { return Ext::GetText(*view.RefData(), id); }
    static std::string Text(Item& e, int32_t id) { return Ext::GetText(*e.RefData(), id); }
    // A missing element counts as hidden, so a false result does not prove that the element
    // exists.
    static bool Shown(Item& e, int32_t id) {
        auto go = e.RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    static QXUITriggerState Button(Item& e) {
        return e.RefData()->GetEngineElement<QXUIEventTrigger>(Item::kBuy)->State();
    }
    // Presses the entry's buy control and returns the quantity panel it opened, if any.
    Ref<ShopInputPanel> Press(View& view, size_t entry) {
        // The press goes through the control's own trigger, so a disabled button can refuse it. An
        // entry that opens no panel yields an empty Ref. The index is not checked here and must be
        // below items.size().
        auto button = view.items[entry]->RefData()->GetEngineElement<QXUIEventTrigger>(Item::kBuy);
        button->HandleTriggers(true, false);
        Frames(4);
        return view.gameObject().GetComponentInChildren<ShopInputPanel>(true);
    }
    // Changes the time on a deep copy, so world_ keeps its own value for the cases that follow.
    std::shared_ptr<msg::QX8_GroceriesShopResponse> WithTimes(int32_t times) const {
        auto r = world_.DeepCopy();
        r->set_Times(times);
        return r;
    }

    // The shop answer as loaded. Tests that need other values edit a deep copy of it or of one of
    // its entries.
    msg::QX8_GroceriesShopResponse world_;
};

TEST_F(GroceriesShopTest, TheShopShowsItsHeaderAndEveryEntryByType) {
    auto view = OpenShop(world_);
    ASSERT_TRUE(view);
    // The name is compared without its markup; the other texts here are compared as they stand.
    EXPECT_EQ(widgets::StripMarkup(Text(*view, View::kName)), "Quartermaster's stores");
    EXPECT_EQ(Text(*view, View::kCurrencyNum), "100");
    EXPECT_EQ(view->totalCount, 100);
    EXPECT_EQ(Text(*view, View::kCurrencyDesc), "Supply tokens");
    ASSERT_EQ(view->items.size(), 3u);
    struct Case {
        size_t entry;
        const char *name, *price, *quantity;
        bool rarity, soldOut, twoLines, flag;
        QXUITriggerState button;
        int32_t y;
    };
    // One entry of each look: a plain price, an entry sold by quantity whose price sits in the
    // quantity text, and a sold-out entry with a two-line price. The two-line price is placed at
    // -62 instead of -70.
    for (const auto& c :
         {Case{0, "Iron ore", "30", "", false, false, false, false, QXUITriggerState::Normal, -70},
          Case{1, "Silk bolt", "", "Price:30\nLeft:5", true, false, false, true,
               QXUITriggerState::Normal, -70},
          Case{2, "Supply chest", "45\nwas 60", "", false, true, true, false,
               QXUITriggerState::ShowButDisable, -62}}) {
        SCOPED_TRACE(c.entry);
        auto& e = *view->items[c.entry];
        EXPECT_EQ(Text(e, Item::kName), c.name);
        EXPECT_EQ(Text(e, Item::kPrice), c.price);
        EXPECT_EQ(Text(e, Item::kQuantity), c.quantity);
        EXPECT_EQ(Shown(e, Item::kRarity), c.rarity);
        EXPECT_EQ(Shown(e, Item::kSoldOut), c.soldOut);
        EXPECT_EQ(Shown(e, Item::kTwoLines), c.twoLines);
        EXPECT_EQ(Shown(e, Item::kFlag), c.flag);
        EXPECT_EQ(Button(e), c.button);
        // Entry 1 has an empty price text, so the position of its price is not compared.
        if (c.entry != 1) {
            EXPECT_FLOAT_EQ(e.RefData()->GetEngineElementTransform(Item::kPrice)->localPosition().y,
                            static_cast<float>(c.y));
        }
        ASSERT_TRUE(e.cell);
        // The item cell must hold the resource of its own entry, which the matching name shows.
        EXPECT_EQ(e.cell->GetResponse<msg::QX8_ResourceResponse>()->get_Resource(), c.name);
    }
    // Entry 0 buys at once; the sold-out one takes no press.
    Press(*view, 0);
    Press(*view, 2);
    // Both presses are read in one go, so the single request also shows that the sold-out entry
    // sent nothing. Buying at once sends a number of 0, unlike a purchase through the panel.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 5, 501, 0}}));

    // The purchase's answer: the currency and the one entry in place.
    msg::QX8_GroceriesShopResponse bought(1);
    // 100 held less the price of 30 leaves 70. The answer carries this total and one entry, not a
    // list, so the other entries have to stay as they are.
    bought.set_ConsumeNum(70);
    auto info = (*world_.get_ShopInfoList())[0]->DeepCopy();
    info->set_IsSaleOff(true);
    bought.set_ShopInfo(info);
    Route(bought);
    EXPECT_EQ(Text(*view, View::kCurrencyNum), "70");
    EXPECT_EQ(view->totalCount, 70);
    EXPECT_EQ(Button(*view->items[0]), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(Button(*view->items[1]), QXUITriggerState::Normal);
    EXPECT_EQ(view->items.size(), 3u);
}

TEST_F(GroceriesShopTest, TheCountdownShowsMinutesThenSecondsAndStopsChangingAtOne) {
    auto& dict = ConstDict::Instance();
    struct Case {
        int32_t times;
        std::string first;
        bool ticking;
    };
    // 45 seconds shows no text and does not tick, 90 goes through GetTimeResidue, and 172800 is 2
    // * 86400, so the days text gets 2.
    for (const auto& c : {Case{45, "", false}, Case{90, Utils::GetTimeResidue(90, true), true},
                          Case{172800, TryFormat(dict.Get(View::kDaysText), 2), true}}) {
        SCOPED_TRACE(c.times);
        auto view = OpenShop(*WithTimes(c.times));
        ASSERT_TRUE(view);
        EXPECT_EQ(Text(*view, View::kCountdown), c.first);
        EXPECT_EQ(view->Counting(), c.ticking);
        // Closes this case's view so that the next case opens a fresh one.
        Stack().ClearAll();
        Frames(2);
    }
    auto view = OpenShop(*WithTimes(90));
    ASSERT_TRUE(view);
    const auto seconds = [&](int n) { return TryFormat(dict.Get(View::kSecondsText), n); };
    ::qx::testing::StepSeconds(30.0);
    Frames(1);
    // 90 - 30 leaves 60 seconds, which still reads the same as 90 did.
    EXPECT_EQ(Text(*view, View::kCountdown), Utils::GetTimeResidue(90, true));
    ::qx::testing::StepSeconds(1.0);
    Frames(1);
    // One second more leaves 59, and below a minute the text changes to the seconds form.
    EXPECT_EQ(Text(*view, View::kCountdown), seconds(59));
    ::qx::testing::StepSeconds(80.0);
    Frames(1);
    // 80 seconds is more than the 59 left, yet the text holds at 1 and the countdown still reports
    // that it is running.
    EXPECT_EQ(Text(*view, View::kCountdown), seconds(1));
    EXPECT_TRUE(view->Counting());
}

TEST_F(GroceriesShopTest, AQuantityEntryOpensThePanelWithinWhatIsHeldAndInStock) {
    // start and max are the panel's first number and its upper limit. The add lists go through
    // AddCallBack and the typed lists through InputCallBack, which do not share one limit.
    struct Case {
        const char* text;
        int32_t held;
        int32_t start, max;
        std::vector<int32_t> addAllowed, addRefused, typedAllowed, typedRefused;
    };
    // The maximum is the smaller of what the currency buys and what is left: 100 / 30 gives 3,
    // below the 5 in stock. With no stock or a price of 0 it is 0. In the last case 2000000000 /
    // 3000000 gives 666, so the stock of 9 decides the maximum, while typing is measured against
    // the currency: 666 costs 1998000000 and passes, 667 costs 2001000000 and does not.
    for (const auto& c :
         {Case{"Price:30\nLeft:5", 100, 1, 3, {1, 2, 3}, {4, 5, 6}, {1, 3}, {0, 4, 9, -1}},
          Case{"Price:30\nLeft:0", 100, 0, 0, {}, {1, 2}, {2}, {0}},
          Case{"Price:0\nLeft:5", 100, 0, 0, {}, {1}, {}, {1, 2}},
          Case{"Price:3000000\nLeft:9", 2000000000, 1, 9, {9}, {10}, {666}, {667}}}) {
        SCOPED_TRACE(c.text);
        // Price and stock are read out of the entry's Discount_num text, so a case is made by
        // rewriting that text and the amount held, both on a copy.
        auto answer = world_.DeepCopy();
        answer->set_ConsumeNum(c.held);
        (*answer->get_ShopInfoList())[1]->set_Discount_num(c.text);
        auto view = OpenShop(*answer);
        ASSERT_TRUE(view);
        auto panel = Press(*view, 1);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->numberValue, c.start);
        EXPECT_EQ(panel->MaxCallBack(), c.max);
        for (int32_t n : c.addAllowed) EXPECT_TRUE(panel->AddCallBack(n)) << n;
        for (int32_t n : c.addRefused) EXPECT_FALSE(panel->AddCallBack(n)) << n;
        for (int32_t n : c.typedAllowed) EXPECT_TRUE(panel->InputCallBack(n)) << n;
        for (int32_t n : c.typedRefused) EXPECT_FALSE(panel->InputCallBack(n)) << n;
        // Empties the queue, so the check below sees just what the two BuyCallBack calls send.
        Requests();
        panel->BuyCallBack(0);
        panel->BuyCallBack(2);
        // Buying 0 sends nothing. Buying 2 sends the entry's id 502 with the number 2.
        EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 5, 502, 2}}));
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(GroceriesShopTest, AQuantityTextThatDoesNotReadOpensNothing) {
    // Each text spoils one half, first the price and then the stock, since both must read as
    // numbers before a panel opens.
    for (const char* text : {"Price:thirty\nLeft:5", "Price:30\nLeft:lots"}) {
        SCOPED_TRACE(text);
        auto answer = world_.DeepCopy();
        (*answer->get_ShopInfoList())[1]->set_Discount_num(text);
        auto view = OpenShop(*answer);
        ASSERT_TRUE(view);
        EXPECT_FALSE(Press(*view, 1));
        // The press must not fall back to buying at once, as entry 0 does.
        EXPECT_TRUE(Requests().empty());
        Stack().ClearAll();
        Frames(2);
    }
}

}  // namespace
}  // namespace qx::features::shop::test
