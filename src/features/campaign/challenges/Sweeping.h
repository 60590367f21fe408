#pragma once
// Sweeping a cleared stage: the stage tip (68013, and the road's 68025) with its normal and
// elite faces, the count chooser 68014 that pays food and sends the sweep, and the results
// 68015 that add one row per sweep, scroll each into view and end with the summed drops.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_DungeonGeneralClearResultResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::campaign {

using ClearPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralClearResponse>;
using ResultPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralClearResultResponse>;
using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

// The count the chooser starts at when the player is after an item: enough sweeps to complete
// it that the food pays for, at least 1 (before the chooser's own bound).
struct SweepNeed {
    int32_t needed = 0, owned = 0, perSweep = 0, food = 0, foodPerSweep = 0;
};
int32_t SweepStartCount(const SweepNeed& need);
// The drops of every row, one total per resource text in the order each first appears.
std::vector<ResourcePtr> SweepTotals(const std::vector<ResultPtr>& rows);

class SuppressTipBase : public QXRefBehaviour {
  public:
    static constexpr int32_t kCost = 1, kTitle = 2, kResources = 3;
    static constexpr int32_t CountScreen = 68014, NotEnoughFood = 50027, MessageDialog = 50002002;
    engine::Ref<IQXSceneViewer> ParentView;
    std::function<void()> OnClose;
    std::function<void(bool)> OnClickButton;
    ClearPtr Data;
    int32_t LimitItemNum = 0;

    void SetData(const ClearPtr& record);
    void DoSuppress();

  protected:
    virtual int32_t TitleSuffix() const = 0;
    virtual void SetFollowUp() = 0;
    virtual bool CheckFood() { return true; }
    static void OpenCountChooser(const ClearPtr& data);

  private:
    engine::Ref<ResourceTemplateContrl> contrl;
    bool loading_ = false;
};

class SuppressNormalTip : public SuppressTipBase {
  public:
    static constexpr int8_t kFightKind = 3;
    int32_t clickType = -1;
    void OnClickKillBandit();
    void OnClickSuppress() { DoSuppress(); }

  protected:
    int32_t TitleSuffix() const override { return 6094; }
    void SetFollowUp() override;
    bool CheckFood() override;
};

class SuppressEliteTip : public SuppressTipBase {
  public:
    void OnClickSuppress() { DoSuppress(); }

  protected:
    int32_t TitleSuffix() const override { return 6090; }
    void SetFollowUp() override;
};

class SuppressTipView : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse> {
  public:
    static constexpr int32_t SceneId = 68013, RoadSceneId = 68025;
    static constexpr int32_t kNormal = 1, kElite = 2, kTip = 3, kColumns = 100;
    std::function<void()> OnChildClose;
    bool isChildClose = false;

    void FillData(const ClearPtr& record);
    void SetTip(const std::string& text);
    void PlayAnimOff(std::function<void()> callback) override;
    engine::Ref<SuppressTipBase> Tip() const { return tip_; }

  protected:
    void _OnInit() override;

  private:
    engine::Ref<SuppressTipBase> tip_;
};

class SuppressSendTip
    : public QXSceneViewer<com::tolvo::messages::QX8_DungeonGeneralClearResponse> {
  public:
    using OnSendRequest = std::function<void(int32_t)>;
    static constexpr int32_t SceneId = 68014, FindScreen = 68001;
    static constexpr int32_t kCost = 1, kFood = 2, kCount = 3, kItem = 4, kNoItem = 5;
    static constexpr int32_t kTenRow = 6, kAdd = 7, kMinus = 8, kMax = 10;
    static constexpr int32_t kDoubleMark = 6142, kShortFormat = 1020, kDefaultMax = 99;
    static constexpr int32_t kFoodAttribute = 10, kShownLimit = 99999;
    static constexpr int8_t kSweepKind = 5;
    OnSendRequest OnSend;

    int32_t MaxCount();
    void SetMaxCount(int32_t value) { _maxCount = value; }
    int32_t Count() const { return count; }
    void OnClickMinutes();
    void OnClickAdd();
    void OnClickAddTen();
    void OnClickSend();
    void updateState();

  protected:
    void _OnInit() override;

  private:
    int32_t count = 1, _maxCount = 0, oldNum = 0, addNum = 0, selfFood = 0;
};

class SuppressResultInventoryItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kUpMark = 1, kItem = 2;
    void SetData(const ResourcePtr& entry);
};

class SuppressResultItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTitle = 1, kTable = 2, kCell = 3, kTitleObj = 4, kBackground = 5;
    static constexpr int32_t kTitleFormat = 7041, kItemHeight = 90;
    void SetData(const ResultPtr& row, int32_t number);
};

class SuppressResultsTip : public QXSceneViewer<com::tolvo::messages::QX8_DungeonAllResponse> {
  public:
    static constexpr int32_t SceneId = 68015;
    static constexpr int32_t kTable = 1, kScroll = 2, kFoundMark = 3, kDrag = 4;
    static constexpr int32_t kRowTemplate = 100, kTagTemplate = 101, kTotalsGrid = 1;
    static constexpr int32_t kTotalCell = 100010000;
    static constexpr float interval = 0.1f, repeatDuration = 0.05f, kStep = 36.0f;

    void SetData(const std::vector<ResultPtr>& list);
    void OnClickScreen();
    bool Finished() const { return static_cast<bool>(tag_); }
    bool IsForceStop() const { return isForceStop; }
    int32_t Index() const { return index; }
    // The totals the closing tag shows, in order.
    const std::vector<ResourcePtr>& Totals() const { return totals_; }
    size_t RowCount() const { return rows_.size(); }
    // The closing tag and the item cells its grid holds, as they came.
    engine::Ref<engine::GameObject> Tag() const { return tag_; }
    const std::vector<engine::Ref<ItemData6>>& TotalCells() const { return totalCells_; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void addAward();
    void AddRow(const ResultPtr& row, int32_t number, bool scrolling);
    engine::Ref<engine::GameObject> AddTag(bool scrolling);
    void FillTotals(engine::GameObject& tag);
    void CentreTag();
    void EndCheck();
    void ForceStopAnim();
    void Reposition();
    float Shortfall(engine::GameObject& obj);
    bool Visible(engine::GameObject& obj);
    // One scroll step toward `obj`; false when the view did not move (at its end).
    bool StepToward(engine::GameObject& obj);
    void ScrollUntilVisible(const engine::Ref<engine::GameObject>& obj,
                            const std::function<void()>& then);

    std::vector<ResultPtr> datas, datas1;
    bool isForceStop = false;
    int32_t index = 0;
    std::vector<engine::Ref<engine::GameObject>> rows_;
    engine::Ref<engine::GameObject> tag_;
    std::vector<ResourcePtr> totals_;
    std::vector<engine::Ref<ItemData6>> totalCells_;
    rx::DisposablePtr pending_;
};

void RegisterSweeping();

}  // namespace qx::features::campaign
