#pragma once
// What the whole client knows about itself: test mode, the connection and login flags, the
// application information of this run with the publisher information deciphered from it, and the
// publisher's switches read through it. Process-wide; a soft restart keeps it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apprecords/QXAPPInfo.h"
#include "apprecords/QXPublisherInfo.h"
#include "netrecords/QXURL.h"
#include "netrecords/QXURLItem.h"

namespace qx {

enum class AppUpdateType : int32_t { Null = 0, Need = 1, Must = 2 };

class QXGameInfo {
  public:
    using QXAPPInfo = com::tolvo::messages::QXAPPInfo;
    using QXPublisherInfo = com::tolvo::messages::QXPublisherInfo;
    using QXURLItem = com::tolvo::messages::QXURLItem;

    static constexpr int MainVersionCode = 5;
    static constexpr char VersionTag_Production = 'p';
    static constexpr const char* Version_Test = "t5";
    static constexpr int32_t DefaultAnnouncementTemplateId = 60221;
    static constexpr const char* DefaultLanguage = "zh-CN";

    // Test mode: on in a debug build of the engine; otherwise when "debug.ini" under the download
    // root reads as the word true (any case, blanks around). The file is read once per process.
    static bool IsTest();
    // Whether the engine is a debug build (set by the platform layer; off by default).
    static bool& IsDebugBuild();
    static int8_t& testTag();

    // Shared with the socket worker, hence atomic.
    static std::atomic<bool>& IsConnectedToGameServer();
    static std::atomic<bool>& IsLogined();
    static std::atomic<bool>& IsEnteringGameServer();
    static std::atomic<bool>& IsEnterGameServer();

    static std::string ConfigurationMainVersion();
    // The product tag followed by the deployment's key text; the cipher takes its first 8
    // characters. Whoever enciphers extraInfo uses the same text.
    static std::string EncryKey();
    // The deployment's key text (38 ASCII characters by default).
    static std::string& EncryKeyText();

    static std::shared_ptr<QXAPPInfo> AppInfo();
    // Stores the information and deciphers its extraInfo into the publisher information (see
    // the .cpp for the steps); a failure there is logged and keeps whatever was read.
    static void SetAppInfo(std::shared_ptr<QXAPPInfo> info);
    static std::shared_ptr<QXPublisherInfo> PublisherExtraInfo();

    static bool EnableLog();
    static int32_t AgreementVersion();
    static int32_t LoginSceneVersion();
    static int32_t PermissionVersion();
    static bool EnableMultiLang();
    static bool EnableQuickLogin();
    static bool EnableCloudLoading();
    static bool EnableLockInPurchasing();
    static bool EnablePlayStoreReview();
    static bool EnableSocialPlatform();
    static bool EnableShareSdk();
    static int32_t LoginComponentId();
    static int32_t AnnouncementTemplateId();
    // Empty for null.
    static std::string ForceLang();
    static std::string DefaultLang();
    static int32_t DataMonitorType();
    static std::string PrivacyTitle();
    static std::string PrivacyContent();
    static std::string PrivacyLink();
    static bool DisableGuid();
    static bool IsTestVersion();
    static bool EnableDeleteAccount();
    static bool EnableWarningAppInBackground();
    static bool EnableAliyunLogSerice();
    static bool EnablePoco();
    // Null when the publisher gives none.
    static std::shared_ptr<std::vector<std::string>> ExtPermissions();
    // The publisher's endpoint sets, only when they passed the check made as they were read.
    static std::shared_ptr<QXURLItem> URL();
    static std::shared_ptr<QXURLItem> VerfingURL();

    // 0 while unknown (each query then asks the announcement endpoint with a HEAD, one request
    // at a time; a request that fails leaves it unknown), 1 when the page has at least 100
    // bytes, -1 when it has fewer.
    static int32_t AnnouncementState();
    static int32_t& mAnnouncement();

    static AppUpdateType& UpdateType();
    static std::string& DownloadAppUrl();
    static bool& IsPatchApp();
    static int64_t& DownloadFileSize();

    // The four connection and login flags back to false (the return to login).
    static void ClearConnectionFlags();
};

}  // namespace qx
