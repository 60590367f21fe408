/*
 * Looks up the player's city and coordinates once and keeps them as one line of text.
 * Initialisation reads the service address and starts a routine whose Step waits for a network,
 * sends a single request and then idles until OnReply marks the look-up done. Any failure leaves
 * the text at "unknown" with no retry. The shared alive_ flag guards the routine and the reply
 * against running on a released object.
 */
#include "app/probes/LocalitionWebGetter.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "base/JsonInteger.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/Time.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "utility/QXHttpHelperV2.h"

namespace qx {

namespace {
// Built on first use, so it is ready even for static initialisers in other sources.
LocalitionWebGetter::Config& config() {
    static LocalitionWebGetter::Config c;
    return c;
}
StaticResetRegistration resetConfig([] { config() = LocalitionWebGetter::Config{}; });

// Tells whether some interface has an address, is up and running, and is not loopback. This does
// not prove that the service can be reached; a failed listing counts as no network.
bool AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (auto* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
             !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

bool NetworkReachable() {
    const auto& reachable = config().reachable;
    return reachable ? reachable() : AnyInterfaceUp();
}

std::string Lower(std::string text) {
    // The unsigned char matters: std::tolower is undefined for negative values, which bytes of
    // UTF-8 text can have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A string member, or none when it is missing or not a string.
std::optional<std::string> Text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
std::string TextOr(const nlohmann::json& object, const char* key) {
    return Text(object, key).value_or("");
}
// An integer member, 0 when it is missing or null; raises FormatException for anything else (a
// text, a fraction, a number outside 32 bits), which refuses the reply.
int32_t IntOr(const nlohmann::json& object, const char* key) {
    return JsonIntegerMember<int32_t>(object, key).value_or(0);
}
}  // namespace

std::optional<LocationResponseBody> LocationResponseBody::Parse(const std::string& json) {
    // Exceptions are turned off, so malformed text comes back as a discarded value.
    auto root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    auto content = root.find("content");
    if (content == root.end() || !content->is_object()) return std::nullopt;
    auto detail = content->find("address_detail");
    auto point = content->find("point");
    if (detail == content->end() || !detail->is_object() || point == content->end() ||
        !point->is_object())
        return std::nullopt;
    auto city = Text(*detail, "city");
    auto x = Text(*point, "x");
    auto y = Text(*point, "y");
    // City and both coordinates are required because the result line is made of them; the other
    // texts fall back to empty.
    if (!city || !x || !y) return std::nullopt;
    LocationResponseBody body;
    try {
        body.status = IntOr(root, "status");
        body.content.address_detail.city_code = IntOr(*detail, "city_code");
    } catch (const FormatException& e) {
        XLogger::LogWarning(std::string("Location look-up: the reply does not read: ") + e.what());
        return std::nullopt;
    }
    body.address = TextOr(root, "address");
    body.content.address = TextOr(*content, "address");
    auto& d = body.content.address_detail;
    d.city = *city;
    d.district = TextOr(*detail, "district");
    d.province = TextOr(*detail, "province");
    d.street = TextOr(*detail, "street");
    d.street_number = TextOr(*detail, "street_number");
    body.content.point.x = *x;
    body.content.point.y = *y;
    return body;
}

LocalitionWebGetter::Config& LocalitionWebGetter::Settings() { return config(); }

LocalitionWebGetter::~LocalitionWebGetter() { *alive_ = false; }

void LocalitionWebGetter::OnSingletonInit() {
    auto dict = QXServices::Instance().GetService<IConstData>();
    // An empty or non-web address ends here, before a routine is started.
    url_ = dict ? dict->Get(ServiceAddressText) : std::string();
    if (url_.empty()) return;
    if (url_.rfind("http://", 0) != 0 && url_.rfind("https://", 0) != 0) {
        XLogger::LogWarning("Location look-up skipped: the service address is no web address");
        return;
    }
    phase_ = Phase::Waiting;
    nextCheck_ = 0;
    std::weak_ptr<bool> alive = alive_;
    // The routine goes on while its step returns true. The weak flag is checked before this is
    // touched, so a step that comes after destruction ends the routine.
    routine_ = QXTickHelper::StartMicroRoutine([this, alive] {
        return [this, alive] {
            auto live = alive.lock();
            return live && *live && Step();
        };
    });
}

void LocalitionWebGetter::OnSingletonRelease() {
    *alive_ = false;
    if (routine_) routine_->Dispose();
    routine_.reset();
}

// Runs one step of the look-up and returns whether the routine should go on.
bool LocalitionWebGetter::Step() {
    switch (phase_) {
        case Phase::Waiting: {
            float now = engine::Time::unscaledTime();
            if (now < nextCheck_) return true;
            if (!NetworkReachable()) {
                // Offline, the interfaces are asked again only a second later: a check at 12.0
                // sets the next to 13.0. Unscaled time keeps this going while the game's time is
                // paused.
                nextCheck_ = now + 1.0f;
                return true;
            }
            // Set before the request, so a reply delivered during the call is not overwritten from
            // Done back to Fetching.
            phase_ = Phase::Fetching;
            std::weak_ptr<bool> alive = alive_;
            utility::QXHttpHelperV2::DoGet(
                {url_}, [this, alive](bool ok, const utility::HttpRequestPtr&,
                                      const utility::HttpResponsePtr& response) {
                    // The request is not cancelled on release, so its reply may arrive late and is
                    // then dropped.
                    auto live = alive.lock();
                    if (!live || !*live) return;
                    OnReply(ok, response ? response->Data : std::string());
                });
            return true;
        }
        case Phase::Fetching:
            return true;
        case Phase::Done:
            return false;
    }
    return false;
}

void LocalitionWebGetter::OnReply(bool ok, const std::string& text) {
    phase_ = Phase::Done;
    // The word "error" anywhere in the reply, in any letter case, rejects it before parsing.
    if (!ok || Lower(text).find("error") != std::string::npos) return;
    auto body = LocationResponseBody::Parse(text);
    if (!body) return;
    // City "Lyon" with x "4.85" and y "45.76" gives "Lyon (4.85,45.76)".
    localition_ = Format(S_T, body->content.address_detail.city, body->content.point.x,
                         body->content.point.y);
    XLogger::Log(localition_);
}

}  // namespace qx
