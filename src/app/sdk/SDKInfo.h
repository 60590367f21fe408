#pragma once
// What the publisher SDK told the client about itself at start-up, read again from the
// publisher information, and the publisher-specific addresses and numbers chosen from it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXSingleton.h"

namespace qx {

class SDKInfo : public QXSingleton<SDKInfo> {
  public:
    static constexpr const char* SDK_JAVA_CLASS = "vantrel.studio.game.sdk.SdkRoot";
    static constexpr const char* S_ClientVersion = "V{0}_S{1}_C{2}_R{3}";
    // Constant dictionary maps read here.
    static constexpr int32_t PayStateMapId = 331;
    static constexpr int32_t SoftwareVersionMapId = 500001;
    static constexpr int32_t PayOrderURLMapId = 500005;
    static constexpr int32_t ReviewVersionMapId = 500008;
    static constexpr int32_t ReviewPayOrderURLMapId = 500010;
    // The application identifier of this build: the package name when the SDK names none.
    static constexpr const char* ApplicationIdentifier = "local.qx.client";

    // The extra keys of the SDK's login data; payment copies them into its order.
    std::map<std::string, std::string> SdkExtraDict;

    // The SDK answers its start-up once per process, so what it told outlives the release of
    // the singletons on a game reload; a statics reset still forgets it.
    void OnSingletonDispose() override {}

    // The SDK's start-up answer: applied, then client-log report 50.
    void Init(const std::optional<std::string>& info);
    // The publisher information's SDK settings: applied, no report.
    void InitWithNet(const std::optional<std::string>& info);

    // The open user id, else the 64-character device id, else "".
    std::string OpenUserId() const;
    void SetOpenUserId(std::string value) { mOpenUserId = std::move(value); }
    // The base configuration's real client version, else the application's version. The setter
    // only keeps its value: no reader takes it.
    std::string ClientVersion() const;
    void SetClientVersion(std::string value) { mClientVersion = std::move(value); }
    std::string ClientApplicationVersion() const;
    std::string ScriptVersion() const;

    const std::string& ExtraData() const { return mExtraData; }
    void SetExtraData(std::string value) { mExtraData = std::move(value); }
    int8_t ClientType() const { return mClientType; }
    void SetClientType(int8_t value) { mClientType = value; }
    int32_t Publisher() const { return mPublisher; }
    void SetPublisher(int32_t value) { mPublisher = value; }
    int32_t PayType() const { return mPayType; }
    void SetPayType(int32_t value) { mPayType = value; }
    bool DisableChannelSDK() const { return mDisableChannelSDK; }
    void SetDisableChannelSDK(bool value) { mDisableChannelSDK = value; }
    bool UseSdkExitUI() const { return mUseSdkExitUI; }
    void SetUseSdkExitUI(bool value) { mUseSdkExitUI = value; }
    bool EnableLogout() const { return mEnableLogout; }
    void SetEnableLogout(bool value) { mEnableLogout = value; }
    const std::string& OAID() const { return mOAID; }
    void SetOAID(std::string value) { mOAID = std::move(value); }
    // The package name the SDK reported, else the application identifier.
    std::string PackageName() const;
    void SetPackageName(std::string value) { mPackageName = std::move(value); }
    // 1 in a store-review build.
    int32_t LoginType() const;
    void SetLoginType(int32_t value) { mLoginType = value; }
    // False in a store-review build.
    bool UseSdkLogin() const;
    void SetUseSdkLogin(bool value) { mUseSdkLogin = value; }
    // 1 in a store-review build.
    int32_t LoginReqType() const;
    void SetLoginReqType(int32_t value) { mLoginReqType = value; }
    // Always true: the monitor always reports.
    bool UseSdkMonitor() const { return true; }
    void SetUseSdkMonitor(bool value) { mUseSdkMonitor = value; }
    bool IsKoreaVersion() const { return false; }

    // 1 in a store-review build or without the SDK login, else the login request type.
    int32_t GetLoginReqType() const;

    static bool IsSelfPublisher();
    static bool IsYSDKPublisher();
    // "V<application>_S<svn>_C<tables>_R<bundles>".
    static std::string GetClientVersion();
    // The build is the one the store is reviewing.
    static bool IsVerifingSoftware();
    static std::optional<std::string> GetSoftwareVersion();
    static int32_t GetPayState();
    static std::optional<std::string> GetPayOrderURL();
    // The addresses an order is posted to: an endpoint's URL as GetPayOrderURL expanded it, a
    // stored text expanded once here; none without an order address.
    static std::vector<std::string> GetPayOrderPostURLs();
    static std::optional<std::string> GetAgreementURL();

  private:
    void Apply(const std::optional<std::string>& info);

    std::string mClientVersion;
    std::string mExtraData;
    int8_t mClientType = 11;
    int32_t mPublisher = 0;
    int32_t mLoginType = 1;
    int32_t mPayType = 10;
    bool mDisableChannelSDK = false;
    bool mUseSdkLogin = true;
    int32_t mLoginReqType = 0;
    bool mUseSdkExitUI = false;
    bool mUseSdkMonitor = false;
    bool mEnableLogout = false;
    std::string mOAID;
    std::string mPackageName;
    std::string mOpenUserId;
};

}  // namespace qx
