#pragma once
// The clan's side of the war at a glance (68083): a small map of the points, marked where someone
// holds them, the player's point in its holder's colour, the points each clan holds, the alliance
// notice and the clan's awards with their claim (189 kind 24).
#include <cstdint>
#include <memory>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}  // namespace qx

namespace qx::features::clanwar {

class ClanFightMapItem;

class ClanFightClanView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68083, AwardListScene = 68078;
    static constexpr int32_t kClaim = 1, kAwards = 3, kCounts = 4, kAlliance = 5, kOwnCount = 6,
                             kHere = 10, kHereName = 11, kMarkers = 100;
    // A marker's elements: its sprite, and the marker as a whole.
    static constexpr int32_t kMarkerSprite = 1, kMarker = 2;
    static constexpr int32_t kGoto = 9004, kCountsText = 22716, kOwnCountText = 22746,
                             kClanColours = 70005;
    static constexpr int8_t ClaimAwards = 24;

    void InitPoints(const OrderedMap<int32_t, PointPtr>& points);
    void UpdatePoint(const PointPtr& point);
    void UpdatePointNum();
    void UpdateAlliance();
    engine::Ref<ClanFightMapItem> GetPoint(int32_t pointId);
    OutPtr OnUpdatePoint(const InputPtr& input);
    OutPtr OnUpdateAllianceMsg(const InputPtr& input);
    OutPtr OnUpdateAwardState(const InputPtr& input);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;
    const std::vector<engine::Ref<ItemData6>>& Items() const { return items; }

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    void claimState(int8_t state);
    void drawMarker(const engine::Ref<ClanFightMapItem>& marker, const PointPtr& point);
    std::vector<engine::Ref<ItemData6>> items;
};

void RegisterClanView();

}  // namespace qx::features::clanwar
