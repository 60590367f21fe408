#pragma once
// Peach picking: a row of peach points taken one after another by a squad in a formation of its
// own kind; the awards of this level and the next, the first-clear awards, the cost of an attempt,
// and the walk of the general who took a point. Request 76 and its answer.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/PickPeachPoint.h"
#include "protocol/PickPeachResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}

namespace qx::features::campaign {

using PeachPointPtr = std::shared_ptr<com::tolvo::messages::PickPeachPoint>;
using PeachGeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;
using PeachAwardPtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

// The text of a point's award: format 1011 with the first award's name and count; empty when the
// list is missing or empty.
std::string PeachAwardText(const std::vector<PeachAwardPtr>* awards);
// Whether the points changed since they were shown: a state that differs at the same place, or
// lists of different lengths.
bool PeachPointsChanged(const std::vector<PeachPointPtr>& shown,
                        const std::vector<PeachPointPtr>& current);

class WucaoItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kAttacked = 1, kWaiting = 2, kAward = 3, kFormat = 1011;
    int32_t AttackState = 0;
    void Init(const PeachPointPtr& point);
    void ShowAward(const std::vector<PeachAwardPtr>* awards);
};

class WucaoView : public QXSceneViewer<com::tolvo::messages::PickPeachResponse> {
  public:
    static constexpr int32_t SceneId = 97508;
    static constexpr int32_t kCellTemplate = 1, kAwards = 2, kNextAwards = 3, kCost = 4;
    static constexpr int32_t kFirstAwards = 6, kSquadButton = 7, kFirstShown = 8, kFilled = 9;
    static constexpr int32_t kPointTemplate = 10, kAllTaken = 11, kFirstSlot = 20;
    static constexpr int32_t kFirstCell = 100, kSites = 6, kName = 500, kName2 = 504;
    static constexpr int32_t kNextName = 501, kImage = 502, kTalk = 503, kSquadCount = 505;
    static constexpr int32_t kHolding = 510, kRefresh = 600, kFormat = 1011;
    static constexpr int32_t kPeachFormation = 51;

    std::vector<engine::Ref<WucaoItem>> _items;
    std::vector<engine::Ref<ItemData6>> itemDatas1, itemDatas2, itemDatas3;
    engine::Ref<ItemData6> consumeItem;
    int32_t generalNum = 0;
    bool canEmbattle = false;
    std::vector<int32_t> generals;
    std::map<int32_t, PeachGeneralPtr> _embattleFightList, _tempFightList;
    engine::Ref<WucaoItem> _wucaoItem;
    std::vector<PeachPointPtr> _currentPickPeachPointList, _pickPeachPointList;
    bool _isUpdate = false;
    int32_t _moveTankIndex = 0;

    void OnFunction(int32_t code);
    void OnBack() override;
    OutPtr OnEmbattleRefresh(const InputPtr& param);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnCachePop() override;

  private:
    void Fill(const com::tolvo::messages::PickPeachResponse& r);
    void Squad(const com::tolvo::messages::PickPeachResponse& r, bool first);
    void Holders(const std::vector<PeachPointPtr>& points);
    void Points(const std::vector<PeachPointPtr>& points);
    void MoveTank();
    void OpenFormation(bool withSend);
    // The army's formation cell of site k (element 100 + k).
    engine::Ref<QXEmbattleCell> CellAt(int32_t site);
    void BindAwards(int32_t parent, std::vector<engine::Ref<ItemData6>>& cells,
                    const std::vector<PeachAwardPtr>& awards);

    GameEventHandler refresh_;
    std::shared_ptr<int> handlerToken_ = std::make_shared<int>(0);
};

void RegisterPeachPicking();

}  // namespace qx::features::campaign
