/*
 * Answers questions about item, equipment and shop records: what a resource is, how much of it is
 * held, whether a requirement is met and which text to show. The functions keep no state; bags,
 * technique trees and holdings come in as arguments, and OwnedAmount reaches the holdings through
 * the callbacks in HoldingSources. IsTechniqueOpen builds on IsBranchComplete, while the two
 * resonance functions divide the resonance types between them. CompleteLoongSoulMaps alone changes
 * the record it is given. Null list entries are passed over, and what an absent list or map means
 * is decided by each rule.
 */
#include "protocol/item/ItemRules.h"

#include <algorithm>
#include <cstdint>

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

namespace qx::item {

// The order of the tests decides for a record with several details: the item detail comes first
// here, whereas OwnedAmount looks at the equipment detail first.
msg::QX8_ResourceResponseType ResourceKind(const msg::QX8_ResourceResponse& resource) {
    if (resource.get_ItemDetail()) return msg::QX8_ResourceResponseType::Item;
    if (resource.get_WuqiDetail()) return msg::QX8_ResourceResponseType::CharaterItem;
    if (resource.get_WeaponDetail()) return msg::QX8_ResourceResponseType::GeneralItem;
    return msg::QX8_ResourceResponseType::Resource;
}

// The first rule that matches is final. An equipment record without an equipmentCount callback
// yields 0 and is not looked up in the bag by its resource id.
int64_t OwnedAmount(const msg::QX8_ResourceResponse& resource, const HoldingSources& sources) {
    if (const auto& wuqi = resource.get_WuqiDetail()) {
        return sources.equipmentCount ? sources.equipmentCount(wuqi->get_Type(), wuqi->get_Id())
                                      : 0;
    }
    if (resource.get_Resource_id() > 0) {
        return sources.bagCount ? sources.bagCount(resource.get_Resource_id()) : 0;
    }
    if (resource.get_Type() > 0 && sources.attributeAmount) {
        // An empty optional means the type has no attribute and counts as 0.
        return sources.attributeAmount(resource.get_Type()).value_or(0);
    }
    return 0;
}

// Builds the records in entry order. "0|2", "1|500", "0|2" gives a resource of type 2 and an item
// 500, the repeat being skipped. Parts after the second are ignored.
TextResult<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> BuildCostList(
    const std::vector<std::string>& entries) {
    using Result = TextResult<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>;
    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> costs;
    for (const std::string& entry : entries) {
        auto parts = protocol::SplitText(entry, "|");
        if (parts.size() < 2) continue;
        auto kind = protocol::ParseDecimal32(parts[0]);
        auto id = protocol::ParseDecimal32(parts[1]);
        // Both numbers are parsed before the kind is looked at, so "7|x" refuses the whole list
        // while "7|3" is merely skipped.
        if (!kind || !id) return Result::Fail("cost entry \"" + entry + "\" is not kind|id");
        if (*kind == 0) {
            bool listed = std::any_of(costs.begin(), costs.end(), [&](const auto& c) {
                // Item records made below never get a type of their own, so they are left out of
                // the comparison; otherwise their default type could pass for a listed resource.
                return !c->get_ItemDetail() && c->get_Type() == *id;
            });
            if (listed) continue;
            // The type is stored in 8 bits. Without this test an id of 300 would be narrowed to 44
            // and name another resource.
            if (*id < INT8_MIN || *id > INT8_MAX) {
                return Result::Fail("cost entry \"" + entry + "\": resource type out of range");
            }
            costs.push_back(std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(*id)));
        } else if (*kind == 1) {
            bool listed = std::any_of(costs.begin(), costs.end(), [&](const auto& c) {
                return c->get_ItemDetail() && c->get_ItemDetail()->get_ItemId() == *id;
            });
            if (listed) continue;
            auto cost = std::make_shared<msg::QX8_ResourceResponse>();
            auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
            detail->set_ItemId(*id);
            cost->set_ItemDetail(std::move(detail));
            costs.push_back(std::move(cost));
        }
    }
    return Result::Ok(std::move(costs));
}

// Only the exact text "0" counts as no command; "00" would be returned as one.
std::optional<std::string> ItemPickCommand(const msg::QX8_ItemDetailResponse& detail) {
    const auto& cmd = detail.get_CmdGoTo();
    if (!cmd || cmd->empty() || *cmd == "0") return std::nullopt;
    return *cmd;
}

// A missing name becomes an empty string, leaving just " x3" for an amount of 3.
std::string AwardHintText(const msg::QX8_ResourceResponse& award) {
    return award.get_Resource().value_or("") + " x" + std::to_string(award.get_Num());
}

// A branch without a part list counts as complete, and so does one whose list is empty.
bool IsBranchComplete(const msg::ArtificeChild& branch) {
    const auto& parts = branch.get_ArtificePartList();
    if (!parts) return true;
    for (const auto& part : *parts) {
        if (part && part->get_PartState() == 0) return false;
    }
    return true;
}

// Finds the first technique in the tree with the required id and lets it alone decide. If none has
// that id the technique is open. A prerequisite without branches has 0 complete ones, so it opens
// the technique only when the required number is 0 or less.
bool IsTechniqueOpen(const msg::Artifice& technique,
                     const std::vector<std::shared_ptr<msg::Artifice>>& tree) {
    for (const auto& other : tree) {
        if (!other || other->get_Id() != technique.get_RequiredId()) continue;
        int32_t complete = 0;
        if (const auto& branches = other->get_ArtificeChildList()) {
            for (const auto& branch : *branches) {
                if (branch && IsBranchComplete(*branch)) ++complete;
            }
        }
        return complete >= technique.get_RequiredNum();
    }
    return true;
}

// Compares the figure that belongs to the resonance type: intensify level, refine level or the
// worn piece's trait. A slot lacking that part does not reach the threshold, even one of 0. Type 3
// falls to the default and is answered by GemHolesReachingResonance.
bool SlotReachesResonance(const msg::QX8_WuQiResonateResponse& resonance,
                          const msg::QX8_WuQiIndexResponse& slot) {
    const int32_t threshold = resonance.get_NextRequiredLevel();
    switch (resonance.get_Resonate_type()) {
        case 0:
            return slot.get_WuqiIntensify() && slot.get_WuqiIntensify()->get_Level() >= threshold;
        case 1:
            return slot.get_WuqiRefine() && slot.get_WuqiRefine()->get_Refine_level() >= threshold;
        case 2: {
            const auto& worn = slot.get_Wuqi();
            return worn && worn->get_Detail() && worn->get_Detail()->get_Trait() >= threshold;
        }
        default:
            return false;
    }
}

std::vector<int32_t> GemHolesReachingResonance(const msg::QX8_WuQiResonateResponse& resonance,
                                               const msg::QX8_WuQiIndexResponse& slot) {
    std::vector<int32_t> holes;
    const auto& gems = slot.get_WuqiGem();
    // Other resonance types give an empty result, the same as a slot with no gem map.
    if (resonance.get_Resonate_type() != 3 || !gems) return holes;
    for (const auto& [hole, gem] : *gems) {
        // A detail with id 0 is an empty hole, not a gem.
        if (gem && gem->get_Id() != 0 && gem->get_Level() >= resonance.get_NextRequiredLevel()) {
            holes.push_back(hole);
        }
    }
    return holes;
}

// Widening to 64 bits before the multiplication avoids overflow for large values. Dividing last
// keeps precision, and the bonus is cut toward zero: 15 with 10 percent is 15 + 150 / 100 = 16.
int64_t ApplyRefineBonus(int32_t value, int32_t addPercent) {
    return static_cast<int64_t>(value) + static_cast<int64_t>(value) * addPercent / 100;
}

int64_t BagItemCount(const std::vector<std::shared_ptr<msg::QX8_BagResponse>>& bag,
                     int32_t itemId) {
    int64_t count = 0;
    for (const auto& stack : bag) {
        if (stack && stack->get_ItemId() == itemId) count += stack->get_Nums();
    }
    return count;
}

// Tries three rules in turn: the item's own usable flag, the combine map, then the synthesis
// count. A combine map that is set and present settles the answer, so the synthesis count is not
// consulted after it; an empty map makes the stack usable.
bool IsBagStackUsable(const msg::QX8_BagResponse& stack,
                      const std::vector<std::shared_ptr<msg::QX8_BagResponse>>& bag) {
    const auto& detail = stack.get_ItemDetail();
    if (!detail) return false;
    if (detail->get_IsCanUse()) return true;
    if (stack.__isset.combineMap && stack.get_CombineMap()) {
        for (const auto& [itemId, needed] : *stack.get_CombineMap()) {
            std::shared_ptr<msg::QX8_BagResponse> first;
            for (const auto& other : bag) {
                if (other && other->get_ItemId() == itemId) {
                    first = other;
                    break;
                }
            }
            // The amount is compared with the first stack of that item, not with the sum
            // BagItemCount gives. Stacks of 3 and 4 do not meet a need of 5.
            if (!first || first->get_Nums() < needed) return false;
        }
        return true;
    }
    // Requiring at least 1 matters because a synthesis count of 0 would otherwise be met by a
    // stack of any size.
    return stack.get_Synthesis_num() >= 1 && stack.get_Nums() >= stack.get_Synthesis_num();
}

// Types 2, 5, 2 give two groups: type 2 with two sources, then type 5 with one.
std::vector<FindGroup> GroupFindSources(
    const std::vector<std::shared_ptr<msg::QX8_FindResponse>>& finds) {
    std::vector<FindGroup> groups;
    for (const auto& source : finds) {
        if (!source) continue;
        // The pointer is looked up anew for each source, since push_back may move the groups and
        // leave an older pointer dangling.
        FindGroup* group = nullptr;
        for (FindGroup& g : groups) {
            if (g.type == source->get_Type()) {
                group = &g;
                break;
            }
        }
        if (!group) {
            groups.push_back(FindGroup{source->get_Type(), {}});
            group = &groups.back();
        }
        group->sources.push_back(source);
    }
    return groups;
}

void CompleteLoongSoulMaps(msg::QX8_LoongSoulResponse& soul) {
    using Map = qx::OrderedMap<int8_t, int32_t>;
    const auto& current = soul.get_AttributeMap();
    const auto& next = soul.get_NextAttributeMap();
    // A next map of 1: 50 and 4: 20 gives a current map of 1: 0 and 4: 0, so both have the same
    // keys. With both maps present, or neither, nothing changes.
    if (!current && next) {
        auto zeros = std::make_shared<Map>();
        for (const auto& [key, value] : *next) zeros->insert_or_assign(key, 0);
        soul.set_AttributeMap(std::move(zeros));
    } else if (current && !next) {
        soul.set_NextAttributeMap(current);
    }
}

// A null slot counts as not chosen, while a gift without a slot map has nothing left to choose and
// passes.
bool AllSlotsChosen(const msg::CustomizeGiftInfo& gift) {
    const auto& slots = gift.get_ItemMap();
    if (!slots) return true;
    for (const auto& [key, slot] : *slots) {
        if (!slot || !slot->get_Resource()) return false;
    }
    return true;
}

// Skips slots without a choice, so the text alone does not show that one is missing;
// AllSlotsChosen tells that. Awards follow one another without a separator, as in "Goldx5Ironx2".
std::string ChosenAwardsText(const msg::CustomizeGiftInfo& gift) {
    std::string text;
    const auto& slots = gift.get_ItemMap();
    if (!slots) return text;
    for (const auto& [key, slot] : *slots) {
        if (!slot || !slot->get_Resource()) continue;
        const auto& award = *slot->get_Resource();
        text += award.get_Resource().value_or("") + "x" + std::to_string(award.get_Num());
    }
    return text;
}

}  // namespace qx::item
