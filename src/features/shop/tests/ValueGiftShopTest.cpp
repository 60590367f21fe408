// The value gift shop as the client runs it: the groups of its opening answer as a menu, the
// first one chosen by itself, every buy control's order, and a completed purchase flying its
// cell off and leaving its group.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/giftshop/CostEffectiveGiftShopView.h"
#include "features/shop/tests/PayOrders.h"
#include "features/shop/tests/WidgetRects.h"
#include "protocol/GiftInfo.h"
#include "protocol/GiftShopGroup.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = CostEffectiveGiftShopView;

// Tests open the view through OpenShop and then feed it further answers through Route; Frames
// gives the view time to act on them before anything is read.
class ValueGiftShopTest : public shell::test::FeatureScreenFixture {
  protected:
    // The base goes first. The opening answer is read afresh for each test, and calls recorded by
    // the SDK peer are cleared so that Orders sees only this test's.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_value_gifts.json", world_);
        device::SdkPeer::ClearCalls();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, 3001, ItemData6::TemplateId};
    }
    // Hides the base's Route, so the tests pass only a record and the other two arguments stay the
    // same throughout.
    static void Route(const thrift::Record& record) { FeatureScreenFixture::Route(565, record, 6); }
    // The view must be open before the answer is routed, as it is the view that turns the groups
    // into a menu. The result is null when the view did not open, so callers assert on it first.
    Ref<View> OpenShop() {
        auto view = Open<View>(View::SceneId);
        if (view) Route(world_);
        Frames(4);
        return view;
    }
    // Taking empties the log: the buy test expects no order from its third case right after two
    // cases that each made one.
    static std::vector<Order> Orders() { return TakeOrders(); }
    // Cells are reused between groups, and spare ones stay in the list inactive, perhaps still
    // holding an earlier gift. Only active cells with a gift count, in the order of the list.
    static std::vector<int32_t> ShownIds(View& view) {
        std::vector<int32_t> out;
        for (const auto& cell : view.costEffectiveGiftShopItems)
            if (cell && cell->gameObject().activeSelf() && cell->Resp)
                out.push_back(cell->Resp->get_Id());
        return out;
    }
    // Goes through the entry's own trigger, so the press takes the road a player's would. `entry`
    // must be below the size of the menu, as it is not checked.
    static void Press(View& view, size_t entry) {
        view.costEffectiveGiftShopMenuItems[entry]
            ->gameObject()
            .GetComponent<QXUIEventTrigger>()
            ->HandleTriggers(true, false);
        Frames(4);
    }
    // The report of a completed purchase, naming only group and gift. Group ids start at 1 while
    // menu entries start at 0: group 2 is the entry pressed with 1.
    static msg::QX8_GiftShopResponse Bought(int32_t group, int32_t id) {
        msg::QX8_GiftShopResponse r(10);
        r.set_GroupId(group);
        r.set_Id(id);
        return r;
    }

    msg::QX8_GiftShopResponse world_;
};

// The first group's gifts are checked before any press, which shows that the view chose it by
// itself. Cell 0 then holds 3201 first and 3221 after the press, so its contents must be rebuilt,
// here to four.
TEST_F(ValueGiftShopTest, TheMenuShowsEveryGroupAndTheFirstIsChosen) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->costEffectiveGiftShopMenuItems.size(), 3u);
    std::vector<std::string> captions;
    // Captions carry markup for their look, so it is stripped and only the words are compared.
    for (const auto& e : view->costEffectiveGiftShopMenuItems)
        captions.push_back(widgets::StripMarkup(Ext::GetText(*e->RefData(), 2)));
    EXPECT_EQ(captions, (std::vector<std::string>{"Daily", "Weekly", "Once"}));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kHeading), "Daily value gifts");
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3201, 3202, 3203}));
    EXPECT_EQ(view->costEffectiveGiftShopItems[2]->itemData.size(), 3u);
    Press(*view, 2);
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kHeading), "Once only");
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3221}));
    EXPECT_EQ(view->costEffectiveGiftShopItems[0]->itemData.size(), 4u);
    // An opening answer without groups leaves the menu as it is.
    auto bare = world_.DeepCopy();
    // A copy is altered, so world_ stays whole. The flag and the pointer are both cleared, leaving
    // no trace of the list.
    bare->__isset.giftShopGroupList = false;
    bare->set_GiftShopGroupList(nullptr);
    Route(*bare);
    EXPECT_EQ(view->costEffectiveGiftShopMenuItems.size(), 3u);
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3221}));
}

// Each group's gifts stand apart inside the gift panel, beside the menu, with their contents
// inside their own cell.
TEST_F(ValueGiftShopTest, TheGiftsStandApartInsideThePanelWithTheirContents) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    auto panelT = table.GetEngineElementTransform(View::kPanel);
    ASSERT_TRUE(panelT);
    auto panel = panelT->gameObject().GetComponent<widgets::Panel>();
    ASSERT_TRUE(panel);
    // The clip area is given by centre and size in the panel's own space. Half the size to either
    // side gives the corners, which are moved to world space because the cells are measured there.
    const auto clipLo = panelT->TransformPoint({panel->clipCenter.x - panel->clipSize.x / 2,
                                                panel->clipCenter.y - panel->clipSize.y / 2, 0});
    const auto clipHi = panelT->TransformPoint({panel->clipCenter.x + panel->clipSize.x / 2,
                                                panel->clipCenter.y + panel->clipSize.y / 2, 0});
    // Starts far to the left, so the first entry with a widget replaces it; the largest right edge
    // is the line the gifts must stay clear of.
    float menuRight = -1e9f;
    for (const auto& e : view->costEffectiveGiftShopMenuItems)
        if (auto w = e->gameObject().GetComponent<widgets::Widget>())
            menuRight = std::max(menuRight, WorldRect(*w).second.x);
    for (size_t group = 0; group < 3; ++group) {
        SCOPED_TRACE(group);
        Press(*view, group);
        std::vector<std::pair<engine::Vector3, engine::Vector3>> cells;
        for (const auto& cell : view->costEffectiveGiftShopItems) {
            if (!cell->gameObject().activeSelf()) continue;
            auto back = cell->gameObject().GetComponent<widgets::Widget>();
            ASSERT_TRUE(back);
            const auto [lo, hi] = WorldRect(*back);
            // The left limit is whichever lies further right, the panel's edge or the menu's. The
            // half unit here and below allows for rounding.
            EXPECT_GE(lo.x, std::max(clipLo.x, menuRight) - 0.5f) << cell->gameObject().name();
            EXPECT_LE(hi.x, clipHi.x + 0.5f);
            EXPECT_LE(hi.y, clipHi.y + 0.5f);
            // Two rectangles are apart when one lies wholly left, right, below or above the other,
            // so one true comparison is enough. Testing each cell against the earlier ones covers
            // each pair once.
            for (const auto& [a, b] : cells)
                EXPECT_TRUE(hi.x <= a.x + 0.5f || lo.x >= b.x - 0.5f || hi.y <= a.y + 0.5f ||
                            lo.y >= b.y - 0.5f)
                    << "cells overlap";
            cells.emplace_back(lo, hi);
            // The search includes inactive children, so hidden widgets are skipped by hand, and so
            // are labels without text, which show nothing that could stick out.
            for (const auto& content : cell->itemData)
                for (const auto& w :
                     content->gameObject().GetComponentsInChildren<widgets::Widget>(true)) {
                    if (!w->gameObject().activeInHierarchy()) continue;
                    if (auto label = w->gameObject().GetComponent<widgets::Label>();
                        label && label->text().empty())
                        continue;
                    const auto [clo, chi] = WorldRect(*w);
                    EXPECT_GE(clo.x, lo.x - 0.5f) << w->gameObject().name();
                    EXPECT_LE(chi.x, hi.x + 0.5f) << w->gameObject().name();
                }
        }
        // Without a cell on show, the checks above would pass without having tested anything.
        EXPECT_FALSE(cells.empty());
    }
}

TEST_F(ValueGiftShopTest, EveryBuyButtonPaysItsGiftAndOnlyBuyableOnesTakePresses) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    struct Case {
        size_t cell;
        QXUITriggerState state;
        std::vector<Order> orders;
    };
    // The last part of an order is the gift's id, so each button is tied to its own cell: cell 0
    // orders 3201, cell 1 orders 3202.
    for (const auto& c : {Case{0, QXUITriggerState::Normal, {{"6", "7301", "3201"}}},
                          Case{1, QXUITriggerState::Normal, {{"12", "7302", "3202"}}},
                          Case{2, QXUITriggerState::ShowButDisable, {}}}) {
        SCOPED_TRACE(c.cell);
        auto& cell = *view->costEffectiveGiftShopItems[c.cell];
        auto button =
            cell.RefData()->GetEngineElement<QXUIEventTrigger>(CostEffectiveGiftShopItem::kBuy);
        EXPECT_EQ(button->State(), c.state);
        // The price reads grey on a gift that cannot be bought, else in its template colour.
        auto price =
            cell.RefData()->GetEngineElement<widgets::Label>(CostEffectiveGiftShopItem::kPrice);
        ASSERT_TRUE(price);
        if (c.state == QXUITriggerState::Normal)
            EXPECT_EQ(price->color(), price->defaultColor());
        else
            EXPECT_FLOAT_EQ(price->color().g, 0.6901f);
        // Pressed whatever its state, so the third case proves that a button shown as disabled
        // really orders nothing.
        button->HandleTriggers(true, false);
        Frames(3);
        EXPECT_EQ(Orders(), c.orders);
    }
}

// Three purchases are reported: a gift on show, one from a group not on show, and one whose cell
// has already flown. The gifts are read again after changing groups, so a cell that was only
// hidden would not pass.
TEST_F(ValueGiftShopTest, ACompletedPurchaseFliesItsCellOffAndTheGiftLeavesItsGroup) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& cells = view->costEffectiveGiftShopItems;
    // Copied before the purchase, since the third cell is expected to move into this slot.
    const auto secondSlot = cells[1]->transform().localPosition();
    // The slots must differ in x, or comparing x later would not show that the grid moved
    // anything.
    ASSERT_NE(cells[0]->transform().localPosition().x, secondSlot.x);
    // Also copied before any flight, so the second flight is measured against what held before the
    // first one ran.
    const auto v1 = cells[1]->v1;
    Route(Bought(1, 3202));
    EXPECT_TRUE(cells[1]->gameObject().activeSelf()) << "it flies first";
    ::qx::testing::StepSeconds(1.0);
    // The cell is still active right after the report; the second lets its flight end, and the
    // frames after it let the grid close up.
    Frames(3);
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3201, 3203}));
    // The grid closed the gap.
    EXPECT_FLOAT_EQ(cells[2]->transform().localPosition().x, secondSlot.x);
    // A report for a gift of another group, not on show, removes it and plays nothing.
    Route(Bought(2, 3211));
    Frames(3);
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3201, 3203}));
    Press(*view, 1);
    // The report arrived while group 1 was on show, so 3211 must have been removed from the
    // group's data and not just from a cell.
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3212}));
    Press(*view, 0);
    // Choosing the first group again fills the cells anew from its data: 3202 stays gone and 3203
    // now sits in cell 1, the one that flew off.
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3201, 3203}));

    // The second cell, shown again for another gift, flies from the template's offsets again.
    ASSERT_EQ(cells[1]->Resp->get_Id(), 3203);
    const auto at = cells[1]->transform().localPosition();
    Route(Bought(1, 3203));
    auto table = cells[1]->RefData();
    auto group = table->ProbeEngineElement<nTweenGroup>(CostEffectiveGiftShopItem::kFlyOff);
    ASSERT_TRUE(group);
    const auto* step = group->GetTweener(1, nTweenStyle::Position);
    ASSERT_NE(step, nullptr);
    // The start is the offset plus the cell's present position, added once. With an offset of 10
    // and a cell at 200 it is 210; adding to the start left by an earlier flight would give more.
    EXPECT_FLOAT_EQ(step->tweener.from.x, v1.x + at.x);
    EXPECT_FLOAT_EQ(step->tweener.from.y, v1.y + at.y);
    ::qx::testing::StepSeconds(1.0);
    Frames(3);
    EXPECT_EQ(ShownIds(*view), (std::vector<int32_t>{3201}));
    // Reports of completed purchases change the display only and must not send orders of their
    // own.
    EXPECT_TRUE(Orders().empty());
}

}  // namespace
}  // namespace qx::features::shop::test
