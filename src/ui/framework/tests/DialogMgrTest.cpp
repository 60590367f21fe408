// The dialog queue over the frame loop, a recording screen stack and dialog host, and the real
// goto runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apprecords/QXAPPInfo.h"
#include "engine/Loop.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/QX8_AlmightyResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/tests/GotoFakes.h"
#include "uirecords/UIHintItem.h"
#include "utility/QXJsonRecord.h"

namespace qx {
namespace {

using namespace gototest;

// Drives the queue by hand. An appended item is taken after some frames, the fake stack then holds
// a pending host request, answering it gives the item to the recorded host, and calling the
// recorded onLoaded ends the opening. Tests can stop at any of these points or make it fail there.
class DialogMgrTest : public GotoFixture {
  protected:
    DialogMgr& mgr() { return DialogMgr::Instance(); }
    // Steps the engine loop directly, so a test decides exactly how many frames the queue has
    // seen.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
    }
    // The barest item: no data, goto command or callback. A componentId of 0 makes an item without
    // a template, which never asks for a host.
    QXDialogItemPtr Item(int32_t componentId, int32_t priority) {
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = componentId;
        item->priority = priority;
        return item;
    }
    // Lets the queue take an item, has the host mount it, and returns the shown template.
    int32_t ShowNext() {
        // Two frames are what the queue waits before it takes an item. If no host was requested by
        // then the result is 0, which callers read as nothing shown.
        Frames(2);
        if (stack_->pendingHosts.empty()) return 0;
        // Both answers are needed: the host arriving makes it record the open request, and
        // onLoaded(true) reports the template as mounted. Until the second one the manager still
        // counts as opening.
        stack_->AnswerHost(&host_);
        auto& open = host_.opens.back();
        open.onLoaded(true);
        return open.item->componentId;
    }
    RecordedHost host_;
    testing::LogCapture log_;
};

TEST_F(DialogMgrTest, HighestPriorityFirstOneAtATimeTwoFramesLater) {
    mgr().Append(Item(1, 60));
    mgr().Append(Item(2, 84));
    mgr().Append(Item(3, 55));
    mgr().Append(Item(4, 60));
    // One frame short of the wait, so no host may have been asked for yet.
    Frames(1);
    EXPECT_EQ(stack_->hostLoads, 0) << "the queue waits two frames";
    std::vector<int32_t> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(ShowNext());
        // Opening a dialog raises the threshold to OpeningPriority, which is above all the
        // priorities queued here. Nothing more would show until SetPriority brings it down again.
        EXPECT_EQ(mgr().TopScenePriority(), DialogMgr::OpeningPriority);
        // The host's screen closes and the screen below comes to the top again.
        mgr().SetPriority(50);
    }
    // 84 goes first and 55 last. Items 1 and 4 share priority 60 and keep the order in which they
    // were appended.
    EXPECT_EQ(shown, (std::vector<int32_t>{2, 1, 4, 3}));
}

TEST_F(DialogMgrTest, OnlyAPriorityAboveTheThresholdShows) {
    mgr().SetPriority(60);
    mgr().Append(Item(1, 60));
    // The comparison is strict: 60 against a threshold of 60 does not show, and the item stays
    // queued.
    EXPECT_EQ(ShowNext(), 0);
    EXPECT_TRUE(mgr().HasNextDialog());
    mgr().Append(Item(2, 61));
    EXPECT_EQ(ShowNext(), 2);
    // Item 2 with 61 passes the threshold and overtakes item 1, which keeps waiting.
    EXPECT_TRUE(mgr().Contains(1));
}

TEST_F(DialogMgrTest, AnOpeningItemRaisesTheThresholdAndCountsAsContained) {
    mgr().Append(Item(DialogMgr::ConfirmComponentId, 60));
    Frames(2);
    // Stops halfway: the host has been requested but not answered, so the item is neither queued
    // nor shown.
    ASSERT_EQ(stack_->pendingHosts.size(), 1u);
    EXPECT_TRUE(mgr().IsPoping());
    // The opening item has already left the queue, yet Contains still finds it. A caller that asks
    // Contains before queuing the same template must get yes during this time too.
    EXPECT_FALSE(mgr().HasNextDialog());
    EXPECT_TRUE(mgr().Contains(DialogMgr::ConfirmComponentId));
    mgr().Append(Item(7, 84));
    stack_->AnswerHost(&host_);
    host_.opens.at(0).onLoaded(true);
    EXPECT_FALSE(mgr().IsPoping());
    // Once the template is mounted the item is no longer tracked, so Contains turns false although
    // the dialog is on screen.
    EXPECT_FALSE(mgr().Contains(DialogMgr::ConfirmComponentId));
    Frames(3);
    EXPECT_EQ(stack_->hostLoads, 1) << "84 waits below the opening threshold of 100";
    // Stands for the screen below coming back to the top; 84 is above 60, so the waiting item can
    // now show.
    mgr().SetPriority(60);
    EXPECT_EQ(ShowNext(), 7);
}

// A dialog that does not open must not leave the queue busy: the next item still shows.
TEST_F(DialogMgrTest, AFailedOpeningUnlocksLogsAndMovesOn) {
    // Each case supplies the step at which the opening breaks; the checks after it are shared.
    struct Case {
        const char* name;
        std::function<void(Stack&, RecordedHost&)> fail;
    };
    const std::vector<Case> cases = {
        {"HostDidNotLoad", [](Stack& stack, RecordedHost&) { stack.AnswerHost(nullptr); }},
        {"TemplateDidNotLoad",
         [](Stack& stack, RecordedHost& host) {
             stack.AnswerHost(&host);
             host.opens.back().onLoaded(false);
         }},
        {"NoStack", [](Stack&, RecordedHost&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager, so each starts from a reset. The threshold of 40 lies below
        // both items and differs from the opening value, which makes its return visible further
        // down.
        mgr().OnSingletonReset();
        mgr().SetPriority(40);
        const bool noStack = std::string(c.name) == "NoStack";
        // Without the stack service no host can be requested, so here the failure happens while
        // the frames run and the case's own fail step has nothing to do.
        if (noStack)
            QXServices::Instance().GetHandlers().erase(std::type_index(typeid(IGotoSceneStack)));
        mgr().Append(Item(11, 70));
        mgr().Append(Item(12, 65));
        Frames(2);
        c.fail(*stack_, host_);
        EXPECT_FALSE(mgr().IsPoping());
        EXPECT_FALSE(mgr().Contains(11));
        // The threshold goes back to its value from before the opening. If it stayed at the
        // opening level, item 12 with priority 65 could not show.
        EXPECT_EQ(mgr().TopScenePriority(), 40);
        EXPECT_TRUE(log_.Contains("dialog dropped")) << log_.All();
        if (noStack) {
            // Two more frames let the queue reach item 12, which fails in the same way because the
            // service is still gone. It is registered again afterwards for the rest of the test.
            Frames(2);
            EXPECT_FALSE(mgr().HasNextDialog()) << "the next item was taken too";
            QXServices::Instance().Regist<IGotoSceneStack>(stack_);
            continue;
        }
        // The queue carries on by itself: item 12 shows with no further call to SetPriority.
        EXPECT_EQ(ShowNext(), 12);
        EXPECT_FALSE(mgr().IsPoping());
        // No host request may be left over for the next case, whose fail step answers the one it
        // caused itself.
        stack_->pendingHosts.clear();
    }
}

TEST_F(DialogMgrTest, AnItemWithoutTemplateAnswersTrueOrRunsItsGotoFirst) {
    std::vector<std::string> answers;
    // With no template there is nothing to mount, so the callback gets true as soon as the queue
    // takes the item.
    auto plain = Item(0, 60);
    plain->callback = [&](bool ok) { answers.push_back(ok ? "plain true" : "plain false"); };
    mgr().Append(plain);
    Frames(2);
    EXPECT_EQ(answers, std::vector<std::string>{"plain true"});

    auto withGoto = Item(0, 60);
    // The goto runner reads this command and presses guide 5, which the fake guide records. The
    // callback then answers true as it does for a plain item.
    withGoto->gotoCmd = R"({"Items":[{"Guid":5}]})";
    withGoto->callback = [&](bool ok) { answers.push_back(ok ? "goto true" : "goto false"); };
    mgr().Append(withGoto);
    Frames(2);
    EXPECT_EQ(guide_->presses, std::vector<int32_t>{5});

    auto badGoto = Item(0, 60);
    // The Guid is a text where a number is expected, so the command does not run through. The
    // callback is not called at all, not even with false, and "bad" is missing from the answers
    // below.
    badGoto->gotoCmd = R"({"Items":[{"Guid":"x"}]})";
    badGoto->callback = [&](bool) { answers.push_back("bad"); };
    mgr().Append(badGoto);
    Frames(2);
    EXPECT_EQ(answers, (std::vector<std::string>{"plain true", "goto true"}));
    // None of the three items asked the stack for a host.
    EXPECT_EQ(stack_->hostLoads, 0);
}

TEST_F(DialogMgrTest, ServerRecordsBecomeDialogsOrNotices) {
    // This record names no template, so it gets the standard confirm one; its goto command is
    // carried over to the item.
    auto confirm = std::make_shared<msg::ConfirmmationResponse>();
    confirm->set_GotoCmd(R"({"Items":[{"Guid":1}]})");
    mgr().Response(confirm);
    auto ownTemplate = std::make_shared<msg::ConfirmmationResponse>();
    // A template id set on the record wins over the standard one, even when it is negative.
    ownTemplate->set_Templateid(-123);
    mgr().Response(ownTemplate);
    // Of these three warning types one becomes a queued message dialog and the other two become
    // notices, as the counts below show.
    for (int8_t type : {2, 7, 0}) {
        auto warning = std::make_shared<msg::WarningResponse>();
        warning->set_Type(type);
        mgr().Response(warning);
    }
    // Neither a record of a kind the manager does not turn into a dialog nor a null record adds
    // anything.
    mgr().Response(std::make_shared<msg::ConfirmmationRequest>());
    mgr().Response(nullptr);
    std::vector<int32_t> templates;
    for (const auto& item : mgr().Items()) templates.push_back(item->componentId);
    EXPECT_EQ(templates, (std::vector<int32_t>{DialogMgr::ConfirmComponentId, -123,
                                               DialogMgr::MessageComponentId}));
    EXPECT_EQ(mgr().Items()[0]->gotoCmd, R"({"Items":[{"Guid":1}]})");
    EXPECT_EQ(mgr().Notices().size(), 2u) << "no overlay yet: the notices wait";
}

// Reduces the queue to pairs of template and priority in queue order, so a case can compare all of
// it at once.
std::vector<std::pair<int32_t, int32_t>> Queued(const DialogMgr& mgr) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& item : mgr.Items()) out.emplace_back(item->componentId, item->priority);
    return out;
}

TEST_F(DialogMgrTest, TipRecordsPickTheirTemplatesAndPriorities) {
    using Queue = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* name;
        // A function rather than a finished record, so each case builds its record when its turn
        // comes.
        std::function<std::shared_ptr<thrift::Record>()> record;
        Queue queued;
    };
    // Returns a function that makes the record, so general(9) fits the table directly while a use
    // outside it needs a second call, as in general(10)().
    auto general = [](int32_t potential) {
        return [potential] {
            auto g = std::make_shared<msg::QX8_GeneralResponse>();
            g->set_Potential(potential);
            return std::static_pointer_cast<thrift::Record>(g);
        };
    };
    auto resonate = [](int8_t type) {
        return [type] {
            auto r = std::make_shared<msg::QX8_WuQiResonateResponse>();
            r->set_Resonate_type(type);
            return std::static_pointer_cast<thrift::Record>(r);
        };
    };
    // The template id is always set, so the two award cases show that the response type decides
    // whether it is used: type 3 opens 4242, type 0 opens the award window 78010 all the same.
    auto award = [](int8_t respType) {
        return [respType] {
            auto a = std::make_shared<msg::QX8_AwardResponse>(respType);
            a->set_Templateid(4242);
            return std::static_pointer_cast<thrift::Record>(a);
        };
    };
    const std::vector<Case> cases = {
        {"Potential9", general(9), {{79997, 84}}},
        {"Potential10", general(10), {{79999, 84}}},
        {"Potential11", general(11), {{80000, 84}}},
        {"ResonateType1", resonate(1), {{799981, 84}}},
        {"ResonateType2", resonate(2), {{79998, 84}}},
        {"AwardOwnTemplate", award(3), {{4242, 60}}},
        {"AwardWindow", award(0), {{78010, 60}}},
        {"LevelUpWithAwardAndFollowUp",
         [] {
             // One level-up record can queue three dialogs: the level-up itself at 65, the award
             // window at 60 and the follow-up at 55. The falling priorities fix the order in which
             // they show. An award list that is present but empty is enough to queue the award
             // window.
             auto up = std::make_shared<msg::PlayerUpgradeHintListResponse>();
             up->set_AwardResourceList(
                 std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>());
             up->set_Ui_id(R"({"Items":[{"Sid":1}]})");
             return std::static_pointer_cast<thrift::Record>(up);
         },
         {{7120, 65}, {78010, 60}, {68043, 55}}},
        {"LevelUpAlone",
         [] {
             return std::static_pointer_cast<thrift::Record>(
                 std::make_shared<msg::PlayerUpgradeHintListResponse>());
         },
         {{7120, 65}}},
    };
    for (const auto& c : cases) {
        // Empties the queue, so the comparison sees only what this case's record added.
        mgr().OnSingletonReset();
        mgr().Response(c.record());
        EXPECT_EQ(Queued(mgr()), c.queued) << c.name;
    }
    mgr().OnSingletonReset();
    mgr().SetData(general(10)(), 79997, "from", 200);
    ASSERT_EQ(mgr().Items().size(), 1u);
    // The value is kept as int8_t, where 200 does not fit and wraps to 200 - 256 = -56. The
    // any_cast names that exact type, since any other would throw.
    EXPECT_EQ(std::any_cast<int8_t>(mgr().Items()[0]->extra.at(1)), int8_t(-56));
}

TEST_F(DialogMgrTest, AnAwardOfRowKindSendsHintRowsAndQueuesNothing) {
    std::vector<std::shared_ptr<msg::UIHintItem>> hints;
    // Hints travel as game events, so the test listens for ADD_HINT and collects the first
    // parameter of each event.
    GameEventManager::Instance().Register(GameEventConst::ADD_HINT, [&](const InputPtr& in) {
        hints.push_back(in->GetParam<std::shared_ptr<msg::UIHintItem>>(0));
        return OutPtr();
    });
    // An award of type 2 is shown as hint rows, one per resource, instead of a dialog.
    auto award = std::make_shared<msg::QX8_AwardResponse>(int8_t{2});
    award->set_Templateid(77);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    // Number and icon differ in each row, so a mix-up between rows would show: the third has 30
    // and 503, and its message reads "Gold x30".
    for (int i = 1; i <= 3; ++i) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(int8_t{1});
        r->set_Resource("Gold");
        r->set_Num(i * 10);
        r->set_Icon(500 + i);
        list->push_back(r);
    }
    award->set_ListResponse(list);
    mgr().Response(award);
    EXPECT_FALSE(mgr().HasNextDialog());
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints[2]->get_Message(), "Gold x30");
    EXPECT_EQ(hints[2]->get_ShowType(), 2);
    EXPECT_EQ(hints[2]->get_Index(), 1);
    EXPECT_TRUE(hints[2]->get_Waitfor());
    EXPECT_EQ(hints[2]->get_Icon(), 503);
    EXPECT_EQ(hints[2]->get_TemplateId(), 77);
    // The hint carries its resource record, which reads back whole.
    ASSERT_TRUE(hints[2]->__isset.extraData);
    // The extra data is JSON text. If it were missing, the empty text would be read instead and
    // the assertion below would catch the failed record.
    const auto carried =
        utility::RecordFromJson<msg::QX8_ResourceResponse>(hints[2]->get_ExtraData().value_or(""));
    ASSERT_TRUE(carried);
    // The record read back is a new object, so the contents are compared as text and not by
    // pointer.
    EXPECT_EQ(carried->ToString(), (*list)[2]->ToString());
}

TEST_F(DialogMgrTest, TheValueFormOfAHintSendsOneItemAndAnEmptyMessageNothing) {
    std::vector<std::shared_ptr<msg::UIHintItem>> hints;
    GameEventManager::Instance().Register(GameEventConst::ADD_HINT, [&](const InputPtr& in) {
        hints.push_back(in->GetParam<std::shared_ptr<msg::UIHintItem>>(0));
        return OutPtr();
    });
    // An empty message sends no event, so three calls give two hints.
    mgr().AddHint("", 1);
    mgr().AddHint("Saved", 1);
    // Sets every optional value: index 2, icon 7, no waiting, show type 0 and template 9. The call
    // before it shows the defaults, show type 2 and waiting on.
    mgr().AddHint("Late", 2, 7, false, 0, 9);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0]->get_Message(), "Saved");
    EXPECT_EQ(hints[0]->get_Index(), 1);
    EXPECT_EQ(hints[0]->get_ShowType(), 2);
    EXPECT_TRUE(hints[0]->get_Waitfor());
    // The isset flag tells an icon that was never given from one set to 0.
    EXPECT_FALSE(hints[0]->__isset.icon);
    EXPECT_EQ(hints[1]->get_Icon(), 7);
    EXPECT_FALSE(hints[1]->get_Waitfor());
    EXPECT_EQ(hints[1]->get_ShowType(), 0);
    EXPECT_EQ(hints[1]->get_TemplateId(), 9);
}

struct Overlay : IDialogNoticeOverlay {
    bool playing = false;
    std::vector<QXDialogItemPtr> shown;
    bool IsPlaying() override { return playing; }
    void OpenDialog(const QXDialogItemPtr& item) override { shown.push_back(item); }
};

TEST_F(DialogMgrTest, NoticesGoToTheOverlayOneAfterAnother) {
    auto overlay = std::make_shared<Overlay>();
    // A busy overlay makes new notices wait in the list instead of opening at once.
    overlay->playing = true;
    QXServices::Instance().Regist<IDialogNoticeOverlay>(overlay);
    auto first = Item(0, 60);
    mgr().AppendNotice(first);
    mgr().AppendNotice(first);
    // Equal values but another object, so it is listed; only the same item appended twice is
    // dropped.
    mgr().AppendNotice(Item(0, 60));
    EXPECT_EQ(mgr().Notices().size(), 2u) << "the same notice is listed once";
    overlay->playing = false;
    // Hands over a single notice, the oldest, and leaves the other in the list even though the
    // overlay is still free.
    mgr().PopNotice();
    ASSERT_EQ(overlay->shown.size(), 1u);
    EXPECT_EQ(overlay->shown[0], first);
    EXPECT_EQ(mgr().Notices().size(), 1u);
}

TEST_F(DialogMgrTest, ShortcutsBuildTheirItems) {
    mgr().SetPriority(1000);
    mgr().OpenDialog("sure?", nullptr, true, DialogMgr::ConfirmComponentId, 70, true);
    mgr().OpenMessage("hello", true, DialogMgr::MessageComponentId, 60);
    mgr().OpenMessage(50001, false, DialogMgr::MessageComponentId, 61);
    // A text id that is not found queues nothing. With an item for it, the priority of 62 would
    // put it at index 1 and the size would be 5.
    mgr().OpenMessage(424242, false, DialogMgr::MessageComponentId, 62);  // no such text
    mgr().OpenVerifyDialog("content", "verify", nullptr);
    // Items are sorted by priority, not by call: 70 first, then the message for text 50001 with
    // 61, then "hello" with 60, which was queued before it.
    const auto& items = mgr().Items();
    ASSERT_EQ(items.size(), 4u);
    auto dialog = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(items[0]->data);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->get_Content(), "sure?");
    EXPECT_TRUE(dialog->get_IsNoCancel());
    EXPECT_TRUE(dialog->get_Ischecked());
    auto text = std::dynamic_pointer_cast<msg::WarningResponse>(items[1]->data);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_WarningContent(), "Payment is not open");
    EXPECT_FALSE(text->get_Self_closing());
    EXPECT_EQ(items[2]->priority, 60);
    EXPECT_EQ(items[3]->componentId, DialogMgr::VerifyComponentId);
    EXPECT_EQ(std::any_cast<std::string>(items[3]->extra.at(1)), "verify");
}

// Whether two extra values hold the same type and value (records by identity).
template <class... T>
bool SameAny(const std::any& a, const std::any& b) {
    // Checked first so that the fold can dereference b: once a holds a T, b holds the same one.
    if (a.type() != b.type()) return false;
    // The pointer form of any_cast gives null for a type that is not held, so only the matching T
    // is compared. A type missing from the list gives false even for equal values, so a new kind
    // of extra value has to be added where this is called. Shared pointers compare by address.
    return ((std::any_cast<T>(&a) && *std::any_cast<T>(&a) == *std::any_cast<T>(&b)) || ...);
}

TEST_F(DialogMgrTest, FeatureShortcutsQueueTheirTemplatePriorityDataAndExtra) {
    auto record = std::make_shared<msg::WarningResponse>();
    auto oldStar = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>();
    auto newStar = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>();
    auto oldGeneral = std::make_shared<msg::QX8_GeneralResponse>();
    auto newGeneral = std::make_shared<msg::QX8_GeneralResponse>();
    auto oldTexts = std::make_shared<OrderedMap<std::string, std::string>>();
    auto newTexts = std::make_shared<OrderedMap<std::string, std::string>>();
    DialogMgr::PrestigeMap prestige =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int8_t, int32_t>>>>();
    auto almighty = std::make_shared<msg::QX8_AlmightyResponse>();
    auto info = std::make_shared<msg::QXAPPInfo>();
    // Counts callback runs, which shows whether a shortcut really passed its callback on to the
    // item.
    int answered = 0;
    Callback<void(bool)> answer = [&answered](bool) { ++answered; };
    struct Case {
        const char* name;
        std::function<void(DialogMgr&)> open;
        int32_t componentId, priority;
        std::shared_ptr<thrift::Record> data;
        std::vector<std::any> extra;
        // Set for the shortcuts that take a callback; for the others the count must stay at 0.
        bool answers = false;
    };
    // Some shortcuts put their record in data, others leave data null and pass everything as extra
    // values. UpStar, for instance, carries the old and new state as extra 0 and 1, in that order.
    const std::vector<Case> cases = {
        {"UpStar",
         [&](DialogMgr& m) { m.OpenGeneralUpStarTip(oldStar, newStar); },
         63002,
         60,
         nullptr,
         {oldStar, newStar}},
        {"Awaken",
         [&](DialogMgr& m) { m.OpenGeneralAwakenTip(oldGeneral, newGeneral, oldTexts, newTexts); },
         63006,
         60,
         nullptr,
         {oldGeneral, newGeneral, oldTexts, newTexts}},
        {"SkillReview",
         [&](DialogMgr& m) { m.OpenGeneralSkillReview(record, 301, "1|2"); },
         78012,
         60,
         record,
         {int32_t{301}, std::string("1|2")}},
        {"RankingAward",
         [&](DialogMgr& m) { m.SetDataExtend(record, answer); },
         78011,
         60,
         record,
         {},
         true},
        {"CharacterUpgrade",
         [&](DialogMgr& m) { m.OpenCharaterUpgradeTip(record); },
         79991,
         84,
         record,
         {}},
        {"Prestige",
         [&](DialogMgr& m) { m.OpenPrestigeTip(prestige); },
         68044,
         84,
         nullptr,
         {prestige}},
        {"Almighty",
         [&](DialogMgr& m) { m.OpenAlmightyDialog(almighty); },
         69075,
         60,
         almighty,
         {}},
        {"SubView",
         [&](DialogMgr& m) {
             // The types are spelled out because std::any keeps exactly what it is given: a bare
             // "arg" would be stored as a character pointer, which does not match the expected
             // std::string.
             m.OpenSubView({int32_t{1600020505}, std::string("arg")});
         },
         79993,
         60,
         nullptr,
         {int32_t{1600020505}, std::string("arg")}},
        {"NewMount", [&](DialogMgr& m) { m.OpenGetNewMountDialog(record); }, 79990, 60, record, {}},
        {"NewCannon",
         [&](DialogMgr& m) { m.OpenGetNewBigGunDialog(record); },
         79988,
         60,
         record,
         {}},
        {"NewConcubine",
         [&](DialogMgr& m) { m.OpenGetNewConcubineDialog(record); },
         80003,
         60,
         record,
         {}},
        {"ConcubineUp",
         [&](DialogMgr& m) { m.ConcubineUpLvDialog(record); },
         80004,
         60,
         record,
         {}},
        {"NewChild", [&](DialogMgr& m) { m.AcquireChild(record); }, 60910, 60, record, {}},
        {"Permission",
         [&](DialogMgr& m) { m.MobilePermissionDialog(777, answer); },
         777,
         60,
         nullptr,
         {},
         true},
        {"Agreement",
         [&](DialogMgr& m) { m.ApplicationAgreementDialog(778, answer); },
         778,
         60,
         nullptr,
         {},
         true},
        {"AppUpdate",
         [&](DialogMgr& m) { m.OpenAppUpdateDialog(3, info, answer, 50002011, 90); },
         50002011,
         90,
         info,
         {int32_t{3}},
         true},
    };
    for (const auto& c : cases) {
        // Clears the item of the case before, so this case's item is the one at index 0.
        mgr().OnSingletonReset();
        mgr().SetPriority(1000);
        c.open(mgr());
        ASSERT_EQ(mgr().Items().size(), 1u) << c.name;
        const auto& item = *mgr().Items()[0];
        EXPECT_EQ(item.componentId, c.componentId) << c.name;
        EXPECT_EQ(item.priority, c.priority) << c.name;
        // Compares pointers: the item must hold the very record that was passed in.
        EXPECT_EQ(item.data, c.data) << c.name;
        EXPECT_TRUE(item.gotoCmd.empty()) << c.name;
        // Stops here on a different count, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(item.extra.size(), c.extra.size()) << c.name;
        for (size_t i = 0; i < c.extra.size(); ++i)
            EXPECT_TRUE(
                (SameAny<int32_t, std::string, std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse>,
                         std::shared_ptr<msg::QX8_GeneralResponse>,
                         std::shared_ptr<OrderedMap<std::string, std::string>>,
                         DialogMgr::PrestigeMap>(item.extra[i], c.extra[i])))
                << c.name << " extra " << i;
        answered = 0;
        // Also called for items without a callback, where it must do nothing and leave the count
        // at 0.
        InvokeGuarded(item.callback, true);
        EXPECT_EQ(answered, c.answers ? 1 : 0) << c.name;
    }
}

struct Monitor : IDialogMonitor {
    std::string name;
    // All monitors of a test write to one list, which makes the order between them visible. It
    // must be set before the monitor is registered, since it is used without a null check.
    std::vector<std::string>* calls = nullptr;
    void OnAppendDialog(const QXDialogItem& item) override {
        calls->push_back(name + " " + std::to_string(item.componentId));
    }
};

TEST_F(DialogMgrTest, MonitorsHearEveryItemLastRegisteredFirst) {
    std::vector<std::string> calls;
    auto a = std::make_shared<Monitor>();
    a->name = "a";
    a->calls = &calls;
    auto b = std::make_shared<Monitor>();
    b->name = "b";
    b->calls = &calls;
    mgr().Regist(a);
    mgr().Regist(b);
    // Registering the same monitor again neither adds a second call nor moves it: b, registered
    // after a, is still called first and a is called once.
    mgr().Regist(a);
    mgr().Append(Item(9, 60));
    mgr().Unregist(b);
    // After b is gone only a hears the new item.
    mgr().Append(Item(8, 60));
    EXPECT_EQ(calls, (std::vector<std::string>{"b 9", "a 9", "a 8"}));
}

TEST_F(DialogMgrTest, DebugListsTheThresholdTheDialogsAndTheNotices) {
    mgr().SetPriority(100);
    // A priority of 60 stays below the threshold of 100, so the dialog is still in the queue when
    // the text is built.
    mgr().Append(Item(5, 60));
    mgr().AppendNotice(Item(6, 61));
    // Both sections are expected even with one entry each, dialogs before notices, and the layout
    // is compared character by character.
    const std::string expected =
        "TopScenePriority=[100]\n\n"
        "-----------------------Dialogs-----------------------------\n"
        "-->DialogItem=[ComponentId=[5] Priority=[60] Msg=[]]\n"
        "-----------------------Notices-----------------------------\n"
        "-->NoticeItem=[ComponentId=[6] Priority=[61] Msg=[]]\n";
    EXPECT_EQ(mgr().Debug(), expected);
    EXPECT_EQ(log_.CountLevel(LogLevel::Error), 1);
    // A reset has to empty both lists, the queued dialogs and the waiting notices.
    mgr().OnSingletonReset();
    EXPECT_FALSE(mgr().HasNextDialog());
    EXPECT_TRUE(mgr().Notices().empty());
    EXPECT_EQ(mgr().TopScenePriority(), 100);
}

}  // namespace
}  // namespace qx
