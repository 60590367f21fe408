// The buy dialog over a hand-built element table with the content's item cell: the price query
// and the purchase as they reach the network manager, the answer's price and owned rows, the
// count keys and the shown count against the need; and the cost row's colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/BuyRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/items/BuyItemView.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using X = QXRefDataExtension;
using B = BuyItemView;

// Turns each buy request into one line of text, so a test can compare a whole request with a
// string. A request of another type fails the cast and leaves no line. The suffix " map" is added
// just when itemMap is set, so an expected line without it also checks that the map was left
// unset.
struct SentBuys : IMonitor {
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        if (auto r = std::dynamic_pointer_cast<msg::BuyRequest>(rw.request))
            sent.push_back(
                std::to_string(rw.requestType) + " kind " + std::to_string(r->get_ReqType()) +
                " n " + std::to_string(r->get_Number()) + " id " +
                std::to_string(r->get_Resource_id()) + " type " +
                std::to_string(r->get_Resource_type()) + (r->__isset.itemMap ? " map" : ""));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// The player attribute that stands behind currency type 2. SetUp enters the pair 2 to 9 in the
// currency map, so a test that sets attribute 9 sets the owned amount of the price's currency.
constexpr int32_t Gold = 9;

// Carries one price resource, a currency of type 2 whose num is the price of a single piece. Tests
// that expect one price row and one owned row rely on this.
std::shared_ptr<msg::QX8_BuyResponse> Answer(int8_t respType, int32_t unitPrice) {
    auto a = std::make_shared<msg::QX8_BuyResponse>();
    a->set_RespType(respType);
    a->set_Title("Buy herbs");
    auto price = consumabletest::Currency(2, unitPrice);
    price->set_Resource("gold");
    a->set_ResourceResponseList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{price}));
    return a;
}

class BuyItemViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        consumabletest::Constants c;
        // Has to be filled before Install, which copies the maps into a new dictionary; a later
        // change here would not reach it.
        c.intMaps = {{ItemData6::CurrencyAttributeMap, {{2, Gold}}}};
        c.Install();
        NetMgr::Instance().Regist(sent_);
        view_.Label(B::TitleLabel);
        // The cell hangs under the view's root and is entered in its table, where the dialog looks
        // it up. The test keeps its own reference to read what the dialog wrote into it.
        cell_ = consumabletest::MakeCell(&view_.root());
        view_.table().SetElement(B::CellElement, Ref<engine::GameObject>(&cell_->gameObject()));
        view_.Label(B::CountLabel);
        view_.Object(B::PriceList);
        view_.Object(B::OwnedList);
        auto row = view_.Object(B::RowTemplate);
        auto rowTable = row->AddComponent<QXRefData>();
        // Gives the row template its own element table: 1 is a sprite, 2 and 3 are labels and 4 is
        // a plain object that can just be shown or hidden.
        for (int id : {1, 2, 3, 4}) {
            auto part = engine::GameObject::Create("part");
            part->transform().SetParent(&row->transform(), false);
            if (id == 1) part->AddComponent<widgets::Sprite>();
            if (id == 2 || id == 3) part->AddComponent<widgets::Label>();
            rowTable->AddItem<engine::GameObject>(id, Ref<engine::Transform>(&part->transform()));
        }
        row->AddComponent<BuyViewCostItem>();
        row->SetActive(false);
        // The cost cell beside which the exchange button sat: 2 owned of 7 needed.
        source_ = consumabletest::MakeCell();
        // Two owned of seven needed leaves five missing, the count that the Missing key reaches in
        // the tests below.
        source_->SetItemNum(2);
        source_->SetItemNumReq(7);
        item_ = consumabletest::Item(700, 1);
        item_->set_Resource("Herb");
    }
    void TearDown() override {
        // The network manager is shared by the whole process, so the monitor has to leave it or it
        // would go on recording requests of later tests.
        NetMgr::Instance().Unregist(sent_);
        // The source cell was made without a parent, so nothing else in the fixture destroys it.
        if (source_) engine::DestroyImmediate(Ref<engine::Object>(&source_->gameObject()));
        ConstDict::Instance().data = nullptr;
    }
    B& dialog() { return view_.view(); }
    std::string Text(int id) { return X::GetText(view_.table(), id); }
    // Reads the first row through at(), which throws on an empty list, so a missing row fails the
    // test instead of reading out of bounds.
    std::string RowAmount(std::vector<Ref<BuyViewCostItem>>& rows) {
        return X::GetText(*rows.at(0)->RefData(), BuyViewCostItem::AmountLabel);
    }

    // Declared ahead of the view, so by member order the fakes are destroyed after it and are
    // still there while the view goes away.
    testing::StateFakes state_;
    std::shared_ptr<SentBuys> sent_ = std::make_shared<SentBuys>();
    toolkittest::ViewUnderTest<B> view_;
    Ref<ItemData6> cell_, source_;
    std::shared_ptr<msg::QX8_ResourceResponse> item_;
};

TEST_F(BuyItemViewTest, OpeningShowsTheCellAndAsksForThePrice) {
    dialog().InitData(source_, item_);
    // Kind 6 is the price query, which goes out with number 0; the purchase further down is kind 7
    // and carries the chosen count.
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"54 kind 6 n 0 id 700 type 0"}));
    EXPECT_EQ(X::GetText(*cell_->RefData(), 1), "Herb");
    EXPECT_EQ(dialog().itemOldCount, 2);
    // The cell shows the old count plus the count to buy, 2 + 1 = 3. That is still short of 7,
    // hence the red owned label.
    EXPECT_EQ(cell_->ItemNum(), 3);
    EXPECT_EQ(cell_->ItemNumReq(), 7);
    EXPECT_EQ(X::GetColor(*cell_->RefData(), B::CellOwnedLabel), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Text(B::CountLabel), "1");
}

TEST_F(BuyItemViewTest, BeforeThePriceAnswerOnlyThePurchaseGoesOut) {
    dialog().InitData(source_, item_);
    // Without a unit price none of these codes may move the count, so it stays at 1 and the cell
    // at 2 + 1 = 3.
    for (int32_t code : std::vector<int32_t>{B::Less, B::More, B::Missing, 103})
        dialog().OnFunction(code);
    EXPECT_EQ(dialog().defaultCount, 1);
    EXPECT_EQ(cell_->ItemNum(), 3);
    dialog().OnFunction(B::Buy);
    EXPECT_EQ(sent_->sent.back(), "54 kind 7 n 1 id 700 type 0");
}

TEST_F(BuyItemViewTest, TheAnswerListsPriceAndOwnedRowsAndTheKeysMoveTheCount) {
    state_.player->Set(Gold, int32_t{100});
    dialog().InitData(source_, item_);
    dialog().SetQXThriftData(Answer(0, 30));
    EXPECT_EQ(Text(B::TitleLabel), "Buy herbs");
    ASSERT_EQ(dialog().priceItems.size(), 1u);
    ASSERT_EQ(dialog().minItems.size(), 1u);
    EXPECT_EQ(RowAmount(dialog().priceItems), "[CCFCFFFF]30[-]");
    EXPECT_EQ(RowAmount(dialog().minItems), "[CCFCFFFF]100[-]");
    EXPECT_FALSE(QXRefDataBaseExtension::GetVisiable(*dialog().priceItems[0]->RefData(),
                                                     BuyViewCostItem::FindButton));
    EXPECT_TRUE(QXRefDataBaseExtension::GetVisiable(*dialog().minItems[0]->RefData(),
                                                    BuyViewCostItem::FindButton));
    struct Step {
        int32_t code;
        int32_t count;
        int64_t shown;
        const char* price;
    };
    // Each step starts from the count the one before it left. The shown number is 2 + count and
    // the price is 30 * count, turning red above the 100 owned: 3 gives 90, 4 gives 120. Less
    // stops at 1, and Missing sets 7 - 2 = 5 however often it is pressed.
    for (const Step& s :
         {Step{B::Less, 1, 3, "[CCFCFFFF]30[-]"}, Step{B::More, 2, 4, "[CCFCFFFF]60[-]"},
          Step{B::More, 3, 5, "[CCFCFFFF]90[-]"}, Step{B::More, 4, 6, "[FF0000FF]120[-]"},
          Step{B::Less, 3, 5, "[CCFCFFFF]90[-]"}, Step{B::Missing, 5, 7, "[FF0000FF]150[-]"},
          Step{B::Missing, 5, 7, "[FF0000FF]150[-]"}}) {
        SCOPED_TRACE(s.code);
        dialog().OnFunction(s.code);
        EXPECT_EQ(dialog().defaultCount, s.count);
        EXPECT_EQ(Text(B::CountLabel), std::to_string(s.count));
        EXPECT_EQ(cell_->ItemNum(), s.shown);
        EXPECT_EQ(RowAmount(dialog().priceItems), s.price);
    }
    // At count 5 the cell shows 7 of 7, so the need is met and the label has turned from red to
    // green.
    EXPECT_EQ(X::GetColor(*cell_->RefData(), B::CellOwnedLabel), (engine::Color{0, 1, 0, 1}));
    dialog().OnFunction(B::Buy);
    EXPECT_EQ(sent_->sent.back(), "54 kind 7 n 5 id 700 type 0");
    // A second answer rebinds the rows; each still hears the count once.
    dialog().SetQXThriftData(Answer(0, 30));
    EXPECT_EQ(dialog().NumberChangeSubscribers(), 1u);
}

TEST_F(BuyItemViewTest, AClosingAnswerFillsNothing) {
    dialog().InitData(source_, item_);
    // The answer holds a title and a price, so the empty label and list show that the response
    // type alone stops the filling.
    dialog().SetQXThriftData(Answer(B::ClosingRespType, 30));
    EXPECT_EQ(Text(B::TitleLabel), "");
    EXPECT_TRUE(dialog().priceItems.empty());
}

TEST_F(BuyItemViewTest, CostRowsCompareWithTheBagOrTheCurrency) {
    state_.bag->Set(700, 50);
    state_.player->Set(Gold, int32_t{40});
    toolkittest::ViewUnderTest<BuyViewCostItem> row;
    row.Sprite(BuyViewCostItem::IconSprite);
    row.Label(BuyViewCostItem::AmountLabel);
    row.Label(BuyViewCostItem::NameLabel);
    struct Case {
        std::shared_ptr<msg::QX8_ResourceResponse> resource;
        int32_t count;
        std::string amount;
    };
    auto item = consumabletest::Item(700, 20);
    item->get_ItemDetail()->set_GoodsName("Herb");
    // An item is compared with the bag: 20 * 2 = 40 fits in 50, 20 * 3 = 60 does not. A currency
    // is compared with its attribute: 30 * 1 fits in 40, 30 * 4 = 120 does not. One row view
    // serves all cases, so Init also has to replace the previous resource.
    for (const Case& c : {Case{item, 2, "[CCFCFFFF]40[-]"}, Case{item, 3, "[FF0000FF]60[-]"},
                          Case{consumabletest::Currency(2, 30), 1, "[CCFCFFFF]30[-]"},
                          Case{consumabletest::Currency(2, 30), 4, "[FF0000FF]120[-]"}}) {
        row.view().Init(c.resource, false);
        row.view().NumberChange(c.count);
        EXPECT_EQ(X::GetText(row.table(), BuyViewCostItem::AmountLabel), c.amount);
    }
    row.view().Init(item, false);
    EXPECT_EQ(X::GetText(row.table(), BuyViewCostItem::NameLabel), "Herb");
}

}  // namespace
}  // namespace qx
