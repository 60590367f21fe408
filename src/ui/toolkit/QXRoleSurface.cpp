/*
 * Drives three holders of a battle role shown outside a fight. PlayerSurface listens to the player
 * state between _OnAwake and _OnDestroy and turns each attribute change into a sprite, texture or
 * badge. RoleSurface loads a template object into tank and holds a pooled role separately in role;
 * LoadRole fills only tank, so buffers, motions and animator speed need role to be set by other
 * means. PlayerModellingItem works on whatever role is in _modelling. The last two clear their
 * reference before PoolPush, so a nested call cannot return the same role twice.
 */
#include "ui/toolkit/QXRoleSurface.h"

#include "engine/Animator.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using X = QXRefDataExtension;

// A loaded object nobody is there to hold any more goes back where it came from.
void Discard(const engine::Ref<engine::GameObject>& obj) {
    // A pooled object must go back through its own PoolPush; destroying is for objects without an
    // IPoolUnit.
    if (!obj) return;
    if (auto unit = obj->GetComponent<IPoolUnit>()) {
        unit->PoolPush();
        return;
    }
    engine::Destroy(engine::Ref<engine::Object>(obj));
}

}  // namespace

void RoleLooks::ApplyAnimatorSpeed(const engine::Ref<IQXFAIRole>& role, float speed) {
    auto obj = RoleObject(role);
    if (!obj) return;
    for (auto& animator : obj->GetComponentsInChildren<engine::Animator>(true))
        if (animator->speed != speed) animator->speed = speed;
}

void RoleLooks::PlayAnimation(const engine::Ref<IQXFAIRole>& role, QXFMotionState state,
                              Callback<void()> callback) {
    // Without a role the callback is dropped, not called.
    if (!role) return;
    auto pending = std::make_shared<Callback<void()>>(std::move(callback));
    auto event = QXFActionEvent::Create();
    // The motion may stop more than once; the caller hears the first stop only.
    QXFActionEventExtension::AddStopMotionEvent(
        event, [pending](engine::Ref<IQXFAIRole>, const QXFActionArgs&) {
            // Emptied before the call, so a callback that causes another stop finds nothing left
            // to run.
            auto once = std::move(*pending);
            *pending = nullptr;
            if (once) InvokeGuarded(once);
        });
    role->PlayMotion(state, event, false, 1, true);
}

// _OnAwake and _OnDestroy walk this same list, so each type registered is also unregistered. A
// type added here needs its own case in UpdatePlayerAttribute to show anything.
const std::vector<int32_t>& PlayerSurface::Watched() {
    static const std::vector<int32_t> watched{AttributeId(PlayerAttribute::icon),
                                              AttributeId(PlayerAttribute::player_mounts_image),
                                              AttributeId(PlayerAttribute::player_signals),
                                              AttributeId(PlayerAttribute::player_equip),
                                              AttributeId(PlayerAttribute::player_gem),
                                              AttributeId(PlayerAttribute::clan),
                                              AttributeId(PlayerAttribute::player_popularity),
                                              AttributeId(PlayerAttribute::player_plane_image)};
    return watched;
}

void PlayerSurface::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The state object is kept, so _OnDestroy unregisters from the one used here even if
    // ui::state::Player() returns another by then.
    registeredWith_ = ui::state::Player();
    if (!registeredWith_) return;
    for (int32_t type : Watched()) registeredWith_->Regist(this, type, true);
}

void PlayerSurface::_OnDestroy() {
    if (registeredWith_) {
        for (int32_t type : Watched()) registeredWith_->Unregist(this, type);
        registeredWith_ = nullptr;
    }
    QXRefBehaviour::_OnDestroy();
}

// Set again at each update, so renderers added to the role later also draw at order 1.
void PlayerSurface::Update() {
    if (role) role->SetSortingOrder(1);
}

void PlayerSurface::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                          AttributeValueType) {
    auto data = RefData();
    if (!data) return;
    const auto v = static_cast<int32_t>(AttributeNumber(value));
    switch (type) {
        case AttributeId(PlayerAttribute::clan):
            PlayerCardLooks::ShowClanBadge(*data, v);
            break;
        case AttributeId(PlayerAttribute::player_mounts_image):
            X::SetSpriteName(*data, 21, v);
            break;
        case AttributeId(PlayerAttribute::player_signals):
            X::SetSpriteName(*data, 20, v);
            break;
        case AttributeId(PlayerAttribute::player_equip):
        case AttributeId(PlayerAttribute::player_gem):
        case AttributeId(PlayerAttribute::player_popularity): {
            // Equipment goes to element 22, gem to 23 and popularity to 24. A gem value of 5 sets
            // sprite 5 on element 23, and the same 5 then decides whether it is shown.
            const int32_t id = type == AttributeId(PlayerAttribute::player_equip) ? 22
                               : type == AttributeId(PlayerAttribute::player_gem) ? 23
                                                                                  : 24;
            X::SetSpriteName(*data, id, v);
            PlayerCardLooks::ShowWhenPositive(*data, id, v);
            break;
        }
        case AttributeId(PlayerAttribute::player_plane_image):
            X::SetTexture(*data, 2, v, QXLResType::TextureUIImage);
            break;
        case AttributeId(PlayerAttribute::icon):
            X::SetTexture(*data, 3, v, QXLResType::TextureRoleHalfImage);
            break;
        default:
            break;
    }
    // Runs after every case, the default included, so the layout follows whatever was shown or
    // hidden above.
    PlayerCardLooks::Reposition(*data, 999);
}

void PlayerSurface::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("role", role);
    v.Field("notBanner", notBanner);
}

// The object arrives through onFinish, not as a return value. On an error or an empty result tank
// stays as it was and onFinish is not called.
void RoleSurface::LoadRole(int32_t roleId, OnLoaded onFinish,
                           const engine::Ref<engine::GameObject>& attach, float scaleFactor) {
    // Unlike a bare this, the reference can be tested when the load ends, by which time the
    // surface may be destroyed.
    engine::Ref<RoleSurface> self(this);
    QXLoader::Load<engine::GameObject>(
        roleId, QXLResType::TemplateRole,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, onFinish, attach, scaleFactor](const engine::Ref<engine::GameObject>& obj,
                                                  bool error) {
                if (error || !obj) return;
                if (!self) {
                    Discard(obj);
                    return;
                }
                // Set before onFinish runs, so GetTank already gives the new object inside the
                // callback.
                self->tank = obj;
                engine::Ref<engine::Transform> mount;
                if (auto data = self->RefData()) mount = data->GetEngineElementTransform(10);
                TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()),
                                            mount, true);
                if (attach) {
                    auto copy = engine::Instantiate(attach, &obj->transform(), false);
                    if (copy) {
                        // The copy's own placement is replaced in full: at the loaded object's
                        // origin, unrotated, and with the default factor of 3 at scale (3, 3, 3).
                        auto& t = copy->transform();
                        t.set_localPosition(engine::Vector3::zero());
                        t.set_localRotation(engine::Quaternion::identity());
                        t.set_localScale(engine::Vector3(scaleFactor, scaleFactor, scaleFactor));
                    }
                }
                if (onFinish) InvokeGuarded(onFinish, obj);
            }),
        {}, QXLoader::DefaultPrority, true, false);
}

void RoleSurface::ChangBufferList(const RoleBuffers& buffers) {
    if (!role) return;
    // Null buffers become an empty list, which clears the role's Normal buffers and leaves other
    // kinds such as Self. PlayerModellingItem::MountBuff ignores null instead.
    role->HandleBuffer(buffers ? *buffers : std::vector<int32_t>{}, QXFBufferType::Normal);
}

void RoleSurface::Recovery() {
    if (!role) return;
    // Speed and body are restored while the role is still held; once pushed, it belongs to the
    // pool and may go to another user.
    RoleLooks::ApplyAnimatorSpeed(role, 1);
    role->ReleaseBody();
    auto held = role;
    role = nullptr;
    held->PoolPush();
}

engine::Ref<ITankAction> RoleSurface::TankAnimation() const {
    // An inactive surface counts as having no animation, so attack, death and wheel calls do
    // nothing then.
    if (!tank || !gameObject().activeInHierarchy()) return {};
    return tank->GetComponentInChildren<ITankAction>(true);
}

void RoleSurface::PlayAttackAnimation() {
    if (auto action = TankAnimation()) action->Attack();
}

void RoleSurface::PlayDeadAnimation() {
    if (auto action = TankAnimation()) action->Die();
}

void RoleSurface::SetWheelsLater(float delay, float wheel, float track) {
    engine::Ref<RoleSurface> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self, wheel, track] {
                                                   if (!self) return;
                                                   // Looked up when the delay ends, not when the call
                                                   // is made, so the tank held at that moment is the
                                                   // one that changes speed.
                                                   auto action = self->TankAnimation();
                                                   if (!action) return;
                                                   action->SetWheelSpeed(wheel);
                                                   action->SetTrackSpeed(track);
                                               }),
                          delay, this, false);
}

void RoleSurface::StartMoveWheelSpeed() { SetWheelsLater(0.1f, 1.5f, 2.0f); }

void RoleSurface::StopMoveWheelSpeed(bool first) { SetWheelsLater(first ? 0.3f : 0.1f, 0, 0); }

void RoleSurface::_OnDestroy() {
    Recovery();
    QXRefBehaviour::_OnDestroy();
}

void RoleSurface::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("role", role);
}

void PlayerModellingItem::Init(int32_t, int32_t, int32_t, const engine::Ref<engine::Transform>&,
                               const Callback<void(engine::Ref<IQXFAIRole>)>&) {}

void PlayerModellingItem::RemoveBoxCollider() {
    auto obj = RoleObject(_modelling);
    if (!obj) return;
    for (auto& box : obj->GetComponentsInChildren<widgets::BoxCollider>(true))
        engine::Destroy(engine::Ref<engine::Object>(box));
}

void PlayerModellingItem::MountBuff(const RoleBuffers& buffers) {
    if (!_modelling || !buffers) return;
    _modelling->HandleBuffer(*buffers, QXFBufferType::Normal);
}

// A second call does nothing. Animator speed and body are left as they are; RoleSurface::Recovery
// is the one that restores both.
void PlayerModellingItem::Recycle() {
    if (!_modelling) return;
    auto held = _modelling;
    _modelling = nullptr;
    held->PoolPush();
}

// SortingOrder is read at each call, so a changed value takes effect at the next one.
void PlayerModellingItem::Renderder() {
    if (_modelling) _modelling->SetSortingOrder(SortingOrder);
}

void PlayerModellingItem::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("SortingOrder", SortingOrder);
}

}  // namespace qx
