#pragma once
// The fight HUD, laid over the battle field while a fight plays (screens 50106 and 50107): round,
// commander panels, portraits, a bar over every unit, floating values, skill buttons with
// automatic use, the two plane slots, the skill banner, the fight log, pause, the display
// switches, skip and leave. It decides nothing about the fight: it shows what the battle field
// controller, the fight loader and the roles tell it, and turns presses into the loader's skill
// queue and requests.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "battle/engine/creation/QXFBattleRoles.h"
#include "battle/engine/loader/FightLoaderSeams.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "battle/presentation/field/FightFieldSeams.h"
#include "protocol/RpgFightResponse.h"
#include "protocol/SkillData.h"
#include "ui/framework/QXSceneViewer.h"

namespace widgets {
class Label;
}

namespace qx::battle::presentation::hud {

namespace msg = ::com::tolvo::messages;
class QXFSkillUI;
class QXFRoleUI;
class QXFBloodUI;
class FightViewPhotoItem;

class QXFightView : public QXSceneViewer<msg::RpgFightResponse>,
                    public IQXFightView,
                    public IQXFRoleViewHooks,
                    public IQXFightHud {
  public:
    static constexpr int32_t SceneId = 50106;
    static constexpr int32_t ChildSceneId = 50107;
    static constexpr int32_t BloodTemplateBase = 501061000;

    // Elements of the HUD template.
    static constexpr int kAttackerPanel = 1, kDefenderPanel = 2, kSkillGrid = 3, kSkillItem = 21,
                         kAutoToggle = 4, kDelayed = 5, kLogItem = 7, kRoundLabel = 8, kHudRoot = 9,
                         kLogTable = 12, kLogScroll = 13, kPausePanel = 14, kLogArea = 18,
                         kAutoMark = 19, kPhotoGrid = 23, kPhotoItem = 24, kWaitTip = 30,
                         kWaitTipAnim = 30, kMana = 2003, kManaFull = 2004, kShowAnim = 10,
                         kHideAnim = 11, kSlotEffect0 = 1003, kSlotEffect1 = 1004,
                         kSlotEffectTexture = 1, kSlotEffectAnim = 3, kSlot0Ready = 3001,
                         kSlot0Mask = 3002, kSlot1Ready = 4001, kSlot1Full = 4002,
                         kPhotoMark = 8766;
    static constexpr int kSwitchLog = 16, kSwitchFaster = 17, kSwitchBanner = 31,
                         kSwitchSoldiers = 32;
    static constexpr int kSkippedElements[] = {101, 102, 201, 202};
    // The plane slots' elements: 3000 + 1000 x key + offset.
    static constexpr int kSlotBase = 3000, kSlotStride = 1000, kSlotName = 4, kSlotIcon = 5,
                         kSlotIdle = 6;

    static constexpr int32_t OFF_SPRITE_ID = 16030100;
    static constexpr int32_t ON_SPRITE_ID = 16030101;
    static constexpr int32_t MaxPhotoCount = 5;
    static constexpr const char* LabelNameTemplete = "Lbl-{0}";

    // Constant-dictionary ids.
    static constexpr int32_t kRoundFormat = 10801, kSwitchTexts = 7108, kDelayMs = 10819;
    static constexpr int kLogKeep = 20;
    static constexpr float kLogStep = 0.25f, kLogScrollRepeat = 0.1f;
    // How far the log scrolls per step, in UI units (one a pixel).
    static constexpr float kLogScrollStep = 5.0f;

    // ---- properties
    int32_t Round() const { return _round; }
    void SetRound(int32_t round) override;
    static int32_t CurrentEmbattleType();
    static void SetCurrentEmbattleType(int32_t type);
    int32_t AttackCount() const { return attackCount_; }
    void SetAttackCount(int32_t count) { attackCount_ = count; }
    engine::Ref<engine::Transform> hudRoot();
    const std::vector<engine::Ref<QXFSkillUI>>& Skills() const { return skills; }
    const std::vector<engine::Ref<widgets::Label>>& FightLogs() const { return fightLogs; }
    bool CanUse() const { return _canUse; }
    bool CanUse1() const { return _canUse1; }

    // ---- the loader's view
    void SetFightScript(FightScript script) override { SetQXThriftData(std::move(script)); }
    void HideWaitTip() override;
    void SetLogVisiable(bool visible) override;
    void AutoUseSkill() override;
    void Complement() override;

    // ---- the role area's hooks
    void CreateRoleUI(engine::Ref<QXFAIRole> role) override;
    engine::Ref<QXFRoleSkillListener> GetSkillUI(int32_t roleInstanceId) override;
    engine::Ref<QXFSkillUI> GetSkillButton(int32_t roleInstanceId);

    // ---- what the battle field controller drives
    void TweenVisable(bool visible, bool immediate, Callback<void()> callback) override;
    void PlaySkillUIAnimation(std::shared_ptr<msg::FightActionResponse> action,
                              Callback<void()> onFinish) override;
    void PlaySkillUIAnimation(std::shared_ptr<msg::SkillData> skill, Callback<void()> onFinish);
    void AddLog(const std::vector<std::string>& lines) override;
    void SetSkillTagBuffer(int32_t roleInstanceId, bool tagged) override;
    void ShowRoleBar(engine::Ref<QXFAIRole> role) override;

    // ---- floating values, panels, portraits, buttons
    void CreateBloodUI(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                       const std::string& text, IQXFBloodUIFactory::OnWidget onCreate,
                       IQXFBloodUIFactory::OnWidget onFinish);
    void ProcessQXFPlayerUI();
    void TapPhoto(engine::Ref<QXFRoleUI> friendUI, engine::Ref<QXFAIRole> avatar);
    void OnSkip();
    void SetState(int32_t type, bool isInit);
    void SetCDMask(float v);
    void PlaneMpChange(float f);
    void _OnFunction(int keyCode) override;

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnCallFadeOut() override {}
    void _OnDestroy() override;

  private:
    IQXRefData* Table();
    void CooldownTick();
    void ShowNextLog();
    bool LogLabelInside(const engine::Ref<widgets::Label>& label);
    void UsePlaneSlot(int32_t key);
    void Freeze(bool frozen);
    // The banner element for that role and skill type, or none.
    engine::Ref<class QXFSkillAnimationUI> Banner(const engine::Ref<QXFAIRole>& role,
                                                  int32_t skillType);
    Callback<void()> Unfreezing(Callback<void()> onFinish);
    IQXFBattleField* Field();

    std::vector<engine::Ref<QXFSkillUI>> skills;
    int32_t _round = -1;
    std::map<int32_t, std::shared_ptr<msg::SkillData>> _uiSkillDict;
    float _skillCD = 0;
    bool _canUse = true;
    bool _canUse1 = false;
    int32_t attackCount_ = 0;
    int32_t labelIndex = 0;
    std::vector<engine::Ref<widgets::Label>> fightLogs;
    std::vector<std::string> cacheLogs;
    bool _isAdding = false;
    std::map<int32_t, bool> _toggleBoolDict;
    engine::Ref<QXFRoleUI> _tapPhoto;
    engine::Ref<QXFAIRole> _avatar;
    // Clock freezes this screen holds (pause, banners); a screen that goes gives them back.
    int frozen_ = 0;
};

// Serves the roles' floating widgets from the fight view the loader holds; nothing without one.
class FightViewBloodFactory final : public IQXFBloodUIFactory {
  public:
    void CreateBloodUI(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                       const std::string& text, OnWidget onCreate, OnWidget onFinish) override;
};

}  // namespace qx::battle::presentation::hud
