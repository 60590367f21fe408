#pragma once
// The leaderboard other features open for rankings of their own (the escort's, fishing's): the
// opener sends the request, names the title and the columns, and fills its own values into each
// row. The type tabs and the worship panel are the leaderboards'.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/tournament/rankings/RankingView.h"
#include "framework/QXRefThriftBehaviour.h"
#include "ui/framework/RankingSeams.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::tournament {

using TopValues = std::map<std::string, std::string>;
using SetTopValue = IRankBoard::SetValues;

class RankItemV2 : public QXRefThriftBehaviour<com::tolvo::messages::TopPlayerResponse> {
  public:
    static constexpr int32_t kName = 1, kMedal = 2, kRank = 3, kIcon = 5, kExtra = 6, kAwards = 20;
    static constexpr int32_t kUpArrow = 4090010, kDownArrow = 4090020;
    std::function<void(RankItemV2&)> OnItemClick;
    SetTopValue OnSetTopValue;
    engine::Color c1{1, 1, 1, 1}, c2{0.94f, 0.16f, 0.94f, 1}, c3{1, 1, 1, 1},
        c4{1, 0.71f, 0.28f, 1};
    engine::Ref<ResourceTemplateContrl> contrl;
    bool isLoad = false;

    void OnFunction();

  protected:
    void _OnInit() override;

  private:
    void BuildAwards();
};

class RankViewV2 : public TopBoard, public IRankBoard {
  public:
    static constexpr int32_t SceneId = IRankBoard::ScreenId;
    static constexpr int32_t kEmpty = 21, kTitle = 30, kOwnRow = 300, kLastCaption = 9;

    std::function<void()> OnRequest;
    std::function<std::string()> OnTitle;
    std::function<std::string(int32_t)> OnRankTitle;
    SetTopValue OnSetExtraValue;
    engine::Ref<RankingTypeItem> currentItem;

    void SetCallbacks(std::function<void()> onRequest, std::function<std::string()> onTitle,
                      std::function<std::string(int32_t)> onRankTitle,
                      SetValues onSetExtraValue) override;
    void TypeButtonClick(RankingTypeItem& tab) override;
    void InitList();
    void InitSingleList(const TopTypePtr& type);
    void RankItemClick(RankItemV2& row);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnInit() override;

  private:
    void Fill(const std::vector<TopPlayerPtr>& players);
};

void RegisterRankViewV2();

}  // namespace qx::features::tournament
