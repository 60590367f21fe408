#pragma once
// The own troops as a tab of the officials' point screen: a cell per troop (ready ones first,
// fallen before the others, then by might) and the add-troop cell; a cell edits its troop's
// formation, recalls or revives it, or leads to its point on the war map.
#include <cstdint>
#include <functional>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"

namespace qx::features::clanwar {

// One troop, or (without a record) the add-troop cell.
class ClanFightTroopPanelItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightTroopsResponse> {
  public:
    static constexpr int32_t kAdd = 10, kDead = 11, kElsewhere = 12, kSelected = 13, kName = 14,
                             kIcon = 15, kFighting = 16, kTroop = 17, kCount = 18, kCategory = 19,
                             kStatus = 20, kPointIcon = 21, kPointName = 22, kAction = 23,
                             kGuide = 24;
    static constexpr int32_t kTexts = 22703, kCategorySprites = 100021, kClanColours = 70005,
                             kAddGuide = 68075001, kPointScreen = 68103, kMapScreen = 68070;
    static constexpr int8_t DeadState = 2;

    std::function<void()> onBack;
    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value);
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;

  private:
    bool isSelected = false;
};

class ClanFightTroopsListPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kRevive = 1, kList = 11, kCell = 100;
    static constexpr int32_t kHelpText = 22809;
    static constexpr int8_t AskOwn = 2, Recall = 5, Revive = 17, Query = 18;

    const std::vector<engine::Ref<ClanFightTroopPanelItem>>& Items() const { return items; }
    const std::vector<int32_t>& DeadTroopIds() const { return deadTroopIds; }
    void ComponentLoadFinish(int32_t pointId);
    OutPtr OnInit(const InputPtr& input);
    OutPtr OnUpdateTroop(const InputPtr& input);
    void OnFunction(int32_t key);

  protected:
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;

  private:
    void listen(bool on);
    std::vector<engine::Ref<ClanFightTroopPanelItem>> items;
    std::vector<int32_t> deadTroopIds;
    bool listening_ = false;
    GameEventHandler onInit_, onUpdate_;
};

void RegisterTroopsPanel();

}  // namespace qx::features::clanwar
