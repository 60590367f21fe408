#pragma once

// Rules the client applies to item, equipment and shop records beyond carrying their fields.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/item/TextResult.h"

namespace com::tolvo::messages {

class Artifice;
class ArtificeChild;
class CustomizeGiftInfo;
class QX8_BagResponse;
class QX8_FindResponse;
class QX8_ItemDetailResponse;
class QX8_LoongSoulResponse;
class QX8_ResourceResponse;
class QX8_WuQiIndexResponse;
class QX8_WuQiResonateResponse;

// What a resource record is, told by the first detail present: item, equipment piece, weapon.
enum class QX8_ResourceResponseType : int32_t {
    Resource = 0,
    Item = 1,
    GeneralItem = 2,
    CharaterItem = 3,
};

}  // namespace com::tolvo::messages

namespace qx::item {

namespace msg = com::tolvo::messages;
using protocol::TextResult;

// Resource type codes the client names; every other code is configured.
inline constexpr int8_t kResourceGoods = 0;
inline constexpr int8_t kResourceMoney = 1;
inline constexpr int8_t kResourceGold = 2;
inline constexpr int8_t kResourceBook = 8;
inline constexpr int8_t kResourceExperience = 23;

// Soldier types of the training records (the same ids as a general's soldier type).
enum class SoldierType : int32_t {
    Footman = 1,
    Gunman = 2,
    Cavalry = 3,
    Archer = 4,
    Crossbowman = 5
};

msg::QX8_ResourceResponseType ResourceKind(const msg::QX8_ResourceResponse& resource);

// Where the player's holdings come from; the owners of the bags and attributes fill these in.
struct HoldingSources {
    // Count of the equipment-bag piece of this kind and template id.
    std::function<int64_t(int8_t wuqiType, int32_t wuqiId)> equipmentCount;
    // Bag count of an item.
    std::function<int64_t(int32_t itemId)> bagCount;
    // The player attribute configured for a resource type; none when the type maps to no
    // attribute, which counts as nothing held.
    std::function<std::optional<int64_t>(int8_t type)> attributeAmount;
};

// What the player holds of a resource, by the first rule that applies: an equipment piece, an
// item of the bag, a counted resource type; otherwise nothing.
int64_t OwnedAmount(const msg::QX8_ResourceResponse& resource, const HoldingSources& sources);

// A cost list from configured entries "kind|id": kind 0 names a resource type, kind 1 an item
// (a record with an item detail of that item id). Entries of fewer than two parts and other
// kinds are skipped, and so is an entry whose resource or item is already listed. An id that is
// not a whole number refuses the list.
TextResult<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> BuildCostList(
    const std::vector<std::string>& entries);

// The goto command an item runs when picked in the bag: none when empty, unset or "0".
std::optional<std::string> ItemPickCommand(const msg::QX8_ItemDetailResponse& detail);

// The hint line of an award shown as floating text: name, " x", amount.
std::string AwardHintText(const msg::QX8_ResourceResponse& award);

// Technique tree: a branch is complete when none of its parts is still empty (state 0); a
// technique opens when its prerequisite has enough complete branches, or names no technique.
bool IsBranchComplete(const msg::ArtificeChild& branch);
bool IsTechniqueOpen(const msg::Artifice& technique,
                     const std::vector<std::shared_ptr<msg::Artifice>>& tree);

// Resonance of kinds 0 to 2: whether the slot reaches the next level's threshold.
bool SlotReachesResonance(const msg::QX8_WuQiResonateResponse& resonance,
                          const msg::QX8_WuQiIndexResponse& slot);
// Inlay resonance (kind 3): the holes of the slot whose gem reaches the threshold.
std::vector<int32_t> GemHolesReachingResonance(const msg::QX8_WuQiResonateResponse& resonance,
                                               const msg::QX8_WuQiIndexResponse& slot);
// An attribute value with the refine bonus of add percent.
int64_t ApplyRefineBonus(int32_t value, int32_t addPercent);

// Bag: the count of an item over all stacks, and whether a stack counts as usable.
int64_t BagItemCount(const std::vector<std::shared_ptr<msg::QX8_BagResponse>>& bag, int32_t itemId);
bool IsBagStackUsable(const msg::QX8_BagResponse& stack,
                      const std::vector<std::shared_ptr<msg::QX8_BagResponse>>& bag);

// Obtain guide: sources grouped by type, groups in order of first appearance.
struct FindGroup {
    int16_t type = 0;
    std::vector<std::shared_ptr<msg::QX8_FindResponse>> sources;
};
std::vector<FindGroup> GroupFindSources(
    const std::vector<std::shared_ptr<msg::QX8_FindResponse>>& finds);

// Dragon soul: a missing current map beside a next map becomes the next map's keys with 0; a
// missing next map beside a current map becomes the current map.
void CompleteLoongSoulMaps(msg::QX8_LoongSoulResponse& soul);

// Customised gift: every slot has a chosen award, and the confirmation text of the choices.
bool AllSlotsChosen(const msg::CustomizeGiftInfo& gift);
std::string ChosenAwardsText(const msg::CustomizeGiftInfo& gift);

}  // namespace qx::item
