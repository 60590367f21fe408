#pragma once
// What a battle role needs of the fight around it: the roles of the fight by instance id, the
// battle camera, the floating widgets of the fight view, and the soldier groups of the
// presentation. The fight loader and the presentation register or implement them; tests give
// their own.
#include <cstdint>
#include <string>

#include "base/Callback.h"
#include "battlerecords/QXFCameraAnimation.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "framework/QXServices.h"

namespace qx::battle {

class QXFAIRole;

// The fight's roles by the instance id of their unit (none for 0 or an unknown id).
class IQXFRoleFinder : public IService {
  public:
    virtual engine::Ref<QXFAIRole> GetRole(int32_t instanceId) = 0;
};

// The role of that instance id through the registered finder; none without a finder.
engine::Ref<QXFAIRole> FindBattleRole(int32_t instanceId);

// A soldier event sent to this many soldiers reaches every soldier of the role.
inline constexpr int kAllSoldiers = 1000;

// The battle camera, which the presentation owns: plays an action datum's camera animation (a
// shake when the record sets one). Without it a datum's camera animation does nothing.
class IQXFBattleCamera : public IService {
  public:
    virtual void PlayCameraAnimation(const com::tolvo::messages::QXFCameraAnimation& anim,
                                     engine::Ref<engine::Transform> host) = 0;
};

// One pooled floating number or text over a unit.
class IQXFBloodUI {
  public:
    virtual ~IQXFBloodUI() = default;
    // Moves the floating text up by 35 units, out of a newer value's way.
    virtual void Upward() = 0;
};

// The fight view's maker of floating widgets (template 501061000 + valType): onCreate runs when
// the widget exists (possibly later), onFinish when its rise has ended.
class IQXFBloodUIFactory : public IService {
  public:
    using OnWidget = Callback<void(engine::Ref<IQXFBloodUI>)>;
    virtual void CreateBloodUI(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                               const std::string& text, OnWidget onCreate, OnWidget onFinish) = 0;
};

enum class SoliderAction : int32_t {
    Unkown = 0,
    DIE = 1,
    HURT = 2,
    DIZZY = 3,
    UNDIZZY = 4,
    REBORN = 5,
    READY = 6,
    Reset = 7,
    Escape = 8,
    Win = 9,
};

// A soldier group around a role: its own role (on the soldier's object) and its reaction to a
// soldier event.
class IQXFSoldier {
  public:
    virtual ~IQXFSoldier() = default;
    virtual engine::Ref<QXFAIRole> Role() = 0;
    virtual void Event(SoliderAction action) = 0;
};

}  // namespace qx::battle
