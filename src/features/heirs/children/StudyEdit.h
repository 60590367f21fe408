#pragma once
// The ability study's working copy, apart from any screen: the masters in their order, the
// slots being edited, placing and taking out abilities, the summed cost, whether anything
// changed and the list that saving sends.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "features/heirs/children/ChildRules.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/StudySkill.h"

namespace qx::features::heirs {

namespace smsg = com::tolvo::messages;
using StudySkillRecord = std::shared_ptr<smsg::StudySkill>;
using SlotSkill = std::shared_ptr<smsg::QX8_GeneralSkillResponse>;
using CostRecord = std::shared_ptr<smsg::QX8_ResourceResponse>;
using StudyDict = OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>;

// The masters a child may learn from, in the study's order: of soldier type `type` (-1 any),
// by potential (then id ascending); those the child has learned from (keys of `learned`) in
// front, by potential (then id descending); then those the conditions bar dropped. The barred
// soldier types of the conditions go into `barredTypes`.
std::vector<ChildRecord> OrderMasters(std::vector<ChildRecord> generals, int32_t type,
                                      const StudyDict* learned, const std::string& limit,
                                      std::set<int32_t>& barredTypes);

// The row flags of a master's ability: `state` 2 or 3 is locked, 1 or 3 cannot be studied.
inline bool IsLockedAbility(const smsg::StudySkill& s) {
    return s.get_State() == 2 || s.get_State() == 3;
}
inline bool IsUnstudiable(const smsg::StudySkill& s) {
    return s.get_State() == 1 || s.get_State() == 3;
}

class StudyEdit {
  public:
    // What a tap on an ability did.
    enum class Placed {
        Locked,         // hint 6263
        Unstudiable,    // hint 6262
        AlreadyHeld,    // in a slot already and held by this child: hint 7097
        AlreadyChosen,  // in a slot already, chosen in this visit: hint 6261
        AlreadyThere,   // in a slot already otherwise: no hint
        SlotsFull,      // every activated slot of the type is full: hint 6264 / 6265
        NoSlot,         // no activated slot of the type: hint 6268
        Done,
        DoneHeld,  // placed, held by this child already: no cost, hint 7097
    };
    enum class Removed { Empty, Unknown, Done };

    // The child's skills after the first, copied; the server's abilities by master.
    StudyEdit(const std::vector<SlotSkill>& childSkills, std::shared_ptr<StudyDict> server);

    // The first master answer creates the working copy from the server's.
    void StartWorkingCopy();
    bool HasWorkingCopy() const { return static_cast<bool>(dict_); }

    // `heldByChild`: the ability is held by this child.
    Placed Place(const StudySkillRecord& ability, bool heldByChild, size_t* slot = nullptr);
    // The slots an unsuccessful placement points at (the full ones of the type).
    std::vector<size_t> FullSlotsOfType(int8_t type) const;
    Removed Remove(size_t slot);

    bool Changed() const;
    // What saving sends: this visit's placements encoded with their slot, under their master;
    // slots cleared of a saved ability under key 0 (slot part only).
    std::shared_ptr<StudyDict> SaveList() const;

    const std::vector<SlotSkill>& Slots() const { return slots_; }
    const std::vector<StudySkillRecord>& Chosen() const { return chosen_; }
    bool IsChosen(int32_t abilityId) const;
    // The summed cost of the chosen abilities not held already, one entry per resource key,
    // the amount in extra_num.
    const std::vector<CostRecord>& CostList() const { return costList_; }
    // The item resources of the summed cost: key -> amount.
    OrderedMap<std::string, int32_t> CostDict() const;
    const std::shared_ptr<StudyDict>& Working() const { return dict_; }
    const std::vector<int32_t>& Deleted() const { return deleted_; }

  private:
    struct Site {
        int32_t index;  // slot x 1 000 000
        int32_t skillId;
    };
    void addCost(const std::vector<CostRecord>& costs);
    void removeCost(const std::vector<CostRecord>& costs);
    bool inServer(int32_t abilityId) const;

    std::vector<SlotSkill> slots_;
    std::shared_ptr<StudyDict> server_;
    std::shared_ptr<StudyDict> dict_;
    std::vector<Site> sites_;
    std::vector<int32_t> deleted_;
    std::vector<StudySkillRecord> chosen_;
    OrderedMap<int32_t, std::vector<CostRecord>> resDict_;
    std::set<int32_t> noCost_;
    std::vector<CostRecord> costList_;
};

// The key of a resource the summed cost adds by.
std::string ResourceKey(const smsg::QX8_ResourceResponse& r);

}  // namespace qx::features::heirs
