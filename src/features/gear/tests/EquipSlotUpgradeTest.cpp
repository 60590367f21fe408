// The strengthen and refine tabs of the operation view over the dev world: a slot's levels,
// attribute rows and cost, the requests of their buttons, the answers that spend the money and
// redraw the panel, the refusals when short or at the top, and the refine rows' arithmetic.
#include <gtest/gtest.h>

#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotIntensifyPanel.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::gear::test {
namespace {

using Map = OrderedMap<int8_t, int32_t>;

// ---- the refine rows

struct RowText {
    // The three texts of a row that a player reads, with an equality, so that whole lists of rows
    // can be compared in one expectation.
    std::string name, now, next;
    bool operator==(const RowText&) const = default;
};
// GoogleTest finds this operator through the type and prints readable rows when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const RowText& r) {
    return os << "{" << r.name << " | " << r.now << " | " << r.next << "}";
}

std::vector<RowText> Rows(const std::vector<AttributeEntity>& entries) {
    std::vector<RowText> out;
    for (const auto& e : entries)
        out.push_back({e.AttributeName, e.AttributeValueText, e.NextAttributeValueText});
    return out;
}

// Builds a slot record with a refine part. Without worn the slot has no piece; own holds the
// refine attributes of the current level and ownNext those of the next, left out at the top level.
// The numbers now and next are the bonus in percent.
SlotRecord RefineSlot(std::optional<Map> worn, int32_t now, int32_t next, std::optional<Map> own,
                      std::optional<Map> ownNext) {
    auto slot = std::make_shared<msg::QX8_WuQiIndexResponse>();
    slot->set_Index(10);
    if (worn) {
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_AttributeMap1(std::make_shared<Map>(*worn));
        auto piece = std::make_shared<msg::QX8_WuQiBagResponse>();
        piece->set_Detail(detail);
        slot->set_Wuqi(piece);
    }
    auto refine = std::make_shared<msg::QX8_WuQiRefineResponse>();
    refine->set_Add_attribute(now);
    refine->set_Next_add_attribute(next);
    if (own) refine->set_AttributeMap(std::make_shared<Map>(*own));
    if (ownNext) refine->set_NextAttributeMap(std::make_shared<Map>(*ownNext));
    slot->set_WuqiRefine(refine);
    return slot;
}

class RefineEntriesTest : public GearScreenFixture {};

// A base value is raised by the bonus in percent: 25 at 10% is 27.5 and at 15% is 28.75. A ratio
// is treated alike: 1500 at 35% is 2025 of 10000, so 20.25%. Base and refine rows are paired by
// position and not by attribute, which is why Refine Troops can follow Attack. When one list is
// longer, its remaining rows come last.
TEST_F(RefineEntriesTest, BaseRowsCarryTheBonusAndEachIsFollowedByItsRefineRow) {
    struct Case {
        const char* what;
        SlotRecord slot;
        std::vector<RowText> rows;
    };
    const Case cases[] = {
        {"a worn piece: 100 at 10% and 15%, its own attack 50 then 60",
         RefineSlot(Map{{1, 100}}, 10, 15, Map{{1, 50}}, Map{{1, 60}}),
         {{"Attack", "10%(110)", "15%(115)"}, {"Refine Attack", "50", "60"}}},
        {"an empty slot: its refine attributes at 0 as the base",
         RefineSlot(std::nullopt, 10, 15, Map{{3, 8}}, Map{{3, 16}}),
         {{"Troops", "10%(0)", "15%(0)"}, {"Refine Troops", "8", "16"}}},
        {"two base attributes, one refine attribute: the surplus last, fractions kept",
         RefineSlot(Map{{1, 25}, {2, 40}}, 10, 15, Map{{3, 8}}, Map{{3, 16}}),
         {{"Attack", "10%(27.5)", "15%(28.75)"},
          {"Refine Troops", "8", "16"},
          {"Defence", "10%(44)", "15%(46)"}}},
        {"the top level: the next value is the current one",
         RefineSlot(Map{{1, 100}}, 50, 50, Map{{3, 80}}, std::nullopt),
         {{"Attack", "50%(150)", "50%(150)"}, {"Refine Troops", "80", "80"}}},
        {"an id the next level lacks shows its current value",
         RefineSlot(Map{{1, 100}}, 0, 5, Map{{3, 8}, {1, 4}}, Map{{3, 16}}),
         {{"Attack", "0%(100)", "5%(105)"},
          {"Refine Troops", "8", "16"},
          {"Refine Attack", "4", "4"}}},
        {"ratios (negative values of 10000) read as percentages, bonus included",
         RefineSlot(Map{{2, -1500}}, 35, 40, Map{{2, -100}}, Map{{2, -200}}),
         {{"Defence", "35%(20.25%)", "40%(21%)"}, {"Refine Defence", "1%", "2%"}}},
        {"no refine attributes: the base rows alone",
         RefineSlot(Map{{1, 100}}, 10, 15, std::nullopt, std::nullopt),
         {{"Attack", "10%(110)", "15%(115)"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Rows(RefineEntries(*c.slot)), c.rows) << c.what;
    // A record without a refine part differs from one whose refine part has no attributes: the
    // latter still gives its base rows.
    msg::QX8_WuQiIndexResponse bare;
    EXPECT_TRUE(RefineEntries(bare).empty()) << "no refine record, no rows";
}

// 1234567 fits a float exactly and must be written out in full; default stream formatting, with
// its six digits, would turn it into exponent form.
TEST(ShortDecimalTest, ShortestFormWithoutTrailingZeros) {
    for (const auto& [value, text] :
         std::vector<std::pair<float, std::string>>{{110.0f, "110"},
                                                    {12.5f, "12.5"},
                                                    {0.0f, "0"},
                                                    {-3.25f, "-3.25"},
                                                    {1234567.0f, "1234567"}})
        EXPECT_EQ(ShortDecimal(value), text);
}

// ---- the panels over the dev world

class EquipSlotUpgradeTest : public EquipPageTest {
  protected:
    static constexpr int16_t kMoney = devserver::GearWorld::kMoneyAttribute;

    void SetUp() override {
        EquipPageTest::SetUp();
        // The cost cells read the player's money through the UI's player seam.
        PlayerMgr::Instance().Clear(false);
        ui::RegisterPlayerStateService();
        // The entry's push of the role's money, which the world starts from.
        auto money = std::make_shared<msg::UpdatePlayerAttributeResponse>(kMoney);
        // The client is given the same sum the world starts with. Otherwise the cost cells would
        // show one amount while the world accepted or refused by another.
        money->set_Attribute_value(static_cast<int32_t>(devserver::GearWorld::kStartMoney));
        Answer(
            msg::UpdatePLayerAttributeListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                    std::vector{money})),
            kAttributeList);
    }
    void TearDown() override {
        // The page is taken down first, while the services its cells read are still registered;
        // they are removed after that.
        EquipPageTest::TearDown();
        // Registering null removes the service, so later tests in the same process do not reach
        // this one's player state.
        QXServices::Instance().Regist<IUIPlayerState>(nullptr);
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        PlayerMgr::Instance().Clear(false);
    }
    // Hides the base fixture's View, which returns the reference table; here it is the view object
    // itself, for its tabs and panels.
    EquipOperationView& View() { return *Page()->equipOperationView; }
    // The texts of every row under a panel's row table: "1|2|3" (title, now, next).
    static std::vector<std::string> RowTexts(IQXRefData& panel, int32_t rows) {
        std::vector<std::string> out;
        auto table = panel.GetEngineElementTransform(rows);
        // A missing table gives a text of its own, so it cannot be mistaken for a table without
        // rows.
        if (!table) return {"<no table>"};
        for (const auto& child : table->children()) {
            auto row = child ? child->gameObject().GetComponent<AttributeItem>() : nullptr;
            // Rows of an earlier slot may be kept inactive for reuse; they are not what the player
            // sees.
            if (!row || !row->gameObject().activeSelf()) continue;
            auto data = row->RefData();
            out.push_back(Ext::GetText(*data, 1) + "|" + Ext::GetText(*data, 2) + "|" +
                          Ext::GetText(*data, 3));
        }
        return out;
    }
    // The cost bar's shown cells as "have/need".
    static std::vector<std::string> Costs(const CostBar& bar) {
        std::vector<std::string> out;
        // A bar that is not loaded yet reads as no costs.
        if (!bar.Bar()) return out;
        for (const auto& cell : bar.Bar()->consumableTemplates)
            if (cell && cell->gameObject().activeSelf())
                out.push_back(std::to_string(cell->ItemNum()) + "/" +
                              std::to_string(cell->ItemNumReq()));
        return out;
    }
    // Selects by a click on the widget, as a player does, then gives the panel frames to redraw
    // its rows and cost.
    void Select(int32_t slot) {
        Slot(slot)->OnFunction();
        Frames(3);
    }
};

TEST_F(EquipSlotUpgradeTest, StrengtheningSpendsTheMoneyAndRedrawsLevelRowsAndCost) {
    ASSERT_TRUE(OpenEquipment());
    View().PitchOn(Page()->indexSlot[0]);
    View().OnIntensify();
    Frames(4);
    ASSERT_TRUE(View().esip) << "the strengthen tab loaded its panel";
    auto& panel = *View().esip->RefData();
    EXPECT_EQ(Ext::GetText(panel, EquipSlotIntensifyPanel::kTitle), "Weapon strengthening");
    // The first row is the level, the second the attribute, both with an empty title, hence the
    // leading bar. The attribute grows by 12 a level: 36 at level 3 and 48 at level 4.
    EXPECT_EQ(RowTexts(panel, EquipSlotIntensifyPanel::kRows),
              (std::vector<std::string>{"|3|4", "|Attack+36|Attack+48"}));
    // A step costs 400 times the level it leads to: from 3 to 4 it is 1600.
    EXPECT_EQ(Costs(View().esip->contrl), (std::vector<std::string>{"12000/1600"}));

    Sent();
    View().esip->OnFunction(EquipSlotIntensifyPanel::kStrengthen);
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{5}));
    EXPECT_EQ(sent[0]->get_Id(), 10) << "the slot index travels as the id";
    EXPECT_EQ(sent[0]->get_Instance_id(), 0);
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(SlotText(10, EquipSubItem::kLevel), "4");
    EXPECT_EQ(RowTexts(panel, EquipSlotIntensifyPanel::kRows),
              (std::vector<std::string>{"|4|5", "|Attack+48|Attack+60"}));
    // The money left is 12000 - 1600 = 10400, and the step to level 5 costs 2000. Both halves of
    // the cell change with one answer.
    EXPECT_EQ(Costs(View().esip->contrl), (std::vector<std::string>{"10400/2000"}));

    // Until the money runs out: 2000 + 2400 + 2800 + 3200 leave nothing, then a refusal.
    for (int i = 0; i < 5; ++i) {
        View().esip->OnFunction(EquipSlotIntensifyPanel::kStrengthen);
        Serve();
    }
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(SlotText(10, EquipSubItem::kLevel), "8");
    EXPECT_EQ(Costs(View().esip->contrl), (std::vector<std::string>{"0/3600"}));
}

TEST_F(EquipSlotUpgradeTest, AnotherSlotLeavesNoRowOrCostOfTheOneBefore) {
    ASSERT_TRUE(OpenEquipment());
    View().PitchOn(Page()->indexSlot[0]);
    View().OnIntensify();
    Frames(4);
    ASSERT_TRUE(View().esip);
    auto& panel = *View().esip->RefData();
    Select(11);
    EXPECT_EQ(Ext::GetText(panel, EquipSlotIntensifyPanel::kSlotName), "Helm");
    // Level 0 has real rows: the attribute is shown as +0 beside the +12 of the first level. That
    // differs from the armour slot below, which has no strengthening record and so no rows.
    EXPECT_EQ(RowTexts(panel, EquipSlotIntensifyPanel::kRows),
              (std::vector<std::string>{"|0|1", "|Defence+0|Defence+12"}));
    EXPECT_EQ(Costs(View().esip->contrl), (std::vector<std::string>{"12000/400"}));
    // The armour slot was never strengthened: its picture and name, nothing else.
    Select(12);
    EXPECT_EQ(Ext::GetText(panel, EquipSlotIntensifyPanel::kSlotName), "Armour");
    EXPECT_TRUE(RowTexts(panel, EquipSlotIntensifyPanel::kRows).empty());
    EXPECT_TRUE(Costs(View().esip->contrl).empty());
    // The top level: both columns alike.
    auto top = std::make_shared<msg::QX8_WuQiIntensifyResponse>();
    // Put into the page's record by hand, with no next attributes. The panel then repeats the
    // current level and value in the second column instead of leaving it blank.
    top->set_Level(10);
    top->set_AttributeMap(std::make_shared<Map>(Map{{2, 120}}));
    Page()->indexSlot[2]->set_WuqiIntensify(top);
    // The record was changed without an answer, so nothing has redrawn the panel yet; clicking the
    // slot that is already selected does.
    Select(12);
    EXPECT_EQ(RowTexts(panel, EquipSlotIntensifyPanel::kRows),
              (std::vector<std::string>{"|10|10", "|Defence+120|Defence+120"}));
}

TEST_F(EquipSlotUpgradeTest, TabsShowOnePanelAtATime) {
    ASSERT_TRUE(OpenEquipment());
    View().PitchOn(Page()->indexSlot[0]);
    // The three tabs are pressed before a frame has passed, so their panels are still loading.
    // Whichever finishes later, a panel must appear only if its tab is the one chosen last.
    View().OnEquip();
    View().OnIntensify();
    View().OnRefine();
    Frames(6);
    ASSERT_TRUE(View().esp && View().esip && View().esrp);
    EXPECT_FALSE(View().esp->gameObject().activeSelf());
    EXPECT_FALSE(View().esip->gameObject().activeSelf());
    EXPECT_TRUE(View().esrp->gameObject().activeSelf()) << "the last tab pressed shows";
    View().OnIntensify();
    EXPECT_TRUE(View().esip->gameObject().activeSelf());
    EXPECT_FALSE(View().esrp->gameObject().activeSelf());
    // Shown again, the panel plays its opening: it grows to its full size.
    Frames(1);
    // One frame into the opening the scale is still below full size; ten more let it finish at
    // exactly one, so no rounding rest stays on the panel.
    EXPECT_LT(View().esip->transform().localScale().x, 1.0f);
    Frames(10);
    EXPECT_EQ(View().esip->transform().localScale(), engine::Vector3::one());
    // Each slot widget shows the parts of the strengthen tab: its level, no refine stars.
    EXPECT_TRUE(SlotShows(10, EquipSubItem::kLevel));
    EXPECT_FALSE(SlotShows(10, EquipSubItem::kStars));
}

TEST_F(EquipSlotUpgradeTest, RefiningShowsStarsRowsAndCostAndSendsTheSlotAsInstance) {
    ASSERT_TRUE(OpenEquipment());
    View().PitchOn(Page()->indexSlot[0]);
    View().OnRefine();
    Frames(4);
    ASSERT_TRUE(View().esrp);
    auto& panel = *View().esrp->RefData();
    const auto star = [](int32_t tier) {
        return std::to_string(ConstDict::Instance().GetI32DictValue(kRefineStarSprites, tier, 0));
    };
    // Reads five neighbouring sprites from the given id, so the same helper serves the current and
    // the next row of stars.
    auto stars = [&](int32_t first) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < 5; ++i) out.push_back(Ext::GetSpriteName(panel, first + i));
        return out;
    };
    using Sprites = std::vector<std::string>;
    EXPECT_EQ(Ext::GetText(panel, EquipSlotRefinePanel::kTitle), "Weapon Refining");
    // Level 7 now, 8 next.
    EXPECT_EQ(stars(EquipSlotRefinePanel::kStars),
              (Sprites{star(2), star(2), star(1), star(1), star(1)}));
    EXPECT_EQ(stars(EquipSlotRefinePanel::kNextStars),
              (Sprites{star(2), star(2), star(2), star(1), star(1)}));
    // The weapon slot wears nothing, so the base row takes the refine attribute at 0 and the bonus
    // leaves it at 0. At level 7 the bonus is 35% and the slot's own troops 56, which is 5% and 8
    // for each level.
    EXPECT_EQ(RowTexts(panel, EquipSlotRefinePanel::kRows),
              (std::vector<std::string>{"Troops|35%(0)|40%(0)", "Refine Troops|56|64"}));
    EXPECT_EQ(Costs(View().esrp->contrl), (std::vector<std::string>{"12000/4800"}));

    Sent();
    View().esrp->OnFunction(EquipSlotRefinePanel::kRefine);
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{8}));
    // Strengthening sends the slot index in Id and refining sends it in Instance_id, with the
    // other field 0. Swapping them would name no slot to the world.
    EXPECT_EQ(sent[0]->get_Instance_id(), 10) << "the slot index travels as the instance";
    EXPECT_EQ(sent[0]->get_Id(), 0);
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(SlotText(10, EquipSubItem::kRefineLevel), "8");
    EXPECT_EQ(stars(EquipSlotRefinePanel::kStars),
              (Sprites{star(2), star(2), star(2), star(1), star(1)}));
    EXPECT_EQ(RowTexts(panel, EquipSlotRefinePanel::kRows),
              (std::vector<std::string>{"Troops|40%(0)|45%(0)", "Refine Troops|64|72"}));
    // 12000 - 4800 leaves 7200. The price rises by 600 a level, so the step from 8 to 9 costs
    // 5400.
    EXPECT_EQ(Costs(View().esrp->contrl), (std::vector<std::string>{"7200/5400"}));

    // The armour slot has no refine record: no stars, rows or cost of the weapon stay.
    Select(12);
    // The sprite names must be cleared, not just left undrawn, or the weapon's stars would remain
    // in the reused panel.
    EXPECT_EQ(stars(EquipSlotRefinePanel::kStars), Sprites(5, ""));
    EXPECT_EQ(stars(EquipSlotRefinePanel::kNextStars), Sprites(5, ""));
    EXPECT_TRUE(RowTexts(panel, EquipSlotRefinePanel::kRows).empty());
    EXPECT_TRUE(Costs(View().esrp->contrl).empty());
    // The helm wears a piece: its defence 20 with the bonus of level 0.
    Select(11);
    // At level 0 the base stays at 20 and the next level's 5% makes it 21. The refine row starts
    // at 0 and gains 8.
    EXPECT_EQ(RowTexts(panel, EquipSlotRefinePanel::kRows),
              (std::vector<std::string>{"Defence|0%(20)|5%(21)", "Refine Troops|0|8"}));
    // Level 1 is no full round and one more, so the first star alone reaches tier 1.
    EXPECT_EQ(stars(EquipSlotRefinePanel::kNextStars),
              (Sprites{star(1), star(0), star(0), star(0), star(0)}));
}

}  // namespace
}  // namespace qx::features::gear::test
