// The identity screens from their content templates: what the form sends for what the player
// typed, the answers arriving through the response drain, the game-end order and the notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerRealRequest.h"
#include "protocol/QX8_PlayerRealResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "shell/mainui/RealNameCheck.h"
#include "shell/tests/channel/ChannelFixture.h"
#include "ui/framework/CommonDialogs.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell::channeltest {
namespace {

using widgets::SimulatedInput;
using Form = InternalRealNameCheckView;
using Notice = RealNameCheckView;

// Sets just the two fields that steer the screens. A case that needs texts, awards, an award id or
// a page adds them to the returned record before it is delivered.
std::shared_ptr<msg::QX8_PlayerRealResponse> Answer(int8_t reqType, int8_t isReal) {
    auto r = std::make_shared<msg::QX8_PlayerRealResponse>();
    r->set_ReqType(reqType);
    r->set_IsReal(isReal);
    return r;
}

// Folds four fields into one line so that a single comparison covers them all. An optional field
// that is not set prints as [none], while one set to an empty string would print as [], so the two
// cannot be mixed up.
std::string RequestText(const msg::QX8_PlayerRealRequest& r) {
    return std::to_string(r.get_ReqType()) + " " + std::to_string(r.get_Award_id()) + " [" +
           r.get_Name().value_or("none") + "] [" + r.get_IdCard().value_or("none") + "]";
}

// A missing object and an object without a label both give the marker text, so a wrong id fails
// the comparison with a readable message instead of a null access.
std::string Label(int32_t id) {
    auto go = SimulatedInput::Find("#" + std::to_string(id));
    auto label = go ? go->GetComponent<widgets::Label>() : nullptr;
    return label ? label->text() : "(no label)";
}

class RealNameCheckTest : public ChannelFixture {
  protected:
    // Both fields must be on the open screen, because the lookup result is used unchecked. The
    // first element of the list spells out std::pair to fix the element type; the second is a bare
    // braced pair converted to it.
    void Fill(const std::string& name, const std::string& number) {
        for (auto [id, text] : {std::pair{Form::kNameInput, name}, {Form::kNumberInput, number}}) {
            auto field =
                SimulatedInput::Find("#" + std::to_string(id))->GetComponent<widgets::Input>();
            // The form stays open through the whole case table, so the field still holds the last
            // case's text. An empty text stops here, which leaves the field blank for the
            // missing-name and missing-number cases.
            field->set_value("");
            if (!text.empty()) {
                // A fatal assertion leaves only this helper; the calling test carries on with its
                // next statement.
                ASSERT_TRUE(SimulatedInput::Type("#" + std::to_string(id), text));
            }
            EXPECT_EQ(field->label ? field->label->text() : "(no label)", text)
                << "the field shows what was typed";
        }
    }
};

// What the form sends for what was typed: a number of the right form goes out with the name, any
// other answer is a hint and nothing leaves; neither the name nor the number reaches the log.
TEST_F(RealNameCheckTest, TheFormSendsOnlyAWellFormedNumber) {
    auto form = OpenScreen<Form>(Form::SceneId);
    ASSERT_TRUE(form) << log->All();
    // IsReal 0 brings up the input form with key 40; with 1 the form would show the claim key 41
    // instead.
    form->Init(Answer(0, 0));
    struct Case {
        const char* why;
        std::string name, number;
        std::string sent;  // empty: nothing sent
        const char* hint;
    };
    // The table below stores c_str() pointers into these two strings, so they have to be declared
    // before it and stay unchanged while it is in use.
    const std::string bad = "The identity number is not valid";
    const std::string empty = "Enter your name and identity number";
    // Most bad rows break one rule at a time. The first 17 digits of 11010519491231002x have the
    // weighted sum 167, and 167 mod 11 = 2 calls for x. The month 13 row sums to 176, remainder 0,
    // check 1, so its check is right and the date alone must reject it. A 15-character number
    // holds a two-digit year read as 19xx: 960229 is a day of 1996, but 000229 falls in 1900,
    // which was no leap year.
    const std::vector<Case> cases = {
        {"18 characters, lower-case check x", "Li Wei", "11010519491231002x",
         "1 0 [Li Wei] [11010519491231002x]", ""},
        {"18 characters, upper-case check X", "Li Wei", "11010519491231002X",
         "1 0 [Li Wei] [11010519491231002X]", ""},
        {"18 characters, digit check", "Zhao Min", "320102198808081018",
         "1 0 [Zhao Min] [320102198808081018]", ""},
        {"leap day of 1996", "A", "440304199602291234", "1 0 [A] [440304199602291234]", ""},
        {"15 characters", "B", "110105491231002", "1 0 [B] [110105491231002]", ""},
        {"15 characters, leap day of 1996", "B", "110105960229002", "1 0 [B] [110105960229002]",
         ""},
        {"15 characters, February 29 of 1900", "B", "110105000229002", "", bad.c_str()},
        {"17 characters", "C", "11010519491231002", "", bad.c_str()},
        {"16 characters", "C", "1101051949123100", "", bad.c_str()},
        {"19 characters", "C", "11010519491231002x1", "", bad.c_str()},
        {"month 13, right check", "D", "110105194913310021", "", bad.c_str()},
        {"February 30, right check", "D", "110105194902300020", "", bad.c_str()},
        {"province 99, right check", "D", "990105194912310023", "", bad.c_str()},
        {"wrong check character", "D", "110105194912310021", "", bad.c_str()},
        {"x inside the first 17", "D", "1101051949123100x2", "", bad.c_str()},
        {"a sign in front", "D", "+1101051949123100", "", bad.c_str()},
        {"spaces around", "D", " 110105491231002 ", "", bad.c_str()},
        {"no name", "", "11010519491231002x", "", empty.c_str()},
        {"no number", "E", "", "", empty.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        hints.clear();
        // Called for its effect: it takes away what was sent before, so the count after the click
        // belongs to this case. It stands before Fill, so a request sent by mere typing would be
        // counted too.
        Sent();
        Fill(c.name, c.number);
        Frames(20);  // the button's press lock from the last case
        ASSERT_TRUE(SimulatedInput::Click("#40"));
        // Read straight after the click with no frame in between, so the request has to leave
        // within the click itself.
        auto sent = SentOf<msg::QX8_PlayerRealRequest>();
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty());
            // Comparing the whole list demands exactly one hint, so a second message for the same
            // click would fail as well.
            EXPECT_EQ(hints, std::vector<std::string>{c.hint});
        } else {
            // Has to be fatal, since the next line reads the first element.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(RequestText(*sent[0]), c.sent);
            EXPECT_TRUE(hints.empty());
        }
        // Runs for accepted and rejected input alike, because a refused number is just as private
        // as one that was sent.
        for (const auto& line : log->Texts()) {
            if (!c.number.empty()) {
                EXPECT_EQ(line.find(c.number), std::string::npos) << line;
            }
            // One-letter names such as "A" or "B" would turn up inside ordinary log words, so only
            // the longer names are searched for.
            if (c.name.size() > 1) {
                EXPECT_EQ(line.find(c.name), std::string::npos) << line;
            }
        }
    }
}

// Checks both faces of the form on one open screen, so each Init has to hide one half as well as
// show the other.
TEST_F(RealNameCheckTest, TheFormShowsOneFormAndTheClaimSendsNoIdentity) {
    auto form = OpenScreen<Form>(Form::SceneId);
    ASSERT_TRUE(form);
    form->Init(Answer(0, 1));
    EXPECT_FALSE(SimulatedInput::Find("#40")) << "the input form is hidden once registered";
    Sent();
    ASSERT_TRUE(SimulatedInput::Click("#41"));
    auto sent = SentOf<msg::QX8_PlayerRealRequest>();
    ASSERT_EQ(sent.size(), 1u);
    // The claim uses the same request type 1 as a registration. What tells them apart is that name
    // and number are absent, not sent as empty strings.
    EXPECT_EQ(RequestText(*sent[0]), "1 0 [none] [none]");

    // Going back from registered to unregistered proves that Init does not rely on the state the
    // template starts in.
    form->Init(Answer(0, 0));
    EXPECT_TRUE(SimulatedInput::Find("#40"));
    EXPECT_FALSE(SimulatedInput::Find("#41"));
}

// The answers come through the drain to the open screen: success closes it and runs the
// callback, the game-end order asks once and ends the game whatever the player answers.
TEST_F(RealNameCheckTest, AnswersCloseTheFormOrEndTheGame) {
    struct Case {
        const char* why;
        int8_t reqType;
        int32_t press;  // the dialog's button, 0 when no dialog
        bool closes;
        std::vector<std::string> game;
        int callbacks;
    };
    // Only type 1 closes the form and runs the callback. Type 3 leads to ExitGame through either
    // way out of the dialog and leaves the form open; type 2 stands for an answer that changes
    // nothing.
    const std::vector<Case> cases = {
        {"success", 1, 0, true, {}, 1},
        {"end of game, confirmed", 3, 10, false, {"ExitGame"}, 0},
        {"end of game, closed with the cross", 3, 13, false, {"ExitGame"}, 0},
        {"another answer", 2, 0, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        game->calls.clear();
        auto form = OpenScreen<Form>(Form::SceneId);
        ASSERT_TRUE(form);
        int callbacks = 0;
        // The lambda refers to a local of this iteration, so the stack is cleared below while that
        // local still exists.
        form->OnCallback = [&callbacks] { ++callbacks; };
        Receive(Form::ResponseType, *Answer(c.reqType, 0));
        if (c.press) {
            // The dialog need not exist as soon as the answer is delivered, so the test steps
            // frames until one is found, up to a limit.
            ASSERT_TRUE(::qx::testing::StepUntil(
                [] { return static_cast<bool>(engine::FindObjectOfType<DialogViewScript>()); }, 60,
                scenetest::kFrame));
            Frames(2);
            auto dialog = engine::FindObjectOfType<DialogViewScript>();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->RefData()->GetEngineElement<widgets::Label>(1, false)->text(),
                      "Identity registration is required to keep playing; the game will now close");
            auto cancel = dialog->RefData()->GetEngineElementSceneObject(11);
            // Passes both when the dialog has no such element and when the element exists but is
            // hidden.
            EXPECT_FALSE(cancel && cancel->activeInHierarchy()) << "no cancel button";
            // The close cross has no element of the dialog's table; it is found by its place.
            const std::string target =
                c.press == 13 ? PathOf(engine::Ref<engine::GameObject>(&dialog->gameObject())) +
                                    "/Offset/BtnBack"
                              : DialogButton<DialogViewScript>(c.press);
            auto pressed = SimulatedInput::Click(target);
            // On failure this prints what lay over the button, which is the usual question when a
            // simulated press does not land.
            ASSERT_TRUE(pressed) << pressed.blockedBy;
            EXPECT_EQ(pressed.blockedBy, "");
            Frames(10);
        }
        // The reference turns false once the screen object is destroyed, so it tells whether the
        // form closed.
        EXPECT_EQ(static_cast<bool>(form), !c.closes);
        EXPECT_EQ(game->calls, c.game);
        EXPECT_EQ(callbacks, c.callbacks);
        // The form and dialog of this case must be gone before the next one, because the dialog is
        // looked up by type and an old one could be found instead.
        Stack().ClearAll();
        Frames(30);
    }
}

TEST_F(RealNameCheckTest, TheNoticeShowsServerTextsAsSentAndClaimsOrLeadsToThePage) {
    auto notice = OpenScreen<Notice>(Notice::SceneId);
    ASSERT_TRUE(notice);
    // This record is delivered again at the end of the test with a page added, so the steps
    // between work on copies or on fresh answers.
    auto record = Answer(0, 0);
    record->set_Desc("[ff0000]Register[-] now");
    record->set_Content("Award: [url=shop]free[/url]");
    auto award = std::make_shared<msg::QX8_ResourceResponse>();
    award->set_Resource("[b]Gold[/b]");
    award->set_Num(100);
    record->set_ItemResource(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(1, award));
    Receive(409, *record);
    // Each opening bracket is doubled, so "[-]" becomes "[[-]" and the label draws the server's
    // text literally instead of taking it as colour or link markup.
    EXPECT_EQ(Label(Notice::kDesc), "[[ff0000]Register[[-] now");
    EXPECT_EQ(Label(Notice::kContent), "Award: [[url=shop]free[[/url]");
    Frames(4);
    auto awards = notice->RefData()->GetEngineElementTransform(Notice::kAwards);
    ASSERT_EQ(awards->childCount(), 1);
    // The identity screens name an award by its own text, even where it has an item detail.
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_GoodsName("Gold ingot");
    // A copy, so that the item detail does not also appear on the award held by the first record.
    auto chest = std::make_shared<msg::QX8_ResourceResponse>(*award);
    chest->set_ItemDetail(detail);
    // The copied record starts out sharing the award list with the original. Giving it a new list
    // leaves the original's list as it was.
    auto withDetail = std::make_shared<msg::QX8_PlayerRealResponse>(*record);
    withDetail->set_ItemResource(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(1, chest));
    notice->SetTBase(withDetail);
    Frames(4);
    auto cellName = awards->GetChild(0)
                        ->gameObject()
                        .GetComponent<ItemData6>()
                        ->RefData()
                        ->GetEngineElement<widgets::Label>(1, false);
    ASSERT_TRUE(cellName);
    // The expected text comes from the award's own "[b]Gold[/b]", escaped; "Gold ingot" here would
    // mean that the item detail had won.
    EXPECT_EQ(cellName->text(), "[[b]Gold[[/b]");

    // Not registered and no page: nothing.
    Sent();
    ASSERT_TRUE(SimulatedInput::Click("#42"));
    EXPECT_TRUE(Sent().empty());
    // The press must leave the notice open too, not merely send nothing.
    EXPECT_TRUE(notice);

    // Registered: the award is claimed.
    auto registered = Answer(0, 1);
    // The id has to travel from the answer into the claim: 77 here is the second number of "1 77
    // [none] [none]" below.
    registered->set_Award_id(77);
    Receive(409, *registered);
    // Gives the press lock from the click above time to run out; a locked key would ignore the
    // next press.
    Frames(20);
    Sent();
    ASSERT_TRUE(SimulatedInput::Click("#42"));
    auto sent = SentOf<msg::QX8_PlayerRealRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(RequestText(*sent[0]), "1 77 [none] [none]");

    Receive(409, *Answer(1, 1));
    EXPECT_FALSE(notice) << "a success closes the notice";

    // The earlier reference died with the closed notice, so a new screen is opened for the last
    // case.
    notice = OpenScreen<Notice>(Notice::SceneId);
    ASSERT_TRUE(notice);
    record->set_IsReal(0);
    // Not registered with a page: the page opens.
    record->set_Url(R"({"Items":[{"sid":60255}]})");
    Receive(409, *record);
    Frames(20);
    ASSERT_TRUE(SimulatedInput::Click("#42"));
    // The evidence is the scene on top of the stack: the item named in the url has to lead to the
    // registration form.
    EXPECT_TRUE(::qx::testing::StepUntil([] { return Stack().TopSceneId() == Form::SceneId; }, 30,
                                         scenetest::kFrame));
}

}  // namespace
}  // namespace qx::shell::channeltest
