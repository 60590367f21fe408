#pragma once
// The main city's daily trace panel: the day's welfare line and one line per daily activity,
// finished activities greyed at the bottom. It fills from DAILY_TRACE_DATA (1006) and, after each
// redraw, tells the main city through ON_OFF_TRACE_PANEL (1007) whether activities remain open
// and whether lines were added. The main city loads the template and places it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"

namespace com::tolvo::messages {
class ActiveDegreeResponse;
class ActiveMsgResponse;
}  // namespace com::tolvo::messages

namespace qx {

// One line of the panel.
struct TraceDailyData {
    static constexpr int32_t WelfareId = -1;
    int32_t ID = 0;
    std::string Content;
    std::string StateTxt;
    std::string ProgressTxt;
    int32_t State = 0;
    bool operator==(const TraceDailyData&) const = default;
};

class DailyTraceItem : public QXRefBehaviour {
  public:
    static constexpr int kIcon = 1;
    static constexpr int kContent = 2;
    static constexpr int kProgress = 3;
    static constexpr int kState = 4;
    static constexpr int kWelfareSprite = 100;
    static constexpr int kActivitySprite = 101;
    static constexpr int kWelfareWidth = 102;
    static constexpr int kActivityWidth = 103;
    // The constant text holding the goto command a tap runs.
    static constexpr int32_t GotoTextId = 9012;

    void Init(const TraceDailyData& data);
    // Any tap runs the configured goto command.
    void OnFunction(int32_t code);

    TraceDailyData traceDailyData;
};

class DailyTraceView : public QXRefBehaviour {
  public:
    static constexpr int kList = 1;
    static constexpr int kLineTemplate = 2;
    static constexpr int kViews = 6;
    static constexpr int8_t FullListRequest = 99;
    static constexpr int32_t FinishedStateTextId = 6178;

    // The response's lines into the panel; redrawn now when the panel is shown, else when it is
    // shown again.
    void DataProcess(const std::shared_ptr<com::tolvo::messages::ActiveDegreeResponse>& resp);
    void FillListData();

    // A line filled from an activity (colour and state text by its state).
    static void FillLine(TraceDailyData& line, const com::tolvo::messages::ActiveMsgResponse& a);
    // Open lines by state descending then id, finished ones (state 1) by id after them.
    static void SortTraceItems(std::vector<TraceDailyData>& lines);
    // True when no line but the welfare line is still open (state 0 or 2).
    static bool AllDone(const std::vector<TraceDailyData>& lines);

    const std::vector<TraceDailyData>& Lines() const { return traceDailyDatas; }
    bool NeedUpdate() const { return needUpdate; }

    std::vector<engine::Ref<DailyTraceItem>> dailyTraceItems;
    std::vector<TraceDailyData> traceDailyDatas;
    bool needUpdate = false;
    bool addedOrRefresh = false;

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDestroy() override;

  private:
    OutPtr OnDailyData(const InputPtr& input);
    void CheckDailyCommand();
    GameEventHandler handler_;
};

void RegisterDailyTraceComponents();

}  // namespace qx
