/*
 * Runs the fight screen: it fills panels, skill buttons, plane slots and switches from the fight
 * record, then answers calls and key presses during the fight. _OnInit prepares the state that the
 * later methods read, such as the slot dictionary and the switch values. CreateRoleUI connects
 * each unit's data to a listener, through which its changes reach a bar or a side panel. Skill
 * banners and the pause hold the game clock through one counter, frozen_. The log shows its lines
 * one at a time, each step starting the next.
 */
#include "battle/presentation/hud/QXFightView.h"

#include "base/Format.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/hud/FightViewPhotoItem.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "battle/presentation/hud/QXFPlayerUI.h"
#include "battle/presentation/hud/QXFRoleUI.h"
#include "battle/presentation/hud/QXFSkillAnimationUI.h"
#include "battle/presentation/hud/QXFSkillUI.h"
#include "data/ConstDict.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "widgets/Controls.h"
#include "widgets/FollowTarget.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;
using engine::Ref;

namespace {
// Shared by the whole program and not held by a screen; the screen's _OnDestroy sets it back to 0.
int32_t currentEmbattleType = 0;

QXFightLoader& Loader() { return QXFightLoader::Instance(); }

// These two response types are handled as replays: skills are locked in _OnInit, and OnSkip goes
// straight to the result.
bool IsReplayType(int8_t respType) { return respType == 5 || respType == 6; }

// A side's panel names its commander even when the record carries no player data for it (the
// first fight has none): the record's name for that side, else the given fallback.
// The side's player data with a name and portrait where the record leaves them out: the side's
// name from the record, else `fallback`, and `fallbackIcon` for a side without player data.
std::shared_ptr<msg::FightPlayerData> WithName(const std::shared_ptr<msg::FightPlayerData>& data,
                                               const std::optional<std::string>& sideName,
                                               const std::string& fallback,
                                               int32_t fallbackIcon = 0) {
    const bool named = data && !data->get_Player_name().value_or("").empty();
    // True also when no fallback icon is given, as there is then nothing to add.
    const bool pictured = data || fallbackIcon == 0;
    if (named && pictured) return data;
    std::string name = sideName.value_or("");
    if (name.empty()) name = fallback;
    // With no name to be found and no picture to add, the input goes back as it came, which may be
    // null.
    if (name.empty() && pictured) return data;
    // Works on a copy, so the fight record itself keeps its missing name. Example: no data, no
    // side name, fallback "A" and icon 12 give a new record with name "A" and icon 12.
    auto filled = data ? std::make_shared<msg::FightPlayerData>(*data)
                       : std::make_shared<msg::FightPlayerData>();
    if (!named && !name.empty()) filled->set_Player_name(std::move(name));
    if (!pictured) filled->set_Player_icon(fallbackIcon);
    return filled;
}

std::string OwnName() {
    auto player = ui::state::Player();
    return player ? player->GetAttributeString(AttributeId(PlayerAttribute::userName)) : "";
}

int32_t OwnIcon() { return ui::state::PlayerI32(AttributeId(PlayerAttribute::icon)); }

// The display switches: the press that flips one, its toggle, its label and sprite with the
// texts for on and off, and the loader setting it stands for.
struct Switch {
    int keyCode, toggle, label, sprite, textOn, textOff;
    // False for settings that switch something off: the banner and soldier switches show the "on"
    // sprite while their setting is false.
    bool spriteOnWhenOn;
    bool (QXFightLoader::*get)();
    void (QXFightLoader::*set)(bool);
};
// One row per switch, read by _OnInit, SetState and _OnFunction. The text columns are keys into
// the kSwitchTexts dictionary.
constexpr Switch kSwitches[] = {
    {6, QXFightView::kSwitchLog, 38, 39, 3, 2, true, &QXFightLoader::IsShowFightLog,
     &QXFightLoader::SetIsShowFightLog},
    {5, QXFightView::kSwitchFaster, 34, 35, 1, 0, true, &QXFightLoader::IsFaster,
     &QXFightLoader::SetIsFaster},
    {8, QXFightView::kSwitchBanner, 42, 43, 2, 3, false, &QXFightLoader::IsCloseSkillUIAnimation,
     &QXFightLoader::SetIsCloseSkillUIAnimation},
    {9, QXFightView::kSwitchSoldiers, 46, 47, 4, 5, false, &QXFightLoader::IsHideSolider,
     &QXFightLoader::SetIsHideSolider},
};

// Searches by whichever column is named, the key code or the toggle id, and gives null when no row
// matches.
const Switch* FindSwitch(int Switch::*field, int value) {
    for (const auto& s : kSwitches)
        if (s.*field == value) return &s;
    return nullptr;
}
}  // namespace

int32_t QXFightView::CurrentEmbattleType() { return currentEmbattleType; }
void QXFightView::SetCurrentEmbattleType(int32_t type) { currentEmbattleType = type; }

// Gives a borrowed pointer. Delayed callbacks in this class call Table() again and do not capture
// it, because the table may be gone by then.
IQXRefData* QXFightView::Table() {
    auto t = RefData();
    return t ? t.Get() : nullptr;
}

Ref<engine::Transform> QXFightView::hudRoot() {
    auto* t = Table();
    return t ? t->GetEngineElementTransform(kHudRoot) : Ref<engine::Transform>{};
}

// Null without a controller, and also when the controller is not a battle field, so callers must
// check.
IQXFBattleField* QXFightView::Field() {
    auto ctrl = Loader().Controller();
    return ctrl ? dynamic_cast<IQXFBattleField*>(ctrl.Get()) : nullptr;
}

// ---- life cycle

void QXFightView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<QXFightView> self(this);
    // Calls CooldownTick on every update. The lambda holds a checked reference because the tick is
    // driven from outside this object.
    QXTickHelper::Update(QXTickHelper::DeltaAction(Token(),
                                                   [self](float) {
                                                       if (self) self->CooldownTick();
                                                   }),
                         static_cast<IDisposableOnDestroy*>(this));
}

// Undoes what outlives the screen: the shared embattle type and a clock that this screen still
// holds. A freeze set by others is left alone, as frozen_ is then 0.
void QXFightView::_OnDestroy() {
    currentEmbattleType = 0;
    // A clock this screen stopped must not stay stopped after it.
    if (frozen_ > 0) OrvStudioTimeScale::set_Frozen(false);
    frozen_ = 0;
    QXSceneViewer::_OnDestroy();
}

void QXFightView::_OnInit() {
    QXSceneViewer::_OnInit();
    auto* t = Table();
    const auto& record = QXThriftData();
    auto& loader = Loader();
    // The slots come from the response held by the loader and are keyed by list position, so slot
    // 0 is the first skill. They are stored before the table check, and so exist even when nothing
    // can be drawn.
    if (const auto& held = loader.Response()) {
        if (auto list = held->get_SkillDataList())
            for (size_t i = 0; i < list->size(); ++i)
                _uiSkillDict[static_cast<int32_t>(i)] = (*list)[i];
    }
    if (!t || !record) return;
    // Walks the slots by id arithmetic: the icon is at id, the name label at id - 1, and the next
    // slot is kSlotStride further on.
    int id = kSlotBase + kSlotIcon;
    for (const auto& [key, skill] : _uiSkillDict) {
        (void)key;
        if (skill && skill->__isset.skill_name)
            Ext::SetText(*t, id - 1, widgets::EscapeMarkup(skill->get_Skill_name().value_or("")));
        if (skill && skill->__isset.skill_icon)
            Ext::SetTexture(*t, id, skill->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                            QXLoader::DefaultPrority);
        id += kSlotStride;
    }

    auto panel1 = t->GetEngineElement<QXFPlayerUI>(kAttackerPanel);
    auto panel2 = t->GetEngineElement<QXFPlayerUI>(kDefenderPanel);
    // The attacking side is the player's own when the record names neither.
    if (panel1)
        panel1->SetQXThriftData(
            WithName(record->get_AttackerData(), record->get_AttackerName(), OwnName(), OwnIcon()));
    // This side has no fallback name or icon; without a name in the record it is passed on
    // unchanged.
    if (panel2)
        panel2->SetQXThriftData(WithName(record->get_TargetData(), record->get_TargetName(), {}));
    // Both bindings are cleared first, so a second init cannot leave the slot fed by a panel that
    // is no longer the player's.
    for (auto& p : {panel1, panel2})
        if (p) p->BindMpAction = nullptr;
    for (auto& p : {panel1, panel2}) {
        if (!p || !p->IsSelf) continue;
        Ref<QXFightView> self(this);
        p->BindMpAction = QXFPlayerUI::MpAction(Token(), [self](float f) {
            if (self) self->PlaneMpChange(f);
        });
        // The binding reports later changes, so the present value is pushed once by hand.
        PlaneMpChange(p->GetMpSliderValue());
        // One panel feeds the mana slot; the first one marked IsSelf wins.
        break;
    }

    if (record->__isset.skillDataList && record->get_SkillDataList()) {
        const auto& list = *record->get_SkillDataList();
        QXRefList::UpdateListRef<QXFSkillUI, std::shared_ptr<msg::SkillData>>(
            *this, kSkillGrid, kSkillItem, skills, list,
            QXRefList::SetMethod<QXFSkillUI, std::shared_ptr<msg::SkillData>>(
                [](Ref<QXFSkillUI> button, const std::shared_ptr<msg::SkillData>& skill) {
                    // Binding the skill is what fills the button; GetSkillButton later finds it by
                    // the role id in this data.
                    if (button) button->SetQXThriftData(skill);
                }));
        Ext::Reposition(*t, kSkillGrid, true, true);
    }

    const int8_t respType = record->get_RespType();
    // Here the player has no say over skills: the auto toggle is shown on but disabled, and the
    // buttons are locked, which also makes AutoUseSkill pass over them.
    if (record->get_Auto_use_skill() == 2 || IsReplayType(respType)) {
        Ext::SetVisiable(*t, kAutoMark, true);
        Ext::SetToggleValue(*t, kAutoToggle, true, false);
        Ext::SetButtonState(*t, kAutoToggle, QXUITriggerState::ShowButDisable);
        for (auto& button : skills)
            if (button) button->SetIsLocked(true);
    } else {
        // Otherwise the toggle starts from the player's own setting.
        Ext::SetToggleValue(*t, kAutoToggle, loader.UserAutoUseSkill(), false);
    }

    for (const auto& s : kSwitches) {
        // The value must be in the dictionary before SetState, which reads it from there.
        _toggleBoolDict[s.toggle] = (loader.*s.get)();
        SetState(s.toggle, true);
    }
    // After the getters: the factor reads the faster setting they load.
    OrvStudioTimeScale::set_Factor(loader.GetFactor());
    Ext::SetVisiable(*t, kLogArea, _toggleBoolDict[kSwitchLog]);

    if (respType == 0 || respType == 5) {
        Ext::SetVisiable(*t, kDelayed, false);
        const int32_t ms = ConstDict::Instance().GetI32(kDelayMs, 0);
        Ref<QXFightView> self(this);
        // The element appears after a configured wait given in milliseconds: 1500 becomes 1.5
        // seconds.
        StartRoutineWaitForSeconds(static_cast<float>(ms) / 1000.0f, [self] {
            if (!self) return;
            if (auto* table = self->Table()) Ext::SetVisiable(*table, kDelayed, true);
        });
    }
}

// ---- round, switches

void QXFightView::SetRound(int32_t round) {
    // Skips the text work when the round has not changed.
    if (round == _round) return;
    _round = round;
    if (auto* t = Table())
        Ext::SetText(*t, kRoundLabel, qx::Format(ConstDict::Instance().Get(kRoundFormat), round));
}

// Brings a switch's text and sprite in line with its stored value. Ids without a row in kSwitches
// are ignored.
void QXFightView::SetState(int32_t type, bool isInit) {
    const Switch* look = FindSwitch(&Switch::toggle, type);
    auto* t = Table();
    if (!look || !t) return;
    auto it = _toggleBoolDict.find(type);
    const bool on = it != _toggleBoolDict.end() && it->second;
    // Written at init alone: after a press the toggle already holds the new value.
    if (isInit) Ext::SetToggleValue(*t, type, on, false);
    if (const auto* text = ConstDict::Instance().GetStringDictValue(
            kSwitchTexts, on ? look->textOn : look->textOff))
        Ext::SetText(*t, look->label, *text);
    // Compares the value with the row's column: for the banner switch, off gives false == false
    // and so the "on" sprite.
    Ext::SetSpriteName(*t, look->sprite, on == look->spriteOnWhenOn ? ON_SPRITE_ID : OFF_SPRITE_ID);
}

void QXFightView::SetLogVisiable(bool visible) {
    if (auto* t = Table()) Ext::SetVisiable(*t, kLogArea, visible);
}

void QXFightView::HideWaitTip() {
    if (auto* t = Table()) Ext::SetVisiable(*t, kWaitTip, false);
}

// ---- showing the HUD

void QXFightView::TweenVisable(bool visible, bool immediate, Callback<void()> callback) {
    auto* t = Table();
    if (!t) return;
    const int anim = visible ? kShowAnim : kHideAnim;
    if (immediate) {
        Ext::StopAnimation(*t, anim, false, false);
        return;
    }
    Ref<QXFightView> self(this);
    // Final step of the animated path: shows the slot elements according to each skill's state,
    // then runs the callback. Nothing happens if the screen has gone in the meantime.
    auto done = [self, callback] {
        if (!self) return;
        if (auto* table = self->Table()) {
            // Here id is the slot's idle element, and its neighbours are reached by subtraction.
            // State 0 shows the idle element; another state shows id - 5 in its place. The element
            // at id - 6 is shown for both.
            int id = kSlotBase + kSlotIdle;
            for (const auto& [key, skill] : self->_uiSkillDict) {
                (void)key;
                const bool idle = skill && skill->get_State() == 0;
                Ext::SetVisiable(*table, id, idle);
                if (!idle) Ext::SetVisiable(*table, id - 5, true);
                Ext::SetVisiable(*table, id - 6, true);
                id += kSlotStride;
            }
        }
        if (callback) InvokeGuarded(callback);
    };
    if (t->GetEngineElement<nTweenGroup>(anim)) {
        Ext::StartAnimation(*t, anim, false, true, Ext::OnFinish(Token(), done));
    } else {
        // Without a tween nothing would ever report the end, so the final step runs directly.
        done();
    }
}

// ---- plane slots

void QXFightView::CooldownTick() {
    // Counts up slot 0's cooldown. The time scale is checked first so that the cooldown rests
    // while the game stands still, and counting stops once the slot is ready.
    if (engine::Time::timeScale() <= 0 || _canUse) return;
    auto it = _uiSkillDict.find(0);
    if (it == _uiSkillDict.end() || !it->second || it->second->get_State() == 0) return;
    // Uses unscaled time, so a faster game speed does not shorten the cooldown.
    _skillCD += engine::Time::unscaledDeltaTime();
    const float cd = static_cast<float>(it->second->get_Cd_time());
    // A cooldown of 0 ends here on the first tick, which keeps the division below from meeting a
    // zero.
    if (_skillCD >= cd) {
        _canUse = true;
        if (auto* t = Table()) Ext::SetVisiable(*t, kSlot0Ready, true);
        SetCDMask(0);
    } else {
        // The mask shrinks as time passes: 4 of 10 seconds gives a fill of 0.6.
        SetCDMask(1 - _skillCD / cd);
    }
}

void QXFightView::SetCDMask(float v) {
    auto* t = Table();
    if (!t) return;
    if (auto sprite = t->GetEngineElement<widgets::Sprite>(kSlot0Mask)) sprite->set_fillAmount(v);
}

void QXFightView::PlaneMpChange(float f) {
    auto* t = Table();
    // Set before the table check, so the slot's state stays right even when there is nothing to
    // draw on.
    _canUse1 = f >= 1;
    if (!t) return;
    Ext::SetSliderValue(*t, kMana, f);
    for (int id : {kManaFull, kSlot1Full, kSlot1Ready}) Ext::SetVisiable(*t, id, _canUse1);
}

// Uses a plane skill: key 0 spends the cooldown, another key the mana. Presses are ignored unless
// this screen is on top and the skill's state is 1.
void QXFightView::UsePlaneSlot(int32_t key) {
    if (!IsTopViewer) return;
    auto it = _uiSkillDict.find(key);
    if (it == _uiSkillDict.end() || !it->second || it->second->get_State() != 1) return;
    auto* t = Table();
    const auto skill = it->second;
    if (key == 0) {
        if (!_canUse) return;
        _canUse = false;
        if (t) Ext::SetVisiable(*t, kSlot0Ready, false);
        SetCDMask(1);
        // Together with the cleared _canUse this makes CooldownTick count again from zero.
        _skillCD = 0;
    } else {
        if (!_canUse1) return;
        // Empties the mana display and clears _canUse1 at once, so a quick second press is refused
        // before the panel reports its new mana.
        PlaneMpChange(0);
    }
    // Sent before the look is dealt with; a missing table or effect costs the effect but not the
    // skill.
    Loader().RequestUseSkill(*skill);
    if (!t) return;
    const int effectId = key == 0 ? kSlotEffect0 : kSlotEffect1;
    auto effect = t->GetEngineElement<IQXRefDataBehaviour>(effectId);
    // The effect is a component with its own table, so the ids below belong to that table and not
    // to the screen's.
    auto effectTable = effect ? effect->RefData() : Ref<IQXRefData>{};
    if (!effectTable) return;
    if (skill->__isset.contin_skill_id)
        Ext::SetTexture(*effectTable, kSlotEffectTexture, skill->get_Contin_skill_id(),
                        QXLResType::TextureUIImage, nullptr, QXLoader::DefaultPrority);
    Ext::StartAnimation(*effectTable, kSlotEffectAnim, false, true);
}

// ---- skill buttons

Ref<QXFSkillUI> QXFightView::GetSkillButton(int32_t roleInstanceId) {
    // A plain search over the buttons by the role id in their bound skill. Gives an empty
    // reference when the unit has no button.
    for (auto& button : skills) {
        if (!button) continue;
        const auto& skill = button->QXThriftData();
        if (skill && skill->get_Role_instance_id() == roleInstanceId) return button;
    }
    return {};
}

Ref<QXFRoleSkillListener> QXFightView::GetSkillUI(int32_t roleInstanceId) {
    auto button = GetSkillButton(roleInstanceId);
    return button ? Ref<QXFRoleSkillListener>(button.Get()) : Ref<QXFRoleSkillListener>{};
}

void QXFightView::SetSkillTagBuffer(int32_t roleInstanceId, bool tagged) {
    if (auto button = GetSkillButton(roleInstanceId)) button->SetTagBuffer(tagged);
}

// Queues at most one skill per call, the first button in list order that can act. Nothing is done
// while the loader already has a skill waiting.
void QXFightView::AutoUseSkill() {
    if (Loader().IsSubscribeSkill()) return;
    for (auto& button : skills) {
        if (!button || button->IsLocked() || button->IsLockByBuffer() || !button->IsUseable())
            continue;
        auto role = button->Role();
        auto data = role ? role->Data() : Ref<QXFAIData>{};
        // A usable button is not enough: its unit must be found on the field and be alive.
        if (!data || data->IsDead()) continue;
        button->OnClickButton(false);
        return;
    }
}

// ---- skill banner

Ref<QXFSkillAnimationUI> QXFightView::Banner(const Ref<QXFAIRole>& role, int32_t skillType) {
    auto* t = Table();
    if (!t || !role) return {};
    // Banners are found by number: skill type 2 gives 2001 for team 1 and 2002 for the other side.
    const int id = skillType * 1000 + (role->TeamId() == 1 ? 1 : 2);
    return t->GetEngineElement<QXFSkillAnimationUI>(id);
}

// Freezes the clock at once and returns the callback that releases it. The caller must see that
// the callback is run, or the hold remains until a resume or the end of the screen.
Callback<void()> QXFightView::Unfreezing(Callback<void()> onFinish) {
    Freeze(true);
    Ref<QXFightView> self(this);
    return Callback<void()>([self, onFinish] {
        // The hold is released before the caller's callback, so what follows the banner starts
        // with time running again, unless another hold remains.
        if (self) self->Freeze(false);
        if (onFinish) InvokeGuarded(onFinish);
    });
}

// Counts holds: two overlapping banners raise frozen_ to 2, the first to end lowers it to 1, and
// the second brings it to 0 and starts the clock.
void QXFightView::Freeze(bool frozen) {
    if (frozen) {
        ++frozen_;
        OrvStudioTimeScale::set_Frozen(true);
        return;
    }
    // Time runs again only when the last of this screen's holds ends (a banner ending during the
    // pause, or one of two overlapping banners, keeps the game still); a release without a hold
    // of ours leaves a freeze set by others alone.
    if (frozen_ == 0) return;
    if (--frozen_ == 0) OrvStudioTimeScale::set_Frozen(false);
}

void QXFightView::PlaySkillUIAnimation(std::shared_ptr<msg::FightActionResponse> action,
                                       Callback<void()> onFinish) {
    // An action without an attacker id leaves the role empty, which leads to the path without a
    // banner.
    Ref<QXFAIRole> role;
    if (action && action->get_AttackerObjectID() != 0)
        role = FindBattleRole(action->get_AttackerObjectID());
    auto banner = role ? Banner(role, action->get_Skill_type()) : Ref<QXFSkillAnimationUI>{};
    // The test of banner must come first: a banner exists only when action is not null, so the
    // second half may read it. Reinforce type 100 gets no banner.
    if (!banner || action->get_Reinforce_type() == 100) {
        if (onFinish) InvokeGuarded(onFinish);
        return;
    }
    // Unfreezing runs while the arguments are prepared, so the clock already stands when the
    // banner starts.
    banner->PlayAnim(role, *action, Unfreezing(std::move(onFinish)));
}

void QXFightView::PlaySkillUIAnimation(std::shared_ptr<msg::SkillData> skill,
                                       Callback<void()> onFinish) {
    auto role = skill ? FindBattleRole(skill->get_Role_instance_id()) : Ref<QXFAIRole>{};
    auto banner = role ? Banner(role, skill->get_Skill_type()) : Ref<QXFSkillAnimationUI>{};
    // Covers a null skill, an unknown role and a missing banner alike. The callback still runs, so
    // the fight goes on.
    if (!banner) {
        if (onFinish) InvokeGuarded(onFinish);
        return;
    }
    banner->PlayAnim(role, *skill, Unfreezing(std::move(onFinish)));
}

// ---- fight log

void QXFightView::AddLog(const std::vector<std::string>& lines) {
    // With the log switched off, new lines are dropped and not kept for later.
    if (!Loader().IsShowFightLog()) return;
    cacheLogs.insert(cacheLogs.end(), lines.begin(), lines.end());
    // A running chain takes the new lines from the queue by itself; starting a second one would
    // show two lines per step.
    if (!_isAdding) ShowNextLog();
}

void QXFightView::ShowNextLog() {
    auto* t = Table();
    // The end of the chain. Clearing _isAdding lets the next AddLog start it again.
    if (cacheLogs.empty() || !t) {
        _isAdding = false;
        return;
    }
    // Copied, not referenced, because the erase below destroys the front element.
    const std::string line = cacheLogs.front();
    cacheLogs.erase(cacheLogs.begin());
    _isAdding = true;
    const int index = labelIndex++;
    auto label = Ext::Instantiate<widgets::Label>(*t, kLogTable, kLogItem);
    if (!label) {
        _isAdding = false;
        return;
    }
    // Log lines come from the fight record: shown as sent, never as markup.
    label->set_text(widgets::EscapeMarkup(line));
    label->gameObject().set_name(qx::Format(LabelNameTemplete, index));
    fightLogs.push_back(label);
    if (fightLogs.size() > static_cast<size_t>(kLogKeep)) {
        auto& old = fightLogs[fightLogs.size() - kLogKeep];
        if (old) {
            old->set_overflowMethod(widgets::Overflow::ShrinkContent);
            old->set_text("");
        }
    }
    // The layout must be updated before LogLabelInside measures where the new label lies.
    Ext::Reposition(*t, kLogTable, false, true);
    Ref<QXFightView> self(this);
    auto next = [self] {
        if (self) self->ShowNextLog();
    };
    // A line already in view just waits one step before the next one.
    if (LogLabelInside(label)) {
        StartRoutineWaitForSeconds(kLogStep, next);
        return;
    }
    auto scroll = t->GetEngineElement<widgets::ScrollView>(kLogScroll);
    // Otherwise the view is scrolled in small moves until the line is inside or the screen has
    // gone, with kLogScrollRepeat passed as the limit, before the next line is shown.
    StartRoutineRepeatWaitForSeconds(
        kLogStep, kLogScrollRepeat,
        [scroll] {
            if (scroll) scroll->MoveRelative(engine::Vector3(0, kLogScrollStep, 0));
        },
        [self, label] { return !self || self->LogLabelInside(label); }, next);
}

bool QXFightView::LogLabelInside(const Ref<widgets::Label>& label) {
    auto* t = Table();
    auto scroll = t ? t->GetEngineElement<widgets::ScrollView>(kLogScroll) : nullptr;
    auto panel = scroll ? scroll->panel() : Ref<widgets::Panel>{};
    // Without a clipping panel or label there is nothing to bring into view.
    if (!panel || !label || !panel->clips()) return true;
    // Measured relative to the panel, so that the label's bounds and the clip area can be
    // compared.
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *label);
    const auto c = panel->finalClipCenter();
    const auto half = engine::Vector2(panel->clipSize.x / 2, panel->clipSize.y / 2);
    // With the clip centre at 0 and a height of 100, the view runs from -50 to 50, and a line from
    // -40 to 10 is inside.
    const bool insideY = b.min.y >= c.y - half.y && b.max.y <= c.y + half.y;
    // A line taller than the log cannot fit: once its bottom is in view it is as far as it goes.
    const bool tall = b.max.y - b.min.y > panel->clipSize.y && b.min.y >= c.y - half.y;
    return insideY || tall;
}

// ---- role HUDs and floating values

void QXFightView::CreateRoleUI(Ref<QXFAIRole> role) {
    auto data = role ? role->Data() : Ref<QXFAIData>{};
    auto* t = Table();
    // A unit that already has a listener is left alone, so a repeated call does not build a second
    // bar.
    if (!data || !t || data->UIListener()) return;
    // Units other than generals get no bar of their own; their side's panel becomes the listener.
    if (!data->IsGeneral) {
        auto panel =
            t->GetEngineElement<QXFPlayerUI>(role->TeamId() == 1 ? kAttackerPanel : kDefenderPanel);
        if (!panel) return;
        panel->SetShowOfficialIcon();
        data->SetUIListener(Ref<QXFRoleUIListener>(panel.Get()));
        return;
    }
    Ref<FightViewPhotoItem> photo;
    // Generals of team 1 also get a portrait, attached as an additional listener beside the bar.
    if (role->TeamId() == 1) {
        photo = Ext::Instantiate<FightViewPhotoItem>(*t, kPhotoGrid, kPhotoItem);
        if (photo) {
            photo->SetQXThriftData(data->Response());
            data->AddAttachListeners(Ref<QXFRoleUIListener>(photo.Get()));
            photo->ParentUI = Ref<QXFightView>(this);
            photo->Avatar = role;
            // Counted so that Complement knows how many portrait places are left to fill.
            ++attackCount_;
        }
    }
    Ref<QXFightView> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnitRef<QXFRoleUI, Ref<QXFAIRole>>(
        *this, kHudRoot, QXFRoleUI::TemplateId, QXLResType::TemplateUIComponent, role,
        Callback<void(Ref<QXFRoleUI>, Ref<QXFAIRole>)>(
            Token(), [self, photo](Ref<QXFRoleUI> bar, Ref<QXFAIRole> r) {
                // The bar may be delivered later, when the screen or the role's data is gone, so
                // everything is checked again here.
                if (!self || !bar || !r) return;
                auto d = r->Data();
                if (!d) return;
                auto anchor = r->GetSafePosition(30002, true);
                // Bars come from a pool, so the component may or may not be there already.
                auto follow = bar->gameObject().GetOrAddComponent<widgets::FollowTarget>();
                follow->target = anchor;
                bar->SetFollowWidget(follow);
                bar->set_Target(anchor);
                // The record is bound before SetRole, which reads it for a unit's first mana
                // value.
                bar->SetQXThriftData(d->Response());
                bar->SetRole(r);
                bar->SetVisiable2(true);
                // This part stays hidden until ShowRoleBar turns it on.
                bar->SetVisiable(false);
                if (photo) photo->FriendUI = bar;
                // Registered last, so change events reach a bar that already has its target,
                // record and role.
                d->SetUIListener(Ref<QXFRoleUIListener>(bar.Get()));
            }));
}

void QXFightView::ShowRoleBar(Ref<QXFAIRole> role) {
    auto data = role ? role->Data() : Ref<QXFAIData>{};
    auto listener = data ? data->UIListener() : Ref<QXFRoleUIListener>{};
    // The listener may also be a side panel; the cast then fails and there is no bar to show.
    auto bar = listener ? listener.As<QXFRoleUI>() : Ref<QXFRoleUI>{};
    if (!bar) return;
    bar->SetVisiable(true);
    bar->SetVisiable2(true);
}

void QXFightView::CreateBloodUI(Ref<engine::Transform> target, int64_t val, int32_t valType,
                                const std::string& text, IQXFBloodUIFactory::OnWidget onCreate,
                                IQXFBloodUIFactory::OnWidget onFinish) {
    auto* t = Table();
    if (!t) return;
    // The value type chooses the template by offset from BloodTemplateBase. The callback captures
    // its data by value, as the widget may arrive after this method has returned.
    Ext::InstantiatePoolUnit<QXFBloodUI>(
        *t, kHudRoot, BloodTemplateBase + valType, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXFBloodUI>)>([target, val, text, onCreate, onFinish](Ref<QXFBloodUI> w) {
            if (!w) return;
            auto follow = w->gameObject().GetOrAddComponent<widgets::FollowTarget>();
            // The widget may have followed another unit before, so its target is set on each use.
            follow->target = target;
            w->SetData(val, text, QXFBloodUI::OnFinish([onFinish](Ref<QXFBloodUI> done) {
                           if (onFinish) InvokeGuarded(onFinish, Ref<IQXFBloodUI>(done.Get()));
                       }),
                       0);
            if (onCreate) InvokeGuarded(onCreate, Ref<IQXFBloodUI>(w.Get()));
        }));
}

void FightViewBloodFactory::CreateBloodUI(Ref<engine::Transform> target, int64_t val,
                                          int32_t valType, const std::string& text,
                                          OnWidget onCreate, OnWidget onFinish) {
    // Looks up the current screen on each call and keeps no pointer to it. When the UI is absent
    // or of another kind, the floating value is dropped.
    auto ui = QXFightLoader::Instance().UI();
    auto* view = ui ? dynamic_cast<QXFightView*>(ui.Get()) : nullptr;
    if (view)
        view->CreateBloodUI(std::move(target), val, valType, text, std::move(onCreate),
                            std::move(onFinish));
}

// ---- panels and portraits

void QXFightView::ProcessQXFPlayerUI() {
    auto* t = Table();
    if (!t) return;
    for (int id : {kAttackerPanel, kDefenderPanel})
        if (auto panel = t->GetEngineElement<QXFPlayerUI>(id)) panel->ShowAnimationSprite();
}

void QXFightView::Complement() {
    auto* t = Table();
    if (!t) return;
    // Fills the places left over by attackers: with 3 counted, the loop starts at 3 and adds an
    // empty portrait for each place below MaxPhotoCount.
    for (int32_t i = attackCount_; i < MaxPhotoCount; ++i)
        if (auto photo = Ext::Instantiate<FightViewPhotoItem>(*t, kPhotoGrid, kPhotoItem))
            photo->OnGetOff();
    Ext::Reposition(*t, kPhotoGrid, true, true, true);
}

void QXFightView::TapPhoto(Ref<QXFRoleUI> friendUI, Ref<QXFAIRole> avatar) {
    // Moves the selection from one general to another. The old marks are removed before the fields
    // change, since they are found through those fields; tapping the same portrait again just
    // shows its marks once more.
    if (friendUI != _tapPhoto) {
        if (_tapPhoto) {
            _tapPhoto->LocationFlag(false);
            if (_avatar) _avatar->ShowSelectItem(false);
        }
        _tapPhoto = friendUI;
        _avatar = avatar;
    }
    if (_tapPhoto) _tapPhoto->LocationFlag(true);
    if (_avatar) _avatar->ShowSelectItem(true);
}

// ---- skip and presses

void QXFightView::OnSkip() {
    auto* field = Field();
    // Once the result is on screen there is nothing left to skip.
    if (field && field->IsShowFightResult()) return;
    if (auto* t = Table()) {
        Ext::SetVisiable(*t, kHudRoot, false);
        for (int id : kSkippedElements) Ext::SetVisiable(*t, id, false);
    }
    if (QXFBattleRoles::HasInstance()) QXFBattleRoles::Instance().HideALL();
    const auto& record = QXThriftData();
    const bool replay = Loader().IsReplay() || (record && IsReplayType(record->get_RespType()));
    // A live fight whose record does not hold the last action cannot show its result yet: the wait
    // tip is shown and the battle field handles the skip.
    if (!replay && record && !record->get_Last_action()) {
        if (auto* t = Table()) {
            Ext::SetVisiable(*t, kWaitTip, true);
            Ext::StartAnimation(*t, kWaitTipAnim, false, true);
        }
        if (field) field->OnSkip();
        return;
    }
    // Replays and fights with their last action present go to the result directly.
    if (auto ctrl = Loader().Controller()) ctrl->CallFightResult(true, true);
}

// Maps key codes to actions; unknown codes do nothing.
void QXFightView::_OnFunction(int keyCode) {
    auto* t = Table();
    auto& loader = Loader();
    switch (keyCode) {
        case 1:
            OnSkip();
            break;
        case 2:
            if (frozen_ == 0 || !OrvStudioTimeScale::Frozen()) Freeze(true);
            if (t) Ext::SetVisiable(*t, kPausePanel, true);
            break;
        case 3:
            // The check matters: without the toggle there is no value to read, and the player's
            // setting is left as it was.
            if (t && t->GetEngineElement<widgets::Toggle>(kAutoToggle))
                loader.SetUserAutoUseSkill(Ext::GetToggleValue(*t, kAutoToggle));
            break;
        case 4:
            // Resuming drops all of this screen's holds at once. A release that arrives later,
            // with the count still at 0, does nothing.
            frozen_ = 0;
            OrvStudioTimeScale::set_Frozen(false);
            if (t) Ext::SetVisiable(*t, kPausePanel, false);
            break;
        case 5:
        case 6:
        case 8:
        case 9: {
            // Dereferenced without a check because the four codes above each have a row in
            // kSwitches. A new case here needs its row as well.
            const Switch& s = *FindSwitch(&Switch::keyCode, keyCode);
            const bool value = t && Ext::GetToggleValue(*t, s.toggle);
            (loader.*s.set)(value);
            // Stored before SetState, which takes the value from the dictionary.
            _toggleBoolDict[s.toggle] = value;
            SetState(s.toggle, false);
            break;
        }
        case 7:
            if (auto* field = Field()) field->OnExit();
            break;
        case 999:
            UsePlaneSlot(0);
            break;
        case 1000:
            UsePlaneSlot(1);
            break;
        default:
            break;
    }
}

}  // namespace qx::battle::presentation::hud
