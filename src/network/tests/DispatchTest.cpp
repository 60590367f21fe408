#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/LoginResponse.h"
#include "protocol/ServerResponse.h"
#include "thrift/RecordInfo.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

struct Handler final : IResponseParser {
    Handler(std::string n, std::vector<std::string>& log) : name(std::move(n)), seen(log) {}
    void OnParseResponse(ResponseWrapper& rw) override {
        seen.push_back(name);
        if (onCall) onCall(rw);
    }
    std::string name;
    std::vector<std::string>& seen;
    std::function<void(ResponseWrapper&)> onCall;
};

TEST(ResponseParseHelperTest, HandlersRunLastFirstAndMayLeaveDuringTheWalk) {
    std::vector<std::string> seen;
    Handler a("a", seen), b("b", seen), c("c", seen);
    auto& table = ResponseParseHelper::Instance();
    table.Regist(5, &a);
    table.Regist(5, &b);
    table.Regist(5, &b);
    table.Regist(5, &c);
    table.Regist(6, &a);
    ResponseWrapper rw;
    rw.responseType = 5;
    // c leaves during its own call; b removes a, which was still to come.
    c.onCall = [&](ResponseWrapper&) { table.Unregist(5, &c); };
    b.onCall = [&](ResponseWrapper&) { table.Unregist(5, &a); };
    table.OnParse(rw);
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b"}));
    seen.clear();
    table.OnParse(rw);
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    table.Unregist(5, &b);
    EXPECT_TRUE(table.HasList(5));
    EXPECT_EQ(table.Handlers(6).size(), 1u);
    table.Unregist(7, &a);  // no list: ignored
}

struct Receiver final : ISignalReciever {
    std::vector<std::string> got;
    std::function<void()> onCall;
    void OnHandleSignal(const std::any& value) override {
        if (auto r = std::any_cast<TBasePtr>(&value))
            got.push_back((*r)->GetInfo().name);
        else if (auto n = std::any_cast<int>(&value))
            got.push_back(std::to_string(*n));
        if (onCall) onCall();
    }
};

TEST(SignalHubTest, RecordsReachTheReceiversOfTheirOwnClass) {
    Receiver login, server, twice;
    auto& hub = QXSimpleSignals::Instance();
    hub.Add(&login, typeid(msg::LoginResponse));
    hub.Add(&server, typeid(msg::ServerResponse));
    hub.Add(&twice, typeid(msg::LoginResponse));
    hub.Add(&twice, typeid(msg::LoginResponse));
    TBasePtr record = std::make_shared<msg::LoginResponse>(1, 2);
    hub.SendRecord(record);
    hub.SendRecord(nullptr);
    EXPECT_EQ(login.got, (std::vector<std::string>{"LoginResponse"}));
    EXPECT_TRUE(server.got.empty());
    EXPECT_EQ(twice.got.size(), 2u);
    hub.Remove(&twice, typeid(msg::LoginResponse));
    EXPECT_EQ(hub.Count(typeid(msg::LoginResponse)), 2u);
    hub.SendValue(7);
    hub.OnSingletonRelease();
    EXPECT_EQ(hub.Count(typeid(msg::LoginResponse)), 0u);
}

TEST(SignalHubTest, EventCodesCarryValuesLastRegisteredFirst) {
    std::vector<std::string> order;
    Receiver a, b;
    a.onCall = [&] { order.push_back("a"); };
    b.onCall = [&] { order.push_back("b"); };
    auto& events = QXSimpleEvent::Instance();
    events.Add(&a, QXSimpleEvent::DeviceMemoryReport);
    events.Add(&b, QXSimpleEvent::DeviceMemoryReport);
    events.Send(QXSimpleEvent::DeviceMemoryReport, std::any(3));
    events.Send(99, std::any(1));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.got, (std::vector<std::string>{"3"}));
}

struct Listener : std::enable_shared_from_this<Listener> {
    std::vector<std::string>* log = nullptr;
    std::string name;
    OutPtr On(const InputPtr& in) {
        log->push_back(name + ":" + std::to_string(in ? in->GetParam<int>(0) : -1));
        return std::make_shared<OutEventParam>(std::vector<std::any>{name});
    }
};

std::shared_ptr<Listener> MakeListener(std::string name, std::vector<std::string>& log) {
    auto l = std::make_shared<Listener>();
    l->name = std::move(name);
    l->log = &log;
    return l;
}

GameEventHandler HandlerOf(const std::shared_ptr<Listener>& l) {
    return GameEventHandler::Bind<&Listener::On>(l);
}

InputPtr Input(int v) { return std::make_shared<InputEventParam>(std::vector<std::any>{v}); }

TEST(GameEventManagerTest, HandlersRunFirstRegisteredFirstWithTheirOutputs) {
    std::vector<std::string> log, outs;
    auto a = MakeListener("a", log), b = MakeListener("b", log), c = MakeListener("c", log);
    auto& bus = GameEventManager::Instance();
    bus.Register(GameEventConst::ADD_HINT, HandlerOf(a));
    bus.Register(GameEventConst::ADD_HINT, HandlerOf(b));
    bus.Register(GameEventConst::ADD_HINT, HandlerOf(a));  // refused: already registered
    bus.Register(GameEventConst::ADD_HINT, HandlerOf(c));
    EXPECT_TRUE(bus.Dispatch(GameEventConst::ADD_HINT, Input(1), [&](const OutPtr& out) {
        outs.push_back(out->GetParam<std::string>(0));
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
    EXPECT_EQ(outs, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(bus.Dispatch(GameEventConst::MAINUI_VISIBLE, Input(1)));
    EXPECT_EQ(Input(1)->GetParam<int>(1), 0);
}

TEST(GameEventManagerTest, KeptInputsReachLateHandlersAndSurviveClear) {
    std::vector<std::string> log;
    auto a = MakeListener("a", log), r = MakeListener("r", log);
    auto& bus = GameEventManager::Instance();
    EXPECT_FALSE(bus.Dispatch(GameEventConst::CHANGE_RETURN_ICON, Input(4), nullptr, true));
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    EXPECT_EQ(log, (std::vector<std::string>{"a:4", "a:4"}));
    bus.Register(GameEventConst::General_ResetEquip, HandlerOf(r), true);
    bus.OnSingletonReset();
    log.clear();
    EXPECT_FALSE(bus.Dispatch(GameEventConst::CHANGE_RETURN_ICON, Input(5)));
    EXPECT_TRUE(bus.Dispatch(GameEventConst::General_ResetEquip, Input(6)));
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    EXPECT_EQ(log, (std::vector<std::string>{"r:6", "a:4"}));
    bus.UnAllRegister(GameEventConst::CHANGE_RETURN_ICON);
    log.clear();
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    EXPECT_TRUE(log.empty());
}

TEST(GameEventManagerTest, ChangesDuringADispatchKeepTheOrder) {
    std::vector<std::string> log;
    auto a = MakeListener("a", log), b = MakeListener("b", log), c = MakeListener("c", log),
         late = MakeListener("late", log);
    auto& bus = GameEventManager::Instance();
    const int id = GameEventConst::NOTICE_BUBBLE;
    bus.Register(id, HandlerOf(a));
    // b removes a (already run) and itself, and adds a late handler, which still runs.
    bus.Register(id, GameEventHandler(
                         std::weak_ptr<const void>(b),
                         [&](const InputPtr&) -> OutPtr {
                             log.push_back("b");
                             bus.UnRegister(id, HandlerOf(a));
                             bus.Register(id, HandlerOf(late));
                             return nullptr;
                         },
                         &log));
    bus.Register(id, HandlerOf(c));
    EXPECT_TRUE(bus.Dispatch(id, Input(2)));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b", "c:2", "late:2"}));
    log.clear();
    EXPECT_TRUE(bus.DispatchOnce(id, Input(3)));
    EXPECT_EQ(bus.Count(id), 0u);
    EXPECT_FALSE(bus.DispatchOnce(id, Input(3)));
}

TEST(GameCacheTest, ClearKeepsTheWelfareTextAndTheConstant) {
    GameCache::BarbarianFocus = true;
    GameCache::TheCabinetRequest = true;
    GameCache::TodayWelfare = "gift";
    GameCache::Clear();
    EXPECT_FALSE(GameCache::BarbarianFocus);
    EXPECT_FALSE(GameCache::TheCabinetRequest);
    EXPECT_EQ(GameCache::TodayWelfare, "gift");
    EXPECT_FLOAT_EQ(GameCache::LOCK_UICAMERA_TIME, 0.7f);
}

}  // namespace
}  // namespace qx
