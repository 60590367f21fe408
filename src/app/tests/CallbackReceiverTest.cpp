#include <gtest/gtest.h>

#include <any>
#include <string>

#include "app/callbacks/QXGameSdkCallback.h"
#include "app/callbacks/QXGameSdkCallbackHandler.h"
#include "app/probes/QXMemoryMonitor.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/CallbackTestSupport.h"
#include "device/SdkPeer.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "network/ResponseParseHelper.h"
#include "testing/EngineSteps.h"

namespace qx {
namespace {

struct MemorySink : ISignalReciever {
    std::vector<QXDeviceMonitorInfo> reports;
    MemorySink() { QXSimpleEvent::Instance().Add(this, QXSimpleEvent::DeviceMemoryReport); }
    ~MemorySink() override {
        if (QXSimpleEvent::HasInstance())
            QXSimpleEvent::Instance().Remove(this, QXSimpleEvent::DeviceMemoryReport);
    }
    void OnHandleSignal(const std::any& value) override {
        if (auto* info = std::any_cast<QXDeviceMonitorInfo>(&value)) reports.push_back(*info);
    }
};

class CallbackReceiverTest : public ::testing::Test {
  protected:
    // The callback object as the bridge makes it: found by name, the receiver added by name.
    engine::Ref<QXGameSdkCallback> MakeReceiver() {
        QXGameSdkCallback::Register();
        auto go = engine::GameObject::Create("SDKCallback");
        go->AddComponent(QXGameSdkCallback::TypeName);
        return go->GetComponent<QXGameSdkCallback>();
    }

    apptest::AppFixture app;
    callbacktest::Seams seams;
    std::shared_ptr<apptest::LogCapture> log = apptest::CaptureLog();
};

TEST_F(CallbackReceiverTest, MemoryReportsOfTwoIntegersGoOnTheEvent) {
    auto receiver = MakeReceiver();
    ASSERT_TRUE(receiver);
    MemorySink sink;
    struct Case {
        std::string text;
        bool sent;
        int64_t max, used;
    };
    const Case cases[] = {
        {"12345,678", true, 12345, 678},
        {"9223372036854775807,0", true, INT64_MAX, 0},
        {"12345", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"a,b", false, 0, 0},
        {"12x,5", false, 0, 0},
        {",", false, 0, 0},
        {"", false, 0, 0},
        {"99999999999999999999,1", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sink.reports.clear();
        engine::GameObject::Find("SDKCallback")->SendMessage("OnDevMemMonitor", c.text);
        ASSERT_EQ(sink.reports.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        EXPECT_EQ(sink.reports[0].max, c.max);
        EXPECT_EQ(sink.reports[0].used, c.used);
        EXPECT_EQ(receiver->info.max, c.max);
        EXPECT_EQ(receiver->strs.size(), 2u);
    }
}

TEST_F(CallbackReceiverTest, JavaSideMessagesReachTheHandlerBetweenFrames) {
    QXServices::Instance().Regist<ISDKCallback>(QXGameSdkCallbackHandler::InstancePtr());
    MakeReceiver();
    MemorySink sink;
    device::SdkPeer::Send(device::SdkMessage::Callback("CallExit", 10));
    device::SdkPeer::Send(device::SdkMessage::MemoryReport(4096, 1024));
    EXPECT_TRUE(seams.game->calls.empty()) << "nothing arrives inside the call";
    ASSERT_TRUE(testing::StepUntil([&] { return !sink.reports.empty(); }, 10));
    EXPECT_EQ(seams.game->calls, std::vector<std::string>{"ProcessBackKey"});
    EXPECT_EQ(sink.reports[0].used, 1024);
}

TEST_F(CallbackReceiverTest, WithoutHandlerTheMessageIsLostAndNotQuoted) {
    auto receiver = MakeReceiver();
    receiver->OnGameSdkCallback(
        "{\"callbackType\":\"Login\",\"code\":100,\"data\":\"{\\\"password\\\":\\\"tok-SECRET\\\"}"
        "\"}");
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 1);
    EXPECT_FALSE(log->Contains("SECRET")) << log->All();
    EXPECT_TRUE(seams.requests->logins.empty());
}

TEST_F(CallbackReceiverTest, NotesItsWakingAndDestruction) {
    engine::Debug::ClearEntries();
    auto receiver = MakeReceiver();
    engine::DestroyImmediate(engine::Ref<engine::Object>(&receiver->gameObject()));
    auto notes = engine::Debug::Messages(engine::LogType::Log);
    int awake = 0, destroyed = 0;
    for (const auto& n : notes) {
        awake += n.find("QXGameSdkCallback Awake") != std::string::npos;
        destroyed += n.find("QXGameSdkCallback OnDestroy") != std::string::npos;
    }
    EXPECT_EQ(awake, 1);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace qx
