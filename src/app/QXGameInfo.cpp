/*
 * Holds run-wide facts about the game in one static State: connection flags, the app record, the
 * publisher's options, the announcement state and the update data. Publisher data enters through
 * SetAppInfo, whose extra info is deciphered and parsed by ReadPublisherInfo and then partly
 * handed on to SDKInfo, the SDK plugin, the permission control and the logger. The publisher
 * getters check for a missing record themselves, so they can be called before it arrives. IsTest
 * and AnnouncementState find their answer on demand, from a file and from the network, and
 * remember it.
 */
#include "app/QXGameInfo.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "app/AppSeams.h"
#include "app/AppURLs.h"
#include "app/AppVersion.h"
#include "app/QXLConst.h"
#include "app/probes/QXPermissionCtrl.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkURLs.h"
#include "base/StaticReset.h"
#include "framework/QXConfigure.h"
#include "framework/XEngineLogger.h"
#include "framework/XLogger.h"
#include "network/URLMgr.h"
#include "utility/QXCiphers.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXJsonRecord.h"

namespace qx {
namespace {

constexpr const char* kDefaultKeyText = "9bW4kT7qL2xZ8mP5vR1nC6yH3sD0fJ8gA4uE7w";
// An announcement whose reported length is below this settles the state at -1; from 100 up it
// settles at 1.
constexpr int64_t kAnnouncementMinLength = 100;

struct State {
    bool debugBuild = false;
    int8_t testTag = 0;
    // Each flag is atomic by itself, but the four are not changed together: a reader on another
    // thread can see some of them cleared and others not yet.
    std::atomic<bool> connected{false}, logined{false}, entering{false}, entered{false};
    std::string keyText = kDefaultKeyText;
    // The getters hand out shared ownership, so a caller's copy stays valid after the record is
    // replaced or reset.
    std::shared_ptr<QXGameInfo::QXAPPInfo> appInfo;
    std::shared_ptr<QXGameInfo::QXPublisherInfo> publisher;
    // The publisher's endpoint sets that passed their check.
    std::shared_ptr<QXGameInfo::QXURLItem> url, verifingUrl;
    int32_t announcement = 0;
    bool announcementAsking = false;
    int announcementRound = 0;  // answers of an earlier round (before a reset) are dropped
    AppUpdateType updateType = AppUpdateType::Null;
    std::string downloadAppUrl;
    bool isPatchApp = false;
    int64_t downloadFileSize = 0;
    // The reset is registered when the state is first built. It lists the fields by hand, so a
    // field added to State has to be added here too, or it survives a reset.
    State() {
        RegisterStaticReset([this] {
            debugBuild = false;
            testTag = 0;
            connected = logined = entering = entered = false;
            keyText = kDefaultKeyText;
            appInfo.reset();
            publisher.reset();
            url.reset();
            verifingUrl.reset();
            announcement = 0;
            announcementAsking = false;
            // Counted up, not zeroed: a request started before the reset carries the old number
            // and is recognised by the difference.
            ++announcementRound;
            updateType = AppUpdateType::Null;
            downloadAppUrl.clear();
            isPatchApp = false;
            downloadFileSize = 0;
        });
    }
};

State& state() {
    // Built on first use, so it does not depend on the order in which static objects of different
    // files are initialised.
    static State s;
    return s;
}

// The raw pointer lives only as long as the current record, so it is meant for use within one call
// and not for keeping.
const QXGameInfo::QXPublisherInfo* Publisher() { return state().publisher.get(); }

bool Verifying() { return SDKInfo::IsVerifingSoftware(); }

std::string TextOrEmpty(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

// Blanks around the word and its case do not matter: " TRUE\n" reads true, while "1" and "yes"
// read false.
bool ReadsTrue(std::string text) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char can hold.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // The reverse search stops at the last character that is not blank, and base() points just
    // behind it, so only the trailing blanks go.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true";
}

// The publisher's endpoint set replaces the URL table's only when it can serve as one; the
// replacement is logged with what it points at.
std::shared_ptr<QXGameInfo::QXURLItem> CheckedEndpointSet(
    const std::shared_ptr<QXGameInfo::QXURLItem>& set, const char* which) {
    // A publisher without this set is an ordinary case and is not logged.
    if (!set) return nullptr;
    if (auto fault = app::EndpointSetFault(*set)) {
        XLogger::LogError(std::string("The publisher's ") + which +
                          " endpoint set is refused: " + *fault);
        return nullptr;
    }
    XLogger::LogWarning(std::string("The publisher's ") + which + " endpoint set " +
                        std::to_string(set->get_Id()) +
                        " replaces the URL table's: " + app::DescribeEndpointSet(*set));
    return set;
}

void ReadPublisherInfo(const std::string& extraInfo) {
    auto& s = state();
    // Text that cannot be deciphered leaves the earlier publisher record in place, while a null
    // parse result below replaces it and ends the work before anything is handed on.
    const auto plain = utility::Ciphers::DesDecrypt(extraInfo, QXGameInfo::EncryKey());
    if (!plain) {
        XLogger::LogError("The publisher information could not be deciphered");
        return;
    }
    s.publisher = utility::RecordFromJson<QXGameInfo::QXPublisherInfo>(*plain, false);
    if (!s.publisher) return;
    const auto& info = *s.publisher;
    s.url = CheckedEndpointSet(info.get_URL(), "normal");
    s.verifingUrl = CheckedEndpointSet(info.get_VerifingURL(), "review");
    if (const auto& sdkInfo = info.get_SdkInfo(); sdkInfo && !sdkInfo->empty())
        SDKInfo::Instance().InitWithNet(*sdkInfo);
    // An absent field leaves the plugin's setting alone instead of overwriting it with the field's
    // default.
    if (info.__isset.disableChannelSDK)
        QXGameSdkPlugin::SetDisableChannelSDK(info.get_DisableChannelSDK());
    // The agreement's form (1: the dialogs) follows the publisher.
    QXPermissionCtrl::SetPermissionVersion(info.get_PermissionVersion());
    // EnableLog reads the stored publisher record, so this has to come after the assignment above.
    if (QXGameInfo::EnableLog()) XEngineLogger::Regist();
}

}  // namespace

bool& QXGameInfo::IsDebugBuild() { return state().debugBuild; }
int8_t& QXGameInfo::testTag() { return state().testTag; }

// A debug build answers true without looking further. Otherwise testTag decides: 0 means not
// looked up yet, 1 test, -1 not test.
bool QXGameInfo::IsTest() {
    auto& s = state();
    if (s.debugBuild) return true;
    if (s.testTag == 0) {
        // Set before the file is read, so a missing file, other text or an exception all settle on
        // -1, and the file is not read again until the tag goes back to 0.
        s.testTag = -1;
        try {
            std::ifstream in(QXLConst::DownloadRootPath() + "/debug.ini", std::ios::binary);
            if (in) {
                const std::string text{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
                if (ReadsTrue(text)) s.testTag = 1;
            }
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
    return s.testTag == 1;
}

std::atomic<bool>& QXGameInfo::IsConnectedToGameServer() { return state().connected; }
std::atomic<bool>& QXGameInfo::IsLogined() { return state().logined; }
std::atomic<bool>& QXGameInfo::IsEnteringGameServer() { return state().entering; }
std::atomic<bool>& QXGameInfo::IsEnterGameServer() { return state().entered; }

void QXGameInfo::ClearConnectionFlags() {
    auto& s = state();
    s.connected = s.logined = s.entering = s.entered = false;
}

std::string QXGameInfo::ConfigurationMainVersion() {
    return std::string(1, VersionTag_Production) + std::to_string(MainVersionCode);
}

// Put together on each call, so a change made through EncryKeyText applies from the next
// deciphering on.
std::string QXGameInfo::EncryKey() { return QXConfigure::ProjectNickName() + state().keyText; }
std::string& QXGameInfo::EncryKeyText() { return state().keyText; }

std::shared_ptr<QXGameInfo::QXAPPInfo> QXGameInfo::AppInfo() { return state().appInfo; }

// The app record is stored first and stays even if its extra info turns out unusable. A null
// record, or one without extra info, leaves the publisher data of an earlier call in force.
void QXGameInfo::SetAppInfo(std::shared_ptr<QXAPPInfo> info) {
    auto& s = state();
    s.appInfo = std::move(info);
    if (!s.appInfo) return;
    const std::string extraInfo = TextOrEmpty(s.appInfo->get_ExtraInfo());
    if (extraInfo.empty()) return;
    // Faulty publisher data is logged and does not reach the caller.
    try {
        ReadPublisherInfo(extraInfo);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

std::shared_ptr<QXGameInfo::QXPublisherInfo> QXGameInfo::PublisherExtraInfo() {
    return state().publisher;
}

bool QXGameInfo::EnableLog() { return Publisher() && Publisher()->get_EnableLog(); }
int32_t QXGameInfo::AgreementVersion() {
    return Publisher() ? Publisher()->get_AgreementVersion() : 0;
}

int32_t QXGameInfo::LoginSceneVersion() {
    const auto& info = state().appInfo;
    return info && info->__isset.loginSceneVersion ? info->get_LoginSceneVersion() : 0;
}

int32_t QXGameInfo::PermissionVersion() {
    return Publisher() ? Publisher()->get_PermissionVersion() : 0;
}
bool QXGameInfo::EnableMultiLang() { return Publisher() && Publisher()->get_EnableMultiLang(); }

bool QXGameInfo::EnableQuickLogin() {
    // While verifying, quick login is off whatever the publisher says; EnableDeleteAccount is
    // forced the other way, to on.
    if (Verifying()) return false;
    return Publisher() && Publisher()->get_EnableQuickLogin();
}

bool QXGameInfo::EnableCloudLoading() {
    return Publisher() && Publisher()->get_EnableCloudLoading();
}
bool QXGameInfo::EnableLockInPurchasing() {
    return Publisher() && Publisher()->get_EnableLockInPurchasing();
}
bool QXGameInfo::EnablePlayStoreReview() {
    return Publisher() && Publisher()->get_EnablePlayStoreReview();
}
bool QXGameInfo::EnableSocialPlatform() {
    return Publisher() && Publisher()->get_EnableSocialPlatform();
}
bool QXGameInfo::EnableShareSdk() { return Publisher() && Publisher()->get_EnableShareSdk(); }

int32_t QXGameInfo::LoginComponentId() {
    const auto* info = Publisher();
    if (!info) return 0;
    // The verifying id counts only when it is not 0: with a normal id of 3, a verifying id of 5
    // gives 5 and one of 0 still gives 3.
    if (Verifying() && info->get_VerifingLoginComponentId() != 0)
        return info->get_VerifingLoginComponentId();
    return info->get_LoginComponentId();
}

int32_t QXGameInfo::AnnouncementTemplateId() {
    const auto* info = Publisher();
    // An id of 0 counts as not set and yields the default template, as does a missing publisher.
    return info && info->get_AnnouncementTemplateId() != 0 ? info->get_AnnouncementTemplateId()
                                                           : DefaultAnnouncementTemplateId;
}

std::string QXGameInfo::ForceLang() {
    return Publisher() ? TextOrEmpty(Publisher()->get_ForceLang()) : "";
}

std::string QXGameInfo::DefaultLang() {
    const std::string lang = Publisher() ? TextOrEmpty(Publisher()->get_DefaultLang()) : "";
    // Callers always get a language here, whereas ForceLang answers an empty text when nothing is
    // forced.
    return lang.empty() ? DefaultLanguage : lang;
}

int32_t QXGameInfo::DataMonitorType() { return Publisher() ? Publisher()->get_MonitorType() : 0; }
std::string QXGameInfo::PrivacyTitle() {
    return Publisher() ? TextOrEmpty(Publisher()->get_PrivacyTitle()) : "";
}
std::string QXGameInfo::PrivacyContent() {
    return Publisher() ? TextOrEmpty(Publisher()->get_PrivacyContent()) : "";
}
std::string QXGameInfo::PrivacyLink() {
    return Publisher() ? TextOrEmpty(Publisher()->get_PrivacyLink()) : "";
}
bool QXGameInfo::DisableGuid() { return Publisher() && Publisher()->get_DisableGuid(); }

bool QXGameInfo::IsTestVersion() {
    const std::string test = Publisher() ? TextOrEmpty(Publisher()->get_TestVersion()) : "";
    // Without a test version nothing is compared. A version that makes the comparison throw is
    // logged and also answers false.
    if (test.empty()) return false;
    try {
        return AppVersion::Compare(SDKInfo::Instance().ClientVersion(), test) < 0;
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return false;
    }
}

bool QXGameInfo::EnableDeleteAccount() {
    if (Verifying()) return true;
    return Publisher() && Publisher()->get_EnableDeleteAccount();
}

bool QXGameInfo::EnableWarningAppInBackground() {
    return Publisher() && Publisher()->get_EnableWarningBackground();
}

bool QXGameInfo::EnableAliyunLogSerice() {
    const auto* info = Publisher();
    // The option has to be present as well as true, so the field's default alone cannot switch the
    // service on.
    return info && info->__isset.enableAliyunLogService && info->get_EnableAliyunLogService();
}

bool QXGameInfo::EnablePoco() {
    const auto* info = Publisher();
    return info && info->__isset.enablePoco && info->get_EnablePoco();
}

std::shared_ptr<std::vector<std::string>> QXGameInfo::ExtPermissions() {
    // Null when there is no publisher record, so callers have to test the pointer before going
    // through the list.
    return Publisher() ? Publisher()->get_ExtPermissions() : nullptr;
}

// Null unless the publisher sent a set that passed CheckedEndpointSet.
std::shared_ptr<QXGameInfo::QXURLItem> QXGameInfo::URL() { return state().url; }
std::shared_ptr<QXGameInfo::QXURLItem> QXGameInfo::VerfingURL() { return state().verifingUrl; }

int32_t& QXGameInfo::mAnnouncement() { return state().announcement; }

// Never waits for the network: the first query starts a HEAD request and answers 0, and later
// queries answer 0 until a result is in. A length of 99 then gives -1 and one of 100 gives 1.
int32_t QXGameInfo::AnnouncementState() {
    auto& s = state();
    if (s.announcement != 0 || s.announcementAsking) return s.announcement;
    std::vector<std::string> urls;
    try {
        auto current = URLMgr::Instance().Current();
        if (current && current->get_Announcement())
            urls = sdk::ParseURL(*current->get_Announcement());
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // With no address the asking flag stays unset, so the next query looks for addresses again.
    if (urls.empty()) return 0;
    // Raised before the request goes out; if it were raised afterwards, an answer delivered during
    // the call would leave it set and block later requests.
    s.announcementAsking = true;
    const int round = s.announcementRound;
    utility::QXHttpHelperV2::DoHead(urls, [round](int64_t length, const utility::HttpRequestPtr&,
                                                  const utility::HttpResponsePtr&) {
        auto& st = state();
        // Checked before the flag is touched, because after a reset a newer request may be
        // running, and clearing its flag would let a second one start beside it.
        if (round != st.announcementRound) return;
        st.announcementAsking = false;
        // No answer from any address (length -1) decides nothing: the next query asks again.
        if (length < 0) return;
        st.announcement = length < kAnnouncementMinLength ? -1 : 1;
    });
    return 0;
}

// This and the three accessors below return references into the shared state, so a write is seen
// by later readers at once and lasts until a static reset.
AppUpdateType& QXGameInfo::UpdateType() { return state().updateType; }
std::string& QXGameInfo::DownloadAppUrl() { return state().downloadAppUrl; }
bool& QXGameInfo::IsPatchApp() { return state().isPatchApp; }
int64_t& QXGameInfo::DownloadFileSize() { return state().downloadFileSize; }

}  // namespace qx
