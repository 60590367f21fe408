/*
 * Checks the escort packing screen: the goods' time, price and troop range, the rows of troop
 * slots, picking and removing a troop, and setting out. SetUp enters EscortCtrl first, because the
 * pack view relies on the controller to receive 415 answers and to know the own troops. A tap on a
 * row or button sends a request, Serve has the test world answer it, and the view redraws from
 * that answer. The tests then compare the request sent and the rows drawn.
 */
#include <map>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortPackView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/QX8_PlayerEscortGoods.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = EscortPackView;

class EscortPackTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, EscortTroopsView::SceneId, ItemData6::TemplateId,
                ConsumableTemplateContrl::BarTemplate,
                ConsumableTemplateContrl::DefaultCellTemplate};
    }
    Ref<View> pack;
    void SetUp() override {
        ActivityFixture::SetUp();
        QXUserInfo::GameUserId() = 90001;
        // The map's entry: the controller listens to 415 and knows the own troops.
        EscortCtrl::Instance().OnEnter();
        // Answers what OnEnter asked for. If those requests stayed queued, OpenPack would find
        // more than the one it allows.
        Serve();
    }
    void TearDown() override {
        // The controller is a singleton, so it is left before the fixture is taken down.
        EscortCtrl::Instance().OnExit();
        ActivityFixture::TearDown();
    }
    // Opening must send exactly one request, of kind Pack. The frames after the answer let the
    // view build its rows and the cost bar.
    void OpenPack() {
        pack = Open<View>(View::SceneId);
        ASSERT_TRUE(pack);
        auto sent = Serve();
        ASSERT_EQ(sent.size(), 1u);
        auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(sent[0].second);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->get_ReqType(), EscortCtrl::Pack);
        Frames(3);
    }
    // Returns the slot map of the first Slots request, as slot number to troop id. With no such
    // request the result is empty, so a request that was not sent shows up as a mismatch in the
    // caller.
    std::map<int32_t, int32_t> SlotsSent(
        const std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>>& sent) {
        for (const auto& [type, rec] : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(rec);
                r && r->get_ReqType() == EscortCtrl::Slots && r->get_EscortTroops())
                return {r->get_EscortTroops()->begin(), r->get_EscortTroops()->end()};
        return {};
    }
};

TEST_F(EscortPackTest, TheGoodsShowAndTheSlotsPadToTheMostTroopsRequiredFirst) {
    OpenPack();
    auto& t = *pack->RefData();
    EXPECT_EQ(Ext::GetText(t, View::kMinutes), "Journey: 30 min") << "1819 s is 30 whole minutes";
    EXPECT_EQ(Ext::GetText(t, View::kRange), "Escort troops: 1 to 3");
    EXPECT_TRUE(Shown(t, View::kPrice));
    EXPECT_FALSE(Shown(t, View::kFree));
    // The price is the loaded cost bar under element 4, built with the goods' one resource.
    ASSERT_TRUE(pack->costContrl);
    EXPECT_EQ(pack->costContrl->transform().parent(),
              t.GetEngineElementTransform(View::kPrice).Get());
    // Counts active cells only, as the bar may hold hidden ones besides the one in use.
    int prices = 0;
    for (const auto& cell : pack->costContrl->consumableTemplates)
        prices += cell && cell->gameObject().activeSelf();
    EXPECT_EQ(prices, 1);
    // The range is 1 to 3, so there are three rows: the first is required and the other two are
    // optional.
    ASSERT_EQ(pack->troopItems.size(), 3u);
    std::vector<std::string> labels;
    for (auto& row : pack->troopItems)
        labels.push_back(Ext::GetText(*row->RefData(), EscortPackTroopItem::kSlotLabel));
    EXPECT_EQ(labels, (std::vector<std::string>{"Required", "Optional", "Optional"}));
}

TEST_F(EscortPackTest, TheSlotsStayWithinTheConvoysTroopIcons) {
    OpenPack();
    msg::QX8_PlayerEscortResponse map;
    // Takes the own convoy from the world's data file, so each case starts from a complete record
    // and changes only the maximum and the chosen troops.
    devserver::ReadWorldFile("activity_escort.json", map);
    EscortCtrl::Troops own;
    for (const auto& c : *map.get_PlayerEscortTroopsList())
        if (c->get_User_id() == 90001) own = c;
    ASSERT_TRUE(own && own->get_Goods());
    struct Case {
        int32_t most;
        size_t slots;
    };
    // A maximum within range is used as it is, 50 is cut to the number of icons a convoy can show,
    // and -4 gives no rows.
    for (const auto& c : {Case{2, 2}, Case{50, View::kIcons}, Case{-4, 0}}) {
        // Both levels are copied, since changing the shared goods would carry one case's maximum
        // into the next.
        auto convoy = own->DeepCopy();
        auto goods = own->get_Goods()->DeepCopy();
        goods->set_TroopdsMaxNum(c.most);
        convoy->set_Goods(goods);
        convoy->set_EscortTroops(nullptr);
        msg::QX8_PlayerEscortResponse r(0);
        r.set_PlayerEscortTroops(convoy);
        Route(415, thrift::Serialize(r));
        size_t shown = 0;
        // Rows beyond the maximum may remain in the list while hidden, so active rows are counted
        // and not the list's size.
        for (auto& row : pack->troopItems) shown += row && row->gameObject().activeSelf();
        EXPECT_EQ(shown, c.slots) << c.most;
    }
}

TEST_F(EscortPackTest, PickingATroopSendsTheSlotsAndRemovingOneSendsItsSlotEmpty) {
    OpenPack();
    // Key 1 does one of two things: on an empty slot it opens the picker, on a filled one it takes
    // the troop out.
    pack->troopItems[0]->OnFunction(1);
    Frames(5);
    auto picker = Stack().Get<EscortTroopsView>(EscortTroopsView::SceneId);
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->items.size(), 2u);
    picker->items[1]->OnFunction(2);  // an empty row's key 2 does nothing
    // Calls the row's add callback directly. The second row is troop 2, which is the id expected
    // in slot 0 below.
    picker->items[1]->onAdd(*picker->items[1]);
    Frames(5);
    auto sent = Serve();
    // Every slot is sent each time, with 0 for an empty one, so the request describes the whole
    // line-up and not just the change.
    EXPECT_EQ(SlotsSent(sent), (std::map<int32_t, int32_t>{{0, 2}, {1, 0}, {2, 0}}));
    // The answer redraws the slots with the troop in; the picker marks it as taken.
    ASSERT_TRUE(pack->troopItems[0]->QXThriftData());
    EXPECT_EQ(pack->troopItems[0]->QXThriftData()->get_Id(), 2);
    EXPECT_EQ(pack->cacheTroops, (std::vector<int32_t>{2}));
    pack->troopItems[0]->OnFunction(1);
    // Slot 0 is sent as 0 and not left out, which is how the removal is told to the server.
    EXPECT_EQ(SlotsSent(Serve()), (std::map<int32_t, int32_t>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(EscortPackTest, SettingOutWithEnoughOwnTroopsSendsTheStart) {
    OpenPack();
    // Drops requests left from opening, so a Start found below can only come from the button.
    feed::TakeRequests();
    pack->OnFunction(2);
    bool started = false;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(rw->request))
            started |= r->get_ReqType() == EscortCtrl::Start;
    EXPECT_TRUE(started) << "two own troops, one needed";
}

}  // namespace
}  // namespace qx::features::activity::test
