#pragma once
// The component on every battle effect: a pooled behaviour that knows its particle systems and
// renderers, replays and stops them, puts them on a layer and draw order, thins them out on a
// slow device, lives for a set time and, for effects that deal harm, raises the harm events on
// the game event bus when it hits or at once. Nothing else applies an effect's harm.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/engine/role/QXFAIData.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/OutlineHighlight.h"
#include "engine/ParticleSystem.h"
#include "framework/PoolUnit.h"
#include "rx/Disposable.h"

namespace qx::battle {

class QXFAIRole;

// One particle system of an effect as the effect keeps it.
struct QXFParticleSystem {
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::Renderer> render;
    int32_t maxParticles = 0;  // the system's cap when the record was made, then reduced
    int8_t isLock = 0;         // 1 keeps the record out of the reduction
};

class QXFParticle : public QXRefPoolBehaviour {
  public:
    using Ptr = engine::Ref<QXFParticle>;
    using List = std::vector<Ptr>;

    static constexpr float MinReducePercent = 0.5f;
    static constexpr int32_t kPretreatCap = 100;
    static constexpr float kReduceBaseFps = 35.0f;
    static constexpr int32_t kHighlightColors = 10407;
    static constexpr int kHighlightFrames = 15;

    // Filled by Pretreat when the template leaves them empty.
    std::vector<QXFParticleSystem> particles;
    std::vector<engine::Ref<engine::Renderer>> renders;
    std::string particleTagName;
    // Seconds after each use starts at which the effect goes back to its pool; 0 or less: never.
    float deathtimer = 5;

    int32_t HitEffectId() const { return hitEffectId_; }
    void SetHitEffectId(int32_t id) { hitEffectId_ = id; }
    // The target role: the first role on targetGo or above it.
    virtual void SetTargetObject(engine::Ref<engine::GameObject> targetGo);
    engine::Ref<QXFAIRole> TargetRole() const { return _targetRole; }
    // The end point a skill object flies this effect to; flying effects override it to aim.
    virtual void SetSkillTarget(engine::Ref<engine::GameObject> targetGo) { (void)targetGo; }

    // The single harm entry, or the whole harm of the action; a set entry takes precedence.
    void SetHarmData(HarmRecord harm) { _harmData = std::move(harm); }
    void SetHarmData(std::vector<QXFRoleHarmData> harms) { _harmDatas = std::move(harms); }
    // True raises the immediate harm event at once; false does nothing.
    void SetIsImmedTrigger(bool value);
    // The effect reached its target: -10003 with [target role, entry], or -10006 with [list].
    void OnHitTarget();
    // -10005 with [target role, entry], or -10007 with [list].
    void OnEffectImmedTrigger();

    // Positive: back to the pool after that many seconds of game time.
    void SetLifeTime(float seconds);
    int32_t ExtraValue() const { return extraValue_; }
    // The highlight colour index (-1: none). With an outline highlight on the effect's object it
    // goes off, and for an index of 0 or more on again 15 frames later in the colour of constant
    // text map 10407 under the index ("RRGGBBAA"); no text there leaves it off.
    void SetExtraValue(int32_t value);
    static constexpr int32_t kHighlightColours = 10407;
    static constexpr int kHighlightDelayFrames = 15;

    // The first role on the effect or above it; none when there is none.
    engine::Ref<QXFAIRole> Host();
    int32_t TeamId();

    // The live effects listed under that tag; null when none.
    static const List* GetQXFParticlesByTag(const std::string& tagName);

    void SetVisiable(bool v);
    // Once: caps the systems at 100, switches off those with nothing to draw, and records the
    // shown systems and the other renderers.
    void Pretreat();
    // On a low frame rate: Reduce(fps / 35, kept within 0.5 .. 1).
    void Reduce();
    // The records' caps (not the systems') become caps x precent, at least 1; locked ones stay.
    void Reduce(float precent);
    void PrepareParticle(int layer, int renderQ);
    void Replay();
    void Stop();
    // The greatest duration over the recorded systems, in seconds (the engine has no start delay).
    float GetDuration() const;

    void OnPoolPop() override;
    void OnPoolPush() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnStart() override;
    void _OnDisable() override;
    void _OnDestroy() override;

    engine::Ref<QXFAIRole> _targetRole;
    HarmRecord _harmData;
    std::optional<std::vector<QXFRoleHarmData>> _harmDatas;

  private:
    void RaiseHarm(int32_t singleEvent, int32_t listEvent);
    void JoinTag();
    void LeaveTag();
    void ArmDeathTimer();
    rx::DisposablePtr BackToPoolAfter(float seconds);
    void CancelTimers();
    void CheckHighlight();
    static std::map<std::string, List>& ExistParticles();

    int32_t hitEffectId_ = 0;
    int32_t extraValue_ = -1;
    bool started_ = false;
    bool inPool_ = false;
    rx::DisposablePtr deathTimer_;
    rx::DisposablePtr lifeTimer_;
    engine::Ref<engine::OutlineHighlight> hightLight_;
    rx::DisposablePtr highlightTimer_;
};

}  // namespace qx::battle
