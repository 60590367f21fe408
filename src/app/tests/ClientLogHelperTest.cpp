#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ClientLogHelper.h"
#include "app/sdk/SDKInfo.h"
#include "data/QXLocalizationMgr.h"

namespace qx {
namespace {

using Fields = ClientLogHelper::Fields;

Fields Report() {
    Fields f;
    f.insert_or_assign("logname", std::string("clientLog"));
    f.insert_or_assign("appid", std::string("64552654"));
    f.insert_or_assign("client_id", std::string("c"));
    f.insert_or_assign("version", std::string("1.0.0"));
    f.insert_or_assign("publisher", std::string("3"));
    f.insert_or_assign("serverid", std::string("1001"));
    f.insert_or_assign("opsystem", std::string("x"));
    f.insert_or_assign("mac", std::string("0A1B2C3D4E5F"));
    f.insert_or_assign("userip", std::string("10.0.0.2"));
    f.insert_or_assign("timestamp", std::string("638400000000000"));
    f.insert_or_assign("openid", std::string("oid"));
    f.insert_or_assign("optype", std::string("51"));
    return f;
}

TEST(ClientLogSignedText, KeyOrderAndOnlyTheBackslashPairsReplaced) {
    struct Case {
        const char* what;
        std::optional<std::string> opsystem;
        std::optional<std::string> openid;
        const char* expectedMiddle;  // from "openid=" to before "&optype="
    };
    const std::vector<Case> cases = {
        {"plain", "x", "oid", "openid=oid&opsystem=x"},
        {"a lone plus and star stay", "a+b*c", "oid", "openid=oid&opsystem=a+b*c"},
        {"backslash pairs", "a\\+b\\*c", "oid", "openid=oid&opsystem=a%20b%2Ac"},
        {"double backslash", "a\\\\+b", "oid", "openid=oid&opsystem=a\\%20b"},
        {"empty open id", "x", "", "openid=&opsystem=x"},
        {"null open id", "x", std::nullopt, "openid=&opsystem=x"},
        {"no percent-encoding", "a b&c=d", "oid", "openid=oid&opsystem=a b&c=d"},
    };
    for (const Case& c : cases) {
        Fields f = Report();
        f.insert_or_assign("opsystem", c.opsystem);
        f.insert_or_assign("openid", c.openid);
        f.insert_or_assign("sign", std::string("left out"));
        const std::string expected = std::string(
                                         "appid=64552654&client_id=c&logname=clientLog"
                                         "&mac=0A1B2C3D4E5F&") +
                                     c.expectedMiddle +
                                     "&optype=51&publisher=3&serverid=1001"
                                     "&timestamp=638400000000000&userip=10.0.0.2&version=1.0.0";
        EXPECT_EQ(ClientLogHelper::Format(f), expected) << c.what;
    }
}

TEST(ClientLogDigest, LowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(ClientLogHelper::GetMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ClientLogHelper::GetMD5("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
    const std::vector<uint8_t> bytes = {0x00, 0x0f, 0xab, 0xff};
    EXPECT_EQ(ClientLogHelper::ToHexString(&bytes), "000fabff");
    EXPECT_EQ(ClientLogHelper::ToHexString(nullptr), "");
}

TEST(ClientLogReport, CarriesTheThirteenFieldsOfTheSettings) {
    ClientLogHelper::Settings().clientId = "11111111-2222-3333-4444-555555555555";
    ClientLogHelper::SetContextProvider([] {
        ClientLogContext c;
        c.wanIpv4 = "203.0.113.9";
        return c;
    });
    const Fields f = ClientLogHelper::BuildReport("-61", 3, "1001", "oid", "Http error [u]");
    std::vector<std::string> keys;
    for (const auto& [k, v] : f) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"logname", "appid", "client_id", "version",
                                              "publisher", "serverid", "opsystem", "mac", "userip",
                                              "timestamp", "openid", "optype", "sign"}));
    EXPECT_EQ(f.at("client_id"), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(f.at("appid"), "64552654");
    EXPECT_EQ(f.at("optype"), "-61");
    EXPECT_EQ(f.at("userip"), "203.0.113.9");
    EXPECT_EQ(f.at("sign")->size(), 32u);
}

TEST(ClientLogReport, TheDefaultClientIdIsAFixedLowerCaseGuid) {
    const std::string id = ClientLogSettings::kDefaultClientId;
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(id[i], '-');
        } else {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) ||
                        (id[i] >= 'a' && id[i] <= 'f'))
                << i;
        }
    }
    EXPECT_TRUE(ClientLogHelper::Settings().serverUrl.empty()) << "reports are off by default";
}

TEST(ClientLogDeviceText, FiveFactsWithoutBlanks) {
    ClientLogHelper::SetContextProvider([] {
        ClientLogContext c;
        c.osDescription = "Android OS 13 / API-33";
        c.deviceModel = "Pixel 7";
        c.deviceName = "My Phone";
        c.systemLanguage = "English";
        c.clientVersion = "1.2.3 (45)";
        return c;
    });
    EXPECT_EQ(ClientLogHelper::DeviceText(),
              "AndroidOS13/API-33-Pixel7-MyPhone-English-[1.2.3(45)]");
}

TEST(ClientLogDeviceText, WithoutAProviderTheMachineIsDescribed) {
    const std::string text = ClientLogHelper::DeviceText();
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.back(), ']');
    EXPECT_NE(text.find("Linux"), std::string::npos);
}

TEST(ClientLogDeviceText, WithoutAProviderTheLanguageAndTheFullClientVersionAreNamed) {
    QXLocalizationMgr::SetDeviceLanguage(static_cast<int32_t>(SystemLanguage::French));
    const std::string text = ClientLogHelper::DeviceText();
    const std::string tail = "-French-[" + SDKInfo::GetClientVersion() + "]";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    QXLocalizationMgr::SetDeviceLanguage(static_cast<int32_t>(SystemLanguage::Unknown));
}

TEST(ClientLogLoginData, TheLoginsExtraDataNeverTravels) {
    EXPECT_EQ(ClientLogHelper::LoginDataText("10000001", R"({"token":"tok-1234"})"),
              "UN=[10000001] Oid=[***]");
    EXPECT_EQ(ClientLogHelper::LoginDataText("10000001", ""), "UN=[10000001] Oid=[]");
}

NetInterfaceInfo Iface(const std::string& name, bool up, bool loopback, std::vector<uint8_t> hw,
                       std::vector<std::string> ipv4) {
    NetInterfaceInfo i;
    i.name = name;
    i.up = up;
    i.loopback = loopback;
    i.hardwareAddress = std::move(hw);
    i.ipv4 = std::move(ipv4);
    return i;
}

TEST(ClientLogNetwork, AddressesFromTheInterfaceList) {
    const auto lo = Iface("lo", true, true, {0, 0, 0, 0, 0, 0}, {"127.0.0.1"});
    const auto downEth = Iface("eth0", false, false, {0x02, 0x42, 0xac, 0x11, 0, 2}, {"10.1.0.5"});
    const auto eth = Iface("eth1", true, false, {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}, {});
    const auto wlan = Iface("wlan0", true, false, {0xde, 0xad, 0xbe, 0xef, 0, 1},
                            {"192.168.1.20", "192.168.1.21"});
    const auto tun = Iface("tun0", true, false, {}, {"10.8.0.1"});
    struct Case {
        const char* what;
        std::vector<NetInterfaceInfo> list;
        std::string mac;
        std::optional<std::string> ip;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, "", std::nullopt},
        {"loopback only", {lo}, "", "127.0.0.1"},
        {"first up with an address", {lo, downEth, eth, wlan}, "0A1B2C3D4E5F", "10.1.0.5"},
        {"no hardware address", {tun, wlan}, "DEADBEEF0001", "10.8.0.1"},
        {"first IPv4 of the interface", {lo, wlan}, "DEADBEEF0001", "192.168.1.20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientLogHelper::PhysicalAddressOf(c.list), c.mac) << c.what;
        EXPECT_EQ(ClientLogHelper::LocalIPv4Of(c.list), c.ip) << c.what;
    }
}

TEST(ClientLogNetwork, ThisMachineHasAnIPv4AddressAndTheUserIpFallsBackToIt) {
    const auto list = ClientLogHelper::NetworkInterfaces();
    ASSERT_FALSE(list.empty());
    const auto local = ClientLogHelper::LocalIPv4();
    ASSERT_TRUE(local);
    EXPECT_EQ(ClientLogHelper::IPv4(), local) << "no public address known";
    const std::string mac = ClientLogHelper::PhysicalAddress();
    EXPECT_TRUE(mac.empty() || mac.size() == 12u) << mac;
}

TEST(ClientLogTimestamp, MillisecondsSinceYearOneInLocalTime) {
    using namespace std::chrono;
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const auto day = sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    const auto fromYearOne = day - sys_days{year{1} / 1 / 1};
    const int64_t expected =
        duration_cast<milliseconds>(fromYearOne + hours{local.tm_hour} + minutes{local.tm_min} +
                                    seconds{local.tm_sec})
            .count();
    const int64_t stamp = ClientLogHelper::Timestamp();
    EXPECT_GE(stamp, expected);
    EXPECT_LT(stamp, expected + 5000);
}

}  // namespace
}  // namespace qx
