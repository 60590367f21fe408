/*
 * Checks how responses, signals and game events reach their handlers, above all when a handler
 * changes the registrations during its own call. Handlers write to a log in the test, and the
 * order of its entries is compared with the expected one. The response table and the signal hubs
 * run the last registered first and hold additions back until the next walk; the event manager
 * runs the first registered first and lets additions run in the same dispatch. These objects are
 * singletons, so registrations can outlast a test unless they are taken off.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "network/tests/NetTestSupport.h"
#include "protocol/LoginResponse.h"
#include "protocol/ServerResponse.h"
#include "thrift/RecordInfo.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Logs its name before running onCall, so the log shows the call even when onCall changes the
// table. The log is held by reference and must outlive the handler.
struct Handler final : IResponseParser {
    Handler(std::string n, std::vector<std::string>& log) : name(std::move(n)), seen(log) {}
    void OnParseResponse(const ResponseWrapper& rw) override {
        seen.push_back(name);
        if (onCall) onCall(rw);
    }
    std::string name;
    std::vector<std::string>& seen;
    std::function<void(const ResponseWrapper&)> onCall;
};

TEST(ResponseParseHelperTest, HandlersRunLastFirstAndMayLeaveDuringTheWalk) {
    std::vector<std::string> seen;
    Handler a("a", seen), b("b", seen), c("c", seen);
    auto& table = ResponseParseHelper::Instance();
    table.Regist(5, &a);
    table.Regist(5, &b);
    // Registering b again has no effect: the walk logs it once.
    table.Regist(5, &b);
    table.Regist(5, &c);
    table.Regist(6, &a);
    ResponseWrapper rw;
    rw.responseType = 5;
    // c leaves during its own call; b removes a, which was still to come.
    c.onCall = [&](const ResponseWrapper&) { table.Unregist(5, &c); };
    b.onCall = [&](const ResponseWrapper&) { table.Unregist(5, &a); };
    table.OnParse(rw);
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b"}));
    seen.clear();
    // Only b is left for the second walk. Its onCall removes a once more, and taking off a handler
    // that is no longer listed is harmless.
    table.OnParse(rw);
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));
    table.Unregist(5, &b);
    // The list stays in place after its last handler has left.
    EXPECT_TRUE(table.HasList(5));
    // Removing a from type 5 did not touch its registration for type 6.
    EXPECT_EQ(table.Handlers(6).size(), 1u);
    table.Unregist(7, &a);  // no list: ignored
}

// Notes a record by its class name and an integer by its digits. The pointer form of any_cast
// answers null on another type instead of raising, so a value of a third type adds nothing to got,
// though onCall still runs.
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

// Registrations made during a walk wait for the next one, also when they list again a member
// that was removed during the walk or a new object built where a removed one lived.
TEST(ResponseParseHelperTest, RegistrationsDuringAWalkWaitForTheNextOne) {
    enum class Change { ListAgain, RebuildInPlace };
    for (Change change : {Change::ListAgain, Change::RebuildInPlace}) {
        std::vector<std::string> seen;
        auto& table = ResponseParseHelper::Instance();
        Handler a("a", seen), c("c", seen);
        // The optional keeps its storage in place: a reset followed by emplace builds the new
        // handler at the address of the old one. A walk that told handlers apart by address alone
        // would take the new one for the removed one and call it.
        std::optional<Handler> slot;
        slot.emplace("b", seen);
        table.Regist(8, &a);
        table.Regist(8, &*slot);
        table.Regist(8, &c);
        // c was registered last and so runs first, while b and a are both still to come.
        c.onCall = [&](const ResponseWrapper&) {
            table.Unregist(8, &*slot);
            if (change == Change::RebuildInPlace) {
                slot.reset();
                slot.emplace("new", seen);
            }
            table.Regist(8, &*slot);
        };
        ResponseWrapper rw;
        rw.responseType = 8;
        table.OnParse(rw);
        EXPECT_EQ(seen, (std::vector<std::string>{"c", "a"})) << static_cast<int>(change);
        // Otherwise the second walk would make the same change again.
        c.onCall = nullptr;
        seen.clear();
        table.OnParse(rw);
        // The handler registered during the first walk now stands at the end of the list, so it
        // runs first, before c and a.
        EXPECT_EQ(seen,
                  (std::vector<std::string>{change == Change::ListAgain ? "b" : "new", "c", "a"}))
            << static_cast<int>(change);
        // The handlers end with this round while the table lives on, so they have to be taken off
        // here.
        for (auto* h : table.Handlers(8)) table.Unregist(8, h);
    }
}

TEST(SignalHubTest, RecordsReachTheReceiversOfTheirOwnClass) {
    Receiver login, server, twice;
    auto& hub = QXSimpleSignals::Instance();
    hub.Add(&login, typeid(msg::LoginResponse));
    hub.Add(&server, typeid(msg::ServerResponse));
    hub.Add(&twice, typeid(msg::LoginResponse));
    // The hub keeps a second registration, unlike the response table, so this receiver gets the
    // record twice.
    hub.Add(&twice, typeid(msg::LoginResponse));
    TBasePtr record = std::make_shared<msg::LoginResponse>(1, 2);
    hub.SendRecord(record);
    // A null record reaches nobody: the counts below come from the first send alone.
    hub.SendRecord(nullptr);
    EXPECT_EQ(login.got, (std::vector<std::string>{"LoginResponse"}));
    EXPECT_TRUE(server.got.empty());
    EXPECT_EQ(twice.got.size(), 2u);
    hub.Remove(&twice, typeid(msg::LoginResponse));
    // Three entries stood for the class, one of login and two of twice. Remove takes off a single
    // one, which leaves 2.
    EXPECT_EQ(hub.Count(typeid(msg::LoginResponse)), 2u);
    hub.SendValue(7);
    hub.OnSingletonRelease();
    EXPECT_EQ(hub.Count(typeid(msg::LoginResponse)), 0u);
}

TEST(SignalHubTest, ReceiversAddedDuringASendWaitForTheNextOne) {
    std::vector<std::string> order;
    auto& events = QXSimpleEvent::Instance();
    Receiver a, c;
    std::optional<Receiver> slot;
    slot.emplace();
    a.onCall = [&] { order.push_back("a"); };
    slot->onCall = [&] { order.push_back("b"); };
    events.Add(&a, 7);
    events.Add(&*slot, 7);
    events.Add(&c, 7);
    // c takes b away and builds a new receiver where b lived.
    c.onCall = [&] {
        order.push_back("c");
        events.Remove(&*slot, 7);
        slot.reset();
        slot.emplace();
        slot->onCall = [&] { order.push_back("new"); };
        events.Add(&*slot, 7);
    };
    events.Send(7, std::any(1));
    // The new receiver has the address of the removed b, yet it is not called in this send; a,
    // still to come, is.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
    // A receiver that releases the hub during its call ends the walk: a is not reached.
    order.clear();
    c.onCall = [&] {
        order.push_back("c");
        events.OnSingletonRelease();
    };
    events.Send(7, std::any(1));
    // After the first send the list is a, c, new, so the second starts with new and ends in c,
    // which empties the hub.
    EXPECT_EQ(order, (std::vector<std::string>{"new", "c"}));
    EXPECT_EQ(events.Count(7), 0u);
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
    // A code without receivers is ignored, and the log gains nothing.
    events.Send(99, std::any(1));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.got, (std::vector<std::string>{"3"}));
}

// Logs its name with the first integer parameter, or -1 when the input is null, and returns the
// name as its output, so a test can match outputs to handlers.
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

// Two handlers made from the same listener count as equal. The tests rely on this when a second
// registration is refused and when UnRegister is given a newly made handler.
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
    // Dispatch answers false when the event has no handler.
    EXPECT_FALSE(bus.Dispatch(GameEventConst::MAINUI_VISIBLE, Input(1)));
    // An index past the last parameter reads as the type's default: the input holds one value, so
    // index 1 gives 0.
    EXPECT_EQ(Input(1)->GetParam<int>(1), 0);
}

TEST(GameEventManagerTest, KeptInputsReachLateHandlersAndSurviveClear) {
    std::vector<std::string> log;
    auto a = MakeListener("a", log), r = MakeListener("r", log);
    auto& bus = GameEventManager::Instance();
    // The last argument keeps the input for handlers that register later. The answer is still
    // false, as nobody has handled it yet.
    EXPECT_FALSE(bus.Dispatch(GameEventConst::CHANGE_RETURN_ICON, Input(4), nullptr, true));
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    // The kept input is delivered on each Register call, even for a handler already listed, hence
    // a:4 twice.
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    EXPECT_EQ(log, (std::vector<std::string>{"a:4", "a:4"}));
    // With true as the last argument the registration survives OnSingletonReset; the one of a does
    // not.
    bus.Register(GameEventConst::General_ResetEquip, HandlerOf(r), true);
    bus.OnSingletonReset();
    log.clear();
    EXPECT_FALSE(bus.Dispatch(GameEventConst::CHANGE_RETURN_ICON, Input(5)));
    EXPECT_TRUE(bus.Dispatch(GameEventConst::General_ResetEquip, Input(6)));
    // Delivers 4 and not 5: the kept input outlived the reset, and the 5 was sent without being
    // kept.
    bus.Register(GameEventConst::CHANGE_RETURN_ICON, HandlerOf(a));
    EXPECT_EQ(log, (std::vector<std::string>{"r:6", "a:4"}));
    // Drops the kept input along with the handlers, so the registration below delivers nothing.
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
                             // a stands before the running handler, so its removal moves the later
                             // ones forward; the walk must still reach c, and only once.
                             bus.UnRegister(id, HandlerOf(a));
                             bus.Register(id, HandlerOf(late));
                             return nullptr;
                         },
                         &log));
    bus.Register(id, HandlerOf(c));
    EXPECT_TRUE(bus.Dispatch(id, Input(2)));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b", "c:2", "late:2"}));
    log.clear();
    // The list ends empty although b calls Register during this dispatch, so the next DispatchOnce
    // finds no handler and answers false.
    EXPECT_TRUE(bus.DispatchOnce(id, Input(3)));
    EXPECT_EQ(bus.Count(id), 0u);
    EXPECT_FALSE(bus.DispatchOnce(id, Input(3)));
}

// AddressSanitizer keeps freed blocks out of use for a while, which hides any reliance on an
// address never coming back. Under it, the current test runs a second time in a child process
// whose allocator hands freed blocks straight back.
constexpr const char* kNoQuarantine = "QX_NO_QUARANTINE";

::testing::AssertionResult PassesWithoutQuarantine() {
#if defined(__SANITIZE_ADDRESS__)
    // The marker is set only for the child, which stops here instead of starting a child of its
    // own.
    if (std::getenv(kNoQuarantine)) return ::testing::AssertionSuccess();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string asan = "ASAN_OPTIONS=";
    // The options already set come first, because the sanitizer lets a later setting of the same
    // flag win.
    if (const char* current = std::getenv("ASAN_OPTIONS")) asan += std::string(current) + ":";
    asan += "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    std::string marker = std::string(kNoQuarantine) + "=1";
    std::vector<char*> env;
    // The old entry, matched by its 13-character prefix, is left out so that the child sees only
    // the combined one. The list holds pointers into asan and marker, so neither string may change
    // before the spawn.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.push_back(*e);
    env.push_back(asan.data());
    env.push_back(marker.data());
    // posix_spawn finds the end of the environment by this null pointer.
    env.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return ::testing::AssertionFailure() << "could not start " << self;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "lost the child";
    // A child ended by a signal counts as a failure, like one that exits with a non-zero status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "fails when freed memory is reused at once";
#endif
    // Builds without the sanitizer macro start no child and succeed at once.
    return ::testing::AssertionSuccess();
}

TEST(GameEventManagerTest, HandlersAddedAfterARemovalDuringADispatchStillRun) {
    struct Case {
        const char* name;
        bool removeSelf;  // else each handler removes the one before it, which already ran
    };
    for (const Case& c : {Case{"removes its predecessor", false}, Case{"removes itself", true}}) {
        std::vector<std::string> log;
        auto& bus = GameEventManager::Instance();
        const int id = GameEventConst::GUILD_EVENT;
        // Gives nine handlers, h0 to h8.
        constexpr int kChain = 8;
        std::vector<std::shared_ptr<Listener>> owners;
        std::vector<GameEventHandler> handlers;
        for (int i = 0; i <= kChain; ++i) owners.push_back(MakeListener("h", log));
        // Handler i logs, takes a handler off the list and registers handler i + 1.
        for (int i = 0; i <= kChain; ++i) {
            // The handler vector is captured by reference, so handler i can name handler i + 1
            // before that one is built; all of them exist by the time of the dispatch. The index
            // is captured by value because the loop variable changes and then ends.
            handlers.emplace_back(
                std::weak_ptr<const void>(owners[static_cast<size_t>(i)]),
                [&, i](const InputPtr&) -> OutPtr {
                    log.push_back("h" + std::to_string(i));
                    // When predecessors are removed, handler 3 takes off handler 2, while handler
                    // 0 gets -1 and removes nothing.
                    const int gone = c.removeSelf ? i : i - 1;
                    if (gone >= 0) bus.UnRegister(id, handlers[static_cast<size_t>(gone)]);
                    if (i < kChain) bus.Register(id, handlers[static_cast<size_t>(i + 1)]);
                    return nullptr;
                },
                owners[static_cast<size_t>(i)].get());
        }
        // Only the first is registered from outside. Each of the others runs only if the dispatch
        // picks up what the handler before it added.
        bus.Register(id, handlers[0]);
        EXPECT_TRUE(bus.Dispatch(id, Input(1))) << c.name;
        std::vector<std::string> expected;
        for (int i = 0; i <= kChain; ++i) expected.push_back("h" + std::to_string(i));
        EXPECT_EQ(log, expected) << c.name;
        // h8 adds no successor. Having removed h7, it is the one entry left; having removed
        // itself, it leaves none.
        EXPECT_EQ(bus.Count(id), c.removeSelf ? 0u : 1u) << c.name;
        bus.ClearAll();
    }
    // A removed handler's memory may be given at once to the one added next, and the dispatch must
    // not mistake the two. The second run makes such reuse likely.
    EXPECT_TRUE(PassesWithoutQuarantine());
}

TEST(GameEventManagerTest, AHandlerReadingTheWrongTypeIsLoggedAndTheOthersStillRun) {
    struct Case {
        const char* name;
        bool once;
    };
    for (const Case& c : {Case{"Dispatch", false}, Case{"DispatchOnce", true}}) {
        auto capture = std::make_shared<nettest::LogCapture>();
        XLogger::Regist(capture);
        std::vector<std::string> log, outs;
        auto a = MakeListener("a", log), c2 = MakeListener("c", log);
        auto wrongOwner = std::make_shared<int>(0);
        // Reads the integer parameter as a text, as a handler written for another event would.
        GameEventHandler wrong(
            std::weak_ptr<const void>(wrongOwner),
            [&](const InputPtr& in) -> OutPtr {
                // GetParam raises on the integer before push_back is called, so no entry starting
                // with "wrong:" reaches the log.
                log.push_back("wrong:" + in->GetParam<std::string>(0));
                return nullptr;
            },
            wrongOwner.get());
        auto& bus = GameEventManager::Instance();
        const int id = GameEventConst::ADD_HINT;
        bus.Register(id, HandlerOf(a));
        bus.Register(id, wrong);
        bus.Register(id, HandlerOf(c2));
        const auto collect = [&](const OutPtr& out) {
            // A null output would show up as "none". Its absence below proves that the failed
            // handler reports no output at all.
            outs.push_back(out ? out->GetParam<std::string>(0) : "none");
        };
        // Still true, since one failing handler does not make the dispatch count as unhandled.
        EXPECT_TRUE(c.once ? bus.DispatchOnce(id, Input(7), collect)
                           : bus.Dispatch(id, Input(7), collect))
            << c.name;
        EXPECT_EQ(log, (std::vector<std::string>{"a:7", "c:7"})) << c.name;
        EXPECT_EQ(outs, (std::vector<std::string>{"a", "c"})) << c.name;
        EXPECT_EQ(capture->Count("Game event " + std::to_string(id) +
                                 ": a handler read a parameter of another type"),
                  1u)
            << c.name;
        // Taken off before the next round, so each capture counts only the messages of its own
        // case.
        XLogger::Unregist(capture);
        bus.ClearAll();
    }
}

TEST(GameCacheTest, ClearKeepsTheWelfareTextAndTheConstant) {
    // Both flags start as true, so finding them false afterwards shows that Clear reset them,
    // while the text set beside them has to remain.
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
