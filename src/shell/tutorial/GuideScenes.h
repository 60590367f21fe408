#pragma once
// The tutorial's screens: the base every guide screen shares (the step it shows, how it ends the
// step), the dialog screen (two speakers with portraits, paged lines) and the pointer screen (a
// frame and a pointing hand on the button the step is about, which the player must press).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGuide.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgrSeams.h"

namespace qx {

class AbstractGuideScene : public QXSceneViewerNoneResponse, public ISceneGuideScreen {
  public:
    // The continuation first, then the step.
    void SetGuide(const GuideItem& item, std::function<void()> onFinish) override;
    // Keeps the step, plays its sound, shows the main-city bar when the step asks, then Init.
    void _Data(const GuideItem& item);
    const GuideItem& Data() const { return data; }
    bool IsShowMainUI() override;
    // The main city's HUD draws over the bottom screen of the stack (the city map, camera depth
    // 34 between levels 0 and 1): a lesson's screen comes no lower than level 1, so it draws over
    // the HUD even when it is the only screen shown.
    static constexpr int LowestLevel = 1;
    void SetLayer(int layer, int level) override;

    virtual void Init() {}
    // Ends the step once: with a continuation the screen closes and the continuation takes over;
    // without one the step is finished here.
    virtual void OnNext();
    // Finishes the step every time, after the continuation when there is one.
    void OnForceNext();
    bool CalledNext() const { return mCallNext; }

    std::function<void()> onFinish;

  protected:
    void _OnDestroy() override;
    // Plays the screen's tween group `id` from its start; false (and nothing) without one.
    bool PlayGroup(int id, std::function<void()> onEnd);
    // The group, then `then`; `then` at once without the group.
    void PlayGroupThen(int id, std::function<void()> then);
    void FinishStep();
    engine::Ref<IQXRefData> Table() { return RefData(); }

    GuideItem data;
    bool mCallNext = false;
};

class GuideDialogScene : public AbstractGuideScene {
  public:
    static constexpr int kPicture = 1;
    static constexpr int kLeftName = 11, kLeftText = 12, kRightName = 21, kRightText = 22;
    static constexpr int kLeftHolder = 19, kRightHolder = 29;
    static constexpr int kOpen = 100, kClose = 101;
    static constexpr int kLeftIn = 15, kRightIn = 25;
    static constexpr int kLeftOut = 16, kRightOut = 26;
    static constexpr int kLeftBack = 17, kRightBack = 27;
    static constexpr int kLeftTextIn = 18, kRightTextIn = 28;
    static constexpr int32_t LeftPosition = 4, RightPosition = 5;
    static constexpr int32_t PortraitPriority = 50;
    static constexpr int SpeakingOrder = 4;

    void Init() override;
    // A press anywhere on the dialog: the next line, or the closing after the last.
    void OnFunction();

    int32_t dialogIndex = 0;
    int32_t leftIcon = 0, rightIcon = 0;
    int32_t roleIndex = 0;
    GuideDialogLine currentDialogItem;
    bool isPlayingAnimation = false;
    engine::Ref<engine::GameObject> leftRole, rightRole;

  private:
    void Opening();
    void handleDialog();
    void LoadPortrait(bool left, bool effect);
    void showDialog(bool left, bool effect);
    void showContent(bool left);
    // Plays a group with presses ignored until it ends; `then` at once without the group.
    void Animate(int id, std::function<void()> then);
};

class GuideFunctionScene : public AbstractGuideScene {
  public:
    static constexpr int kFrame = 1, kHint = 2, kPointerGroup = 3, kPointer = 4, kLabel = 10;
    static constexpr int kHintGroup = 2;
    static constexpr float MAX_WAIT_TIME = 5.0f;
    static constexpr float CheckEvery = 0.5f;
    static constexpr int MaxChecks = 7;
    static constexpr float FocusFallback = 1.0f;
    static constexpr int32_t PointerSound = 413;
    static constexpr float SoundDelay = 2.5f, SoundEvery = 1.5f;
    static constexpr int MinFrameSide = 81, FrameSide = 80;
    static constexpr int PointerLevel = 14;
    enum class ScreenPos : int32_t {
        CC = 0,
        TL = 11,
        TC = 12,
        TR = 13,
        BL = 21,
        BC = 22,
        BR = 23,
        CL = 31,
        CR = 32
    };
    static const std::vector<QXUIEventTrigger::EventType>& ValidEventTypes();
    struct Placement {
        ScreenPos region;
        float angle;
    };
    // The region and the pointer's angle of a screen position (y counted from the bottom).
    static Placement PlaceOf(engine::Vector3 screenPos, float width, float height);

    void Init() override;
    // 2 presses the target for the player (or runs the step's goto command); 1 plays the hint.
    void OnFunction(int32_t keyCode);
    void SetLayer(int layer, int level) override;

    engine::Ref<QXUIEventTrigger> targetTrigger;
    bool mInited = false;
    engine::Vector3 screenPos;
    rx::DisposablePtr disposiableNextNotFoundTrigger;
    bool actived = false;

  protected:
    void _OnAwake() override;

  private:
    engine::Ref<QXUIEventTrigger> Registered() const;
    void SetTarget();
    void InitGuideData();
    void updateTriggerPosition();
    bool guideDataSet_ = false;
    bool targetSet_ = false;
};

void RegisterGuideSceneComponents();

}  // namespace qx
