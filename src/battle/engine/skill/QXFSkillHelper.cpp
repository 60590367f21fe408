/*
 * Loads a role model, places it on a start cell and sends it running toward a cell of the opposite
 * team. RunAcross returns once the load is requested; placing the model and starting its move
 * happen in the load callback. As a component it runs once on awake from its own fields, and
 * player stages of skills call RunAcross directly.
 */
#include "battle/engine/skill/QXFSkillHelper.h"

#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "engine/Fields.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/toolkit/QXFActionEvent.h"

namespace qx::battle {

using engine::Ref;
using engine::Transform;

void QXFSkillHelper::RunAcross(int32_t roleId, int32_t team, int32_t startIndex, int32_t endIndex,
                               float scale, float speed, QXFMotionState state,
                               bool removeOnArrival) {
    auto record = QXFRoleMgr::Instance().GetItem(roleId);
    const int32_t model = record && record->__isset.modelId ? record->get_ModelId() : roleId;
    QXLoader::OnLoaded<engine::GameObject> onLoaded([=](Ref<engine::GameObject> go, bool error) {
        if (error || !go) return;
        auto role = go->GetComponent<QXFAIRole>();
        auto root = QXFWorldRoot::Root();
        auto from = QXFBattlePosition::GetStartPosition(team, startIndex);
        // 3 - team names the opposite side: 1 gives 2 and 2 gives 1.
        auto to = QXFBattlePosition::GetStartPosition(3 - team, endIndex);
        if (!role || !root || !from || !to) {
            // The object has been loaded by now, so it is destroyed here and not left standing
            // without a move.
            engine::Destroy(Ref<engine::Object>(go));
            return;
        }
        if (record) {
            auto data = role->Data();
            // Only a role without a record gets this one; a role that already has data keeps it.
            if (data && !data->Data()) {
                data->Host = role;
                data->SetData(record);
            }
        }
        role->PlayMotion(QXFMotionState::Run, nullptr, false, 1.0f, false);
        TransformExtension::Default(Ref<Transform>(&go->transform()), root, true);
        // Written after Default, so the cell's pose and the given scale are the values that stay.
        go->transform().set_position(from->position());
        go->transform().set_rotation(from->rotation());
        go->transform().set_localScale(engine::Vector3{scale, scale, scale});
        auto event = QXFActionEvent::Create();
        // The stop event may come much later, so the reference is tested again there before the
        // object is destroyed.
        Ref<engine::GameObject> object = go;
        QXFActionEventExtension::AddStopEvent(
            event, QXFActionEvent::OnActionEvent(
                       [object, removeOnArrival](Ref<IQXFAIRole>, const QXFActionArgs&) {
                           if (removeOnArrival && object)
                               engine::Destroy(Ref<engine::Object>(object));
                       }));
        role->Move(to->position(), event, true, false, false, state, speed, kStopDistance);
    });
    try {
        QXLoader::Load<engine::GameObject>(model, QXLResType::TemplateRole, engine::Vector3::zero(),
                                           engine::Quaternion::identity(),
                                           QXFWorldRoot::Root().Get(), onLoaded);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void QXFSkillHelper::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Speed 0 leaves the pace to the role, and false keeps the model standing where it stops.
    RunAcross(roleId, teamId, startPosition, targetPosition, 1.0f, 0.0f, QXFMotionState::Run,
              false);
}

void QXFSkillHelper::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("roleId", roleId);
    v.Field("teamId", teamId);
    v.Field("startPosition", startPosition);
    v.Field("targetPosition", targetPosition);
}

}  // namespace qx::battle
