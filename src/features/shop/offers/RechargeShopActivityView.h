#pragma once
// The recharge shop activity 60253: the activity's quests in a panel of their quest type (a UI
// component of that id), a description, and a countdown after which the screen closes. The quest
// rows are the activity feature's, reached through IActivityQuestRow.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}

namespace qx::features::shop {

using ActivityQuest = std::shared_ptr<com::tolvo::messages::ActivityQuestMsgResponse>;

class RechargeShop60253View : public QXSceneViewer<com::tolvo::messages::ActivityQuestResponse> {
  public:
    static constexpr int32_t SceneId = 60253;
    enum Element : int32_t { kMount = 1, kGotoText = 2, kDesc = 3, kCountdown = 4 };
    // The quest types it shows: the two panel components.
    static constexpr int32_t kListPanel = 6025301, kLastFinishedPanel = 6025302;

    class RechargeShop60253Interface {
      public:
        virtual ~RechargeShop60253Interface() = default;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Init(std::vector<ActivityQuest>& list) = 0;
        virtual void DeleteItem(int32_t questId) = 0;
    };

    // Panels by quest type; an entry without a panel is still loading (or failed to).
    std::map<int32_t, engine::Ref<QXRefBehaviour>> _panleDict;
    std::optional<int32_t> _currentPanelId;
    std::optional<int32_t> _residueTime;

    void HandleGotoMsg(const std::string& msg) override;
    static bool Shows(int32_t questType);

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    static RechargeShop60253Interface* Panel(const engine::Ref<QXRefBehaviour>& behaviour);
    void Tick();
    rx::DisposablePtr countdown_;
};

// A panel's quest rows: grid 1, row template 2, one activity quest row per quest.
class RechargeShopQuestPanel : public QXRefBehaviour,
                               public RechargeShop60253View::RechargeShop60253Interface {
  public:
    enum Element : int32_t { kGrid = 1, kRow = 2 };
    std::vector<engine::Ref<QXRefBehaviour>> items;

    void Show() override;
    void Hide() override;
    void DeleteItem(int32_t questId) override;

  protected:
    void BindRows(const std::vector<ActivityQuest>& list);
};

// Every quest in one list.
class RechargeShop6025301Panel : public RechargeShopQuestPanel {
  public:
    static constexpr int32_t TemplateId = RechargeShop60253View::kListPanel;
    void Init(std::vector<ActivityQuest>& list) override;
};

// The rewards of the last finished quest apart (grid 3, cell template 6), the other quests listed.
class RechargeShop6025302Panel : public RechargeShopQuestPanel {
  public:
    static constexpr int32_t TemplateId = RechargeShop60253View::kLastFinishedPanel;
    enum PanelElement : int32_t { kRewards = 3, kCell = 6 };
    static constexpr int32_t kHintCode = 100, kHintText = 6296;
    static constexpr int8_t kFinished = 2;
    std::vector<engine::Ref<ItemData6>> itemData6s;

    void Init(std::vector<ActivityQuest>& list) override;
    void _OnFunction(int32_t key) override;
};

void RegisterRechargeShopActivity();

}  // namespace qx::features::shop
