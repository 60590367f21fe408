/*
 * Runs one pooled effect: its particle systems, its return timers, its highlight, its tag listing
 * and the harm events it raises. Pretreat gathers the systems and renderers into records, and
 * Reduce, PrepareParticle, Replay, Stop and GetDuration work on those records, so they find
 * nothing before it has run. A pool pop lists the effect under its tag and starts the death timer;
 * a pool push undoes this and clears the harm data, the target and the extra value. Effects with
 * the same tag share one static registry.
 */
#include "battle/engine/effect/QXFParticle.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>

#include "base/StaticReset.h"
#include "battle/engine/role/QXFAIRole.h"
#include "data/ConstDict.h"
#include "engine/Fields.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventManager.h"
#include "network/QXFPS.h"

namespace qx::battle {

using engine::Ref;

std::map<std::string, QXFParticle::List>& QXFParticle::ExistParticles() {
    static std::map<std::string, List> lists;
    // The registration is itself a static, so it happens once, on first use; a statics reset then
    // empties every tag list.
    static const StaticResetRegistration reset([] { lists.clear(); });
    return lists;
}

// ---- harm

void QXFParticle::SetTargetObject(Ref<engine::GameObject> targetGo) {
    // The role is looked for from the target object upwards, so a child part of a model can be
    // passed in. It is kept for the single-harm event.
    _targetRole = SceneObjectExtension::GetComponentInParentSafe<QXFAIRole>(targetGo);
}

void QXFParticle::SetIsImmedTrigger(bool value) {
    // Acts as a trigger, not a stored flag: each call with true raises the event again, and false
    // does nothing.
    if (value) OnEffectImmedTrigger();
}

void QXFParticle::OnHitTarget() {
    RaiseHarm(GameEventConst::FINGHT_HURT_PROCESS, GameEventConst::FINGHT_HURT_PROCESS_TEAM);
}

void QXFParticle::OnEffectImmedTrigger() {
    RaiseHarm(GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM);
}

// Single harm data wins over a list when both are set. The single event carries the target role
// and the harm; the list event carries only the list, without the target. With neither set,
// nothing is dispatched.
void QXFParticle::RaiseHarm(int32_t singleEvent, int32_t listEvent) {
    std::shared_ptr<InputEventParam> input;
    int32_t id = 0;
    if (_harmData) {
        id = singleEvent;
        input = std::make_shared<InputEventParam>(std::vector<std::any>{_targetRole, _harmData});
    } else if (_harmDatas) {
        id = listEvent;
        input = std::make_shared<InputEventParam>(std::vector<std::any>{*_harmDatas});
    } else {
        return;
    }
    GameEventManager::Instance().Dispatch(id, input);
}

// ---- life, highlight, host

void QXFParticle::SetLifeTime(float seconds) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // times. A refused call leaves an earlier life timer running.
    if (!(seconds > 0)) return;
    // One life per use: a later call replaces the earlier timer, so a stale one cannot give back
    // the effect while someone else uses it.
    if (lifeTimer_) lifeTimer_->Dispose();
    lifeTimer_ = BackToPoolAfter(seconds);
}

rx::DisposablePtr QXFParticle::BackToPoolAfter(float seconds) {
    // Bound to no behaviour: a hidden effect keeps its timer. The effect's own token skips a
    // destroyed one, and its pool return and destruction cancel the timer.
    auto self = Ref<QXFParticle>(this);
    return QXTickHelper::WaitforNoBind(QXTickHelper::Action(self.Token(),
                                                            [self] {
                                                                if (self) self->PoolPush();
                                                            }),
                                       seconds);
}

void QXFParticle::CancelTimers() {
    // Clearing each pointer matters as much as disposing it: the start and disable hooks read an
    // empty deathTimer_ as not yet armed.
    for (auto* timer : {&deathTimer_, &lifeTimer_, &highlightTimer_}) {
        if (*timer) (*timer)->Dispose();
        *timer = nullptr;
    }
}

namespace {

// "RRGGBBAA", eight hex digits; anything else gives no colour.
std::optional<engine::Color> ParseRgbaHex(const std::string& text) {
    if (text.size() != 8) return std::nullopt;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            const char ch = text[static_cast<size_t>(i * 2 + k)];
            int d;
            if (ch >= '0' && ch <= '9') {
                d = ch - '0';
            } else if (ch >= 'a' && ch <= 'f') {
                d = ch - 'a' + 10;
            } else if (ch >= 'A' && ch <= 'F') {
                d = ch - 'A' + 10;
            } else {
                return std::nullopt;
            }
            // Two hex digits make one channel: "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about
            // 0.502.
            v = v * 16 + d;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return engine::Color(c[0], c[1], c[2], c[3]);
}

}  // namespace

void QXFParticle::SetExtraValue(int32_t value) {
    extraValue_ = value;
    // The highlight component is looked up once and kept; without one, the value is stored and
    // nothing lights up.
    if (!hightLight_) hightLight_ = gameObject().GetComponent<engine::OutlineHighlight>();
    CheckHighlight();
}

void QXFParticle::CheckHighlight() {
    if (!hightLight_) return;
    // Switched off first, so a reused or changed effect does not show its old colour during the
    // delay. A negative extra value means no highlight and ends here.
    hightLight_->SwitchOff();
    if (highlightTimer_) highlightTimer_->Dispose();
    highlightTimer_ = nullptr;
    if (extraValue_ < 0) return;
    auto self = Ref<QXFParticle>(this);
    highlightTimer_ = QXTickHelper::Waitfor(
        QXTickHelper::Action(self.Token(),
                             [self] {
                                 // Checked again when the delay is over, because the value or the
                                 // component may have changed since the timer was set.
                                 if (!self || !self->hightLight_ || self->extraValue_ < 0) return;
                                 const std::string* text = ConstDict::Instance().GetStringDictValue(
                                     kHighlightColours, self->extraValue_);
                                 if (!text) return;
                                 if (auto colour = ParseRgbaHex(*text))
                                     self->hightLight_->SwitchOn(*colour);
                             }),
        kHighlightDelayFrames, FramePoint::EndOfFrame, this);
}

Ref<QXFAIRole> QXFParticle::Host() { return gameObject().GetComponentInParent<QXFAIRole>(); }

int32_t QXFParticle::TeamId() {
    auto host = Host();
    // 0 means that no role was found above the effect.
    return host ? host->TeamId() : 0;
}

void QXFParticle::SetVisiable(bool v) {
    SceneObjectExtension::SetActiveSafe(Ref<engine::GameObject>(&gameObject()), v);
}

// ---- tags

const QXFParticle::List* QXFParticle::GetQXFParticlesByTag(const std::string& tagName) {
    // Returns null only for a tag that has no entry. A tag whose effects have all left still has
    // one, so the caller may get an empty list.
    auto& lists = ExistParticles();
    auto it = lists.find(tagName);
    return it == lists.end() ? nullptr : &it->second;
}

void QXFParticle::JoinTag() {
    if (particleTagName.empty()) return;
    auto& list = ExistParticles()[particleTagName];
    Ref<QXFParticle> self(this);
    // Both awake and pool pop call this, so the search keeps an effect from being listed twice.
    if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
}

void QXFParticle::LeaveTag() {
    if (particleTagName.empty()) return;
    auto& lists = ExistParticles();
    // Looked up with find, not the index operator, so leaving never creates an entry.
    auto it = lists.find(particleTagName);
    if (it == lists.end()) return;
    Ref<QXFParticle> self(this);
    std::erase(it->second, self);
}

// ---- particle systems

void QXFParticle::Pretreat() {
    // Existing records mean the work is done, so repeated calls are cheap and keep caps that
    // Reduce has lowered. If no system was recorded, the next call scans again.
    if (!particles.empty()) return;
    Ref<engine::Transform> root(&transform());
    auto systems = TransformExtension::ListComponents<engine::ParticleSystem>(root, true);
    auto renderers = TransformExtension::ListComponents<engine::Renderer>(root, true);
    for (auto& system : systems) {
        auto renderer = system->gameObject().GetComponent<engine::Renderer>();
        if (renderer && renderer->enabled() && !renderer->sharedMaterial()) {
            // Nothing to draw: the renderer goes off, and so does emission, the only module the
            // engine's systems have.
            renderer->set_enabled(false);
            system->rateOverTime = 0;
        }
        if (system->maxParticles > kPretreatCap) system->maxParticles = kPretreatCap;
    }
    std::vector<QXFParticleSystem> shown;
    for (auto& system : systems) {
        auto renderer = system->gameObject().GetComponent<engine::Renderer>();
        if (!renderer) continue;
        // What remains in renderers after this loop belongs to no particle system; those go to
        // renders, so that PrepareParticle reaches them too.
        std::erase(renderers, renderer);
        // A system whose renderer is off gets no record, so Replay and Stop pass it by. The cap
        // stored here is the one already limited above.
        if (renderer->enabled()) shown.push_back({system, renderer, system->maxParticles, 0});
    }
    particles = std::move(shown);
    if (!renderers.empty()) renders = std::move(renderers);
}

void QXFParticle::Reduce() {
    if (!QXFPS::IsLowFPS()) return;
    float factor = QXFPS::FPS() / kReduceBaseFps;
    // NaN has to be replaced before the clamp, which would pass it through. The clamp's upper
    // bound of 1 means that this path never raises a cap.
    if (std::isnan(factor)) factor = MinReducePercent;
    Reduce(std::clamp(factor, MinReducePercent, 1.0f));
}

void QXFParticle::Reduce(float precent) {
    for (auto& record : particles) {
        // A record with isLock at 1 keeps its cap.
        if (record.isLock == 1) continue;
        // In single precision, as the factor comes; NaN and anything below 1 keep one particle,
        // and the cap cannot leave the 32-bit range.
        const float reduced = static_cast<float>(record.maxParticles) * precent;
        if (!(reduced >= 1)) {
            record.maxParticles = 1;
        } else if (reduced >= 2147483648.0f) {
            record.maxParticles = std::numeric_limits<int32_t>::max();
        } else {
            // The cast drops the fraction: a cap of 25 at 0.5 gives 12.5 and is stored as 12. A
            // second call starts from 12, so reductions add up.
            record.maxParticles = static_cast<int32_t>(reduced);
        }
    }
}

void QXFParticle::PrepareParticle(int layer, int renderQ) {
    gameObject().set_layer(layer);
    auto prepare = [&](const Ref<engine::Renderer>& renderer, engine::GameObject& owner) {
        owner.set_layer(layer);
        if (!renderer) return;
        const auto& materials = renderer->materials();
        // Only the first material gets the render queue; further ones keep theirs.
        if (!materials.empty() && materials.front()) materials.front()->set_renderQueue(renderQ);
    };
    for (auto& record : particles) {
        if (!record.particle) continue;
        prepare(record.render, record.particle->gameObject());
    }
    for (auto& renderer : renders) {
        if (!renderer) continue;
        prepare(renderer, renderer->gameObject());
    }
}

void QXFParticle::Replay() {
    for (auto& record : particles) {
        if (!record.particle) continue;
        // Stopping first makes a running system start over.
        if (record.particle->isPlaying()) record.particle->Stop();
        record.particle->Play();
    }
}

void QXFParticle::Stop() {
    for (auto& record : particles) {
        if (record.particle && record.particle->isPlaying()) record.particle->Stop();
    }
}

float QXFParticle::GetDuration() const {
    // Stays 0 when there are no records. It is the longest single duration, not the sum: systems
    // of 1.5 and 2 seconds give 2.
    float longest = 0;
    for (const auto& record : particles) {
        if (record.particle) longest = std::max(longest, record.particle->duration);
    }
    return longest;
}

// ---- life cycle

void QXFParticle::ArmDeathTimer() {
    if (deathTimer_) deathTimer_->Dispose();
    deathTimer_ = nullptr;
    // A deathtimer of zero, below zero or NaN means no automatic return; the old timer has been
    // dropped by then.
    if (!(deathtimer > 0)) return;
    // Back to the pool (destroyed only when it has none), so the pool never hands out a
    // destroyed effect.
    deathTimer_ = BackToPoolAfter(deathtimer);
}

void QXFParticle::_OnAwake() {
    QXRefPoolBehaviour::_OnAwake();
    JoinTag();
}

void QXFParticle::_OnEable() {
    QXRefPoolBehaviour::_OnEable();
    // Every enable starts the highlight delay afresh.
    CheckHighlight();
}

void QXFParticle::_OnStart() {
    QXRefPoolBehaviour::_OnStart();
    if (started_) return;
    started_ = true;
    // A timer already armed, for instance by a pool pop before the first start, keeps its
    // countdown.
    if (!deathTimer_) ArmDeathTimer();
}

void QXFParticle::_OnDisable() {
    QXRefPoolBehaviour::_OnDisable();
    // Hidden itself before its first start (a buffer hides what it loads): it would never start,
    // so its first use counts from here. A parked effect or a hidden parent does not count.
    if (started_ || inPool_ || gameObject().activeSelf()) return;
    // Marks the first use as begun, so a later start does not arm the timer a second time.
    started_ = true;
    if (!deathTimer_) ArmDeathTimer();
}

void QXFParticle::_OnDestroy() {
    CancelTimers();
    // Takes the effect out of the static registry, which outlives it, so that no tag list keeps a
    // destroyed effect.
    LeaveTag();
    extraValue_ = -1;
    QXRefPoolBehaviour::_OnDestroy();
}

void QXFParticle::OnPoolPop() {
    QXRefPoolBehaviour::OnPoolPop();
    inPool_ = false;
    JoinTag();
    // After a push the extra value is -1, so a reused effect stays unlit until SetExtraValue is
    // called.
    CheckHighlight();
    // The countdown restarts on every pop, giving each use the full deathtimer.
    ArmDeathTimer();
}

void QXFParticle::OnPoolPush() {
    QXRefPoolBehaviour::OnPoolPush();
    LeaveTag();
    extraValue_ = -1;
    inPool_ = true;
    // Without this, a timer from the finished use could push the effect back while its next user
    // still shows it.
    CancelTimers();
    // The next use sets its own harm; a parked effect must not raise the last fight's.
    _harmData = nullptr;
    _harmDatas.reset();
    _targetRole = {};
}

void QXFParticle::VisitFields(engine::FieldVisitor& v) {
    // The base class visits its own fields first; the strings are the names under which the three
    // values below are visited.
    QXRefPoolBehaviour::VisitFields(v);
    v.Field("particleTagName", particleTagName);
    v.Field("deathtimer", deathtimer);
    v.Field("HitEffectId", hitEffectId_);
}

}  // namespace qx::battle
