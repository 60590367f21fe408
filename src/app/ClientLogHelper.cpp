#include "app/ClientLogHelper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>

#include "app/QXUserInfo.h"
#include "app/probes/WANIpv4Checker.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkURLs.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "base/Utf16.h"
#include "data/QXLocalizationMgr.h"
#include "framework/ExceptionExtension.h"
#include "framework/XLogger.h"
#include "utility/QXDigests.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {

// Milliseconds from 1 January of the year 1 to 1 January 1970.
constexpr int64_t kEpochFromYearOne = 62135596800000LL;

struct State {
    ClientLogSettings settings;
    ClientLogHelper::ContextProvider provider;
    std::optional<std::string> mLocalIpv4;
    bool offLogged = false;
};
State& S() {
    static State s;
    return s;
}
StaticResetRegistration resetState([] { S() = State{}; });

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t hit = text.find(from, at);
        if (hit == std::string::npos) break;
        out.append(text, at, hit - at);
        out += to;
        at = hit + from.size();
    }
    out.append(text, at, std::string::npos);
    return out;
}

// Every text of a report is Unicode: bytes that are no UTF-8 become U+FFFD before signing, so
// the body can be written as JSON and the signature covers what travels.
std::string Unicode(const std::string& text) { return utf16::FromUtf16(utf16::ToUtf16(text)); }

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The address as a URL template of the client: placeholders filled, then a random query pair
// against caches on the way.
std::string ExpandedURL(const std::string& url) {
    return sdk::ParseURL(
        url, {}, [](int32_t min, int32_t max) { return QXUtility::GetRandString(min, max, true); });
}

// The device as this process knows it: the system's name and host, the device language the
// platform reported, the full client version and the public address once looked up.
ClientLogContext DeviceContext() {
    ClientLogContext c;
    utsname u{};
    if (uname(&u) == 0) {
        c.osDescription = std::string(u.sysname) + " " + u.release;
        c.deviceModel = u.machine;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) c.deviceName = host;
    c.systemLanguage = LanguageName(QXLocalizationMgr::DeviceLanguage());
    try {
        c.clientVersion = SDKInfo::GetClientVersion();
    } catch (const std::exception& e) {
        // A version part that cannot be read costs the report nothing but that part.
        XLogger::LogException(e);
        c.clientVersion = SDKInfo::Instance().ClientApplicationVersion();
    }
    c.wanIpv4 = WANIpv4Checker::WANIpv4();
    return c;
}

}  // namespace

ClientLogSettings& ClientLogHelper::Settings() { return S().settings; }

void ClientLogHelper::SetContextProvider(ContextProvider provider) {
    S().provider = std::move(provider);
}

ClientLogContext ClientLogHelper::Context() {
    return S().provider ? S().provider() : DeviceContext();
}

std::string ClientLogHelper::DeviceText() {
    const ClientLogContext c = Context();
    std::string text = qx::Format(S_DeviceText, c.osDescription, c.deviceModel, c.deviceName,
                                  c.systemLanguage, c.clientVersion);
    std::erase(text, ' ');
    return text;
}

std::string ClientLogHelper::LoginDataText(const std::string& userId,
                                           const std::string& extraData) {
    return qx::Format(S_LoginData, userId, extraData.empty() ? "" : "***");
}

int64_t ClientLogHelper::Timestamp() {
    using namespace std::chrono;
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return ms + static_cast<int64_t>(local.tm_gmtoff) * 1000 + kEpochFromYearOne;
}

std::string ClientLogHelper::GetMD5(const std::string& text) {
    return utility::Digests::Security::MD5::Get(text);
}

std::string ClientLogHelper::ToHexString(const std::vector<uint8_t>* bytes) {
    if (!bytes) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes->size() * 2);
    for (uint8_t b : *bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string ClientLogHelper::Format(const Fields& fields) {
    std::map<std::string, std::string> sorted;
    for (const auto& [key, value] : fields)
        if (key != Tag_Sigin) sorted[key] = value.value_or(std::string());
    std::string text;
    for (const auto& [key, value] : sorted) {
        if (!text.empty()) text += '&';
        text += key;
        text += '=';
        text += value;
    }
    text = ReplaceAll(text, "\\+", "%20");
    return ReplaceAll(text, "\\*", "%2A");
}

ClientLogHelper::Fields ClientLogHelper::BuildReport(const std::string& opType, int32_t publisher,
                                                     const std::string& serverId,
                                                     const std::string& openId,
                                                     const std::string& opsystem) {
    const ClientLogSettings& settings = Settings();
    Fields report;
    report.insert_or_assign(Tag_LogName, std::string(LogName));
    report.insert_or_assign(Tag_AppId, settings.appId);
    report.insert_or_assign(Tag_ClientId, settings.clientId);
    report.insert_or_assign(Tag_Version, std::string(Version));
    report.insert_or_assign(Tag_Publisher, std::to_string(publisher));
    report.insert_or_assign(Tag_ServerId, serverId);
    report.insert_or_assign(Tag_OS, opsystem);
    report.insert_or_assign(Tag_MAC, PhysicalAddress());
    report.insert_or_assign(Tag_Ip, IPv4());
    report.insert_or_assign(Tag_Timestamp, std::to_string(Timestamp()));
    report.insert_or_assign(Tag_OpenId, openId);
    report.insert_or_assign(Tag_OpType, opType);
    for (auto& [key, value] : report)
        if (value) value = Unicode(*value);
    report.insert_or_assign(Tag_Sigin, GetMD5(Format(report) + settings.privateKey));
    return report;
}

void ClientLogHelper::Post(const Fields& report) {
    const std::string& url = Settings().serverUrl;
    if (url.empty() || !IsHttpUrl(url)) {
        if (!S().offLogged) {
            S().offLogged = true;
            XLogger::LogWarning(url.empty() ? "Client-log reports are off: no log service is set"
                                            : "Client-log reports are off: the log service "
                                              "address is not an http(s) URL");
        }
        return;
    }
    utility::QXHttpHelperV2::DoPost(
        {ExpandedURL(url)}, report,
        [](bool ok, const utility::HttpRequestPtr&, const utility::HttpResponsePtr&) {
            XLogger::LogFormat(S_SendLog, ok);
        });
}

void ClientLogHelper::SendAccountLog(int32_t opType, const std::optional<std::string>& extraInfo) {
    const auto& sdk = SDKInfo::Instance();
    SendLog(opType, sdk.Publisher(), QXUserInfo::GameServerId(), sdk.OpenUserId(), extraInfo);
}

void ClientLogHelper::SendLog(int32_t opType, int32_t publisher, int32_t serverId,
                              const std::string& openId,
                              const std::optional<std::string>& extraInfo) {
    try {
        const std::string opsystem = extraInfo && !extraInfo->empty() ? *extraInfo : DeviceText();
        Post(BuildReport(std::to_string(opType), publisher, std::to_string(serverId), openId,
                         opsystem));
    } catch (const std::exception& e) {
        // A report is never worth a failure of the caller.
        XLogger::LogFormat(S_SendLog, false);
        XLogger::LogException(e);
    }
}

void ClientLogHelper::SendExceptionLog(int32_t publisher, const std::string& openId,
                                       const std::string& error) {
    try {
        Post(BuildReport(OpType_Exception, publisher, "-1", openId, error));
    } catch (const std::exception& e) {
        XLogger::LogFormat(S_SendLog, false);
        XLogger::LogException(e);
    }
}

void ClientLogHelper::SendExceptionLogV2(int32_t publisher, const std::string& openId,
                                         const std::exception& exception) {
    SendExceptionLog(publisher, openId, ExceptionExtension::GetDetailMessage(exception));
}

// ---- network facts

std::vector<NetInterfaceInfo> ClientLogHelper::NetworkInterfaces() {
    std::vector<NetInterfaceInfo> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return list;
    auto entryOf = [&list](const char* name) -> NetInterfaceInfo& {
        for (auto& i : list)
            if (i.name == name) return i;
        NetInterfaceInfo added;
        added.name = name;
        list.push_back(std::move(added));
        return list.back();
    };
    for (ifaddrs* a = all; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetInterfaceInfo& info = entryOf(a->ifa_name);
        info.up = (a->ifa_flags & IFF_UP) != 0;
        info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        if (!a->ifa_addr) continue;
        if (a->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            info.hardwareAddress.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
        } else if (a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) info.ipv4.push_back(text);
        }
    }
    freeifaddrs(all);
    return list;
}

std::string ClientLogHelper::PhysicalAddressOf(const std::vector<NetInterfaceInfo>& interfaces) {
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback) continue;
        const auto& hw = i.hardwareAddress;
        if (hw.empty() || std::all_of(hw.begin(), hw.end(), [](uint8_t b) { return b == 0; }))
            continue;
        std::string hex = ToHexString(&hw);
        std::transform(hex.begin(), hex.end(), hex.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return hex;
    }
    return {};
}

std::optional<std::string> ClientLogHelper::LocalIPv4Of(
    const std::vector<NetInterfaceInfo>& interfaces) {
    for (bool loopback : {false, true})
        for (const auto& i : interfaces)
            if (i.loopback == loopback && !i.ipv4.empty()) return i.ipv4.front();
    return std::nullopt;
}

// Looked for at every report: the interface that is up changes as the device moves between
// networks.
std::string ClientLogHelper::PhysicalAddress() { return PhysicalAddressOf(NetworkInterfaces()); }

// Kept once found, for the rest of the run.
std::optional<std::string> ClientLogHelper::LocalIPv4() {
    auto& s = S();
    if (!s.mLocalIpv4 || s.mLocalIpv4->empty()) s.mLocalIpv4 = LocalIPv4Of(NetworkInterfaces());
    return s.mLocalIpv4;
}

std::optional<std::string> ClientLogHelper::IPv4() {
    // Only the public address is wanted: the device's other facts are not gathered for it.
    auto wan = S().provider ? S().provider().wanIpv4 : WANIpv4Checker::WANIpv4();
    if (wan && !wan->empty()) return wan;
    return LocalIPv4();
}

}  // namespace qx
