#pragma once
// The biography screen: the player's biography events on the left, each a general's story with
// the time left before it closes, and the fights of the one chosen on the right. The server keeps
// every state; the screen asks, claims and starts the fights, and slides finished rows away.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "protocol/BiographiesEvent.h"
#include "protocol/QX8_BiographiesEventResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::generals {

using BiographyEvent = std::shared_ptr<com::tolvo::messages::BiographiesEvent>;

namespace biography {
// "hh:mm:ss" below a day and a second, else text 7003's days followed by the rest.
std::string Countdown(int64_t seconds);
// The restriction line: text 6060, a space, the soldier types and ", " before the clans.
std::string Restrictions(const com::tolvo::messages::BiographiesEvent& e);
// Whole seconds left before a deadline on the frame loop's real-time clock, never below 0.
int64_t SecondsLeft(double deadline, double now);

// The slide of tween group 100 that takes a row away: position steps 1 and 2 keep the values
// the template gave them (v1, v2 the first's start and end, v3, v4 the second's) and are moved
// to start from where the row stands when it plays.
class RowSlide {
  public:
    static constexpr int32_t kGroup = 100;
    TweenVector4 v1, v2, v3, v4;

    // Remembers the template's values; once, when the row wakes.
    void Save(IQXRefData& table);
    // The template's values back, undoing an earlier slide's shift.
    void Reset(IQXRefData& table) const;
    // Reset, shifted by the row's local position, then played from its start; `then` once it
    // ends (at once when the template has no group 100).
    void Play(IQXRefData& table, const engine::Vector3& at, std::function<void()> then);
    // Drops the finish of a slide still running and its tween components, where it stands.
    void Stop(IQXRefData& table);
    bool Running() const { return running_; }

  private:
    bool saved_ = false, has1_ = false, has2_ = false;
    bool running_ = false;
};
}  // namespace biography

// A row of the left list.
class GeneralBiographyItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kProgress = 3, kDesc = 4, kCountdown = 5,
                             kWaiting = 6, kBack = 7, kDelete = 100;
    static constexpr int32_t kSelect = 100, kClaim = 101;

    BiographyEvent Response;
    std::function<void(GeneralBiographyItem&)> OnCallBack;
    std::function<void(int32_t)> OnTickDelete;

    void Init(const BiographyEvent& e);
    void OnFunction(int32_t key);
    void TimeTick();
    void DeleteItem(std::function<void()> onFinish);
    void FillBackgroundImage(int32_t textureId);
    // A delete slide started and not yet ended or stopped.
    bool Deleting() const { return slide_.Running(); }
    void StopNTweenAnimation();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void showCountdown();
    // The end of the countdown on the frame loop's real-time clock (which only goes forward),
    // fixed when the row is bound, so late or missed ticks do not make it drift.
    double deadline_ = 0;
    bool counting_ = false;
    biography::RowSlide slide_;
};

// A row of the right list: one fight of the chosen event.
class GeneralBiographyOpertaionItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kAwards = 2, kChallenge = 3, kClaim = 4, kDelete = 100;
    static constexpr int32_t kFight = 100, kTake = 101;
    static constexpr int32_t kEmbattleType = 7;
    static constexpr float kAwardScale = 0.9f;

    BiographyEvent Response;
    engine::Ref<ResourceTemplateContrl> contrl;

    void Init(const BiographyEvent& e);
    void UpdateData(const BiographyEvent& e);
    void OnFunction(int32_t key);
    void DeleteItem(std::function<void()> onFinish);
    void ResetAnimation();
    void StopNTweenAnimation();
    bool Deleting() const { return slide_.Running(); }

  protected:
    void _OnAwake() override;

  private:
    void loadAwards(IQXRefData& table);
    bool awardsLoading_ = false;
    biography::RowSlide slide_;
};

class GeneralBiographyView
    : public QXSceneViewer<com::tolvo::messages::QX8_BiographiesEventResponse> {
  public:
    static constexpr int32_t SceneId = 97601;
    static constexpr int16_t kAnswer = 500;
    static constexpr int32_t kLeft = 1, kRight = 2, kPassName = 3, kRestrictions = 4,
                             kLeftTemplate = 5, kRightTemplate = 6, kEmpty = 7, kMarker = 10,
                             kPortrait = 11;
    // The note of the right side when no story is there at all.
    static constexpr int32_t kNoStoriesText = 6062;
    static constexpr int32_t kEmptyText = 6059, kFirstBack = 4010090, kBackStep = 10;
    static constexpr int8_t kOpList = 0, kOpClaim = 1, kOpSubs = 2, kOpFight = 3;

    std::vector<engine::Ref<GeneralBiographyItem>> biographyItems;
    std::vector<engine::Ref<GeneralBiographyOpertaionItem>> biographyOpertaionItems;
    int32_t leftDeleteCount = 0;
    int32_t rightDeleteCount = 0;

    void LeftItemClick(GeneralBiographyItem& item);
    void DeleteLeftItem(int32_t eventId);
    engine::Ref<GeneralBiographyItem> Selected() const { return selected_; }

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    void onList();
    void onClaimed();
    void onSubs();
    void emptyRightText();
    engine::Ref<GeneralBiographyItem> selected_;
};

void RegisterBiography();

}  // namespace qx::features::generals
