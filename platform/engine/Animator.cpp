#include "engine/Animator.h"

#include <vector>

#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Time.h"

namespace engine {

void Animator::AddState(std::string name, float lengthSeconds, bool loop) {
    if (current_.empty()) current_ = name;
    states_.insert_or_assign(std::move(name), State{lengthSeconds > 0 ? lengthSeconds : 0, loop});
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
    time_ = normalizedTime * it->second.length;
    transition_ = 0;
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
    time_ += dt;
    if (transition_ > 0) transition_ = transition_ > dt ? transition_ - dt : 0;
}

}  // namespace engine

namespace engine {

void Animator::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("speed", speed);
    struct Entry {
        std::string name;
        float length = 0;
        bool loop = false;
    };
    std::vector<Entry> list;
    for (auto& [name, st] : states_) list.push_back({name, st.length, st.loop});
    v.StructList("states", list, [](FieldVisitor& e, Entry& x) {
        e.Field("name", x.name);
        e.Field("length", x.length);
        e.Field("loop", x.loop);
    });
    std::string current = current_;
    states_.clear();
    current_.clear();
    for (auto& e : list) AddState(e.name, e.length, e.loop);
    if (states_.contains(current)) current_ = current;
}

}  // namespace engine
