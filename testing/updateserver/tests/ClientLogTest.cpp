/*
 * Checks how client-log reports are signed and judged, first through the signing functions alone
 * and then against a running server. A field set is built, signed into a JSON body and posted over
 * HTTP. The server keeps a record of the reports it takes, refused ones included, in the order
 * they arrive, so a test can compare both the answer and the stored reason. A server has to be
 * opened with its key before a client is made, because the port is known only once it has started.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "Support.h"
#include "testing/TempDir.h"
#include "testing/Waits.h"
#include "testing/updateserver/ClientLog.h"
#include "testing/updateserver/UpdateServer.h"
#include "utility/QXDigests.h"

namespace qx::updateserver {
namespace {

using namespace std::chrono_literals;
using qx::testing::TempDir;
using MD5 = utility::Digests::Security::MD5;

// Must equal the default clientLogPath of UpdateServerOptions, since Open leaves that option as it
// is.
constexpr const char* kPath = "/api/gamelog/GameReportServlet";

// The opsystem value is a\+b+c\*d once C++ has read the escapes. It holds both pairs that get
// replaced and a plain plus that must stay, so replacing too much or too little changes the signed
// text.
ClientLogFields Report() {
    return {{"logname", "clientLog"},
            {"appid", "64552654"},
            {"client_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
            {"version", "1.0.0"},
            {"publisher", "3"},
            {"serverid", "1001"},
            {"opsystem", "a\\+b+c\\*d"},
            {"mac", "0A1B2C3D4E5F"},
            {"userip", "127.0.0.1"},
            {"timestamp", "638400000000000"},
            {"openid", "oid-77"},
            {"optype", "51"}};
}

// The signed text of Report(), written out by hand: key order, "&" joins, and only the
// backslash-plus and backslash-asterisk pairs replaced.
constexpr const char* kSignedText =
    "appid=64552654&client_id=0f8fad5b-d9cb-469f-a165-70867728950e&logname=clientLog"
    "&mac=0A1B2C3D4E5F&openid=oid-77&opsystem=a%20b+c%2Ad&optype=51&publisher=3&serverid=1001"
    "&timestamp=638400000000000&userip=127.0.0.1&version=1.0.0";

// A field without a value goes into the body as JSON null, while the signed text shows it as
// empty. The signature is computed over the fields before "sign" is added, so it never covers
// itself. It relies on ClientLogSignedText, which the first test compares with a text written out
// by hand.
nlohmann::json Signed(const ClientLogFields& fields, const std::string& key) {
    nlohmann::json body = nlohmann::json::object();
    for (const auto& [k, v] : fields) body[k] = v ? nlohmann::json(*v) : nlohmann::json();
    body["sign"] = MD5::Get(ClientLogSignedText(fields) + key);
    return body;
}

TEST(ClientLogSigning, SignsTheTwelveFieldsInKeyOrderWithTheKeyAppended) {
    EXPECT_EQ(ClientLogSignedText(Report()), kSignedText);
    EXPECT_EQ(ClientLogSignature(Report(), "k"), MD5::Get(std::string(kSignedText) + "k"));
    auto withoutOpenId = Report();
    withoutOpenId["openid"] = std::nullopt;
    // A missing value keeps its name and its "=" in the text; only the part after the "=" is
    // empty.
    EXPECT_NE(ClientLogSignedText(withoutOpenId).find("&openid=&opsystem="), std::string::npos);
}

class ClientLogServerTest : public ::testing::Test {
  protected:
    // The port option stays 0, so the server picks a free one and port_ holds it for the clients.
    // The content root is just the temporary folder, as reports need no release files.
    void Open(const std::string& key) {
        UpdateServerOptions options;
        options.contentRoot = dir_.path();
        options.clientLogKey = key;
        server_ = std::make_unique<UpdateServer>(options);
        port_ = server_->Start();
    }
    // Declared before server_, so it is destroyed after it: the server is gone before its content
    // root is removed.
    TempDir dir_{"qx-clientlog"};
    std::unique_ptr<UpdateServer> server_;
    uint16_t port_ = 0;
};

// All cases go to one server in table order, and its record is compared by index at the end. A
// case added to the table therefore needs no other change.
TEST_F(ClientLogServerTest, AcceptsSignedReportsAndRefusesEveryOtherWithItsReason) {
    Open(kDefaultClientLogKey);
    const std::string key = kDefaultClientLogKey;
    struct Case {
        const char* what;
        std::function<std::string()> body;
        int status;
        std::string reason;  // "" for accepted
    };
    auto json = [](nlohmann::json j) { return [j] { return j.dump(); }; };
    // Alters the body after signing, so the signature still belongs to the original report.
    auto changed = [&](const char* field, nlohmann::json value) {
        auto body = Signed(Report(), key);
        body[field] = std::move(value);
        return body;
    };
    // Alters the fields before signing, so the signature fits and only the value itself can cause
    // a refusal.
    auto fields = [](const char* field, std::optional<std::string> value) {
        auto f = Report();
        f[field] = std::move(value);
        return f;
    };
    // Signs the text with the raw pairs left in it. The replaced form a%20b+c%2Ad is 11 characters
    // long, which is the count cut out here.
    auto unreplaced = [&] {
        std::string text = kSignedText;
        text.replace(text.find("a%20b+c%2Ad"), 11, "a\\+b+c\\*d");
        auto body = Signed(Report(), key);
        body["sign"] = MD5::Get(text + key);
        return body;
    };
    auto without = [&](const char* field) {
        auto body = Signed(Report(), key);
        body.erase(field);
        return body;
    };
    // A body of the wrong shape answers 400: a field missing, one too many, a value that is no
    // text, or no JSON at all. A well-formed report with the wrong signature or application
    // answers 403.
    const std::vector<Case> cases = {
        {"signed", json(Signed(Report(), key)), 200, ""},
        {"an empty open id, signed", json(Signed(fields("openid", std::nullopt), key)), 200, ""},
        {"a field changed after signing", json(changed("optype", "52")), 403, "bad signature"},
        {"signed without replacing the backslash pairs", json(unreplaced()), 403, "bad signature"},
        {"signed with another key", json(Signed(Report(), "0123456789abcdef0123456789abcdef")), 403,
         "bad signature"},
        {"another application", json(Signed(fields("appid", "1"), key)), 403, "wrong appid"},
        {"no mac", json(without("mac")), 400, "missing field mac"},
        {"no sign", json(without("sign")), 400, "missing field sign"},
        {"a field more", json(changed("extra", "1")), 400, "unexpected field extra"},
        {"a number for a text", json(changed("optype", 51)), 400, "field optype is not a text"},
        {"not JSON", [] { return std::string("logname=clientLog"); }, 400,
         "body is not a JSON object"},
    };
    for (const auto& c : cases) {
        auto cli = test::Client(port_);
        auto res = cli.Post(kPath, c.body(), "application/json");
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        const auto answer = nlohmann::json::parse(res->body);
        EXPECT_EQ(answer["code"], c.reason.empty() ? 0 : 1) << c.what;
    }
    // Form fields and multipart fields are read as well.
    httplib::Params form;
    httplib::MultipartFormDataItems parts;
    // Needs a name of its own: items() refers to the object it walks, and a temporary would be
    // gone before the loop ran.
    const auto signedReport = Signed(Report(), key);
    for (const auto& [k, v] : signedReport.items()) {
        // Taking a string from a JSON null would throw; it works here because Report gives every
        // field a value.
        form.emplace(k, v.get<std::string>());
        parts.push_back({k, v.get<std::string>(), "", ""});
    }
    auto cli = test::Client(port_);
    auto res = cli.Post(kPath, form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    res = cli.Post(kPath, parts);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    const auto reports = server_->Reports();
    // The two extra reports are the form and the multipart one, posted after the table.
    ASSERT_EQ(reports.size(), cases.size() + 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(reports[i].accepted, cases[i].reason.empty()) << cases[i].what;
        EXPECT_EQ(reports[i].reason, cases[i].reason) << cases[i].what;
    }
    EXPECT_TRUE(reports.back().accepted);
    EXPECT_EQ(reports[0].fields.at("optype"), "51");
    // The null sent for the open id comes back as no value, not as an empty string.
    EXPECT_EQ(reports[1].fields.at("openid"), std::nullopt);
}

// The same report is sent twice, signed once with the configured key and once with the built-in
// one. Setting a key replaces the built-in key instead of adding to it, so the second is refused.
TEST_F(ClientLogServerTest, TheSigningKeyIsASetting) {
    const std::string key = "00112233445566778899aabbccddeeff";
    Open(key);
    auto cli = test::Client(port_);
    auto ours = cli.Post(kPath, Signed(Report(), key).dump(), "application/json");
    auto builtIn =
        cli.Post(kPath, Signed(Report(), kDefaultClientLogKey).dump(), "application/json");
    ASSERT_TRUE(ours && builtIn);
    EXPECT_EQ(ours->status, 200);
    EXPECT_EQ(builtIn->status, 403);
    EXPECT_TRUE(server_->WaitForReports(2, qx::testing::kWaitLimit)) << "two reports";
    // Reports are no file requests: another path is not found.
    auto elsewhere = cli.Post("/api/other", "{}", "application/json");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    // Still two: the post to the other path was answered with 404 and left no record.
    EXPECT_EQ(server_->Reports().size(), 2u);
}

}  // namespace
}  // namespace qx::updateserver
