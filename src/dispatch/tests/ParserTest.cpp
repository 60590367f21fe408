/*
 * Runs the response parser through whole drains: records are serialized, framed and handed to the
 * network manager, the engine loop is stepped, and what ran is read back in order. Two records of
 * the outcome are compared: Calls() holds what handlers, receivers and rows did, and routings_
 * holds what the route observer was told about each envelope. The parser, network manager, pool,
 * signals and handler registry are reached through static accessors, so a test has to undo what it
 * registers. The fixture installs a small route table, which a test may swap for a fuller one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppSeams.h"
#include "app/game/GameSeams.h"
#include "dispatch/RegisterDispatch.h"
#include "dispatch/ResponseParser.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/QXSingletonHelper.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/AccountResponse.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/WarningResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "testing/LogCapture.h"
#include "testing/feed/ResponseFeed.h"
#include "thrift/Protocol.h"

namespace qx::dispatch {
namespace {

namespace msg = com::tolvo::messages;

// What the fixture's handlers, receivers and rows saw, in order.
std::vector<std::string>& Calls() {
    // One list shared by handlers, receivers and rows, so their relative order can be compared. It
    // outlives a single test, which is why SetUp clears it.
    static std::vector<std::string> calls;
    return calls;
}

// Gives an empty string for a null record and for a record of another class as well as for a
// warning without content, so an empty content in routings_ does not by itself mean a warning was
// routed.
std::string Content(const ResponseWrapper& rw) {
    auto warning = rw.As<msg::WarningResponse>();
    return warning ? warning->get_WarningContent().value_or("") : "";
}

// Rows of the parser's own table for its tests: 27 reads its record, 35 fails on another class.
const RouteMap& FixtureRows() {
    // Built on first use and kept for the whole run, because the parser is given its address and
    // not a copy.
    static const RouteMap rows = [] {
        RouteMap r;
        // The record is read while the argument is being built, so a row that fails on its record
        // leaves no entry in Calls().
        r[27] = [](const ResponseWrapper& rw) {
            Calls().push_back(
                "row " + ReadRecord<msg::WarningResponse>(rw).get_WarningContent().value_or(""));
        };
        r[35] = [](const ResponseWrapper& rw) {
            Calls().push_back(
                "row 35 " + ReadRecord<msg::ConfirmmationResponse>(rw).get_Content().value_or(""));
        };
        return r;
    }();
    return rows;
}

class Handler final : public IResponseParser {
  public:
    explicit Handler(std::string name, bool throws = false)
        : name_(std::move(name)), throws_(throws) {}
    void OnParseResponse(const ResponseWrapper& rw) override {
        // The entry goes in before the throw, so a handler that fails still shows that it was
        // called.
        Calls().push_back(name_ + " " + Content(rw));
        if (throws_) throw InvalidOperationException(name_ + " failed");
    }

  private:
    std::string name_;
    bool throws_;
};

class Receiver final : public ISignalReciever {
  public:
    explicit Receiver(bool throws = false) : throws_(throws) {}
    void OnHandleSignal(const std::any& value) override {
        // The cast needs the signal's value to hold exactly a TBasePtr; a pointer to the derived
        // class inside the any would throw bad_any_cast. The concrete class is recovered
        // afterwards by the dynamic cast.
        auto record = std::any_cast<TBasePtr>(value);
        auto warning = std::dynamic_pointer_cast<msg::WarningResponse>(record);
        Calls().push_back("signal " + (warning ? warning->get_WarningContent().value_or("") : ""));
        if (throws_) throw InvalidOperationException("receiver failed");
    }

  private:
    bool throws_;
};

std::shared_ptr<msg::WarningResponse> Warning(const std::string& content) {
    auto w = std::make_shared<msg::WarningResponse>();
    w->set_Type(1);
    w->set_WarningContent(content);
    return w;
}

// Leaves the messages, framed as the server frames them, in the network manager's queue.
void Queue(const std::vector<std::pair<int16_t, const thrift::Record*>>& messages) {
    // The bodies own the serialized bytes, so the records behind the raw pointers are not needed
    // once this loop is done.
    std::vector<std::pair<int16_t, std::string>> bodies;
    for (const auto& [type, record] : messages)
        bodies.emplace_back(type, thrift::Serialize(*record));
    const auto frame = ResponseFrameBuilder::Build(bodies);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(NetMgr::Instance().AddInData(frame.data(), 0, frame.size()));
}

void QueueWarnings(const std::vector<std::string>& contents) {
    // Owns the records while messages holds raw pointers to them, so it has to live until Queue
    // returns.
    std::vector<std::shared_ptr<msg::WarningResponse>> records;
    std::vector<std::pair<int16_t, const thrift::Record*>> messages;
    for (const auto& c : contents) records.push_back(Warning(c));
    for (const auto& r : records) messages.emplace_back(int16_t{27}, r.get());
    Queue(messages);
}

// What the observer was told about one envelope. The defaulted equality lets a test compare a
// whole drain, order included, in a single expectation.
struct Routing {
    std::string content;
    bool routed;
    bool operator==(const Routing&) const = default;
};

class ResponseParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The type table has to be in place before a frame is queued, since it decides which class
        // each type number decodes to.
        feed::UseContentResponseTypes();
        Calls().clear();
        parser_ = &ResponseParser::Create();
        parser_->SetRoutes(&FixtureRows());
        // The lambda captures this, so TearDown has to clear the observer before the fixture
        // object goes away.
        ResponseParser::SetRouteObserver([this](const ResponseWrapper& rw, bool routed) {
            routings_.push_back({Content(rw), routed});
        });
    }
    void TearDown() override {
        ResponseParser::SetRouteObserver({});
        for (auto& [type, h] : registered_) ResponseParseHelper::Instance().Unregist(type, h);
    }

    void Regist(int16_t type, IResponseParser* handler) {
        ResponseParseHelper::Instance().Regist(type, handler);
        // Remembered so that TearDown can undo it. A test that unregisters a handler itself has to
        // clear this list too.
        registered_.emplace_back(type, handler);
    }
    // One frame long enough for a drain.
    static void Drain() { engine::Loop::Step(0.1f); }

    ResponseParser* parser_ = nullptr;
    std::vector<Routing> routings_;
    std::vector<std::pair<int16_t, IResponseParser*>> registered_;
};

TEST_F(ResponseParserTest, DrainsEveryTenthOfASecondOfUnscaledTimeDroppingTheRemainder) {
    engine::Time::set_timeScale(0);  // scaled time stands still; the drain does not
    QueueWarnings({"a"});
    // 0.06 is short of the 0.1 period, so the warning stays queued. The second step brings the sum
    // to 0.12 and sets off the drain.
    engine::Loop::Step(0.06f);
    EXPECT_TRUE(routings_.empty());
    engine::Loop::Step(0.06f);  // 0.12: drained, the 0.02 over is dropped
    EXPECT_EQ(routings_.size(), 1u);
    QueueWarnings({"b"});
    engine::Loop::Step(0.06f);
    EXPECT_EQ(routings_.size(), 1u);  // 0.06, not 0.08
    engine::Loop::Step(0.06f);
    EXPECT_EQ(routings_, (std::vector<Routing>{{"a", true}, {"b", true}}));
    // The time scale is static state, so the normal rate is put back for later tests. The checks
    // above are EXPECTs, which let the body reach this line even when one fails.
    engine::Time::set_timeScale(1);
}

TEST_F(ResponseParserTest, TenQueuedAreRoutedInOrderInOneDrainAndEachEnvelopeGoesBackOnce) {
    std::vector<std::string> contents;
    for (int i = 0; i < 10; ++i) contents.push_back(std::to_string(i));
    QueueWarnings(contents);
    // Counted after queueing, so the difference is what the drain itself gives back: ten envelopes
    // out, ten returned. A missed release would leave the count below pooled + 10 and a double one
    // would push it above.
    const auto pooled = NetPoolHelper::PooledResponses();
    testing::LogCapture log;
    Drain();
    std::vector<Routing> expected;
    for (const auto& c : contents) expected.push_back({c, true});
    EXPECT_EQ(routings_, expected);
    EXPECT_EQ(NetMgr::Instance().QueuedResponses(), 0u);
    EXPECT_EQ(NetPoolHelper::PooledResponses(), pooled + 10);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// A handler whose work makes the server answer at once: the answer is routed in the same drain.
class Requeue final : public IResponseParser {
  public:
    void OnParseResponse(const ResponseWrapper& rw) override {
        // Only "first" triggers a new message. "during" passes through this same handler, and
        // without the condition it would queue another one each time and the drain would not end.
        if (Content(rw) == "first") QueueWarnings({"during"});
    }
};

// Holds only if the drain keeps looking at the queue until it is empty; taking the number of
// messages at the start would leave "during" for the next period.
TEST_F(ResponseParserTest, OneQueuedWhileTheDrainRunsIsRoutedInTheSameDrain) {
    Requeue requeue;
    Regist(27, &requeue);
    QueueWarnings({"first"});
    Drain();
    EXPECT_EQ(routings_, (std::vector<Routing>{{"first", true}, {"during", true}}));
}

TEST_F(ResponseParserTest, HandlersLastRegisteredFirstThenTheSignalThenTheRow) {
    Handler early("early"), late("late");
    Receiver receiver;
    Regist(27, &early);
    Regist(27, &late);
    // Receivers are registered by the record's class, while handlers are registered by the type
    // number.
    QXSimpleSignals::Instance().Add(&receiver, typeid(msg::WarningResponse));
    QueueWarnings({"x"});
    Drain();
    QXSimpleSignals::Instance().Remove(&receiver, typeid(msg::WarningResponse));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late x", "early x", "signal x", "row x"}));
}

// Faults of each step, and what still runs after them. A handler's fault ends the response's
// routing: the handlers registered before it (called after it), the signal and the row are
// skipped. A receiver's fault skips the row. The next response of the drain is routed whatever
// happened, and every envelope goes back to its pool once.
TEST_F(ResponseParserTest, AFaultStaysWithItsStepAndItsResponse) {
    struct Case {
        const char* name;
        bool firstHandlerThrows, secondHandlerThrows, receiverThrows;
        std::vector<std::string> steps;  // what runs for each response
        int faults;                      // per response
    };
    // h2 comes first because it is registered after h1 and the last registered is called first.
    const std::vector<std::string> all = {"h2", "h1", "signal", "row"};
    // With both handlers throwing there is still one fault per response: h2 fails first and h1 is
    // not reached.
    const std::vector<Case> cases = {
        {"none", false, false, false, all, 0},
        {"the handler called first", false, true, false, {"h2"}, 1},
        {"the handler called last", true, false, false, {"h2", "h1"}, 1},
        {"both handlers", true, true, false, {"h2"}, 1},
        {"the receiver", false, false, true, {"h2", "h1", "signal"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        routings_.clear();
        Handler h1("h1", c.firstHandlerThrows), h2("h2", c.secondHandlerThrows);
        Receiver receiver(c.receiverThrows);
        Regist(27, &h1);
        Regist(27, &h2);
        QXSimpleSignals::Instance().Add(&receiver, typeid(msg::WarningResponse));
        // Two responses per case, so the second shows that the first one's fault did not end the
        // drain.
        QueueWarnings({"f", "next"});
        const auto pooled = NetPoolHelper::PooledResponses();
        testing::LogCapture log;
        Drain();
        QXSimpleSignals::Instance().Remove(&receiver, typeid(msg::WarningResponse));
        ResponseParseHelper::Instance().Unregist(27, &h1);
        ResponseParseHelper::Instance().Unregist(27, &h2);
        // Both handlers are unregistered just above and end with this pass of the loop, so
        // TearDown must not find their pointers in the list.
        registered_.clear();

        std::vector<std::string> expected;
        // Grouped by response and not by step. For a throwing receiver it gives h2 f, h1 f, signal
        // f, then h2 next, h1 next, signal next.
        for (const char* content : {"f", "next"})
            for (const auto& step : c.steps) expected.push_back(step + " " + content);
        EXPECT_EQ(Calls(), expected);
        const bool routed = c.faults == 0;
        EXPECT_EQ(routings_, (std::vector<Routing>{{"f", routed}, {"next", routed}}));
        // Each fault: the exception, then the envelope.
        EXPECT_EQ(log.Count("Parse Error [qx.ResponseWrapper@"), 2 * c.faults);
        // Each case routes two responses, so one fault per response gives 2 entries and the case
        // without faults gives 0.
        EXPECT_EQ(log.CountLevel(LogLevel::Exception), 2 * c.faults);
        EXPECT_EQ(NetPoolHelper::PooledResponses(), pooled + 2);
    }
}

TEST_F(ResponseParserTest, ARecordOfAnotherClassThanItsRowNamesFailsThatResponseAlone) {
    // Type 35 decodes to its own class; an envelope of the same type holding a warning fails.
    msg::ConfirmmationResponse confirm;
    confirm.set_Content("sure?");
    // Put in the queue by hand, because a type 35 frame would decode to a ConfirmmationResponse
    // and could not carry a warning.
    NetMgr::Instance().enqueueResponse(NetPoolHelper::CreateResponse(35, Warning("odd")));
    Queue({{35, &confirm}});
    QueueWarnings({"after"});
    const auto pooled = NetPoolHelper::PooledResponses();
    testing::LogCapture log;
    Drain();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"row 35 sure?", "row after"}));
    // The middle entry has empty content because Content reads warnings only; the confirmation
    // itself was routed, as "row 35 sure?" shows.
    EXPECT_EQ(routings_, (std::vector<Routing>{{"odd", false}, {"", true}, {"after", true}}));
    EXPECT_EQ(log.Count("Parse Error [qx.ResponseWrapper@"), 1);
    EXPECT_TRUE(log.Contains("is not a ConfirmmationResponse"));
    EXPECT_EQ(NetPoolHelper::PooledResponses(), pooled + 3);
}

TEST_F(ResponseParserTest, ARowThatReadsANullRecordFailsAndOneWithoutARecordReachesNoReceiver) {
    Receiver receiver;
    QXSimpleSignals::Instance().Add(&receiver, typeid(msg::WarningResponse));
    // The envelope has a type with a row but no record. The receiver is not called, then
    // ReadRecord throws in the row before anything is added to Calls(), so only "after" leaves
    // entries.
    NetMgr::Instance().enqueueResponse(NetPoolHelper::CreateResponse(27, nullptr));
    QueueWarnings({"after"});
    testing::LogCapture log;
    Drain();
    QXSimpleSignals::Instance().Remove(&receiver, typeid(msg::WarningResponse));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"signal after", "row after"}));
    EXPECT_EQ(routings_, (std::vector<Routing>{{"", false}, {"after", true}}));
    EXPECT_TRUE(log.Contains("no record to read"));
}

TEST_F(ResponseParserTest, AThrowingObserverIsLoggedAndTheEnvelopeStillGoesBack) {
    // Takes the place of the fixture's observer, so routings_ stays empty here and the outcome is
    // read from Calls(), the log and the pool.
    ResponseParser::SetRouteObserver(
        [](const ResponseWrapper&, bool) { throw InvalidOperationException("observer failed"); });
    QueueWarnings({"a", "b"});
    const auto pooled = NetPoolHelper::PooledResponses();
    testing::LogCapture log;
    Drain();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"row a", "row b"}));
    EXPECT_EQ(log.Exceptions(), (std::vector<std::string>{"observer failed", "observer failed"}));
    EXPECT_EQ(NetPoolHelper::PooledResponses(), pooled + 2);
}

TEST_F(ResponseParserTest, AnObserverMayReplaceItselfWhileItRuns) {
    // Shared with the test, so the result can still be read after the observer and its captures
    // are destroyed.
    auto seen = std::make_shared<std::vector<std::string>>();
    // Captures too large to be held inside the function object itself.
    ResponseParser::SetRouteObserver(
        [seen, tag = std::string(64, '-')](const ResponseWrapper& rw, bool) {
            // Clears the observer from inside its own call. The next line still uses seen and tag,
            // so the parser has to keep the running function alive until it returns.
            ResponseParser::SetRouteObserver({});
            seen->push_back(Content(rw) + tag.substr(0, 1));  // its captures, after that
        });
    QueueWarnings({"a", "b"});
    Drain();
    // "b" is missing because the observer was gone by then, while its row still ran.
    EXPECT_EQ(*seen, (std::vector<std::string>{"a-"}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"row a", "row b"}));
}

// A handler of the bag's type runs before the bag mirror takes the record, so it still sees the
// bag as it was.
class BagWatcher final : public IResponseParser {
  public:
    // Starts at -1 to tell a handler that never ran from one that ran and found 0 items.
    int32_t seen = -1;
    void OnParseResponse(const ResponseWrapper&) override {
        seen = PlayerBagMgr::Instance().GetItemNumByK1(501);
    }
};

TEST_F(ResponseParserTest, AHandlerOfTheBagRunsBeforeTheBagMirrorTakesTheRecord) {
    // The whole table, with the bag row where the table does not route it.
    static RouteMap rows;
    // Static because the parser keeps a pointer to the table, and assigned on its own line so that
    // a repeated run starts from a fresh copy.
    rows = AllRoutes();
    rows.emplace(int16_t{307}, [](const ResponseWrapper& rw) {
        PlayerBagMgr::Instance().Update(ReadRecord<msg::QX8_PlayerBagResponse>(rw));
    });
    parser_->SetRoutes(&rows);
    auto stack = std::make_shared<msg::QX8_BagResponse>();
    stack->set_InstanceID(501);
    stack->set_ItemId(7);
    stack->set_Nums(12);
    msg::QX8_PlayerBagResponse bag;
    bag.set_Type(0);
    bag.set_PlayerBag(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_BagResponse>>>(1, stack));
    BagWatcher watcher;
    Regist(307, &watcher);
    Queue({{307, &bag}});
    Drain();
    // The handler found 0 of instance 501 and the row then stored the stack of 12. If the row ran
    // first, the handler would have seen 12.
    EXPECT_EQ(watcher.seen, 0);
    EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK1(501), 12);
}

TEST_F(ResponseParserTest, ParseRoutesWithoutReleasingAndThrowsTheFaultOfTheRow) {
    auto rw = NetPoolHelper::CreateResponse(35, Warning("odd"));
    EXPECT_THROW(parser_->parse(*rw), InvalidOperationException);
    // The same envelope is used again; record and type are changed together, since the type picks
    // the row and the row expects its class.
    rw->response = Warning("fine");
    rw->responseType = 27;
    parser_->parse(*rw);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"row fine"}));
    EXPECT_TRUE(routings_.empty());  // the observer is the drain's
    // parse leaves the envelope with its caller, so it is given back here and not by the parser.
    NetPoolHelper::ReleaseResponse(rw);
}

TEST_F(ResponseParserTest, ARelogResetStartsTheDrainPeriodAgain) {
    // Leaves 0.06 in the running period. If the reset kept it, the next step of 0.06 would reach
    // 0.12 and drain at once; from zero, it takes two steps.
    engine::Loop::Step(0.06f);
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(parser_->duration, 0.0f);
    feed::UseContentResponseTypes();
    QueueWarnings({"a"});
    engine::Loop::Step(0.06f);
    EXPECT_TRUE(routings_.empty());
    engine::Loop::Step(0.06f);
    EXPECT_EQ(routings_.size(), 1u);
}

TEST(DispatchServices, TheGameManagersSeamMakesTheParserThatTheLoopThenTicks) {
    feed::UseContentResponseTypes();
    RegisterDispatchServices();
    // The second call checks that registering twice is allowed and still leaves a usable seam.
    RegisterDispatchServices();
    auto seam = app::Seam<IAppResponseParser>("the response parser");
    ASSERT_TRUE(seam);
    // Registration alone must not make the parser; that happens in seam->Create() below.
    EXPECT_FALSE(ResponseParser::HasInstance());
    std::vector<bool> routed;
    ResponseParser::SetRouteObserver(
        [&](const ResponseWrapper&, bool ok) { routed.push_back(ok); });
    seam->Create();
    ASSERT_TRUE(ResponseParser::HasInstance());
    QueueWarnings({"a"});
    engine::Loop::Step(0.1f);
    // The observer refers to the local vector, so it is removed before the test returns.
    ResponseParser::SetRouteObserver({});
    EXPECT_EQ(routed, (std::vector<bool>{true}));
    EXPECT_EQ(NetMgr::Instance().QueuedResponses(), 0u);
}

}  // namespace
}  // namespace qx::dispatch
