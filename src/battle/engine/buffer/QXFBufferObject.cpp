/*
 * Hangs a battle buffer's effects and motions on a role and takes them off again. Active builds
 * the object, _OnStart asks for the effects, and each finished load adds its effect to particles_,
 * which SetVisiable, particles() and Clear then walk. An effect counts as the buffer's while it
 * sits under the parent recorded on arrival. Once Clear has set ended_, late arrivals of its own
 * effects go straight back to their pool, and _OnStart and Cancel return early.
 */
#include "battle/engine/buffer/QXFBufferObject.h"

#include <algorithm>

#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/tables/QXFBufferMgr.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"

namespace qx::battle {

using engine::Ref;

Ref<QXFBufferObject> QXFBufferObject::Active(Ref<QXFAIRole> host, int32_t bid, QXFBufferType type) {
    if (!host) return {};
    auto record = QXFBufferMgr::Instance().GetItem(bid);
    if (!record) return {};
    auto go = engine::GameObject::Create("QXFBuffer" + std::to_string(bid));
    auto& t = go->transform();
    t.SetParent(&host->transform(), false);
    t.set_localPosition(engine::Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
    t.set_localScale(engine::Vector3::one());
    go->set_layer(host->gameObject().layer());
    auto buffer = go->AddComponent<QXFBufferObject>();
    buffer->Data = std::move(record);
    buffer->bufferType = type;
    buffer->host = std::move(host);
    return buffer;
}

void QXFBufferObject::_OnStart() {
    QXBehaviour::_OnStart();
    // A buffer cleared before its first frame loads nothing and plays no motion.
    if (!Data || ended_) return;
    if (const auto& templates = Data->get_Templates()) CreateEffects(*templates, true);
    if (const auto& motion = Data->get_Motion(); motion && host) host->ProcessQXFMotion(*motion);
}

// own tells the two uses apart: start effects belong to the buffer and are tracked, while finish
// effects outlive it and are shown at once, so their callback does not touch self.
void QXFBufferObject::CreateEffects(const Effects& effects, bool own) {
    Ref<QXFBufferObject> self(this);
    for (const auto& p : effects) {
        if (!p) continue;
        const bool isWorld = p->get_IsWorld();
        Ref<engine::Transform> root = isWorld ? QXFWorldRoot::Root()
                                      : host  ? host->GetSafePosition(p->get_PositionIndex(), true)
                                              : Ref<engine::Transform>();
        // World effects hang on the world root, others on a point of the role; with neither there
        // is nowhere to put the effect.
        if (!root) continue;
        const bool hasDuration = p->__isset.duration;
        // The record holds milliseconds: 1500 becomes 1.5 seconds.
        const float duration = static_cast<float>(p->get_Duration()) / 1000.0f;
        const bool hasExtra = p->__isset.extraValue;
        const int32_t extra = p->get_ExtraValue();
        // No owner: an effect that arrives after the buffer ended still has to go back.
        QXLoader::OnLoaded<engine::GameObject> onLoaded = [=](Ref<engine::GameObject> go,
                                                              bool error) {
            if (error || !go) return;
            auto particle = SceneObjectExtension::GetComponentSafe<QXFParticle>(go);
            if (own && (!self || self->ended_)) {
                particle->PoolPush();
                return;
            }
            if (isWorld && root) {
                go->transform().set_position(root->position());
                go->transform().set_rotation(root->rotation());
                go->transform().set_localScale(engine::Vector3::one());
            }
            if (hasDuration) particle->SetLifeTime(duration);
            if (hasExtra) particle->SetExtraValue(extra);
            particle->Reduce();
            if (!own) {
                particle->SetVisiable(true);
                return;
            }
            particle->SetVisiable(self->visiable_);
            // The parent on arrival is the mark StillOurs compares with later; an effect moved
            // elsewhere stops matching.
            self->particles_.push_back({particle, go->transform().parent()});
        };
        try {
            QXLoader::Load<engine::GameObject>(
                p->get_ParticleTemplateId(), QXLResType::TemplateParticle, engine::Vector3::zero(),
                engine::Quaternion::identity(), root.Get(), std::move(onLoaded), {},
                QXLoader::DefaultPrority, true, false);
        } catch (const std::exception& e) {
            // A load that throws is logged and the loop goes on, so one bad effect does not cost
            // the others.
            XLogger::LogException(e);
        }
    }
}

bool QXFBufferObject::StillOurs(const Loaded& e) {
    return e.particle && e.root && e.particle->transform().parent() == e.root;
}

void QXFBufferObject::SetVisiable(bool v) {
    if (v == visiable_) return;
    visiable_ = v;
    for (const auto& e : particles_)
        if (StillOurs(e)) e.particle->SetVisiable(v);
}

std::vector<Ref<QXFParticle>> QXFBufferObject::particles() const {
    std::vector<Ref<QXFParticle>> out;
    for (const auto& e : particles_)
        if (StillOurs(e)) out.push_back(e.particle);
    return out;
}

void QXFBufferObject::Cancel() {
    // Clear sets ended_, so a second Cancel, or one after Clear, changes nothing.
    if (ended_) return;
    Clear();
    if (Data) {
        // A hidden buffer ends without finish effects, though its finish motion still plays.
        if (const auto& finish = Data->get_FinishTemplates(); finish && visiable_)
            CreateEffects(*finish, false);
        if (const auto& motion = Data->get_FinishMotion(); motion && host)
            host->ProcessQXFMotion(*motion);
    }
    engine::Destroy(Ref<engine::Object>(&gameObject()));
}

void QXFBufferObject::Clear() {
    ended_ = true;
    // The list is emptied before the pushes, so anything a push calls back finds no effects here.
    auto own = std::move(particles_);
    particles_.clear();
    // Back to their pools rather than destroyed, so no pool hands out a destroyed effect.
    for (const auto& e : own)
        if (StillOurs(e)) e.particle->PoolPush();
}

}  // namespace qx::battle
