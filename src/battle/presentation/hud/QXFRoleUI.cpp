/*
 * Turns a unit's record, role and change events into the look of its bar. _OnInit sets the icon
 * from the bound record, SetRole picks tint, frame and medals from the role, and the Update
 * methods then move the sliders and raise floating values. Those values go out through the role's
 * hints, so none appears before SetRole or after OnPoolPush. The kDander slider has two sources:
 * UpdateDander, and UpdateMP for units that are not generals.
 */
#include "battle/presentation/hud/QXFRoleUI.h"

#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/BarShares.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "widgets/Controls.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;

namespace {
// General attributes; the class's kExploitTrait and kHonourTrait are the sprites they choose.
constexpr int32_t kExploitMedal = 85, kHonourMedal = 86, kExploitTraitAttribute = 87,
                  kHonourTraitAttribute = 88;
constexpr int32_t kIconAtlasType = 2;

// Gives 0 when there is no generals state, which SetRole reads as "no medal" and hides the sprite.
int32_t GeneralAttribute(int32_t generalId, int32_t attribute) {
    auto generals = ui::state::Generals();
    return generals ? generals->GetAttributeI32(generalId, attribute) : 0;
}
}  // namespace

void QXFRoleUI::_OnInit() {
    QXRefThriftPoolBehaviour::_OnInit();
    auto table = RefData();
    const auto& record = QXThriftData();
    if (!table || !record) return;
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, record->get_Icon(),
                                                   kIconAtlasType, false);
}

// Passing a null role stores it and leaves the look as it is. A unit without data counts as a
// non-general, and that path returns before the medal elements are touched.
void QXFRoleUI::SetRole(engine::Ref<QXFAIRole> role) {
    _role = std::move(role);
    auto table = RefData();
    if (!table || !_role) return;
    auto data = _role->Data();
    const bool general = data && data->IsGeneral;
    const bool team1 = _role->TeamId() == 1;
    Ext::SetColor(*table, kTint, team1 ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1});
    Ext::SetSpriteName(*table, kFrame,
                       general ? (team1 ? kGeneralFrameTeam1 : kGeneralFrameOther) : kUnitFrame);
    Ext::SetVisiable(*table, kIcon, general);
    Ext::SetVisiable(*table, kDander, general);
    const auto& record = QXThriftData();
    if (!general) {
        // Seeds the shared slider with the record's dander, so the bar is right before the first
        // UpdateMP event. _role must already be set, because UpdateMP asks it whether the unit is
        // a general.
        if (record) UpdateMP(record->get_Dander());
        return;
    }
    auto response = data ? data->Response() : nullptr;
    // A missing response reads as level 0, which hides both the medal sprite and its number.
    const int32_t medal = response ? response->get_MedalLevel() : 0;
    Ext::SetVisiable(*table, kMedalSprite, medal > 0);
    Ext::SetVisiable(*table, kMedalLabel, medal > 0);
    if (medal > 0) {
        Ext::SetText(*table, kMedalLabel, std::to_string(medal));
        Ext::SetSpriteName(*table, kMedalSprite,
                           ConstDict::Instance().GetI32DictValue(kMedalSprites, medal, 0));
    }
    const int32_t generalId = response ? response->get_General_id() : 0;
    const int32_t exploit = GeneralAttribute(generalId, kExploitMedal);
    const int32_t honour = GeneralAttribute(generalId, kHonourMedal);
    // Shows one medal and its trait. The attribute value is itself the sprite id, while the trait
    // goes through the kTraitSprites dictionary; a trait without an entry there leaves the trait
    // sprite unchanged. At 0 or below the medal is hidden and nothing else is set.
    auto medalLook = [&](int sprite, int traitSprite, int32_t value, int32_t traitAttribute) {
        Ext::SetVisiable(*table, sprite, value > 0);
        if (value <= 0) return;
        Ext::SetSpriteName(*table, sprite, value);
        const int32_t trait = GeneralAttribute(generalId, traitAttribute);
        if (const auto* name = ConstDict::Instance().GetStringDictValue(kTraitSprites, trait))
            Ext::SetSpriteName(*table, traitSprite, *name);
    };
    medalLook(kExploit, kExploitTrait, exploit, kExploitTraitAttribute);
    medalLook(kHonour, kHonourTrait, honour, kHonourTraitAttribute);
    Ext::SetVisiable(*table, kMedalFrame, exploit > 0 || honour > 0);
}

// Moves the bar, then floats the damage and the defence value. Without the hit point slider the
// whole event is dropped, floating values included.
void QXFRoleUI::UpdateHp(int64_t realHp, int64_t maxHp, int64_t change, int8_t damageType,
                         int8_t defenseType, int64_t defenseValue, int64_t revertHP) {
    (void)revertHP;
    auto table = RefData();
    if (!table || !table->GetEngineElement<widgets::Slider>(kHp)) return;
    // No maximum yet reads as an empty bar, never as a division by zero.
    const float fraction = Share(realHp, maxHp);
    // Must be read before the slider is set, as it compares with the value still shown. With 500
    // of 1000 hit points, a slider at 0.5 and change 0, the event is a plain refresh and nothing
    // floats, not even a defence value.
    const bool unchanged = change == 0 && fraction == Ext::GetSliderValue(*table, kHp);
    Ext::SetSliderValue(*table, kHp, fraction, true, 0.15f);
    if (unchanged) return;
    // Damage type 11 moves the bar without a number. Type 18 has its own value type 705; others
    // are offset by the base, so type 3 floats as 103.
    if (damageType != 11 && change != 0)
        Float(change, damageType == 18 ? kDamage18 : damageType + kDamageBase);
    if (defenseType != 0 && defenseValue != 0) Float(defenseValue, defenseType + kDefenseBase);
}

void QXFRoleUI::UpdateDander(int32_t dander, int32_t maxDander, int32_t change) {
    (void)change;
    auto table = RefData();
    if (!table || !table->GetEngineElement<widgets::Slider>(kDander)) return;
    Ext::SetSliderValue(*table, kDander, Share(dander, maxDander));
}

// The sign picks the look: -20 floats as type 111, while 20 and also 0 float as 113.
void QXFRoleUI::UpdateSkillDander(int32_t changeDander) {
    Float(changeDander, changeDander < 0 ? kDanderDown : kDanderUp);
}

// Types of 0 or below float nothing; type 1 becomes value type 201, in the same range UpdateHp
// uses.
void QXFRoleUI::UpdateDefense(int8_t defenseType, int64_t defenseValue) {
    if (defenseType > 0) Float(defenseValue, defenseType + kDefenseBase);
}

void QXFRoleUI::UpdateAttributeList(const std::vector<std::string>& attributeList) {
    if (!_role) return;
    // The texts carry value 0 and all get the same delay.
    for (const auto& text : attributeList)
        CreateHint(mTarget, 0, kAttributeText, kAttributeWait, text);
}

// Generals are turned away because their kDander slider belongs to UpdateDander. The cast keeps
// the division in floating point: 250 of 1000 gives 0.25, where integers would give 0.
void QXFRoleUI::UpdateMP(int32_t mp) {
    auto data = _role ? _role->Data() : engine::Ref<QXFAIData>{};
    if ((data && data->IsGeneral) || !QXThriftData()) return;
    if (auto table = RefData())
        Ext::SetSliderValue(*table, kDander, static_cast<float>(mp) / maxMp, true, 0.25f);
}

void QXFRoleUI::Float(int64_t val, int32_t valType) { CreateHint2(mTarget, val, valType, {}); }

// Applies death or revival. With isSpring the change is animated and the final visibility waits
// for the animation's end; without it the visibility changes at once.
void QXFRoleUI::UpdateDeadState(bool isDead, bool isSpring) {
    if (!_followTarget) _followTarget = gameObject().GetComponent<widgets::FollowTarget>();
    if (_followTarget) _followTarget->set_enabled(!isDead);
    // Stored before the animation starts, since its finish callback reads this field and not the
    // isDead argument.
    _isDead = isDead;
    auto table = RefData();
    if (!table) return;
    // Both looks are cleared first, so a revival does not start on top of a death still being
    // played, or the reverse.
    Ext::ClearAnimation(*table, kDeathAnim);
    Ext::ClearAnimation(*table, kReviveAnim);
    if (!isDead) {
        Ext::SetAlpha(*table, kFade1, 0);
        Ext::SetAlpha(*table, kFade2, 0);
    }
    if (!isSpring) {
        ShowAlive(!isDead);
        return;
    }
    engine::Ref<QXFRoleUI> self(this);
    Ext::StartAnimation(*table, isDead ? kDeathAnim : kReviveAnim, false, true,
                        Ext::OnFinish(Token(), [self] {
                            // Uses the state at the time the animation ends: a unit revived while
                            // its death look plays is shown alive, not hidden.
                            if (self) self->ShowAlive(!self->_isDead);
                        }));
}

void QXFRoleUI::ShowAlive(bool alive) {
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kAlive2, alive);
        Ext::SetVisiable(*table, kAlive, alive);
    }
}

void QXFRoleUI::SetVisiable(bool visible) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kAlive2, visible);
}

void QXFRoleUI::SetVisiable2(bool visible) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kAlive, visible);
}

void QXFRoleUI::LocationFlag(bool isShow) {
    auto table = RefData();
    if (!table) return;
    if (isShow) {
        Ext::StartAnimation(*table, kLocation, false, true);
    } else {
        Ext::StopAnimation(*table, kLocation, true, true);
    }
}

void QXFRoleUI::CreateHint(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                           float delay, const std::string& text) {
    if (_role) _role->AddHint(std::move(target), val, valType, delay, text);
}

void QXFRoleUI::CreateHint2(engine::Ref<engine::Transform> target, int64_t val, int32_t valType,
                            const std::string& text) {
    if (_role) _role->AddHint2(std::move(target), val, valType, text);
}

// Returns the bar to a blank state for the next unit that takes it from the pool. The role is
// dropped here, so a late change event on this bar floats nothing.
void QXFRoleUI::OnPoolPush() {
    if (auto table = RefData()) {
        Ext::SetSliderValue(*table, kHp, 0);
        Ext::SetSliderValue(*table, kDander, 0);
        Ext::ResetAnimation(*table, kDeathAnim);
        Ext::ClearAnimation(*table, kReviveAnim);
    }
    // The follow widget was added for this use of the bar and still points at the old unit's
    // anchor, so it is destroyed and not kept for the next one.
    if (_followTarget) engine::Destroy(engine::Ref<engine::Object>(_followTarget));
    _followTarget = nullptr;
    _role = nullptr;
    mTarget = nullptr;
    _isDead = false;
    QXRefThriftPoolBehaviour::OnPoolPush();
}

}  // namespace qx::battle::presentation::hud
