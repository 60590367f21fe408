// The customised gift shop as the client runs it: the shelf's gifts and slots from the decoded
// answer, a slot's choices in the selection panel on a copy of the gift, filling and emptying
// slots, the save's question and request, purchases, and sold-out gifts leaving.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/giftshop/CustomizationShopView.h"
#include "features/shop/tests/PayOrders.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_CustomizeGiftRequest.h"
#include "protocol/QX8_CustomizeGiftResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = CustomizationShopView;
using Panel = CustomizationShopSelectPanel;

// One customise-gift request reduced to plain values, so a test can compare a whole list of
// requests with a single EXPECT_EQ. The tests build it with braces, so the order of the members
// matters.
struct Sent {
    int32_t reqType, id, shopId;
    // The entries keep the order in which the request's map is walked, so comparing two lists
    // checks that order too.
    std::vector<std::string> slots;  // "key=name" of a save's filled slots
    bool operator==(const Sent&) const = default;
};
// Lets gtest print a failed comparison as readable requests instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    o << "{" << s.reqType << " id " << s.id << " shop " << s.shopId;
    for (const auto& x : s.slots) o << " " << x;
    return o << "}";
}

class CustomGiftShopTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_custom_gifts.json", world_);
        device::SdkPeer::ClearCalls();
        dialogs_.Start(&asked);
    }
    // The log was given a pointer to `asked`, which is declared after `dialogs_` and so destroyed
    // before it. Stopping here ends the log while the vector still exists.
    void TearDown() override {
        dialogs_.Stop();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, Panel::TemplateId, 3001, ItemData6::TemplateId};
    }
    // Delivers an answer under 562, the number used for all answers in this fixture. The name
    // hides the base's Route, so the call inside has to be qualified.
    static void Route(const thrift::Record& record, int frames = 6) {
        FeatureScreenFixture::Route(562, record, frames);
    }
    // Opens the screen and feeds it the world's answer. The view is null if the screen did not
    // open, so callers assert it before use.
    Ref<View> OpenShop() {
        auto view = Open<View>(View::SceneId);
        if (view) Route(world_);
        // The result is dropped on purpose: it empties the queue, so later checks see only what
        // the test's own presses sent.
        Requests();
        return view;
    }
    // Takes the waiting requests and keeps those of the gift shop. Requests of other kinds taken
    // by the same call are dropped, so a test cannot look for them afterwards.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_CustomizeGiftRequest>(rw->request)) {
                Sent s{r->get_ReqType(), r->get_Id(), r->get_ShopId(), {}};
                if (r->get_ItemMap())
                    for (const auto& [k, a] : *r->get_ItemMap())
                        if (a && a->get_Resource())
                            s.slots.push_back(std::to_string(k) + "=" +
                                              a->get_Resource()->get_Resource().value_or(""));
                out.push_back(s);
            }
        return out;
    }
    // Reads at most `n` slots and stops early if there are fewer, so a list that is too short
    // shows up as a failed comparison and not as a read past the end.
    static std::vector<SolotUIItemState> States(const std::vector<Ref<SlotUIItem>>& slots,
                                                size_t n) {
        std::vector<SolotUIItemState> out;
        for (size_t i = 0; i < n && i < slots.size(); ++i) out.push_back(slots[i]->CurrentState());
        return out;
    }
    // Index() gives the slot's key in the gift's map, not its position: the second gift reads 9,
    // 5, 7.
    static std::vector<int32_t> Keys(const std::vector<Ref<SlotUIItem>>& slots, size_t n) {
        std::vector<int32_t> out;
        for (size_t i = 0; i < n && i < slots.size(); ++i) out.push_back(slots[i]->Index());
        return out;
    }
    // The id must name an element that carries a trigger, since the result is dereferenced at
    // once.
    static QXUITriggerState ButtonState(IQXRefData& table, int32_t id) {
        return table.GetEngineElement<QXUIEventTrigger>(id)->State();
    }
    // The case-1 answer: choices for slots 5 and 7 (three each), none for 9.
    static msg::QX8_CustomizeGiftResponse Choices() {
        msg::QX8_CustomizeGiftResponse r(1);
        auto all = std::make_shared<ChoiceMap>();
        for (int32_t key : {5, 7}) {
            auto list = std::make_shared<ChoiceList>();
            const std::pair<const char*, int32_t> goods[] = {
                {"Iron ore", 20103}, {"Silk bolt", 20105}, {"Supply chest", 20101}};
            for (const auto& [name, icon] : goods) {
                auto c = std::make_shared<msg::QX8_ResourceResponse>(3);
                c->set_Resource(name);
                // The amounts differ by slot, 5 for slot 5 and 2 for slot 7, so the save's summary
                // shows which slot each choice went into.
                c->set_Num(key == 5 ? 5 : 2);
                c->set_Icon(icon);
                list->push_back(c);
            }
            all->insert_or_assign(key, list);
        }
        r.set_ItemAllMap(all);
        return r;
    }
    // Presses slot `key` of the second gift on the shelf and answers its choices.
    Ref<Panel> OpenSlot(View& view, int32_t key) {
        auto& gift = *view.customizationShopItems[1];
        // Found by key because the shelf keeps the record's order: key 7 is at position 2 here,
        // but at position 1 in the panel.
        for (auto& slot : gift.slotUIItems)
            if (slot->Index() == key) slot->OnFunction();
        Frames(1);
        Route(Choices(), 8);
        // Null if the answer did not bring up a panel, so callers assert it.
        return view._selectPanel;
    }
    // `choice` is the position in the list built by Choices(): 0 Iron ore, 1 Silk bolt, 2 Supply
    // chest. Choosing the one that already fills the edited slot empties it again.
    static void Choose(Panel& panel, size_t choice) {
        panel.shopSelectItems[choice]->OnFunction();
        Frames(3);
    }
    static bool Marked(Panel& panel, size_t choice) {
        return panel.shopSelectItems[choice]->IsSelect();
    }

    msg::QX8_CustomizeGiftResponse world_;
    uitest::DialogLog dialogs_;
    // Dialogs in the order they were shown. A test answers one by calling its callback with true
    // or false.
    std::vector<QXDialogItem> asked;
};

TEST_F(CustomGiftShopTest, TheShelfShowsEveryGiftsSlotsAndOnlyFilledGiftsTakeTheBuy) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->customizationShopItems.size(), 3u);
    // The same 7 comes back as the id in the requests the later tests expect.
    EXPECT_EQ(view->_id, 7);
    using S = SolotUIItemState;
    struct Case {
        size_t gift;
        std::vector<int32_t> keys;
        std::vector<S> states;
        QXUITriggerState buy;
        std::vector<Order> orders;
    };
    // The three rows are a gift with both slots filled, one with two of three slots still empty,
    // and one without slots, which can be bought straight away.
    for (const auto& c :
         {Case{0, {1, 2}, {S::Change, S::Change}, QXUITriggerState::Normal, {{"30", "7501", "11"}}},
          // The slots in the record's own order (the world sends 9 first): the shelf keeps it.
          Case{1, {9, 5, 7}, {S::Change, S::Add, S::Add}, QXUITriggerState::ShowButDisable, {}},
          Case{2, {}, {}, QXUITriggerState::Normal, {{"6", "7503", "13"}}}}) {
        SCOPED_TRACE(c.gift);
        auto& gift = *view->customizationShopItems[c.gift];
        // The count comes from the record, so slot items beyond the gift's own are not compared.
        // The third gift has an empty map, which gives 0.
        const size_t n = gift.Resp->get_ItemMap()->size();
        EXPECT_EQ(Keys(gift.slotUIItems, n), c.keys);
        EXPECT_EQ(States(gift.slotUIItems, n), c.states);
        auto table = gift.RefData();
        EXPECT_EQ(ButtonState(*table, CustomizationShopItem::kBuy), c.buy);
        // The press is sent to the greyed button as well: for the second gift it must lead to no
        // order.
        table->GetEngineElement<QXUIEventTrigger>(CustomizationShopItem::kBuy)
            ->HandleTriggers(true, false);
        Frames(2);
        // Taken once per row, so an order from one gift is not counted for the next.
        EXPECT_EQ(TakeOrders(), c.orders);
    }
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(*view->customizationShopItems[0]->RefData(),
                                                CustomizationShopItem::kName)),
              "Captain's custom pack");
}

TEST_F(CustomGiftShopTest, ASlotsChoicesOpenThePanelOnACopyMarkedAtThatSlot) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& shelfGift = *view->customizationShopItems[1];
    // This first press is left unanswered. OpenSlot then presses the same slot again and answers,
    // which makes the two equal requests expected below.
    for (auto& slot : shelfGift.slotUIItems)
        if (slot->Index() == 7) slot->OnFunction();
    Frames(1);
    // Pressed twice on the shelf: asked twice.
    auto panel = OpenSlot(*view, 7);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 7, 12, {}}, {1, 7, 12, {}}}));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());
    // These compare pointers: the panel must edit an object other than the shelf's record, and it
    // must be the one the view holds as `currentSelect`.
    EXPECT_NE(panel->currentOperationData, shelfGift.Resp);
    EXPECT_EQ(panel->currentOperationData, view->currentSelect);
    // The panel's slots in key order; the marker under the edited key's slot.
    ASSERT_GE(panel->slotUIItems.size(), 3u);
    EXPECT_EQ(Keys(panel->slotUIItems, 3), (std::vector<int32_t>{5, 7, 9}));
    auto marker = panel->RefData()->GetEngineElementTransform(Panel::kMarker);
    // Position 1 is key 7 in the order 5, 7, 9. The marker is moved by giving it a new parent,
    // element 3 of the edited slot.
    EXPECT_EQ(marker->parent().Get(),
              panel->slotUIItems[1]->RefData()->GetEngineElementTransform(3).Get());
    ASSERT_EQ(panel->shopSelectItems.size(), 3u);
    // A choice the server sends without a description takes the resource table's.
    EXPECT_EQ(
        Ext::GetText(*panel->shopSelectItems[0]->RefData(), CustomizationShopSelectItem::kDesc),
        "Raw ore from the hill mines. The forge smelts it to strengthen equipment.");
    // Iron ore already fills slot 9, so it shows marked.
    EXPECT_TRUE(Marked(*panel, 0));
    EXPECT_FALSE(Marked(*panel, 1));
    // Slots 5 and 7 are still empty, so there is nothing complete to save yet.
    EXPECT_EQ(ButtonState(*panel->RefData(), Panel::kSave), QXUITriggerState::ShowButDisable);

    // In the panel: the slot being edited asks nothing, another slot asks for its choices.
    panel->slotUIItems[1]->OnFunction();
    Frames(1);
    EXPECT_TRUE(Requests().empty());
    panel->slotUIItems[0]->OnFunction();
    Frames(1);
    EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 7, 12, {}}}));
    Route(Choices(), 8);
    EXPECT_EQ(marker->parent().Get(),
              panel->slotUIItems[0]->RefData()->GetEngineElementTransform(3).Get());
    // Slot 9 has no choices: the last ones stay.
    panel->slotUIItems[2]->OnFunction();
    Frames(1);
    Route(Choices(), 8);
    EXPECT_EQ(panel->shopSelectItems.size(), 3u);
    // The selection still moves to slot 9, although the answer held nothing for it and the list of
    // choices was kept.
    EXPECT_EQ(panel->SelectedSlot(), 9);
}

// Follows one edit through: slot 5 is filled, emptied and filled again, slot 7 is filled, then the
// save is refused once and confirmed once.
TEST_F(CustomGiftShopTest, ChoicesFillAndEmptyTheCopyAndSaveAsksWithTheSummary) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto panel = OpenSlot(*view, 5);
    ASSERT_TRUE(panel);
    Requests();
    using S = SolotUIItemState;
    Choose(*panel, 1);  // Silk bolt into slot 5
    EXPECT_TRUE(Marked(*panel, 1));
    // Iron ore is unmarked here although it still fills slot 9.
    EXPECT_FALSE(Marked(*panel, 0));
    // In key order 5, 7, 9: slot 5 now filled, 7 empty, 9 filled from the start.
    EXPECT_EQ(States(panel->slotUIItems, 3), (std::vector<S>{S::Change, S::Add, S::Change}));
    EXPECT_EQ(ButtonState(*panel->RefData(), Panel::kSave), QXUITriggerState::ShowButDisable);
    Choose(*panel, 1);  // again: slot 5 empty
    EXPECT_FALSE(Marked(*panel, 1));
    EXPECT_EQ(States(panel->slotUIItems, 3), (std::vector<S>{S::Add, S::Add, S::Change}));
    // The Supply chest goes into slot 5 and stays there for the save.
    Choose(*panel, 2);
    // The shelf's gift is untouched.
    EXPECT_EQ(States(view->customizationShopItems[1]->slotUIItems, 3),
              (std::vector<S>{S::Change, S::Add, S::Add}));

    panel->slotUIItems[1]->OnFunction();
    Frames(1);
    Route(Choices(), 8);
    // Drops the request made by moving to slot 7, so the check after the refusal can expect an
    // empty list.
    Requests();
    Choose(*panel, 1);
    // With slot 7 filled, all three slots hold something and the save opens.
    EXPECT_EQ(ButtonState(*panel->RefData(), Panel::kSave), QXUITriggerState::Normal);

    panel->OnFunction();
    Frames(2);
    ASSERT_EQ(asked.size(), 1u);
    auto question = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(asked[0].data);
    ASSERT_TRUE(question);
    // The summary follows the record's order 9, 5, 7, not the panel's key order: Iron ore x5 from
    // slot 9, Supply chest x5 from slot 5, Silk bolt x2 from slot 7, joined without separators.
    EXPECT_EQ(question->get_Content(), TryFormat(ConstDict::Instance().Get(Panel::kSaveText),
                                                 "Iron orex5Supply chestx5Silk boltx2"));
    // Refusing sends nothing and leaves the panel open with its edits, so the next press can ask
    // again.
    asked[0].callback(false);
    Frames(2);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(panel->gameObject().activeSelf());
    panel->OnFunction();
    Frames(2);
    ASSERT_EQ(asked.size(), 2u);
    asked[1].callback(true);
    ::qx::testing::StepSeconds(0.5);
    Frames(3);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Request type 2 carries every slot, including slot 9, which was not edited, again in the
    // record's order.
    EXPECT_EQ(Requests(),
              (std::vector<Sent>{{2, 7, 12, {"9=Iron ore", "5=Supply chest", "7=Silk bolt"}}}));

    // The save's answer shows on the shelf.
    msg::QX8_CustomizeGiftResponse saved(2);
    // The answer gets its own copy of the edited gift, so the shelf is shown to change through the
    // answer and not through an object shared with the panel.
    saved.set_CustomizeGiftInfoList(std::make_shared<std::vector<CustomGiftPtr>>(
        std::vector<CustomGiftPtr>{view->currentSelect->DeepCopy()}));
    Route(saved);
    EXPECT_EQ(States(view->customizationShopItems[1]->slotUIItems, 3),
              (std::vector<S>{S::Change, S::Change, S::Change}));
    EXPECT_EQ(ButtonState(*view->customizationShopItems[1]->RefData(), CustomizationShopItem::kBuy),
              QXUITriggerState::Normal);
}

TEST_F(CustomGiftShopTest, SoldOutGiftsLeaveAndTheirStepsAreRestored) {
    auto view = OpenShop();
    ASSERT_TRUE(view);
    auto& items = view->customizationShopItems;
    // Copied before anything leaves, to compare with the start of the removal's position tween
    // afterwards.
    const auto from = items[1]->v1;
    msg::QX8_CustomizeGiftResponse bought(3);
    auto list = std::make_shared<std::vector<CustomGiftPtr>>();
    for (size_t i : {0u, 1u, 2u}) {
        // Copies keep `world_` as it was read. Only the first gift has any left, 2, while the
        // other two drop to 0 and must go.
        auto g = (*world_.get_CustomizeGiftInfoList())[i]->DeepCopy();
        g->set_OverNum(i == 0 ? 2 : 0);
        g->set_Name("Now " + std::to_string(i));
        list->push_back(g);
    }
    bought.set_CustomizeGiftInfoList(list);
    // Only two frames, so the removals are caught while still running: `pCount` is 2 for the two
    // leaving gifts and returns to 0 once they are done.
    Route(bought, 2);
    EXPECT_EQ(view->pCount, 2);
    EXPECT_EQ(Ext::GetText(*items[0]->RefData(), CustomizationShopItem::kName), "Now 0");
    ::qx::testing::StepSeconds(1.0);
    Frames(3);
    EXPECT_EQ(view->pCount, 0);
    EXPECT_TRUE(items[0]->gameObject().activeSelf());
    EXPECT_FALSE(items[1]->gameObject().activeSelf());
    EXPECT_FALSE(items[2]->gameObject().activeSelf());
    auto group =
        items[1]->RefData()->ProbeEngineElement<nTweenGroup>(CustomizationShopItem::kRemove);
    ASSERT_TRUE(group);
    // The tween must start again from the remembered position, so that an item used again later
    // begins in the right place.
    EXPECT_FLOAT_EQ(group->GetTweener(1, nTweenStyle::Position)->tweener.from.x, from.x);
    EXPECT_FLOAT_EQ(group->GetTweener(1, nTweenStyle::Position)->tweener.from.y, from.y);
    // A gift the shelf does not hold changes nothing.
    auto stray = (*list)[0]->DeepCopy();
    stray->set_ShopId(99);
    // None left, so this gift would be removed if the shelf matched it. Shop id 99 belongs to none
    // of its gifts, and `pCount` stays 0.
    stray->set_OverNum(0);
    bought.set_CustomizeGiftInfoList(
        std::make_shared<std::vector<CustomGiftPtr>>(std::vector<CustomGiftPtr>{stray}));
    Route(bought, 2);
    EXPECT_EQ(view->pCount, 0);
    EXPECT_TRUE(TakeOrders().empty());
}

}  // namespace
}  // namespace qx::features::shop::test
