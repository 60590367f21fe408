#pragma once
// The main-city HUD: the bars of function buttons over the city, map and campaign screens, built
// from the function table and the server's operation buttons, with the help buttons, the return
// button, the more-button group and the trace panel. The notice overlay owns it for one stay on
// a game server; its periodic checks run on timers, never per frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/AppGuide.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"
#include "shell/functions/FunctionManager.h"
#include "shell/mainui/QXMapType.h"
#include "shell/mainui/QXMenuItem.h"
#include "ui/framework/MainUISeams.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::shell::mainui {

using functions::FunctionItemPtr;

class QXMainUI : public QXRefBehaviour, public IMainUIView, public ISceneGuideController {
  public:
    using ButtonList = std::vector<engine::Ref<QXMainMenuItem>>;
    using Adjust = std::function<void(int8_t, ButtonList&)>;

    static constexpr int kButtonBase = 1000;
    static constexpr int32_t kDefaultTemplate = 101, kHintTemplate = 103;
    static constexpr int8_t kTopRight = 22, kTopRightSecond = 31, kMoreGroup = 25;
    static constexpr int8_t kMultiBuild = 28, kHelp = 29;
    static constexpr int32_t AIDBUILDBUTTONID = 100107, DESTROYDISASTERBUTTONID = 100203;
    static constexpr int32_t EXTERMINATEBUTTON = 100108, BARBCUE = 100320;
    static constexpr int32_t kReturnFunction = 100001, kOffsetFunction = 100302;
    static constexpr int32_t kHelpBadge = 300600, kHintBadge = 300400;
    static constexpr float kCheckInterval = 0.35f;
    // Constant dictionary keys.
    static constexpr int32_t kUniqueElements = 10402, kStateRequestIds = 10001;
    static constexpr int32_t kStateRequestTimes = 10002, kMoreColumns = 10013;
    static constexpr int32_t kHomeGoto = 9011, kOpenText = 6121, kClosedText = 6122;
    static constexpr int32_t kFadeNumbers = 999997;
    // Own keys.
    static constexpr int32_t kHomeKey = 100, kTraceKey = 102, kMoreKey = 105;
    // Elements.
    static constexpr int kMoreButton = 2, kMoreLabel = 3, kMirror = 4, kWelfareBox = 6,
                         kWelfareLabel = 7, kTraceParent = 50, kMoreTable = 1025, kHelpTable = 1029,
                         kGround = 8, kHide = 2000, kShow = 2001, kUnfold = 3000, kFold = 3001;
    static constexpr int kMoreSpacing = 73;
    // The world map's help row: the marker element, the city component's elements, spacing.
    static constexpr int kWorldHelpMarker = 4001, kCityHelpParent = 1, kCityHelpAnchor = 33;
    static constexpr int kWorldHelpSpacing = 100;
    static constexpr float kHelpRowDelay = 0.1f, kHelpRowInterval = 0.2f;
    // The mini chat's host; the attribute counters with a change effect, its anchor and template.
    static constexpr int kMiniChat = 678, kCounterAnchor = 13, kChangeEffect = 9999;
    static constexpr int kEffectCounters[] = {200, 201, 202, 300, 301, 302};
    static constexpr int32_t kTracePanelTemplate = 104001;
    // The guide screen that points at a function button, and its camera depth over the HUD.
    static constexpr int32_t kPointerGuide = 65008;
    static constexpr int kPointerGuideDepth = 90;

    // ---- game events (handed over by the notice overlay)
    OutPtr ChangeReturnIcon(const InputPtr& input) override;
    OutPtr UpdateOperations(const InputPtr& input) override;
    OutPtr AddFunctionButton(const InputPtr& input) override;
    OutPtr RemoveFunctionButton(const InputPtr& input) override;
    OutPtr UpdateFunctionButton(const InputPtr& input) override;
    void Active(bool isActive) override;

    void ChangeReturnIcon(QXMapType type);
    void UpdateOperations(const functions::OprationGroups& groups);
    void AddFunctionButton(const FunctionItemPtr& record);
    void RemoveFunctionButton(const FunctionItemPtr& record);
    void UpdateFunctionButton(const FunctionItemPtr& record);

    engine::Ref<QXMainMenuItem> GetFunc(int32_t id) const;
    // The function the return button runs on a map of that kind (0: none).
    static int32_t ReturnFunction(QXMapType type);
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t keyCode) { _OnFunction(keyCode); }
    void ButtonsDataRequest();
    void CheckFunctionOpen(int32_t guideId);
    void CheckMoreButton(std::optional<int8_t> type);
    void CheckMoreButtonRedDot();
    int GetMaxMoreButtonSize();
    // Loads the daily trace panel under element 50; the template calls it when the HUD first shows.
    void CreateTracePanel();
    // The tutorial's scene controller: the HUD has nothing of its own to do for a step.
    void activeGuide(const GuideItem&, std::function<void()>) override {}
    void saveGuide(const GuideItem&) override {}
    void handleGuide(int32_t) override {}

    // The world map's multi-city component (an element table: 1 the help buttons' parent, 33 the
    // help row's anchor), set by the dungeon city screen; none elsewhere.
    void SetMultipleCityComponent(engine::Ref<QXRefBehaviour> component) {
        _multipleCityComponent2 = std::move(component);
    }
    engine::Ref<QXRefBehaviour> MultipleCityComponent() const { return _multipleCityComponent2; }
    void HelpButtonAdjustPosition();
    // The change effect of the counter at that element, cloned under its element anchor.
    void ListenUpperLimit(int counter, int anchor);
    // The counter at that element reported a change: its effect plays from the beginning.
    void ValueChange(int counter);
    engine::Ref<nTweenGroup> ChangeEffect(int counter) const;

    // Read by tests and the screen dump.
    QXMapType mapType() const { return mapType_; }
    bool isShowUI() const { return isShowUI_; }
    // Whether the HUD stands on its own ground (no screen of the city under it).
    bool StandsOnGround();
    bool isMoreBtn() const { return isMoreBtn_; }
    bool canCheck() const { return canCheck_; }
    const std::map<int8_t, ButtonList>& funcDict() const { return funcDict_; }
    const std::map<int32_t, engine::Ref<QXMainMenuItem>>& funcs() const { return funcs_; }
    engine::Ref<QXMainMenuItem> multipleBuildHintButton() const { return multipleBuildHintButton_; }
    engine::Ref<QXMainMenuItem> HelpButton(int32_t functionId) const;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void Init();
    void CreateButtons();
    void CreateButton(int8_t type, const std::vector<FunctionItemPtr>& items);
    void BindView(engine::Ref<QXMainMenuItem> view, const FunctionItemPtr& record);
    engine::Ref<QXMainMenuItem>* HelpField(int32_t functionId);
    bool HelpButtonDataOverride(const FunctionItemPtr& record);
    void MultipleBuildHintButton();
    void HelpButtonAdjust(engine::Ref<QXMainMenuItem> button);
    void ButtonAdjust(int mode);
    void ButtonsAdjust(int8_t type);
    void RightTopButtons(int8_t type, ButtonList& list);
    void CreateCompleteVerify();
    void FinalCheck();
    void ButtonUniquenessCheck();
    void DissociateButtonCheck();
    void RepositionNow(int element);
    void MarkReposition(int element);
    void OnMoreTableRepositioned();
    std::vector<engine::Transform*> GetMoreButtons();
    bool MoreButtonIsOpen();
    bool MoreButtonClose();
    void SetMoreButtonDirection(bool open);
    void MoreButtonRedDot(bool dot);
    void ToggleMoreGroup();
    void ButtonAnimation(size_t i,
                         std::shared_ptr<std::vector<engine::Ref<engine::Transform>>> list,
                         bool closing);
    void ToggleTracePanel();
    OutPtr OnCustomAnimation(const InputPtr& input);
    OutPtr OnTracePanel(const InputPtr& input);
    GameEventHandler Handler(OutPtr (QXMainUI::*member)(const InputPtr&));
    void ShowWelfare();
    void StartMiniChat();
    bool CityComponentActive() const;
    void StartStateRequests();
    // With no screen open in the game and no lesson step waiting, opens the conquest map.
    void StandHomeScreen();
    void StandGround();

    std::map<int8_t, Adjust> callBackDict_;
    std::vector<engine::Ref<engine::Transform>> firstCol_;
    bool isShowUI_ = false;
    engine::Ref<QXMainMenuItem> multipleBuildHintButton_;
    engine::Ref<QXMainMenuItem> aidBuildButton_;
    engine::Ref<QXMainMenuItem> destroyDisasterButton_;
    engine::Ref<QXMainMenuItem> barbecue_;
    engine::Ref<QXMainMenuItem> _exterminateButton;
    QXMapType mapType_ = QXMapType::Single;
    engine::Ref<engine::Transform> bigButtonRedDot_;
    float runTime_ = 0;
    float dealyTime_ = 0.2f;
    bool canCheck_ = false;
    std::map<int32_t, engine::Ref<QXMainMenuItem>> funcs_;
    std::map<int8_t, ButtonList> funcDict_;
    bool isMoreBtn_ = true;
    bool isBtnAnimationing_ = false;
    bool isShowAllButton_ = true;
    std::optional<float> t_[6];
    bool isButtonAnimationing_ = false;
    rx::DisposablePtr checkTimer_;
    rx::DisposablePtr helpRowTimer_;
    engine::Ref<QXRefBehaviour> _multipleCityComponent2;
    // By the counter's element.
    std::map<int, engine::Ref<nTweenGroup>> mapping_;
    std::vector<rx::DisposablePtr> requestTimers_;
};

}  // namespace qx::shell::mainui
