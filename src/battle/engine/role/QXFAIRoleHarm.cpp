/*
 * Turns a fight response into queues of hits, one queue for each attack target, and applies those
 * hits to the roles they name. PreprocessHarm fills harms_, splitting an entry's damage over the
 * hits its piece asks for. Each ProcessHarm call then takes one hit off the front of a piece's
 * queue and passes its entries to HandleBuffer and Harm on the struck roles. If harms_ is empty,
 * ProcessHarm fires onHarmExtend instead, so the queues have to be filled first. ProcessHarmData
 * applies a single entry directly and reports a death through a callback.
 */
#include <algorithm>
#include <climits>

#include "base/Exception.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battlerecords/QXFActionPiece.h"
#include "engine/Random.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"

namespace qx::battle {

namespace {

// The 64-bit value wins whenever it is set, even if it is 0.
int64_t DamageOf(const msg::HarmTargetResponse& h) {
    return h.__isset.damageHp_long ? h.get_DamageHp_long() : h.get_DamageHp();
}

// Looks at the values and not at the set flags, so damage explicitly sent as 0 counts as none.
bool CarriesDamage(const msg::HarmTargetResponse& h) {
    return h.get_DamageHp() != 0 || h.get_DamageHp_long() != 0;
}

// The values one harm entry sets on the role's data: HP (or defence), dander and attributes.
void ApplyHarmValues(QXFAIData& data, const msg::HarmTargetResponse& response) {
    const auto& set = response.__isset;
    // HP and defence exclude each other: an entry with damage leaves defence alone, and one
    // without damage changes defence unless its type is 1.
    if (CarriesDamage(response)) {
        data.SetHp(response);
    } else if (response.get_DefenseType() != 1) {
        data.SetDefense(response.get_DefenseType(), set.defenseValue_long
                                                        ? response.get_DefenseValue_long()
                                                        : response.get_DefenseValue());
    }
    if (set.targetDander) data.SetDander(response.get_TargetDander());
    if (set.attribute_list && response.get_Attribute_list())
        data.UpdateAttribute(*response.get_Attribute_list());
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// From a (inclusive) toward b (exclusive), upward or downward; a when they are equal.
int64_t DrawToward(int64_t a, int64_t b) {
    if (a == b) return a;
    // The distance is capped because Range takes an int. From 10 toward 12 the width is 2 and the
    // offset 0 or 1, giving 10 or 11; from -10 toward -12 it gives -10 or -11.
    int width = static_cast<int>(std::min<int64_t>(a < b ? b - a : a - b, INT_MAX));
    int64_t offset = engine::Random::Range(0, width);
    return a < b ? a + offset : a - offset;
}

// Used for the hits before the last. It leaves out death, buffers, dander, defence and attributes,
// so these do not take effect while hits are still to come.
std::shared_ptr<msg::HarmTargetResponse> PartialClone(const msg::HarmTargetResponse& h) {
    auto c = std::make_shared<msg::HarmTargetResponse>(h.get_TargetObjectID());
    c->set_DamageType(h.get_DamageType());
    c->set_DamageHp(h.get_DamageHp());
    c->set_MaxAddHp(h.get_MaxAddHp());
    c->set_Object_hp(h.get_Object_hp());
    if (h.__isset.target) c->set_Target(h.get_Target());
    return c;
}

// Used for the last hit, which brings the entry's side effects along with the rest of its damage.
std::shared_ptr<msg::HarmTargetResponse> FullClone(const msg::HarmTargetResponse& h) {
    auto c = PartialClone(h);
    const auto& set = h.__isset;
    if (set.targetDander) c->set_TargetDander(h.get_TargetDander());
    if (set.dead) c->set_Dead(h.get_Dead());
    if (set.bufferList) c->set_BufferList(h.get_BufferList());
    if (set.changeDander) c->set_ChangeDander(h.get_ChangeDander());
    if (set.defenseType) c->set_DefenseType(h.get_DefenseType());
    if (set.defenseValue) c->set_DefenseValue(h.get_DefenseValue());
    if (set.maxHp) c->set_MaxHp(h.get_MaxHp());
    if (set.attribute_list) c->set_Attribute_list(h.get_Attribute_list());
    return c;
}

}  // namespace

// Rebuilds CurrentHarmData from the current skill. Each element pairs a deep copy of a target with
// that copy's own harm list, so work on them leaves the skill's runtime data alone. SplitHarmDatas
// runs even when there was nothing to copy.
void QXFAIRole::PreSkillHarmData() {
    auto data = Data();
    data->CurrentHarmData.clear();
    const auto& action = data->CurrentSkillRunTimeData;
    if (action && action->get_AttackTargetList()) {
        for (const auto& target : *action->get_AttackTargetList()) {
            if (!target) continue;
            auto copy = target->DeepCopy();
            data->CurrentHarmData.push_back({copy, copy->get_HarmTargetList()});
        }
    }
    data->SplitHarmDatas();
}

// Queue i belongs to target i and takes its hit count from piece i. Example with 3 hits, damage
// -100 and 400 HP left afterwards: HP starts at 500, the first two hits draw -20 to -24 each, say
// -20 and -24, leaving 480 and 456, and the last takes -56 and leaves 400.
void QXFAIRole::PreprocessHarm(const msg::QXFAction& action,
                               const msg::FightActionResponse& response) {
    // Cleared before the early return, so a response without targets drops the previous action's
    // hits as well.
    harms_.clear();
    const auto& targets = response.get_AttackTargetList();
    if (!targets) return;
    const auto& pieces = action.get_Items();
    for (size_t i = 0; i < targets->size(); ++i) {
        const auto& target = (*targets)[i];
        HarmRecords list = target && target->get_HarmTargetList()
                               ? target->get_HarmTargetList()
                               : std::make_shared<std::vector<HarmRecord>>();
        // Stays 0 when no piece matches the target. The loop over k then does not run, and the
        // whole damage goes out as one hit.
        int32_t n = 0;
        if (pieces && i < pieces->size() && (*pieces)[i]) n = (*pieces)[i]->get_HarmSum();
        std::deque<HarmRecords> queue;
        if (n == 1) {
            queue.push_back(list);
        } else {
            // The split draws on the 64-bit damage when the entry has it, and each hit carries
            // the HP left after it, so HP steps down hit by hit to the entry's own.
            auto last = std::make_shared<std::vector<HarmRecord>>();
            std::vector<int64_t> rest, hpBefore;
            for (const auto& h : *list) {
                last->push_back(FullClone(*h));
                int64_t damage = DamageOf(*h);
                int64_t after =
                    h->__isset.object_hp_long ? h->get_Object_hp_long() : h->get_Object_hp();
                rest.push_back(damage);
                // Damage is negative for a loss, so subtracting it from the HP left gives the HP
                // before the first hit.
                hpBefore.push_back(after - damage);
                last->back()->set_DamageHp_long(damage);
                last->back()->set_Object_hp_long(after);
                if (h->__isset.maxHp_long) last->back()->set_MaxHp_long(h->get_MaxHp_long());
            }
            for (int32_t k = 0; k + 1 < n; ++k) {
                auto hit = std::make_shared<std::vector<HarmRecord>>();
                for (size_t j = 0; j < last->size(); ++j) {
                    int64_t d = DamageOf(*(*list)[j]);
                    // The n - 1 early parts are each at most 1/(n + 1) of the damage, so the
                    // remainder keeps its sign. Division truncates toward zero: damage -3 over 3
                    // hits draws 0 twice and leaves -3 to the last.
                    int64_t part = DrawToward(d / (n + 2), d / (n + 1));
                    auto clone = PartialClone(*(*last)[j]);
                    clone->set_DamageHp(Narrow(part));
                    clone->set_DamageHp_long(part);
                    rest[j] -= part;
                    hpBefore[j] += part;
                    clone->set_Object_hp(Narrow(hpBefore[j]));
                    clone->set_Object_hp_long(hpBefore[j]);
                    hit->push_back(std::move(clone));
                }
                queue.push_back(std::move(hit));
            }
            // The last hit takes what the draws left over, so the parts add up to the entry's
            // damage exactly. Its HP is already the entry's final value.
            for (size_t j = 0; j < last->size(); ++j) {
                (*last)[j]->set_DamageHp(Narrow(rest[j]));
                (*last)[j]->set_DamageHp_long(rest[j]);
            }
            queue.push_back(std::move(last));
        }
        harms_[static_cast<int>(i)] = std::move(queue);
    }
}

int QXFAIRole::QueuedHits(int pieceIndex) const {
    auto it = harms_.find(pieceIndex);
    return it == harms_.end() ? 0 : static_cast<int>(it->second.size());
}

// A used-up queue stays in harms_, so further calls for that piece return quietly and do not fall
// back to onHarmExtend. An index that was never queued throws, and the handler below logs it.
void QXFAIRole::ProcessHarm(int pieceIndex) {
    if (harms_.empty()) {
        InvokeGuarded(onHarmExtend);
        return;
    }
    try {
        auto it = harms_.find(pieceIndex);
        if (it == harms_.end())
            throw KeyNotFoundException("No harm queued for piece " + std::to_string(pieceIndex));
        auto& queue = it->second;
        if (queue.empty()) return;
        // Taken off the queue before it is applied, so an exception in an entry does not make the
        // same hit play again.
        HarmRecords hit = std::move(queue.front());
        queue.pop_front();
        for (const auto& entry : *hit) {
            if (!entry) continue;
            auto role = FindBattleRole(entry->get_TargetObjectID());
            if (!role) continue;
            // Buffers are synced before the harm, so a killing entry clears the ones just started.
            // A list that is set but empty ends the Normal buffers.
            if (entry->__isset.bufferList && entry->get_BufferList())
                role->HandleBuffer(*entry->get_BufferList(), QXFBufferType::Normal);
            role->Harm(*entry, false, true);
        }
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

// Sets values first, then death, then dander. A role whose data already says dead takes the death
// path again, even if this entry has no dead flag.
void QXFAIRole::Harm(const msg::HarmTargetResponse& response, bool isLastHarm, bool playMotion) {
    (void)isLastHarm;
    auto data = Data();
    const auto& set = response.__isset;
    ApplyHarmValues(*data, response);
    if (set.dead) data->SetIsDead(response.get_Dead());
    if (data->IsDead()) {
        // An empty list with All cancels every buffer and refreshes the skill lock before the
        // death is played.
        HandleBuffer({}, QXFBufferType::All);
        Dead(0, nullptr);
        return;
    }
    if (set.targetDander) data->Dander = response.get_TargetDander();
    if (set.changeDander) data->SetSkillDander(response.get_ChangeDander());
    // Negative damage is a loss, so healing does not trigger the hurt event. Hits from ProcessHarm
    // pass playMotion as true and skip it too.
    if (DamageOf(response) < 0 && !playMotion) SoliderEvent(SoliderAction::HURT, kAllSoldiers);
}

void QXFAIRole::ProcessHarmData(const msg::HarmTargetResponse& response,
                                const Callback<void(engine::Ref<QXFAIRole>, int32_t)>& callBack) {
    auto data = Data();
    const auto& set = response.__isset;
    ApplyHarmValues(*data, response);
    // Stricter than Harm: the dead flag counts only once HP is below 1. An entry marked dead while
    // Hp is 30 leaves the role alive.
    if (set.dead) data->SetIsDead(response.get_Dead() && data->Hp < 1);
    if (data->IsDead()) {
        HandleBuffer({}, QXFBufferType::All);
        // The caller gets the role and -1 and handles the death; Dead is not called here.
        InvokeGuarded(callBack, Self(), -1);
        return;
    }
    if (set.targetDander) data->Dander = response.get_TargetDander();
    if (set.changeDander) data->SetSkillDander(response.get_ChangeDander());
}

}  // namespace qx::battle
