#pragma once
// Shared pieces of the single-step row tests: records through the client's real response path
// into the routing table, and recording stand-ins for what the rows call.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "app/AppScreens.h"
#include "app/ClientLogHelper.h"
#include "app/tests/CallbackTestSupport.h"
#include "dispatch/Routes.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/updateserver/UpdateServer.h"
#include "ui/framework/DialogMgr.h"
#include "utility/HttpClient.h"

namespace qx::dispatch::tabletest {

namespace msg = com::tolvo::messages;

// Every call a stand-in saw, as text, in the order of the calls, across all stand-ins.
struct CallLog {
    std::vector<std::string> calls;
    void Note(std::string call) { calls.push_back(std::move(call)); }
};

// The dialog queue's appended items: template and data.
class DialogWatch final : public IDialogMonitor {
  public:
    std::vector<QXDialogItem> items;
    void OnAppendDialog(const QXDialogItem& item) override { items.push_back(item); }
    std::vector<int32_t> Components() const {
        std::vector<int32_t> out;
        for (const auto& i : items) out.push_back(i.componentId);
        return out;
    }
};

// The inputs of the game events a test listens to, in order.
class EventWatch {
  public:
    struct Seen {
        int32_t id;
        InputPtr input;
    };
    std::vector<Seen> seen;
    void Listen(int32_t id) {
        GameEventManager::Instance().Register(
            id, GameEventHandler(std::weak_ptr<const void>(owner_), [this, id](const InputPtr& in) {
                seen.push_back({id, in});
                return OutPtr{};
            }));
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> out;
        for (const auto& s : seen) out.push_back(s.id);
        return out;
    }

  private:
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);
};

// The dialog service as the game manager's tutorial set-up reaches it.
class RecordingAppDialogs final : public IAppDialogs {
  public:
    explicit RecordingAppDialogs(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void OpenDialog(const std::string&, std::function<void(bool)>, bool, int32_t,
                    int32_t) override {}
    void OpenAppUpdateDialog(int32_t, std::shared_ptr<msg::QXAPPInfo>, std::function<void(bool)>,
                             int32_t, int32_t) override {}
    void SetTopScenePriority(int32_t p) override {
        log_->Note("dialog threshold " + std::to_string(p));
    }
    void Pop() override { log_->Note("dialog pop"); }
    void OpenMessage(int32_t, bool, int32_t, int32_t) override {}
    void MobilePermissionDialog(int32_t, std::function<void(bool)>) override {}
    void ApplicationAgreementDialog(int32_t, std::function<void(bool)>) override {}

  private:
    std::shared_ptr<CallLog> log_;
};

class RecordingProbeRequests final : public IProbeRequests {
  public:
    explicit RecordingProbeRequests(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void SendDataCollectionRequest(std::shared_ptr<msg::DataCollectionRequest>) override {}
    void SendQX8_OpenPlatformRequest(int8_t reqType, int32_t platformId) override {
        log_->Note("open platform request " + std::to_string(reqType) + " " +
                   std::to_string(platformId));
    }
    void SendActiveDegreeRequest(int8_t, int32_t) override {}

  private:
    std::shared_ptr<CallLog> log_;
};

using callbacktest::ReportCatcher;

// The envelope routed by the table's row of its type.
inline void RouteEnvelope(const ResponseWrapper& rw) {
    const auto& routes = AllRoutes();
    auto it = routes.find(rw.responseType);
    ASSERT_NE(it, routes.end()) << "no row for " << rw.responseType;
    it->second(rw);
}
// The record written, framed and decoded as the server's response of `type`, then routed.
inline void Route(int16_t type, const thrift::Record& record) {
    const auto decoded = feed::Frame({{type, &record}});
    ASSERT_EQ(decoded.size(), 1u) << "type " << type << " did not decode";
    RouteEnvelope(*decoded.front());
}
// An envelope as it stands (no record, or a record the decoder would not have made).
inline void Route(int16_t type, std::shared_ptr<thrift::Record> record) {
    ResponseWrapper rw;
    rw.responseType = type;
    rw.response = std::move(record);
    RouteEnvelope(rw);
}

template <class I, class T>
std::shared_ptr<T> Install(std::shared_ptr<T> service) {
    QXServices::Instance().Regist<I>(std::static_pointer_cast<I>(service));
    return service;
}

class RowFixture : public ::testing::Test {
  protected:
    std::shared_ptr<testing::LogCapture> log = std::make_shared<testing::LogCapture>();
    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    std::shared_ptr<DialogWatch> dialogs = std::make_shared<DialogWatch>();
    EventWatch events;

    void SetUp() override {
        feed::UseContentResponseTypes();
        DialogMgr::Instance().Regist(dialogs);
    }
    void TearDown() override { DialogMgr::Instance().Unregist(dialogs); }
};

}  // namespace qx::dispatch::tabletest
