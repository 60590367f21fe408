/*
 * Draws another player's card and portrait from an attribute list. PlayerCharaterCard::Init
 * chooses the handlers for one of two layouts and hands them to PlayerData::GetAttributeValue; a
 * handler turns an attribute id into an element number and sets the image or text there.
 * PlayerPotoItem::Init draws the icon and name itself and passes the list to a card nested in its
 * element 200. The element numbers belong to the templates, so a change on either side needs the
 * other.
 */
#include "ui/toolkit/QXPlayerCard.h"

#include "data/ConstDict.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerData.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx {

using X = QXRefDataExtension;

void PlayerCardLooks::ShowClanBadge(IQXRefData& data, int32_t clan) {
    // A clan with no entry in the map gives badge 0, which still goes to both elements; unlike the
    // other looks, visibility is left as it is.
    const int32_t badge =
        ConstDict::Instance().GetI32DictValue(PlayerCardLooks::ClanBadgesId, clan, 0);
    X::SetTexture(data, 1, badge, QXLResType::TextureUIImage);
    X::SetSpriteName(data, 100, badge);
}

void PlayerCardLooks::Reposition(IQXRefData& data, int32_t id) {
    X::Reposition(data, id, true, true, true);
}

void PlayerCardLooks::ShowWhenPositive(IQXRefData& data, int32_t id, int32_t value) {
    X::SetVisiable(data, id, value > 0);
}

void PlayerCharaterCard::Init(const PlayerAttributeList& attributes, bool is1000000) {
    // Read as the player mirror reads its lists.
    PlayerData::OnString onString;
    PlayerData::OnInt onInt;
    // The first layout takes no strings, so onString stays empty there and the card sets no name.
    if (is1000000) {
        onString = [this](int32_t a, const std::optional<std::string>& v) {
            OnString1(a, v.value_or(std::string()));
        };
        onInt = [this](int32_t a, int32_t v) { OnInt1(a, v); };
    } else {
        onInt = [this](int32_t a, int32_t v) { OnInt(a, v); };
    }
    PlayerData::GetAttributeValue(attributes, onString, onInt, nullptr, nullptr, nullptr);
}

// Sprite attributes only pick a number and share the end of the method: player_gem with 3012 sets
// sprite 4 to 3012, shows it and lays out 7 again, while 0 hides it. The plane image and the
// portrait return earlier, without a new layout.
void PlayerCharaterCard::OnInt(int32_t attribute, int32_t v) {
    auto data = RefData();
    if (!data) return;
    int32_t sprite = 0;
    switch (attribute) {
        case AttributeId(PlayerAttribute::player_signals):
            sprite = 1;
            break;
        case AttributeId(PlayerAttribute::player_mounts_image):
            sprite = 2;
            break;
        case AttributeId(PlayerAttribute::player_equip):
            sprite = 3;
            break;
        case AttributeId(PlayerAttribute::player_gem):
            sprite = 4;
            break;
        case AttributeId(PlayerAttribute::player_popularity):
            sprite = 5;
            break;
        case AttributeId(PlayerAttribute::player_plane_image):
            X::SetTexture(*data, 6, v, QXLResType::TextureUIImage);
            PlayerCardLooks::ShowWhenPositive(*data, 6, v);
            return;
        case AttributeId(PlayerAttribute::icon):
            // The portrait is a half image on some cards and an icon on others.
            if (auto texture = data->ProbeEngineElement<widgets::Texture>(8))
                X::SetTexture(*data, texture, v, QXLResType::TextureRoleHalfImage);
            else if (auto icon = data->GetEngineElement<widgets::Sprite>(8))
                QXGeneralIconLoader::Load(icon, v, IconShowType, false);
            PlayerCardLooks::ShowWhenPositive(*data, 8, v);
            return;
        default:
            return;
    }
    X::SetSpriteName(*data, sprite, v);
    PlayerCardLooks::ShowWhenPositive(*data, sprite, v);
    PlayerCardLooks::Reposition(*data, 7);
}

// Serves the second layout, where the same attributes sit at other numbers: player_gem is sprite
// 23 here and 4 in OnInt, the portrait 3 instead of 8. The clan badge is drawn only in this
// layout.
void PlayerCharaterCard::OnInt1(int32_t attribute, int32_t v) {
    auto data = RefData();
    if (!data) return;
    int32_t sprite = 0;
    switch (attribute) {
        case AttributeId(PlayerAttribute::clan):
            PlayerCardLooks::ShowClanBadge(*data, v);
            break;
        case AttributeId(PlayerAttribute::player_signals):
            sprite = 20;
            break;
        case AttributeId(PlayerAttribute::player_mounts_image):
            sprite = 21;
            break;
        case AttributeId(PlayerAttribute::player_equip):
            sprite = 22;
            break;
        case AttributeId(PlayerAttribute::player_gem):
            sprite = 23;
            break;
        case AttributeId(PlayerAttribute::player_popularity):
            sprite = 24;
            break;
        case AttributeId(PlayerAttribute::player_plane_image):
            X::SetTexture(*data, 2, v, QXLResType::TextureUIImage);
            PlayerCardLooks::ShowWhenPositive(*data, 2, v);
            break;
        case AttributeId(PlayerAttribute::icon):
            X::SetTexture(*data, 3, v, QXLResType::TextureRoleHalfImage);
            PlayerCardLooks::ShowWhenPositive(*data, 3, v);
            break;
        default:
            break;
    }
    // 0 marks attributes already drawn above or not shown on the card; the layout of 999 runs for
    // those too.
    if (sprite != 0) {
        X::SetSpriteName(*data, sprite, v);
        PlayerCardLooks::ShowWhenPositive(*data, sprite, v);
    }
    PlayerCardLooks::Reposition(*data, 999);
}

void PlayerCharaterCard::OnString1(int32_t attribute, const std::string& v) {
    if (attribute != AttributeId(PlayerAttribute::userName)) return;
    // Names are typed by players: shown exactly as typed.
    if (auto data = RefData()) X::SetText(*data, 4, widgets::EscapeMarkup(v));
}

void PlayerCharaterCard::Show() { gameObject().SetActive(true); }

void PlayerCharaterCard::Hide() { gameObject().SetActive(false); }

void PlayerCharaterCard::InVisiableNode(const std::vector<int32_t>&) {}

void PlayerCharaterCard::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("IconShowType", IconShowType);
}

void PlayerPotoItem::Init(int32_t iconId, const std::string& playerName, bool isCircle,
                          int32_t stage, const std::string& nameColor,
                          const std::shared_ptr<EnterPlayerInfo>& info, int32_t state) {
    auto data = RefData();
    if (!data) return;
    // Both branches use element 1, as a sprite below stage 1 and a texture from stage 1 up, so the
    // template must match the stage.
    if (stage < 1) {
        if (auto icon = data->GetEngineElement<widgets::Sprite>(1))
            QXGeneralIconLoader::Load(icon, iconId, isCircle ? 1 : 0, false);
    } else {
        X::SetTexture(*data, 1, iconId, QXLResType::TextureRoleHalfImage);
    }
    const std::string name = widgets::EscapeMarkup(playerName);
    // Only the name is escaped; nameColor has to stay raw to act as markup. With nameColor C and
    // name Ann the text is C followed by Ann, and with state 2 just Ann.
    X::SetText(*data, 2, state == 2 ? name : nameColor + name);
    // Without a list the nested card and both power texts keep what they showed before, which
    // matters when an item is filled again for another player.
    if (info && info->__isset.attributeList && info->get_AttributeList()) {
        auto& list = *info->get_AttributeList();
        if (auto card = data->GetEngineElement<PlayerCharaterCard>(200)) card->Init(list, false);
        // Beyond 32 bits the power comes as a second entry under -105, merged here.
        const std::string power = Utils::GetValString(
            PlayerData::GetAttributeNumber(list, AttributeId(PlayerAttribute::total_fighting)),
            99999);
        X::SetText(*data, 13, power);
        X::SetText(*data, 19, power);
    }
    // Comes last, so the callback finds the elements filled and may change them.
    if (callBack) InvokeGuarded(callBack, data);
}

void PlayerPotoItem::OnFunction() {
    if (onClickItem) InvokeGuarded(onClickItem, engine::Ref<PlayerPotoItem>(this));
}

// The code goes to the callback unchanged; its meaning is left to whoever bound it. With nothing
// bound the click does nothing.
void PlayerPotoItem::OnFunctionEx(int32_t code) {
    if (onClickItemEx) InvokeGuarded(onClickItemEx, code, engine::Ref<PlayerPotoItem>(this));
}

}  // namespace qx
