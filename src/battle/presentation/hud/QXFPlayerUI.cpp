#include "battle/presentation/hud/QXFPlayerUI.h"

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;

void QXFPlayerUI::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r) {
        // A side without player data has no portrait to show either.
        if (table) Ext::SetVisiable(*table, kPortrait, false);
        return;
    }
    IsSelf = r->get_Player_userId() == QXUserInfo::GameUserId();
    if (!table) return;
    auto& dict = ConstDict::Instance();
    // Names come from other players: they show as typed, never as markup.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_Player_name().value_or("")));
    // A portrait only where a picture comes: a side without one shows no empty frame.
    if (auto portrait = table->GetEngineElement<widgets::Sprite>(kPortrait, false)) {
        const int32_t icon = r->get_Player_icon();
        if (icon != 0) QXGeneralIconLoader::Load(portrait, icon, 0, false);
        portrait->gameObject().SetActive(
            icon != 0 && portrait->spriteName() == QXGeneralIconLoader::GENERAL_ICON_SPRITE_NAME);
    }
    // A side without a rank shows no bare caption.
    const std::string position = r->get_Position().value_or("");
    Ext::SetText(*table, kPosition,
                 position.empty()
                     ? std::string()
                     : widgets::EscapeMarkup(qx::Format(dict.Get(kPositionFormat), position)));
    Ext::SetSpriteName(*table, kOfficial, r->get_Official_icon());
    Ext::SetText(*table, kOfficialName,
                 widgets::EscapeMarkup(r->get_Official_name_icon().value_or("")));
    // Without a drum there is no icon to load: the drum's place stays empty.
    Ext::SetVisiable(*table, kDrum, r->get_Drum_icon() >= 1);
    if (r->get_Drum_icon() < 1) {
        Ext::SetText(*table, kDrumLevel, "");
    } else {
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kDrum, r->get_Drum_icon(), 0, false);
        Ext::SetText(*table, kDrumLevel, qx::Format(dict.Get(kDrumFormat), r->get_Drum_level()));
    }
}

void QXFPlayerUI::SetShowOfficialIcon() {
    auto table = RefData();
    if (!table) return;
    if (ui::state::PlayerI32(AttributeId(PlayerAttribute::playerLevel)) < kOfficialIconLevel) {
        Ext::SetVisiable(*table, kOfficialIcon, false);
        return;
    }
    Ext::SetVisiable(*table, kOfficialIcon, true);
    if (const auto& r = QXThriftData())
        Ext::SetSpriteName(*table, kOfficialIcon, r->get_Official_icon());
}

void QXFPlayerUI::ShowAnimationSprite() {
    const auto& r = QXThriftData();
    if (!r || !r->__isset.player_userId) return;
    if (auto table = RefData()) Ext::SetVisiable(*table, kMpFull, true);
}

float QXFPlayerUI::GetMpSliderValue() {
    auto table = RefData();
    return table ? Ext::GetSliderValue(*table, kMp) : 0.0f;
}

void QXFPlayerUI::UpdateMP(int32_t mp) {
    const float fraction = static_cast<float>(mp) / _maxMp;
    if (auto table = RefData()) {
        Ext::SetSliderValue(*table, kMp, fraction, true, 0.25f);
        Ext::SetVisiable(*table, kMpFull, fraction >= 1);
    }
    if (BindMpAction) InvokeGuarded(BindMpAction, fraction);
}

}  // namespace qx::battle::presentation::hud
