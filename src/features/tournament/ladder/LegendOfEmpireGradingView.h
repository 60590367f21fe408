/*
 * Declares the ladder screen and the parts it is built from: menu items that each hold one layer,
 * cards that each hold one seat, and a panel with its own set of layer items. Items and cards keep
 * the shared record they were bound to and report a press through a std::function that receives
 * the item itself, so the receiver reads the layer or seat from the argument. The view is a scene
 * viewer typed on the ladder response, with a separate private handler for the list, the layers,
 * the overview and a challenge's outcome. The page is static state, while layers, cards,
 * sub-panels and timers belong to one view.
 */
#pragma once
// The contest's ladder: one tab per ladder, its layers in a menu, the seats of the chosen layer as
// cards, challenges and the defence formation through the army's formation panel, the layer
// overview, and the player's own layer, challenges, output and countdown. The server decides
// everything; the screen shows each ladder answer that reaches it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace com::tolvo::messages {
// Declarations are enough here, since the header only holds these through shared_ptr or names them
// as template arguments. A source that reads their members has to include the protocol headers.
class PlayerLadderInfo;
class QX8_CrossServiceLadderResponse;
class QX8_ResourceResponse;
}  // namespace com::tolvo::messages

namespace qx {
class EmptyItem;
class ItemData6;
class IQXRefData;
}  // namespace qx

namespace qx::features::tournament {

class LegendOfEmpireGradingRankPanel;
class LegendOfEmpireGradingResultPanel;
class LegendOfEmpireGradingRecordPanel;

namespace ladder {
// A layer of the ladder shown.
struct LayerButton {
    int32_t Id = 0;
    std::string Name;
    bool IsFull = false;
};
using Resources =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
}  // namespace ladder

class LegendOfEmpireGradingMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kLabel = 1;
    std::shared_ptr<ladder::LayerButton> Resp;
    // OnFunction takes no arguments, so code that turns the toggle on can only tell it something
    // through the item's state, such as this flag.
    bool NoSendEvent = false;
    std::function<void(LegendOfEmpireGradingMenuItem&)> OnClickItem;

    void Init(const std::shared_ptr<ladder::LayerButton>& layer);
    void OnSelectButton();
    // The handler of the item's toggle turning on.
    void OnFunction();

  private:
    // Opaque white is a colour like any other, so colour_ alone cannot tell whether it has been
    // set.
    bool haveColour_ = false;
    engine::Color colour_{1, 1, 1, 1};
};

class LegendOfEmpireGradingCardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kPortrait = 1, kName = 2, kPower = 3, kHeld = 4, kTag = 5, kTrait = 6,
                             kNoPortrait = 7, kEmpty = 8, kTagText = 9;
    static constexpr int32_t kPowerText = 6129, kNoPowerText = 21407, kEmptyName = 22740,
                             kTraits = 100060, kTagTexts = 100061;
    static constexpr float kCellScale = 0.4f;
    std::shared_ptr<com::tolvo::messages::PlayerLadderInfo> Resp;
    // Has the shape of the view's StartChallenge, which also takes the card and finds the seat in
    // its Resp.
    std::function<void(LegendOfEmpireGradingCardItem&)> OnChallenge;
    std::vector<engine::Ref<ItemData6>> cells;

    void Init(const std::shared_ptr<com::tolvo::messages::PlayerLadderInfo>& seat);
    void ShowTag(bool on);
    void FillOutPutRes(const ladder::Resources& list);
    void OnFunction(int32_t code);
    bool Mine() const;
};

// Keeps layer items separate from the view's own menu items, so the same layer can have an item in
// each list.
class LegendOfEmpireGradingPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 6906301;
    static constexpr int32_t kGrid = 1, kItem = 100, kOpen = 1000, kClose = 1001;
    std::vector<engine::Ref<LegendOfEmpireGradingMenuItem>> legendOfEmpireGradingMenuItems;
    std::function<void(LegendOfEmpireGradingMenuItem&)> OnClickItem;

    void Init(const std::vector<std::shared_ptr<ladder::LayerButton>>& layers);
    void OnClickMenuItem(LegendOfEmpireGradingMenuItem& item);
    void OnClose();

  protected:
    // The spelling has to match the base class: override turns a rename on one side alone into a
    // compile error.
    void _OnEable() override;
};

class LegendOfEmpireGradingView
    : public QXSceneViewer<com::tolvo::messages::QX8_CrossServiceLadderResponse> {
  public:
    using LayerButton = ladder::LayerButton;
    using Seat = std::shared_ptr<com::tolvo::messages::PlayerLadderInfo>;
    static constexpr int32_t SceneId = 60208;
    // kFirstGuided to kLastGuided is an inclusive run of five ids, 10 to 14. Ids are scoped to
    // their class: 100 is kMenuTemplate here and kItem in the panel.
    static constexpr int32_t kMenu = 1, kMenuScroll = 2, kCards = 3, kBanner = 4, kFirstGuided = 10,
                             kLastGuided = 14, kCountdown = 20, kOwnLayer = 50, kChallenges = 51,
                             kOutput = 52, kTabBar = 500, kTabs = 501, kTabTemplate = 502,
                             kTabTween = 503, kMount = 999, kMenuTemplate = 100,
                             kCardTemplate = 101;
    static constexpr int32_t kLayerText = 6188, kChallengeText = 6189, kForbiddenText = 6226,
                             kBanners = 10016, kGuideBase = 69062992, kTabGuideBase = 6906300;
    static constexpr int32_t CURRENTMAXCOUNT = 4;
    static constexpr float kSummaryScale = 0.6f;
    // Each countdown has its own name, and the strings spell the methods TickTime and TickTime1.
    static constexpr const char* kTick = "TickTime";
    static constexpr const char* kTick1 = "TickTime1";
    // Keep the explicit values: they are the numbers handed to Send as its int8_t. 12 is not used,
    // so an enumerator added after Overview without a value would become 12.
    enum Op : int8_t {
        Layers = 0,
        Challenge = 1,
        Ranking = 2,
        Records = 3,
        Defence = 4,
        Button105 = 5,
        Replay = 6,
        ClaimAward = 7,
        Revenge = 8,
        Message = 9,
        ChooseLayer = 10,
        Overview = 11,
        LadderList = 13
    };

    // One value for the whole program, so it outlasts any single view.
    static int32_t CurrentPage;
    static const std::map<int32_t, int32_t>& TypeDict();
    static const std::map<int32_t, int32_t>& TypeEmbattleViewDict();
    // Static and without parameters, so the result can depend only on shared state such as
    // CurrentPage, not on a particular view.
    static int32_t GetFightType();
    static int32_t GetEmbattleViewId();
    // The defaults are positional: a call that needs fightId must also fill in layer, rankingId
    // and userId, with 0 where one does not apply.
    static void Send(int8_t op, int32_t layer = 0, int32_t rankingId = 0, int32_t userId = 0,
                     int64_t fightId = 0);

    std::vector<std::shared_ptr<LayerButton>> layerButtons;
    engine::Ref<LegendOfEmpireGradingPanel> legendOfEmpireGradingPanel;
    engine::Ref<LegendOfEmpireGradingRankPanel> legendOfEmpireGradingRankPanel;
    engine::Ref<LegendOfEmpireGradingRecordPanel> legendOfEmpireGradingRecordPanel;
    engine::Ref<LegendOfEmpireGradingResultPanel> legendOfEmpireGradingResultPanel;
    std::vector<engine::Ref<LegendOfEmpireGradingMenuItem>> legendOfEmpireGradingMenuItems;
    std::vector<engine::Ref<LegendOfEmpireGradingCardItem>> legendOfEmpireGradingCardItems;
    std::vector<engine::Ref<EmptyItem>> pageBtns;
    std::vector<engine::Ref<ItemData6>> summaryCells;
    int32_t _layerMaxMember = 0, myLayer = 0, countDownTime = 0, outPutTime = 0;
    std::string cmdGoto;
    engine::Ref<LegendOfEmpireGradingMenuItem> currentMenu;

    void OnFunction(int32_t code);
    void GotoMyLayer();
    void OnMenuItemClick(LegendOfEmpireGradingMenuItem& item);
    void OnInnerMenuItemClick(LegendOfEmpireGradingMenuItem& item);
    void ChoosePage(int32_t index);
    std::string GetPageTitle();
    void SetCountDownTime(int32_t t);
    void FillMineData(int32_t layer, int32_t challenges, int32_t duration,
                      const ladder::Resources& resources);
    void TickTime();
    void TickTime1();
    void StartChallenge(LegendOfEmpireGradingCardItem& card);
    void OpenDefence();

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    enum class Finish { A, B, C };
    void OnLadderList();
    void OnLayers();
    void OnOverview();
    void OnChallengeOutcome();
    // Chooses the layer's menu item without asking; false without one.
    bool QuietSelect(int32_t layer);
    void BindCards(Finish step);
    void CentreOn(LegendOfEmpireGradingMenuItem& item);
    void SetGuides();
    void ShowBanner(int32_t type);
    // Loads a sub-panel under element 999 once; `ready` gets it when it stands.
    template <class Panel>
    void LoadPanel(int32_t templateId, bool& loading,
                   std::function<void(engine::Ref<Panel>)> ready);
    // LoadPanel takes its flag by reference, so these are members rather than locals: the flag has
    // to live as long as the load. There is one for each of the four sub-panel Refs, so loading
    // one does not hold back another.
    bool loadingOverview_ = false, loadingRank_ = false, loadingRecord_ = false,
         loadingResult_ = false;
};

void RegisterLegendOfEmpireGradingView();

}  // namespace qx::features::tournament
