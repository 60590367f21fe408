/*
 * Puts recorders behind the process-wide services that goto lists and the dialog queue call, so a
 * test can run them without real screens, network or platform. GotoFixture registers the recorders
 * before each test, together with a request table of one row and a fresh constants dictionary.
 * Loads are not answered on the spot: Stack keeps their callbacks, and the test calls them later
 * with a screen, a host or null. That lets a test look at the state while a load is still waiting.
 */
#pragma once
// Our own seams for goto lists and the dialog queue: a screen stack that hands out recording
// screens and a recording dialog host when the test says so, a guide registry, platform actions,
// and the request table and constants the lists use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "framework/QXServices.h"
#include "netrecords/RequestItem.h"
#include "netrecords/RequestItemList.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "network/tests/TableFiles.h"
#include "protocol/ConfirmmationRequest.h"
#include "protocol/ConfirmmationResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoSeams.h"

namespace qx::gototest {

namespace msg = com::tolvo::messages;

// Request type of the test requests: a record every request table of the client names.
constexpr int16_t kRequestType = 27;

// A request is JSON text held inside JSON, which is why the inner quotes are escaped, and its type
// 27 must stay equal to kRequestType. A test that puts the result into a command has to quote it
// once more, for example with nlohmann's dump.
inline std::string Request(int targetId) {
    return R"({"requestType":27,"request":"{\"reqType\":1,\"ischecked\":false,\"targetID\":)" +
           std::to_string(targetId) + R"(}"})";
}

// Notes the list, the index and the finish callback but runs nothing. The test plays the screen's
// part by passing them to GotoRunner::HandleGoto with the next index.
struct RecordedScreen : IGotoScreen {
    struct Call {
        QXGotoCmdListPtr data;
        int32_t index = 0;
        std::function<void()> onFinish;
    };
    std::vector<Call> calls;
    void Goto(const QXGotoCmdListPtr& data, int32_t index,
              std::function<void()> onFinish) override {
        calls.push_back({data, index, std::move(onFinish)});
    }
};

// Holds the callback of each opened dialog, so the test decides when it is told, and with true or
// false.
struct RecordedHost : IDialogHost {
    struct Open {
        QXDialogItemPtr item;
        std::function<void(bool)> onLoaded;
    };
    std::vector<Open> opens;
    void OpenDialog(const QXDialogItemPtr& item, std::function<void(bool)> onLoaded) override {
        opens.push_back({item, std::move(onLoaded)});
    }
};

struct Stack : IGotoSceneStack {
    std::vector<int32_t> loads;
    std::vector<std::function<void(IGotoScreen*)>> pendingScreens;
    int hostLoads = 0;
    std::vector<std::function<void(IDialogHost*)>> pendingHosts;
    std::function<void(int32_t)> onLoad;  // may throw
    void LoadAsync(int32_t id, std::function<void(IGotoScreen*)> onLoaded) override {
        loads.push_back(id);
        // Runs after the id is noted and before the callback is kept. If it throws, the id stands
        // in loads but pendingScreens has no entry for it, so the two lists no longer match by
        // index.
        if (onLoad) onLoad(id);
        pendingScreens.push_back(std::move(onLoaded));
    }
    void LoadDialogHost(std::function<void(IDialogHost*)> onLoaded) override {
        ++hostLoads;
        pendingHosts.push_back(std::move(onLoaded));
    }
    // Answers the oldest waiting host load.
    void AnswerHost(IDialogHost* host) {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_FALSE(pendingHosts.empty());
        // The callback leaves the queue before it runs, because an answer may start another host
        // load, which appends to the same vector.
        auto answer = std::move(pendingHosts.front());
        pendingHosts.erase(pendingHosts.begin());
        answer(host);
    }
};

// Every press succeeds, so a list is not stopped by the guide.
struct Guide : IGotoGuide {
    std::vector<int32_t> presses;
    bool PressFunction(int32_t guideId) override {
        presses.push_back(guideId);
        return true;
    }
};

// Calls are kept as the method's name and its arguments, as in "Recharge 6 12 0", so one
// comparison checks kind, values and order.
struct Actions : IGotoActions {
    std::vector<std::string> calls;
    void Recharge(int32_t amount, int32_t goodsId, int32_t shopId) override {
        calls.push_back("Recharge " + std::to_string(amount) + " " + std::to_string(goodsId) + " " +
                        std::to_string(shopId));
    }
    void OpenWeb(const std::string& url) override { calls.push_back("OpenWeb " + url); }
    void ExitGame() override { calls.push_back("ExitGame"); }
    void OpenUrl(const std::string& url) override { calls.push_back("OpenUrl " + url); }
    void EnterSdkUI(const std::string& info) override { calls.push_back("EnterSdkUI " + info); }
};

// The requests NetMgr is handed, as their target ids.
struct SentRequests : IMonitor {
    std::vector<int32_t> targets;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto record = std::dynamic_pointer_cast<msg::ConfirmmationRequest>(rw.request);
        // A request of another class is kept as -1, so it still counts as sent.
        targets.push_back(record ? record->get_TargetID() : -1);
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// UseConstants stores it under id 500300, so tests can encipher with it directly and compare with
// the codec's result.
constexpr const char* kKey = "TestKey0123";

// Tables from a folder of table files (the built content), or none.
struct FolderVersions : IVersionManager {
    std::shared_ptr<nettest::TableFiles> files;
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& type) override {
        // Without files every table comes back as null.
        return files ? files->OnLoadThrfitData(name, type) : nullptr;
    }
};

// The provider's lambda shares ownership of the fake, which therefore lives until another provider
// takes its place, even after the fixture is gone.
inline std::shared_ptr<FolderVersions> InstallVersions(std::shared_ptr<nettest::TableFiles> files) {
    auto versions = std::make_shared<FolderVersions>();
    versions->files = std::move(files);
    IVersionManager::SetProvider([versions] { return versions; });
    return versions;
}

// Installs the fakes, the request table and the constants.
class GotoFixture : public ::testing::Test {
  protected:
    // Starts with no table files, so what the lists read comes from the request table and the
    // constants set here.
    void SetUp() override {
        versions_ = InstallVersions(nullptr);
        auto& services = QXServices::Instance();
        services.Regist<IGotoSceneStack>(stack_);
        services.Regist<IGotoGuide>(guide_);
        services.Regist<IGotoActions>(actions_);
        // The table knows type 27 alone; a request of another type, such as 999, cannot be built
        // from it.
        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
        items->insert_or_assign(kRequestType,
                                std::make_shared<msg::RequestItem>(
                                    kRequestType, "com.tolvo.messages.ConfirmmationRequest"));
        RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
        NetMgr::Instance().Regist(sent_);
        UseConstants(kKey);
    }
    // Each test has its own recorder, so the old one has to leave NetMgr before the next is
    // registered.
    void TearDown() override { NetMgr::Instance().Unregist(sent_); }

    // Replaces the whole dictionary. An empty key leaves out entry 500300 altogether, which is how
    // a test gets constants without a key.
    static void UseConstants(const std::string& key) {
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        if (!key.empty()) texts->insert_or_assign(500300, key);
        texts->insert_or_assign(50001, "Payment is not open");
        dict->set_StrDicts(texts);
        auto prompts = std::make_shared<OrderedMap<int32_t, std::string>>();
        // Gives the kinds 3 to 7 a prompt that names its number, so a test can tell which was
        // used: kind 6 with the message "u" reads "kind 6 u?".
        for (int kind = 3; kind <= 7; ++kind)
            prompts->insert_or_assign(kind, "kind " + std::to_string(kind) + " {0}?");
        auto maps = std::make_shared<
            OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
        maps->insert_or_assign(500301, prompts);
        dict->set_StrDDicts(maps);
        ConstDict::Instance().data = dict;
    }

    std::shared_ptr<FolderVersions> versions_;
    std::shared_ptr<Stack> stack_ = std::make_shared<Stack>();
    std::shared_ptr<Guide> guide_ = std::make_shared<Guide>();
    std::shared_ptr<Actions> actions_ = std::make_shared<Actions>();
    std::shared_ptr<SentRequests> sent_ = std::make_shared<SentRequests>();
};

}  // namespace qx::gototest
