#include "ui/toolkit/QXPlayerCard.h"

#include "data/ConstDict.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/session/PlayerAttributes.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using X = QXRefDataExtension;
namespace attr = role_attribute;

bool NamesAttribute(int32_t id) { return id > 0 && id != attr::none; }

}  // namespace

void PlayerAttributeReader::Read(const PlayerAttributeList& attributes) const {
    for (const auto& entry : attributes) {
        if (!entry) continue;
        const int32_t id = entry->get_Attribute_id();
        if (!NamesAttribute(id)) continue;
        const auto& set = entry->__isset;
        if (set.attribute_str && OnString) OnString(id, entry->get_Attribute_str().value_or(""));
        if (set.attribute_value && OnInt) OnInt(id, entry->get_Attribute_value());
        if (set.attribute_value_long && OnLong) OnLong(id, entry->get_Attribute_value_long());
        if (set.attribute_list && entry->get_Attribute_list() && OnListInt)
            OnListInt(id, *entry->get_Attribute_list());
        if (set.attribute_map && entry->get_Attribute_map() && OnDictInt)
            OnDictInt(id, *entry->get_Attribute_map());
    }
}

int64_t PlayerAttributeReader::Long(const PlayerAttributeList& attributes, int32_t attributeId) {
    for (const auto& entry : attributes)
        if (entry && entry->get_Attribute_id() == attributeId)
            return session::AttributeLong(entry.get());
    return 0;
}

void PlayerCardLooks::ShowClanBadge(IQXRefData& data, int32_t clan) {
    const int32_t badge = ConstDict::Instance().GetI32DictValue(attr::ClanBadgesId, clan, 0);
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
    PlayerAttributeReader reader;
    if (is1000000) {
        reader.OnString = [this](int32_t a, const std::string& v) { OnString1(a, v); };
        reader.OnInt = [this](int32_t a, int32_t v) { OnInt1(a, v); };
    } else {
        reader.OnInt = [this](int32_t a, int32_t v) { OnInt(a, v); };
    }
    reader.Read(attributes);
}

void PlayerCharaterCard::OnInt(int32_t attribute, int32_t v) {
    auto data = RefData();
    if (!data) return;
    int32_t sprite = 0;
    switch (attribute) {
        case attr::player_signals:
            sprite = 1;
            break;
        case attr::player_mounts_image:
            sprite = 2;
            break;
        case attr::player_equip:
            sprite = 3;
            break;
        case attr::player_gem:
            sprite = 4;
            break;
        case attr::player_popularity:
            sprite = 5;
            break;
        case attr::player_plane_image:
            X::SetTexture(*data, 6, v, QXLResType::TextureUIImage);
            PlayerCardLooks::ShowWhenPositive(*data, 6, v);
            return;
        case attr::icon:
            if (auto texture = data->GetEngineElement<widgets::Texture>(8))
                X::SetTexture(*data, texture, v, QXLResType::TextureRoleHalfImage);
            if (auto icon = data->GetEngineElement<widgets::Sprite>(8))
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

void PlayerCharaterCard::OnInt1(int32_t attribute, int32_t v) {
    auto data = RefData();
    if (!data) return;
    int32_t sprite = 0;
    switch (attribute) {
        case attr::clan:
            PlayerCardLooks::ShowClanBadge(*data, v);
            break;
        case attr::player_signals:
            sprite = 20;
            break;
        case attr::player_mounts_image:
            sprite = 21;
            break;
        case attr::player_equip:
            sprite = 22;
            break;
        case attr::player_gem:
            sprite = 23;
            break;
        case attr::player_popularity:
            sprite = 24;
            break;
        case attr::player_plane_image:
            X::SetTexture(*data, 2, v, QXLResType::TextureUIImage);
            PlayerCardLooks::ShowWhenPositive(*data, 2, v);
            break;
        case attr::icon:
            X::SetTexture(*data, 3, v, QXLResType::TextureRoleHalfImage);
            PlayerCardLooks::ShowWhenPositive(*data, 3, v);
            break;
        default:
            break;
    }
    if (sprite != 0) {
        X::SetSpriteName(*data, sprite, v);
        PlayerCardLooks::ShowWhenPositive(*data, sprite, v);
    }
    PlayerCardLooks::Reposition(*data, 999);
}

void PlayerCharaterCard::OnString1(int32_t attribute, const std::string& v) {
    if (attribute != attr::userName) return;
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
    if (stage < 1) {
        if (auto icon = data->GetEngineElement<widgets::Sprite>(1))
            QXGeneralIconLoader::Load(icon, iconId, isCircle ? 1 : 0, false);
    } else {
        X::SetTexture(*data, 1, iconId, QXLResType::TextureRoleHalfImage);
    }
    const std::string name = widgets::EscapeMarkup(playerName);
    X::SetText(*data, 2, state == 2 ? name : nameColor + name);
    if (info && info->__isset.attributeList && info->get_AttributeList()) {
        const auto& list = *info->get_AttributeList();
        if (auto card = data->GetEngineElement<PlayerCharaterCard>(200)) card->Init(list, false);
        const std::string power =
            Utils::GetValString(PlayerAttributeReader::Long(list, attr::total_fighting), 99999);
        X::SetText(*data, 13, power);
        X::SetText(*data, 19, power);
    }
    if (callBack) InvokeGuarded(callBack, data);
}

void PlayerPotoItem::OnFunction() {
    if (onClickItem) InvokeGuarded(onClickItem, engine::Ref<PlayerPotoItem>(this));
}

void PlayerPotoItem::OnFunctionEx(int32_t code) {
    if (onClickItemEx) InvokeGuarded(onClickItemEx, code, engine::Ref<PlayerPotoItem>(this));
}

}  // namespace qx
