#pragma once
// The clan's awards as a list (68078, opened from the clan overview): one row per award with its
// cell, name and count, a line telling whether the award may be claimed, and the claim (189 kind
// 24). It reads the controller's awards and follows the award state's changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}  // namespace qx

namespace qx::features::clanwar {

class ClanFightClanAwardRow : public QXRefBehaviour {
  public:
    static constexpr int32_t kCell = 1, kName = 2, kCount = 3;
    static constexpr int32_t kCountText = 22790;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> Response;
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& award);

  private:
    engine::Ref<ItemData6> cell_;
    bool loading_ = false;
};

class ClanFightClanAwardView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68078;
    static constexpr int32_t kClaim = 1, kState = 2, kList = 3, kRow = 4, kEmpty = 5;
    // The state line: claimable, or already claimed (any state but 0).
    static constexpr int32_t kClaimableText = 22791, kClaimedText = 22792;
    static constexpr int8_t ClaimAwards = 24;

    const std::vector<engine::Ref<ClanFightClanAwardRow>>& Rows() const { return rows; }
    OutPtr OnUpdateAwardState(const InputPtr& input);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    GameEventHandler handler();
    void drawState(int8_t state);
    std::vector<engine::Ref<ClanFightClanAwardRow>> rows;
};

void RegisterClanAwards();

}  // namespace qx::features::clanwar
