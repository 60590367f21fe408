#pragma once
// The gold-consumption event: the players ranked by gold spent with the player's own row, the
// time left, a two-part description, and two lists of award tiers: the event's, and the player's
// own, claimable ones, whose claimed row flies out and leaves.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace com::tolvo::messages {
class GoldConsumeRankInfo;
class QX8_GoldConsumeRankResponse;
}  // namespace com::tolvo::messages

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::tournament {

class RankingItem;
using GoldEntry = std::shared_ptr<com::tolvo::messages::GoldConsumeRankInfo>;
using GoldEntries = std::vector<GoldEntry>;

// A piece of a tier's description: a text, or a picture of a sprite with its size.
struct DescriptionPiece {
    bool picture = false;
    std::string text;  // the text, or the sprite's name
    int32_t width = 0, height = 0;
    friend bool operator==(const DescriptionPiece&, const DescriptionPiece&) = default;
};
// The pieces of a server description: plain text and the insides of bracketed parts in order; a
// piece holding '#' (else ';') is a picture "name#width#height" when it has three parts with
// whole-number sizes from 1 to kMaxPictureSize, and shows nothing otherwise.
inline constexpr int32_t kMaxPictureSize = 1024;
std::vector<DescriptionPiece> ParseDescription(std::string_view desc);

// One award tier.
class ExpenditureRankItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kOwnOnly = 1, kAwards = 2, kTextTemplate = 3, kPictureTemplate = 4,
                             kProgress = 5, kClaim = 6, kPieces = 7, kFlyOut = 200, kParking = 999,
                             kNotReachedColour = 100, kReachedColour = 101;
    static constexpr int32_t kEventTiers = 1, kOwnAwards = 2;
    static constexpr int8_t kClaimRequest = 1;
    GoldEntry Resp;
    engine::Ref<ResourceTemplateContrl> contrl;
    bool isLoad = false;
    TweenVector4 stage1From, stage1To, stage2From, stage2To;
    std::vector<engine::Ref<engine::GameObject>> uILabels, uISprites;

    void Init(int32_t type, const GoldEntry& entry);
    void OnFunction();
    void PlayAnimation(std::function<void()> callBack);
    void ResetAnimationData();
    // The first position step of a stage of the fly-out (null without one).
    nTweener* FirstPositionStep(int32_t stage);

  protected:
    void _OnAwake() override;

  private:
    void ShowDescription(const std::string& desc);
    void BuildAwards();
};

class ExpenditureRankView
    : public QXSceneViewer<com::tolvo::messages::QX8_GoldConsumeRankResponse> {
  public:
    static constexpr int32_t SceneId = 60207;
    static constexpr int32_t kTimeLeft = 1, kDescFirst = 2, kDescSecond = 3, kOwnRow = 4,
                             kRankTemplate = 10, kTierTemplate = 11, kRanking = 20, kTiers = 21,
                             kTierPanel = 22, kShowTrigger = 30, kRankViews = 10;
    static constexpr int32_t kEventTiersCode = 1, kOwnAwardsCode = 2, kOwnRankLabel = 6222;
    static constexpr int8_t kFullAnswer = 0, kClaimAnswer = 1;

    std::vector<engine::Ref<RankingItem>> rankingItems;
    std::vector<engine::Ref<ExpenditureRankItem>> consumeRankInfos;
    GoldEntries rankInfos, golds, golds1;
    int32_t pCount = 0;

    void OnFunction(int32_t code);

  protected:
    void _OnInit() override;

  private:
    void ShowAll(const com::tolvo::messages::QX8_GoldConsumeRankResponse& record);
    void Claimed(int32_t awardId);
    void ShowTiers(const GoldEntries& list, int32_t type);
    engine::Ref<RankingItem> ownRow_;
    bool hasGolds_ = false, hasGolds1_ = false;
};

void RegisterExpenditureRankView();

}  // namespace qx::features::tournament
