#pragma once
// The convoy details (68115) with its troops to attack, the escort reports (68116) and the
// gift (68119).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/activity/escort/EscortCtrl.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_EscortWarReport.h"
#include "protocol/QX8_PlayerEscortTroops.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class QXGeneralCard;
}  // namespace qx

namespace qx::features::activity {

class EscortPlayerTroopItem : public QXRefThriftBehaviour<com::tolvo::messages::QX8_EscortTroops> {
  public:
    static constexpr int32_t kName = 1, kPower = 2, kGenerals = 10, kOwnDead = 20, kAttack = 21,
                             kDead = 30;
    std::function<void(const std::shared_ptr<com::tolvo::messages::QX8_EscortTroops>&)> OnAttack;
    std::vector<engine::Ref<QXGeneralCard>> items;
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;
};

class EscortPlayerView : public QXSceneViewer<com::tolvo::messages::QX8_PlayerEscortTroops> {
  public:
    // The goods' cells show only the icon, frame and count.
    static inline const std::vector<int32_t> kHiddenCellParts = {4, 5, 7, 8, 9, 15, 16, 23};
    static constexpr int32_t SceneId = 68115;
    static constexpr int32_t kTime = 2, kAwards = 3, kPoints = 5, kFirstIcon = 10, kAttacks = 20,
                             kOwnList = 21, kOtherList = 22, kOwnMark = 25, kOtherMark = 26,
                             kName = 30, kListTitle = 31, kRow = 100;
    static constexpr int32_t kTitles = 26006, kProtected = 26007, kEscortAttack = 49;
    bool IsSelf = false;
    int32_t surplusLeftTime = 0;
    std::vector<engine::Ref<ItemData6>> goodsItems;
    std::vector<engine::Ref<EscortPlayerTroopItem>> troopItems;

    int32_t UserId() const { return mUserId; }
    void SetUserId(int32_t id);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void OnUpdateTime();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;
    void _OnInit() override;

  private:
    void Attack(const std::shared_ptr<com::tolvo::messages::QX8_EscortTroops>& troop);
    int32_t mUserId = 0;
    bool askedAgain_ = false;
    GameEventHandler playerHandler_;
};

class EscortReportItem : public QXRefThriftBehaviour<com::tolvo::messages::QX8_EscortWarReport> {
  public:
    static constexpr int32_t kName = 1, kPower = 2, kGenerals = 3, kVs = 4, kCounter = 5, kDesc = 6,
                             kLine = 7, kX = 8, kCounterY = 9;
    std::vector<engine::Ref<QXGeneralCard>> items;
    std::function<void(int32_t userId)> onAttack;
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;
};

class EscortReportView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68116;
    static constexpr int32_t kScroll = 11, kList = 12, kRow = 100;
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_EscortWarReport>> all;
    int32_t toggleIndex = 0;
    std::vector<engine::Ref<EscortReportItem>> items;
    void OnFunction(int32_t key) { _OnFunction(key); }
    void Draw(int32_t type);

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;

  private:
    GameEventHandler reportHandler_;
};

class EscortGiftView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68119, kAnimator = 8;
    static constexpr float kClaimDelay = 1.033f;
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;

  private:
    bool claimed_ = false;
};

void RegisterEscortDetailViews();

}  // namespace qx::features::activity
