/*
 * Shows one tank model under an anchor element and keeps the state that goes with it. LoadRole
 * empties the anchor, records the wanted id and starts an asynchronous load, whose callback
 * compares that id before it uses the model. Buffers are stored as well as applied, so they reach
 * a role that arrives after them. Strength is reduced to a number in roleSize and touches no
 * model.
 */
#include "features/clanwar/battle/ClanFightSoliders.h"

#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/effects/SceneEffectBehaviours.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"

namespace qx::features::clanwar {

void ClanFightSoliders::LoadRole(int32_t tankModelId) {
    auto table = RefData();
    auto anchor =
        table ? table->GetEngineElementTransform(kAnchor) : engine::Ref<engine::Transform>();
    if (anchor && anchor->childCount() > 0)
        engine::Destroy(engine::Ref<engine::Object>(&anchor->GetChild(0)->gameObject()));
    // Recorded before the early return, so asking for 0 also makes a load still under way stale:
    // its callback finds another id and destroys its model.
    modelId_ = tankModelId;
    if (tankModelId < 1 || !anchor) return;
    anchor->set_localScale(engine::Vector3(3, 3, 3));
    anchor->set_localPosition(engine::Vector3(0, -25, -300));
    engine::Ref<ClanFightSoliders> self(this);
    QXLoader::Load<engine::GameObject>(
        tankModelId, QXLResType::TemplateRole, engine::Vector3::zero(),
        engine::Quaternion::identity(), anchor.Get(),
        QXLoader::OnLoaded<engine::GameObject>(
            [self, tankModelId](const engine::Ref<engine::GameObject>& model, bool error) {
                if (error || !model) return;
                // A newer model was asked for meanwhile: this one is stale.
                if (!self || self->modelId_ != tankModelId) {
                    engine::Destroy(model);
                    return;
                }
                if (auto turn = model->GetComponent<battle::presentation::effects::tazo_rotate>())
                    turn->set_enabled(true);
                // Buffers told before the model came.
                if (!self->buffers_.empty())
                    if (auto role = self->leader())
                        role->HandleBuffer(self->buffers_, self->bufferType_);
            }),
        {}, kPriority, true, false);
}

void ClanFightSoliders::SetHPProgress(float val, bool isInit) {
    // Comparisons with NaN are false, so it keeps this 5. Upper bounds are inclusive: 0.4 gives 2,
    // 0.41 gives 3, and 0 or less still gives 1.
    int32_t size = 5;
    if (val <= 0.2f)
        size = 1;
    else if (val <= 0.4f)
        size = 2;
    else if (val <= 0.6f)
        size = 3;
    else if (val <= 0.8f)
        size = 4;
    SetRoleSize(size, isInit);
}

void ClanFightSoliders::SetRoleSize(int32_t size, bool) { roleSize = size; }

engine::Ref<IQXFAIRole> ClanFightSoliders::leader() const {
    auto table = const_cast<ClanFightSoliders*>(this)->RefData();
    auto anchor = table ? table->ProbeEngineElement<engine::Transform>(kAnchor)
                        : engine::Ref<engine::Transform>();
    if (!anchor || anchor->childCount() == 0) return {};
    return anchor->GetChild(0)->gameObject().GetComponent<IQXFAIRole>();
}

void ClanFightSoliders::HandleBuffer(const std::vector<int32_t>& bufferIds,
                                     QXFBufferType bufferType) {
    // Replaces the former list and kind, with no merging. An empty list is still passed to a role
    // already present, whereas a model loaded later is told nothing.
    buffers_ = bufferIds;
    bufferType_ = bufferType;
    if (auto role = leader()) role->HandleBuffer(bufferIds, bufferType);
}

void RegisterSoliders() {
    // The tank models turn by the battle's own effect behaviour.
    battle::presentation::effects::Register();
    engine::ComponentTypes::RegisterOnce<ClanFightSoliders>("ClanFightSoliders");
}

}  // namespace qx::features::clanwar
