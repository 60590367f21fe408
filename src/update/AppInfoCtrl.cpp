#include "update/AppInfoCtrl.h"

#include <exception>

#include "app/AppURLs.h"
#include "framework/XLogger.h"
#include "network/URLMgr.h"
#include "thrift/Protocol.h"
#include "update/InstalledFiles.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXJsonRecord.h"

namespace qx {

namespace {

std::shared_ptr<QXGameInfo::QXAPPInfo> ReadInfo(const std::string& text) {
    return AppInfoCtrl::ReadAppInfo(text);
}

}  // namespace

std::shared_ptr<AppInfoCtrl::QXAPPInfo> AppInfoCtrl::ReadAppInfo(const std::string& text) {
    if (text.empty()) return nullptr;
    auto info = utility::RecordFromJson<QXAPPInfo>(text, false);
    if (!info) return nullptr;
    // The JSON reader leaves a required member of a nested record unset when the document lacks
    // it; such a record is not the document's record.
    try {
        (void)thrift::Serialize(*info);
    } catch (const thrift::TProtocolException& e) {
        XLogger::LogError(std::string("The application information is incomplete: ") + e.what());
        return nullptr;
    }
    return info;
}

void AppInfoCtrl::OnGetAppInfo(Callback onGet) {
    if (auto held = QXGameInfo::AppInfo()) {
        if (onGet) onGet(true, held);
        return;
    }
    if (onGet) onAppInfoGot_.push_back(std::move(onGet));
    if (!sentReq_) TryGetAppInfo();
}

std::vector<std::string> AppInfoCtrl::EndpointUrls() {
    auto current = URLMgr::Instance().Current();
    if (!current) return {};
    std::shared_ptr<com::tolvo::messages::QXURL> endpoint;
    if (current->get_AppInfoV3())
        endpoint = current->get_AppInfoV3();
    else if (!QXGameInfo::ConfigurationMainVersion().empty() && current->get_AppInfoV2())
        endpoint = current->get_AppInfoV2();
    else
        endpoint = current->get_AppInfo();
    if (!endpoint) return {};
    return app::ExpandURL(*endpoint);
}

void AppInfoCtrl::TryGetAppInfo() {
    std::vector<std::string> urls;
    try {
        urls = EndpointUrls();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    if (urls.empty()) {
        XLogger::LogError("AppInfoCtrl: the endpoint set has no application information URL");
        OnGotAppInfo(false, nullptr);
        return;
    }
    sentReq_ = true;
    const int round = round_;
    utility::QXHttpHelperV2::DoGet(urls, [round](bool ok, const utility::HttpRequestPtr&,
                                                 const utility::HttpResponsePtr& resp) {
        if (!HasInstance()) return;
        auto& self = Instance();
        if (self.round_ != round) return;
        std::shared_ptr<QXAPPInfo> info;
        if (ok && resp && resp->IsSuccess()) info = ReadInfo(resp->Data);
        if (!info) {
            self.OnGotAppInfo(false, nullptr);
            return;
        }
        QXGameInfo::SetAppInfo(info);
        // The information may have set up the logger the start-up's repair waited for.
        FlushDownloadNotes();
        self.OnGotAppInfo(true, QXGameInfo::AppInfo());
    });
}

void AppInfoCtrl::OnGotAppInfo(bool isSucc, std::shared_ptr<QXAPPInfo> info) {
    auto waiting = std::move(onAppInfoGot_);
    onAppInfoGot_.clear();
    sentReq_ = false;
    for (auto& callback : waiting) callback(isSucc, info);
}

bool AppInfoCtrl::OnCheckResponseAppInfo(const utility::HttpResponse& resp) {
    return resp.IsSuccess() && ReadInfo(resp.Data) != nullptr;
}

void AppInfoCtrl::OnSingletonReset() {
    onAppInfoGot_.clear();
    sentReq_ = false;
    ++round_;
}

}  // namespace qx
