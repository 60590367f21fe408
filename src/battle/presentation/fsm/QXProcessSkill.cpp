/*
 * Runs a plane skill as a set of timers that outlive the state which started them. OnEnter finds
 * the role and its side, has Fire set one launch timer per entry, sends the finish event and then
 * sets the timer for the hit. Each launch timer leads to GenerateEnity, which loads a plane and
 * gives it its course. The timers capture values and a FightTicket instead of the action, and they
 * check the ticket before they touch the battle.
 */
#include "battle/presentation/fsm/QXProcessSkill.h"

#include <algorithm>
#include <any>
#include <memory>
#include <utility>

#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/presentation/effects/QXFEffectLoads.h"
#include "battle/presentation/units/PlayerPlaneObject.h"
#include "engine/Debug.h"
#include "framework/IDisposableOnDestroy.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventManager.h"

namespace qx::battle::presentation::machines {

namespace {

// The fight a timer was started in: the battle field controller of that moment (none in a fight
// played without one) and the loader's cursor. The cursor only moves forward within a fight;
// clearing or restarting it puts it back to 0.
struct FightTicket {
    // Kept with hadController so that a controller which has gone since can be told from a fight
    // that never had one: with the flag set, an empty reference ends the ticket.
    engine::Ref<IQXFBattleFieldController> controller;
    bool hadController = false;
    int64_t actionId = 0;

    static FightTicket Now() {
        auto& loader = QXFightLoader::Instance();
        FightTicket t;
        t.controller = loader.Controller();
        t.hadController = static_cast<bool>(t.controller);
        t.actionId = loader.ActionId();
        return t;
    }
    // A ticket taken at cursor 12 holds at 12 or 15 and fails once the cursor is back at 0. If it
    // was taken with a controller, the loader must also still have that same one.
    bool StillOn() const {
        // Asked first so that a late timer does not create the loader just to question it.
        if (!QXFightLoader::HasInstance()) return false;
        auto& loader = QXFightLoader::Instance();
        auto now = loader.Controller();
        if (hadController && (!controller || !now || now.Get() != controller.Get())) return false;
        return loader.ActionId() >= actionId;
    }
    // The owner the timers are bound to: the controller, else the role.
    IDisposableOnDestroy* Binder(QXFAIData& role) const {
        if (controller)
            if (auto* owner = dynamic_cast<IDisposableOnDestroy*>(controller.Get())) return owner;
        return &role;
    }
};

}  // namespace

void QXProcessSkill::Reset() {
    skillDatas.clear();
    hitTime = 0.0f;
    onFinish = {};
}

void QXProcessSkill::VisitSettings(::fsm::SettingVisitor& v) {
    v.List("skillDatas", skillDatas, [](::fsm::SettingVisitor& e, PlayerSkillData& d) {
        e.Field("scaleFactor", d.scaleFactor);
        e.Field("from", d.from);
        e.Field("to", d.to);
        e.Field("interval", d.interval);
    });
    v.Field("hitTime", hitTime);
    v.Event("onFinish", onFinish);
}

void QXProcessSkill::OnEnter() {
    auto owner = this->owner();
    data_ = owner ? owner->GetComponent<QXFAIData>() : engine::Ref<QXFAIData>();
    // Without role data there is neither harm nor a model, but the event is still sent so that the
    // machine does not wait in this state.
    if (!data_) {
        engine::Debug::LogError("QXProcessSkill: the machine's object has no role data");
        SendEvent(onFinish);
        Finish();
        return;
    }
    bool isAttack = false;
    if (QXFBattleRoles::HasInstance()) {
        // The key of the player entry is the side, true for the attacker. A host that is not found
        // among the players leaves isAttack false and is handled as a defender.
        for (const auto& [key, player] : QXFBattleRoles::Instance().Players()) {
            if (player && data_->Host && player.Get() == data_->Host.Get()) {
                isAttack = key;
                break;
            }
        }
    }
    // The defender's planes fly the other way: the entries are exchanged in place and stay so.
    if (!isAttack)
        for (auto& d : skillDatas) std::swap(d.from, d.to);

    const auto& response = data_->Response();
    // A role without a response gets model 0, which Fire refuses; the finish event and the timed
    // hit still follow.
    const int32_t modelId = response ? response->get_Mounts_image() : 0;
    Fire(static_cast<int32_t>(skillDatas.size()), modelId, isAttack);
    // The event may move the machine on while this method is still running, so what follows relies
    // on data_ and on values it copies, not on the state being current.
    SendEvent(onFinish);

    // The harm of this skill as the role holds it now: a later action of the same role must not
    // lend its harm to this skill's late hit.
    const auto ticket = FightTicket::Now();
    auto harm = std::make_shared<std::vector<QXFRoleHarmData>>(data_->CurrentHarmData);
    QXTickHelper::Waitfor(
        [ticket, harm] {
            if (!ticket.StillOn()) return;
            // The whole list is packed as a single argument, so a listener has to take it out as
            // one vector of QXFRoleHarmData.
            auto input = std::make_shared<InputEventParam>(std::vector<std::any>{*harm});
            GameEventManager::Instance().Dispatch(GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM,
                                                  input);
        },
        effects::SafeTime(hitTime.Get()), ticket.Binder(*data_));
    Finish();
}

// Needs data_ to be set, since the timers may be bound to the role.
bool QXProcessSkill::Fire(int32_t count, int32_t modelId, bool isAttack) {
    if (modelId < 1) {
        engine::Debug::LogWarning("QXProcessSkill: the role has no plane model; no plane flies");
        return false;
    }
    const auto ticket = FightTicket::Now();
    // A negative count becomes 0 and one above the list is cut to its size: 5 with three entries
    // launches three.
    const auto n = std::min(static_cast<size_t>(std::max(count, 0)), skillDatas.size());
    for (size_t i = 0; i < n; ++i) {
        const auto& d = skillDatas[i];
        // Read now and captured as plain numbers, so later changes to the settings do not reach a
        // timer already set.
        const int32_t from = d.from.Get(), to = d.to.Get();
        QXTickHelper::Waitfor(
            [ticket, modelId, from, to, isAttack] {
                if (ticket.StillOn()) GenerateEnity(modelId, from, to, isAttack);
            },
            effects::SafeTime(d.interval.Get()), ticket.Binder(*data_));
    }
    return true;
}

void QXProcessSkill::GenerateEnity(int32_t modelId, int32_t from, int32_t to, bool isAttack) {
    if (!QXLoader::Loader()) return;
    auto root = QXFWorldRoot::Root();
    QXLoader::Load<engine::GameObject>(
        modelId, QXLResType::TemplateRole, engine::Vector3::zero(), engine::Quaternion::identity(),
        root.Get(),
        [modelId, from, to, isAttack](engine::Ref<engine::GameObject> plane, bool error) {
            if (error || !plane) return;
            // Fetched again because the load may finish later, when the root seen at the request
            // may no longer be the current one.
            auto layerRoot = QXFWorldRoot::Root();
            if (layerRoot) SceneObjectExtension::SetLayer(plane, layerRoot->gameObject().layer());
            auto course = plane->GetComponent<units::PlayerPlaneObject>();
            if (!course) return;
            // An attacker's entry 3 to 5 runs from cell 3 of side 1 to cell 5 of side 2. The same
            // entry for a defender arrives exchanged as 5 to 3 and runs from cell 5 of side 2 to
            // cell 3 of side 1, the same line flown backwards.
            const int32_t own = isAttack ? 1 : 2, other = isAttack ? 2 : 1;
            auto start = QXFBattlePosition::GetStartPosition(own, from);
            auto end = QXFBattlePosition::GetStartPosition(other, to);
            if (!start || !end) {
                // No course without both cells: the plane goes back rather than fly nowhere.
                engine::Debug::LogWarning("QXProcessSkill: no start cells for the plane's course");
                course->PoolPush();
                return;
            }
            course->SetStartPosition(start->position());
            course->SetEndPosition(end->position());
            course->SetPanleId(modelId);
            course->SetIsAttack(isAttack);
        },
        {}, QXLoader::MinPrority, true, true);
}

}  // namespace qx::battle::presentation::machines
