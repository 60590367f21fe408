/*
 * Looks up the public address on demand and remembers it for the process. WANIpv4() returns what
 * is known at once and may start a request; the answer arrives in the callback of TryGetIp, so a
 * caller usually gets the address only on a later call. The settings, the address and the running
 * flag share one state, and a static reset clears all three.
 */
#include "app/probes/WANIpv4Checker.h"

#include <exception>
#include <regex>

#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "utility/QXHttpHelperV2.h"

namespace qx {

namespace {
struct State {
    WANIpv4Checker::Config config;
    std::optional<std::string> ip;
    bool isChecking = false;
};
State& state() {
    static State s;
    return s;
}
StaticResetRegistration resetState([] { state() = State{}; });

const std::regex& RegIp() {
    // Three-digit forms stand before the shorter one, because the first alternative that fits
    // wins: otherwise a last part of 123 would be cut to 12. A first part of 256 does not fit, but
    // the search moves on one character and matches from 56.
    static const std::regex reg(
        R"((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3})");
    return reg;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
}  // namespace

WANIpv4Checker::Config& WANIpv4Checker::Settings() { return state().config; }
const std::optional<std::string>& WANIpv4Checker::ip() { return state().ip; }
bool WANIpv4Checker::isChecking() { return state().isChecking; }

std::optional<std::string> WANIpv4Checker::WANIpv4() {
    auto& s = state();
    if (!s.ip && !s.isChecking) TryGetIp();
    return s.ip;
}

void WANIpv4Checker::TryGetIp() {
    std::vector<std::string> urls;
    for (const auto& url : state().config.urls)
        if (IsWebAddress(url)) urls.push_back(url);
    // No service set: the address stays unknown and the reports use the local one.
    if (urls.empty()) return;
    // Set before the request starts, because the callback clears it and a later assignment could
    // undo that.
    state().isChecking = true;
    try {
        utility::QXHttpHelperV2::DoGet(urls, [](bool ok, const utility::HttpRequestPtr&,
                                                const utility::HttpResponsePtr& response) {
            auto& s = state();
            // Cleared ahead of the early returns, so a failed or empty answer lets the next
            // WANIpv4() call try again.
            s.isChecking = false;
            if (!ok || !response || response->Data.empty()) return;
            auto found = GetIPFromHtml(response->Data);
            XLogger::Log("ip=" + found);
            if (!found.empty()) s.ip = found;
        });
    } catch (const std::exception& e) {
        // Left checking on purpose: no further look-up starts in this process.
        XLogger::LogWarning(std::string("Public address look-up could not start: ") + e.what());
    }
}

std::string WANIpv4Checker::GetIPFromHtml(const std::string& html) {
    std::smatch match;
    if (std::regex_search(html, match, RegIp())) return match.str(0);
    return {};
}

}  // namespace qx
