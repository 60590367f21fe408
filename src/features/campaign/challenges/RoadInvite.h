#pragma once
// The allies the co-operative road may invite (69074): a recycled list of candidates; choosing
// one hands its user id to the road screen's OnInvite and closes the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/Ally_Invite.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::campaign {

using AllyPtr = std::shared_ptr<com::tolvo::messages::Ally_Invite>;

class MultiplayerCampaignModeInviteItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kPower = 2, kDungeon = 3, kStateOne = 6, kStateZero = 7;
    static constexpr int32_t kInviteCode = 101, kInfoCode = 100;
    std::function<void(int32_t)> OnInvite;
    int32_t userId = 0;

    void Init(const AllyPtr& d);
    void OnFunction(int32_t code);
};

class MultiplayerCampaignModeInviteView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 69074;
    static constexpr int32_t kList = 1, kItemTemplate = 99, kViews = 10;
    std::function<void(int32_t)> OnInvite;

    void InitData(const std::shared_ptr<std::vector<AllyPtr>>& allyList);
    const std::vector<engine::Ref<MultiplayerCampaignModeInviteItem>>& Items() const {
        return items;
    }

  private:
    void Invite(int32_t userId);
    std::vector<engine::Ref<MultiplayerCampaignModeInviteItem>> items;
};

void RegisterRoadInvite();

}  // namespace qx::features::campaign
