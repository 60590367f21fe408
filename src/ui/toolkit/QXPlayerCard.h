#pragma once
// Another player's profile card and portrait item, drawn from the player's attribute list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "base/OrderedMap.h"
#include "engine/Fields.h"
#include "framework/IQXRefData.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "state/player/PlayerAttribute.h"

namespace com::tolvo::messages {
class UpdatePlayerAttributeResponse;
class EnterPlayerInfo;
}  // namespace com::tolvo::messages

namespace qx {

using PlayerAttributeList =
    std::vector<std::shared_ptr<com::tolvo::messages::UpdatePlayerAttributeResponse>>;

// The looks the card, the portrait and the player's own display share.
struct PlayerCardLooks {
    // Constant integer map: clan badge image by the clan value.
    static constexpr int32_t ClanBadgesId = 120002;
    // Texture 1 the badge image of the clan value, sprite 100 the same number.
    static void ShowClanBadge(IQXRefData& data, int32_t clan);
    // Grid first, at once, forced.
    static void Reposition(IQXRefData& data, int32_t id);
    // Active when the value is above 0.
    static void ShowWhenPositive(IQXRefData& data, int32_t id, int32_t value);
};

// A profile card: badge, mount, banner, popularity, equipment, gem, aircraft, portrait, name.
class PlayerCharaterCard : public QXRefBehaviour {
  public:
    // The icon type handed to the general icon loader.
    int32_t IconShowType = 1;

    // is1000000 picks the second layout of the card.
    void Init(const PlayerAttributeList& attributes, bool is1000000);
    void Show();
    void Hide();
    void InVisiableNode(const std::vector<int32_t>& nodes);

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void OnInt(int32_t attribute, int32_t v);
    void OnInt1(int32_t attribute, int32_t v);
    void OnString1(int32_t attribute, const std::string& v);
};

// A portrait: 1 icon (sprite) or half-length portrait (texture), 2 coloured name, 200 profile
// card, 13 and 19 combat power.
class PlayerPotoItem : public QXRefBehaviour {
  public:
    using EnterPlayerInfo = com::tolvo::messages::EnterPlayerInfo;

    Callback<void(engine::Ref<IQXRefData>)> callBack;
    Callback<void(engine::Ref<PlayerPotoItem>)> onClickItem;
    Callback<void(int32_t, engine::Ref<PlayerPotoItem>)> onClickItemEx;

    // The name is shown as typed; nameColor is markup put before it (not with state 2).
    void Init(int32_t iconId, const std::string& playerName, bool isCircle, int32_t stage,
              const std::string& nameColor, const std::shared_ptr<EnterPlayerInfo>& info,
              int32_t state);
    void AttachCallBack(Callback<void(engine::Ref<IQXRefData>)> cb) { callBack = std::move(cb); }
    void BindClick(Callback<void(engine::Ref<PlayerPotoItem>)> cb) { onClickItem = std::move(cb); }
    void BindClickExtend(Callback<void(int32_t, engine::Ref<PlayerPotoItem>)> cb) {
        onClickItemEx = std::move(cb);
    }
    void OnFunction();
    void OnFunctionEx(int32_t code);
};

}  // namespace qx
