#pragma once
// A general's fetters: bonds between generals, activated once every member is recruited and
// then raised level by level. The page asks for the general's fetters and lists them; a row
// opens the fetter dialog, kept under the page once loaded, whose button asks the server to
// activate or upgrade. What is possible is read from the cached generals; the server decides.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_GeneralFetterAllResponse.h"
#include "protocol/QX8_GeneralFetterResponse.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/GeneralStateService.h"

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::generals {

using FetterRecord = com::tolvo::messages::QX8_GeneralFetterResponse;

namespace fetters {
// The member cards' hidden parts.
const std::vector<int32_t>& MemberHiddenParts();
// A row's state for a fetter not activated: 0 when a member is not recruited, else 2.
// `recruitState(id)` is the member's state attribute (0 recruited).
int32_t RowState(const FetterRecord& fetter, const std::function<int32_t(int32_t)>& recruitState);
// The dialog's state: 0/2 not activated (a member missing / all recruited), 4/3 activated below
// `maxLevel` (some member's star at most the level / every star above it), 5 at the maximum.
// `star(id)` is the member's star level.
int32_t DialogState(const FetterRecord& fetter, int32_t maxLevel,
                    const std::function<int32_t(int32_t)>& recruitState,
                    const std::function<int32_t(int32_t)>& star);
// The fetter's members other than `self`, in the record's order.
std::vector<int32_t> Others(const FetterRecord& fetter, int32_t self);
// The dialog's description: every backslash-n pair becomes a line feed.
std::string DialogText(std::string_view text);
}  // namespace fetters

class QXGeneralFetterPageComp;

class QX8FetterItem : public QXRefThriftPoolBehaviour<FetterRecord> {
  public:
    static constexpr int32_t kName = 1, kDesc = 2, kLevel = 3, kState = 4, kOthersAnim = 5;
    static constexpr int32_t kHostMount = 10, kOthers = 11, kTrigger = 20;
    static constexpr int32_t kStateTexts = 22005, kGuideBase = 160002120;
    static constexpr float kCardScale = 0.75f;

    GeneralRecordPtr General;
    int32_t Index = 0;
    std::function<void(engine::Ref<QX8FetterItem>)> OnClickCallBack;
    int32_t state = 0;
    engine::Ref<QXGeneralIconItem> host;
    std::vector<engine::Ref<QXGeneralIconItem>> others;

    void OnFunction();

  protected:
    void _OnInit() override;

  private:
    bool hostLoading_ = false;
};

class QXGeneralFetterView : public AbstractDialogView {
  public:
    static constexpr int32_t kName = 1, kText = 2, kLevelText = 6, kCostMount = 7;
    static constexpr int32_t kHostMount = 10, kOthers = 11, kAction = 20, kMaxLevel = 100;
    static constexpr int32_t kLabels = 22006, kNextLevel = 22007, kAtMaximum = 22008;
    static constexpr int32_t kDefaultMaxLevel = 5;

    GeneralRecordPtr General;
    std::shared_ptr<FetterRecord> fetter;
    engine::Ref<ConsumableTemplateContrl> contrl;
    int32_t state = 0;
    engine::Ref<QXGeneralIconItem> host;
    std::vector<engine::Ref<QXGeneralIconItem>> others;
    bool IsUpdateData = false;

    void _OnInit() override;
    void PlayAnimOn() override;
    void OnClose() override;
    void OnFunction();
    int32_t MaxLevel();

  private:
    void showCost();
    bool hostLoading_ = false;
    bool costLoading_ = false;
};

class QXGeneralFetterPageComp
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralFetterAllResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t kRows = 1, kRowTemplateElement = 10, kAnim = 500, kDialogMount = 999;
    static constexpr int32_t kRowTemplate = 160002002, kDialogTemplate = 50002102;
    static constexpr int16_t kFetterAnswer = 314;
    static constexpr int8_t kQuery = 0, kAct = 1;

    std::vector<engine::Ref<QX8FetterItem>> items;
    GeneralRecordPtr General;
    bool startAnimation = true;
    engine::Ref<QXGeneralFetterView> generalFetterView;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override {}
    void OnBackground() override {}

    void SetGeneralId(int32_t id);
    int32_t GeneralId() const { return _generalId; }
    void OpenFetterUpgradeView(engine::Ref<QX8FetterItem> item);
    bool DialogLoading() const { return dialogLoading_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void showDialog(const engine::Ref<QX8FetterItem>& item);
    int32_t _generalId = 0;
    bool dialogLoading_ = false;
    engine::Ref<QX8FetterItem> pendingRow_;
};

void RegisterFetterPage();

}  // namespace qx::features::generals
