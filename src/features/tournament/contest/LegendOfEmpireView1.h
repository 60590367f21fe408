#pragma once
// The contest's registration stage (screen 68094): on a player's first entry the plain panel
// (element 1), else the panel with this server's top players (element 2). Both show the awards,
// the register button and the countdown to the stage's end; the top-player cards can be
// worshipped. Everything shown comes from the contest manager.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/tournament/contest/LegendOfEmpireManager.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class PlayerRegister;
class QX8_ResourceResponse;
class ThisServerTopPlayer;
}  // namespace com::tolvo::messages

namespace qx::features::tournament {

using AwardList =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
using TopPlayerList =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::ThisServerTopPlayer>>>;

// The two registration panels.
class IUIGroupContrl {
  public:
    virtual ~IUIGroupContrl() = default;
    virtual void Init(const AwardList& awardList, const TopPlayerList& attributeList,
                      int8_t registerState, int32_t countdown) = 0;
    virtual void UpdateData(int8_t registerState) = 0;
};

// One of this server's top players.
class LegendOfEmpireModelItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kPortrait = 1, kName = 2, kWorship = 3, kProgress = 4;
    static constexpr int32_t kWorshipCode = 1, kInfoCode = 2;
    static constexpr int32_t kPortraitAttribute = 154, kPortraitPriority = 50;
    static constexpr int8_t kWorshipRequest = 7;
    std::shared_ptr<com::tolvo::messages::ThisServerTopPlayer> Reponse;

    void Init(const std::shared_ptr<com::tolvo::messages::ThisServerTopPlayer>& p);
    void OnFunction(int32_t code);
};

// What both panels share; the element ids are the panel's own.
class UIGroupCtrlBase : public QXRefBehaviour, public IUIGroupContrl {
  public:
    static constexpr int32_t kRegisteredPrefix = 6164, kOpenPrefix = 6155, kClosedText = 6156;
    static constexpr int32_t kButtonTexts = 21006, kButtonTextKey = 3;
    static constexpr int32_t kWarnAfter = 10800;
    static constexpr const char* kCalm = "[74E2E1]";
    static constexpr const char* kUrgent = "[FA6662]";
    static constexpr const char* kTick = "TimeTick";
    static constexpr int8_t kRegisterRequest = 1, kClosed = 2;

    void Init(const AwardList& awardList, const TopPlayerList& attributeList, int8_t registerState,
              int32_t countdown) override;
    void UpdateData(int8_t registerState) override;
    // Any button of the panel registers.
    void OnFunction(int32_t code);
    void TimeTick();

    int32_t residueTime = 0;
    std::string prefixStr;

  protected:
    UIGroupCtrlBase(int32_t button, int32_t awards, int32_t countdown)
        : button_(button), awards_(awards), countdown_(countdown) {}
    void _OnAwake() override;
    virtual void ShowTopPlayers(const TopPlayerList& players) { (void)players; }

  private:
    void ShowAwards(const AwardList& awardList);
    int32_t button_, awards_, countdown_;
    // Award cells load one by one; a later Init outdates those still on their way.
    int32_t awardRound_ = 0;
};

class UIGroupCtrl_First final : public UIGroupCtrlBase {
  public:
    static constexpr int32_t kButton = 1, kAwards = 2, kCountdown = 5;
    UIGroupCtrl_First() : UIGroupCtrlBase(kButton, kAwards, kCountdown) {}
};

class UIGroupCtrl_Second final : public UIGroupCtrlBase {
  public:
    static constexpr int32_t kButton = 14, kAwards = 10, kCountdown = 13;
    static constexpr int32_t kCards = 1, kCardTemplate = 2, kNoPlayers = 4;
    UIGroupCtrl_Second() : UIGroupCtrlBase(kButton, kAwards, kCountdown) {}
    std::vector<engine::Ref<LegendOfEmpireModelItem>> items;

  protected:
    void ShowTopPlayers(const TopPlayerList& players) override;
};

class LegendOfEmpireView1 : public QXSceneViewerNoneResponse, public IView {
  public:
    static constexpr int32_t SceneId = LegendOfEmpireManager::kRegistrationScreen;
    static constexpr int32_t kFirst = 1, kSecond = 2, kActivity = 6, kActivityText = 7074;

    void InitData(const TBasePtr& data) override;
    void UpdateData(
        int32_t respType,
        const std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>& resp) override;

    const std::shared_ptr<com::tolvo::messages::PlayerRegister>& Shown() const { return _reponse; }
    // The panel in use, null before the first record.
    IUIGroupContrl* Panel() const { return _ctrl.Get(); }

  private:
    std::shared_ptr<com::tolvo::messages::PlayerRegister> _reponse;
    engine::Ref<UIGroupCtrlBase> _ctrl;
};

void RegisterLegendOfEmpireView1();

}  // namespace qx::features::tournament
