/*
 * Turns a general's record into battle models and keeps them in step with it. The first fill and
 * later attribute changes both end in the create methods, which hand back the standing models,
 * raise a load counter and ask the role loader for new ones. Loaded roles arrive through callbacks
 * that compare their number with the counter, so a late answer goes to its pool instead of the
 * screen. PoolPush raises the same counters, which also turns away loads still running when the
 * screen unloads.
 */
#include "features/generals/role/GeneralRoleCreator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/AppSeams.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFAIRole.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "state/generals/GeneralAttribute.h"
#include "ui/framework/IQXSceneViewer.h"

namespace qx::features::generals {

namespace {

using A = ::qx::GeneralAttribute;

// A pooled instance that is not the model asked for (the pools handed out another one).
bool OtherModel(const engine::Ref<IQXFAIRole>& role, int32_t wanted) {
    // A role whose model id cannot be read counts as matching, so it is kept; just a readable,
    // different id rejects it.
    auto* body = dynamic_cast<battle::QXFAIRole*>(role.Get());
    if (!body) return false;
    auto data = body->Data();
    if (!data || !data->Data()) return false;
    return data->Data()->get_ModelId() != wanted;
}

// Without a mount the role is only zeroed, yet the callers still store it, so that PoolPush can
// return it later.
void Place(const engine::Ref<IQXFAIRole>& role, const engine::Ref<engine::Transform>& mount) {
    auto obj = RoleObject(role);
    if (!obj) return;
    engine::Ref<engine::Transform> t(&obj->transform());
    if (mount)
        TransformExtension::Default(t, mount, true);
    else
        TransformExtension::Zero(t);
}

}  // namespace

// Without a record this gives 0, which createGeneral takes as no image and SquadSize as no
// soldiers unless the layout sets max.
int32_t QXGeneralRoleCreator::attributeI32(int32_t attribute) const {
    const auto& record = QXThriftData();
    return record ? GeneralMgr::GetAttributeI32(*record, attribute) : 0;
}

// The layout's max wins over the record. With max 0 and a potential of 120 the result is 99; a
// negative value gives 0, so the loading loop does not run.
int32_t QXGeneralRoleCreator::SquadSize() const {
    const int32_t count = max != 0 ? max : attributeI32(static_cast<int32_t>(A::potential));
    return std::clamp(count, 0, kMaxSquad);
}

void QXGeneralRoleCreator::DoAction(const Action& action) {
    if (!action) return;
    if (general) action(*general);
    // A copy: the action may make a soldier leave.
    auto squad = soliders;
    for (auto& s : squad)
        if (s) action(*s);
}

void QXGeneralRoleCreator::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    OnRegistToPoolCtrl();
    if (!mirrorRegistered_) {
        GeneralMgr::Instance().Regist(this, false);
        mirrorRegistered_ = true;
    }
    // The mirror registration above comes first because the return for a missing table would
    // otherwise skip it.
    auto table = RefData();
    if (!table) return;
    const auto scale = static_cast<float>(ConstDict::Instance().GetI32DictValue(kMountScale, 0, 0));
    for (const auto& [id, node] : table->GetElements<engine::GameObject>()) {
        (void)node;
        if (auto t = table->GetEngineElementTransform(id)) t->set_localScale({scale, scale, scale});
    }
}

void QXGeneralRoleCreator::_OnDestroy() {
    QXRefThriftBehaviour::_OnDestroy();
    if (mirrorRegistered_) GeneralMgr::Instance().Unregist(this);
    mirrorRegistered_ = false;
}

// The flag is set only once a parent screen is found, so a call made before the object hangs under
// one can be repeated, while a repeat after success does nothing.
void QXGeneralRoleCreator::OnRegistToPoolCtrl() {
    if (poolRegistered_) return;
    if (auto screen = GetComponentInParent<IQXSceneViewer>()) {
        poolRegistered_ = true;
        screen->RegistPoolHost(this);
    }
}

void QXGeneralRoleCreator::PoolPush() {
    // Loads still on their way belong to the screen that unloaded.
    ++generalLoad_;
    ++squadLoad_;
    if (general) general->PoolPush();
    general = {};
    // The member is emptied before the first role is pushed, so code reached from a push sees no
    // soldier that is already on its way back. The clear is needed because a moved-from vector has
    // no guaranteed content.
    auto squad = std::move(soliders);
    soliders.clear();
    for (auto& s : squad)
        if (s) s->PoolPush();
}

void QXGeneralRoleCreator::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    createGeneral();
    createSoliders();
}

// The early returns come before the old model is pushed: without a table, a general mount or an
// image, the present model stays. Past them the mount is empty until the load answers.
void QXGeneralRoleCreator::createGeneral() {
    auto table = RefData();
    if (!table || !table->Exist(kGeneralMount)) return;
    const int32_t image = attributeI32(static_cast<int32_t>(A::image));
    if (image == 0) return;
    if (general) general->PoolPush();
    general = {};
    auto loader = app::Seam<IQXRoleLoader>("general model");
    if (!loader) return;
    const uint64_t load = ++generalLoad_;
    engine::Ref<QXGeneralRoleCreator> self(this);
    loader->Load(image, nullptr,
                 IQXRoleLoader::OnLoaded([self, image, load](engine::Ref<IQXFAIRole> role) {
                     if (!role) return;
                     // If the image changes twice quickly, loads 4 and 5 may both be running; the
                     // answer to 4 finds the counter at 5 and goes back to its pool. The self test
                     // comes first because the counter can be read only while the component lives.
                     if (!self || load != self->generalLoad_ || OtherModel(role, image)) {
                         role->PoolPush();
                         return;
                     }
                     auto table = self->RefData();
                     Place(role, table ? table->GetEngineElementTransform(kGeneralMount)
                                       : engine::Ref<engine::Transform>());
                     self->general = role;
                     // Buffs are applied here because updateGeneralBuffer does nothing until
                     // general is set, and a new model has not yet received them.
                     self->updateGeneralBuffer();
                 }));
}

void QXGeneralRoleCreator::createSoliders() {
    const int32_t image = attributeI32(static_cast<int32_t>(A::solider_image)) + kSoldierRoleOffset;
    const int32_t count = SquadSize();
    if (image != 0 && !soliders.empty()) {
        auto squad = std::move(soliders);
        soliders.clear();
        for (auto& s : squad)
            if (s) s->PoolPush();
    }
    if (!soliders.empty()) return;
    auto loader = app::Seam<IQXRoleLoader>("general squad");
    if (!loader) return;
    // The whole squad is loaded again: what an earlier refresh still brings is not ours.
    const uint64_t load = ++squadLoad_;
    engine::Ref<QXGeneralRoleCreator> self(this);
    for (int32_t i = 0; i < count; ++i) {
        // The mount is fixed by the loop index, not by arrival: a squad of 3 uses mounts 300, 301
        // and 302 whichever soldier loads first.
        const int32_t mountId = count * 100 + i;
        loader->Load(
            image, nullptr,
            IQXRoleLoader::OnLoaded([self, image, load, mountId](engine::Ref<IQXFAIRole> role) {
                if (!role) return;
                if (!self || load != self->squadLoad_ || OtherModel(role, image)) {
                    role->PoolPush();
                    return;
                }
                auto table = self->RefData();
                Place(role, table ? table->GetEngineElementTransform(mountId)
                                  : engine::Ref<engine::Transform>());
                // Read on arrival, so an animation set while the squad loads still applies;
                // SetAnimation itself does not touch soldiers already standing.
                role->PlayMotionId(self->animationId, nullptr, true, 1.f, false);
                self->soliders.push_back(role);
            }));
    }
}

void QXGeneralRoleCreator::updateGeneralBuffer() {
    auto table = RefData();
    if (!table || !table->Exist(kGeneralMount) || !general) return;
    const auto& record = QXThriftData();
    auto ids = record
                   ? GeneralMgr::GetAttributeI32List(*record, static_cast<int32_t>(A::equip_buffer))
                   : nullptr;
    general->HandleBuffer(ids ? *ids : std::vector<int32_t>{}, QXFBufferType::Normal);
}

// Changes for other generals arrive here too and are dropped by id. The values passed in are
// ignored, since the create methods read the record again.
void QXGeneralRoleCreator::UpdateGeneralAttribute(const AttributeValue&, const AttributeValue&,
                                                  int32_t key, int32_t attributeType,
                                                  AttributeValueType) {
    const auto& record = QXThriftData();
    if (!record || key != record->get_General_id()) return;
    auto table = RefData();
    const bool hasGeneral = table && table->Exist(kGeneralMount);
    switch (static_cast<A>(attributeType)) {
        case A::image:
            if (hasGeneral) createGeneral();
            break;
        case A::equip_buffer:
            if (hasGeneral) updateGeneralBuffer();
            break;
        case A::solider_image:
            createSoliders();
            break;
        default:
            break;
    }
}

void QXGeneralRoleCreator::VisitFields(engine::FieldVisitor& v) {
    QXRefThriftBehaviour::VisitFields(v);
    v.Field("max", max);
    v.Field("animationId", animationId);
}

void RegisterRoleCreator() {
    engine::ComponentTypes::RegisterOnce<QXGeneralRoleCreator>("QXGeneralRoleCreator");
}

}  // namespace qx::features::generals
