#pragma once
// The game-hall privilege screen: the server's tabs, one panel per tab loaded from the template
// the tab names, and the packages of the selected tab with their claim buttons. The selected tab
// is remembered for the application's life, so the screen reopens on it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_QQHall.h"
#include "protocol/QX8_QQHallResponse.h"
#include "protocol/QX8_QQHallbutton.h"
#include "shell/qq/HoverTips.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerSeams.h"

namespace qx::shell::qq {

using HallButtonPtr = std::shared_ptr<com::tolvo::messages::QX8_QQHallbutton>;
using HallPtr = std::shared_ptr<com::tolvo::messages::QX8_QQHall>;
using HallList = std::shared_ptr<std::vector<HallPtr>>;

// Claim button state by the package's state: 0 disabled, 1 enabled, 2 hidden (done), else hidden.
QXUITriggerState HallButtonState(int8_t hallState);

class IQQHallPanel {
  public:
    virtual ~IQQHallPanel() = default;
    virtual void Init(const HallButtonPtr& button) = 0;
    virtual void ServerInit(const HallList& halls) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual engine::Ref<engine::GameObject> PanleGo() = 0;
};

class QQPlayerPrivilegesHallButtonItem : public QXRefBehaviour {
  public:
    static constexpr int kTrigger = 1;
    static constexpr int kLabel = 2;

    std::function<void(engine::Ref<QQPlayerPrivilegesHallButtonItem>)> OnClickButton;
    HallButtonPtr Resp;

    void Init(const HallButtonPtr& d);
    void SetGuild(int32_t guid);
    // Presses the tab's trigger in code, as a player's press would.
    void OnToggleTrigger();
    void _OnFunction(int key) override;
};

class QQPlayerPrivilegesHallView : public QXSceneViewer<com::tolvo::messages::QX8_QQHallResponse> {
  public:
    static constexpr int32_t SceneId = 67014;
    static constexpr int kTabs = 1;
    static constexpr int kTabTemplate = 10;
    static constexpr int kPanels = 999;
    static constexpr int32_t kFirstTabGuid = 6701401;
    static constexpr int32_t kLoadPriority = 50;
    static constexpr int8_t kReqSelect = 1;
    static constexpr int8_t kReqClaim = 2;

    // The selected tab's id, kept across openings.
    static int32_t s_currentId;

    std::vector<engine::Ref<QQPlayerPrivilegesHallButtonItem>> qPlayerPrivilegesHallButtonItems;
    int32_t buttonCount = 0;
    int32_t createCount = 0;
    std::map<int32_t, engine::Ref<IQQHallPanel>> panles;
    engine::Ref<IQQHallPanel> _currentPanel;

    void ClearPanels();
    void InstancePanel(const HallButtonPtr& button);
    void ButtonClick(engine::Ref<QQPlayerPrivilegesHallButtonItem> tab);

  protected:
    void _OnInit() override;

  private:
    void OnTabsBound(const std::vector<HallButtonPtr>& buttons);
    // Panels of an earlier fill that arrive late are not counted.
    int fill_ = 0;
};

// What the four panels share: show and hide, and the tips while shown.
class QQHallPanelBase : public QXRefBehaviour, public IQQHallPanel {
  public:
    static constexpr int kTipBase = HoverTipHost::kTipBase;

    void Hide() override { gameObject().SetActive(false); }
    void Show() override { gameObject().SetActive(true); }
    engine::Ref<engine::GameObject> PanleGo() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }

  protected:
    void _OnEable() override;
    void _OnDisable() override;
    // The scale the cells take, from element 333 of the table.
    static float CellScale(IQXRefData& table);
    static void ClaimFrom(int32_t hallId);

    HoverTipHost tips_;
};

class QQPlayerPrivilegesHall_6701402_Item : public QXRefBehaviour {
  public:
    static constexpr int kName = 1;
    static constexpr int kCells = 2;
    static constexpr int kClaim = 5;
    static constexpr int kDone = 6;
    static constexpr int kCellTemplate = 8;
    static constexpr int kCellScale = 333;
    static constexpr int kClaimKey = 100;

    HallPtr Resp;
    std::vector<engine::Ref<QQPlayerPropItem>> _items;

    void Init(const HallPtr& hall);
    void _OnFunction(int key) override;
};

class QQPlayerPrivilegesHall_6701402_Panel : public QQHallPanelBase {
  public:
    static constexpr int32_t TemplateId = 6701402;
    static constexpr int kRows = 1;
    static constexpr int kScroll = 2;
    static constexpr int kPicture = 3;
    static constexpr int kRowTemplate = 5;
    static constexpr int kCellTemplate = 8;
    static constexpr float kScrollStrength = 6;

    std::vector<engine::Ref<QQPlayerPrivilegesHall_6701402_Item>> _items;

    void Init(const HallButtonPtr& button) override;
    void ServerInit(const HallList& halls) override;
};

class QQPlayerPrivilegesHall_6701403_Panel : public QQHallPanelBase {
  public:
    static constexpr int32_t TemplateId = 6701403;
    static constexpr int kDescription = 1;
    static constexpr int kCells = 2;
    static constexpr int kDone = 4;
    static constexpr int kClaim = 5;
    static constexpr int kFigure = 6;
    static constexpr int kCellTemplate = 8;

    engine::Ref<engine::GameObject> go;
    int32_t skeletonId = 0;
    std::vector<engine::Ref<QQPlayerPropItem>> _propItems;
    int32_t id = 0;

    void Init(const HallButtonPtr& button) override;
    void ServerInit(const HallList& halls) override;
    void _OnFunction(int key) override;
};

class QQPlayerPrivilegesHall_6701404_Panel : public QQPlayerPrivilegesHall_6701403_Panel {};
class QQPlayerPrivilegesHall_6701405_Panel : public QQPlayerPrivilegesHall_6701403_Panel {};

void RegisterHallComponents();

}  // namespace qx::shell::qq
