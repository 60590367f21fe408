#pragma once
// Short floating texts at a mount point, one after another: award lines (a resource's name and
// amount) or free texts. Each plays in its own animated entry (template 88888, a tween group over
// a label); a new entry starts every interval while texts wait, so several can be in flight.
// Finished entries are kept idle and reused.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "protocol/QX8_ResourceResponse.h"

namespace qx {

class nTweenGroup;

class FeedbackInformationContrl : public engine::Behaviour {
  public:
    using Resource = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    static constexpr int32_t EntryTemplate = 88888;
    // Award line: {0} the resource's name, {1} its amount.
    static constexpr int32_t AwardFormatId = 7048;
    // Currency names by resource type.
    static constexpr int32_t CurrencyNameMapId = 100044;

    std::deque<Resource> tips;
    std::deque<std::string> bubbleTips;
    std::vector<engine::Ref<nTweenGroup>> animations;
    engine::RoutineHandle animationRoutine;
    engine::Ref<engine::Transform> mountPoint;
    float intervalTime = 0.25f;
    std::string color;
    // Above 0: the duration of every step of an entry's animation.
    float Duration = 0;

    void AddInfo(const Resource& tip, const engine::Ref<engine::Transform>& point,
                 const std::optional<std::string>& color = std::nullopt);
    void AddInfo(const std::vector<Resource>& tip, const engine::Ref<engine::Transform>& point,
                 const std::optional<std::string>& color = std::nullopt);
    void AddInfo(const std::string& bubbleTip, const engine::Ref<engine::Transform>& point,
                 const std::optional<std::string>& color = std::nullopt);
    void AddInfo(const std::vector<std::string>& bubbleTip,
                 const engine::Ref<engine::Transform>& point,
                 const std::optional<std::string>& color = std::nullopt);
    void SetInterval(float interval) { intervalTime = interval; }
    void SetDuration(nTweenGroup& animation) const;
    // Drops the free texts still waiting; entries already playing go on.
    void ClearInfos() { bubbleTips.clear(); }
    bool IsPlaying() const { return animationRoutine.IsRunning(); }

    // The award line of a resource: its goods name, or the currency name of its type.
    static std::string AwardText(const com::tolvo::messages::QX8_ResourceResponse& tip);

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void startAwards();
    void startBubbles();
    engine::Routine awardRoutine();
    engine::Routine bubbleRoutine();
    std::string withColor(const std::string& text) const;
    void show(const std::string& text);
    void play(nTweenGroup& group, const std::string& text, bool marked);
    engine::Ref<nTweenGroup> takeIdle();
};

void RegisterFeedbackComponents();

}  // namespace qx
