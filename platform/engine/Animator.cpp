#include "engine/Animator.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <vector>

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

void Animator::AddState(std::string name, float lengthSeconds, bool loop) {
    if (current_.empty()) current_ = name;
    const float length = lengthSeconds > 0 ? lengthSeconds : 0;
    auto clip = std::make_shared<AnimationClip>(name, length);
    auto at = states_.insert_or_assign(std::move(name), State{length, loop, std::move(clip)}).first;
    if (at->first == current_) currentState_ = &at->second;
}

std::vector<std::shared_ptr<AnimationClip>> Animator::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    clips.reserve(states_.size());
    for (const auto& [name, state] : states_) clips.push_back(state.clip);
    return clips;
}

bool Animator::HasState(std::string_view name) const { return states_.contains(std::string(name)); }

void Animator::Play(std::string_view state, int, float normalizedTime) {
    auto it = states_.find(std::string(state));
    if (it == states_.end()) {
        Debug::LogWarning("Animator.Play: state '" + std::string(state) + "' could not be found.",
                          this);
        return;
    }
    current_ = it->first;
    currentState_ = &it->second;
    time_ = normalizedTime * it->second.length;
    transition_ = 0;
    fresh_ = true;
    ++plays_;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration) {
    auto before = current_;
    Play(state);
    if (current_ != before || current_ == state) {
        auto it = states_.find(current_);
        transition_ = normalizedDuration > 0 ? normalizedDuration * it->second.length : 0;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    auto it = states_.find(current_);
    if (it == states_.end()) return info;
    info.name = current_;
    info.length = it->second.length;
    info.loop = it->second.loop;
    info.normalizedTime = it->second.length > 0 ? time_ / it->second.length : 1.0f + time_;
    return info;
}

bool Animator::IsInTransition(int) const { return transition_ > 0; }

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::Update() {
    if (current_.empty()) return;
    float dt = Time::deltaTime() * speed;
    const float before = time_;
    const bool fresh = fresh_;
    time_ += dt;
    fresh_ = false;
    if (transition_ > 0) transition_ = transition_ > dt ? transition_ - dt : 0;
    if (dt > 0) FireEvents(before, time_, fresh);
}

void Animator::FireEvents(float from, float to, bool fresh) {
    if (!currentState_ || !currentState_->clip || currentState_->clip->events_.empty()) return;
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    const State& state = *currentState_;
    const float length = state.length;
    // The clip times passed in this step: a clip that does not loop stays at its end; a looping
    // one passes the rest of its pass, then the start of the next (a step spanning more passes
    // passes only those two pieces).
    float a = std::min(from, length), b = std::min(to, length);
    bool wrapped = false;
    if (state.loop && length > 0) {
        const float passA = std::floor(from / length);
        const float passB = std::floor(to / length);
        a = from - passA * length;
        b = to - passB * length;
        wrapped = passB > passA;
    }
    auto after = [&](const AnimationEvent& e) { return fresh ? e.time >= a : e.time > a; };
    std::vector<AnimationEvent> due;
    for (const auto& e : state.clip->events_)
        if (after(e) && e.time <= (wrapped ? length : b)) due.push_back(e);
    auto byTime = [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; };
    std::stable_sort(due.begin(), due.end(), byTime);
    if (wrapped) {
        std::vector<AnimationEvent> next;
        for (const auto& e : state.clip->events_)
            if (e.time <= b && !(after(e) && e.time <= length)) next.push_back(e);
        std::stable_sort(next.begin(), next.end(), byTime);
        due.insert(due.end(), next.begin(), next.end());
    }
    // A handler may switch the state or destroy the object: the rest of the step's events go.
    const Ref<Animator> self(this);
    const uint64_t plays = plays_;
    for (const auto& e : due) {
        if (!self || plays_ != plays) return;
        gameObject().SendMessage(e.functionName, std::any(e.intParameter),
                                 SendMessageOptions::DontRequireReceiver);
    }
}

}  // namespace engine

namespace engine {

void Animator::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("speed", speed);
    struct Event {
        float time = 0;
        std::string function;
        int parameter = 0;
    };
    struct Entry {
        std::string name;
        float length = 0;
        bool loop = false;
        std::vector<Event> events;
    };
    std::vector<Entry> list;
    for (auto& [name, st] : states_) {
        Entry entry{name, st.length, st.loop, {}};
        if (st.clip)
            for (const auto& e : st.clip->events())
                entry.events.push_back({e.time, e.functionName, e.intParameter});
        list.push_back(std::move(entry));
    }
    v.StructList("states", list, [](FieldVisitor& e, Entry& x) {
        e.Field("name", x.name);
        e.Field("length", x.length);
        e.Field("loop", x.loop);
        e.StructList("events", x.events, [](FieldVisitor& f, Event& ev) {
            f.Field("time", ev.time);
            f.Field("function", ev.function);
            f.Field("int", ev.parameter);
        });
    });
    std::string current = current_;
    states_.clear();
    current_.clear();
    currentState_ = nullptr;
    for (auto& e : list) {
        AddState(e.name, e.length, e.loop);
        auto& clip = *states_.find(e.name)->second.clip;
        for (auto& ev : e.events) clip.AddEvent({ev.time, std::move(ev.function), ev.parameter});
    }
    if (auto it = states_.find(current); it != states_.end()) {
        current_ = current;
        currentState_ = &it->second;
    }
}

}  // namespace engine
