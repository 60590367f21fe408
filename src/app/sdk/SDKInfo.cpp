/*
 * Keeps the settings that tell the game which publisher and login it runs under, and derives
 * versions, the review state and service addresses from them. Init and InitWithNet both pass a
 * JSON text to Apply, which checks it as a whole before changing a setting. The publisher number
 * is the key for most dictionary lookups, so the settings should be applied before these are
 * asked. IsVerifingSoftware compares the client version with the one under review; its answer
 * overrides the login settings and chooses between review and normal addresses. Lookups prefer the
 * data in QXGameInfo and fall back to the constant dictionary where there is an entry for them.
 */
#include "app/sdk/SDKInfo.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "app/ClientLogHelper.h"
#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SdkURLs.h"
#include "base/Format.h"
#include "base/JsonInteger.h"
#include "data/ConstDict.h"
#include "engine/Application.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "update/VersionManager.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXSerialize.h"

namespace qx {
namespace {

using Json = nlohmann::ordered_json;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::shared_ptr<IConstData> Dict() { return QXServices::Instance().GetService<IConstData>(); }

// The start-up data read whole before anything is taken over: a member of the wrong kind makes
// the text unreadable, as the record reader would.
struct SDKData {
    // The numbers are optional so that Apply can tell an absent member from a given one. The flags
    // are not: an absent flag reads as false.
    std::optional<int64_t> ClientType, Publisher, LoginType, PayType, LoginReqType;
    bool UseSdkLogin = false, UseSdkExitUI = false, UseSdkMonitor = false, EnableLogout = false,
         DisableChannelSDK = false;
    std::string ExtraData, Oaid, packageName;
};

// Returns all the members or none. The failure of the strict parser is not logged, since the
// lenient one gets a second try; only its failure is. A JSON null gives no data and no log.
std::optional<SDKData> ReadSDKData(const std::string& text) {
    Json j;
    try {
        j = utility::Serialize::JSON::ParseStrict(text);
    } catch (const std::exception& strict) {
        try {
            j = utility::Serialize::JSON::ParseLenient(text);
        } catch (const std::exception& e) {
            XLogger::LogException(e, "SDKInfo");
            return std::nullopt;
        }
    }
    if (j.is_null()) return std::nullopt;
    if (!j.is_object()) {
        XLogger::LogError("The SDK's start-up data is no JSON object");
        return std::nullopt;
    }
    SDKData d;
    try {
        // An integer of the field's width; anything else raises FormatException.
        auto integer = [&](const char* key, std::optional<int64_t>& out, bool narrow) {
            // ClientType must fit into 8 bits. A value of 300 raises the error, and the whole text
            // is then dropped, including members that were fine by themselves.
            if (narrow) {
                if (auto v = JsonIntegerMember<int8_t>(j, key)) out = *v;
            } else if (auto v = JsonIntegerMember<int32_t>(j, key)) {
                out = *v;
            }
        };
        auto flag = [&](const char* key, bool& out) {
            auto at = j.find(key);
            if (at == j.end() || at->is_null()) return;
            if (!at->is_boolean()) throw FormatException(std::string(key) + " is no boolean");
            out = at->get<bool>();
        };
        auto text = [&](const char* key, std::string& out) {
            auto at = j.find(key);
            if (at == j.end() || at->is_null()) return;
            if (!at->is_string()) throw FormatException(std::string(key) + " is no text");
            out = at->get<std::string>();
        };
        integer("ClientType", d.ClientType, true);
        integer("Publisher", d.Publisher, false);
        integer("LoginType", d.LoginType, false);
        integer("PayType", d.PayType, false);
        integer("LoginReqType", d.LoginReqType, false);
        flag("UseSdkLogin", d.UseSdkLogin);
        flag("UseSdkExitUI", d.UseSdkExitUI);
        flag("UseSdkMonitor", d.UseSdkMonitor);
        flag("EnableLogout", d.EnableLogout);
        flag("DisableChannelSDK", d.DisableChannelSDK);
        std::string ignored;
        // The value is not used, but its kind is still checked: a number under "ClientVersion"
        // makes the whole text unreadable.
        text("ClientVersion", ignored);
        text("ExtraData", d.ExtraData);
        text("Oaid", d.Oaid);
        text("packageName", d.packageName);
    } catch (const std::exception& e) {
        XLogger::LogException(e, "SDKInfo");
        return std::nullopt;
    }
    return d;
}

// Null when there is no dictionary service or no such entry. Callers copy the text at once instead
// of keeping the pointer.
const std::string* DictText(int32_t map, int32_t key) {
    auto dict = Dict();
    return dict ? dict->GetStringDictValue(map, key) : nullptr;
}

// Steps one and two of the publisher-specific addresses: the review endpoint set first in a
// review build, then the normal one.
std::optional<std::string> EndpointURL(
    std::shared_ptr<com::tolvo::messages::QXURL> (*pick)(const com::tolvo::messages::QXURLItem&),
    bool verifying) {
    if (verifying)
        if (auto set = QXGameInfo::VerfingURL())
            if (auto endpoint = pick(*set))
                if (auto url = sdk::EncodeURL(*endpoint, 0)) return url;
    if (auto set = QXGameInfo::URL())
        if (auto endpoint = pick(*set))
            if (auto url = sdk::EncodeURL(*endpoint, 0)) return url;
    return std::nullopt;
}

}  // namespace

void SDKInfo::Init(const std::optional<std::string>& info) {
    XLogger::LogFormat("SDKInfo:::Init:::{0}", info.value_or(std::string()));
    Apply(info);
    ClientLogHelper::SendAccountLog(50);
}

void SDKInfo::InitWithNet(const std::optional<std::string>& info) {
    XLogger::LogFormat("SDKInfo:::InitWithNet:::{0}", info.value_or(std::string()));
    Apply(info);
}

// An empty text restores the default numbers and flags but leaves the extra data, OAID and package
// name as they are. An unreadable text changes nothing.
void SDKInfo::Apply(const std::optional<std::string>& info) {
    if (!info || info->empty()) {
        mDisableChannelSDK = mUseSdkLogin = mUseSdkExitUI = mUseSdkMonitor = mEnableLogout = false;
        mLoginReqType = 0;
        mClientType = 11;
        mPublisher = 1;
        mLoginType = 1;
        mPayType = 10;
        return;
    }
    auto data = ReadSDKData(*info);
    if (!data) return;
    const auto& d = *data;
    // A number that is absent or 0 keeps the current setting, while the flags below are
    // overwritten each time. If the first text gives Publisher 2005 and UseSdkLogin true, and a
    // second holds just LoginType 3, the publisher stays 2005 but UseSdkLogin becomes false.
    if (d.ClientType && *d.ClientType != 0) mClientType = static_cast<int8_t>(*d.ClientType);
    if (d.Publisher && *d.Publisher != 0) mPublisher = static_cast<int32_t>(*d.Publisher);
    if (d.LoginType && *d.LoginType != 0) mLoginType = static_cast<int32_t>(*d.LoginType);
    if (d.PayType && *d.PayType != 0) mPayType = static_cast<int32_t>(*d.PayType);
    if (d.LoginReqType && *d.LoginReqType != 0)
        mLoginReqType = static_cast<int32_t>(*d.LoginReqType);
    mUseSdkLogin = d.UseSdkLogin;
    mUseSdkExitUI = d.UseSdkExitUI;
    mUseSdkMonitor = d.UseSdkMonitor;
    mEnableLogout = d.EnableLogout;
    mDisableChannelSDK = d.DisableChannelSDK;
    if (!d.ExtraData.empty()) mExtraData = d.ExtraData;
    if (!d.Oaid.empty()) mOAID = d.Oaid;
    if (!d.packageName.empty()) mPackageName = d.packageName;
}

std::string SDKInfo::OpenUserId() const {
    if (!mOpenUserId.empty()) return mOpenUserId;
    return QXDeviceInfo::DeviceUniqueIdentifier64();
}

std::string SDKInfo::ClientVersion() const {
    auto real = utility::BaseConfigure::ClientRealVersion();
    if (real && !real->empty()) return *real;
    return ClientApplicationVersion();
}

std::string SDKInfo::ClientApplicationVersion() const { return engine::Application::version(); }

std::string SDKInfo::ScriptVersion() const {
    return utility::BaseConfigure::SvnVersionCode().value_or(std::string());
}

std::string SDKInfo::PackageName() const {
    return mPackageName.empty() ? std::string(ApplicationIdentifier) : mPackageName;
}

int32_t SDKInfo::LoginType() const { return IsVerifingSoftware() ? 1 : mLoginType; }
bool SDKInfo::UseSdkLogin() const { return !IsVerifingSoftware() && mUseSdkLogin; }
int32_t SDKInfo::LoginReqType() const { return IsVerifingSoftware() ? 1 : mLoginReqType; }

// Differs from LoginReqType() when the SDK login is off: with a stored value of 3 outside review,
// LoginReqType() gives 3 and this gives 1.
int32_t SDKInfo::GetLoginReqType() const {
    if (IsVerifingSoftware() || !mUseSdkLogin) return 1;
    return mLoginReqType;
}

bool SDKInfo::IsSelfPublisher() { return Instance().Publisher() < 1000; }
// Looks at the last two digits: 5, 1105 and 2005 match, 1050 does not.
bool SDKInfo::IsYSDKPublisher() { return Instance().Publisher() % 100 == 5; }

std::string SDKInfo::GetClientVersion() {
    auto& self = Instance();
    return Format(S_ClientVersion, self.ClientApplicationVersion(), self.ScriptVersion(),
                  VersionManager::Instance().Version().value_or(std::string()),
                  QXLConst::GetAssetBundleVersion());
}

// If the publisher's info exists, its version decides even when empty, and the dictionary is not
// asked. No review version means no review. ClientVersion() must not depend on the review state,
// or the two would call each other without end.
bool SDKInfo::IsVerifingSoftware() {
    std::string review;
    if (auto publisher = QXGameInfo::PublisherExtraInfo()) {
        review = publisher->get_VerifingVersion().value_or(std::string());
    } else if (auto entry = DictText(ReviewVersionMapId, Instance().Publisher())) {
        review = *entry;
    }
    if (review.empty()) return false;
    return Lower(review) == Lower(Instance().ClientVersion());
}

// An ISBN from the publisher's info comes first, also in a review build. A review build without
// one gets an empty text, which differs from the none returned when nothing is found.
std::optional<std::string> SDKInfo::GetSoftwareVersion() {
    auto publisher = QXGameInfo::PublisherExtraInfo();
    if (publisher) {
        auto isbn = publisher->get_ISBN().value_or(std::string());
        if (!isbn.empty()) return isbn;
    }
    if (IsVerifingSoftware()) return std::string();
    auto dict = Dict();
    auto map = dict ? dict->GetStringDict(SoftwareVersionMapId) : nullptr;
    if (!map) return std::nullopt;
    const int32_t id = Instance().Publisher();
    // Goes from the exact publisher to its thousand and then to the general entry: 2345 tries
    // 2345, 2000 and 0.
    for (int32_t key : {id, id / 1000 * 1000, 0}) {
        auto at = map->find(key);
        if (at != map->end()) return at->second;
    }
    return std::nullopt;
}

int32_t SDKInfo::GetPayState() {
    auto dict = Dict();
    if (!dict) return 1;
    return dict->GetI32DictValue(PayStateMapId, Instance().Publisher(), 1);
}

namespace {

// The order address, and whether it is an endpoint's already expanded URL.
std::optional<std::string> PayOrderURL(bool& expanded);

}  // namespace

std::optional<std::string> SDKInfo::GetPayOrderURL() {
    bool expanded = false;
    return PayOrderURL(expanded);
}

// An endpoint's address is already expanded and is returned as the only entry. A plain address
// from the publisher's info or the dictionary goes through ParseURL first.
std::vector<std::string> SDKInfo::GetPayOrderPostURLs() {
    bool expanded = false;
    auto url = PayOrderURL(expanded);
    if (!url || url->empty()) return {};
    // Expanding twice would fill the placeholders again and add a second random pair.
    if (expanded) return {*url};
    com::tolvo::messages::QXURL endpoint;
    endpoint.set_Url(*url);
    return sdk::ParseURL(endpoint);
}

namespace {

// Tries the endpoint sets, the publisher's info, the publisher's dictionary entry and then entry
// 0. `expanded` is true just for a result from the endpoint sets.
std::optional<std::string> PayOrderURL(bool& expanded) {
    const bool verifying = SDKInfo::IsVerifingSoftware();
    expanded = true;
    if (auto url = EndpointURL([](const auto& set) { return set.get_PayOrder(); }, verifying))
        return url;
    expanded = false;
    if (auto publisher = QXGameInfo::PublisherExtraInfo()) {
        // A review build without a review address here goes on to the review dictionary; unlike in
        // EndpointURL, the normal address is not a substitute.
        auto url = (verifying ? publisher->get_VerifingPayOrderURL() : publisher->get_PayOrderURL())
                       .value_or(std::string());
        if (!url.empty()) return url;
    }
    const int32_t map = verifying ? SDKInfo::ReviewPayOrderURLMapId : SDKInfo::PayOrderURLMapId;
    if (auto entry = DictText(map, SDKInfo::Instance().Publisher()); entry && !entry->empty())
        return *entry;
    // An empty entry of the publisher is skipped above, but entry 0 is returned even when empty,
    // so callers must check for an empty text as well as for none.
    if (auto entry = DictText(map, 0)) return *entry;
    return std::nullopt;
}

}  // namespace

// Has no dictionary step, so without an endpoint or a publisher address the result is none.
std::optional<std::string> SDKInfo::GetAgreementURL() {
    if (auto url =
            EndpointURL([](const auto& set) { return set.get_Agreement(); }, IsVerifingSoftware()))
        return url;
    if (auto publisher = QXGameInfo::PublisherExtraInfo()) {
        auto url = publisher->get_AgreementURL().value_or(std::string());
        if (!url.empty()) return url;
    }
    return std::nullopt;
}

}  // namespace qx
