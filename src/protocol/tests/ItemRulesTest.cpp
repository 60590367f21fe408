#include <gtest/gtest.h>

#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/CustomizeGiftInfo.h"
#include "protocol/CustomizeGiftInfoAward.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_FindResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "protocol/item/ItemRules.h"

namespace qx::item {
namespace {

using Kind = msg::QX8_ResourceResponseType;

std::shared_ptr<msg::QX8_ItemDetailResponse> Detail(int32_t itemId, bool canUse = false) {
    auto d = std::make_shared<msg::QX8_ItemDetailResponse>(1, itemId, "n", 0, 0, 0, 0, 0, "d");
    d->set_IsCanUse(canUse);
    return d;
}

TEST(ItemRules, ResourceKindFollowsTheFirstDetailPresent) {
    msg::QX8_ResourceResponse gold(kResourceGold);
    gold.set_Num(50);
    EXPECT_EQ(ResourceKind(gold), Kind::Resource);
    EXPECT_EQ(AwardHintText(gold), " x50");
    gold.set_Resource("Gold");
    EXPECT_EQ(AwardHintText(gold), "Gold x50");

    msg::QX8_ResourceResponse both(kResourceGoods);
    both.set_WuqiDetail(std::make_shared<msg::QX8_WuQiDetailResponse>());
    both.set_WeaponDetail(std::make_shared<msg::WeaponDetailResponse>());
    EXPECT_EQ(ResourceKind(both), Kind::CharaterItem);
    both.set_ItemDetail(Detail(7));
    EXPECT_EQ(ResourceKind(both), Kind::Item);

    msg::QX8_ResourceResponse weapon(kResourceGoods);
    weapon.set_WeaponDetail(std::make_shared<msg::WeaponDetailResponse>());
    EXPECT_EQ(ResourceKind(weapon), Kind::GeneralItem);
    weapon.set_WeaponDetail(nullptr);  // set but null counts as absent
    EXPECT_EQ(ResourceKind(weapon), Kind::Resource);
}

std::shared_ptr<msg::ArtificeChild> Branch(std::vector<int8_t> states) {
    auto branch = std::make_shared<msg::ArtificeChild>();
    auto parts = std::make_shared<std::vector<std::shared_ptr<msg::ArtificePart>>>();
    for (int8_t s : states) {
        auto part = std::make_shared<msg::ArtificePart>();
        part->set_PartState(s);
        parts->push_back(part);
    }
    branch->set_ArtificePartList(parts);
    return branch;
}

TEST(ItemRules, TechniqueOpensWhenItsPrerequisiteHasEnoughCompleteBranches) {
    EXPECT_TRUE(IsBranchComplete(*Branch({})));
    EXPECT_TRUE(IsBranchComplete(msg::ArtificeChild()));
    EXPECT_FALSE(IsBranchComplete(*Branch({1, 0, 1})));

    auto first = std::make_shared<msg::Artifice>();
    first->set_Id(1);
    first->set_ArtificeChildList(std::make_shared<std::vector<std::shared_ptr<msg::ArtificeChild>>>(
        std::vector<std::shared_ptr<msg::ArtificeChild>>{Branch({1, 1}), Branch({1, 0}),
                                                         Branch({})}));
    std::vector<std::shared_ptr<msg::Artifice>> tree{first};

    msg::Artifice second;
    second.set_RequiredId(1);
    second.set_RequiredNum(2);
    EXPECT_TRUE(IsTechniqueOpen(second, tree));
    second.set_RequiredNum(3);
    EXPECT_FALSE(IsTechniqueOpen(second, tree));
    second.set_RequiredId(99);  // names no technique of the tree
    EXPECT_TRUE(IsTechniqueOpen(second, tree));
}

TEST(ItemRules, ResonanceMarksSlotsAndHolesThatReachTheThreshold) {
    msg::QX8_WuQiIndexResponse slot;
    auto intensify = std::make_shared<msg::QX8_WuQiIntensifyResponse>();
    intensify->set_Level(5);
    slot.set_WuqiIntensify(intensify);
    auto refine = std::make_shared<msg::QX8_WuQiRefineResponse>();
    refine->set_Refine_level(2);
    slot.set_WuqiRefine(refine);
    auto gems =
        std::make_shared<qx::OrderedMap<int32_t, std::shared_ptr<msg::QX8_WuQiDetailResponse>>>();
    for (auto [hole, id, level] :
         {std::tuple{1, 40, 3}, std::tuple{2, 0, 9}, std::tuple{3, 41, 1}}) {
        auto gem = std::make_shared<msg::QX8_WuQiDetailResponse>();
        gem->set_Id(id);
        gem->set_Level(level);
        gems->insert_or_assign(hole, gem);
    }
    slot.set_WuqiGem(gems);

    msg::QX8_WuQiResonateResponse resonance;
    resonance.set_NextRequiredLevel(3);
    struct Case {
        int8_t type;
        bool reached;
    };
    for (Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        resonance.set_Resonate_type(c.type);
        EXPECT_EQ(SlotReachesResonance(resonance, slot), c.reached) << int(c.type);
    }
    auto worn = std::make_shared<msg::QX8_WuQiBagResponse>();
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    detail->set_Trait(4);
    worn->set_Detail(detail);
    slot.set_Wuqi(worn);
    resonance.set_Resonate_type(2);
    EXPECT_TRUE(SlotReachesResonance(resonance, slot));

    resonance.set_Resonate_type(3);
    EXPECT_EQ(GemHolesReachingResonance(resonance, slot), std::vector<int32_t>{1});
    EXPECT_EQ(ApplyRefineBonus(250, 10), 275);
    EXPECT_EQ(ApplyRefineBonus(-500, 10), -550);
}

std::shared_ptr<msg::QX8_BagResponse> Stack(int32_t instance, int32_t itemId, int32_t nums) {
    return std::make_shared<msg::QX8_BagResponse>(instance, 0, itemId, 0, nums, 0, 0, 0);
}

TEST(ItemRules, BagCountsAndUsableStacks) {
    auto a = Stack(1, 500, 3);
    auto b = Stack(2, 500, 4);
    auto c = Stack(3, 600, 1);
    std::vector<std::shared_ptr<msg::QX8_BagResponse>> bag{a, b, c};
    EXPECT_EQ(BagItemCount(bag, 500), 7);
    EXPECT_EQ(BagItemCount(bag, 999), 0);

    EXPECT_FALSE(IsBagStackUsable(*a, bag));  // no item detail
    a->set_ItemDetail(Detail(500, true));
    EXPECT_TRUE(IsBagStackUsable(*a, bag));

    b->set_ItemDetail(Detail(500));
    b->set_Synthesis_num(4);
    EXPECT_TRUE(IsBagStackUsable(*b, bag));
    b->set_Synthesis_num(5);
    EXPECT_FALSE(IsBagStackUsable(*b, bag));

    // The recipe replaces the synthesis count; it looks at the first stack of each ingredient.
    auto recipe = std::make_shared<qx::OrderedMap<int32_t, int32_t>>();
    recipe->insert_or_assign(500, 3);
    recipe->insert_or_assign(600, 1);
    b->set_CombineMap(recipe);
    EXPECT_TRUE(IsBagStackUsable(*b, bag));
    recipe->insert_or_assign(500, 4);  // the first stack of 500 holds 3
    EXPECT_FALSE(IsBagStackUsable(*b, bag));
}

TEST(ItemRules, ObtainSourcesGroupByTypeInOrderOfFirstAppearance) {
    std::vector<std::shared_ptr<msg::QX8_FindResponse>> finds;
    for (int16_t type : {2, 1, 2}) finds.push_back(std::make_shared<msg::QX8_FindResponse>(type));
    auto groups = GroupFindSources(finds);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].type, 2);
    EXPECT_EQ(groups[0].sources.size(), 2u);
    EXPECT_EQ(groups[0].sources[1], finds[2]);
    EXPECT_EQ(groups[1].type, 1);
}

TEST(ItemRules, DragonSoulMapsAreCompletedFromEachOther) {
    msg::QX8_LoongSoulResponse soul;
    auto next = std::make_shared<qx::OrderedMap<int8_t, int32_t>>();
    next->insert_or_assign(3, 40);
    next->insert_or_assign(1, -200);
    soul.set_NextAttributeMap(next);
    CompleteLoongSoulMaps(soul);
    ASSERT_TRUE(soul.__isset.attributeMap);
    ASSERT_EQ(soul.get_AttributeMap()->size(), 2u);
    EXPECT_EQ(soul.get_AttributeMap()->begin()->first, 3);
    EXPECT_EQ(soul.get_AttributeMap()->begin()->second, 0);

    msg::QX8_LoongSoulResponse current;
    current.set_AttributeMap(next);
    CompleteLoongSoulMaps(current);
    EXPECT_EQ(current.get_NextAttributeMap(), next);
}

TEST(ItemRules, CustomisedGiftChoices) {
    msg::CustomizeGiftInfo gift;
    auto slots =
        std::make_shared<qx::OrderedMap<int32_t, std::shared_ptr<msg::CustomizeGiftInfoAward>>>();
    for (auto [key, name, num] : {std::tuple{2, "Gem", 3}, std::tuple{1, "Gold", 100}}) {
        auto award = std::make_shared<msg::QX8_ResourceResponse>(0);
        award->set_Resource(name);
        award->set_Num(num);
        auto slot = std::make_shared<msg::CustomizeGiftInfoAward>();
        slot->set_Resource(award);
        slots->insert_or_assign(key, slot);
    }
    gift.set_ItemMap(slots);
    EXPECT_TRUE(AllSlotsChosen(gift));
    EXPECT_EQ(ChosenAwardsText(gift), "Gemx3Goldx100");
    slots->begin()->second->set_Resource(nullptr);
    EXPECT_FALSE(AllSlotsChosen(gift));
}

}  // namespace
}  // namespace qx::item

namespace qx::item {
namespace {

TEST(ItemRules, CostListsSkipEntriesAlreadyListed) {
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::pair<bool, int32_t>> rows;  // (goods row, type or item id)
    };
    const Case cases[] = {
        {{"1|1063", "1|1063"}, {{true, 1063}}},
        {{"0|2", "1|2"}, {{false, 2}, {true, 2}}},
        {{"0|2", "0|2"}, {{false, 2}}},
        {{"5", "2|7", "0|8"}, {{false, 8}}},
    };
    for (const Case& c : cases) {
        auto list = BuildCostList(c.entries);
        ASSERT_TRUE(list.ok()) << list.error();
        ASSERT_EQ(list->size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const auto& row = (*list)[i];
            EXPECT_EQ(static_cast<bool>(row->get_ItemDetail()), c.rows[i].first);
            EXPECT_EQ(c.rows[i].first ? row->get_ItemDetail()->get_ItemId() : row->get_Type(),
                      c.rows[i].second);
        }
    }
    EXPECT_FALSE(BuildCostList({"1|abc"}).ok());
    EXPECT_FALSE(BuildCostList({"0|300"}).ok());
}

TEST(ItemRules, PickCommandZeroMeansNone) {
    msg::QX8_ItemDetailResponse detail;
    EXPECT_FALSE(ItemPickCommand(detail).has_value());
    for (const char* none : {"", "0"}) {
        detail.set_CmdGoTo(none);
        EXPECT_FALSE(ItemPickCommand(detail).has_value()) << none;
    }
    detail.set_CmdGoTo("{\"screen\":60227}");
    EXPECT_EQ(ItemPickCommand(detail), "{\"screen\":60227}");
}

}  // namespace
}  // namespace qx::item

namespace qx::item {
namespace {

TEST(ItemRules, OwnedAmountTakesTheFirstRuleThatApplies) {
    std::vector<std::string> asked;
    HoldingSources sources;
    sources.equipmentCount = [&](int8_t type, int32_t id) {
        asked.push_back("equipment " + std::to_string(type) + "/" + std::to_string(id));
        return int64_t{4};
    };
    sources.bagCount = [&](int32_t itemId) {
        asked.push_back("bag " + std::to_string(itemId));
        return int64_t{7};
    };
    sources.attributeAmount = [&](int8_t type) -> std::optional<int64_t> {
        asked.push_back("attribute " + std::to_string(type));
        if (type == kResourceGold) return 5000000000LL;
        return std::nullopt;
    };

    msg::QX8_ResourceResponse piece(kResourceGoods);
    auto wuqi = std::make_shared<msg::QX8_WuQiDetailResponse>();
    wuqi->set_Type(2);
    wuqi->set_Id(31);
    piece.set_WuqiDetail(wuqi);
    piece.set_Resource_id(1063);
    EXPECT_EQ(OwnedAmount(piece, sources), 4);

    msg::QX8_ResourceResponse item(kResourceGoods);
    item.set_Resource_id(1063);
    EXPECT_EQ(OwnedAmount(item, sources), 7);

    msg::QX8_ResourceResponse gold(kResourceGold);
    EXPECT_EQ(OwnedAmount(gold, sources), 5000000000LL);
    msg::QX8_ResourceResponse unmapped(77);
    EXPECT_EQ(OwnedAmount(unmapped, sources), 0);

    // Goods without an item id hold nothing, and nothing is asked.
    msg::QX8_ResourceResponse nothing(kResourceGoods);
    EXPECT_EQ(OwnedAmount(nothing, sources), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"equipment 2/31", "bag 1063", "attribute 2",
                                               "attribute 77"}));
}

}  // namespace
}  // namespace qx::item
