// The customer-service form from its content template over the real screen stack, its requests
// as NetMgr is handed them, driven by simulated touches and typing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/ServiceProblemRequest.h"
#include "protocol/ServiceProblemResponse.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "ui/framework/CustomerService.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;

using Screen = CustomerServiceViewScript;

using uitest::ContentTemplate;

// The problem requests NetMgr is handed: "type category [text]".
struct SentProblems : IMonitor {
    // Holds one line per problem request, in the order NetMgr hands them over. Tests clear it to
    // see only what a later step sends.
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto r = std::dynamic_pointer_cast<msg::ServiceProblemRequest>(rw.request);
        // The cast gives null for a request of another kind, so the request type is read only for
        // a problem request. Anything else leaves the list as it was.
        if (!r || rw.requestType != Screen::ProblemRequestType) return false;
        std::string line =
            std::to_string(r->get_ReqType()) + " " + std::to_string(r->get_ProplemType());
        // The text is optional and its leading space is added only with it: a list request reads
        // "1 0", a question "0 1 Where is my gold?".
        if (r->get_Problem_desc()) line += " " + *r->get_Problem_desc();
        sent.push_back(line);
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// Only the name, question and reply vary between entries. An empty reply is what makes the form
// show its waiting text instead of an answer.
std::shared_ptr<msg::ServiceProblemResponse> Entry(const std::string& name,
                                                   const std::string& question,
                                                   const std::string& reply) {
    return std::make_shared<msg::ServiceProblemResponse>(1, 0, 0, name, question, reply);
}

// The expected block for an entry with a reply. The log is compared as a whole string, so the
// tags, the line breaks, the full-width colons and the dashed line all count.
std::string Answered(const std::string& name, const std::string& question,
                     const std::string& reply) {
    return "[00b7d9]" + name + "\uFF1A[-]\n[ffffff]" + question + "\n[ffa03b](GM)\uFF1A[-]\n" +
           "[5d8b97][i]" + reply + "[-][-]\n[9c9c9c]-----------------------\n";
}
// The expected block for an empty reply: there is no (GM) line, the question's colour is closed
// right after it, and the waiting text takes the place of the reply.
std::string Unanswered(const std::string& name, const std::string& question,
                       const std::string& tips) {
    return "[00b7d9]" + name + "\uFF1A[-]\n[ffffff]" + question + "[-]\n[5d8b97][i]" + tips +
           "[-][-]\n[9c9c9c]-----------------------\n";
}

// Loads the form once per test, with its texts, scene row and template supplied by hand. The
// monitor and the dictionary sit in singletons, so what SetUp puts there TearDown has to take out.
class CustomerServiceTest : public SceneFixture {
  protected:
    std::shared_ptr<SentProblems> requests = std::make_shared<SentProblems>();
    // Set by the load callback. It stays null when the load does not finish in time, which is why
    // each test asserts it before anything else.
    engine::Ref<Screen> screen;

    void SetUp() override {
        SceneFixture::SetUp();
        // These registrations come before the load below, which builds the screen from its
        // template.
        RegisterElementTable();
        RegisterTriggers();
        RegisterCustomerService();
        FixedVersions::Install();
        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        texts->insert_or_assign(Screen::kNoReplyText, "Awaiting a reply");
        texts->insert_or_assign(Screen::kReportFormat, "I report {0}: ");
        dict->set_StrDicts(texts);
        ConstDict::Instance().data = dict;
        // Registered before the screen loads, because the form sends its first list request while
        // starting. A later registration would miss the "1 0" the first test expects.
        NetMgr::Instance().Regist(requests);
        rows.push_back(MakeRow({.id = Screen::SceneId, .priority = 50}));
        WriteRows();
        loader->Add(Screen::SceneId, ContentTemplate(Screen::SceneId));
        Stack().LoadAsync<Screen>(Screen::SceneId, [this](engine::Ref<Screen> s) { screen = s; });
        // The load is asynchronous, so the loop is stepped until the callback has set the screen.
        // The outcome is not checked here but by the tests.
        testing::StepUntil([&] { return static_cast<bool>(screen); }, 20, kFrame);
    }
    void TearDown() override {
        // The monitor and dictionary are removed before the base fixture goes down; left in place,
        // they would still be there for the next test.
        NetMgr::Instance().Unregist(requests);
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }
    // A missing label gives a text that matches no expected log, so even the case that expects an
    // empty log fails with a readable message instead of dereferencing null.
    static std::string Log(const engine::Ref<Screen>& s) {
        return s->labelInfo ? s->labelInfo->text() : "(no label)";
    }
    // False means either that the tab is off or that no element of that name was found.
    static bool TabOn(int k) {
        auto tab = SimulatedInput::Find("#" + std::to_string(k));
        return tab && tab->GetComponent<widgets::Toggle>()->value();
    }
};

TEST_F(CustomerServiceTest, StartAsksForTheListAndSelectsTheCurrentTab) {
    ASSERT_TRUE(screen);
    EXPECT_EQ(requests->sent, std::vector<std::string>{"1 0"});
    EXPECT_EQ(screen->tips, "Awaiting a reply");
    EXPECT_EQ(screen->inputInfo->characterLimit, 200);
    EXPECT_FALSE(TabOn(1)) << "the tab is selected a moment later";
    ASSERT_TRUE(testing::StepUntil([] { return TabOn(1); }, 20, kFrame));
    // The tabs are named from #1 while the index counts from 0, so tab #1 is index 0 and tab #3
    // below is index 2.
    EXPECT_EQ(screen->probleIndex, 0);
    ASSERT_TRUE(SimulatedInput::Click("#3"));
    EXPECT_TRUE(TabOn(3));
    EXPECT_FALSE(TabOn(1));
    EXPECT_EQ(screen->probleIndex, 2);
}

TEST_F(CustomerServiceTest, SendingSubmitsTheQuestionAndAsksAgain) {
    ASSERT_TRUE(screen);
    Frames(10);
    // Drops the list request sent at the start, so that what follows is caused by the presses
    // alone.
    requests->sent.clear();
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    EXPECT_TRUE(requests->sent.empty()) << "an empty question sends nothing";
    Frames(20);  // the button's press lock
    // Tab #2 is index 1, which becomes the category, the second number, in the submitted line.
    ASSERT_TRUE(SimulatedInput::Click("#2"));
    ASSERT_TRUE(SimulatedInput::Type("#11", "Where is my gold?"));
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    // One press sends two requests in this order: the question first, then a new request for the
    // list.
    EXPECT_EQ(requests->sent, (std::vector<std::string>{"0 1 Where is my gold?", "1 0"}));
    EXPECT_EQ(screen->inputInfo->value(), "");
    EXPECT_TRUE(screen->inputInfo->isSelected());
}

// Send stands pressable whatever the box holds; a press on an empty box sends nothing.
TEST_F(CustomerServiceTest, SendStaysPressableWithAnEmptyBox) {
    ASSERT_TRUE(screen);
    // The trigger is taken from the screen's own elements so that its state can be read as well as
    // pressed.
    auto send = screen->RefData()->GetEngineElement<QXUIEventTrigger>(Screen::kSendButton, false);
    ASSERT_TRUE(send);
    Frames(10);
    requests->sent.clear();
    EXPECT_NE(send->State(), QXUITriggerState::ShowButDisable) << "an empty box";
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    EXPECT_TRUE(requests->sent.empty());
    Frames(20);  // the button's press lock
    ASSERT_TRUE(SimulatedInput::Type("#11", "Hi"));
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    // The question and the list request that follows it.
    EXPECT_EQ(requests->sent.size(), 2u);
    EXPECT_NE(send->State(), QXUITriggerState::ShowButDisable) << "sent: the box is empty again";
}

TEST_F(CustomerServiceTest, AReportFillsTheInputUnderItsCategory) {
    ASSERT_TRUE(screen);
    screen->ReportPlayer("Rook");
    // The category changes without a press on a tab: the report itself selects index 1.
    EXPECT_EQ(screen->probleIndex, 1);
    EXPECT_EQ(screen->inputInfo->value(), "I report Rook: ");
    EXPECT_TRUE(screen->inputInfo->isSelected());
    // The player reads what the box holds.
    ASSERT_TRUE(screen->inputInfo->label);
    // The label is checked apart from the value, since the value could be right while the drawn
    // text is not. A search is used so that other text around the report does not matter.
    EXPECT_NE(screen->inputInfo->label->text().find("I report Rook:"), std::string::npos);
}

// One block per entry, in order; what a player typed is shown as typed, even when it holds the
// pattern's marks.
TEST_F(CustomerServiceTest, TheLogShowsEachQuestionWithItsReply) {
    ASSERT_TRUE(screen);
    const std::string tips = "Awaiting a reply";
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<msg::ServiceProblemResponse>> entries;
        std::string log;
    };
    // Marks such as $, #, & and % are expected unchanged. An opening bracket in a name or question
    // is expected doubled, so "[b]Lu" becomes "[[b]Lu" and shows as plain text.
    const std::vector<Case> cases = {
        {"one open, one answered",
         {Entry("Ann", "Lost item", ""), Entry("Ann", "Bug", "Fixed")},
         Unanswered("Ann", "Lost item", tips) + Answered("Ann", "Bug", "Fixed")},
        {"marks inside the texts",
         {Entry("$am#", "100% & more", "use $5"), Entry("Bo&", "why #?", "")},
         Answered("$am#", "100% & more", "use $5") + Unanswered("Bo&", "why #?", tips)},
        // Names and questions are typed by players: shown as typed, never as markup.
        {"markup in the player's texts",
         {Entry("[ff0000]Kim[-]", "[url=x]see[/url]", "Done"), Entry("[b]Lu", "[sub]?", "")},
         Answered("[[ff0000]Kim[[-]", "[[url=x]see[[/url]", "Done") +
             Unanswered("[[b]Lu", "[[sub]?", tips)},
        {"nothing asked yet", {}, ""},
    };
    // One screen takes all the lists in turn, so each must replace the log rather than add to it.
    // The empty list comes last and has to clear what the case before it left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list =
            std::make_shared<std::vector<std::shared_ptr<msg::ServiceProblemResponse>>>(c.entries);
        screen->SetTBase(std::make_shared<msg::ServiceProblemListResponse>(list));
        EXPECT_EQ(Log(screen), c.log);
    }
}

}  // namespace
}  // namespace qx
