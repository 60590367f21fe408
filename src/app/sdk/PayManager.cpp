/*
 * Starts purchases in two ways. Recharge checks the payment state and leaves the order to the SDK,
 * while PayOrder builds the order itself: it collects the fields, signs them, adds the unsigned
 * extras and posts the result. The service's answer is completed with the posted fields and handed
 * to the SDK's pay. Field sets pass through Masked before they are logged, because they carry the
 * pay token.
 */
#include "app/sdk/PayManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/AppPlayer.h"
#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "app/sdk/SdkURLs.h"
#include "framework/QXConfigure.h"
#include "framework/XLogger.h"
#include "netrecords/QXURL.h"
#include "utility/QXDigests.h"
#include "utility/QXHttpHelperV2.h"

namespace qx {
namespace {

std::string Lower(std::string text) {
    // The character goes in as unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. `what` must not be empty, or the loop would not end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Keys whose values never reach a log.
bool IsSecretKey(const std::string& key) {
    const std::string k = Lower(key);
    // Matching any part of the lowered key also covers compound names: "PayToken" becomes
    // "paytoken" and is caught by "token".
    for (const char* word : {"token", "password", "secret", "session"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

PayManager::Fields Masked(const PayManager::Fields& fields) {
    PayManager::Fields shown;
    for (const auto& [key, value] : fields)
        shown.insert_or_assign(key, IsSecretKey(key) && !value.empty() ? "***" : value);
    // An empty secret stays empty, so the log still shows that the value was absent.
    return shown;
}

void LockOverlay() {
    if (auto overlay = app::Seam<IAppLoadingOverlay>("The purchase lock"))
        overlay->LockByPurchase();
}

}  // namespace

int32_t PayManager::PayState() {
    // The first record that exists decides alone: a publisher state of 1 means open even if the
    // application record says 2.
    if (auto publisher = QXGameInfo::PublisherExtraInfo()) return publisher->get_PayState();
    if (auto app = QXGameInfo::AppInfo()) return app->get_Pay();
    return SDKInfo::GetPayState();
}

void PayManager::Recharge(int32_t amount, int32_t goodsId, int32_t shopId) {
    // Checked before the overlay is locked, so the message does not appear behind a purchase lock.
    if (PayState() == ClosedPayState) {
        if (auto dialogs = app::Seam<IAppDialogs>("The payment-closed message"))
            dialogs->OpenMessage(NotOpenTextId, true, MessageComponentId, DialogPriority);
        return;
    }
    if (QXGameInfo::EnableLockInPurchasing()) LockOverlay();
    QXGameSdkPlugin::payOrder(amount, goodsId, shopId, std::nullopt);
}

std::string PayManager::format(const Fields& fields) {
    // Sorts a copy and leaves the caller's order alone. The comparison is by bytes, so upper-case
    // keys come before lower-case ones; b=2 and a=1 give "a=1&b=2".
    std::vector<std::pair<std::string, std::string>> sorted(fields.begin(), fields.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [key, value] : sorted) text.append(key).append("=").append(value).append("&");
    // Removes the last "&"; the check is needed because pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    text = ReplaceAll(text, "\\+", "%20");
    return ReplaceAll(text, "\\*", "%2A");
}

std::string PayManager::LogText(const Fields& fields) {
    std::string text;
    // Keeps the order of the fields, unlike format, so the log shows them as they were put
    // together.
    for (const auto& [key, value] : Masked(fields))
        text.append(text.empty() ? "" : "&").append(key).append("=").append(value);
    return text;
}

void PayManager::PayOrder(int32_t amount, int32_t goodsId, int32_t shopId) {
    // The payment state is not asked here, unlike in Recharge.
    LockOverlay();
    auto& sdk = SDKInfo::Instance();
    Fields fields;
    fields.insert_or_assign(SdkConstant::Tag_GameId, Lower(QXConfigure::ProjectNickName()));
    fields.insert_or_assign(SdkConstant::Tag_Publisher, std::to_string(sdk.Publisher()));
    fields.insert_or_assign(SdkConstant::Tag_Account, std::to_string(QXUserInfo::AccountId()));
    fields.insert_or_assign(SdkConstant::Tag_AccountName, QXUserInfo::UserName());
    fields.insert_or_assign(SdkConstant::Tag_ServerId, std::to_string(QXUserInfo::GameServerId()));
    fields.insert_or_assign(SdkConstant::Tag_UserId, std::to_string(QXUserInfo::GameUserId()));
    fields.insert_or_assign(SdkConstant::Tag_OpenUserId, sdk.OpenUserId());
    fields.insert_or_assign(SdkConstant::TAG_Amount, std::to_string(amount));
    fields.insert_or_assign(SdkConstant::TAG_GoodsId, std::to_string(goodsId));
    fields.insert_or_assign(SdkConstant::TAG_ShopId, std::to_string(shopId));
    fields.insert_or_assign(SdkConstant::Tag_PayExtra, std::string());
    fields.insert_or_assign(SdkConstant::Tag_PayVersion, SdkConstant::PayVersionValue);
    fields.insert_or_assign(SdkConstant::Tag_PayToken,
                            app::player::Text(IAppPlayer::payToken).value_or(std::string()));
    fields.insert_or_assign(SdkConstant::Tag_PlayerLevel,
                            std::to_string(app::player::I32(IAppPlayer::playerLevel)));
    fields.insert_or_assign(SdkConstant::Tag_VipLevel,
                            std::to_string(app::player::I32(IAppPlayer::vipLvl)));
    fields.insert_or_assign(SdkConstant::Tag_Gold,
                            std::to_string(app::player::I32(IAppPlayer::gold)));

    // The signature covers exactly the fields set so far. A field added above this line changes
    // the signed text, and the service has to expect it; the signature itself, the SDK extras and
    // the package name stay outside.
    const std::string sign = format(fields);
    // The sign text holds the pay token: only its masked form is logged.
    XLogger::Log("PayOrder sign [" + format(Masked(fields)) + "]");
    fields.insert_or_assign(SdkConstant::TAG_PaySign, utility::Digests::Security::MD5::Get(sign));
    for (const auto& [key, value] : sdk.SdkExtraDict) fields.insert_or_assign(key, value);
    // Set after the extras, so the package name holds even if an extra uses the same key.
    fields.insert_or_assign(SdkConstant::Tag_PackageName, sdk.PackageName());
    XLogger::Log("PayOrder fields [" + LogText(fields) + "]");

    const auto urls = SDKInfo::GetPayOrderPostURLs();
    if (urls.empty()) {
        XLogger::LogError("PayOrder: no order address");
        return;
    }
    utility::QXHttpHelperV2::PostData post;
    for (const auto& [key, value] : fields) post.insert_or_assign(key, value);
    utility::QXHttpHelperV2::DoPost(
        urls, post,
        [fields](bool ok, const utility::HttpRequestPtr& request,
                 const utility::HttpResponsePtr& response) {
            if (!ok) {
                XLogger::LogError(
                    "PayOrder failed: " + (request ? request->ErrorMessage : std::string()) +
                    (response ? " (HTTP " + std::to_string(response->StatusCode) + ")"
                              : std::string()));
                return;
            }
            const std::string body = response ? response->Data : std::string();
            QXGameSdkPlugin::Args answer;
            try {
                // A parse error throws, as do the two checks below, so each kind of bad answer
                // ends in the same catch. A missing response gives an empty body and fails here
                // too.
                auto j = nlohmann::ordered_json::parse(body);
                if (!j.is_object()) throw std::runtime_error("not an object");
                for (const auto& [key, value] : j.items()) {
                    // One value that is not a text rejects the whole answer: with {"id": 12}
                    // nothing is handed to the SDK.
                    if (!value.is_string()) throw std::runtime_error(key + " is no text");
                    answer.insert_or_assign(key, value.get<std::string>());
                }
            } catch (const std::exception& e) {
                XLogger::LogError(std::string("PayOrder: the order service's answer is no JSON "
                                              "object of texts: ") +
                                  e.what());
                return;
            }
            Fields shown;
            for (const auto& [key, value] : answer) shown.insert_or_assign(key, value.value_or(""));
            XLogger::Log("PayOrder answer [" + LogText(shown) + "]");
            for (const auto& [key, value] : fields)
                if (!answer.contains(key)) answer.insert_or_assign(key, value);
            Fields handed;
            for (const auto& [key, value] : answer)
                handed.insert_or_assign(key, value.value_or(""));
            XLogger::Log("PayOrder hands the order to the SDK [" + LogText(handed) + "]");
            QXGameSdkPlugin::pay(answer);
        },
        [](const utility::HttpRequestPtr& request) {
            // Connecting and the request as a whole each get the limit of 5000 ms.
            request->ConnectTimeout = std::chrono::milliseconds(OrderTimeoutMs);
            request->Timeout = std::chrono::milliseconds(OrderTimeoutMs);
        });
}

}  // namespace qx
