#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppURLContext.h"
#include "app/ClientLogHelper.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "engine/Application.h"
#include "framework/QXConfigure.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

using namespace apptest;
using namespace sdktest;
using json = nlohmann::json;

json Endpoint(const std::string& url) {
    return {{"url", url}, {"address", json::array({{{"ip", "10.0.0.9"}, {"port", 8080}}})}};
}

// An endpoint set that may replace the client's own, with the extra endpoints given.
json Set(int id, const json& extra = json::object()) {
    json set = {
        {"id", id}, {"login", Endpoint("{0}")}, {"appInfo", Endpoint("http://{0}/appInfo")}};
    set.update(extra);
    return set;
}

void Publisher(const json& publisher) {
    auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(publisher.dump(), QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
    ASSERT_TRUE(QXGameInfo::PublisherExtraInfo());
}

class SDKInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXConfigure::ProjectNickName() = "QX-9";
        ClientLogHelper::SetContextProvider([this] {
            ++reportsBuilt;
            return ClientLogContext{};
        });
    }
    SDKInfo& info = SDKInfo::Instance();
    int reportsBuilt = 0;
    AppFixture app;
};

TEST_F(SDKInfoTest, AnEmptyStartUpAnswerGivesTheFallbacksAndIsStillReported) {
    EXPECT_EQ(info.Publisher(), 0);
    EXPECT_TRUE(info.UseSdkLogin());
    info.SetExtraData("kept");
    for (const std::optional<std::string>& empty :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        info.SetUseSdkExitUI(true);
        info.SetEnableLogout(true);
        info.SetLoginReqType(4);
        reportsBuilt = 0;
        info.Init(empty);
        EXPECT_GT(reportsBuilt, 0);
        EXPECT_EQ(info.Publisher(), 1);
        EXPECT_EQ(info.ClientType(), 11);
        EXPECT_EQ(info.LoginType(), 1);
        EXPECT_EQ(info.PayType(), 10);
        EXPECT_EQ(info.LoginReqType(), 0);
        EXPECT_FALSE(info.UseSdkLogin());
        EXPECT_FALSE(info.UseSdkExitUI());
        EXPECT_FALSE(info.EnableLogout());
        EXPECT_FALSE(info.DisableChannelSDK());
        EXPECT_EQ(info.ExtraData(), "kept");
    }
    // The monitor reports whatever the data says.
    EXPECT_TRUE(info.UseSdkMonitor());
}

TEST_F(SDKInfoTest, StartUpDataIsTakenOverKeyByKey) {
    info.InitWithNet(R"({"Publisher":2005,"UseSdkLogin":true})");
    EXPECT_EQ(reportsBuilt, 0);  // only the SDK's own answer is reported
    EXPECT_EQ(info.Publisher(), 2005);
    EXPECT_TRUE(SDKInfo::IsYSDKPublisher());
    EXPECT_FALSE(SDKInfo::IsSelfPublisher());
    EXPECT_EQ(info.ClientType(), 11);
    EXPECT_EQ(info.LoginType(), 1);
    EXPECT_EQ(info.PayType(), 10);
    EXPECT_TRUE(info.UseSdkLogin());
    // Zero numbers and empty texts leave the values; the switches are always taken.
    info.InitWithNet(
        R"({"LoginType":0,"ExtraData":"","packageName":"local.pkg","Oaid":"oa-1",)"
        R"("UseSdkMonitor":false,"ClientVersion":"9.9","LoginReqType":2,"ClientType":12})");
    EXPECT_EQ(info.LoginType(), 1);
    EXPECT_FALSE(info.UseSdkLogin());
    EXPECT_EQ(info.PackageName(), "local.pkg");
    EXPECT_EQ(info.OAID(), "oa-1");
    EXPECT_EQ(info.ClientType(), 12);
    EXPECT_EQ(info.LoginReqType(), 2);
    EXPECT_EQ(info.ClientVersion(), "1.0.0");  // never from the data
    EXPECT_TRUE(info.UseSdkMonitor());
    // Without the SDK login the request type is 1.
    EXPECT_EQ(info.GetLoginReqType(), 1);
    info.SetUseSdkLogin(true);
    EXPECT_EQ(info.GetLoginReqType(), 2);
}

TEST_F(SDKInfoTest, DataThatCannotBeReadChangesNothing) {
    info.InitWithNet(R"({"Publisher":2005,"UseSdkLogin":true,"PayType":20})");
    auto log = CaptureLog();
    for (const char* text :
         {"not json", "[1,2]", "null", R"({"Publisher":"2006"})",
          R"({"UseSdkLogin":1,"Publisher":2006})", R"({"ClientType":300})",
          // Numbers that are no integer of the field's width, never cut.
          R"({"Publisher":3e9})", R"({"Publisher":6e23})", R"({"Publisher":18446744073709551615})",
          R"({"Publisher":4294969302})", R"({"Publisher":2006.5})"}) {
        info.InitWithNet(std::string(text));
        EXPECT_EQ(info.Publisher(), 2005) << text;
        EXPECT_TRUE(info.UseSdkLogin()) << text;
        EXPECT_EQ(info.PayType(), 20) << text;
        EXPECT_EQ(info.ClientType(), 11) << text;
    }
}

TEST_F(SDKInfoTest, TheOpenUserIdFallsBackToTheDeviceId) {
    const std::string id(70, 'd');
    QXDeviceInfo::SetDeviceUniqueIdentifier(id);
    EXPECT_EQ(info.OpenUserId(), std::string(64, 'd'));
    info.SetOpenUserId("open-1");
    EXPECT_EQ(info.OpenUserId(), "open-1");
}

TEST_F(SDKInfoTest, TheClientVersionIsThePackagesWhateverTheSetterKeeps) {
    apptest::UseClientVersion("1.2.0");
    auto dict = InstallDict();
    dict->Text(SDKInfo::ReviewVersionMapId, 0, "3.0.0");
    EXPECT_EQ(info.ClientVersion(), "1.2.0");
    EXPECT_FALSE(SDKInfo::IsVerifingSoftware());
    // The setter's value is read by nothing: neither the version nor the store-review test moves.
    info.SetClientVersion("3.0.0");
    EXPECT_EQ(info.ClientVersion(), "1.2.0");
    EXPECT_FALSE(SDKInfo::IsVerifingSoftware());
    // A new package is what moves it.
    apptest::UseClientVersion("3.0.0");
    EXPECT_EQ(info.ClientVersion(), "3.0.0");
    EXPECT_TRUE(SDKInfo::IsVerifingSoftware());
}

TEST_F(SDKInfoTest, TheFullClientVersionNamesItsFourParts) {
    engine::Application::SetVersion("2.1.0");
    EXPECT_EQ(SDKInfo::GetClientVersion().rfind("V2.1.0_S", 0), 0u) << SDKInfo::GetClientVersion();
    EXPECT_NE(SDKInfo::GetClientVersion().find("_C"), std::string::npos);
    EXPECT_NE(SDKInfo::GetClientVersion().find("_R"), std::string::npos);
}

TEST_F(SDKInfoTest, AReviewBuildIsTheVersionUnderReviewInAnyLetterCase) {
    auto dict = InstallDict();
    apptest::UseClientVersion("1.2.0-RC");
    info.InitWithNet(R"({"Publisher":2005,"UseSdkLogin":true,"LoginType":3,"LoginReqType":2})");
    EXPECT_FALSE(SDKInfo::IsVerifingSoftware());
    // Without publisher information the dictionary names the review version.
    dict->Text(SDKInfo::ReviewVersionMapId, 2005, "1.2.0-rc");
    EXPECT_TRUE(SDKInfo::IsVerifingSoftware());
    EXPECT_FALSE(info.UseSdkLogin());
    EXPECT_EQ(info.LoginType(), 1);
    EXPECT_EQ(info.LoginReqType(), 1);
    EXPECT_EQ(info.GetLoginReqType(), 1);
    // Publisher information replaces the dictionary, an empty review version meaning none.
    Publisher({{"verifingVersion", ""}});
    EXPECT_FALSE(SDKInfo::IsVerifingSoftware());
    Publisher({{"verifingVersion", "1.2.0-Rc"}});
    EXPECT_TRUE(SDKInfo::IsVerifingSoftware());
}

TEST_F(SDKInfoTest, TheSoftwareVersionTextFallsBackByPublisherThenThousandsThenZero) {
    auto dict = InstallDict();
    info.InitWithNet(R"({"Publisher":1015})");
    EXPECT_FALSE(SDKInfo::GetSoftwareVersion());  // no map
    dict->Text(SDKInfo::SoftwareVersionMapId, 0, "zero");
    EXPECT_EQ(SDKInfo::GetSoftwareVersion(), "zero");
    dict->Text(SDKInfo::SoftwareVersionMapId, 1000, "thousand");
    EXPECT_EQ(SDKInfo::GetSoftwareVersion(), "thousand");
    dict->Text(SDKInfo::SoftwareVersionMapId, 1015, "own");
    EXPECT_EQ(SDKInfo::GetSoftwareVersion(), "own");
    Publisher({{"ISBN", "ISBN-1"}});
    EXPECT_EQ(SDKInfo::GetSoftwareVersion(), "ISBN-1");
    // A review build without ISBN shows nothing.
    Publisher({{"verifingVersion", "1.0.0"}});
    EXPECT_EQ(SDKInfo::GetSoftwareVersion(), "");
}

TEST_F(SDKInfoTest, ThePayStateComesFromMap331ByPublisher) {
    EXPECT_EQ(SDKInfo::GetPayState(), 1);
    auto dict = InstallDict();
    info.InitWithNet(R"({"Publisher":1015})");
    dict->Number(SDKInfo::PayStateMapId, 1016, 2);
    EXPECT_EQ(SDKInfo::GetPayState(), 1);
    dict->Number(SDKInfo::PayStateMapId, 1015, 2);
    EXPECT_EQ(SDKInfo::GetPayState(), 2);
}

TEST_F(SDKInfoTest, ThePayOrderAddressTakesTheFirstSourceThatHasOne) {
    auto dict = InstallDict();
    info.InitWithNet(R"({"Publisher":1015})");
    EXPECT_FALSE(SDKInfo::GetPayOrderURL());
    dict->Text(SDKInfo::PayOrderURLMapId, 0, "https://zero/order");
    EXPECT_EQ(SDKInfo::GetPayOrderURL(), "https://zero/order");
    dict->Text(SDKInfo::PayOrderURLMapId, 1015, "https://own/order");
    EXPECT_EQ(SDKInfo::GetPayOrderURL(), "https://own/order");
    dict->Text(SDKInfo::ReviewPayOrderURLMapId, 0, "https://review/order");

    Publisher({{"payOrderURL", "https://publisher/order"},
               {"verifingPayOrderURL", "https://publisher/review-order"}});
    EXPECT_EQ(SDKInfo::GetPayOrderURL(), "https://publisher/order");
    Publisher({{"payOrderURL", "https://publisher/order"},
               {"URL", Set(7, {{"payOrder", Endpoint("http://{0}/pay")}})}});
    auto url = SDKInfo::GetPayOrderURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->rfind("http://10.0.0.9:8080/pay?", 0), 0u) << *url;

    // A review build whose review set has no pay-order endpoint takes the normal set's.
    Publisher({{"verifingVersion", "1.0.0"},
               {"verifingPayOrderURL", "https://publisher/review-order"},
               {"URL", Set(7, {{"payOrder", Endpoint("http://{0}/pay")}})},
               {"verifingURL", Set(8)}});
    url = SDKInfo::GetPayOrderURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->rfind("http://10.0.0.9:8080/pay?", 0), 0u) << *url;
    Publisher({{"verifingVersion", "1.0.0"},
               {"payOrderURL", "https://publisher/order"},
               {"verifingPayOrderURL", "https://publisher/review-order"}});
    EXPECT_EQ(SDKInfo::GetPayOrderURL(), "https://publisher/review-order");
    Publisher({{"verifingVersion", "1.0.0"}});
    EXPECT_EQ(SDKInfo::GetPayOrderURL(), "https://review/order");
}

TEST_F(SDKInfoTest, TheAgreementAddressHasNoDictionaryFallback) {
    EXPECT_FALSE(SDKInfo::GetAgreementURL());
    Publisher({{"AgreementURL", "https://publisher/agreement"}});
    EXPECT_EQ(SDKInfo::GetAgreementURL(), "https://publisher/agreement");
    Publisher({{"AgreementURL", "https://publisher/agreement"},
               {"URL", Set(7, {{"agreement", Endpoint("http://{0}/agree?v=1")}})}});
    auto url = SDKInfo::GetAgreementURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->rfind("http://10.0.0.9:8080/agree?v=1&", 0), 0u) << *url;
}

TEST_F(SDKInfoTest, TheURLTablesContextAsksTheSdkInformation) {
    auto dict = InstallDict();
    info.InitWithNet(R"({"Publisher":1015})");
    dict->Number(AppURLContext::URLMapId, 1015, 7);
    dict->Number(AppURLContext::URLMapId, 1, 9);
    dict->Number(AppURLContext::VerifyingURLMapId, 1015, 8);
    const AppURLContext context;
    EXPECT_EQ(context.DictionaryURLID(false), 7);
    EXPECT_EQ(context.DictionaryURLID(true), 8);
    EXPECT_FALSE(context.IsVerifingSoftware());
    dict->Text(SDKInfo::ReviewVersionMapId, 1015, "1.0.0");
    EXPECT_TRUE(context.IsVerifingSoftware());
}

}  // namespace
}  // namespace qx
