#pragma once
// A general's hexagram board: locked until the one-time unlock, then eight slots that each take a
// hexagram of the equipment bag for its slot number. The server keeps the board; the page shows
// it and sends the unlock, the put-in, replace, take-out and level-up, and the board-wide ones.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/HexagramAttributesAll.h"
#include "protocol/HexagramInfo.h"
#include "protocol/QX8_GeneralHexagramResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::generals {

using HexagramInfoPtr = std::shared_ptr<com::tolvo::messages::HexagramInfo>;
using HexagramBagEntry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
using HexagramCosts =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;

namespace hexagram {
// The lines of a total-attribute text, split at "\n" (a trailing "\n" leaves an empty last part).
std::vector<std::string> SplitLines(const std::string& text);
// The digit one before the last character of a line; none when the line is shorter than two
// characters or that character is no digit.
std::optional<int32_t> DigitBeforeLast(const std::string& line);
// The sprite keys of a total text's parts: the digits of parts 2 and 4 for seven parts, of
// part 2 for five, none otherwise (or where the digit is missing).
std::vector<std::optional<int32_t>> SpriteDigits(const std::vector<std::string>& parts);
// A name in its quality's colour (constant map 100014), escaped.
std::string QualityName(int8_t trait, const std::string& name);
}  // namespace hexagram

// One slot of the board (elements 2000-2007 of the page).
class GeneralResignationItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFrame = 100, kIcon = 101, kName = 102, kLevel = 103, kAvailable = 104,
                             kEmpty = 105;
    static constexpr int32_t kFrames = 100016, kLevelText = 7017, kGuideBase = 1600021701;
    static constexpr int32_t kHexagramType = 5;

    HexagramInfoPtr Response;
    std::function<void(int32_t, GeneralResignationItem&)> OnClickItem;

    void Init(const HexagramInfoPtr& itemData);
    void UpdateData(const HexagramInfoPtr& newData);
    bool CheckIsHaveResignation();
    void CheckRedDot(int32_t generalId, int32_t idx);
    void OnFunction(int32_t code);
};

// The pop-up of one filled slot: its attributes, description and level-up cost.
class GeneralResignationItemPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 1600020702;
    static constexpr int32_t kCost = 1, kFirstLine = 10, kFirstAttribute = 50, kIcon = 100,
                             kFrame = 101, kName = 102, kLevel = 103;
    static constexpr int32_t kOpen = 500, kClose = 501, kLevelPrefix = 6044;
    static constexpr float kPulse = 0.15f, kPulseScale = 1.2f;

    HexagramInfoPtr Response;
    std::function<void(int32_t, const HexagramInfoPtr&)> ItemOperation;
    std::function<void()> OnCloseCallBack;
    engine::Ref<ConsumableTemplateContrl> contrl;

    void InitData(const HexagramInfoPtr& response, bool isUpdate);
    void OnFunction(int32_t code);
    void OnClose();

  protected:
    void _OnEable() override;

  private:
    void showCost();
    bool costLoading_ = false, closing_ = false;
};

// A hexagram of the bag offered for a slot.
class GeneralResignationSelectItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kLevel = 3, kIcon = 5, kFrame = 6, kFirstAttribute = 50,
                             kButtonText = 100;
    static constexpr int32_t kReplace = 6048, kPutIn = 6168;

    HexagramBagEntry Reponse;
    std::function<void(GeneralResignationSelectItem&)> ButtonClick;

    void ButtonText(int32_t code);
    void Init(const HexagramBagEntry& d);
    void OnFunction(int32_t code);
};

// The hexagrams of the bag for one slot: put in (entry type 0) or replace (1).
class GeneralResignationListPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97602;
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kMarker = 3, kTabName = 100,
                             kTabBack = 200;
    static constexpr int32_t kOpen = 500, kClose = 501;
    static constexpr int8_t kOpPut = 2, kPutType = 1, kReplaceType = 2;

    int32_t EntryType = 0;
    int32_t GeneralId = 0;
    std::vector<engine::Ref<GeneralResignationSelectItem>> items;

    void Init(int32_t idx, const std::vector<HexagramBagEntry>& resignations);
    void OnClose();

  protected:
    void _OnEable() override;

  private:
    void choose(const GeneralResignationSelectItem& row);
    bool closing_ = false;
};

// The board's total attributes and its text.
class GeneralResignationAllAttributePanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 1600020701;
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kNoLines = 4, kNoText = 5,
                             kFirstLine = 10, kPictures = 100, kFirstPicture = 200,
                             kSecondPicture = 300;
    static constexpr int32_t kOpen = 500, kClose = 501, kPictureMap = 23004;

    std::vector<engine::Ref<AttributeLabelItem>> items;

    void Init(const std::shared_ptr<com::tolvo::messages::HexagramAttributesAll>& attributesAll);
    void OnClose();

  protected:
    void _OnEable() override;

  private:
    bool closing_ = false;
};

class GeneralResignationPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralHexagramResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t TemplateId = 16000207;
    static constexpr int32_t kLocked = 1, kUnlocked = 2, kLockedExtra = 200, kBoard = 201,
                             kUnlockedExtra = 202, kEffect = 203, kCost = 300, kItemPanel = 998,
                             kPopUp = 999, kFirstLock = 1000, kFirstSlot = 2000;
    static constexpr int32_t kUnlockTween = 500, kSlots = 8;
    static constexpr int32_t kBagGotoText = 9009, kUnlockTipText = 6172;
    static constexpr float kFadeIn = 0.15f;
    static constexpr int16_t kAnswer = 375;
    // Keys.
    static constexpr int32_t kUnlock = 1, kFind = 2, kBagGoto = 3, kBoardOp4 = 4, kBoardOp5 = 5,
                             kTotals = 6;
    // Request types.
    static constexpr int8_t kOpShow = 0, kOpUnlock = 1, kOpPut = 2, kOpBoard3 = 3, kOpBoard4 = 4,
                            kOpLevelUp = 5, kOpTotals = 6;
    static constexpr int8_t kTakeOutType = 3;

    float waitTime = 0;
    GeneralRecordPtr currentShowGeneral;
    engine::Ref<ConsumableTemplateContrl> contrl;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> findSource;
    std::map<int32_t, engine::Ref<GeneralResignationItem>> itemsDict;
    engine::Ref<GeneralResignationItemPanel> generalResignationItemPanel;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override;
    void OnBackground() override {}

    void OnFunction(int32_t key);
    void ClickResignationItem(int32_t code, GeneralResignationItem& item);
    void OpenResignationBagPanel(int32_t partId, int32_t entryType);
    bool IsResignationUnLock(int8_t state);
    void WaitAnimationFinish();

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void switchLocks(bool on);
    void UnLockState(const std::vector<HexagramInfoPtr>& infos);
    void showUnlockCost();
    void openItemPanel(const HexagramInfoPtr& info);
    void request(int8_t type, int8_t kind, int32_t instance);
    std::vector<HexagramInfoPtr> infos() const;

    bool locksFound_ = false;
    std::vector<int32_t> lockIds_;
    bool costLoading_ = false, itemPanelLoading_ = false;
    // Bumped by each unlock answer, so a late timer of an earlier one does nothing.
    uint64_t unlockWait_ = 0;
};

void RegisterHexagramPage();

}  // namespace qx::features::generals
