// The step engine: which reports trigger which steps, in which order; activation, finishing,
// saving, successors and the end-of-step report; the latest guide id; the reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlaySetting.h"
#include "shell/ShellAreas.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "shell/tutorial/GuideScreenHost.h"
#include "tables/GuideDialogItem.h"

namespace qx::shell::tutorialtest {
namespace {

using GuideEngineTest = TutorialFixture;

// The report walks the table in its own order, not by id. 10 passes the latest id and raises it, 5
// passes as a side step although it is now behind, and 20 is above 10. Step 30 stays idle because
// it waits for value 102, not 101.
TEST_F(GuideEngineTest, OneReportActivatesEveryWaitingStepInListOrder) {
    Steps({Step(10, 0, {{3, 101, 2}}), Step(5, 0, {{3, 101, 2}}, 2), Step(20, 0, {{3, 101, 2}}),
           Step(30, 0, {{3, 102, 2}})});
    EXPECT_TRUE(Report(3, 101, 2));
    EXPECT_EQ(Take(), (Journal{"ctrl active 10", "ctrl active 5", "ctrl active 20"}));
    // The side step left the latest id to the one-time steps around it.
    EXPECT_EQ(Guide().LastestGuidId(), 20);
    EXPECT_FALSE(Active(30));
}

TEST_F(GuideEngineTest, AOneTimeStepRaisesTheBarForTheStepsAfterIt) {
    struct Case {
        std::vector<int32_t> order;
        Journal activated;
        int32_t latest;
    };
    // With the latest id at 5, the first order activates 10, which moves the bar to 10, and then
    // 20 is still above it. In the second order 20 moves the bar to 20 within the same report, so
    // 10 fails the check although it was above 5 when the report came in.
    const Case cases[] = {
        {{10, 20}, {"ctrl active 10", "ctrl active 20"}, 20},
        {{20, 10}, {"ctrl active 20"}, 20},  // 10 is not above 20 any more
    };
    for (const auto& c : cases) {
        GuideManager::Instance().OnSingletonReset();
        std::vector<GuideRow> steps;
        for (int32_t id : c.order) steps.push_back(Step(id, 0, {{3, 7, 0}}));
        Steps(steps);
        Guide().SetLastestGuidId(5);
        Take();
        Report(3, 7);
        Journal activated;
        // Only controller lines are compared, so lock or widget lines in the journal cannot affect
        // the result.
        for (const auto& line : Take())
            if (line.rfind("ctrl", 0) == 0) activated.push_back(line);
        EXPECT_EQ(activated, c.activated) << c.order.front();
        EXPECT_EQ(Guide().LastestGuidId(), c.latest);
    }
}

TEST_F(GuideEngineTest, OpTypesDecideWhoMayTrigger) {
    // Step 200 stands before 150 on purpose: when the walk reaches it the latest id is still 100,
    // so only its op type can hold it back, not the bar.
    Steps({Step(3, 0, {{3, 1, 0}}, 2), Step(50, 0, {{3, 1, 0}}, 0), Step(200, 0, {{3, 1, 0}}, 1),
           Step(150, 0, {{3, 1, 0}}, 0)});
    Guide().SetLastestGuidId(100);
    EXPECT_TRUE(Report(3, 1));
    EXPECT_TRUE(Active(3));     // a side step triggers whatever the latest id
    EXPECT_FALSE(Active(50));   // a one-time step behind the latest id does not
    EXPECT_FALSE(Active(200));  // op type 1 never triggers by conditions
    EXPECT_TRUE(Active(150));
    EXPECT_EQ(Guide().LastestGuidId(), 150);
    // Activation by id skips both the conditions and the op type check that a report goes through.
    Guide().ActiveGuide(200, nullptr);  // but it can be activated by id
    EXPECT_TRUE(Active(200));
    EXPECT_EQ(Guide().LastestGuidId(), 150);  // and op type 1 leaves the latest id alone
}

TEST_F(GuideEngineTest, ConditionsOfAStepAreAttainedAcrossReportsUnlessOnce) {
    // The step needs both conditions. A report returns true only when it triggers a step, so false
    // can also mean that a condition was met and kept.
    Steps({Step(10, 0, {{3, 1, 0}, {4, 2, 0}})});
    EXPECT_FALSE(Report(3, 1, 0, true));  // once and not completing the set: not kept
    // Had the once report before this been kept, this one would have completed the set and
    // returned true.
    EXPECT_FALSE(Report(4, 2, 0, true));  // nor this one
    EXPECT_FALSE(Active(10));
    EXPECT_FALSE(Report(3, 1));          // kept
    // A once report still counts together with conditions kept earlier. Type 3 was kept by the
    // plain report above, so this one starts the step without having to be kept itself.
    EXPECT_TRUE(Report(4, 2, 0, true));  // completes the set at once
    EXPECT_TRUE(Active(10));
}

// The last argument of the report asks for a dry run: the answer is the one a real report would
// give, but no step, condition or journal changes. That is why the real report further down still
// finds the step waiting.
TEST_F(GuideEngineTest, ADryRunAnswersWithoutActivatingOrKeepingTheCondition) {
    Steps({Step(10, 0, {{8, 5001, 3}})});
    EXPECT_TRUE(Report(8, 5001, 3, false, true));
    EXPECT_FALSE(Active(10));
    // The condition dictionary is keyed by condition type, here 8, and the attained flag sits on
    // the row itself.
    EXPECT_FALSE(Guide().GetGuideItem(10)->get_ConditionDict()->at(8)->get_Attained());
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Report(8, 5001, 3));
    EXPECT_TRUE(Active(10));
    // An active step: the dry run and the report say false and nothing runs again.
    Take();
    EXPECT_FALSE(Report(8, 5001, 3, false, true));
    EXPECT_FALSE(Report(8, 5001, 3));
    EXPECT_TRUE(Take().empty());
    // The guard against running an active step again belongs to reports. Activation by id calls
    // the controllers once more.
    Guide().ActiveGuide(10, nullptr);
    EXPECT_EQ(Take(), (Journal{"ctrl active 10"}));
}

TEST_F(GuideEngineTest, AdvancesMatchByConditionType) {
    struct Case {
        int8_t type;
        int8_t condAdvance;
        int8_t reported;
        bool matches;
    };
    // Type 20 passes when the reported advance is at least the step's: against 3, both 3 and 5
    // pass and 2 does not, and -2 is below -1. Types 21 and 4 refuse an advance one higher than
    // the step's. Types 6, 1 and 50 pass although the two advances differ.
    const Case cases[] = {
        {20, 3, 3, true}, {20, 3, 5, true},  {20, 3, 2, false},  {20, -1, -2, false},
        {21, 2, 2, true}, {21, 2, 3, false}, {6, 0, 9, true},    {1, 4, 0, true},
        {50, 1, 0, true}, {4, 10, 10, true}, {4, 10, 11, false}, {30, -1, -1, true},
    };
    for (const auto& c : cases) {
        // Every case reuses id 10. A match raises the latest id to 10, and a one-time step must be
        // above it, so without the reset to 0 the following cases could not trigger.
        GuideManager::Instance().OnSingletonReset();
        Steps({Step(10, 0, {{c.type, 77, c.condAdvance}})});
        EXPECT_EQ(Report(c.type, 77, c.reported), c.matches)
            << int(c.type) << " " << int(c.condAdvance) << " " << int(c.reported);
        EXPECT_FALSE(Report(c.type, 78, c.reported)) << "the value must always match";
    }
}

TEST_F(GuideEngineTest, ClosedGatesDropReportsWithoutRememberingThem) {
    Steps({Step(10, 0, {{3, 1, 0}, {4, 1, 0}})});
    struct Gate {
        const char* name;
        std::function<void(bool)> close;
    };
    // Each closer is given true to close its gate, while the setting behind it means open, hence
    // the negation.
    const Gate gates[] = {
        {"not connected", [](bool c) { QXGameInfo::IsConnectedToGameServer() = !c; }},
        {"tutorial off", [](bool c) { PlaySetting::SetIsOpenGuide(!c); }},
    };
    for (const auto& gate : gates) {
        // The two reports made behind the closed gate would together complete step 10. After
        // reopening only the type 4 report is sent, and it would return true if the type 3 one had
        // been remembered.
        gate.close(true);
        EXPECT_FALSE(Report(3, 1)) << gate.name;
        EXPECT_FALSE(Report(4, 1)) << gate.name;
        gate.close(false);
        EXPECT_FALSE(Active(10)) << gate.name;
        EXPECT_FALSE(Report(4, 1)) << gate.name << ": the earlier report was not kept";
        // The type 4 report above was sent through an open gate and is kept, so the next gate
        // needs a fresh step with nothing attained.
        GuideManager::Instance().OnSingletonReset();
        Steps({Step(10, 0, {{3, 1, 0}, {4, 1, 0}})});
    }
    // An empty or missing table closes the gate too.
    Steps({});
    EXPECT_FALSE(Report(3, 1));
    tables->Remove("GuideItemList");
    Guide().Unload();
    EXPECT_FALSE(Report(3, 1));
}

TEST_F(GuideEngineTest, FinishingSavesWhenAskedAndGoesToTheSuccessorOrReportsTheEnd) {
    Steps({With(Step(10, 0),
                [](msg::GuideItem& s) {
                    s.set_SaveState(1);
                    s.set_NextGuidId(11);
                }),
           Step(11, 0), With(Step(12, 0), [](msg::GuideItem& s) { s.set_SaveState(2); }),
           Step(13, 0, {{5, 11, 0}}), Step(14, 0, {{5, 12, 0}}, 2),
           With(Step(15, 0), [](msg::GuideItem& s) { s.set_NextGuidId(999); }),
           Step(16, 0, {{5, 15, 0}}, 2)});
    // A step can be finished by id without having been activated. The order is fixed: controllers
    // hear the finish, input locks, the step is saved, and only then does the successor start,
    // releasing the lock before its controllers are called.
    Guide().handleGuide(10);
    EXPECT_EQ(Take(),
              (Journal{"ctrl handle 10", "lock", "ctrl save 10", "unlock", "ctrl active 11"}));
    EXPECT_TRUE(Guide().IsHasNextGuide());

    // No successor: the end is reported as condition 5, and the step waiting for it starts.
    Guide().handleGuide(11);
    // The end report carries the finished step's id as its value, so 13, waiting for type 5 with
    // value 11, is the one that starts.
    EXPECT_EQ(Take(), (Journal{"ctrl handle 11", "lock", "unlock", "ctrl active 13"}));
    EXPECT_TRUE(Guide().IsHasNextGuide());

    // A save state other than 1 saves nothing.
    Guide().handleGuide(12);
    EXPECT_EQ(Take(), (Journal{"ctrl handle 12", "lock", "unlock", "ctrl active 14"}));

    // A successor that names no step ends the line: nothing starts, no end is reported.
    Guide().handleGuide(15);
    // No step starts, so nothing releases the lock early and it is left to its timer. Step 16
    // waits for the end of 15 and would have started if that end had been reported.
    EXPECT_EQ(Take(), (Journal{"ctrl handle 15", "lock"}));
    EXPECT_FALSE(Active(16));
    EXPECT_TRUE(Guide().IsHasNextGuide());

    // Nothing waits for 13: no next step.
    Guide().handleGuide(13);
    // Step 13 names no successor, and no row has a type 5 condition with value 13, so the flag
    // finally drops to false.
    EXPECT_FALSE(Guide().IsHasNextGuide());

    // An id that names no step does nothing.
    Take();
    Guide().handleGuide(4242);
    Guide().ActiveGuide(4242, nullptr);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GuideEngineTest, AFunctionUnlockStepNeverReachesAController) {
    Steps({With(Step(10, tutorial::FunctionUnlockKind, {{3, 1, 0}}),
                [](msg::GuideItem& s) { s.set_FunctionId(1002); })});
    RecordingWidget widget(journal, 1002);
    Guide().regist(&widget);
    Take();
    EXPECT_TRUE(Report(3, 1));
    // The step does its work inside the activation: it sets the widget's state, plays the effect
    // and finishes itself. Controllers therefore hear a finish with no activation before it, and
    // the lock stays on because nothing follows.
    EXPECT_EQ(Take(),
              (Journal{"widget 1002 state 0", "widget 1002 effect", "ctrl handle 10", "lock"}));
    EXPECT_EQ(Guide().GetFunctionState(1002), QXUITriggerState::Normal);
    Guide().unregist(&widget);
}

TEST_F(GuideEngineTest, ControllersAreCalledInRegistrationOrderWithTheWholeStep) {
    RecordingController second(journal, "second");
    Steps({With(Step(10, 65001), [](msg::GuideItem& s) {
        s.set_ExtraTemplateId(65008);
        s.set_GotoCmd("[{\"type\":1}]");
        s.set_AutoCloseDelay(300);
        s.set_Message("Hello %&^");
        s.set_FunctionId(1002);
        s.set_AudioId(40);
        s.set_ShowMainUI(true);
        s.set_ExtraMsg("more");
        auto lines = std::make_shared<std::vector<std::shared_ptr<msg::GuideDialogItem>>>();
        auto line = std::make_shared<msg::GuideDialogItem>();
        line->set_Icon(7);
        line->set_Position(5);
        line->set_DialogContent("Hi");
        line->set_RoleName("Advisor");
        lines->push_back(line);
        lines->push_back(std::make_shared<msg::GuideDialogItem>());
        s.set_DialogContents(lines);
    })});
    Guide().RegistCtrl(&second);
    // The fixture's controller is already registered, so this second registration neither adds an
    // entry nor moves it behind the new controller. A duplicate would show up as a second "ctrl
    // active 10".
    Guide().RegistCtrl(&ctrl);  // listed once
    GuideItem seen;
    second.onActive = [&seen](const GuideItem& item) { seen = item; };
    int finished = 0;
    Guide().ActiveGuide(10, [&finished] { ++finished; });
    EXPECT_EQ(Take(), (Journal{"ctrl active 10", "second active 10"}));
    EXPECT_EQ(seen.TemplateId, 65001);
    EXPECT_EQ(seen.extraTemplateId, 65008);
    EXPECT_EQ(seen.gotoCmd, "[{\"type\":1}]");
    EXPECT_EQ(seen.autoCloseDelay, 300);
    EXPECT_EQ(seen.message, "Hello %&^");  // the screens put the name in
    EXPECT_EQ(seen.FunctionId, 1002);
    EXPECT_EQ(seen.Icon, std::nullopt);  // not in the row
    EXPECT_EQ(seen.AudioId, std::optional<int32_t>(40));
    EXPECT_TRUE(seen.ShowMainUI);
    EXPECT_EQ(seen.ExtraMsg, "more");
    ASSERT_EQ(seen.DialogContents.size(), 2u);
    EXPECT_EQ(seen.DialogContents[0].Icon, 7);
    EXPECT_EQ(seen.DialogContents[0].Position, 5);
    EXPECT_EQ(seen.DialogContents[0].DialogContent, "Hi");
    EXPECT_EQ(seen.DialogContents[0].RoleName, "Advisor");
    EXPECT_EQ(seen.DialogContents[0].AudioId, std::nullopt);
    EXPECT_EQ(seen.DialogContents[1].Position, 0);
    ASSERT_EQ(second.finishes.size(), 1u);
    // The callback given to the activation is handed on to the controllers, and the engine does
    // not call it on its own here. The count is 1 only after the controller has run it.
    second.finishes.front()();
    EXPECT_EQ(finished, 1);
    // Controllers stay registered across a reset, so this local one has to leave before it is
    // destroyed.
    Guide().UnregistCtrl(&second);
    Guide().ActiveGuide(10, nullptr);
    EXPECT_EQ(Take(), (Journal{"ctrl active 10"}));
}

TEST_F(GuideEngineTest, TheGuideScreensFindButtonsAndAskForTheNextStepThroughTheirHost) {
    tutorial::Register();
    auto host = QXServices::Instance().GetService<IGuideScreenHost>();
    ASSERT_TRUE(host);
    Steps({With(Step(10, 65001), [](msg::GuideItem& s) { s.set_NextGuidId(11); }), Step(11, 0),
           Step(12, 0, {{5, 11, 0}})});
    RecordingWidget widget(journal, 1001);
    Guide().regist(&widget);
    EXPECT_EQ(host->GetGuide(1001), &widget);
    EXPECT_EQ(host->GetGuide(1002), nullptr);
    GuideItem step;
    // 10 has a successor. 12 has none and no step waits for its end, so the flag falls. 11 has no
    // successor either, but step 12 waits for its end, which raises it again. 4242 then leaves the
    // true set by 11 in place.
    for (auto [id, next] : {std::pair{10, true}, {12, false}, {11, true}, {4242, true}}) {
        step.GuideId = id;
        host->CheckNextGuide(step, false);
        EXPECT_EQ(Guide().IsHasNextGuide(), next) << id;  // 4242 names no step: unchanged
    }
    EXPECT_FALSE(Active(12)) << "the check is a dry run";
    Guide().unregist(&widget);
}

TEST_F(GuideEngineTest, TheLatestIdSetterRaisesTheMarkerAndTellsListenersEvenWhenUnchanged) {
    std::vector<int32_t> heard;
    const int32_t listener =
        Guide().AddGuideIdListener([&heard](int32_t id) { heard.push_back(id); });
    Guide().SetLastestGuidId(40);
    Guide().SetLastestGuidId(40);
    Guide().SetLastestGuidId(20);
    Guide().Check();
    // Setting 40 twice is heard twice, lowering to 20 is heard as well, and the check repeats the
    // current id, which gives the second 20.
    EXPECT_EQ(heard, (std::vector<int32_t>{40, 40, 20, 20}));
    EXPECT_EQ(QXUserInfo::MaxGuideId(), 40);  // it only grows
    // The listener writes to a local vector, so it is removed before that vector goes out of
    // scope. The later 50 must not add a fifth entry.
    Guide().RemoveGuideIdListener(listener);
    Guide().SetLastestGuidId(50);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(GuideEngineTest, ResetForgetsTheAccountButKeepsControllersAndTheTable) {
    Steps({Step(3, 0, {{6, 50101, 0}}, 2),
           With(Step(7, tutorial::FunctionUnlockKind), [](msg::GuideItem& s) {
               s.set_FunctionId(1003);
               s.set_FunctionType(0);
           })});
    RecordingWidget widget(journal, 1003);
    // At latest id 5 the unlock step 7 is still ahead, so function 1003 starts out hidden. That
    // makes the Normal read after the reset proof that the stored state was dropped. Step 3 is
    // behind 5 but can trigger because it is a side step.
    Guide().SetLastestGuidId(5);
    Guide().initFunctionState();
    Guide().regist(&widget);
    EXPECT_TRUE(Report(6, 50101, 0, true));
    // The first report made step 3 active, so the same report finds nothing to start.
    EXPECT_FALSE(Report(6, 50101, 0, true));
    Guide().handleGuide(3);
    ASSERT_TRUE(Guide().InputLock().Locked());
    Take();

    GuideManager::Instance().OnSingletonReset();
    EXPECT_EQ(Guide().LastestGuidId(), 0);
    EXPECT_FALSE(Guide().ContainFunctionId(1003));
    EXPECT_EQ(Guide().GetFunctionState(1003), QXUITriggerState::Normal);
    EXPECT_FALSE(Guide().InputLock().Locked());
    // The side step triggers again, through the controller still registered.
    EXPECT_TRUE(Report(6, 50101, 0, true));
    // The "unlock" comes from the reset itself, as finishing step 3 had left input locked. The
    // activation that follows finds no lock to release and adds no second one.
    EXPECT_EQ(Take(), (Journal{"unlock", "ctrl active 3"}));
}

TEST_F(GuideEngineTest, EncodePutsTheRoleNameForEveryPlaceholder) {
    QXUserInfo::GameRoleName() = "Mira";
    struct Case {
        const char* in;
        const char* out;
    };
    // Two placeholders in a row are both replaced, while "%&" lacks the last character of the
    // placeholder and stays as written.
    for (const Case& c : {Case{"Welcome, %&^.", "Welcome, Mira."}, Case{"%&^%&^", "MiraMira"},
                          Case{"no name", "no name"}, Case{"%&", "%&"}, Case{"", ""}})
        EXPECT_EQ(GuideManager::Encode(c.in), c.out) << c.in;
}

// An unlock step finishes inside its own activation and starts its successor from there, so 10 to
// 11 and back to 10 would nest calls without end unless the engine cut the chain.
TEST_F(GuideEngineTest, AChainOfUnlockStepsThatLoopsStopsInsteadOfOverflowing) {
    auto unlock = [](int32_t id, int32_t next) {
        return With(Step(id, tutorial::FunctionUnlockKind), [next](msg::GuideItem& s) {
            s.set_FunctionId(1001);
            s.set_NextGuidId(next);
        });
    };
    Steps({unlock(10, 11), unlock(11, 10)});
    Guide().ActiveGuide(10, nullptr);
    EXPECT_EQ(Guide().GetFunctionState(1001), QXUITriggerState::Normal);
    // The lock is still on because the chain stopped after a finish, with no further activation to
    // release it.
    EXPECT_TRUE(Guide().InputLock().Locked());
}

}  // namespace
}  // namespace qx::shell::tutorialtest
