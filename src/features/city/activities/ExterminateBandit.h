/*
 * Splits the bandit feature between a map marker that keeps a tick time, a row built from one
 * robber record, and a scene viewer typed on the annihilate response. The viewer holds its rows in
 * _items. A row's OnOpertaion callback takes the same code and 64-bit id as the viewer's
 * OnOpertaion method, so row actions can be passed up to the viewer without the row knowing it.
 */
#pragma once
// The bandit extermination: the bandits' marker on the city map (count-down, fight and award
// icons) and the bandit screen with one row per bandit, its fights, replays and awards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/RobberInfo.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::city {

class ExterminateBanditBuilding : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 97412;
    static constexpr int32_t kFight = 1, kAward = 2, kTime = 3;

    // May be empty: calling an empty std::function throws, so test it first.
    std::function<void()> TickTimeInvoke;
    int32_t Time() const { return _time; }

    void SetTickTime(int32_t time);
    void TickTime();
    void ShowFightIcon(int8_t isFight);
    void ShowAwardIcon(int8_t isAward);

  protected:
    void _OnAwake() override;

  private:
    int32_t _time = 0;
};

class ExterminateBanditItem : public QXRefBehaviour {
  public:
    using Robber = std::shared_ptr<com::tolvo::messages::RobberInfo>;
    static constexpr int32_t kName = 101, kPower = 102, kTitleFrame = 103, kTitle = 104,
                             kPortrait = 105, kDefeatedMark = 106, kClaimable = 4, kMayFight = 5,
                             kDefeated = 6, kAwardBox = 7, kClaimed = 8, kSlots = 9,
                             kCardScale = 10, kAwardAnim = 12, kSlotTemplate = 13;
    // Function codes and element ids are separate number ranges: 101 is both kFightCode here and
    // kName above.
    static constexpr int32_t kFightCode = 101, kReplayCode = 102, kClaimCode = 103;
    // The values 2, 3 and 4 equal the view's kReqFight, kReqReplay and kReqClaim, so check both
    // sets when changing either one.
    static constexpr int32_t kOpFight = 2, kOpReplay = 3, kOpClaim = 4;
    static constexpr int32_t kSlotCount = 5, kCardTemplate = 100020000;

    Robber Resp;
    std::function<void(int32_t, int64_t)> OnOpertaion;

    void Init(const Robber& robber);
    void OnFunction(int32_t code);
    // Hands out the row's own vector, so iterators into it end when the slots are rebuilt.
    const std::vector<engine::Ref<engine::GameObject>>& Slots() const { return slots_; }

  private:
    void FillGenerals();
    std::vector<engine::Ref<engine::GameObject>> slots_;
};

class ExterminateBanditView
    : public QXSceneViewer<com::tolvo::messages::QX8_AnnihilateRobberResponse> {
  public:
    using Record = com::tolvo::messages::QX8_AnnihilateRobberResponse;
    static constexpr int32_t SceneId = 97411;
    static constexpr int32_t kRowTemplate = 10, kListAnim = 11, kAllClaimed = 5, kAllClaimable = 6,
                             kAllOpen = 7;
    static constexpr int32_t kAwardCode = 100;
    static constexpr int8_t kList = 1, kFought = 2, kClaimed = 4;
    static constexpr int8_t kReqFight = 2, kReqReplay = 3, kReqClaim = 4, kReqClaimAll = 5;

    const std::vector<engine::Ref<ExterminateBanditItem>>& Items() const { return _items; }
    // An empty optional means no state is known, which differs from a known state of 0.
    std::optional<int32_t> AwardsState() const { return _awardsState; }

    void OnFunction(int32_t code);
    void OnOpertaion(int32_t code, int64_t id);

  protected:
    void _OnInit() override;

  private:
    void Common(const Record& r);
    void FullList(const Record& r);
    void UpdateRows(const Record& r);
    void OpenResult(const std::shared_ptr<Record>& r);

    // Copying this pointer shares the one list; it does not copy the awards.
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>
        _awards;
    std::vector<engine::Ref<ExterminateBanditItem>> _items;
    std::optional<int32_t> _awardsState;
    std::optional<int32_t> _dungeonId;
};

void RegisterBandits();

}  // namespace qx::features::city
