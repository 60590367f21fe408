// Cost cells: one resource in its own cell with the substitutes of souls and tokens, and a set of
// cells over a list of resources that reports whether every cost is covered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ConsumableItem.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"

namespace qx {
namespace {

using consumabletest::Currency;
using consumabletest::Item;
using engine::GameObject;
using engine::Ref;

// Keeps the attribute ids it is called with, in order, so a test can tell which currency a tap
// opened and that a refused tap opened none.
struct Shortcut : IVirtualMoneyShortcut {
    std::vector<int32_t> attributes;
    void OnAddVirtualMoney(int32_t attribute) override { attributes.push_back(attribute); }
};

class CostCellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        // Maps currency type 1 to player attribute 8, the pair that the currency tests here
        // follow.
        constants_.intMaps = {{100018, {{1, 8}}}};
        constants_.Install();
        QXServices::Instance().Regist<IVirtualMoneyShortcut>(shortcut_);
        root_ = GameObject::Create("Cost");
        auto table = root_->AddComponent<QXRefData>();
        cell_ = consumabletest::MakeCell(root_.Get());
        table->SetElement(ConsumableItem::CellElement, Ref<GameObject>(&cell_->gameObject()));
        item_ = root_->AddComponent<ConsumableItem>();
        // The amounts take one decimal place each, so the digits of a sum tell which of the four
        // items were counted.
        state_.bag->Set(123, 1);
        state_.bag->Set(997, 10);
        state_.bag->Set(998, 100);
        state_.bag->Set(999, 1000);
    }
    // The service registry outlives the fixture, so the shortcut is taken out again.
    void TearDown() override { QXServices::Instance().Regist<IVirtualMoneyShortcut>(nullptr); }

    consumabletest::Constants constants_;
    testing::StateFakes state_;
    std::shared_ptr<Shortcut> shortcut_ = std::make_shared<Shortcut>();
    Ref<GameObject> root_;
    Ref<ItemData6> cell_;
    Ref<ConsumableItem> item_;
};

TEST_F(CostCellTest, SoulsCountTheSubstitutesTheirPotentialAllows) {
    struct Case {
        bool owned;
        int32_t potential;
        int64_t shown;
        size_t substituteListeners;
    } cases[] = {{true, 9, 1111, 1}, {true, 10, 1101, 1}, {true, 12, 1001, 1}, {false, 9, 1, 0}};
    for (const auto& c : cases) {
        state_.generals->owned.clear();
        if (c.owned) state_.generals->owned[90123][7] = c.potential;
        item_->SetQXThriftData(Item(123, 1, 8));
        EXPECT_EQ(cell_->ItemNum(), c.shown) << c.potential << (c.owned ? "" : " not owned");
        EXPECT_EQ(state_.bag->ListenerCount(997), c.substituteListeners);
        // Binding the same cell again must not pile up listeners, so the number stays at 1 through
        // all four rounds.
        EXPECT_EQ(state_.bag->ListenerCount(123), 1u);
    }
    state_.generals->owned[90123][7] = 12;
    item_->SetQXThriftData(Item(123, 1, 8));
    state_.bag->Set(998, 5);
    state_.bag->Set(999, 7);
    // At potential 12 the sum is 1 + 7 = 8; the 5 of item 998 is left out although its change is
    // heard.
    EXPECT_EQ(cell_->ItemNum(), 8) << "999 and its own items, recomputed on a change of 998 too";
}

TEST_F(CostCellTest, ATokenAddsItsSubstituteAndFollowsBoth) {
    state_.bag->Set(600, 2);
    state_.bag->Set(5526, 3);
    // Goods type 10 marks the token here, and 9 is the required amount. The shown amount is 2 + 3
    // = 5, then 4 + 3 = 7 once the token's own number changes.
    item_->SetQXThriftData(Item(600, 9, 10));
    EXPECT_EQ(cell_->ItemNum(), 5);
    EXPECT_EQ(cell_->ItemNumReq(), 9);
    state_.bag->Set(600, 4);
    EXPECT_EQ(cell_->ItemNum(), 7);
    // Destroying the cell's root has to release the listeners of the token and of its substitute,
    // or the bag would keep calling a cell that is gone.
    engine::DestroyImmediate(Ref<engine::Object>(root_));
    EXPECT_EQ(state_.bag->ListenerCount(600), 0u);
    EXPECT_EQ(state_.bag->ListenerCount(5526), 0u);
}

TEST_F(CostCellTest, ACurrencyFollowsItsAttributeAndKeyOneOpensItsShortcut) {
    state_.player->Set(8, int32_t{30});
    // The callback is bound to this object's lifetime; resetting it later stands for a listener
    // that went away without unsubscribing.
    auto owner = std::make_shared<int>(0);
    std::vector<int64_t> told;
    item_->NumberChangeCallBack = Callback<void(Ref<ItemData6>)>(
        owner, [&told](Ref<ItemData6> c) { told.push_back(c->ItemNum()); });
    item_->SetQXThriftData(Currency(1, 50));
    // The attribute was first set as a 32-bit value and now changes to a 64-bit one; the cell has
    // to read both. The callback thus hears 30 at binding and 70 on the change.
    state_.player->Set(8, int64_t{70});
    EXPECT_EQ(told, (std::vector<int64_t>{30, 70}));
    item_->OnFunction(2);
    EXPECT_TRUE(shortcut_->attributes.empty()) << "only key 1 acts";
    item_->OnFunction(1);
    EXPECT_EQ(shortcut_->attributes, (std::vector<int32_t>{8}));
    owner.reset();
    state_.player->Set(8, int64_t{80});
    EXPECT_EQ(told.size(), 2u) << "a callback whose owner is gone is not run";
    engine::DestroyImmediate(Ref<engine::Object>(root_));
    EXPECT_EQ(state_.player->ListenerCount(8), 0u);
}

// The mirror's attribute ids: 8 is one, 77 is none.
struct Attributes : IItemCellPlayer {
    // Any id other than 8 comes back as 506, so the test below checks that no listener lands on
    // 506 or on the mapped id 77.
    int32_t GetAttributeType(int32_t id) override { return id == 8 ? 8 : 506; }
};

TEST_F(CostCellTest, ACurrencyWhoseIdNamesNoAttributeFollowsNothing) {
    constants_.intMaps = {{100018, {{1, 8}, {7, 77}}}};
    // Installed a second time because the first call built its dictionary from the older map,
    // which had no entry for type 7.
    constants_.Install();
    QXServices::Instance().Regist<IItemCellPlayer>(std::make_shared<Attributes>());
    item_->SetQXThriftData(Currency(7, 1));
    EXPECT_EQ(item_->attribute, 0);
    EXPECT_EQ(state_.player->ListenerCount(506), 0u);
    EXPECT_EQ(state_.player->ListenerCount(77), 0u);
    // The same cell must recover from the unknown currency and follow attribute 8 once it gets a
    // valid one.
    item_->SetQXThriftData(Currency(1, 1));
    EXPECT_EQ(item_->attribute, 8);
    EXPECT_EQ(state_.player->ListenerCount(8), 1u);
    // The fixture's TearDown clears just the shortcut, so this service is removed here.
    QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
}

class CostSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        constants_.intMaps = {{100018, {{1, 8}}}};
        constants_.Install();
        root_ = GameObject::Create("Costs");
        auto table = root_->AddComponent<QXRefData>();
        for (int id = 1; id <= 3; ++id) {
            auto cell = consumabletest::MakeCell(root_.Get());
            // Enters the cell component itself, whereas the single cost cell above is entered by
            // its game object.
            table->SetElement(id, Ref<engine::Object>(cell));
            cells_.push_back(cell);
        }
        set_ = root_->AddComponent<Consumables>();
        // Set before SetData, so the check made during binding is recorded as well.
        set_->onCallback = [this](bool ok) { reports_.push_back(ok); };
    }
    consumabletest::Constants constants_;
    testing::StateFakes state_;
    Ref<GameObject> root_;
    std::vector<Ref<ItemData6>> cells_;
    Ref<Consumables> set_;
    std::vector<bool> reports_;
};

TEST_F(CostSetTest, BindsAsManyAsThereAreCellsAndReportsEachCheck) {
    state_.bag->Set(1, 5);
    state_.player->Set(8, int32_t{100});
    // Four resources meet three cells. The third needs 0, so owning none of it is enough, and the
    // first report is true: 5 of 5, 100 of 100 and 0 of 0.
    set_->SetData({Item(1, 5), Currency(1, 100), Item(2, 0), Item(3, 1)});
    EXPECT_NE(cells_[2]->Response(), nullptr);
    EXPECT_EQ(state_.bag->ListenerCount(3), 0u) << "the fourth resource has no cell";
    EXPECT_EQ(cells_[0]->ItemNum(), 5);
    EXPECT_EQ(cells_[1]->ItemNum(), 100);
    EXPECT_EQ(reports_, (std::vector<bool>{true}));
    state_.bag->Set(1, 4);
    EXPECT_EQ(reports_, (std::vector<bool>{true, false}));
    state_.player->Set(8, int32_t{99});
    state_.bag->Set(1, 6);
    // Every change brings a report even if the answer stays the same. With 6 of 5 the item is
    // covered again, but the currency is at 99 of 100, so the third false follows.
    EXPECT_EQ(reports_, (std::vector<bool>{true, false, false, false}));
    state_.player->Set(8, int32_t{100});
    EXPECT_EQ(reports_.back(), true);
    engine::DestroyImmediate(Ref<engine::Object>(root_));
    EXPECT_EQ(state_.bag->ListenerCount(1), 0u);
    EXPECT_EQ(state_.player->ListenerCount(8), 0u);
}

TEST_F(CostSetTest, TheLaterCellOfAnItemIdKeepsIt) {
    set_->SetData({Item(7, 1), Item(7, 2)});
    ASSERT_TRUE(set_->items);
    EXPECT_EQ(set_->items->size(), 1u);
    // The set keeps its cells in a map by item id, so the second entry for id 7 replaces the
    // first. A bag change then reaches the second cell, and the first stays at 0.
    EXPECT_EQ(set_->items->find(7)->second.Get(), cells_[1].Get());
    state_.bag->Set(7, 3);
    EXPECT_EQ(cells_[1]->ItemNum(), 3);
    EXPECT_EQ(cells_[0]->ItemNum(), 0);
}

}  // namespace
}  // namespace qx
