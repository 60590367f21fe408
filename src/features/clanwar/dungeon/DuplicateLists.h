#pragma once
// The copy dungeon's two lists opened from the main copy screen: the copy selection (68093), the
// copies a player may open with their grade picture, state and gold price, and the award list
// (68092), the awards of finished instances, claimable ones first, a claimed row leaving with its
// animation. Both are filled by the main screen from its answers (373 kinds 1, 2, 3, 12, 14).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/ClanFightCopy.h"
#include "protocol/ClanFightCopyAward.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::clanwar {

using CopyPtr = std::shared_ptr<com::tolvo::messages::ClanFightCopy>;
using CopyAwardPtr = std::shared_ptr<com::tolvo::messages::ClanFightCopyAward>;
using CopyList = std::shared_ptr<std::vector<CopyPtr>>;
using CopyAwardList = std::shared_ptr<std::vector<CopyAwardPtr>>;

class DuplicateTeamItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kGrade = 1, kName = 2, kPortrait = 3, kGreyMark = 4, kBody = 5,
                             kState = 6, kGold = 100, kOpen = 101;
    static constexpr int32_t kGradePictures = 100052, kOpenText = 6158, kClosedText = 6159,
                             kBuyText = 6163;
    static constexpr const char* kGrey = "808080";
    CopyPtr Response;
    void Init(const CopyPtr& copy);
    void UpdateData() {}
    // 1 opens an instance of the copy, 2 buys it for gold, 3 previews its awards.
    void OnFunction(int32_t action);
};

class DuplicateTeamView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68093;
    static constexpr int32_t kList = 1, kItem = 2, kTimes = 3;
    const std::vector<engine::Ref<DuplicateTeamItem>>& Items() const { return items; }
    void Init(const CopyList& copies, int32_t times);
    void UpdateCount(int32_t times);
    // Every button of the screen tells the server the selection is left.
    void OnFunction(int32_t code);

  private:
    std::vector<engine::Ref<DuplicateTeamItem>> items;
};

class DuplicateAwardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kGrade = 1, kIcon = 2, kName = 3, kDesc = 4, kClaim = 5, kAwards = 6,
                             kClaimed = 7, kLeave = 100;
    static constexpr int8_t Claimable = 0, Claimed = 2;
    CopyAwardPtr Response;
    void Init(const CopyAwardPtr& award);
    void UpdateData(const CopyAwardPtr& award);
    // The leave movement from where the row stands; `callBack` when it ends.
    void PlayAnimation(std::function<void()> callBack);
    void OnFunction();

  private:
    void drawState();
    void buildAwards();
    engine::Ref<ResourceTemplateContrl> grid_;
    bool loadingGrid_ = false;
};

class DuplicateAwardView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68092;
    static constexpr int32_t kList = 1, kItem = 2;
    const std::vector<engine::Ref<DuplicateAwardItem>>& Items() const { return items; }
    int32_t Leaving() const { return pCount; }
    void Init(const CopyAwardList& awards);
    void UpdateData(const CopyAwardPtr& award);

  private:
    std::vector<engine::Ref<DuplicateAwardItem>> items;
    int32_t pCount = 0;
};

void RegisterDuplicateLists();

}  // namespace qx::features::clanwar
