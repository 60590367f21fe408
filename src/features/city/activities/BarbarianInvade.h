/*
 * Declares two behaviours that listen to the game through GameEventManager: each builds its own
 * handlers in a private function and keeps a registered_ flag beside them, with _OnAwake and
 * _OnDestroy as the two ends of its life. The camp takes a shared record and a time through Init
 * and has separate entry points for its counting, fighting and destroyed looks. The dialog is
 * reached through IBarbarianInvadeStory, so a caller can open it and set what follows without
 * knowing the view class.
 */
#pragma once
// The barbarian invasion: the camp on the city map (name, count-down, the bar of barbarians
// left) and the story dialog (6807002) with its panel of allies the player may help.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ClanFightBarbariansInfo.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "ui/framework/BarbarianInvadeSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class PlayerPotoItem;
class nTweenGroup;
}  // namespace qx

namespace qx::features::city {

class BarbarianBuilding : public QXRefBehaviour {
  public:
    using Info = std::shared_ptr<com::tolvo::messages::QX8_ClanFightBarbariansInfo>;
    static constexpr int32_t TemplateId = 97410;
    static constexpr int32_t kName = 1, kTime = 2, kStanding = 50, kDestroyed = 51, kMount = 52;
    static constexpr int32_t kEffectTemplate = 6801006, kEffectBar = 1, kFightMark = 2;
    static constexpr int32_t kDestroyedText = 6211;

    engine::Ref<IQXRefData> effect;
    int32_t timeTick = 0;
    std::string buildingName;
    // Calling an empty std::function throws, so this has to be tested before it is called.
    std::function<void(int32_t)> OpertionCallBack;
    // Shared with whoever handed it to Init, so a change made through this pointer is seen by the
    // other holders too.
    Info Resp;

    void Init(const Info& resp, int32_t time);
    void NormalState(int32_t time);
    void EffectState(int32_t fightState, int32_t hp, int32_t maxHp);
    void DestroyState();
    void TickTime();
    void OnFunction(int32_t code);

    OutPtr UpdateBararianProgress(const InputPtr& input);
    OutPtr CollectedBarbarinAward(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    bool registered_ = false;
};

class BarbarianInvadeView : public QXSceneViewerNoneResponse, public IBarbarianInvadeStory {
  public:
    using Member = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse>;
    static constexpr int32_t SceneId = 6807002;
    static constexpr int32_t kStory = 100, kStoryText = 101, kTips = 103, kAllies = 200,
                             kAlliesText = 201, kRows = 202, kRowTemplate = 203;
    static constexpr int32_t kRowHelps = 3, kRowHelp = 100;
    static constexpr int32_t kHelpsText = 6217, kHelpEffect = 680100401;
    static constexpr int32_t kProfileCode = 1, kHelpCode = 2;
    static constexpr int8_t kHelpAlly = 8;
    static constexpr float kHelpInterval = 0.15f;

    std::function<void()> OnCallback;
    // The keys are plain pointers and keep no row alive. An entry has to go when its row goes, or
    // the key points at a destroyed row.
    std::map<PlayerPotoItem*, Member> keyValues;
    std::deque<engine::Ref<nTweenGroup>> ntws;

    void ShowStoryDialog(const std::string& content, const std::string& tips) override;
    // The callback is replaced, not added to: of two calls in a row, the second one counts.
    void SetOnCallback(std::function<void()> next) override { OnCallback = std::move(next); }
    void ShowAllyStoryDialog(const std::string& content);
    void OnFunction(int32_t code);
    OutPtr ThankBarbarianAllyFriend(const InputPtr& input);
    void PlayAnimation(int32_t helpNum, const engine::Ref<engine::Transform>& parent);
    // Hands out the member itself, not a copy, so a caller must not hold on to it while the rows
    // are being rebuilt or after the view is gone.
    const std::vector<engine::Ref<PlayerPotoItem>>& Rows() const { return rows_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void OnRowClick(int32_t code, const engine::Ref<PlayerPotoItem>& row);
    void PlayOne(const engine::Ref<engine::Transform>& parent);
    GameEventHandler Handler();
    std::vector<engine::Ref<PlayerPotoItem>> rows_;
    bool registered_ = false;
};

void RegisterBarbarians();

}  // namespace qx::features::city
