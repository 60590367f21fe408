#pragma once
// 3D displays of a role outside of battle: the local player's role, a loaded role or war
// machine, and a plain holder of a player's model.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "engine/Fields.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx {

using RoleBuffers = std::shared_ptr<std::vector<int32_t>>;

// What both displays do with the role they hold.
struct RoleLooks {
    // Every animator under the role whose speed differs takes `speed`.
    static void ApplyAnimatorSpeed(const engine::Ref<IQXFAIRole>& role, float speed);
    // Plays the motion; `callback` runs at the first stop only. Nothing without a role.
    static void PlayAnimation(const engine::Ref<IQXFAIRole>& role, QXFMotionState state,
                              Callback<void()> callback);
};

// The local player's role: follows the player's own badge, mount, banner, equipment, gem,
// popularity, aircraft and portrait. Texture 1 / sprite 100 badge, 20 to 24 sprites, texture 2
// aircraft, texture 3 portrait, 999 the layout.
class PlayerSurface : public QXRefBehaviour, public IPlayerUpdateListener {
  public:
    Callback<void()> CallBack;
    engine::Ref<IQXFAIRole> role;
    bool notBanner = false;

    engine::Ref<IQXFAIRole> GetModel() const { return role; }
    // Forgets the role; it stays out of its pool.
    void SetNull() { role = nullptr; }
    void ApplyAnimatorSpeed(float speed) { RoleLooks::ApplyAnimatorSpeed(role, speed); }
    void PlayAnimation(QXFMotionState state, Callback<void()> callback) {
        RoleLooks::PlayAnimation(role, state, std::move(callback));
    }

    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;
    void VisitFields(engine::FieldVisitor& v) override;

    // The attributes the surface follows, in registration order.
    static const std::vector<int32_t>& Watched();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void Update() override;

  private:
    std::shared_ptr<IUIPlayerState> registeredWith_;
};

// Loads a role or war-machine template under element 10 and animates it.
class RoleSurface : public QXRefBehaviour {
  public:
    using OnLoaded = Callback<void(engine::Ref<engine::GameObject>)>;

    engine::Ref<IQXFAIRole> role;
    engine::Ref<engine::GameObject> tank;

    // A copy of attach goes under the loaded object at a uniform scale of scaleFactor.
    void LoadRole(int32_t roleId, OnLoaded onFinish,
                  const engine::Ref<engine::GameObject>& attach = {}, float scaleFactor = 3);
    engine::Ref<IQXFAIRole> GetModel() const { return role; }
    engine::Ref<engine::GameObject> GetTank() const { return tank; }
    void SetNull() { role = nullptr; }
    void SetTankNull() { tank = nullptr; }
    void ChangBufferList(const RoleBuffers& buffers);
    void PlayAnimation(QXFMotionState state, Callback<void()> callback) {
        RoleLooks::PlayAnimation(role, state, std::move(callback));
    }
    void ApplyAnimatorSpeed(float speed) { RoleLooks::ApplyAnimatorSpeed(role, speed); }
    // Gives the role back to its pool, moving again; the loaded object stays.
    void Recovery();
    void PlayAttackAnimation();
    void PlayDeadAnimation();
    // Wheels and tracks run after 0.1 s.
    void StartMoveWheelSpeed();
    // Wheels and tracks stop after 0.3 s (first) or 0.1 s.
    void StopMoveWheelSpeed(bool first);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnDestroy() override;

  private:
    engine::Ref<ITankAction> TankAnimation() const;
    void SetWheelsLater(float delay, float wheel, float track);
};

// Holds a player's model for its owner.
class PlayerModellingItem : public QXBehaviour {
  public:
    engine::Ref<IQXFAIRole> _modelling;
    int32_t SortingOrder = 1;

    // Builds nothing and never calls back: which model the values make is not settled.
    void Init(int32_t image, int32_t mountsImage, int32_t signals,
              const engine::Ref<engine::Transform>& parent,
              const Callback<void(engine::Ref<IQXFAIRole>)>& onFinish);
    void RemoveBoxCollider();
    void MountBuff(const RoleBuffers& buffers);
    void Recycle();
    // Owners call it every frame.
    void Renderder();

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace qx
