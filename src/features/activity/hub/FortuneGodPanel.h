/*
 * Declares the panel, its two clickable figures and the record they share. The panel creates one
 * ClickItemObject per figure and keeps it in clickItems, while the figure holds the same pointer
 * in Data. Presses enter through the public OnFunction wrappers, which pass them on to the
 * protected overrides.
 */
#pragma once
// The hub's daily guess: two figures side by side, the player picks one, the server tells the
// outcome and counts the successes towards a goal whose award the player then claims.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/activity/hub/IActivityData.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_FortuneGodResponse.h"

namespace qx::features::activity {

// What one figure shows, plus the ids its guess request needs. A guess answer rewrites the
// picture, the texts and IsGuess, but leaves Id and QuestId alone.
struct ClickItemObject {
    int32_t Id = 0;
    int32_t ImageId = 0;
    std::string SpeakTxt;
    std::string DwonTxt;
    bool IsGuess = false;
    int32_t QuestId = 0;
};

class OperationalActivityGuessItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kImage = 1, kChosen = 2, kSpeech = 3, kCaption = 4;
    // Null until Init; drawing and presses are ignored until then.
    std::shared_ptr<ClickItemObject> Data;

    void Init(const std::shared_ptr<ClickItemObject>& data);
    void UpdateData();
    // Passing true enables clicks and false disables them.
    void DisableClick(bool isEnable);
    bool Clickable();
    void OnFunction() { _OnFunction(0); }

  protected:
    void _OnFunction(int keyEvent) override;

  private:
    void Show();
};

class OperationalActivityPanelSix
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_FortuneGodResponse>,
      public IActivityData {
  public:
    static constexpr int32_t TemplateId = 97215;
    static constexpr int16_t kResponse = 370;
    // Element ids in the panel's reference data. kOpening, kFirstChosen, kSecondChosen and kGoal
    // are used as animation ids.
    static constexpr int32_t kName = 1, kDesc = 2, kAwardDesc = 3, kCount = 4, kMarker = 6,
                             kNoCount = 7, kBack = 8, kFirst = 10, kSecond = 11, kOpening = 50,
                             kFirstChosen = 51, kSecondChosen = 52, kGoal = 100;
    static constexpr int32_t kCountPrefix = 6141, kCountFormat = 1005;
    // The same values serve as the request type and as the response type that _OnInit branches on.
    static constexpr int8_t kLoad = 0, kGuess = 1, kClaim = 2;

    std::vector<std::shared_ptr<ClickItemObject>> clickItems;
    int32_t questId = 0;

    void OnData(const QuestGroup& entries) override;
    void OnUpdateData(const QuestEntry&) override {}
    // The panel has no entry of its own to hand back for a claimed quest, so the answer is none.
    QuestEntry GetLocalData(int32_t) override { return nullptr; }
    engine::Ref<engine::GameObject> GetSceneObject() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }
    // Each redraws one figure from its record. They are public because they are registered as
    // triggers by name, besides being called when a guess animation ends.
    void AnimationEnd1();
    void AnimationEnd2();
    engine::Ref<OperationalActivityGuessItem> Figure(int32_t element);
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;

  private:
    void ShowCount(const com::tolvo::messages::QX8_FortuneGodResponse& r);
    std::string CountText(const com::tolvo::messages::QX8_FortuneGodResponse& r);
};

void RegisterFortuneGodPanel();

}  // namespace qx::features::activity
