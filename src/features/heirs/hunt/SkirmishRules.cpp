/*
 * Decides how the skirmish is set up and how its roles behave, without touching any scene object.
 * Formation settings are parsed from JSON and then chosen by role type and head count. During the
 * fight, FindSkirmishTarget picks an opponent, and StepSkirmishRole turns one tick's facts into an
 * action and the next state, leaving the caller to carry them out.
 */
#include "features/heirs/hunt/SkirmishRules.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/JsonInteger.h"
#include "framework/XLogger.h"

namespace qx::features::heirs {

// All or nothing: one bad entry rejects the whole text with nullopt. An empty text is no error and
// gives an empty list, so callers can tell the two apart.
std::optional<std::vector<SimulateFormationSetting>> ParseFormationSettings(
    const std::string& text) {
    std::vector<SimulateFormationSetting> out;
    if (text.empty()) return out;
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // which the next check catches.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_array()) {
        XLogger::LogError("SkirmishRules: the formation settings do not read as a JSON array");
        return std::nullopt;
    }
    for (const auto& item : json) {
        if (!item.is_object()) {
            XLogger::LogError("SkirmishRules: a formation setting is not an object");
            return std::nullopt;
        }
        SimulateFormationSetting s;
        const auto read = [&item](const char* key, int32_t& into) {
            auto it = item.find(key);
            // A missing key counts as read and leaves the field at its default; only a present but
            // unfit value fails.
            if (it == item.end()) return true;
            // An integer of 32 bits; anything else (a number past them too) is refused.
            const auto value = JsonIntegerIf<int32_t>(*it);
            if (!value) return false;
            into = *value;
            return true;
        };
        if (!read("roleType", s.roleType) || !read("formationType", s.formationType) ||
            !read("gridDistance", s.gridDistance) || !read("secondParameter", s.secondParameter) ||
            !read("count", s.count) || !read("modelId", s.modelId) || !read("skillId", s.skillId)) {
            XLogger::LogError(
                "SkirmishRules: a formation setting holds a value that is no integer");
            return std::nullopt;
        }
        out.push_back(s);
    }
    return out;
}

// Prefers an exact head count, then the nearest one. For 4 children and settings for 3 and 5, the
// one listed first wins, because a later equal distance does not replace it.
std::optional<SimulateFormationSetting> ChildFormationSetting(
    const std::vector<SimulateFormationSetting>& settings, int32_t n) {
    const SimulateFormationSetting* nearest = nullptr;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const auto& s : settings) {
        if (s.roleType != SimulateFormationSetting::Child) continue;
        if (s.count == n) return s;
        // Widened to 64 bits so that the difference of two extreme 32-bit counts cannot overflow.
        const int64_t d = std::llabs(static_cast<int64_t>(s.count) - n);
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    if (nearest) return *nearest;
    // With no child setting at all, the first setting of any role serves; nullopt is left for an
    // empty list.
    if (!settings.empty()) return settings.front();
    return std::nullopt;
}

// For 5 children and maxD 1, enemy settings for 4 to 6 qualify. If none is that close, every enemy
// setting is returned, so the result is empty only when there are no enemy settings.
std::vector<SimulateFormationSetting> EnemyFormationCandidates(
    const std::vector<SimulateFormationSetting>& settings, int32_t children, int32_t maxD) {
    std::vector<SimulateFormationSetting> near, all;
    for (const auto& s : settings) {
        if (s.roleType != SimulateFormationSetting::Enemy) continue;
        all.push_back(s);
        if (std::llabs(static_cast<int64_t>(s.count) - children) <= maxD) near.push_back(s);
    }
    return near.empty() ? all : near;
}

namespace {
float Distance(engine::Vector3 a, engine::Vector3 b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
}  // namespace

// Team 2 takes the nearest living opponent, claimed or not, at any distance. Others look at
// unclaimed opponents first and at claimed ones only if no unclaimed one exists. With an unclaimed
// opponent at 8, a claimed one at 3 and fov 5, team 2 picks the one at 3 and the others find none.
std::optional<size_t> FindSkirmishTarget(const std::vector<SkirmishRoleView>& roles,
                                         size_t searcher, float fov) {
    if (searcher >= roles.size()) return std::nullopt;
    const auto& me = roles[searcher];
    const bool bandit = me.team == 2;
    std::optional<size_t> found;
    float nearest = std::numeric_limits<float>::infinity();
    const auto consider = [&](bool unclaimedOnly) {
        bool any = false;
        for (size_t i = 0; i < roles.size(); ++i) {
            const auto& r = roles[i];
            if (i == searcher || r.team == me.team || r.state == SkirmishState::Dead) continue;
            if (unclaimedOnly && r.claimed) continue;
            any = true;
            const float d = Distance(me.position, r.position);
            // Equal distances: the later role wins.
            if (d <= nearest) {
                nearest = d;
                found = i;
            }
        }
        return any;
    };
    const bool firstFound = consider(true);
    // nearest carries over from the first pass, so for team 2 a claimed opponent must be at least
    // as close to replace the unclaimed choice.
    if (!firstFound || bandit) consider(false);
    if (!found) return std::nullopt;
    // The limit is applied to the final choice and is exclusive: an opponent at exactly fov is out
    // of sight.
    if (!bandit && !(nearest < fov)) return std::nullopt;
    return found;
}

// Keeps no state of its own; everything it needs is in the tick. The third value of a step is set
// to true just where the outcome depended on searchFinds, which tells the caller that the search
// result was used.
SkirmishStep StepSkirmishRole(const SkirmishTick& t, float stopDistance, float revertDistance) {
    using S = SkirmishState;
    using A = SkirmishAction;
    switch (t.state) {
        case S::Idle:
            // Tested before the target, so a role that has strayed too far turns back even with a
            // live opponent.
            if (t.homeDistance >= revertDistance) return {A::None, S::Revert};
            if (t.targetLive) return {A::ClearBusy, S::Move};
            return {A::ClearBusy, t.searchFinds ? S::Move : S::Revert, true};
        case S::Move:
            if (!t.targetLive) return {A::None, S::Idle};
            if (t.targetDistance <= stopDistance) return {A::PlayIdle, S::Fight};
            // Out of reach: search again and chase what is found.
            return t.searchFinds ? SkirmishStep{A::ChaseTarget, S::Move, true}
                                 : SkirmishStep{A::None, S::Idle, true};
        case S::Fight:
            if (!t.targetLive) return {A::None, S::Idle};
            // A running action is finished first; distance matters again only when the role is no
            // longer busy.
            if (t.busy) return {A::Wait, S::Fight};
            if (t.targetDistance <= stopDistance) return {A::Attack, S::Fight};
            return {A::ChaseTarget, S::Fight};
        case S::Dead:
            return {A::None, S::Dead};
        case S::Revert:
            // Not being busy means no walk is under way: the role has either arrived, within
            // stopDistance of home, or must start walking.
            if (!t.busy) {
                if (t.homeDistance <= stopDistance) return {A::None, S::Idle};
                return {A::WalkHome, S::Revert};
            }
            // Breaks off the walk for an opponent only inside revertDistance. Idle sends roles
            // back from that same distance on, so a role cannot flip between the two at the
            // border. With a limit of 10, a role at 12 keeps walking and one at 9 with a live
            // target moves to it.
            if (t.homeDistance < revertDistance && (t.targetLive || t.searchFinds))
                return {A::ClearBusy, S::Move, !t.targetLive};
            return {A::KeepWalking, S::Revert, !t.targetLive && t.homeDistance < revertDistance};
    }
    // Reached only by a state value outside the cases above, which is kept unchanged.
    return {A::None, t.state};
}

}  // namespace qx::features::heirs
