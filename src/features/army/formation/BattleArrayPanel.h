#pragma once
// The pre-fight formation panel (screens 68005 and 60914): the opener's set-up (formation type,
// conditions, callbacks), the list of eligible generals loaded a batch per frame, the six site
// cells, the restore of the saved page, the one-key fill, the totals (count, power, food), the
// soldier-type filter, the remembered auto-formation switch and the fight and back flows.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "features/army/embattle/EmbattleGrid.h"
#include "features/army/formation/EmbattleRules.h"
#include "network/GameEventManager.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "state/embattle/EmbattleMgr.h"
#include "staterecords/EmbattleConditionItemList.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::army {

using ConditionPtr = std::shared_ptr<com::tolvo::messages::EmbattleConditionItem>;
using ConditionList = std::shared_ptr<com::tolvo::messages::EmbattleConditionItemList>;
using Icon = engine::Ref<EmbattleGeneralIcon>;

class QX8BattleArrayPanel1 : public QXSceneViewerNoneResponse,
                             public IEmbattleUpdateListener,
                             public IEmbattleTapSource {
  public:
    static constexpr int32_t SceneId = 68005, ChildrenSceneId = 60914;
    static constexpr int32_t kList = 7, kListPanel = 8, kIconTemplate = 10, kPower = 18, kFood = 19,
                             kCount = 21, kAutoSwitch = 22, kFight = 30, kReady = 31,
                             kSiteLockNotice = 32, kPickHint = 33, kFullHint = 34, kFirstCell = 100,
                             kCellCount = 6;
    static constexpr int32_t kSwitchMark = 1;
    static constexpr int32_t SiteUnlockMap = 21701, CountText = 21703, ConfirmText = 21704,
                             FoodRatioMap = 21705, NoFoodText = 21707, OneKeyMap = 21708,
                             RequiredText = 21709, PerFightTypes = 10021,
                             PerFightAttributes = 10022, FightText = 6003, DefenceText = 6004;
    static constexpr int32_t InvalidTag = 5080050;
    static constexpr int32_t AbsentPreference = 2147483647;
    static constexpr float TapSeconds = 0.25f, OneKeyGuardSeconds = 1.0f, CameraSeconds = 0.5f;
    // Attributes read: the player's level, formation size and power; a general's food.
    static constexpr int32_t PlayerLevel = 3, MaxEmbattleCount = 25, PlayerPower = 30,
                             GeneralFood = 32;

    using OnSendFightRequest = std::function<void()>;

    // ---- the opener's settings
    std::vector<Icon> prepGenerals;
    int32_t MaxEmbattleSum = 0;
    int32_t embattleSum = 0;
    int64_t embattleFightOp = 0;
    int32_t embattleNeedFood = 0;
    int32_t embattlePageIndex = 0;
    int32_t OneceLoadCount = 15;
    int8_t GeneralType = 0;
    std::shared_ptr<com::tolvo::messages::UpdateGeneralPropertyListResponse>
        GeneralPropertyListResponse;
    bool OnceKeyCheck = true;
    bool IsCancleDefenseButtonName = false;
    std::optional<bool> CanEmbattle;
    std::vector<int32_t> SiteLockGenerals;
    OnSendFightRequest onSend;
    std::function<void(bool isSend, bool isChange)> OnBackCallBack;

    void SetEmbattleType(int32_t type);
    int32_t EmbattleType() const { return embattleType; }
    // Applies an opener's set-up (the type last, as openers set it).
    void Apply(const FormationPanelSetup& setup);

    // ---- conditions
    void SetCondition(int32_t textId);
    void SetCondition(const std::string& text);
    void SetCondition(const ConditionList& record);
    void SetForbidGeneralIds(const std::vector<int32_t>& generalIds, const std::string& warning);
    const ConditionList& Conditions() const { return condtions; }
    // The conditions the general fails; empty when it passes all.
    std::vector<ConditionPtr> IsValidGeneral(const com::tolvo::messages::QX8_GeneralResponse& g);
    const std::map<int32_t, GeneralPtr>& ValidGenerals();
    const std::map<int32_t, GeneralPtr>& InvalidGenerals();
    const std::vector<ConditionPtr>* InvalidConditions(int32_t generalId);
    // Negative when a comes first.
    int32_t SortGeneral(const com::tolvo::messages::QX8_GeneralResponse& a,
                        const com::tolvo::messages::QX8_GeneralResponse& b);

    // ---- placing
    void onClickRightGeneral(EmbattleGeneralIcon& icon);
    void OnUnSelectGeneral(EmbattleGeneralIcon& icon);
    void OnClickLeftGeneral(EmbattleGeneralItem& item);
    // A tap on an empty open site: it is lit and takes the next general tapped in the list (a
    // full formation says so instead); a second tap puts it out again.
    void OnClickSite(int32_t site);
    // The site chosen for the next general; -1 when none.
    int32_t PickedSite() const { return pickedSite_; }
    Icon OpertaionGeneral(int32_t generalId);
    void OnOneKey();
    void RecoveryTank();
    bool IsNeedOnekeyEmbattle();
    bool IsOneKeying() const { return _isOneKeying; }
    bool IsBusy() const { return _isOneKeying || restoring_; }

    // ---- buttons
    void OnFunction(int32_t keyCode);
    void OnClickAutoEmbattle(int32_t code);
    bool IsAutoEmbatlle();
    void Expedition();
    void OnBack() override;

    bool IsTapCancle() const override;
    bool IsReady() const { return ready_; }
    bool IsSend() const { return isSend; }
    bool Changed() const { return mChangeEmbattleData; }
    engine::Ref<EmbattleCellItem> Cell(int32_t site);
    // Site index -> general id of the cells that hold a general.
    OrderedMap<int32_t, int32_t> CellsNow();
    const std::string& LastWarning() const { return lastWarning_; }

    // ---- the formation store
    void UpdateEmbattle(const EmbattleRecord& record, int32_t type) override;
    void OnChangeEmbattle(EmbattleGeneralItem* item);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void AwakeBeforeSet() override;

  private:
    void ButtonStateSet(bool ready);
    void setUpSites();
    void updateEmbattle(const EmbattleRecord& record);
    void initGenerals();
    void UnframingLoad(std::vector<GeneralPtr> list, OrderedMap<int32_t, int32_t> realSits);
    void OnEndAddGenerals(const OrderedMap<int32_t, int32_t>& realSits);
    void PlaceTank(std::vector<std::pair<int32_t, int32_t>> entries, size_t next);
    void autoFillAfterRestore();
    void PlaceTankToSite(size_t next, int32_t placed, size_t count);
    bool place(EmbattleGeneralIcon& icon, bool fromPlayer);
    void updateEmbattleSum(int32_t count);
    void updateEmbattleFightOp(int64_t power);
    void updateEmbattleNeedFood(int32_t food);
    void showConditions(int32_t generalId);
    bool requiredGeneralsPlaced();
    void setSwitchMark(bool on);
    void pickSite(int32_t site);
    std::string preferenceKey() const;
    void relayoutList();
    void selectIcon(EmbattleGeneralIcon& icon, bool selected);
    OutPtr OnEmbattleTap(const InputPtr& input);
    GameEventHandler tapHandler();
    std::vector<SiteState> siteStates();
    int32_t attributeOf(const com::tolvo::messages::QX8_GeneralResponse& g, int32_t attribute);

    int32_t embattleType = 0;
    bool _isCheckEmbattleType = false;
    std::vector<int32_t> _limitList;
    ConditionList condtions;
    std::map<int32_t, GeneralPtr> validGenerals, invalidGenerals;
    std::map<int32_t, std::vector<ConditionPtr>> invalidConditions;
    bool mInitedGeneralList = false;
    bool mChangeEmbattleData = false;
    bool mInited = false;
    bool mIsFirst = true;
    bool isSend = false;
    int32_t soliderType = 0;
    bool _isOneKeying = false;
    bool restoring_ = false;
    bool ready_ = false;
    bool registered_ = false;
    std::optional<float> tapTime;
    int32_t pickedSite_ = -1;
    std::string embattleKey = "NativeEmbattleType-{0}-{1}";
    std::string lastWarning_;
};

// The panel's opener (IFormationPanelOpener) and the grid and panel types.
void RegisterFormationPanel();

}  // namespace qx::features::army
