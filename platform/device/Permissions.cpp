/*
 * Plays the user's side of permission prompts. A request is noted at once, but its grants are
 * decided inside a function that JavaMessenger runs at delivery, so Check, SetGranted and Refuse
 * calls made in between work on the state before the answer. Grants, refusals and the request list
 * share one static state, emptied by the static reset.
 */
#include "device/Permissions.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "base/StaticReset.h"
#include "device/JavaMessenger.h"
#include "device/SdkPeer.h"

namespace device {
namespace {

struct State {
    // Holds just the permissions that were decided one by one; a stored false outweighs a default
    // of granted.
    std::map<std::string, bool, std::less<>> granted;
    std::set<std::string, std::less<>> refused;
    std::vector<std::vector<std::string>> requests;
    State() {
        qx::RegisterStaticReset([this] {
            granted.clear();
            refused.clear();
            requests.clear();
        });
    }
};

State& state() {
    static State s;
    return s;
}

// Empty names fall out: "A##B#" gives A and B, and an empty text gives no names.
std::vector<std::string> split(const std::string& joined) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('#', start);
        if (end == std::string::npos) end = joined.size();
        if (end > start) names.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

bool Permissions::Check(std::string_view permission) {
    auto& s = state();
    if (auto it = s.granted.find(permission); it != s.granted.end()) return it->second;
    return SdkPeer::Defaults().permissionsGranted;
}

void Permissions::SetGranted(std::string_view permission, bool granted) {
    state().granted[std::string(permission)] = granted;
}

void Permissions::Refuse(std::string_view permission, bool refused) {
    auto& s = state();
    if (refused)
        s.refused.emplace(permission);
    else if (auto it = s.refused.find(permission); it != s.refused.end())
        s.refused.erase(it);
}

std::vector<std::vector<std::string>> Permissions::Requests() { return state().requests; }

void Permissions::Request(const std::string& joined, int delayFrames) {
    auto names = split(joined);
    state().requests.push_back(names);
    // The user answers later: the grants are made when the answer goes out.
    JavaMessenger::SendComposed(
        SdkPeer::Defaults().callbackObject, std::string(SdkMessage::kCallbackMethod),
        [names] {
            auto& s = state();
            nlohmann::ordered_json data = nlohmann::ordered_json::object();
            bool all = true;
            for (const auto& name : names) {
                // A permission already granted stays granted even when refused; a refusal counts
                // only while Check says no. With A granted and B refused but not granted, the
                // answer is A granted, B denied, code 12. A request without names gets code 10.
                bool ok = Check(name) || !s.refused.count(name);
                if (ok) s.granted[name] = true;
                all = all && ok;
                data[name] = ok ? "granted" : "denied";
            }
            return SdkMessage::Callback(kCallbackType, all ? 10 : 12, data.dump()).text;
        },
        delayFrames);
}

}  // namespace device
