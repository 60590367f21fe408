// Goto command lists: the strict reader of both text forms, the trust rule by source, and the
// stack's side of running a list over recording seams, the real request table and NetMgr.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "network/tests/TableFiles.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/tests/GotoFakes.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

using namespace gototest;

// The error is a piece of the expected message and is searched for within it, so the rest of the
// wording may change.
struct ParseCase {
    const char* name;
    std::string text;
    const char* error;  // null: the list is read
};

class GotoParseTest : public GotoFixture, public ::testing::WithParamInterface<ParseCase> {};

// A text either gives a list with at least one command or fails as a whole with a reason; there is
// no partly read list.
TEST_P(GotoParseTest, ReadsOrRefusesWhole) {
    const auto& c = GetParam();
    auto parsed = GotoCodec::Parse(c.text);
    if (!c.error) {
        ASSERT_TRUE(parsed) << parsed.error;
        EXPECT_FALSE(parsed.list->get_Items()->empty());
    } else {
        EXPECT_FALSE(parsed);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

// Builds a list of n small commands with a comma before all but the first, for trying the limit
// and one beyond it.
std::string Commands(size_t n) {
    std::string text = R"({"Items":[)";
    for (size_t i = 0; i < n; ++i) text += std::string(i ? "," : "") + R"({"Guid":1})";
    return text + "]}";
}

// The cases sit close to the borders. 4294967296 is 2 to the power of 32, and -2147483649 is one
// below the smallest 32-bit number. "sid" beside "SID" is one field given twice. A number may come
// as text and a text may be null, but a number may not be null. For TooLong the message alone uses
// up MaxTextBytes, so the text around it goes over the limit. Errors count commands from 0, so a
// bad second one is "command 1".
INSTANTIATE_TEST_SUITE_P(
    Forms, GotoParseTest,
    ::testing::Values(
        ParseCase{"Plain", R"({"Items":[{"Sid":50101,"Msg":"hi","Delay":5}]})", nullptr},
        ParseCase{"KeysInAnyCase", R"({"items":[{"sid":1,"SID":2}]})", "given twice"},
        ParseCase{"LowerAndUpperKeys", R"({"ITEMS":[{"sid":1,"GUID":2,"functionid":3}]})", nullptr},
        ParseCase{"NumberAsText", R"({"Items":[{"Sid":"50101"}]})", nullptr},
        ParseCase{"NullText", R"({"Items":[{"Guid":1,"Msg":null}]})", nullptr},
        ParseCase{"UnknownKeysIgnored", R"({"Items":[{"Guid":1,"Colour":{"a":[1]}}],"v":2})",
                  nullptr},
        ParseCase{"NotJson", R"({"Items":[{"Sid":1}])", "not JSON"},
        ParseCase{"Comment", "{\"Items\":[{\"Sid\":1}]} // x", "not JSON"},
        ParseCase{"NotAnObject", R"([{"Sid":1}])", "not an object"},
        ParseCase{"NoItems", R"({"Commands":[{"Sid":1}]})", "required field Items not set"},
        ParseCase{"ItemsTwice", R"({"Items":[{"Sid":1}],"items":[]})", "given twice"},
        ParseCase{"ItemsNotArray", R"({"Items":{"Sid":1}})", "not an array"},
        ParseCase{"EmptyItems", R"({"Items":[]})", "no commands"},
        ParseCase{"CommandNotObject", R"({"Items":[{"Sid":1},7]})", "command 1 is not an object"},
        ParseCase{"Fraction", R"({"Items":[{"Sid":1.5}]})", "not a whole number"},
        ParseCase{"OutOfRange", R"({"Items":[{"Sid":4294967296}]})", "32-bit range"},
        ParseCase{"NegativeOutOfRange", R"({"Items":[{"Sid":-2147483649}]})", "32-bit range"},
        ParseCase{"TextNotNumber", R"({"Items":[{"Sid":"12a"}]})", "not a whole 32-bit number"},
        ParseCase{"NullNumber", R"({"Items":[{"Sid":null}]})", "not a whole number"},
        ParseCase{"NumberAsMsg", R"({"Items":[{"Sid":1,"Msg":5}]})", "not a text"},
        ParseCase{"BadLaterCommand", R"({"Items":[{"Sid":1},{"Guid":true}]})", "command 1 Guid"},
        ParseCase{"TooDeep", R"({"Items":[{"Guid":1,"x":[[[[[[[1]]]]]]]}]})", "deeper"},
        ParseCase{"TooMany", Commands(GotoCodec::MaxCommands + 1), "more commands"},
        ParseCase{"AtTheLimit", Commands(GotoCodec::MaxCommands), nullptr},
        ParseCase{"TooLong",
                  R"({"Items":[{"Guid":1,"Msg":")" + std::string(GotoCodec::MaxTextBytes, 'a') +
                      R"("}]})",
                  "longer"}),
    [](const auto& info) { return std::string(info.param.name); });

// The __isset flags tell a field that was left out from one given as 0, which a getter's value
// alone could not.
TEST_F(GotoFixture, KeysMatchPropertiesWithoutCaseAndOnlyPresentKeysAreSet) {
    auto parsed = GotoCodec::Parse(
        R"({"items":[{"sid":50101,"EXTRAID":3,"msg":"m","Request":"r","functionId":7,"script":"s"},{"Guid":9}]})");
    ASSERT_TRUE(parsed) << parsed.error;
    const auto& first = *(*parsed.list->get_Items())[0];
    EXPECT_TRUE(first.__isset.sid && first.__isset.extraId && first.__isset.msg &&
                first.__isset.request && first.__isset.functionId && first.__isset.script);
    // Keys that the text does not have must stay unset, or writing the list back would add them.
    EXPECT_FALSE(first.__isset.guid || first.__isset.delay);
    EXPECT_EQ(first.get_Sid(), 50101);
    EXPECT_EQ(first.get_ExtraId(), 3);
    EXPECT_EQ(first.get_FunctionId(), 7);
    EXPECT_EQ(first.get_Msg(), "m");
    const auto& second = *(*parsed.list->get_Items())[1];
    EXPECT_FALSE(second.__isset.sid);
    EXPECT_EQ(second.get_Guid(), 9);
}

TEST_F(GotoFixture, JsonAndEncipheredFormsRoundTrip) {
    const std::string json =
        R"({"Items":[{"Sid":100,"ExtraId":6,"FunctionId":12},{"Guid":4,"Msg":"ü"}]})";
    auto parsed = GotoCodec::Parse(json);
    ASSERT_TRUE(parsed);
    // Exact equality asks for much: the same key order, nothing written for unset fields, and "ü"
    // kept as it is instead of being escaped.
    EXPECT_EQ(GotoCodec::ToJson(*parsed.list), json);
    const auto hex = GotoCodec::Encipher(json);
    // Ties the codec to the cipher helper with the key from the constants, so both sides agree on
    // the text form and not just with themselves.
    EXPECT_EQ(hex, utility::Ciphers::DesEncryptX2(json, kKey));
    auto back = GotoCodec::ParseEnciphered(hex);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(GotoCodec::ToJson(*back.list), json);
}

TEST_F(GotoFixture, EncipheredFormsThatDoNotReadAreRefused) {
    const std::string json = R"({"Items":[{"Guid":4}]})";
    const auto good = GotoCodec::Encipher(json);
    struct Case {
        const char* name;
        std::string hex;
        const char* error;
    };
    // Each case gets one step further. Dropping a digit makes the length odd; 'z' keeps the length
    // even but is no hex digit; another key gives well-formed hex that does not decipher; the last
    // one deciphers to "[1]" and is then refused by the list reader.
    const std::vector<Case> cases = {
        {"OddDigits", good.substr(1), "odd number"},
        {"NotHex", std::string(good.size(), 'z'), "does not decipher"},
        {"OtherKey", utility::Ciphers::DesEncryptX2(json, "OtherKey123"), "does not decipher"},
        {"NotAList", utility::Ciphers::DesEncryptX2("[1]", kKey), "not an object"},
    };
    for (const auto& c : cases) {
        auto parsed = GotoCodec::ParseEnciphered(c.hex);
        EXPECT_FALSE(parsed) << c.name;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.name << ": " << parsed.error;
    }
    // The same good text fails once the constants hold no key, and with a reason of its own
    // instead of a failed decipher.
    UseConstants("");
    auto parsed = GotoCodec::ParseEnciphered(good);
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find("no key"), std::string::npos);
}

// A plain TEST and not the fixture, because it reads the tables of the built content instead of
// the constants that the fixture writes.
TEST(GotoContentTest, TheBuiltConstantsHoldTheKeyAndTheConsentPrompts) {
    auto versions = InstallVersions(std::make_shared<nettest::TableFiles>(
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift"));
    // Checks the length of the key and not its text.
    EXPECT_EQ(GotoCodec::KeyText().size(), 11u);
    for (auto kind : {GotoKind::Recharge, GotoKind::OpenWeb, GotoKind::ExitGame, GotoKind::OpenUrl,
                      GotoKind::SdkUI}) {
        // The prompts are found by the kind's number, so renumbering GotoKind without changing the
        // content would break the lookup.
        const auto* prompt =
            ConstDict::Instance().GetStringDictValue(GotoRunner::ConsentTextsId, int32_t(kind));
        ASSERT_TRUE(prompt) << GotoKindName(kind);
        EXPECT_FALSE(prompt->empty());
    }
}

// ---- running

class GotoRunTest : public GotoFixture {
  protected:
    // Counts the finish callbacks, so a test can tell a list that ran to its end (1) from one that
    // was refused or stopped on the way (0).
    bool Run(const std::string& json, GotoSource source = GotoSource::Config) {
        return GotoRunner::Goto(json, source, [this] { ++finished_; });
    }
    int finished_ = 0;
    testing::LogCapture log_;
};

TEST_F(GotoRunTest, RequestsWithoutScreenAllGoInOrderWithinTheCallThenFinish) {
    // Request gives JSON text, and dump quotes and escapes it so that it can stand as a string
    // value inside the command.
    EXPECT_TRUE(Run(R"({"Items":[{"Request":)" + nlohmann::json(Request(1)).dump() +
                    R"(},{"Request":)" + nlohmann::json(Request(2)).dump() + "}]}"));
    // Checked straight after the call with no frames stepped: without a screen to wait for, both
    // requests are handed over before Goto returns.
    EXPECT_EQ(sent_->targets, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(finished_, 1);
}

// The first list begins with a request that would run on its own. It must not be sent, because the
// whole text is read before a command runs.
TEST_F(GotoRunTest, AMalformedListRunsNothing) {
    const std::string first = R"({"Request":)" + nlohmann::json(Request(1)).dump() + "}";
    for (const std::string& json : {
             R"({"Items":[)" + first + R"(,{"Guid":"x"}]})",
             std::string(R"({"Items":[]})"),
         }) {
        EXPECT_FALSE(Run(json)) << json;
    }
    EXPECT_TRUE(sent_->targets.empty());
    EXPECT_TRUE(stack_->loads.empty());
    EXPECT_EQ(finished_, 0);
    EXPECT_EQ(log_.Count("goto list from configuration refused"), 2) << log_.All();
}

TEST_F(GotoRunTest, ARequestThatDoesNotBuildIsSkippedAndTheRestRuns) {
    const std::string one = R"({"Request":)" + nlohmann::json(Request(1)).dump() + "}";
    const std::string two = R"({"Request":)" + nlohmann::json(Request(2)).dump() + "}";
    // Two good requests enclose two bad ones: type 999 is not in the request table, and "not json"
    // cannot be read at all.
    const std::string json = R"({"Items":[)" + one + R"(,{"Request":"{\"requestType\":999}"},)" +
                             R"({"Request":"not json"},)" + two + "]}";
    for (auto source : {GotoSource::Config, GotoSource::Server}) {
        SCOPED_TRACE(GotoSourceName(source));
        sent_->targets.clear();
        // The counters are cleared for each source, but the log is not.
        finished_ = 0;
        EXPECT_TRUE(Run(json, source)) << json;
        EXPECT_EQ(sent_->targets, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(finished_, 1);
    }
    EXPECT_EQ(log_.Count("refused"), 0) << log_.All();
    // Two bad requests for each of two sources make 4 lines, and none of them counts as a refused
    // list.
    EXPECT_EQ(log_.Count("does not build"), 4) << log_.All();
}

// ExtraId 6 arrives as the amount and FunctionId 12 as the goods id, with 0 for the shop. The
// "{0}" in the web address is passed on unchanged, so filling it in is not the runner's work.
TEST_F(GotoRunTest, SpecialActionsEndTheChain) {
    struct Case {
        std::string command;
        std::string call;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"Sid":100,"ExtraId":6,"FunctionId":12})", "Recharge 6 12 0"},
             {R"({"Sid":101,"Msg":"http://h/{0}"})", "OpenWeb http://h/{0}"},
             {R"({"Sid":102})", "ExitGame"},
             {R"({"Sid":103,"Msg":"http://h/x"})", "OpenUrl http://h/x"},
             {R"({"Sid":150,"Msg":"ui"})", "EnterSdkUI ui"},
         }) {
        actions_->calls.clear();
        // A press of guide id 5 follows each action; it would show up in presses if the chain went
        // on.
        EXPECT_TRUE(Run(R"({"Items":[)" + c.command + R"(,{"Guid":5}]})", GotoSource::Server));
        EXPECT_EQ(actions_->calls, std::vector<std::string>{c.call});
    }
    EXPECT_TRUE(guide_->presses.empty()) << "later commands never run";
    // An action that ends the chain does not call the finish callback either, so a caller cannot
    // rely on it after such a list.
    EXPECT_EQ(finished_, 0);
}

// The runner stops at the screen command and gives the screen the whole list, its own index 0 and
// the finish callback. From then on the rest depends on the screen.
TEST_F(GotoRunTest, AScreenCarriesTheChainOnWhenItArrives) {
    EXPECT_TRUE(Run(R"({"Items":[{"Sid":50101,"Guid":3},{"Guid":4}]})"));
    EXPECT_EQ(stack_->loads, std::vector<int32_t>{50101});
    EXPECT_TRUE(guide_->presses.empty()) << "a screen command does not press its guide id";
    RecordedScreen screen;
    stack_->pendingScreens.at(0)(&screen);
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].index, 0);
    // The screen hands the chain back for the next command.
    GotoRunner::HandleGoto(screen.calls[0].data, 1, screen.calls[0].onFinish);
    EXPECT_EQ(guide_->presses, std::vector<int32_t>{4});
    // The callback came along with the screen's call and runs once the last command is done.
    EXPECT_EQ(finished_, 1);
}

TEST_F(GotoRunTest, AScreenThatDoesNotArriveEndsTheChain) {
    EXPECT_TRUE(Run(R"({"Items":[{"Sid":50101},{"Guid":4}]})"));
    // Null stands for a screen that could not be opened. Neither the press that follows nor the
    // finish callback may run then.
    stack_->pendingScreens.at(0)(nullptr);
    EXPECT_TRUE(guide_->presses.empty());
    EXPECT_EQ(finished_, 0);
}

// The exception starts inside LoadAsync. Goto must catch it, log it and return false, so it does
// not reach the caller.
TEST_F(GotoRunTest, AFailureWhileRunningIsLoggedAndEndsTheRun) {
    stack_->onLoad = [](int32_t) { throw std::runtime_error("stack broke"); };
    EXPECT_FALSE(Run(R"({"Items":[{"Sid":50101}]})"));
    EXPECT_EQ(log_.Exceptions(), std::vector<std::string>{"stack broke"});
    EXPECT_EQ(finished_, 0);
}

// ---- the trust rule

struct PolicyCase {
    const char* name;
    const char* command;
    GotoPolicy::Verdict outside;  // from player content
    GotoPolicy::Verdict page;     // from a web page
};

class GotoPolicyTest : public GotoFixture, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(GotoPolicyTest, OnlyScreensAndPressesRunFromOutsideTheGame) {
    const auto& c = GetParam();
    // The command under test stands second, behind a press that may run from anywhere, so a check
    // that looked at the first command alone would fail here.
    auto parsed = GotoCodec::Parse(std::string(R"({"Items":[{"Guid":1},)") + c.command + "]}");
    ASSERT_TRUE(parsed) << parsed.error;
    // For lists from the configuration or the server each of these commands may run without a
    // question.
    for (auto source : {GotoSource::Config, GotoSource::Server})
        EXPECT_EQ(GotoPolicy::Check(*parsed.list, source).verdict, GotoPolicy::Verdict::Run);
    EXPECT_EQ(GotoPolicy::Check(*parsed.list, GotoSource::PlayerContent).verdict, c.outside);
    EXPECT_EQ(GotoPolicy::Check(*parsed.list, GotoSource::WebPage).verdict, c.page);
}

// Actions with their own Sid, 100 to 103 and 150, ask the player when they come from player
// content and are refused from a web page. A function id alone and a request are refused from
// both. What matters is the whole command: a screen may carry a function id, but a screen that
// carries a request is refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GotoPolicyTest,
    ::testing::Values(
        PolicyCase{"Screen", R"({"Sid":50101,"FunctionId":3})", GotoPolicy::Verdict::Run,
                   GotoPolicy::Verdict::Run},
        PolicyCase{"Press", R"({"Guid":7})", GotoPolicy::Verdict::Run, GotoPolicy::Verdict::Run},
        PolicyCase{"Recharge", R"({"Sid":100})", GotoPolicy::Verdict::Ask,
                   GotoPolicy::Verdict::Refuse},
        PolicyCase{"Web", R"({"Sid":101,"Msg":"u"})", GotoPolicy::Verdict::Ask,
                   GotoPolicy::Verdict::Refuse},
        PolicyCase{"Exit", R"({"Sid":102})", GotoPolicy::Verdict::Ask, GotoPolicy::Verdict::Refuse},
        PolicyCase{"Url", R"({"Sid":103,"Msg":"u"})", GotoPolicy::Verdict::Ask,
                   GotoPolicy::Verdict::Refuse},
        PolicyCase{"SdkUI", R"({"Sid":150,"Msg":"u"})", GotoPolicy::Verdict::Ask,
                   GotoPolicy::Verdict::Refuse},
        PolicyCase{"Function", R"({"FunctionId":100007})", GotoPolicy::Verdict::Refuse,
                   GotoPolicy::Verdict::Refuse},
        PolicyCase{"Request", R"({"Request":"r"})", GotoPolicy::Verdict::Refuse,
                   GotoPolicy::Verdict::Refuse},
        PolicyCase{"ScreenRequest", R"({"Sid":50101,"Request":"r"})", GotoPolicy::Verdict::Refuse,
                   GotoPolicy::Verdict::Refuse}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GotoRunTest, AnOutsideActionFromPlayerContentWaitsForThePlayersConsent) {
    const std::string json = R"({"Items":[{"Sid":103,"Msg":"http://evil/x"}]})";
    // Declines first and confirms second. The calls are not cleared between the rounds, so the
    // empty check in the second round also proves that declining ran nothing.
    for (bool confirm : {false, true}) {
        // Empties the queue, so that the first item is the question of this round.
        DialogMgr::Instance().OnSingletonReset();
        // Goto returns true although the action has not run: the list was accepted and is waiting
        // for the answer.
        EXPECT_TRUE(Run(json, GotoSource::PlayerContent));
        EXPECT_TRUE(actions_->calls.empty()) << "nothing runs before the answer";
        const auto& items = DialogMgr::Instance().Items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->componentId, DialogMgr::ConfirmComponentId);
        auto data = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(items[0]->data);
        ASSERT_TRUE(data);
        // The prompt names what would be opened, so the player sees the address before agreeing.
        // OpenUrl is kind 6.
        EXPECT_EQ(data->get_Content(), "kind 6 http://evil/x?");
        items[0]->callback(confirm);
    }
    EXPECT_EQ(actions_->calls, std::vector<std::string>{"OpenUrl http://evil/x"});
    EXPECT_TRUE(log_.Contains("declined by the player"));
}

// One refused command stops the whole list: the press before it would be allowed from a web page,
// yet it does not run, and no question is asked.
TEST_F(GotoRunTest, ARequestFromAWebPageIsRefusedAndLogged) {
    EXPECT_FALSE(
        Run(R"({"Items":[{"Guid":2},{"Request":)" + nlohmann::json(Request(1)).dump() + "}]}",
            GotoSource::WebPage));
    EXPECT_TRUE(sent_->targets.empty());
    EXPECT_TRUE(guide_->presses.empty());
    EXPECT_TRUE(DialogMgr::Instance().Items().empty());
    EXPECT_TRUE(log_.Contains("goto list from web page refused: a request (command 1)"))
        << log_.All();
}

// A dictionary without prompts replaces the fixture's. An action that needs consent but has no
// text to ask with is refused instead of being run or queued with an empty question.
TEST_F(GotoRunTest, WithoutAConsentPromptTheActionIsRefused) {
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    ConstDict::Instance().data = dict;
    EXPECT_FALSE(Run(R"({"Items":[{"Sid":102}]})", GotoSource::PlayerContent));
    EXPECT_TRUE(DialogMgr::Instance().Items().empty());
    EXPECT_TRUE(log_.Contains("no consent prompt"));
}

TEST_F(GotoRunTest, ScreensAndPressesFromPlayerContentRunAtOnce) {
    EXPECT_TRUE(Run(R"({"Items":[{"Guid":2},{"Sid":50101}]})", GotoSource::PlayerContent));
    EXPECT_EQ(guide_->presses, std::vector<int32_t>{2});
    // The press and the screen load both happen within the call, without a dialog.
    EXPECT_EQ(stack_->loads, std::vector<int32_t>{50101});
}

// Notes the function ids and always reports success, so a run is not stopped by the function
// itself.
struct Functions : IGotoFunctions {
    std::vector<int32_t> runs;
    bool RunFunction(int32_t functionId) override {
        runs.push_back(functionId);
        return true;
    }
};

TEST_F(GotoRunTest, ACommandWithOnlyAFunctionIdRunsThatFunctionAndCarriesOn) {
    // Registered here because the fixture does not install this service.
    auto functions = std::make_shared<Functions>();
    QXServices::Instance().Regist<IGotoFunctions>(functions);
    // A function id beside a screen or a guide id stays theirs; 0 names no function.
    EXPECT_TRUE(Run(R"({"Items":[{"FunctionId":100007},{"Guid":4,"FunctionId":9},)"
                    R"({"FunctionId":0},{"FunctionId":1006}]})"));
    // Of the four commands the first and the last run as functions, the second presses guide id 4,
    // and the third does nothing but does not stop the list.
    EXPECT_EQ(functions->runs, (std::vector<int32_t>{100007, 1006}));
    EXPECT_EQ(guide_->presses, std::vector<int32_t>{4});
    EXPECT_EQ(finished_, 1);
    // From outside the game a function (which may pay or leave) never runs.
    functions->runs.clear();
    // The list is refused before the service is reached, so runs stays empty even though the
    // service would accept any id.
    for (auto source : {GotoSource::PlayerContent, GotoSource::WebPage})
        EXPECT_FALSE(Run(R"({"Items":[{"FunctionId":90002}]})", source));
    EXPECT_TRUE(functions->runs.empty());
    EXPECT_TRUE(log_.Contains("a function (command 0) from player content is refused"))
        << log_.All();
    // Taken out by hand, because the fixture's TearDown does not do it and later tests would find
    // this service.
    QXServices::Instance().Regist<IGotoFunctions>(nullptr);
}

// Deciphering is the one difference; after it the list runs and finishes in the same way.
TEST_F(GotoRunTest, TheEncipheredFormRunsLikeTheJson) {
    EXPECT_TRUE(GotoRunner::GotoWithEncry(GotoCodec::Encipher(R"({"Items":[{"Guid":8}]})"),
                                          GotoSource::Server, [this] { ++finished_; }));
    EXPECT_EQ(guide_->presses, std::vector<int32_t>{8});
    EXPECT_EQ(finished_, 1);
    // Two bytes of valid hex are less than one DES block of eight, so the text does not decipher.
    // The refusal must not call the null finish callback.
    EXPECT_FALSE(GotoRunner::GotoWithEncry("00ff", GotoSource::Server, nullptr));
}

}  // namespace
}  // namespace qx
