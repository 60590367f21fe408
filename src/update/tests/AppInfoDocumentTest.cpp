/*
 * Checks which version documents are accepted and how their members reach the fields. The first
 * two tests call the parser directly with literal text; the last fetches a damaged document from
 * the test server and follows the refusal through to the callback and the stored info.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "update/AppInfoCtrl.h"
#include "update/tests/VersionCtrlFixture.h"
#include "utility/HttpClient.h"

namespace qx::updatetest {
namespace {

// Documents as the server may send them: only a complete record is taken.
TEST(AppInfoDocumentTest, OnlyACompleteRecordIsTheDocument) {
    // Each row goes through both the parser and the response check, which must agree.
    const struct {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"plain", R"({"lastest":"1.1","confVer":"1.0"})", true},
        {"a mirror endpoint with its URL",
         R"({"configUrlV2":{"url":"http://{0}/c_{1}.zip","address":[{"ip":"127.0.0.1"}]}})", true},
        {"a mirror endpoint without its URL", R"({"configUrlV2":{"address":[{"ip":"h"}]}})", false},
        {"a mirror address without its ip", R"({"resUrlV2":{"url":"x","address":[{"port":1}]}})",
         false},
        {"empty", "", false},
        {"not JSON", "<html>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppInfoCtrl::ReadAppInfo(c.text) != nullptr, c.read) << c.name;
        utility::HttpResponse resp;
        // The status is a success in every row, so the body alone decides the result.
        resp.StatusCode = 200;
        resp.Data = c.text;
        EXPECT_EQ(AppInfoCtrl::OnCheckResponseAppInfo(resp), c.read) << c.name;
    }
}

// Member names match their field exactly first, else in any letter case; unknown members are
// ignored and fields without a member stay unset.
TEST(AppInfoDocumentTest, MemberNamesMatchInAnyLetterCase) {
    auto info = AppInfoCtrl::ReadAppInfo(
        R"({"ConfVer":"2.0","LASTEST":"1.1","updatetype":3,"unknown":1,"forceUpdateRes":true})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->get_ConfVer(), "2.0");
    EXPECT_EQ(info->get_Lastest(), "1.1");
    EXPECT_EQ(info->get_UpdateType(), 3);
    EXPECT_TRUE(info->get_ForceUpdateRes());
    // Absent members stay null rather than taking a default, so readers have to test for them.
    EXPECT_FALSE(info->get_Min());
    EXPECT_FALSE(info->get_AppUrlV2());
}

class AppInfoFetchTest : public ServerFixture {};

TEST_F(AppInfoFetchTest, AnIncompleteDocumentIsAFailedFetch) {
    builder.Write();
    // An address list without its URL, the same defect as in the table above.
    server->SetDocumentPatch({{"configUrlV2", {{"address", {{{"ip", "127.0.0.1"}}}}}}});
    Fresh();
    std::vector<bool> outcomes;
    AppInfoCtrl::Instance().OnGetAppInfo(
        [&](bool ok, auto info) { outcomes.push_back(ok && info); });
    ASSERT_TRUE(qx::testing::FramesUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // A refused document must not be stored as the current info either.
    EXPECT_FALSE(QXGameInfo::AppInfo());
}

}  // namespace
}  // namespace qx::updatetest
