#pragma once
// The alliance's tabbed screen (the member panel, the board and the trade page of one region),
// the dialog announcing a matching result, and the small screen that starts matching for the
// region the city map shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXNavigationView.h"

namespace qx::features::city {

class AllyOutputView : public NavigationView {
  public:
    static constexpr int32_t SceneId = 97401;
    static constexpr int8_t kTabs = 18;
    static constexpr int32_t kTabTemplate = 1000002;
    static constexpr int32_t kItemParent = 1, kComponentParent = 2;

    int32_t CurrentDungeonId = 0;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    // Names the tabs; opened without a tab of its goto's, the first tab is chosen.
    void NavigationItemPostProcess() override;
    void ReadyFinish(const engine::Ref<engine::GameObject>& component) override;
    void _OnCachePop() override;

  protected:
    void HandleGotoMsg(const std::string& msg) override;
    void HandleGotoExtraEvent(int32_t extraId) override;
    void HandleGotoCmd(const QXGotoCmd& cmd, const QXGotoCmdListPtr& data, int32_t index,
                       std::function<void()> onFinish = nullptr) override;

  private:
    void chooseFirstTab();
    bool tabsStand_ = false, gotoRead_ = false, tabNamed_ = false;
};

class AllyResponseView : public AbstractDialogView {
  public:
    using Member = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse>;
    static constexpr int32_t ComponentId = 50002003;
    static constexpr int32_t kText = 1, kRole = 3, kFirstCard = 10, kSmallAnim = 800,
                             kLargeAnim = 801;
    static constexpr int32_t kRoleByClan = 1000361, kCards = 3;
    static constexpr int32_t kCloseCode = 100;

    std::vector<Member> NewUserListResponse;
    bool isOneAlly = false;

    void _OnInit() override;
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
};

class AllyView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllyAllResponse> {
  public:
    static constexpr int32_t SceneId = 97402;
    static constexpr int32_t kStart = 1, kWaiting = 2;
    static constexpr int32_t kMatchCode = 101;
    static constexpr int8_t kMatch = 2;
    static constexpr float kCloseDelay = 2.f;

    void OnFunction(int32_t code);
    void WaitClose();

  protected:
    void _OnAwake() override;
    void _OnStart() override;
};

void RegisterAllyViews();

}  // namespace qx::features::city
