#pragma once
// The magic cave's quest awards: a panel listing the quests, claimable ones first and claimed
// ones last, each with its award and a claim button that sends request 173 kind 6. The cave
// screen mounts the panel (template 6800302) and fills it from its answers.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/MagicCaveQuest.h"

namespace qx::features::campaign {

using QuestPtr = std::shared_ptr<com::tolvo::messages::MagicCaveQuest>;

// The display order: by id, the claimed ones (state 2) at the end in id order, the rest by
// state descending (claimable before not achieved), ties by id.
void SortMagicCaveQuests(std::vector<QuestPtr>& quests);

class GrottoChallengeAwardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kDesc = 2, kAward = 3, kState = 4, kClaim = 5;
    static constexpr int32_t kNotAchieved = 6070, kClaimable = 6071, kClaimed = 6072;
    static constexpr int8_t kClaimKind = 6;
    QuestPtr MagicCaveQuest;
    void Init(const QuestPtr& quest);
    void OnFunction();
};

class GrottoChallengeAwardPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6800302;
    static constexpr int32_t kList = 1, kItemTemplate = 2, kScroll = 3;
    static constexpr int32_t kOpenAnim = 1000, kCloseAnim = 1001;
    void Init(std::vector<QuestPtr>& quests);
    void UpdateData(const QuestPtr& quest);
    void Hide();
    const std::vector<engine::Ref<GrottoChallengeAwardItem>>& Items() const {
        return challengeAwardItems;
    }

  protected:
    void _OnEable() override;

  private:
    std::vector<engine::Ref<GrottoChallengeAwardItem>> challengeAwardItems;
};

void RegisterGrottoChallengeAward();

}  // namespace qx::features::campaign
