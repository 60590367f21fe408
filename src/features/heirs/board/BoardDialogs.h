#pragma once
// The screens the board opens over itself: the event and information dialogs (69024, 69028),
// the fight preview leading into the children's formation panel (69023), the heirs taking part
// (69022), the bosses with their drops (69026) and the prop tasks (69025).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/heirs/board/BoardItems.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/MilitaryFlagBossInfo.h"
#include "protocol/MilitaryFlagBufferInfo.h"
#include "protocol/MilitaryFlagEventInfo.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_MilitaryFlagResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class QXGeneralCard;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::heirs {

struct BuffPair;
using BoardEvent = std::shared_ptr<bmsg::MilitaryFlagEventInfo>;
using BossRecord = std::shared_ptr<bmsg::MilitaryFlagBossInfo>;
using BoardResources = std::shared_ptr<std::vector<BoardResource>>;

// Item cells (pooled 100010000, mode Package, a tap opens the item tip) for `list` under the
// element `mount` of `owner`'s table; `cells` keeps them between calls.
void BindBoardCells(IQXRefDataBehaviour& owner, int32_t mount, const BoardResources& list,
                    std::vector<engine::Ref<ItemData6>>& cells);

class ChildChessGameEventView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t kTitle = 1, kName = 2, kIcon = 3, kIntegral = 4, kDesc = 5, kDrops = 6,
                             kButtons2 = 7, kButtons3 = 8, kBuffTemplate = 20, kBuffIcon = 2;
    static constexpr int32_t kIntegralFormat = 2214;

    std::function<void()> OnCallback;
    // Run instead of OnCallback when the dialog's own close leaves it: a chain of dialogs
    // ends there rather than opening the next one.
    std::function<void()> OnDismissed;
    std::vector<engine::Ref<ItemData6>> cells;

    void Init(const BoardEvent& event);
    void FillData(const BoardEvent& event);
    void FillBuffData(const BuffPair& pair);
    void ShowButton(int32_t code);
    void OnFunction(int32_t code);
    void OnDismiss(int32_t code);
};

class ChildChessGameFightView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t kTitle = 1, kBossText = 2, kHeirs = 3, kDrops = 4;
    static constexpr int32_t kFightCode = 100;
    static constexpr int32_t kBossFormat = 9731514, kHeirIconTemplate = 100020001;
    static constexpr int32_t kChessFight = 47, kChildType = 1;

    BossRecord _bossInfo;
    std::vector<engine::Ref<ItemData6>> cells;
    std::vector<engine::Ref<QXGeneralCard>> heirs_;

    void Init(const BoardEvent& event, const BossRecord& boss);
    void OnFunction(int32_t code);
};

class ChildChessGameTeamView : public QXSceneViewer<bmsg::QX8_MilitaryFlagResponse> {
  public:
    static constexpr int32_t kHeirs = 1;
    std::vector<engine::Ref<QXGeneralCard>> heirs_;

  protected:
    void _OnInit() override;
    void _OnDestroy() override;
};

class ChildChessGameBossDropItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kHeir = 1, kDrops = 2, kText = 3, kBeatenMark = 4;
    static constexpr int32_t kBossFormat = 7117;

    BossRecord Resp;
    std::vector<engine::Ref<ItemData6>> cells;
    std::vector<engine::Ref<QXGeneralCard>> heir_;

    void Init(const BossRecord& boss);
};

class ChildChessGameBossDropView : public QXSceneViewer<bmsg::QX8_MilitaryFlagResponse> {
  public:
    static constexpr int32_t kList = 1, kTemplate = 2;
    std::vector<engine::Ref<ChildChessGameBossDropItem>> items;

  protected:
    void _OnInit() override;
};

class ChildChessGamePropTaskItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kDesc = 1, kCell = 2, kButton = 3, kDoneMark = 4;

    std::shared_ptr<bmsg::ActivityQuestMsgResponse> Resp;
    engine::Ref<ItemData6> _item;

    void Init(const std::shared_ptr<bmsg::ActivityQuestMsgResponse>& quest);
    void OnFunction(int32_t code);

  private:
    bool loading_ = false;
};

class ChildChessGamePropTaskView : public QXSceneViewer<bmsg::ActivityQuestResponse>,
                                   public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t kCount = 1, kIcon = 2, kGrid = 3, kTemplate = 4;

    int32_t ListenItemId = 0;
    int32_t ItemIcon = 0;
    // The board's quest type: quest lists of other types (the activity hub's) are not ours.
    int32_t QuestType = 0;
    std::vector<engine::Ref<ChildChessGamePropTaskItem>> _tasks;

    // The item whose bag count is shown and its sprite; listens from now on (again when changed).
    void Listen(int32_t itemId, int32_t icon);

    void UpdatePackageNum(int32_t itemNum, int32_t instanceId, int32_t itemId,
                          const BagRecord& item) override;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    int32_t listening_ = 0;
    bool registered_ = false;
};

void RegisterBoardDialogs();

}  // namespace qx::features::heirs
