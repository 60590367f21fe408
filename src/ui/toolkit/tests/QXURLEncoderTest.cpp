/*
 * Exercises the URL encoder from template to finished URL: placeholders such as "#" and "~" are
 * replaced from the client's values, numbered ones such as "{0}" take a server address or the
 * caller's values, and a random query pair is appended. The fixture seeds the shared generator and
 * sets publisher, package and version in shared state before reading them back as the values to
 * expect. Because the appended pair is random, most tests cut it off with a regular expression and
 * compare what is left.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/QXLConst.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkURLs.h"
#include "base/Exception.h"
#include "engine/Application.h"
#include "ui/toolkit/text/QXURLEncoder.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXBaseConfigure.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

struct Split {
    std::string base;
    char joint = 0;
    std::string key;
    std::string value;
};

// The URL without its trailing random pair, and the pair.
Split SplitPair(const std::string& url) {
    static const std::regex pair("^(.*)([?&])([a-z][a-z0-9]{2,4})=([a-z][a-z0-9]{4,7})$");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(url, m, pair)) << url;
    // A failed EXPECT does not leave the function, and an ASSERT could not be used where a value
    // is returned. On a mismatch the caller therefore gets an empty Split instead of reading
    // groups that do not exist.
    if (m.empty()) return {};
    return {m[1], m[2].str()[0], m[3], m[4]};
}

std::string Base(const std::string& url) { return SplitPair(url).base; }

std::shared_ptr<msg::QXAddress> Address(std::string ip, int32_t port) {
    auto address = std::make_shared<msg::QXAddress>();
    address->set_Ip(std::move(ip));
    address->set_Port(port);
    return address;
}

// With withList false the address field stays unset, which the encoder treats differently from a
// list that is set but empty.
msg::QXURL Endpoint(std::string templ, std::vector<std::shared_ptr<msg::QXAddress>> addresses,
                    bool withList = true) {
    msg::QXURL url;
    url.set_Url(std::move(templ));
    if (withList)
        url.set_Address(
            std::make_shared<std::vector<std::shared_ptr<msg::QXAddress>>>(std::move(addresses)));
    return url;
}

class QXURLEncoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the random pairs repeatable, so a check that two pairs differ gives
        // the same result on each run.
        Utils::Rand().seed(11);
        auto& sdk = SDKInfo::Instance();
        sdk.SetPublisher(37);
        sdk.SetPackageName("a.b.c");
        // The package's client version, as the base configuration gives it.
        utility::BaseConfigure::ReadText(
            utility::BaseConfigure::CreateBaseConfigure(false, "", "", "2.4.1", "0"));
        engine::Application::SetVersion("2.4.1");
        // Read last, after publisher, package and version are set, because the tests build their
        // expected texts from this snapshot.
        values_ = sdk::URLValues::Current();
    }
    sdk::URLValues values_;
};

TEST_F(QXURLEncoderTest, PlaceholdersFollowTheClientAndTheTableOrder) {
    const std::string platform = values_.platformName;
    std::string lower = platform;
    // The cast to unsigned char matters: std::tolower has undefined behaviour for a negative char
    // value.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string main = QXGameInfo::ConfigurationMainVersion();
    struct Case {
        const char* templ;
        std::string expected;
    } cases[] = {
        {"http://h/#/^/$/~/*1*/x",
         "http://h/37/" + values_.clientVersion + "/" + main + "/a-b-c/" + lower + "/x"},
        {"http://h/##", "http://h/3737"},
        {"http://h/no-placeholders", "http://h/no-placeholders"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(Base(QXURLEncoder::EncodeURL(c.templ)), c.expected);
    }
    EXPECT_EQ(values_.publisher, 37);
    EXPECT_EQ(values_.packageName, "a.b.c");
}

TEST_F(QXURLEncoderTest, PackageAndPlatformStandInsAndLaterPlaceholdersSeeEarlierValues) {
    const sdk::URLValues plain{5, "1.0", "a5", "", ""};
    struct Case {
        sdk::URLValues values;
        const char* templ;
        const char* expected;
    } cases[] = {
        {plain, "/~/", "/com-vantrel-game/"},
        {plain, "/*1*/", "/*1*/"},
        {{5, "1.0", "a5", "x.y", "Android"}, "/~/*1*/", "/x-y/android/"},
        // The version brings a "$" that the later replacement fills; the platform comes last,
        // so nothing after it sees its text.
        {{5, "v$", "m#", "p", "iOS"}, "/^/", "/vm#/"},
        {{5, "v", "m", "*1*", "WSA"}, "/~/", "/wsa/"},
        // In the query a value is encoded, so it brings no placeholder of its own ("~" is
        // unreserved and is still filled).
        {{5, "v$", "m", "p", "Windows"}, "/?a=^", "/?a=v%24"},
        {{5, "1 0&x=1", "m", "p~q", "Windows"}, "/^?a=^&b=~", "/1 0&x=1?a=1%200%26x%3D1&b=p~q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        // Replacement runs in a fixed order, each step over the text so far. "/^/" becomes "/v$/"
        // and then "/vm#/"; the "#" stays because the publisher's turn has already passed. The
        // package comes before the platform, so a package named "*1*" ends up as "wsa".
        EXPECT_EQ(sdk::FillPlaceholders(c.templ, c.values), c.expected);
    }
}

TEST_F(QXURLEncoderTest, RandomPairIsNewPerURLAndJoinsAfterAQuestionMarkWithAnAmpersand) {
    const Split plain = SplitPair(QXURLEncoder::EncodeURL("http://h/a"));
    const Split query = SplitPair(QXURLEncoder::EncodeURL("http://h/a?x=1"));
    EXPECT_EQ(plain.joint, '?');
    EXPECT_EQ(query.joint, '&');
    EXPECT_EQ(query.base, "http://h/a?x=1");
    EXPECT_NE(plain.key + plain.value, query.key + query.value);

    // Every draw comes from the shared generator of Utils: the same seed gives the same pair.
    Utils::Rand().seed(99);
    const std::string first = QXURLEncoder::EncodeURL("http://h/a");
    // Reseeding right before the second call puts the generator in the state the first call
    // started from, so the whole URLs can be compared, random pair included.
    Utils::Rand().seed(99);
    EXPECT_EQ(QXURLEncoder::EncodeURL("http://h/a"), first);
}

TEST_F(QXURLEncoderTest, AddressListGivesOneURLPerAddressWithCallerValuesFromIndexOne) {
    const auto endpoint =
        Endpoint("http://{0}/pay/{1}?u={2}",
                 {Address("10.0.0.1", 0), Address("10.0.0.2", 8080), Address("host.example", 81)});
    // The address takes "{0}", so "p" fills "{1}" and 12 fills "{2}". Port 0 means no port is
    // written, as the first URL shows.
    const auto urls = QXURLEncoder::ParseURL(endpoint, {"p", 12});
    // ASSERT stops the test here, since the lines below index the vector.
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(Base(urls[0]), "http://10.0.0.1/pay/p?u=12");
    EXPECT_EQ(Base(urls[1]), "http://10.0.0.2:8080/pay/p?u=12");
    EXPECT_EQ(Base(urls[2]), "http://host.example:81/pay/p?u=12");
    EXPECT_NE(SplitPair(urls[0]).key + SplitPair(urls[0]).value,
              SplitPair(urls[1]).key + SplitPair(urls[1]).value);

    // Without addresses the caller's first value is "{0}".
    const auto bare = QXURLEncoder::ParseURL(Endpoint("http://h/{0}/{1}", {}, false), {"a", "b"});
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(Base(bare[0]), "http://h/a/b");

    // A list that is there but empty gives nothing; so does an empty template.
    EXPECT_TRUE(QXURLEncoder::ParseURL(Endpoint("http://{0}/", {})).empty());
    EXPECT_TRUE(QXURLEncoder::ParseURL(Endpoint("", {}, false)).empty());
}

TEST_F(QXURLEncoderTest, AddressIndexOutsideTheListTakesTheFirst) {
    const auto endpoint = Endpoint("http://{0}/x", {Address("a", 1), Address("b", 2)});
    struct Case {
        int32_t index;
        const char* expected;
    } cases[] = {
        {-1, "http://a:1/x"}, {0, "http://a:1/x"}, {1, "http://b:2/x"}, {2, "http://a:1/x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Index -1 and index 2, one past the end of a two-entry list, both give "a:1" and raise no
        // error.
        EXPECT_EQ(Base(QXURLEncoder::EncodeURL(endpoint, c.index)), c.expected);
    }
    // Without addresses and values the template stays unformatted.
    EXPECT_EQ(Base(QXURLEncoder::EncodeURL(Endpoint("http://h/{0}", {}, false), 0)),
              "http://h/{0}");
}

TEST_F(QXURLEncoderTest, AddressTextIgnoresIsIPAndBracketsIPv6WithAPort) {
    struct Case {
        const char* ip;
        int32_t port;
        bool isIP;
        const char* expected;
    } cases[] = {
        {"host", 0, false, "host"},          {"host", 8080, false, "host:8080"},
        {"1.2.3.4", 80, true, "1.2.3.4:80"}, {"::1", 0, true, "::1"},
        {"::1", 443, true, "[::1]:443"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        auto address = Address(c.ip, c.port);
        address->set_IsIP(c.isIP);
        // The brackets keep the colon before the port apart from the colons of the address: "::1"
        // with port 443 becomes "[::1]:443", while port 0 leaves it bare.
        EXPECT_EQ(QXURLEncoder::GetAddress(*address), c.expected);
    }
}

TEST_F(QXURLEncoderTest, CallerValuesInTheQueryCannotChangeWhatTheURLAddresses) {
    const auto url =
        QXURLEncoder::ParseURL("http://h/{0}?name={1}&id={2}", {"list", "a&admin=1#frag", "*1*"});
    // "list" lands in the path and the other two in the query, where "&", "=", "#" and "*" are
    // escaped. The value "*1*" thus arrives as "%2A1%2A" and is not taken for the platform
    // placeholder.
    EXPECT_EQ(Base(url), "http://h/list?name=a%26admin%3D1%23frag&id=%2A1%2A");

    // A template that is no format of its values is logged and filled where it can be.
    EXPECT_EQ(Base(QXURLEncoder::ParseURL("http://h/{0}?x={3}", {"a"})), "http://h/a?x={3}");
    // An unclosed brace stops the filling, so the template comes back as written even though a
    // value was supplied.
    EXPECT_EQ(Base(QXURLEncoder::ParseURL("http://h/{0", {"a"})), "http://h/{0");
}

TEST_F(QXURLEncoderTest, UrlEncodeKeepsUnreservedCharactersAndEncodesEveryOtherByte) {
    struct Case {
        const char* data;
        const char* charset;
        const char* expected;
    } cases[] = {
        {"azAZ09-_.~", "utf-8", "azAZ09-_.~"},
        {"a b+c/?", "UTF-8", "a%20b%2Bc%2F%3F"},
        {"\xC3\xA9", "utf-8", "%C3%A9"},
        {"\xC3\xA9z", "ascii", "%3Fz"},
        {"A\xC3\xA9", "utf-16", "A%00%E9%00"},
        {"A", "utf-16be", "%00A"},
        {"\xff", "utf-8", "%FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // Text is first converted to the charset and then encoded byte by byte. In utf-16 "A" is
        // the bytes 41 00, giving "A%00", and utf-16be swaps them to "%00A". A character that
        // ascii lacks turns into "?", written "%3F", while the invalid UTF-8 byte FF passes
        // through as "%FF".
        EXPECT_EQ(QXURLEncoder::UrlEncode(c.data, c.charset), c.expected);
    }
    EXPECT_THROW(QXURLEncoder::UrlEncode("a", "klingon"), ArgumentException);
}

}  // namespace
}  // namespace qx
