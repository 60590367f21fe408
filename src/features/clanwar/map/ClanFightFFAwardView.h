#pragma once
// The first-capture award of a point (68082): its awards, who fought for the capture, the
// capturing clan, a countdown and the claim (189 kind 30); and the award icon a point's map item
// shows, pulsing while the award can be claimed.
#include <cstdint>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanFightFirstFightAward.h"
#include "protocol/ClanFightPointResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::clanwar {

class ClanFightFFAwardView : public QXSceneViewer<com::tolvo::messages::ClanFightFirstFightAward> {
  public:
    using Record = com::tolvo::messages::ClanFightFirstFightAward;
    static constexpr int32_t SceneId = 68082;
    static constexpr int32_t kAwards = 1, kClaim = 2, kNobody = 3, kClan = 4, kLogs = 5,
                             kCountdown = 6, kNames = 100, kKills = 200, kLast = 300, kRows = 3;
    static constexpr int32_t kClaimText = 6009, kClaimedText = 6010, kTimeFormat = 22732,
                             kKillFormat = 22733, kClanNames = 100022, kTip = 79992;
    static constexpr int8_t AskAward = 28, ClaimAward = 30;
    static constexpr float kAwardScale = 0.8f;

    int32_t PointId() const { return _pointId; }
    // Stores the point and asks for its award.
    void SetPointId(int32_t value);
    // Keeps the point without asking (the controller asked already).
    void KeepPointId(int32_t value) { _pointId = value; }
    int32_t CdTime() const { return cdTime; }
    void OnUpdate();
    void AwardClick(ItemData6* cell);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void UpdateButtonState();
    void drawCountdown();
    int32_t _pointId = 0;
    int32_t cdTime = 0;
    engine::Ref<ResourceTemplateContrl> rContrl;
    bool loadingAwards_ = false;
};

class ClanFightFFAwardIcon
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointResponse> {
  public:
    static constexpr int32_t kIcon = 1, kPulse = 100;

  protected:
    void _OnInit() override;
};

void RegisterFFAward();

}  // namespace qx::features::clanwar
