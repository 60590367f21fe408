#pragma once
// The detail screen of a recruited general: the big card on one side and one development page on
// the other. Previous and next walk the list the opener gave; the open page is handed each new
// general. The page events freeze and release the card around a star upgrade and show the level a
// local level-up simulation reached.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dispatch/StepTargets.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "state/generals/GeneralSeams.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::generals {

class GeneralInfomationView : public QXSceneViewerNoneResponse,
                              public IGeneralInformationScreen,
                              public dispatch::IGeneralInfomationView,
                              public IDiffAttributeListener,
                              public ISignalReciever {
  public:
    static constexpr int32_t SceneId = 160002;
    static constexpr int32_t kBigCard = 100030001;
    // Elements.
    static constexpr int32_t kCardMount = 1, kRelaid = 2, kQualityTexture = 30;
    static constexpr int32_t kStarQualityTexture = 31, kCombinePanel = 100, kStarEffect = 1001;
    static constexpr int32_t kPotentialButton = 20000, kGeneralButton = 20001, kButtonGrid = 20002;
    static constexpr int32_t kDefaultTab = 20, kExtraTab = 21, kTabGroup = 160002;
    static constexpr int32_t kFirstPanel = 11, kLastPanel = 19;
    static constexpr int32_t kFirstBasePage = 111, kLastBasePage = 114;
    // The base page of the star (advance) page, loaded on its first choice.
    static constexpr int32_t kStarPage = 114;
    static constexpr int32_t kCardFlipForward = 32, kCardFlipBack = 33;
    // Keys.
    static constexpr int32_t kPrevious = 1, kNext = 2, kCombine = 11, kBiography = 22, kSwap = 500;
    static constexpr int32_t kLevelUpDialog = 501, kLevelUpDialogScene = 16000201;
    // Constants.
    static constexpr int32_t kQualityTextures = 1000810, kDefaultTabConfig = 23003;
    static constexpr int32_t kPotentialShown = 10;
    static constexpr float kQualityRestoreDelay = 1.2f;

    engine::Ref<QXGeneralHalfImageItem> generalHalfItem;
    std::vector<GeneralRecordPtr> _GeneralResponses;
    int32_t currentIndex = -1;
    GeneralRecordPtr currentGeneral;
    GeneralRecordPtr swapGeneral;
    engine::Ref<IGeneralPage> currentPage;
    // Pages loaded by key (12-21), kept while the screen lives.
    std::map<int32_t, engine::Ref<IGeneralPage>> loadedPages;
    int32_t upgradeGeneralId = 0;
    bool _loadingCard = false;
    GeneralRecordPtr _cacheCurrentGeneral;
    std::optional<int32_t> panelId;
    std::map<int32_t, std::string> dicDiffAttribute;

    // IGeneralInformationScreen
    void Init(const std::vector<GeneralRecordPtr>& generals, const GeneralRecordPtr& clickGeneral,
              bool setDefaultPage, int32_t extraId) override;
    // IGeneralInfomationView
    void UpdateGeneralStar(dispatch::steps::StarRecord star) override;
    // IDiffAttributeListener
    void UpdateDiffAttribute(DiffAttribute& diff) override;
    // Memory pressure: a cached screen lets go of the pages it can load again.
    void OnHandleSignal(const std::any& value) override;

    void HandleGotoExtraEvent(int32_t extraId) override;
    void CurrentSelectGeneralInfo(const GeneralRecordPtr& general, bool getCurrentIndex,
                                  bool setDefaultPage, int32_t extraId);
    void OnFunction(int32_t keyCode);
    void ButtonStateCheck();
    void OnClickCard(QXGeneralCard& card);
    void ShowSelectPanel(int32_t triggerId);
    void switchBasePage(int32_t keyCode);

    // Game events of the general pages.
    void UpgradeGeneral_Frozen(int32_t value);
    void UpgradeGeneralFakeLevel(int32_t level);
    void ShowAttributeDelay();
    void ShowAttributeTrainDelay();
    void AnimationTrainDelay();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnBackground(bool topViewerIsfullScreen, int32_t topSceneId) override;
    void _OnForceground(bool topViewerIsfullScreen) override;
    void _OnCachePop() override;
    void _OnCachePush() override;

  private:
    void bindCard(const GeneralRecordPtr& general);
    void showQuality(int32_t element, const GeneralRecordPtr& general);
    // Turns on the tab whose press sends `keyCode`, so the bar shows the page open however it
    // was opened (a press, the default page, a goto, a shortcut).
    void markTab(int32_t keyCode);
    void openPage(int32_t keyCode, int32_t mount, int32_t componentId);
    void usePage(const engine::Ref<IGeneralPage>& page);
    void flushHeldHints();
    void restoreCardClick();
    // The open page is the awakening page.
    bool awakenOpen() const;
    void registerEvents();
    void unregisterEvents();

    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
    bool listening_ = false;
    // The card shows its back face, which hides the quality picture.
    bool backFace_ = false;
    bool signalled_ = false;
    std::set<int32_t> loadingPages_;
};

void RegisterGeneralDetail();

}  // namespace qx::features::generals
