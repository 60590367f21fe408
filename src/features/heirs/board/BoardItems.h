#pragma once
// The military-flag board's small widgets: the player's piece, the sites, the buff icons, the
// medicament cells and the score boxes. The board creates them and receives their clicks; a
// medicament cell sends the use of a medicament and a score box the claim of its awards.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "features/heirs/board/BoardRules.h"
#include "protocol/MilitaryFlagInfo.h"
#include "protocol/MilitaryFlagIntegralInfo.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}

namespace qx::features::heirs {

using SiteRecord = std::shared_ptr<bmsg::MilitaryFlagInfo>;
using ScoreBoxRecord = std::shared_ptr<bmsg::MilitaryFlagIntegralInfo>;
using BoardResource = std::shared_ptr<bmsg::QX8_ResourceResponse>;

class ChildChessGamePositionItem;

class ChildChessGameAvatar : public QXRefBehaviour {
  public:
    static constexpr int32_t kHpSlider = 1, kGainLabel = 99, kTransferGroup = 100, kGainGroup = 101;
    static constexpr float kMoveSeconds = 0.2f;

    void VisiableThis();
    void InvisiableThis();
    void SetPosition(float x, float y, float z);
    // A maximum of 0 or less is an empty bar.
    void SetHp(int32_t militaryHp, int32_t militaryMaxHp);
    // Tweens to the site's anchor; on arrival the site shows its visited look, then onCallback.
    void MoveTo(const engine::Ref<ChildChessGamePositionItem>& site,
                const std::function<void()>& onCallback);
    void TransferPos();
    void AddHp(int32_t hp);
};

class ChildChessGamePositionItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 2;

    std::function<void(engine::Ref<ChildChessGamePositionItem>)> OnClickItem;
    // The board answer's own record: updates write into it.
    SiteRecord Resp;

    void Init(const SiteRecord& info);
    void UpdateData(const bmsg::MilitaryFlagInfo& info);
    void AvatarTap();
    void OnFunction(int32_t code);
};

class ChildChessGameBuffItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kTipComponent = 1600020505;

    int32_t IconId = 0;

    // `title` heads its tip (the buff's name; empty leaves the heading blank).
    void Init(int32_t iconId, const std::string& desc, const std::string& title = {});
    void Hide();
    void Show();
    void OnFunction(int32_t code);

  private:
    std::string desc_;
    std::string title_;
};

class ChildChessGameMedicamentItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCell = 1, kUseScreen = 60020;

    engine::Ref<ItemData6> _item;

    void Init(const BoardResource& resource);
    void OnFunction(int32_t code);

  private:
    BoardResource pending_;
    bool loading_ = false;
};

class ChildChessGameScoreBoxItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kThreshold = 2, kClaimedMark = 3, kClaimableGroup = 100;

    ScoreBoxRecord Resp;
    bool _canGet = false;

    void Init(const ScoreBoxRecord& info);
    void UpdateState(int32_t integral);
    void OnFunction(int32_t code);
};

void RegisterBoardItems();

}  // namespace qx::features::heirs
