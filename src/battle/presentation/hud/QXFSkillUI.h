#pragma once
// A general's skill button on the fight HUD: fills with the general's dander, lights up when the
// skill can be used and queues it with the fight loader when pressed; while the skill waits the
// general carries the marker buffer.
#include <cstdint>
#include <memory>

#include "battle/engine/loader/FightLoaderSeams.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleListeners.h"
#include "engine/Assets.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/SkillData.h"
#include "rx/Disposable.h"

namespace qx::battle::presentation::hud {

namespace msg = ::com::tolvo::messages;

class QXFSkillUI : public QXRefThriftBehaviour<msg::SkillData>,
                   public QXFRoleSkillListener,
                   public IQXFSkillUI {
  public:
    static constexpr int kName = 1, kIcon = 2, kUsable = 3, kFill = 4, kGrey = 5, kQueued = 6,
                         kPressEffect = 7, kLock = 8, kTrigger = 9, kFallAnim = 10,
                         kReviveAnim = 11, kGrey2 = 12;
    static constexpr int32_t kDefaultMaxDander = 1000;
    static constexpr int32_t kMarkerBuffer = 13;
    static constexpr int32_t kGuideOffset = 500000;
    static constexpr int32_t kLastGuideWithIds = 1999;
    static constexpr float kPressEffectTime = 0.5f, kPressLockTime = 1.0f, kMarkerTime = 5.0f,
                           kDanderTween = 0.25f;

    int32_t MaxDander = kDefaultMaxDander;

    engine::Ref<QXFAIRole> Role();
    bool IsLocked() const { return mLocked; }
    void SetIsLocked(bool v);
    bool IsLockByBuffer() const { return mLockedByBuffer; }
    void SetIsLockByBuffer(bool v);
    bool IsLockByCD() const { return mLockedByCD; }
    void SetIsLockByCD(bool v);
    bool IsUseable() const { return mUseable; }
    void SetIsUseable(bool v);
    bool IsSubscribe() const { return mSubscribe; }
    void SetIsSubscribe(bool v);
    bool IsDead() const { return mDead; }
    void SetIsDead(bool v);
    void setDanderFull(bool full) { SetIsUseable(full); }

    void UpdateDander(int32_t dander) override;
    void UpdateDeadState(bool isDead) override { SetIsDead(isDead); }
    void UpdateSkillLockState(bool isLock) override { SetIsLockByBuffer(isLock); }

    void _OnFunction(int key) override;
    void OnClickButton(bool userAction);
    void SetTagBuffer(bool visible);

    std::shared_ptr<msg::SkillData> BoundSkillData() override { return QXThriftData(); }
    void UseSkill() override;

    // The button's own copies of the materials of textures 2 and 12 (none while the template
    // gives them none).
    engine::Ref<engine::Material> IconMaterial() const { return iconMaterial_; }
    engine::Ref<engine::Material> Grey2Material() const { return grey2Material_; }

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void LockLook();
    // Puts a copy of the material texture `id` draws with in its place, once per material it is
    // given; the copy is the button's and goes with it.
    engine::Ref<engine::Material> OwnMaterial(int id, engine::Ref<engine::Material>& own);

    engine::Ref<QXFAIRole> mRole;
    bool mLocked = false;
    bool mLockedByBuffer = false;
    bool mLockedByCD = false;
    bool mUseable = false;
    bool mSubscribe = false;
    bool mDead = false;
    engine::Ref<engine::Material> iconMaterial_;
    engine::Ref<engine::Material> grey2Material_;
    rx::DisposablePtr cdTimer_;
    rx::DisposablePtr markerTimer_;
};

}  // namespace qx::battle::presentation::hud
