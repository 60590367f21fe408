/*
 * Declares a bar that learns about its unit by two routes: the bound record gives the icon and
 * first mana value, and the role given to SetRole gives team, kind and medals. Later changes come
 * in through the two listener interfaces. Floating values need both the role and the target, so
 * the owner sets these before passing the bar on as a listener. OnPoolPush drops them again.
 */
#pragma once
// The bar over a general (or another unit) on the field: icon, hit points, dander or mana, medals,
// death and revival looks, and the floating values of its changes. A pooled UI component
// (template 501061020) made by the fight HUD and bound to the unit's record.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleListeners.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/FightFriendDataResponse.h"
#include "widgets/FollowTarget.h"

namespace qx::battle::presentation::hud {

namespace msg = ::com::tolvo::messages;

class QXFRoleUI : public QXRefThriftPoolBehaviour<msg::FightFriendDataResponse>,
                  public QXFRoleUIListener,
                  public QXFRoleDeadStateView {
  public:
    static constexpr int32_t TemplateId = 501061020;
    // The mana that fills the slider; UpdateMP divides by it.
    static constexpr int32_t maxMp = 1000;
    // Element ids in the bar's template. They must match the template, since the code finds its
    // widgets by these numbers.
    static constexpr int kIcon = 1, kTint = 2, kHp = 3, kAlive = 5, kAlive2 = 7, kFrame = 8,
                         kDander = 9, kDeathAnim = 10, kReviveAnim = 11, kMedalSprite = 35,
                         kMedalLabel = 36, kFade1 = 55, kFade2 = 56, kExploit = 90, kHonour = 91,
                         kExploitTrait = 92, kHonourTrait = 93, kMedalFrame = 94, kLocation = 8766;
    static constexpr int32_t kGeneralFrameTeam1 = 18060070, kGeneralFrameOther = 18060080,
                             kUnitFrame = 18060050;
    // Dictionary keys in ConstDict: the first maps a medal level to a sprite id, the second a
    // trait to a sprite name.
    static constexpr int32_t kMedalSprites = 100053, kTraitSprites = 1000141;
    // Value types of the floating values.
    static constexpr int32_t kDamageBase = 100, kDefenseBase = 200, kDanderDown = 111,
                             kDanderUp = 113, kDamage18 = 705, kAttributeText = 700;
    // The delay handed to the role with each attribute text.
    static constexpr float kAttributeWait = 0.65f;

    engine::Ref<engine::Transform> _Target() const { return mTarget; }
    // The transform at which the floating values are raised.
    void set_Target(engine::Ref<engine::Transform> target) { mTarget = std::move(target); }
    engine::Ref<QXFAIRole> Role() const { return _role; }
    bool IsDead() const { return _isDead; }
    engine::Ref<widgets::FollowTarget> FollowWidget() const { return _followTarget; }
    // Hands the widget to the bar, which destroys it in OnPoolPush; the caller must not count on
    // it after that.
    void SetFollowWidget(engine::Ref<widgets::FollowTarget> follow) { _followTarget = follow; }

    void SetRole(engine::Ref<QXFAIRole> role);
    void UpdateDeadState(bool isDead, bool isSpring) override;
    // Switches kAlive2 alone, whereas SetVisiable2 switches kAlive alone. A change of death state
    // sets both together.
    void SetVisiable(bool visible);
    void SetVisiable2(bool visible);
    void LocationFlag(bool isShow);
    void CreateHint(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                    float delay, const std::string& text);
    void CreateHint2(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                     const std::string& text);

    void UpdateHp(int64_t realHp, int64_t maxHp, int64_t change, int8_t damageType,
                  int8_t defenseType, int64_t defenseValue, int64_t revertHP) override;
    void UpdateDander(int32_t dander, int32_t maxDander, int32_t change) override;
    void UpdateSkillDander(int32_t changeDander) override;
    void UpdateDefense(int8_t defenseType, int64_t defenseValue) override;
    void UpdateAttributeList(const std::vector<std::string>& attributeList) override;
    void UpdateMP(int32_t mp) override;

    void OnPoolPush() override;

  protected:
    void _OnInit() override;

  private:
    void Float(int64_t val, int32_t valType);
    void ShowAlive(bool alive);

    engine::Ref<engine::Transform> mTarget;
    // Null until SetRole and again after OnPoolPush; the hint methods do nothing while it is null.
    engine::Ref<QXFAIRole> _role;
    bool _isDead = false;
    // May be null. UpdateDeadState then looks for the component on the game object.
    engine::Ref<widgets::FollowTarget> _followTarget;
};

}  // namespace qx::battle::presentation::hud
