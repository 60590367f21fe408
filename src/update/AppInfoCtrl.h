#pragma once
// The application information document: fetched once over the current endpoint set and shared by
// everyone who asks while it is held (QXGameInfo::AppInfo).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "framework/QXSingleton.h"
#include "utility/HttpClient.h"

namespace qx {

class AppInfoCtrl : public QXSingleton<AppInfoCtrl> {
  public:
    using QXAPPInfo = QXGameInfo::QXAPPInfo;
    using Callback = std::function<void(bool success, std::shared_ptr<QXAPPInfo> info)>;

    // Answers at once from what is held, else queues onGet and starts a fetch unless one is out.
    void OnGetAppInfo(Callback onGet);
    void TryGetAppInfo();
    // Ends a fetch: every queued callback, first added first, gets the outcome.
    void OnGotAppInfo(bool isSucc, std::shared_ptr<QXAPPInfo> info);
    // The document's text as the record: none for an empty text, one that does not read, or one
    // that leaves a required member of the record unset.
    static std::shared_ptr<QXAPPInfo> ReadAppInfo(const std::string& text);
    // A success with a text that reads as the record.
    static bool OnCheckResponseAppInfo(const utility::HttpResponse& resp);
    // The URLs of the endpoint the fetch uses (appInfoV3, else appInfoV2 for a configuration main
    // version, else appInfo), empty when there is no endpoint set.
    static std::vector<std::string> EndpointUrls();

    bool SentReq() const { return sentReq_; }
    void OnSingletonReset() override;

  private:
    std::vector<Callback> onAppInfoGot_;
    bool sentReq_ = false;
    int round_ = 0;  // answers of a fetch begun before a reset are dropped
};

}  // namespace qx
