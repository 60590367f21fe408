#pragma once
// The general ranking: one tab per ranking race with the time left until it closes, and the
// chosen race's players with rank, medal, two text columns, rank change and their awards.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/tournament/rankings/RankingView.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class GeneralPlayerRanking;
class GeneralRankingType;
class QX8_ResourceResponse;
class QX8_GeneralRankingResponse;
}  // namespace com::tolvo::messages

namespace qx {
class ItemData6;
}

namespace qx::features::tournament {

// The first two "&"-separated parts of a ranking row's content (the second empty when there is
// none).
std::pair<std::string, std::string> SplitRankingContent(const std::string& text);

class GeneralRankingTypeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kTrigger = 2, kTimeLeft = 3, kOverText = 6102;
    static constexpr const char* kTick = "TimeTick";
    std::shared_ptr<com::tolvo::messages::GeneralRankingType> Response;
    std::function<void(GeneralRankingTypeItem&)> OnItemClick;
    int32_t _timeTick = 0;

    void Init(const std::shared_ptr<com::tolvo::messages::GeneralRankingType>& type);
    void OnFunction();
    void OnSelection();
    void TimeTick();

  protected:
    void _OnAwake() override;
};

class GeneralRankingItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kMedal = 2, kRank = 3, kFirstText = 4, kIcon = 5,
                             kExtra = 6, kAwards = 10, kSecondText = 11;
    static constexpr int32_t kUpArrow = 4090010, kDownArrow = 4090020;
    static constexpr float kCellScale = 0.7f;
    std::shared_ptr<com::tolvo::messages::GeneralPlayerRanking> Response;
    std::function<void(GeneralRankingItem&)> OnItemClick;
    engine::Color c1{1, 1, 1, 1}, c2{0.94f, 0.16f, 0.94f, 1}, c3{1, 1, 1, 1},
        c4{1, 0.71f, 0.28f, 1};
    std::vector<engine::Ref<ItemData6>> itemData6s;

    void Init(const std::shared_ptr<com::tolvo::messages::GeneralPlayerRanking>& ranking);
    void OnFunction();

  private:
    using Resources =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
    void BindAwards();
    // A row recycled while its cells load binds the latest awards once they are there.
    Resources wanted_, bound_;
    bool loading_ = false;
};

class GeneralRankingView : public QXSceneViewer<com::tolvo::messages::QX8_GeneralRankingResponse> {
  public:
    using Player = std::shared_ptr<com::tolvo::messages::GeneralPlayerRanking>;
    static constexpr int32_t SceneId = 60205;
    static constexpr int32_t kEmpty = 5, kTabTemplate = 9, kTabs = 10, kList = 20, kFirstRow = 100,
                             kRows = 7, kScroll = 200, kRowTemplate = 199;
    static constexpr int8_t kAskRaces = 0, kAskRace = 1;
    static constexpr float kResortDelay = 5.f;
    static constexpr const char* kResort = "ResortRows";

    std::vector<engine::Ref<GeneralRankingTypeItem>> typeItems;
    engine::Ref<GeneralRankingTypeItem> currentItem;

    void TypeButtonClick(GeneralRankingTypeItem& tab);
    void InitList();
    void ReadyClear();
    void RankItemClick(GeneralRankingItem& row);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnInit() override;

  private:
    engine::Ref<GeneralRankingItem> Row(int32_t index);
    std::vector<Player> players_;
};

void RegisterGeneralRankingView();

}  // namespace qx::features::tournament
