#pragma once
// Short signed operation reports from the device to the log service, one HTTP POST per call,
// fire-and-forget. Reports are off until the service's address is set.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"

namespace qx {

// The log service in use. The defaults are those of the project's own loopback service.
struct ClientLogSettings {
    static constexpr const char* kDefaultPrivateKey = "4f0b7e2a9c13d5e8b6a2f1c07d9e3b54";
    static constexpr const char* kDefaultClientId = "6b0e4c1f-93a2-4d58-b7e1-2f9c8a0d5e37";
    static constexpr const char* kDefaultAppId = "64552654";

    // The report endpoint ("http(s)://host[:port]/api/gamelog/GameReportServlet"); empty: off.
    std::string serverUrl;
    std::string privateKey = kDefaultPrivateKey;
    std::string clientId = kDefaultClientId;
    std::string appId = kDefaultAppId;
};

// The device facts a report carries, filled by whoever knows them (device and SDK information).
struct ClientLogContext {
    std::string osDescription;
    std::string deviceModel;
    std::string deviceName;
    std::string systemLanguage;
    std::string clientVersion;           // the full client version text
    std::optional<std::string> wanIpv4;  // the public address, once looked up
};

// One network interface as the operating system lists it.
struct NetInterfaceInfo {
    std::string name;
    bool up = false;
    bool loopback = false;
    std::vector<uint8_t> hardwareAddress;
    std::vector<std::string> ipv4;  // unicast addresses, in the system's order
};

class ClientLogHelper {
  public:
    using Fields = OrderedMap<std::string, std::optional<std::string>>;
    using ContextProvider = std::function<ClientLogContext()>;

    static constexpr const char* Version = "1.0.0";
    static constexpr const char* OpType_Exception = "82";
    static constexpr const char* LogName = "clientLog";
    static constexpr const char* ReportPath = "/api/gamelog/GameReportServlet";
    static constexpr const char* Tag_LogName = "logname";
    static constexpr const char* Tag_AppId = "appid";
    static constexpr const char* Tag_ClientId = "client_id";
    static constexpr const char* Tag_OpenId = "openid";
    static constexpr const char* Tag_Publisher = "publisher";
    static constexpr const char* Tag_Version = "version";
    static constexpr const char* Tag_OpType = "optype";
    static constexpr const char* Tag_OS = "opsystem";
    static constexpr const char* Tag_MAC = "mac";
    static constexpr const char* Tag_Ip = "userip";
    static constexpr const char* Tag_ServerId = "serverid";
    static constexpr const char* Tag_Timestamp = "timestamp";
    static constexpr const char* Tag_Sigin = "sign";
    static constexpr const char* S_DeviceText = "{0}-{1}-{2}-{3}-[{4}]";
    static constexpr const char* S_SendLog = "Send Log [{0}]";
    static constexpr const char* S_LoginData = "UN=[{0}] Oid=[{1}]";

    static ClientLogSettings& Settings();
    // Without a provider the report carries the device as the process knows it: system name,
    // host name, the device language's name, SDKInfo::GetClientVersion() and the public address
    // from WANIpv4Checker (the local address while that is unknown). Tests set their own.
    static void SetContextProvider(ContextProvider provider);
    static ClientLogContext Context();

    // The report with `extraInfo` as "opsystem" (the device text when none is given), signed
    // and posted. Never raises and never tells the caller how it went.
    static void SendLog(int32_t opType, int32_t publisher, int32_t serverId,
                        const std::string& openId, const std::optional<std::string>& extraInfo);
    // The same for the account in use: the SDK information's publisher and open user id, the
    // current game server.
    static void SendAccountLog(int32_t opType,
                               const std::optional<std::string>& extraInfo = std::nullopt);
    static void SendExceptionLog(int32_t publisher, const std::string& openId,
                                 const std::string& error);
    static void SendExceptionLogV2(int32_t publisher, const std::string& openId,
                                   const std::exception& exception);

    // The extra text of the SDK login report: the user id, and in place of the login's extra
    // data (which may hold the SDK's token) only whether there was any ("***" or "").
    static std::string LoginDataText(const std::string& userId, const std::string& extraData);

    // The thirteen fields, signed with the settings' key.
    static Fields BuildReport(const std::string& opType, int32_t publisher,
                              const std::string& serverId, const std::string& openId,
                              const std::string& opsystem);
    // The signed text: the fields but "sign" in key order as "k=v" joined with "&", then every
    // backslash-plus made "%20" and every backslash-asterisk "%2A".
    static std::string Format(const Fields& fields);
    static std::string GetMD5(const std::string& text);
    static std::string ToHexString(const std::vector<uint8_t>* bytes);
    static std::string DeviceText();
    // Whole milliseconds from 1 January of the year 1 to the current local time.
    static int64_t Timestamp();

    static std::string PhysicalAddress();
    static std::optional<std::string> IPv4();
    static std::optional<std::string> LocalIPv4();
    static std::vector<NetInterfaceInfo> NetworkInterfaces();
    // The hardware address of the first interface that is up and has one, as twelve upper-case
    // hex digits; "" when there is none. Loopback interfaces have none.
    static std::string PhysicalAddressOf(const std::vector<NetInterfaceInfo>& interfaces);
    // The first IPv4 address of the first interface with one, loopback interfaces last.
    static std::optional<std::string> LocalIPv4Of(const std::vector<NetInterfaceInfo>& interfaces);

  private:
    static void Post(const Fields& report);
};

}  // namespace qx
