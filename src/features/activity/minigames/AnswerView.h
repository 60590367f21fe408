#pragma once
// The quiz: one question at a time, typed out, with its answers as buttons. A tap sends the
// answer; the server judges it and sends the question back with its state, and after a pause the
// next open question follows. Counters, a countdown and a ranking refreshed every minute (the
// player's own row pinned apart) go with it. The server owns questions, judging and ranking.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ActivityQuestResponse.h"
#include "protocol/QuestInfo.h"
#include "protocol/TopPlayerResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXActionItems.h"

namespace qx::features::activity {

// A ranking row of the quiz: the ranking feature's compact row on the same object shows the
// player; a tap previews the player's awards.
class AnswerRankRow : public QXRefBehaviour {
  public:
    std::shared_ptr<com::tolvo::messages::TopPlayerResponse> Response;
    std::function<void(AnswerRankRow&)> OnItemClick;
    void Init(const std::shared_ptr<com::tolvo::messages::TopPlayerResponse>& entry);
    void OnFunction() {
        if (Response && OnItemClick) OnItemClick(*this);
    }
};

class AnswerView : public QXSceneViewer<com::tolvo::messages::QX8_ActivityQuestResponse> {
  public:
    static constexpr int32_t SceneId = 97220;
    static constexpr int32_t kRanks = 1, kRankRow = 2, kSelf = 3, kSelfSprite = 6, kMessage = 100,
                             kAnswered = 101, kScored = 102, kQuestion = 103, kTimeOver = 104,
                             kAllDone = 105, kCountdown = 106, kAnswers = 110, kAnswer = 111,
                             kBack = 112, kRestIcon = 200, kChosenIcon = 201, kPause = 202;
    static constexpr int32_t kSelfMark = 16;
    // The answer button's parts (the shared action row): icon, text, collider, letter.
    static constexpr int32_t kAnswerIcon = 1, kAnswerText = 2, kAnswerCollider = 3,
                             kAnswerLetter = 4;
    static constexpr int32_t kTimeText = 6272, kAwardsTitle = 6271, kHelpTitle = 62773;
    static constexpr int8_t kAnswerKind = 1, kRankKind = 5;
    static constexpr float kRankEvery = 60.f, kTypeTime = 0.15f;
    // An answer that gets no judgement frees the buttons after this long.
    static constexpr float kAnswerTimeout = 10.f;
    using Quest = std::shared_ptr<com::tolvo::messages::QuestInfo>;
    using Player = std::shared_ptr<com::tolvo::messages::TopPlayerResponse>;

    bool _startReckontime = false;
    int32_t _typeId = 0;
    int32_t _tickTime = 0;
    engine::Ref<AnswerRankRow> _self;
    std::vector<engine::Ref<AnswerRankRow>> rankingItems;
    std::vector<Quest> questInfos;
    bool hasQuestList = false;
    std::vector<engine::Ref<ActionItem>> actionItems;
    Quest fData;
    std::string helpContent;

    struct Counts {
        int32_t answered = 0, scored = 0, total = 0;
        bool finished = true;
    };
    static Counts CalculationCount(const std::vector<Quest>* quests);
    void FillQuestInfo(bool isUpdate);
    void OnAnswerClick(ActionItem& button);
    // The answer as sent back: the button's letter, ".", its text.
    static std::string Rebuilt(ActionItem& button);
    static bool TapEnabled(ActionItem& button);
    void OnHelpContent();
    bool CountdownRunning() const { return disposable && !countdownOver_; }
    bool AwaitingJudgement() const { return awaiting_; }
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;
    void HandleGotoMsg(const std::string& msg) override;

  private:
    void FillRankingData(const std::vector<Player>& top);
    void ShowQuestion(const Quest& quest);
    void PlayTextAnimation(float t, const std::string& text);
    void UpdateQuestionsData(const Quest& judged);
    void StartCountdown();
    void CountDown();
    void EndQuestions(int32_t panel);
    void EnableAnswers(bool on);
    void Release(const char* why);
    rx::DisposablePtr disposable, rankRefresh_, typing_, pause_, answerTimeout_;
    bool countdownOver_ = false;
    bool awaiting_ = false;
};

void RegisterAnswerView();

}  // namespace qx::features::activity
