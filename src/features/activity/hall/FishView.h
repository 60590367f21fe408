#pragma once
// Fishing: twelve ponds in three rows of four, the total catch on a bar with its reward markers,
// the casts left and the ranking. A tapped pond casts, the server answers with the catch, and the
// fish that flee swim across the grid to the ponds they go to.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/FishingInfo.h"
#include "protocol/FishingNumberRewardInfo.h"
#include "protocol/QX8_FishingResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RankingSeams.h"
#include "widgets/Controls.h"

namespace qx::features::activity {

enum class FishDir {
    None = 0,
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8
};

class FishGroup : public QXRefBehaviour {
  public:
    static constexpr int32_t kCount = 100, kChance = 101, kFish = 200, kEmpty = 201, kMark1 = 204,
                             kMark2 = 205, kTap = 300, kBurst = 400;
    static constexpr float kEmptyDelay = 0.7f;

    std::string Unit;
    int32_t Index = 0;
    std::function<void(int32_t)> OnTap;
    std::shared_ptr<com::tolvo::messages::FishingInfo> Respone;

    void FistInit(int32_t index);
    void Init(const std::shared_ptr<com::tolvo::messages::FishingInfo>& info);
    void RefreshPercentage(const std::shared_ptr<com::tolvo::messages::FishingInfo>& info);
    void NumIncrease();
    void OnNetProcess(int8_t state);
    void ActiveCollider(bool on);
    bool Tappable();
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;
};

class Fish : public QXRefBehaviour {
  public:
    static constexpr float kSwimSeconds = 2;
    int32_t TargetIndx = 0;
    void SetDir(FishDir dir);
    void MovePosition(engine::Vector3 target, bool isLast,
                      const std::function<void(int32_t, bool)>& onMoveEnd);
    static float Angle(FishDir dir);
};

class FishAward : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kCount = 2, kTaken = 3, kGlow = 1000;
    static constexpr int8_t kClaimKind = 3;
    std::string Unit;
    std::shared_ptr<com::tolvo::messages::FishingNumberRewardInfo> Resp;
    void Init(const std::shared_ptr<com::tolvo::messages::FishingNumberRewardInfo>& reward);
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;
};

class FishView : public QXSceneViewer<com::tolvo::messages::QX8_FishingResponse> {
  public:
    static constexpr int32_t SceneId = 97211;
    static constexpr int32_t kPond = 500, kSwimmers = 199, kFishTemplate = 400, kBar = 201,
                             kMarkers = 203, kMarker = 200, kTimes = 300, kCatch = 301,
                             kMessage = 302, kBack = 303, kCast = 304;
    static constexpr int32_t kRankTitle = 6298, kRankColumns = 26023;
    static constexpr int8_t kOpen = 0, kCatchKind = 1, kRankKind = 2;
    static constexpr float kFishEvery = 0.12f;
    // One answer sends at most this many fish into one pond; more would only pile up objects.
    static constexpr int32_t kMaxFish = 30;

    int32_t points[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    std::string helpTxt, unitTxt, txt1, txt2;
    std::vector<engine::Ref<FishAward>> fishAwards;
    std::map<int32_t, engine::Ref<FishGroup>> groupDict;
    int32_t TapIdx = 0;
    // Fish on their way, for tests and the dump.
    int32_t swimming = 0;

    // (row, column) of the pond index; (0, 0) for one not on the grid.
    static std::pair<int32_t, int32_t> GetXY(int32_t index);
    static FishDir GetDir(int32_t from, int32_t to);
    // The world height of the upright bar's thumb at its value.
    // The bar's thumb in world space: markers stand on the bar itself, wherever it is laid out.
    static engine::Vector3 ThumbPosition(widgets::Slider& bar);
    // A leaderboard row's own column: the catch the server put in the player's `Top_name`.
    static void FillRankRow(IQXRefData& row, const IRankBoard::Player& player);
    // The leaderboard's caption over its column element `column`.
    static std::string RankCaption(int32_t column);
    void OnCatch(int32_t index);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void OnHelp() override;

  protected:
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;
    void HandleGotoMsg(const std::string& msg) override;

  private:
    void BuildPonds();
    void DrawRewards();
    void Swim(int32_t from, int32_t to, int32_t n);
    void OnArrive(int32_t index, bool isLast);
    void SendCatch(bool burst);
    void OpenRanking();
};

void RegisterFishView();

}  // namespace qx::features::activity
