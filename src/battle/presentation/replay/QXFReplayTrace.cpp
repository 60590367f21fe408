/*
 * Records a fight as text lines and, beside them, as values that code can query. Attach puts
 * handlers on the static observer of the battle field, and each handler stores its ids, times or
 * role state and writes one line. Line stamps the text, keeps it and then passes it to the sink.
 * Play in the replay polls these values to see new actions and the result, so the handlers feed
 * its loop as well as the text. Detach unhooks the observer but leaves everything recorded in
 * place.
 */
#include "battle/presentation/replay/QXFReplayTrace.h"

#include <cstdio>

#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/field/FightFieldSeams.h"
#include "engine/Time.h"

namespace qx::battle::presentation::replay {

namespace {

std::string Ids(const std::vector<int32_t>& ids) {
    std::string out;
    // The comma goes in front of every id but the first, so 3 and 7 give "3,7" and an empty list
    // gives an empty string.
    for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// The role's buffers by kind, in the order the role holds them; "-" for none.
std::string Buffers(const QXFAIRole& role) {
    std::string out;
    const std::pair<QXFBufferType, const char*> kinds[] = {{QXFBufferType::Normal, "n"},
                                                           {QXFBufferType::Self, "s"}};
    // The fixed array sets the order of the kinds, and a kind without buffers is left out. Normal
    // buffers 3 and 7 with self buffer 12 give "n:3,7 s:12".
    for (const auto& [kind, name] : kinds) {
        const auto ids = role.BufferIds(kind);
        if (ids.empty()) continue;
        out += (out.empty() ? "" : " ") + std::string(name) + ":" + Ids(ids);
    }
    return out.empty() ? "-" : out;
}

}  // namespace

QXFReplayTrace::QXFReplayTrace(Sink sink) : sink_(std::move(sink)) {}

QXFReplayTrace::~QXFReplayTrace() { Detach(); }

void QXFReplayTrace::Attach() {
    // shared_from_this needs the trace to be held by a shared_ptr and throws otherwise. The
    // handlers capture a plain `this`, so each is stored with this weak owner, which does not keep
    // the trace alive.
    std::weak_ptr<const void> owner = shared_from_this();
    QXFBattleFieldObserver::onAction = {
        owner, [this](const msg::FightActionResponse& action) { OnAction(action); }};
    QXFBattleFieldObserver::onSkipped = {
        owner, [this](const msg::FightActionResponse& action, const std::string& reason) {
            OnSkipped(action, reason);
        }};
    QXFBattleFieldObserver::onHarm = {
        owner, [this](engine::Ref<QXFAIRole> role, const msg::HarmTargetResponse& harm) {
            OnHarm(std::move(role), harm);
        }};
    QXFBattleFieldObserver::onResult = {owner, [this](bool forced) { OnResult(forced); }};
    attached_ = true;
    // Times count from here, so a replay starts near 0 however long the engine has been running.
    base_ = engine::Time::timeAsDouble();
}

double QXFReplayTrace::Now() const { return engine::Time::timeAsDouble() - base_; }

void QXFReplayTrace::Detach() {
    // The observer is shared by all traces. The flag keeps a trace that never attached, or has
    // already detached, from clearing the hooks of another.
    if (!attached_) return;
    attached_ = false;
    QXFBattleFieldObserver::Clear();
}

std::string QXFReplayTrace::Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

void QXFReplayTrace::Line(const std::string& text) {
    // At 12.5 s the stored line begins "12.500 ". The sink receives that same stamped text.
    lines_.push_back(Seconds(Now()) + " " + text);
    if (sink_) sink_(lines_.back());
}

std::string QXFReplayTrace::Text() const {
    std::string out;
    for (const auto& line : lines_) out += line + "\n";
    return out;
}

std::string QXFReplayTrace::DescribeRole(QXFAIRole& role) {
    auto data = role.Data();
    // A role without data is still described, with id 0, as in "role 0 team 1 without data".
    std::string out = "role " + std::to_string(data ? data->InstanceId : 0) + " team " +
                      std::to_string(role.TeamId());
    if (!data) return out + " without data";
    out += " hp " + std::to_string(data->Hp) + "/" + std::to_string(data->MaxHp) + " dander " +
           std::to_string(data->Dander) + (data->IsDead() ? " dead" : " alive") + " buffers " +
           Buffers(role);
    return out;
}

void QXFReplayTrace::OnAction(const msg::FightActionResponse& action) {
    // The length of this list is the action count that the replay watches to tell a running fight
    // from a stalled one.
    playedIds_.push_back(action.get_Action_id());
    lastActionAt_ = Now();
    Line("action " + std::to_string(action.get_Action_id()) + " kind " +
         std::to_string(action.get_OpType()) + " attacker " +
         std::to_string(action.get_AttackerObjectID()) + " skill " +
         std::to_string(action.get_SkillID()));
}

void QXFReplayTrace::OnSkipped(const msg::FightActionResponse& action, const std::string& reason) {
    skippedIds_.push_back(action.get_Action_id());
    Line("skip " + std::to_string(action.get_Action_id()) + " kind " +
         std::to_string(action.get_OpType()) + ": " + reason);
}

void QXFReplayTrace::OnHarm(engine::Ref<QXFAIRole> role, const msg::HarmTargetResponse& harm) {
    std::string line = "harm " + std::to_string(harm.get_TargetObjectID()) + ": ";
    line += role ? DescribeRole(*role) : std::string("no role");
    Harm entry;
    entry.target = harm.get_TargetObjectID();
    entry.at = Now();
    // A harm without a role, or with a role that has no data, is kept with zeros and dead as
    // false, so the list has one entry for each harm reported.
    if (role)
        if (auto data = role->Data()) {
            entry.hp = data->Hp;
            entry.maxHp = data->MaxHp;
            entry.dander = data->Dander;
            entry.dead = data->IsDead();
        }
    harms_.push_back(entry);
    Line(line);
}

void QXFReplayTrace::OnResult(bool forced) {
    // The first result stands. Later ones change neither the time nor the forced flag, and write
    // no line.
    if (resultAt_) return;
    resultAt_ = Now();
    resultForced_ = forced;
    std::string line = std::string("result") + (forced ? " (forced)" : "");
    // With the last action at 40 s and the result at 42.5 s, the line reads "result, 2.500 s after
    // the last action". The delay is left out when no action was played.
    if (lastActionAt_)
        line += ", " + Seconds(*resultAt_ - *lastActionAt_) + " s after the last action";
    Line(line);
}

}  // namespace qx::battle::presentation::replay
