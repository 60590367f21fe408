#pragma once
// The template-configured tween sequencer: a list of steps run stage by stage (a step's stage is
// its groupId, stages in ascending order), each stage handing over when one of its steps that
// carries the advance completes. Groups with a sequenceId are found through a process-wide
// registry.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "widgets/EventDelegate.h"
#include "widgets/Tween.h"

namespace qx {

struct TweenVector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend constexpr bool operator==(TweenVector4, TweenVector4) = default;
};

enum class nTweenStyle : int32_t {
    Position = 0,
    Scale = 1,
    Rotation = 2,
    Alpha = 3,
    Color = 4,
    Slider = 5,
    CameraOrthoSize = 6,
    Volume = 7,
    Blur = 8,
    Label = 9,
    Visiable = 10,
    RoleLoad = 11,
    RoleMotion = 12,
    TemplateLoad = 13,
    ClearChild = 14,
    Delay = 15,
    CameraDepth = 16,
    TimeScale = 17,
    Width = 20,
    Height = 21,
    Destroy = 22,
    WaitFor = 23,
    PanelClipSize = 24,
    Gray = 30,
    Fill = 31,
    UVScroll = 32,
    Focus = 33,
    SendSignal = 34,
    LockCamera = 35,
    GuideCondition = 40,
    PlayerLoad = 50,
    PlayAudio = 60,
    StopAudio = 61,
    PlayAudioEx = 62,
    SendMessage = 70,
    ReplayParticle = 71,
    LineMove = 72,
    Shinny = 73,
    WidgetDepth = 74,
    AnimCtrl = 75,
    MateralAlpha = 76,
};

// The values of one step. Ids and flags travel in the float components: an id is the component
// truncated toward zero, a flag is set when the component equals 1.
class nTweenData {
  public:
    widgets::TweenMethod method = widgets::TweenMethod::Linear;
    widgets::TweenStyle style = widgets::TweenStyle::Once;
    widgets::TweenCurve animationCurve;
    bool ignoreTimeScale = false;
    float delay = 0;
    float duration = 1;
    bool steeperCurves = false;
    std::vector<widgets::EventDelegate> onFinished;
    engine::Ref<engine::Component> comp;
    TweenVector4 from;
    TweenVector4 to;
    std::string text;
    engine::Ref<engine::GameObject> templateObj;
    uint8_t textureIndex = 1;

    // "<from=(..),to=(..),method=..,style=..,duration=..>", for logs.
    std::string ToString() const;
    void VisitFields(engine::FieldVisitor& v);
};

class nTweener {
  public:
    int32_t groupId = 0;
    int32_t selfId = 0;
    engine::Ref<engine::GameObject> target;
    nTweenStyle nStyle = nTweenStyle::Position;
    bool callback = true;
    nTweenData tweener;
    void VisitFields(engine::FieldVisitor& v);
};

class nTweenGroup : public engine::Behaviour, public IPoolHost {
  public:
    enum class PlayMode { Once = 0, Loop = 1, PingPong = 2 };

    std::vector<nTweener> tweens;
    int32_t sequenceId = 0;
    bool isAuto = false;
    PlayMode mMode = PlayMode::Once;
    bool mStarted = false;
    bool mFinished = false;
    int32_t groupId = 0;
    bool fromNow = false;
    bool _IgnoreTimeScale = false;
    float _Speed = 1;
    std::vector<widgets::EventDelegate> onFinished;
    std::vector<engine::Ref<engine::GameObject>> _instObjs;
    // The roles the load steps made, given back to their pool with the screen's units.
    std::vector<engine::Ref<IQXFAIRole>> _roles;
    bool _isRunTime = false;
    bool _registed = false;

    static engine::Ref<nTweenGroup> Get(int32_t sequenceId);
    static bool Exist(int32_t sequenceId) { return static_cast<bool>(Get(sequenceId)); }
    static bool StartAnimation(int32_t sequenceId, bool ignoreTimeScale, bool reset,
                               std::function<void()> callback);
    static bool StartAnimation(const engine::Ref<nTweenGroup>& group, bool ignoreTimeScale,
                               bool reset, std::function<void()> callback);

    // Pool host: registers with the enclosing screen once; returns created roles to their pool.
    virtual void OnRegistToPoolCtrl();
    void PoolPush() override;
    virtual void OnStart(bool ignoreTimeScale, float speed);
    // Starts step `index`; returns whether it took on the stage's advance.
    virtual bool startTween(int index, bool isCalled, bool isRevert);
    virtual void onNext();
    virtual void onRevert();
    // The end state (or, reverting, the begin state) of step `index` at once.
    virtual void startTweenImmediate(int index, bool isRevert);
    void startTweenImmediate(nTweener& step, bool isRevert);

    void OnSafeStart(bool ignoreTimeScale, float speed);
    void OnActive() { OnSafeStart(true, 1); }
    void OnRevert();
    void StopImmediate();
    void ResetToBegin();
    void Pause();
    void ResetNTweens();
    void Clear();
    void SetFinish(std::function<void()> callback);
    // Multiplies every step's delay and duration (so a second set compounds).
    void set_TimeScale(float scale);
    void SetRoleModelId(int32_t modelId);
    nTweener* GetTweener(int32_t groupId, nTweenStyle kind);
    nTweener* GetTweener(int32_t selfId);
    std::vector<nTweener*> GetTweeners(int32_t groupId, nTweenStyle kind);
    // Moves the position steps of those stages by `by` (steps written about a row's own place,
    // played where the row stands) and answers what gives them their own values back.
    std::function<void()> ShiftPositionSteps(std::initializer_list<int32_t> stages,
                                             engine::Vector3 by);
    bool IsValid(const nTweener& step) const;
    // Started and not finished.
    bool IsPlaying() const { return mStarted && !mFinished; }

    int32_t firstGroupId() const;
    int32_t lastGroupId() const;
    int32_t nextGroupId() const;
    int32_t prevGroupId() const;

    void empty() {}

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void StartStage(bool isRevert);
    // What a step's completion calls: advances only while its stage pass is the current one
    // and has not handed over yet.
    std::function<void()> Completion(bool isRevert);
    void Advance(uint64_t pass, bool isRevert);
    bool StartTweenerStep(nTweener& step, bool isRevert);
    // The control step: starts or stops the tween group on go, never this group itself.
    void ControlGroupOn(engine::GameObject& go, float to, bool isRevert);
    bool StartInstantStep(nTweener& step, bool isCalled, bool isRevert);
    void StartMaterialAlpha(nTweener& step);
    // The role and player loads: the role arrives later and goes under the step's target.
    void StartRoleLoad(nTweener& step, bool isCalled, bool isRevert);
    bool StartRoleMotion(nTweener& step, bool isCalled, bool isRevert);
    void RunFinishListeners();
    engine::Ref<widgets::Tweener> FindStepTweener(const nTweener& step) const;
    engine::Ref<engine::Camera> FindCamera(const nTweener& step) const;

    uint64_t pass_ = 0;          // the current stage pass; bumped at every stage start and end
    uint64_t startingPass_ = 0;  // the pass whose steps are being started
};

}  // namespace qx
