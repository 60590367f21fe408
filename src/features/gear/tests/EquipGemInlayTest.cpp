// The inlay tab of the operation view over the dev world: a slot's sockets, the gem selection a
// socket opens (the rows, their actions and recommendations, the socket's own row), the requests
// of each choice, the answers that fill the socket and change the bag, and the selection
// following the bag's events.
#include <gtest/gtest.h>

#include "features/gear/equipment/EquipGemCombineView.h"
#include "features/gear/equipment/EquipGemSelectView.h"
#include "features/gear/equipment/EquipSlotInlayPanel.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"

namespace qx::features::gear::test {
namespace {

using Lines = std::vector<std::string>;

class EquipGemInlayTest : public EquipPageTest {
  protected:
    void SetUp() override {
        EquipPageTest::SetUp();
        loader->Add(EquipGemCombineView::SceneId,
                    uitest::ContentTemplate(EquipGemCombineView::SceneId));
    }
    void TearDown() override {
        EquipPageTest::TearDown();
        PlayerMgr::Instance().Clear(false);
    }
    // The inlay tab open on a slot; the panel, or none.
    EquipSlotInlayPanel* OpenInlay(int32_t slot) {
        if (!OpenEquipment()) return nullptr;
        auto& view = *Page()->equipOperationView;
        view.OnInlay();
        Frames(4);
        Slot(slot)->OnFunction();
        Frames(3);
        Sent();
        return view.esip1.Get();
    }
    // Each socket as "name|icon shown|can-inlay shown".
    static Lines Sockets(EquipSlotInlayPanel& panel) {
        Lines out;
        for (int32_t g = 0; g < EquipSlotInlayPanel::kSockets; ++g) {
            auto socket = panel.SocketAt(g);
            if (!socket) {
                out.push_back("<none>");
                continue;
            }
            auto& t = *socket->RefData();
            out.push_back(Ext::GetText(t, GemIndexItem::kName) + "|" +
                          (Ext::GetVisiable(t, GemIndexItem::kIcon) ? "icon" : "-") + "|" +
                          (Ext::GetVisiable(t, GemIndexItem::kCanInlay) ? "can" : "-"));
        }
        return out;
    }
    // The selection's shown rows in order as "id|action|count|recommended".
    static Lines Rows(EquipGemSelectView& view) {
        Lines out;
        auto grid = view.RefData()->GetEngineElementTransform(EquipGemSelectView::kGrid);
        for (const auto& child : grid->children()) {
            auto row = child ? child->gameObject().GetComponent<GemSelectItem>() : nullptr;
            if (!row || !row->gameObject().activeSelf()) continue;
            auto& t = *row->RefData();
            out.push_back(row->gameObject().GetComponent<widgets::Widget>()->elementId() + "|" +
                          Ext::GetText(t, GemSelectItem::kAction) + "|" +
                          Ext::GetText(t, GemSelectItem::kCount) + "|" +
                          (Ext::GetVisiable(t, GemSelectItem::kRecommend) ? "best" : "-"));
        }
        return out;
    }
    static engine::Ref<GemSelectItem> Row(EquipGemSelectView& view, const std::string& id) {
        for (auto& w : view.gameObject().GetComponentsInChildren<widgets::Widget>(false))
            if (w->elementId() == id) return w->gameObject().GetComponent<GemSelectItem>();
        return {};
    }
    static int64_t Money() {
        return PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money));
    }
    static int32_t BagCount(int32_t instance) {
        auto out = testsupport::Ask(GameEventConst::OPEN_COMPSE_GEM);
        for (const auto& e : *out->GetParam<EquipBagList>(0))
            if (e->get_Instance_id() == instance) return e->get_Num();
        return 0;
    }
};

// The inlay tab shown before any slot is chosen: each socket shows its empty frame and no icon
// square (both named no picture).
TEST_F(EquipGemInlayTest, BeforeASlotIsChosenTheSocketsShowEmptyFramesAndNoIcon) {
    ASSERT_TRUE(OpenEquipment());
    auto& view = *Page()->equipOperationView;
    view.OnInlay();
    Frames(4);
    auto* panel = view.esip1.Get();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Sockets(*panel), (Lines{"|-|-", "|-|-", "|-|-"}));
    for (int32_t g = 0; g < EquipSlotInlayPanel::kSockets; ++g) {
        auto& t = *panel->SocketAt(g)->RefData();
        EXPECT_FALSE(Ext::GetSpriteName(t, GemIndexItem::kFrame).empty()) << g;
    }
}

TEST_F(EquipGemInlayTest, SocketsShowTheSlotsGemsAndWhetherTheBagHoldsOneForThem) {
    auto* panel = OpenInlay(10);
    ASSERT_TRUE(panel) << "the inlay tab loaded its panel";
    auto& t = *panel->RefData();
    EXPECT_EQ(Ext::GetText(t, EquipSlotInlayPanel::kTitle), "Weapon inlay");
    EXPECT_EQ(Ext::GetText(t, EquipSlotInlayPanel::kSlotName), "Weapon");
    EXPECT_FALSE(Ext::GetVisiable(t, EquipSlotInlayPanel::kSelect))
        << "no selection before a click";
    EXPECT_EQ(Sockets(*panel), (Lines{"[ffffff]Ruby|icon|-", "|-|can", "|-|can"}));
    EXPECT_EQ(Ext::GetText(*panel->SocketAt(0)->RefData(), GemIndexItem::kFirstLine), "")
        << "the socket's record carries no attributes";
    // The helm has no gem for it in the bag and no sockets in its record: all empty, none to inlay.
    Slot(11)->OnFunction();
    Frames(3);
    EXPECT_EQ(Sockets(*panel), (Lines{"|-|-", "|-|-", "|-|-"}));
    // Each slot widget shows its gems on this tab, not its refine stars.
    EXPECT_TRUE(SlotShows(10, EquipSubItem::kGemIcon));
    EXPECT_FALSE(SlotShows(10, EquipSubItem::kStars));
}

TEST_F(EquipGemInlayTest, AnEmptySocketInlaysTheChosenGemAndTheBagGivesItUp) {
    auto* panel = OpenInlay(10);
    ASSERT_TRUE(panel);
    panel->SocketAt(1)->OnFunction();
    Frames(2);
    auto view = panel->SelectView();
    ASSERT_TRUE(view && view->gameObject().activeInHierarchy());
    // Highest level first, every row inlays, no own row, no row better than another.
    EXPECT_EQ(Rows(*view), (Lines{"gem-select-5202| inlay|2|-", "gem-select-5201| inlay|6|-"}));
    EXPECT_FALSE(view->useItem);

    Row(*view, "gem-select-5202")->OnFunction();
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{9, 13}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 5202);
    EXPECT_EQ(sent[0]->get_Index(), 1);
    EXPECT_EQ(sent[0]->get_Id(), 0);
    EXPECT_EQ(sent[1]->get_Instance_id(), 0);
    EXPECT_EQ(sent[1]->get_Index(), 0);
    EXPECT_TRUE(view->gameObject().activeSelf()) << "its closing animation runs first";
    Frames(10);
    EXPECT_FALSE(view->gameObject().activeSelf()) << "a choice closes the selection";
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Sockets(*panel), (Lines{"[ffffff]Ruby|icon|-", "[5ee36a]Ruby II|icon|-", "|-|can"}));
    EXPECT_EQ(Ext::GetText(*panel->SocketAt(1)->RefData(), GemIndexItem::kFirstLine), "Attack: 30");
    EXPECT_EQ(SlotText(10, EquipSubItem::kGemLevel + 1), "2");
    EXPECT_EQ(BagCount(5202), 1);

    // The stack's last gem into the third socket: its row leaves with it.
    panel->SocketAt(2)->OnFunction();
    Frames(2);
    EXPECT_EQ(Rows(*view), (Lines{"gem-select-5202| inlay|1|-", "gem-select-5201| inlay|6|-"}));
    Row(*view, "gem-select-5202")->OnFunction();
    Serve();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(BagCount(5202), 0) << "the last gem of the stack left the bag";
    // Opened again (a replace now), the stack that left has no row; the bag's changes while
    // open add, redraw and remove rows.
    panel->SocketAt(2)->OnFunction();
    Frames(2);
    EXPECT_EQ(Rows(*view), (Lines{"gem-select-5201|Replace|6|-"}));
    auto found = testsupport::Entry({.id = 5250, .kind = 2, .num = 1, .bodyPart = 10, .level = 3});
    GameEventManager::Instance().Dispatch(
        GameEventConst::ADD_EQUIP, std::make_shared<InputEventParam>(std::vector<std::any>{found}),
        nullptr);
    found->set_Num(4);
    GameEventManager::Instance().Dispatch(
        GameEventConst::UPDATE_EQUIP,
        std::make_shared<InputEventParam>(std::vector<std::any>{found}), nullptr);
    EXPECT_EQ(Rows(*view),
              (Lines{"gem-select-5201|Replace|6|-", "gem-select-5250|Replace|4|best"}));
    GameEventManager::Instance().Dispatch(
        GameEventConst::REMOVE_EQUIP,
        std::make_shared<InputEventParam>(std::vector<std::any>{found}), nullptr);
    EXPECT_EQ(Rows(*view), (Lines{"gem-select-5201|Replace|6|-"}));
    // A piece of equipment is no gem: no row.
    GameEventManager::Instance().Dispatch(
        GameEventConst::ADD_EQUIP,
        std::make_shared<InputEventParam>(
            std::vector<std::any>{testsupport::Entry({.id = 5260, .kind = 0, .bodyPart = 10})}),
        nullptr);
    EXPECT_EQ(Rows(*view).size(), 1u);
}

TEST_F(EquipGemInlayTest, AFilledSocketOffersItsOwnUpgradeOnlyWithTwoOfItsLevelInTheBag) {
    struct Case {
        const char* what;
        int32_t level1Count;  // rubies of the socket gem's level in the bag
        Lines rows;
    };
    const Case cases[] = {
        {"six of its level: its own row first, the better gem recommended",
         6,
         {"gem-select-socket|Upgrade||-", "gem-select-5202|Replace|2|best",
          "gem-select-5201|Replace|6|-"}},
        {"one of its level: replacing only",
         1,
         {"gem-select-5202|Replace|2|best", "gem-select-5201|Replace|1|-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bag as the world's, with the socket gem's stack at the case's count.
        EquipBagManager::Instance().Destroy();
        EquipBagManager::Instance().Start();
        msg::QX8_WuQiAllResponse bag;
        devserver::ReadWorldFile("gear_bag.json", bag);
        for (auto& e : *bag.get_BagList())
            if (e->get_Instance_id() == 5201) e->set_Num(c.level1Count);
        Answer(bag);
        auto* panel = OpenInlay(10);
        ASSERT_TRUE(panel);
        panel->SocketAt(0)->OnFunction();
        Frames(2);
        auto view = panel->SelectView();
        ASSERT_TRUE(view);
        EXPECT_EQ(Rows(*view), c.rows);
        view->Hide();
        Frames(10);
        EXPECT_FALSE(view->useItem) << "the own row goes with the selection";
        EXPECT_EQ(Rows(*view).size(), c.rows.size() - (c.level1Count >= 2 ? 1 : 0));
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(EquipGemInlayTest, UpgradingTheSocketsGemSpendsTwoOfItsLevelAndTheMoney) {
    auto* panel = OpenInlay(10);
    ASSERT_TRUE(panel);
    auto money =
        std::make_shared<msg::UpdatePlayerAttributeResponse>(devserver::GearWorld::kMoneyAttribute);
    money->set_Attribute_value(static_cast<int32_t>(devserver::GearWorld::kStartMoney));
    Answer(msg::UpdatePLayerAttributeListResponse(
               std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                   std::vector{money})),
           kAttributeList);
    panel->SocketAt(0)->OnFunction();
    Frames(2);
    auto view = panel->SelectView();
    ASSERT_TRUE(view && view->useItem);
    Row(*view, "gem-select-socket")->OnFunction();
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{12, 13}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 10) << "the socket gem's slot travels as the instance";
    EXPECT_EQ(sent[0]->get_Index(), 0);
    Frames(10);
    EXPECT_FALSE(view->useItem);
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Sockets(*panel)[0], "[5ee36a]Ruby II|icon|-");
    EXPECT_EQ(BagCount(5201), 4);
    EXPECT_EQ(Money(), devserver::GearWorld::kStartMoney - 100);

    // Replacing it with a bag ruby puts the socket's Ruby II back into the bag.
    panel->SocketAt(0)->OnFunction();
    Frames(2);
    Row(*view, "gem-select-5201")->OnFunction();
    sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{9, 13}));
    Serve(sent);
    EXPECT_EQ(Sockets(*panel)[0], "[ffffff]Ruby|icon|-");
    EXPECT_EQ(BagCount(5201), 3);
    EXPECT_EQ(BagCount(5202), 3);
}

TEST_F(EquipGemInlayTest, TheCombineButtonOpensTheCombineScreenWithEveryGem) {
    auto* panel = OpenInlay(10);
    ASSERT_TRUE(panel);
    panel->OnFunction(EquipSlotInlayPanel::kCombine);
    Frames(6);
    ASSERT_EQ(Stack().TopSceneId(), EquipGemCombineView::SceneId);
    auto top = Stack().TopScene();
    ASSERT_TRUE(top);
    auto screen = top->GetSceneObject()->GetComponent<EquipGemCombineView>();
    ASSERT_TRUE(screen) << "the gem combine screen is on top";
    EXPECT_EQ(screen->gemItems.size(), 2u);
    // Another code sends nothing.
    panel->OnFunction(7);
    EXPECT_TRUE(EquipRequests().empty());
}

}  // namespace
}  // namespace qx::features::gear::test
