/*
 * Keeps the edit state behind the ability study and works out what it costs and what saving sends.
 * OrderMasters stands apart and only sorts and filters the masters. A StudyEdit holds copied
 * slots, the untouched server lists and a working copy of them; Place and Remove change slots,
 * working copy, sites, deletions and costs together, so these must stay in step. Remove needs
 * StartWorkingCopy to have run, while Place runs it itself. Changed compares the working copy with
 * the server's, and SaveList rebuilds the request from the sites and deletions.
 */
#include "features/heirs/children/StudyEdit.h"

#include <algorithm>

#include "framework/XLogger.h"
#include "state/tables/HeirStudyConditions.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::heirs {

std::string ResourceKey(const smsg::QX8_ResourceResponse& r) {
    return r.get_Resource().value_or(std::to_string(r.get_Type()) + ":" +
                                     std::to_string(r.get_Resource_id()));
}

std::vector<ChildRecord> OrderMasters(std::vector<ChildRecord> generals, int32_t type,
                                      const StudyDict* learned, const std::string& limit,
                                      std::set<int32_t>& barredTypes) {
    // Null entries go first because the comparators below dereference every record.
    std::erase_if(generals, [type](const ChildRecord& g) {
        return !g || (type != -1 && g->get_Soldiers_type() != type);
    });
    std::sort(generals.begin(), generals.end(), [](const ChildRecord& a, const ChildRecord& b) {
        if (a->get_Potential() != b->get_Potential())
            return a->get_Potential() > b->get_Potential();
        return a->get_General_id() < b->get_General_id();
    });
    // Masters already learned from are pulled out of the sorted list and sorted again with the id
    // order reversed: at equal potential, ids 3 and 8 come out as 8, 3 here but as 3, 8 among the
    // rest.
    if (learned) {
        std::vector<ChildRecord> front, rest;
        for (const auto& g : generals)
            (learned->contains(g->get_General_id()) ? front : rest).push_back(g);
        std::sort(front.begin(), front.end(), [](const ChildRecord& a, const ChildRecord& b) {
            if (a->get_Potential() != b->get_Potential())
                return a->get_Potential() > b->get_Potential();
            return a->get_General_id() > b->get_General_id();
        });
        front.insert(front.end(), rest.begin(), rest.end());
        generals = std::move(front);
    }
    const std::optional<std::string> text =
        limit.empty() ? std::nullopt : std::optional<std::string>(limit);
    // The limit is checked last and only on the generals left by the type filter; with none left,
    // barredTypes is not touched.
    std::erase_if(generals, [&](const ChildRecord& g) {
        return !HeirStudyConditions::CheckLimitJson(text, *g, barredTypes);
    });
    return generals;
}

StudyEdit::StudyEdit(const std::vector<SlotSkill>& childSkills, std::shared_ptr<StudyDict> server)
    : server_(std::move(server)) {
    // Deep copies, so that placing and removing never write into the child's own skill records,
    // which the save dialog reads as the state before.
    for (const auto& s : childSkills)
        if (s) slots_.push_back(s->DeepCopy());
}

void StudyEdit::StartWorkingCopy() {
    if (dict_) return;
    dict_ = std::make_shared<StudyDict>();
    if (!server_) return;
    // Each list is copied into a new vector. Sharing the server's vectors would make Changed and
    // inServer compare the edit with itself. A second call returns early, so a later master's
    // answer does not wipe the placements.
    for (const auto& [master, list] : *server_)
        (*dict_)[master] =
            std::make_shared<std::vector<int32_t>>(list ? *list : std::vector<int32_t>{});
}

bool StudyEdit::IsChosen(int32_t abilityId) const {
    return std::any_of(chosen_.begin(), chosen_.end(), [abilityId](const StudySkillRecord& c) {
        return c->get_Skill_id() == abilityId;
    });
}

bool StudyEdit::inServer(int32_t abilityId) const {
    if (!server_) return false;
    for (const auto& [master, list] : *server_)
        if (list && std::find(list->begin(), list->end(), abilityId) != list->end()) return true;
    return false;
}

std::vector<size_t> StudyEdit::FullSlotsOfType(int8_t type) const {
    std::vector<size_t> out;
    // Collects activated slots of the type without looking at whether they are filled. They are
    // all full only because callers ask after the search for an empty slot has failed.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i]->get_Skill_type() == type && slots_[i]->get_IsActivation()) out.push_back(i);
    return out;
}

StudyEdit::Placed StudyEdit::Place(const StudySkillRecord& ability, bool heldByChild,
                                   size_t* slotOut) {
    if (!ability) return Placed::AlreadyThere;
    // Locked is tested before unstudiable, so state 3, which is both, reports Locked.
    if (IsLockedAbility(*ability)) return Placed::Locked;
    if (IsUnstudiable(*ability)) return Placed::Unstudiable;
    const int32_t id = ability->get_Skill_id();
    // An ability may sit in one slot only; sites_ and the removal by id rely on this.
    for (const auto& s : slots_)
        if (s->get_Skill_id() == id)
            return heldByChild    ? Placed::AlreadyHeld
                   : IsChosen(id) ? Placed::AlreadyChosen
                                  : Placed::AlreadyThere;
    size_t at = slots_.size();
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i]->get_Skill_type() == ability->get_Skill_type() &&
            slots_[i]->get_IsActivation() && slots_[i]->get_Skill_id() == 0) {
            at = i;
            break;
        }
    if (at == slots_.size())
        return FullSlotsOfType(ability->get_Skill_type()).empty() ? Placed::NoSlot
                                                                  : Placed::SlotsFull;
    auto& slot = slots_[at];
    slot->set_Skill_id(id);
    slot->set_Skill_icon(ability->get_Skill_icon());
    slot->set_Desc(ability->get_Desc());
    slot->set_Skill_name(ability->get_Skill_name());
    slot->set_General_id(ability->get_General_id());
    // Slot numbers in encoded values count from 1, so the slot at position 0 is sent as 1.
    const auto encoded = EncodeSlot(static_cast<int32_t>(at + 1), id);
    if (!encoded) {
        // Refused rather than sent as slot -1: the server would read it as another slot.
        XLogger::LogErrorFormat("skill site error{0}-----------{1}", static_cast<int32_t>(at + 1),
                                id);
        slot->set_Skill_id(0);
        return Placed::NoSlot;
    }
    StartWorkingCopy();
    // A master not yet in the working copy gets a null list from the subscript, hence the check
    // before the push.
    auto& list = (*dict_)[ability->get_General_id()];
    if (!list) list = std::make_shared<std::vector<int32_t>>();
    list->push_back(id);
    const int32_t index = static_cast<int32_t>(at + 1) * kSlotFactor;
    sites_.push_back({index, id});
    // Putting a saved ability back into the slot it was taken from cancels the pending clearing of
    // that slot. In another slot the sum differs, so the clearing stays.
    if (auto it = std::find(deleted_.begin(), deleted_.end(), index + id); it != deleted_.end())
        deleted_.erase(it);
    std::vector<CostRecord> costs;
    if (const auto& r = ability->get_ResourceList())
        for (const auto& c : *r)
            if (c) {
                auto copy = c->DeepCopy();
                // The amounts are summed in Extra_num, so each copy starts with its own Num there.
                copy->set_Extra_num(c->get_Num());
                costs.push_back(copy);
            }
    resDict_.try_emplace(id, costs);
    if (!IsChosen(id)) chosen_.push_back(ability);
    if (slotOut) *slotOut = at;
    if (heldByChild) {
        // Remove looks the id up in noCost_, so that a cost never added is not subtracted either.
        noCost_.insert(id);
        return Placed::DoneHeld;
    }
    addCost(resDict_.at(id));
    return Placed::Done;
}

StudyEdit::Removed StudyEdit::Remove(size_t at) {
    if (at >= slots_.size()) return Removed::Unknown;
    auto& slot = slots_[at];
    const int32_t id = slot->get_Skill_id();
    if (id == 0) return Removed::Empty;
    if (!dict_) return Removed::Unknown;
    auto owner = dict_->end();
    for (auto it = dict_->begin(); it != dict_->end(); ++it)
        if (it->second &&
            std::find(it->second->begin(), it->second->end(), id) != it->second->end()) {
            owner = it;
            break;
        }
    if (owner == dict_->end()) return Removed::Unknown;
    auto& list = *owner->second;
    list.erase(std::find(list.begin(), list.end(), id));
    const int32_t index = static_cast<int32_t>(at + 1) * kSlotFactor;
    // Only an ability the server knows needs its slot cleared on saving; one placed in this visit
    // simply disappears from the edit.
    if (inServer(id)) deleted_.push_back(index + id);
    // An emptied master must go, since Flatten also lists the keys: a leftover key would count as
    // a change after placing and removing the same ability.
    if (list.empty()) dict_->erase(owner->first);
    std::erase_if(chosen_, [id](const StudySkillRecord& c) { return c->get_Skill_id() == id; });
    std::erase_if(sites_, [id](const Site& s) { return s.skillId == id; });
    // This must come before the id leaves noCost_, or an ability held already would lower the
    // total of the others.
    if (resDict_.contains(id) && !noCost_.contains(id)) removeCost(resDict_.at(id));
    noCost_.erase(id);
    slot->set_Skill_id(0);
    slot->set_Skill_icon(0);
    slot->set_Desc(std::string());
    slot->set_Skill_name(std::string());
    slot->set_General_id(0);
    return Removed::Done;
}

namespace {
// Keys come first, then the ids in list order, so {7: [1, 2]} becomes 7, 1, 2. The comparison in
// Changed therefore depends on order as well as content.
std::vector<int32_t> Flatten(const StudyDict& d) {
    std::vector<int32_t> out;
    for (const auto& [k, list] : d) out.push_back(k);
    for (const auto& [k, list] : d)
        if (list) out.insert(out.end(), list->begin(), list->end());
    return out;
}
}  // namespace

bool StudyEdit::Changed() const {
    if (!dict_) return false;
    return Flatten(*dict_) != Flatten(server_ ? *server_ : StudyDict{});
}

std::shared_ptr<StudyDict> StudyEdit::SaveList() const {
    auto out = std::make_shared<StudyDict>();
    if (dict_)
        for (const auto& [master, list] : *dict_) {
            if (!list) continue;
            auto placed = std::make_shared<std::vector<int32_t>>();
            // Saved abilities that were not moved have no site and are left out. Ability 345
            // placed in the second slot is sent as 2000345 under its master.
            for (int32_t v : *list)
                for (const auto& s : sites_)
                    if (s.skillId == v) {
                        placed->push_back(s.index + v);
                        break;
                    }
            if (!placed->empty()) (*out)[master] = placed;
        }
    if (!deleted_.empty()) {
        auto cleared = std::make_shared<std::vector<int32_t>>();
        // The ability part is dropped, so a removed 2000345 is sent as 2000000.
        for (int32_t v : deleted_) cleared->push_back(SlotOfSlotValue(v) * kSlotFactor);
        (*out)[0] = cleared;
    }
    return out;
}

void StudyEdit::addCost(const std::vector<CostRecord>& costs) {
    for (const auto& c : costs) {
        auto it = std::find_if(costList_.begin(), costList_.end(), [&](const CostRecord& e) {
            return ResourceKey(*e) == ResourceKey(*c);
        });
        if (it != costList_.end())
            (*it)->set_Extra_num((*it)->get_Extra_num() + c->get_Extra_num());
        else
            costList_.push_back(c->DeepCopy());
    }
}

void StudyEdit::removeCost(const std::vector<CostRecord>& costs) {
    for (const auto& c : costs) {
        auto it = std::find_if(costList_.begin(), costList_.end(), [&](const CostRecord& e) {
            return ResourceKey(*e) == ResourceKey(*c);
        });
        if (it == costList_.end()) continue;
        (*it)->set_Extra_num((*it)->get_Extra_num() - c->get_Extra_num());
        // With costs of 30 and 50 under one key the entry holds 80; taking out the first leaves
        // 50, and taking out the second removes the entry.
        if ((*it)->get_Extra_num() < 1) costList_.erase(it);
    }
}

OrderedMap<std::string, int32_t> StudyEdit::CostDict() const {
    OrderedMap<std::string, int32_t> out;
    for (const auto& c : costList_)
        if (ItemData6::GetResourceType(*c) == 1) out[ResourceKey(*c)] = c->get_Extra_num();
    return out;
}

}  // namespace qx::features::heirs
