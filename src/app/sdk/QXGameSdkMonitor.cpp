/*
 * Forwards game events to the SDK bridge as an event id with up to five positional parameters. The
 * event methods first ask SDKInfo whether SDK monitoring is in use and send nothing otherwise.
 * OnTrackServer stands apart: it does not ask for that switch, goes out through enterUI instead of
 * SendSdkMonitor, and limits itself to one report in 24 hours by a time kept in the preferences.
 */
#include "app/sdk/QXGameSdkMonitor.h"

#include <chrono>

#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "app/sdk/SdkTime.h"
#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

using Args = QXGameSdkPlugin::Args;

// Names values by position: {orderId, "648"} becomes Param1 = orderId and Param2 = 648. A none
// keeps its place, so the values behind it do not shift. At most five values may be given, because
// the index into kNames is not checked.
Args Params(std::initializer_list<std::optional<std::string>> values) {
    static constexpr const char* kNames[] = {
        SdkConstant::MonitorEvent_Param1, SdkConstant::MonitorEvent_Param2,
        SdkConstant::MonitorEvent_Param3, SdkConstant::MonitorEvent_Param4,
        SdkConstant::MonitorEvent_Param5};
    Args args;
    size_t i = 0;
    for (const auto& value : values) args.insert_or_assign(kNames[i++], value);
    return args;
}

std::string Number(int64_t value) { return std::to_string(value); }

}  // namespace

QXGameSdkMonitor& QXGameSdkMonitor::Instance() {
    // Held by pointer so that a static reset can destroy the monitor and the next call can create
    // a new one. References taken before a reset are invalid after it.
    static std::unique_ptr<QXGameSdkMonitor> instance;
    static StaticResetRegistration reset([] { instance.reset(); });
    if (!instance) instance = std::make_unique<QXGameSdkMonitor>();
    return *instance;
}

// Sends without asking whether monitoring is in use; that check belongs to the calling methods.
void QXGameSdkMonitor::SendSdkMonitor(int32_t eventId, const std::optional<Args>& args) {
    QXGameSdkPlugin::monitor(eventId, args);
}

void QXGameSdkMonitor::OpenApplication() {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_OpenApp, std::nullopt);
}

void QXGameSdkMonitor::OnSetup() {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_Setup,
                       Params({QXDeviceInfo::DeviceUniqueIdentifier64()}));
}

void QXGameSdkMonitor::OnUpdateAppInfo() {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_UpdateRes, std::nullopt);
}

void QXGameSdkMonitor::OnAccountRegist() {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_AccountRegist, std::nullopt);
}

void QXGameSdkMonitor::OnAccountLogin() {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_AccountLogin, std::nullopt);
}

void QXGameSdkMonitor::OnEnterGameServ() {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_EnterGameServ, std::nullopt);
}

// Uses the same event id as OnEnterGameServ, but adds the server id as the first parameter.
void QXGameSdkMonitor::SetGameServer(int32_t serverId) {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_EnterGameServ, Params({Number(serverId)}));
}

void QXGameSdkMonitor::SetLevel(int32_t level) {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_UpgradeLevel, Params({Number(level)}));
}

void QXGameSdkMonitor::SetVipLevel(int32_t level) {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_UpgradeVipLevel, Params({Number(level)}));
}

// Only the order id and the amount are sent, in that order; the unnamed arguments are accepted and
// dropped.
void QXGameSdkMonitor::OnChargeRequest(int32_t amount, const std::optional<std::string>& orderId,
                                       const std::optional<std::string>&,
                                       const std::optional<std::string>&,
                                       const std::optional<std::string>&) {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_ChargeRequest, Params({orderId, Number(amount)}));
}

void QXGameSdkMonitor::OnChargeResult(int32_t amount, int32_t goodsId,
                                      const std::optional<std::string>& orderId, bool success,
                                      const std::optional<std::string>&,
                                      const std::optional<std::string>& productId,
                                      const std::optional<std::string>& productName) {
    if (!SDKInfo::Instance().UseSdkMonitor()) return;
    // Success and failure differ only in the event id. The parameters run goods id, amount, order
    // id, product id, product name, so the amount is second here as in OnChargeRequest, but the
    // order id is third.
    SendSdkMonitor(
        success ? SdkConstant::MonitorEvent_ChargeSucc : SdkConstant::MonitorEvent_ChargeError,
        Params({Number(goodsId), Number(amount), orderId, productId, productName}));
}

// The event goes out without parameters, so the SDK learns of the cancellation but not of the
// order concerned.
void QXGameSdkMonitor::OnChargeCancel(int32_t, int32_t, const std::optional<std::string>&,
                                      const std::optional<std::string>&) {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_ChargeCancel, std::nullopt);
}

void QXGameSdkMonitor::OnReward(int32_t, const std::optional<std::string>&) {
    if (SDKInfo::Instance().UseSdkMonitor())
        SendSdkMonitor(SdkConstant::MonitorEvent_Reward, std::nullopt);
}

void QXGameSdkMonitor::OnTrackServer() {
    try {
        const std::string last = utility::Prefs::GetString(TrackTimeKey, "");
        // EveryTimePublisher skips the time limit, and an empty value means that no report has
        // been stored yet.
        if (SDKInfo::Instance().Publisher() != EveryTimePublisher && !last.empty()) {
            const auto now = std::chrono::system_clock::now();
            if (auto when = sdk::ParseLocalTime(last)) {
                // A stored time ahead of the clock (the clock was set back) would hold the
                // report until then; it counts as no report.
                if (*when <= now && now - *when < std::chrono::hours(24)) return;
            } else {
                // Unreadable: the report goes out and the value is replaced, or it would
                // never go out again.
                XLogger::LogWarning("The last server report's time cannot be read: " + last);
            }
        }
        // Keys and values are matched by position, so an entry added to or moved in one list needs
        // the same change in the other.
        const std::vector<std::string> keys{"s_u", "c_d", "c_v", "c_p_n", "u_a"};
        auto& sdk = SDKInfo::Instance();
        const std::vector<std::optional<std::string>> values{
            QXUserInfo::GameServerHost() + ":" + std::to_string(QXUserInfo::GameServerPort()),
            QXDeviceInfo::DeviceUniqueIdentifier64(), sdk.ClientVersion(), sdk.PackageName(),
            QXUserInfo::UserName()};
        QXGameSdkPlugin::enterUI(SdkConstant::EnterUIType_ThirdPartyLogService, keys, values);
        // Stored only after enterUI has returned: if that call throws, the old time stays and the
        // next call tries again.
        utility::Prefs::SetString(TrackTimeKey, sdk::LocalTimeNow());
    } catch (const std::exception& e) {
        // Failures end here in the log, so a failed report does not disturb the caller.
        XLogger::LogException(e);
    }
}

}  // namespace qx
