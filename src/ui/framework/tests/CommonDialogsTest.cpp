// The common dialogs from their content templates, queued through the dialog queue, mounted by
// the real dialog host over the real screen stack and answered by simulated touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/AndroidServices.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/EngineSteps.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "update/VersionCtrl.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;

using uitest::ContentTemplate;

// The confirmation answers, as calls.
class RecordingActions final : public IConfirmDialogActions {
  public:
    // One entry for each call, in order of arrival. An unticked request reads "confirm 7 0" and a
    // ticked one "confirm 7 ticked 0".
    std::vector<std::string> calls;
    void SendConfirmmationRequest(int8_t reqType, bool ticked, int32_t messageId) override {
        calls.push_back("confirm " + std::to_string(reqType) + (ticked ? " ticked " : " ") +
                        std::to_string(messageId));
    }
    void SendFightReplayRequest(int32_t fightId, int32_t wave) override {
        calls.push_back("replay " + std::to_string(fightId) + " " + std::to_string(wave));
    }
    // The forced form has its own word, so an expected "relogin" also proves that false was
    // passed.
    void Relogin(bool force) override { calls.push_back(force ? "relogin forced" : "relogin"); }
    void ExitGame() override { calls.push_back("exit"); }
};

class RecordingWeb final : public IGotoActions {
  public:
    // Only page and link openings are noted, with different first words to tell them apart; the
    // remaining goto calls do nothing here.
    std::vector<std::string> calls;
    void Recharge(int32_t, int32_t, int32_t) override {}
    void OpenWeb(const std::string& url) override { calls.push_back("web " + url); }
    void ExitGame() override {}
    void OpenUrl(const std::string& url) override { calls.push_back("url " + url); }
    void EnterSdkUI(const std::string&) override {}
};

constexpr int32_t kBelow = 500;

class CommonDialogsTest : public SceneFixture {
  protected:
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();
    std::shared_ptr<RecordingWeb> web = std::make_shared<RecordingWeb>();
    // Bus events and callback results are kept apart, because a dialog can raise its event without
    // answering. Tests that loop over cases clear both lists before each case.
    std::vector<std::string> events;
    std::vector<std::string> answers;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterElementTable();
        RegisterTriggers();
        RegisterDialogComponents();
        RegisterTweens();
        RegisterCommonDialogs();
        RegistGotoServices();
        QXServices::Instance().Regist<IConfirmDialogActions>(actions);
        // This must come after RegistGotoServices, since a later registration replaces an earlier
        // one and the recorder would otherwise never be called.
        QXServices::Instance().Regist<IGotoActions>(web);
        // While the host is on top no further dialog may open in it.
        rows.push_back(MakeRow(
            {.id = DialogMgr::HostSceneId, .level = 90, .priority = DialogMgr::OpeningPriority}));
        rows.push_back(MakeRow({.id = kBelow, .priority = 50}));
        // Open below needs the rows written and the templates added. Tests that bring in another
        // screen repeat the push, the write and the add for it.
        WriteRows();
        loader->Add(DialogMgr::HostSceneId, ContentTemplate(DialogMgr::HostSceneId));
        loader->Add(kBelow, ScreenJson());
        for (int32_t id : {DialogMgr::ConfirmComponentId, DialogMgr::MessageComponentId,
                           DialogMgr::VerifyComponentId, DialogMgr::AnimationTipComponentId})
            loader->Add(id, ContentTemplate(id));
        for (int32_t id :
             {GameEventConst::OPEN_CONFIRMMATION_PANEL, GameEventConst::CONFIRM_CANCLE_CLOSE,
              GameEventConst::CLOSE_ANIMATION_TIP}) {
            // Notes the event's id and, if a parameter came with it, its bool: a confirmed dialog
            // gives "999 true", while an event without parameters leaves the bare id.
            GameEventManager::Instance().Register(
                id, GameEventHandler([this, id](const InputPtr& in) -> OutPtr {
                    std::string e = std::to_string(id);
                    if (in && !in->param.empty()) e += in->GetParam<bool>(0) ? " true" : " false";
                    events.push_back(e);
                    return nullptr;
                }));
        }
        // The flag is static and keeps its value from one test to the next, so it starts from
        // false here.
        GameCache::IsOnclickImproveOrAwark = false;
        Open(kBelow);
    }

    Callback<void(bool)> Recorder() {
        // The callback holds a pointer to the fixture, so it may only run while the test that
        // queued it is alive.
        return [this](bool ok) { answers.push_back(ok ? "true" : "false"); };
    }
    engine::Ref<DialogManageView> Host() {
        return Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
    }
    // Waits until the queue has shown a dialog of type T in the host.
    template <class T>
    engine::Ref<T> Shown() {
        engine::Ref<T> view;
        // A dialog of another type casts to null and the wait goes on, so a test can ask for the
        // next dialog while the previous one is still closing. When the limit runs out the Ref
        // stays empty, hence the assertions at the callers.
        testing::StepUntil(
            [&] {
                auto host = Host();
                if (host && host->dialogView)
                    view = engine::Ref<T>(dynamic_cast<T*>(host->dialogView.Get()));
                return static_cast<bool>(view) && !DialogMgr::Instance().IsPoping();
            },
            40, kFrame);
        Frames(2);
        return view;
    }
    bool WaitClosed() {
        return testing::StepUntil([] { return !Stack().Contain(DialogMgr::HostSceneId); }, 40,
                                  kFrame);
    }
    static std::shared_ptr<msg::ConfirmmationResponse> Confirm(int8_t requestType,
                                                               bool checked = false) {
        // The 7 comes back as the first number of the recorded requests. The checked flag asks for
        // the check box to be offered; it does not tick it.
        return std::make_shared<msg::ConfirmmationResponse>(requestType, 7, "Proceed?", checked);
    }
    void Queue(std::shared_ptr<msg::ConfirmmationResponse> record) {
        DialogMgr::Instance().OpenConfirmmationDialog(std::move(record), Recorder());
    }
    static engine::Ref<engine::GameObject> Widget(int id) {
        // A widget that is not on display gives an empty Ref, and the tests use that to tell
        // hidden parts from shown ones.
        return SimulatedInput::Find("#" + std::to_string(id));
    }
};

TEST_F(CommonDialogsTest, ConfirmationShowsItsContentAndOptionalParts) {
    struct Case {
        bool checked;
        bool noCancel;
    };
    // The two cases flip both options together: the first has a cancel button and no check box,
    // the second a check box and no cancel button.
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.checked << c.noCancel);
        auto record = Confirm(3, c.checked);
        record->set_IsNoCancel(c.noCancel);
        Queue(record);
        auto view = Shown<DialogViewScript>();
        ASSERT_TRUE(view);
        auto label = view->transform().Find("Body/Content");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->gameObject().GetComponent<widgets::Label>()->text(), "Proceed?");
        EXPECT_EQ(static_cast<bool>(Widget(2)), c.checked);
        EXPECT_EQ(static_cast<bool>(Widget(11)), !c.noCancel);
        EXPECT_TRUE(Widget(13)) << "the close cross stays";
        // Closing through OK takes the host off the stack, so the next case does not find this
        // dialog still mounted.
        ASSERT_TRUE(SimulatedInput::Click("#10"));
        ASSERT_TRUE(WaitClosed());
    }
}

// The question, its check box and its buttons stand centred on the dialog's own back, so the
// screen under it shows nowhere behind them.
TEST_F(CommonDialogsTest, AConfirmationsPartsStandCentredOnItsOwnBack) {
    struct Case {
        bool checked;
        bool noCancel;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.checked << c.noCancel);
        auto record = Confirm(3, c.checked);
        record->set_IsNoCancel(c.noCancel);
        // Longer than the helper's question, so that the label's width matters for the checks
        // against the back.
        record->set_Content("Goods of high quality are still on the shelf. Refresh anyway?");
        Queue(record);
        auto view = Shown<DialogViewScript>();
        ASSERT_TRUE(view);
        auto backNode = view->transform().Find("Back");
        ASSERT_TRUE(backNode);
        const auto backParts = layouttest::ShownParts(backNode->gameObject());
        ASSERT_FALSE(backParts.empty());
        // The first part shown under the back node supplies the frame that every other shown part
        // is measured against.
        const layouttest::Box back = backParts.front().box;
        const float middle = (back.x0 + back.x1) / 2;
        // The bounds start swapped, so the first button found replaces both. On a back from 0 to
        // 600, buttons at 100 to 250 and 350 to 500 give a span of 100 to 500 with its centre at
        // 300. With the cancel button hidden the span is that of OK alone.
        float buttonsLeft = back.x1, buttonsRight = back.x0;
        for (const auto& part : layouttest::ShownParts(view->gameObject())) {
            EXPECT_TRUE(part.box.Inside(back))
                << part.name << " " << part.box.Text() << " off " << back.Text();
            if (part.name == "#10 (Ok)" || part.name == "#11 (Cancel)") {
                buttonsLeft = std::min(buttonsLeft, part.box.x0);
                buttonsRight = std::max(buttonsRight, part.box.x1);
            }
            // The check box, when asked for, stands right of the question.
            if (part.name == "#1 (Content)" && !c.checked) {
                EXPECT_NEAR((part.box.x0 + part.box.x1) / 2, middle, 1.0f);
            }
        }
        // The buttons are judged as a group, so two of them may stand left and right of the middle
        // as long as their common span is centred.
        EXPECT_NEAR((buttonsLeft + buttonsRight) / 2, middle, 1.0f);
        // The back takes the touches beside the buttons: only the parts on it are judged.
        for (const char* group : {"Body", "Buttons"})
            EXPECT_EQ(layouttest::LayoutFaults(view->transform().Find(group)->gameObject()),
                      std::vector<std::string>{});
        ASSERT_TRUE(SimulatedInput::Click("#10"));
        ASSERT_TRUE(WaitClosed());
    }
}

// What OK does by request type; after every kind the panel event and the close follow.
TEST_F(CommonDialogsTest, OkActsByRequestType) {
    struct Case {
        int8_t requestType;
        std::string content;
        std::vector<std::string> actions;
        std::vector<std::string> web;
        std::vector<std::string> answers;
    };
    // Types 0 and 9 are the rows that answer the callback; 9 has no action of its own. Types 1, 2
    // and 5 send a request, 4 asks for a replay, 11 and -2 log in again, 12 and -3 leave the game,
    // and 20 and -1 look for a link in the content. Type 3 does nothing beyond the event and the
    // close.
    const std::vector<Case> cases = {
        {0, "a", {}, {}, {"true"}},
        {1, "a", {"confirm 7 0"}, {}, {}},
        {2, "a", {"confirm 7 0"}, {}, {}},
        {3, "a", {}, {}, {}},
        {4, "a", {"replay 42 0"}, {}, {}},
        {5, "a", {"confirm 7 42"}, {}, {}},
        {11, "a", {"relogin"}, {}, {}},
        {-2, "a", {"relogin"}, {}, {}},
        {12, "a", {"exit"}, {}, {}},
        {-3, "a", {"exit"}, {}, {}},
        {20, "see http://x.test/a b", {}, {"web http://x.test/a b"}, {}},
        {-1, "no link here", {}, {}, {}},
        {9, "a", {}, {}, {"true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.requestType));
        // The recorders live as long as the test, so each case has to start with empty lists to be
        // compared on its own.
        actions->calls.clear();
        web->calls.clear();
        answers.clear();
        events.clear();
        auto record = Confirm(c.requestType);
        record->set_Content(c.content);
        // Set for every type, so the rows show who uses it: type 4 passes 42 as the fight id and
        // type 5 as the message id, while types 1 and 2 send 0.
        record->set_UiID(42);
        Queue(record);
        ASSERT_TRUE(Shown<DialogViewScript>());
        ASSERT_TRUE(SimulatedInput::Click("#10"));
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(actions->calls, c.actions);
        EXPECT_EQ(web->calls, c.web);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(events, std::vector<std::string>{"999 true"});
        // The flag must be set for types 1 and 2 and stay false for the others. It is put back
        // afterwards, or the next case would inherit it.
        EXPECT_EQ(GameCache::IsOnclickImproveOrAwark, c.requestType == 1 || c.requestType == 2);
        GameCache::IsOnclickImproveOrAwark = false;
    }
}

// The goto services as the client registers them, with no recording stand-in: the link of a
// confirmation reaches the system browser.
TEST_F(CommonDialogsTest, TheRegisteredGotoServicesOpenAConfirmationsLinkInTheBrowser) {
    // Registering again replaces the recorder that SetUp put in; the empty web list at the end
    // confirms that it was bypassed.
    RegistGotoServices();
    struct Case {
        int8_t requestType;
        std::string content;
        std::vector<std::string> opened;
    };
    // The service is handed everything from the link to the end of the content, as the type 20 row
    // of the previous test shows, but the browser must get the link only up to the blank. Content
    // without a link starts nothing.
    const Case cases[] = {
        {20, "Notes at http://x.test/notes today", {"http://x.test/notes today"}},
        {-1, "http://x.test/a", {"http://x.test/a"}},
        {20, "no link here", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The list of started activities keeps growing, so its size is remembered and only the
        // entries added by this case are looked at.
        const size_t before = device::Activity::StartedActivities().size();
        auto record = Confirm(c.requestType);
        record->set_Content(c.content);
        Queue(record);
        ASSERT_TRUE(Shown<DialogViewScript>());
        ASSERT_TRUE(SimulatedInput::Click("#10"));
        ASSERT_TRUE(WaitClosed());
        const auto started = device::Activity::StartedActivities();
        // The link is opened as a web page: the browser gets it with a fresh query parameter so
        // that no cached copy answers.
        std::vector<std::string> opened;
        for (size_t k = before; k < started.size(); ++k) {
            EXPECT_EQ(started[k].action, device::Intent::ACTION_VIEW);
            const std::string& url = started[k].data;
            // The part from the last question mark on is cut off before the comparison, because
            // the added value changes from call to call. The check after it only demands that a
            // name and a value are there.
            const auto query = url.rfind('?');
            ASSERT_NE(query, std::string::npos) << url;
            EXPECT_NE(url.find('=', query), std::string::npos) << url;
            opened.push_back(url.substr(0, query));
        }
        EXPECT_EQ(opened, c.opened);
    }
    EXPECT_TRUE(web->calls.empty());
}

TEST_F(CommonDialogsTest, TheTickedCheckBoxGoesWithTheRequest) {
    Queue(Confirm(5, true));
    ASSERT_TRUE(Shown<DialogViewScript>());
    auto toggle = Widget(2)->GetComponent<widgets::Toggle>();
    ASSERT_TRUE(toggle);
    // The record asked for the check box, yet it starts unticked; the touch below is what puts
    // "ticked" into the request.
    EXPECT_FALSE(toggle->value());
    ASSERT_TRUE(SimulatedInput::Click("#2"));
    EXPECT_TRUE(toggle->value());
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    ASSERT_TRUE(WaitClosed());
    // The last number is 0 because this record carries no UiID, unlike the type 5 case in the
    // table of request types.
    EXPECT_EQ(actions->calls, std::vector<std::string>{"confirm 7 ticked 0"});
}

TEST_F(CommonDialogsTest, AGotoCommandReplacesTheActionAndTheAnswer) {
    rows.push_back(MakeRow({.id = 501, .priority = 50}));
    WriteRows();
    loader->Add(501, ScreenJson());
    auto record = Confirm(1);
    // Type 1 would send a request and set the flag. With a command present neither happens and the
    // callback stays silent, while the panel event still goes out.
    record->set_GotoCmd(R"({"Items":[{"Sid":501}]})");
    Queue(record);
    ASSERT_TRUE(Shown<DialogViewScript>());
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    // Waits for the target screen and not for the host to leave, as the arrival of 501 is what
    // proves that the command ran.
    ASSERT_TRUE(testing::StepUntil([] { return Stack().Contain(501); }, 40, kFrame));
    EXPECT_TRUE(actions->calls.empty());
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(GameCache::IsOnclickImproveOrAwark);
    EXPECT_EQ(events, std::vector<std::string>{"999 true"});
}

TEST_F(CommonDialogsTest, CancelAnswersFalseOrRunsTheCancelCommand) {
    rows.push_back(MakeRow({.id = 501, .priority = 50}));
    WriteRows();
    loader->Add(501, ScreenJson());
    // The cancel button and the close cross must behave alike, so both run through the same
    // checks.
    for (const char* button : {"#11", "#13"}) {
        SCOPED_TRACE(button);
        answers.clear();
        events.clear();
        Queue(Confirm(1));
        ASSERT_TRUE(Shown<DialogViewScript>());
        ASSERT_TRUE(SimulatedInput::Click(button));
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(answers, std::vector<std::string>{"false"});
        // Cancelling raises two events, and the order counts: first the one without a parameter,
        // then the panel event with false.
        EXPECT_EQ(events, (std::vector<std::string>{"68047003", "999 false"}));
        EXPECT_TRUE(actions->calls.empty());
    }
    answers.clear();
    auto record = Confirm(1);
    // The cancel command is a field of its own. It takes the place of the false answer, just as
    // the other command takes the place of the OK action.
    record->set_GotoCmdCancel(R"({"Items":[{"Sid":501}]})");
    Queue(record);
    ASSERT_TRUE(Shown<DialogViewScript>());
    ASSERT_TRUE(SimulatedInput::Click("#11"));
    ASSERT_TRUE(testing::StepUntil([] { return Stack().Contain(501); }, 40, kFrame));
    EXPECT_TRUE(answers.empty());
}

TEST_F(CommonDialogsTest, OnlyTheMarkedTemplateIdHidesTheCloseCross) {
    // The value -123 hides the cross, and 77 stands for an ordinary id that leaves it visible.
    for (int32_t templateId : {-123, 77}) {
        SCOPED_TRACE(templateId);
        auto record = Confirm(3);
        record->set_Templateid(templateId);
        // The server's template id picks the template too; serve the confirmation under both.
        loader->Add(templateId, ContentTemplate(DialogMgr::ConfirmComponentId));
        // The record goes in the way a server response does, without a callback, so only the view
        // and the stack are checked.
        DialogMgr::Instance().Response(record);
        auto view = Shown<DialogViewScript>();
        ASSERT_TRUE(view);
        auto cross = view->transform().Find("Offset/BtnBack");
        ASSERT_TRUE(cross);
        EXPECT_EQ(cross->gameObject().activeSelf(), templateId != -123);
        // Code 7 belongs to none of the buttons; the frames after it give a wrong closing time to
        // happen.
        view->OnFunction(7);
        Frames(3);
        EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId)) << "other codes leave it open";
        ASSERT_TRUE(SimulatedInput::Click("#10"));
        ASSERT_TRUE(WaitClosed());
    }
}

// The update asks through the queue: a confirmation with its cancel button at priority 60, so it
// waits behind a screen whose threshold is 60 or more; the pressed button is the answer.
TEST_F(CommonDialogsTest, TheUpdatesQuestionsAreConfirmationsWithACancelButton) {
    // Asked for by interface, the way the update code reaches it, so the registration is tested
    // along with the dialog.
    auto questions = QXServices::Instance().GetService<IUpdateDialogs>();
    ASSERT_TRUE(questions);
    for (const char* button : {"#10", "#11"}) {
        SCOPED_TRACE(button);
        answers.clear();
        questions->Confirm("Download again?", Recorder());
        auto view = Shown<DialogViewScript>();
        ASSERT_TRUE(view);
        auto label = view->transform().Find("Body/Content");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->gameObject().GetComponent<widgets::Label>()->text(), "Download again?");
        EXPECT_TRUE(Widget(11));
        EXPECT_TRUE(answers.empty()) << "nothing is answered before a press";
        ASSERT_TRUE(SimulatedInput::Click(button));
        ASSERT_TRUE(WaitClosed());
        // Wrapping one side in std::string compares the characters; two plain pointers would be
        // compared by address.
        EXPECT_EQ(answers,
                  std::vector<std::string>{button == std::string("#10") ? "true" : "false"});
    }
    // Under a screen that holds dialogs up to 60 it waits.
    rows.push_back(MakeRow({.id = 502, .priority = 60}));
    WriteRows();
    loader->Add(502, ScreenJson());
    Open(502);
    ASSERT_EQ(DialogMgr::Instance().TopScenePriority(), 60);
    questions->Confirm("Restart?", Recorder());
    // The same question opened over the screen with 50, so a few frames would be enough for it to
    // appear here too. It must stay in the queue, because 60 is not above 60.
    Frames(6);
    EXPECT_FALSE(Stack().Contain(DialogMgr::HostSceneId));
    ASSERT_EQ(DialogMgr::Instance().Items().size(), 1u);
    EXPECT_EQ(DialogMgr::Instance().Items().front()->priority, 60);
    EXPECT_EQ(DialogMgr::Instance().Items().front()->componentId, DialogMgr::ConfirmComponentId);
}

// The queue moves on: the second dialog shows once the first has been answered.
TEST_F(CommonDialogsTest, TheNextQueuedDialogShowsAfterTheAnswer) {
    Queue(Confirm(0));
    DialogMgr::Instance().OpenMessage("Second", false, DialogMgr::MessageComponentId, 60);
    ASSERT_TRUE(Shown<DialogViewScript>());
    // The dialog on display has already left the queue, so only the message is counted. It can't
    // open yet, since the host on top holds further dialogs back.
    EXPECT_EQ(DialogMgr::Instance().Items().size(), 1u) << DialogMgr::Instance().Debug();
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    // The confirmation may still be mounted at this moment; the wait passes over it because it is
    // not a message view.
    auto message = Shown<MessageViewScript>();
    ASSERT_TRUE(message);
    EXPECT_EQ(answers, std::vector<std::string>{"true"});
    EXPECT_TRUE(DialogMgr::Instance().Items().empty());
}

TEST_F(CommonDialogsTest, MessageShowsTextAndIconAndClosesItselfWhenAsked) {
    struct Case {
        bool icon;
        bool selfClosing;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.icon << c.selfClosing);
        auto record = std::make_shared<msg::WarningResponse>();
        record->set_Type(1);
        record->set_WarningContent("Saved");
        if (c.icon) record->set_Icon("icon_ok");
        record->set_Self_closing(c.selfClosing);
        // Goes in as a server record; whether it closes by itself is decided by the record's own
        // field.
        DialogMgr::Instance().Response(record);
        auto view = Shown<MessageViewScript>();
        ASSERT_TRUE(view);
        auto& t = view->transform();
        EXPECT_EQ(t.Find("Content")->gameObject().GetComponent<widgets::Label>()->text(), "Saved");
        auto icon = t.Find("Icon");
        EXPECT_EQ(icon->gameObject().activeSelf(), c.icon);
        if (c.icon) {
            EXPECT_EQ(icon->gameObject().GetComponent<widgets::Sprite>()->spriteName(), "icon_ok");
        }
        // Seconds become frames by dividing by the frame length. Half a second lies before the
        // moment when a self-closing message goes away, so both cases must still be open.
        Frames(static_cast<int>(0.5f / kFrame));
        EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId)) << "not before the second";
        if (c.selfClosing) {
            EXPECT_TRUE(WaitClosed());
        } else {
            // Together with the half second above this makes two seconds, well past the time at
            // which the self-closing case ends.
            Frames(static_cast<int>(1.5f / kFrame));
            EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId));
            // Its button closes it (the host's shade takes every other touch).
            auto ok = t.Find("Ok");
            ASSERT_TRUE(ok);
            std::string path = ok->gameObject().name();
            // Walks up to the root and puts each parent's name in front, which gives the full path
            // of this one button for the touch.
            for (auto p = ok->parent(); p; p = p->parent())
                path = p->gameObject().name() + "/" + path;
            ASSERT_TRUE(SimulatedInput::Click(path)) << path;
            ASSERT_TRUE(WaitClosed());
        }
    }
}

TEST_F(CommonDialogsTest, TypeToConfirmEnablesOkOnlyForTheExpectedText) {
    DialogMgr::Instance().OpenVerifyDialog("Type DELETE to go on", "DELETE", Recorder());
    auto view = Shown<DialogVerifyView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->verify, "DELETE");
    EXPECT_EQ(
        view->transform().Find("Content")->gameObject().GetComponent<widgets::Label>()->text(),
        "Type DELETE to go on");
    auto ok = Widget(10)->GetComponent<QXUIEventTrigger>();
    ASSERT_TRUE(ok);
    // Nothing has been typed yet, and OK must already be disabled.
    EXPECT_EQ(ok->State(), QXUITriggerState::ShowButDisable);
    struct Case {
        const char* typed;
        QXUITriggerState state;
    };
    // Case does not matter, but length and blanks do: "delete" and "DeLeTe" match, while the
    // trailing blank and the missing last letter do not. A matching text has to come last, because
    // the touch after the loop needs OK enabled.
    for (Case c :
         {Case{"delete ", QXUITriggerState::ShowButDisable},
          Case{"delete", QXUITriggerState::Normal}, Case{"DELET", QXUITriggerState::ShowButDisable},
          Case{"DeLeTe", QXUITriggerState::Normal}}) {
        SCOPED_TRACE(c.typed);
        // Empties the field, so that what the previous case typed is not part of this one.
        Widget(12)->GetComponent<widgets::Input>()->set_value("");
        ASSERT_TRUE(SimulatedInput::Type("#12", c.typed));
        EXPECT_EQ(ok->State(), c.state);
        auto field = Widget(12)->GetComponent<widgets::Input>();
        ASSERT_TRUE(field->label) << "the field draws nothing of what is typed";
        EXPECT_EQ(field->label->text(), c.typed);
    }
    ASSERT_TRUE(SimulatedInput::Click("#10"));
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(answers, std::vector<std::string>{"true"});
}

TEST_F(CommonDialogsTest, TypeToConfirmCancelAnswersFalseAndAnEmptyExpectationNeverMatches) {
    DialogMgr::Instance().OpenVerifyDialog("Sure?", "", Recorder());
    auto view = Shown<DialogVerifyView>();
    ASSERT_TRUE(view);
    // Submitted with nothing typed, so the field and the expectation are both empty. Equality
    // alone would enable OK here; an empty expectation has to be refused, which leaves cancel as
    // the way out.
    view->OnSubmitText();
    EXPECT_EQ(Widget(10)->GetComponent<QXUIEventTrigger>()->State(),
              QXUITriggerState::ShowButDisable);
    ASSERT_TRUE(SimulatedInput::Click("#11"));
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(answers, std::vector<std::string>{"false"});
}

TEST_F(CommonDialogsTest, TheAnimationTipShowsItsTextAndClosesWhenItsAnimationEnds) {
    DialogMgr::Instance().OpenAnimationTip("Level up");
    auto view = Shown<AnimationTip>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->transform()
                  .Find("Panel/Content")
                  ->gameObject()
                  .GetComponent<widgets::Label>()
                  ->text(),
              "Level up");
    // After one second the tip must still be open and must not have raised its event.
    Frames(static_cast<int>(1.0f / kFrame));
    EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId)) << "the animation still runs";
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(WaitClosed());
    // The event comes once, without a parameter, and not before the animation has ended.
    EXPECT_EQ(events, std::vector<std::string>{"6804801"});
}

}  // namespace
}  // namespace qx
