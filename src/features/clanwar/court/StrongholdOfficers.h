#pragma once
// The officials' point screen (68103): a tabbed host over function group 19 for one point (the
// goto's message is the point id). Its first tab, the officer panel, lays the point's offices out
// as seats: an officer of the holding clan appoints a member to a vacant seat, members of the
// holding clan fight for a seat through the formation panel, a held seat opens its official's
// details (68109). Answers are response 390.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/clanwar/court/FiefView.h"
#include "features/clanwar/texts/WarTexts.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "ui/toolkit/QXNavigationView.h"

namespace qx::features::clanwar {

class SatrapViewer : public NavigationView {
  public:
    static constexpr int32_t SceneId = 68103;
    static constexpr int8_t kTabs = 19;
    static constexpr int32_t kTabTemplate = 1000002;
    static constexpr int32_t kItemParent = 1, kComponentParent = 2;

    int32_t CurrentPoint = 0;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    void NavigationItemPostProcess() override;
    // Tabs past the first only while the point is the player's clan's.
    void NavigationButtonInvisable();
    void ReadyFinish(const engine::Ref<engine::GameObject>& component) override;
    void _OnCachePop() override;
    void HandleGotoMsg(const std::string& msg) override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  protected:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    void _OnDestroy() override;

  private:
    void cost(bool add);
    bool costAdded_ = false;
};

class StrongholdOfficerPanel;

// One seat: the office's title, its official (or the vacancy) and the seat's actions.
class StrongholdOfficerPlayerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTitle = 1, kName = 2, kVacant = 3, kCountdown = 4, kHeld1 = 13,
                             kHeld2 = 14, kHeldAction = 7, kVacantAction = 8, kAppoint = 9,
                             kCard = 100;
    static constexpr int32_t kNoButtonPoints = 10403, kCountdownText = 6227;
    // The seat's codes: 1 and 2 fight for it, 3 appoints, 4 opens the official.
    static constexpr int32_t kDetails = 4;

    int32_t Index = 0;
    engine::Ref<engine::Transform> ModeAttachPoint;
    PositionPtr Response;
    std::function<void(int32_t, StrongholdOfficerPlayerItem&)> OnClickItem;
    int32_t TickTimeLeft() const { return tickTime; }

    void Init(const PositionPtr& position);
    void Clear();
    void TickTime();
    void SetButton7State(bool show);
    void SetButton8State(bool show);
    void SetButton9State(bool show);
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    int32_t tickTime = 0;
    rx::DisposablePtr tick_;
};

class StrongholdOfficerPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ClanPointOfficialResponse> {
  public:
    static constexpr int16_t kResponse = 390;
    static constexpr int32_t kHeldOnly = 4, kFights = 50, kDesc = 51, kSeatParent = 888,
                             kSeatTemplate = 1;
    static constexpr int32_t kLayoutCounts[3] = {500, 501, 502};
    static constexpr int32_t kSlotBases[3] = {100, 200, 300};
    // Official requests (225) of the panel.
    static constexpr int8_t AskOffices = 0, BuyFights = 4, SaveDefence = 5;
    static constexpr int32_t kAttack = 103, kDefence = 104;
    static constexpr const char* kHelpTitle = "帮助";

    std::optional<int32_t> Point() const { return _point; }
    const std::vector<engine::Ref<StrongholdOfficerPlayerItem>>& Seats() const {
        return playerItems;
    }
    const std::vector<int32_t>& Sites() const { return _sites; }

    void ComponentLoadFinish(int32_t pointId);
    void UpdateLabelCount();
    void OnFunction(int32_t code);
    void OnHelp();
    // A seat's code: 1 and 2 fight for it, 3 appoints a member to it.
    void OnSeat(int32_t code, StrongholdOfficerPlayerItem& seat);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void layOut(const com::tolvo::messages::ClanPointOfficialPositionAll& all);
    std::vector<int32_t> _sites;
    std::vector<engine::Ref<StrongholdOfficerPlayerItem>> playerItems;
    std::optional<int32_t> _point;
};

void RegisterOfficers();

}  // namespace qx::features::clanwar
