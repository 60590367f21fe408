#pragma once
// The plane skill of the battle machines: launches a string of planes across the field and,
// after a set time, hands the skill's whole harm list to the battle at once.
#include <cstdint>
#include <vector>

#include "battle/engine/role/QXFAIData.h"
#include "engine/Math.h"
#include "fsm/Action.h"
#include "fsm/Setting.h"

namespace qx::battle::presentation::machines {

// One plane of a plane skill: its start cell on its own side (`from`), the cell it flies to on
// the other side (`to`), and its launch time after the state's entry (`interval`, seconds).
struct PlayerSkillData {
    ::fsm::Setting<float> scaleFactor{1.0f};  // kept for authoring; not read
    ::fsm::Setting<int> from{0};
    ::fsm::Setting<int> to{0};
    ::fsm::Setting<float> interval{0.0f};
};

// "QXProcessSkill". On entry: each plane is loaded `interval` seconds later (model: the role's
// mounts_image), `onFinish` is sent at once, and `hitTime` seconds after entry the harm the role
// holds at entry goes out as FINGHT_EFFECT_IMMED_TRIGGER_TEAM. For a defending role the `from`
// and `to` of every entry are exchanged first, in place, and stay so. The timers belong to the
// fight: they die with the battle field controller (or, without one, with the role), and one
// that comes due after the fight was cleared or restarted does nothing.
class QXProcessSkill : public ::fsm::Action {
  public:
    std::vector<PlayerSkillData> skillDatas;
    ::fsm::Setting<float> hitTime{0.0f};
    ::fsm::EventName onFinish;

    void Reset() override;
    void OnEnter() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;

    // Starts one launch timer per entry; false for a model id below 1 (nothing launched).
    bool Fire(int32_t count, int32_t modelId, bool isAttack);
    // Loads one plane and sets its course from the start cells of both sides.
    static void GenerateEnity(int32_t modelId, int32_t from, int32_t to, bool isAttack);

  private:
    engine::Ref<QXFAIData> data_;
};

}  // namespace qx::battle::presentation::machines
