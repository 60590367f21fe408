/*
 * Fills a skill banner with the user's portrait and the skill's name, then starts its sequence.
 * Both PlayAnim forms take the name from their own message and meet in Play. The finish callback
 * is run at once or handed to the sequence, so a caller that holds the game still for the banner
 * gets its signal even when there is nothing to play.
 */
#include "battle/presentation/hud/QXFSkillAnimationUI.h"

#include "base/Utf16.h"
#include "battle/engine/role/QXFAIData.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Markup.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;

void QXFSkillAnimationUI::PlayAnim(engine::Ref<QXFAIRole> role,
                                   const msg::FightActionResponse& action,
                                   Callback<void()> onFinish) {
    Play(role, action.get_SkillName().value_or(""), std::move(onFinish));
}

void QXFSkillAnimationUI::PlayAnim(engine::Ref<QXFAIRole> role, const msg::SkillData& skill,
                                   Callback<void()> onFinish) {
    Play(role, skill.get_Skill_name().value_or(""), std::move(onFinish));
}

void QXFSkillAnimationUI::Play(const engine::Ref<QXFAIRole>& role, const std::string& skillName,
                               Callback<void()> onFinish) {
    auto table = RefData();
    if (!table) {
        if (onFinish) InvokeGuarded(onFinish);
        return;
    }
    auto data = role ? role->Data() : engine::Ref<QXFAIData>{};
    auto unit = data ? data->Response() : nullptr;
    if (data && data->IsGeneral && unit) {
        Ext::SetTexture(*table, kPortrait, unit->get_Icon(), QXLResType::TextureRoleHalfImage);
        // The unit image shares the icon's numbering at a fixed offset: icon 12 uses texture
        // 100012.
        Ext::SetTexture(*table, kUnitImage, unit->get_Icon() + TANK_INDEX,
                        QXLResType::TextureRoleHalfImage);
    } else {
        // Clears both pictures, as the banner may still show the general who used it last.
        for (int id : {kPortrait, kUnitImage})
            Ext::SetTexture(*table, id, engine::Ref<engine::Texture2D>{});
    }
    // Two layouts are supported: one label for the whole name, or separate labels counted from
    // kFirstCharacter, where "ab" fills elements 10 and 11.
    if (table->ProbeEngineElement<widgets::Label>(kName)) {
        Ext::SetText(*table, kName, widgets::EscapeMarkup(skillName));
    } else {
        // One label per character (UTF-16 unit) where the look spells the name out.
        const size_t n = utf16::Length(skillName);
        for (size_t i = 0; i < n; ++i)
            Ext::SetText(*table, kFirstCharacter + static_cast<int>(i),
                         widgets::EscapeMarkup(utf16::Substring(skillName, i, 1)));
    }
    // The game clock stands still while a banner plays: the banner runs in real time.
    if (table->ProbeEngineElement<nTweenGroup>(kSequence)) {
        // The callback is moved into the animation here, so this branch must return before the
        // direct call below.
        Ext::StartAnimation(*table, kSequence, true, true, std::move(onFinish));
        return;
    }
    if (onFinish) InvokeGuarded(onFinish);
}

}  // namespace qx::battle::presentation::hud
