/*
 * Runs one skill button from the bound skill and its unit. Dander events decide whether it is
 * usable, a press offers it to the fight loader, and an accepted press sets the queued mark, the
 * marker buffer and a short lock. Three separate lock reasons feed one locked look. The button
 * owns two material copies and two timers; a new press replaces a timer that is still running, so
 * an old one cannot end the new state early.
 */
#include "battle/presentation/hud/QXFSkillUI.h"

#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/BarShares.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "framework/QXTickHelper.h"
#include "shell/tutorial/GuideManager.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/effects/EffectTweeners.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;

void QXFSkillUI::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& skill = QXThriftData();
    auto table = RefData();
    if (!skill || !table) return;
    auto unit = QXFightLoader::Instance().GetAttackerDataResponse(skill->get_Role_instance_id());
    if (!unit) return;
    // The unit's price replaces the default of 1000. When the loader does not know the unit, the
    // method has already returned and the default stays.
    MaxDander = unit->get_Release_skill_dander();
    Ext::SetText(*table, kName, widgets::EscapeMarkup(unit->get_Role_name().value_or("")));
    // The icon and the second grey texture draw with materials of this button alone: the
    // template's are shared by every button, and the icon and grey value differ per general.
    auto iconMaterial = OwnMaterial(kIcon, iconMaterial_);
    OwnMaterial(kGrey2, grey2Material_);
    auto icon = table->GetEngineElement<widgets::Texture>(kIcon);
    // Sets the picture on the widget and on the button's own material, since the widget draws with
    // that copy.
    auto show = [icon, iconMaterial](const engine::Ref<engine::Texture2D>& texture) {
        if (iconMaterial) iconMaterial->set_mainTexture(texture);
        if (icon) icon->set_mainTexture(texture);
    };
    const int32_t iconId = unit->get_Icon();
    if (QXGeneralIconLoader::GetUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), iconId)) {
        QXGeneralIconLoader::LoadIconTexture(
            iconId, [show](engine::Ref<engine::Texture2D> texture, bool error) {
                // A failed load leaves the present picture in place.
                if (!error && texture) show(texture);
            });
    } else if (icon) {
        // The icon cache has not made this general's copy: the role icon texture instead.
        Ext::SetTexture(*table, icon, iconId, QXLResType::TextureRoleIcon,
                        Ext::OnFinish(Token(), [icon, show] {
                            if (icon) show(icon->mainTexture());
                        }));
    }
    // While the latest guide id is 1999 or lower, the trigger gets an id by which a guide can
    // point at it: general 12 becomes 500012.
    if (shell::tutorial::GuideManager::Instance().LastestGuidId() <= kLastGuideWithIds) {
        if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kTrigger))
            trigger->SetGuid(unit->get_General_id() + kGuideOffset);
    }
}

// Returns null when the widget, its material slot or the material is missing, so callers must
// check. The reference `own` is the caller's field and is updated in place.
engine::Ref<engine::Material> QXFSkillUI::OwnMaterial(int id, engine::Ref<engine::Material>& own) {
    auto table = RefData();
    auto widget =
        table ? table->GetEngineElement<widgets::Texture>(id) : engine::Ref<widgets::Texture>();
    if (!widget) return {};
    auto slot = widget->gameObject().GetComponent<QXWidgetMaterial>();
    if (!slot || !slot->material) return {};
    // The slot already draws with our copy; copying again would lose the values set on it.
    if (slot->material == own) return own;
    // First use, or the slot was given another material since: copy what it draws with now.
    if (own) engine::Destroy(engine::Ref<engine::Object>(own));
    own = engine::Material::Create(*slot->material);
    slot->material = own;
    // The widget has to be told, or it could go on drawing with the material it had before.
    widget->MarkAsChanged();
    return own;
}

// Materials made at run time are not freed with the game object, so the button destroys its copies
// itself. The fields are emptied as well, so the getters do not hand out destroyed objects.
void QXFSkillUI::_OnDestroy() {
    for (auto* own : {&iconMaterial_, &grey2Material_}) {
        if (*own) engine::Destroy(engine::Ref<engine::Object>(*own));
        *own = {};
    }
    QXRefThriftBehaviour::_OnDestroy();
}

// Looks the role up on first use and keeps it. A failed lookup is not remembered, so a button made
// before its role finds it on a later call.
engine::Ref<QXFAIRole> QXFSkillUI::Role() {
    if (!mRole) {
        if (const auto& skill = QXThriftData())
            mRole = FindBattleRole(skill->get_Role_instance_id());
    }
    return mRole;
}

void QXFSkillUI::SetIsLocked(bool v) {
    mLocked = v;
    LockLook();
}
void QXFSkillUI::SetIsLockByBuffer(bool v) {
    mLockedByBuffer = v;
    LockLook();
}
void QXFSkillUI::SetIsLockByCD(bool v) {
    mLockedByCD = v;
    LockLook();
}

void QXFSkillUI::LockLook() {
    auto table = RefData();
    if (!table) return;
    // Any one reason is enough. When the press lock runs out during a buffer lock, the button
    // stays disabled until the buffer lock ends too.
    const bool locked = mLocked || mLockedByBuffer || mLockedByCD;
    Ext::SetVisiable(*table, kLock, locked);
    Ext::SetButtonState(*table, kTrigger,
                        locked ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Repeated values are ignored, so the frequent dander events do not touch the elements again.
void QXFSkillUI::SetIsUseable(bool v) {
    if (v == mUseable) return;
    mUseable = v;
    auto table = RefData();
    if (!v && mSubscribe) {
        // The loader's queue keeps the button; its next use request drops it.
        mSubscribe = false;
        if (table) Ext::SetVisiable(*table, kQueued, false);
    }
    if (table) Ext::SetVisiable(*table, kUsable, v);
}

void QXFSkillUI::SetIsSubscribe(bool v) {
    mSubscribe = v;
    if (auto table = RefData()) Ext::SetVisiable(*table, kQueued, v);
}

// Acts on changes alone, so a repeated death event does not restart the fall animation.
void QXFSkillUI::SetIsDead(bool v) {
    if (v == mDead) return;
    mDead = v;
    auto table = RefData();
    if (!v) {
        if (table) Ext::StartAnimation(*table, kReviveAnim, false, true);
        return;
    }
    // A dead general's queued skill is withdrawn from the loader as well as from the button's own
    // look.
    if (mSubscribe) {
        SetIsSubscribe(false);
        QXFightLoader::Instance().OnCancelSubscribeSkill(engine::Ref<IQXFSkillUI>(this));
    }
    if (table) Ext::StartAnimation(*table, kFallAnim, false, true);
}

void QXFSkillUI::UpdateDander(int32_t dander) {
    // Without a price the skill reads as paid for.
    const float p = MaxDander > 0 ? Share(dander, MaxDander) : 1.0f;
    if (auto table = RefData()) {
        // The fill shows what is still missing and the grey value what is there: 250 of 1000 gives
        // p = 0.25, a fill of 0.75 and a grey value of 0.25.
        if (auto fill = table->GetEngineElementSceneObject(kFill))
            BeginTween<widgets::TweenFill>(*fill, kDanderTween, 0, 1 - p);
        for (int id : {kGrey, kGrey2})
            if (auto go = table->GetEngineElementSceneObject(id))
                TweenGray::Begin(*go, kDanderTween, 0, p);
    }
    // Compares the raw numbers and not p, so a price of 0 makes the skill usable at 0 dander.
    SetIsUseable(dander >= MaxDander);
}

// A press on a button already queued is ignored.
void QXFSkillUI::_OnFunction(int key) {
    (void)key;
    if (!mSubscribe) OnClickButton(true);
}

// Shared by real presses and by AutoUseSkill, which passes false and so gets the queueing without
// the press effect.
void QXFSkillUI::OnClickButton(bool userAction) {
    if (!mUseable) return;
    auto table = RefData();
    engine::Ref<QXFSkillUI> self(this);
    if (userAction && table) {
        Ext::SetVisiable(*table, kPressEffect, true);
        if (auto effect = table->GetEngineElement<QXFParticle>(kPressEffect)) {
            effect->Pretreat();
            effect->Replay();
        }
        // The wait can outlast the button, so the callback checks self and fetches the table anew.
        StartRoutineWaitForSeconds(kPressEffectTime, [self] {
            if (!self) return;
            if (auto t = self->RefData()) Ext::SetVisiable(*t, kPressEffect, false);
        });
    }
    // The loader may refuse the request; then no queued mark, marker or lock is set.
    if (!QXFightLoader::Instance().OnSubscribeSkill(engine::Ref<IQXFSkillUI>(this))) return;
    SetIsSubscribe(true);
    SetTagBuffer(true);
    SetIsLockByCD(true);
    // Ends the timer of an earlier press, which would otherwise lift this press's lock before its
    // second is over.
    if (cdTimer_) cdTimer_->Dispose();
    cdTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                          [self] {
                                                              if (self) self->SetIsLockByCD(false);
                                                          }),
                                     kPressLockTime, this, false);
}

// Puts the marker on the general or takes it off. Left alone, it goes after kMarkerTime.
void QXFSkillUI::SetTagBuffer(bool visible) {
    auto role = Role();
    if (!visible) {
        // The timer is stopped along with the buffer, so it cannot later remove a marker set by a
        // newer press.
        if (markerTimer_) markerTimer_->Dispose();
        markerTimer_ = nullptr;
        if (role) role->CancelBuffer(kMarkerBuffer);
        return;
    }
    // No marker is shown while skills are used automatically, or when the role cannot be found.
    if (QXFightLoader::Instance().UserAutoUseSkill() || !role) return;
    // The earlier marker goes now, so one stays at most.
    if (markerTimer_) SetTagBuffer(false);
    role->ActiveBuffer(kMarkerBuffer, QXFBufferType::Op);
    engine::Ref<QXFSkillUI> self(this);
    markerTimer_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                              [self] {
                                                                  if (self)
                                                                      self->SetTagBuffer(false);
                                                              }),
                                         kMarkerTime, this, false);
}

// Clears the queued mark; the marker buffer keeps its own timer.
void QXFSkillUI::UseSkill() { SetIsSubscribe(false); }

}  // namespace qx::battle::presentation::hud
