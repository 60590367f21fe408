/*
 * Builds and recycles the runtime copies of configured actions and skills. An action holds pieces
 * and a piece holds data; GetRuntimeData takes each level from its own pool, and
 * ReleaseRuntimeData gives them back from the inside out. The pool callbacks attach a list when an
 * object is taken and detach it when it is returned, so a null list marks an action or piece as
 * given back. An object must not be used after its release, since the pool may hand it out again.
 */
#include "battle/engine/tables/QXFActionMgr.h"

#include <vector>

#include "base/StaticReset.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFRTActionData.h"
#include "battlerecords/QXFRTActionPiece.h"
#include "framework/CollectionPools.h"
#include "framework/ObjectPool.h"
#include "protocol/AttackTarget.h"

namespace qx::battle {

namespace msg = com::tolvo::messages;

namespace {

using PieceList = core::ListPool<std::shared_ptr<msg::QXFRTActionPiece>>;
using DataList = core::ListPool<std::shared_ptr<msg::QXFRTActionData>>;

// A list given back is emptied by its pool and may be handed to another holder, so the holder
// lets go of it at once.
struct RuntimePools {
    core::ObjectPool<msg::QXFRTAction> actions{
        [](msg::QXFRTAction& action) { action.set_Items(PieceList::Get()); },
        [](msg::QXFRTAction& action) {
            // The list goes back before the pointer is cleared, because the pointer is the only
            // way to reach it here.
            PieceList::Release(action.get_Items());
            action.set_Items(nullptr);
        }};
    core::ObjectPool<msg::QXFRTActionPiece> pieces{[](msg::QXFRTActionPiece& piece) {
                                                       // GetRuntimeData sets a target only for pieces that
                                                       // have an entry in the response, so without this a
                                                       // reused piece would keep the target of its last
                                                       // use.
                                                       piece.set_TargetInstanceId(0);
                                                       piece.set_Items(DataList::Get());
                                                   },
                                                   [](msg::QXFRTActionPiece& piece) {
                                                       DataList::Release(piece.get_Items());
                                                       piece.set_Items(nullptr);
                                                   }};
    // Processed belongs to a single playing, so it starts false on every take; dropping the datum
    // on return keeps an idle object from holding on to it.
    core::ObjectPool<msg::QXFRTActionData> data{
        [](msg::QXFRTActionData& datum) { datum.set_Processed(false); },
        [](msg::QXFRTActionData& datum) { datum.set_Data(nullptr); }};
    // Only the tags need resetting, as GetRuntimeData sets the skill and the piece index on every
    // take.
    core::ObjectPool<msg::QXFRTSkill> skills{[](msg::QXFRTSkill& skill) {
                                                 skill.set_NextTag(false);
                                                 skill.set_ReleaseTag(false);
                                             },
                                             nullptr};
};

// Made on first use; a statics reset starts them afresh.
RuntimePools& Pools() {
    static std::unique_ptr<RuntimePools> pools;
    // Being static itself, the registration is made once, on the first call. The reset destroys
    // the pools, so a reference obtained from Pools must not be kept across it.
    static StaticResetRegistration reset([] { pools.reset(); });
    if (!pools) pools = std::make_unique<RuntimePools>();
    return *pools;
}

core::ObjectPool<msg::QXFRTAction>& ActionPool() { return Pools().actions; }
core::ObjectPool<msg::QXFRTActionPiece>& PiecePool() { return Pools().pieces; }
core::ObjectPool<msg::QXFRTActionData>& DataPool() { return Pools().data; }
core::ObjectPool<msg::QXFRTSkill>& SkillPool() { return Pools().skills; }

}  // namespace

std::shared_ptr<msg::QXFRTAction> QXFActionMgr::GetRuntimeData(
    const std::shared_ptr<msg::QXFAction>& action, int32_t pieceCount,
    const std::shared_ptr<msg::FightActionResponse>& response) {
    if (!action) return nullptr;
    auto runtime = ActionPool().Get();
    runtime->set_Id(action->get_Id());
    // The pool's take callback has just attached this list, which is why it can be dereferenced
    // without a check.
    auto& pieces = *runtime->get_Items();
    if (const auto& configured = action->get_Items()) {
        int32_t index = 0;
        for (const auto& piece : *configured) {
            auto copy = PiecePool().Get();
            copy->set_Index(index++);
            // A null configured piece still gets a runtime piece with zero values; skipping it
            // would shift the later pieces against their indices and targets.
            copy->set_HarmSum(piece ? piece->get_HarmSum() : 0);
            copy->set_Duration(piece ? piece->get_Duration() : 0);
            if (piece && piece->get_Items()) {
                auto& data = *copy->get_Items();
                for (const auto& datum : *piece->get_Items()) {
                    auto runtimeDatum = DataPool().Get();
                    // The configured datum is paired with a Processed flag of the runtime object,
                    // so progress is tracked outside the configuration.
                    runtimeDatum->set_Data(datum);
                    data.push_back(std::move(runtimeDatum));
                }
            }
            pieces.push_back(std::move(copy));
        }
    }
    if (response && response->get_AttackTargetList()) {
        const auto& targets = *response->get_AttackTargetList();
        for (int32_t i = 0; i < pieceCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // The shortest of the three bounds wins: a pieceCount of 3 with 2 pieces and 5 targets
            // fills 2. A count of zero or less fills none, and a piece with a null target entry
            // keeps the id 0.
            if (at >= pieces.size() || at >= targets.size()) break;
            if (targets[at]) pieces[at]->set_TargetInstanceId(targets[at]->get_TargetObjectID());
        }
    }
    return runtime;
}

void QXFActionMgr::ReleaseRuntimeData(const std::shared_ptr<msg::QXFRTAction>& action) {
    // Given back already: its list went back with it.
    if (!action || !action->get_Items()) return;
    for (const auto& piece : *action->get_Items()) {
        // A piece without a list has been given back already and is skipped, so it does not enter
        // the pool twice.
        if (!piece || !piece->get_Items()) continue;
        for (const auto& datum : *piece->get_Items())
            if (datum) DataPool().Release(datum);
        // The piece follows its data because releasing it returns the list the inner loop walks.
        // The action comes last for the same reason.
        PiecePool().Release(piece);
    }
    ActionPool().Release(action);
}

std::shared_ptr<msg::QXFRTSkill> QXFActionMgr::GetRuntimeData(
    const std::shared_ptr<msg::QXFSkill>& skill, int32_t pieceIndex) {
    // Unlike the action overload, a null skill still yields a runtime object; CurrentStage then
    // finds no data and returns null.
    auto runtime = SkillPool().Get();
    runtime->set_Data(skill);
    runtime->set_PieceIndex(pieceIndex);
    return runtime;
}

void QXFActionMgr::ReleaseRuntimeData(const std::shared_ptr<msg::QXFRTSkill>& skill) {
    SkillPool().Release(skill);
}

// Made less idle is what is still in use: 8 made and 5 idle leave 3 to be released. Asking for the
// counts creates the pools if they do not exist yet.
RuntimePoolCounts QXFActionMgr::PoolCounts() {
    RuntimePoolCounts counts;
    counts.actionsMade = ActionPool().countAll();
    counts.actionsIdle = ActionPool().countInactive();
    counts.piecesMade = PiecePool().countAll();
    counts.piecesIdle = PiecePool().countInactive();
    counts.dataMade = DataPool().countAll();
    counts.dataIdle = DataPool().countInactive();
    counts.skillsMade = SkillPool().countAll();
    counts.skillsIdle = SkillPool().countInactive();
    return counts;
}

}  // namespace qx::battle
