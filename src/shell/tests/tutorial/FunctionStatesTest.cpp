// Function states and the registry of guide widgets: stored states reaching widgets as they
// register, the states built from the unlock steps, the review build's hidden functions, the
// icon responses through the real parser and the real click trigger registering itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/ResponseParser.h"
#include "engine/GameObject.h"
#include "protocol/IconListResponse.h"
#include "protocol/IconResponse.h"
#include "shell/ShellAreas.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "testing/feed/ResponseFeed.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Widget.h"

namespace qx::shell::tutorialtest {
namespace {

using S = QXUITriggerState;

class FunctionStatesTest : public TutorialFixture {
  protected:
    static GuideRow Unlock(int32_t id, int32_t functionId, std::optional<int32_t> type) {
        return With(Step(id, tutorial::FunctionUnlockKind), [=](msg::GuideItem& s) {
            s.set_FunctionId(functionId);
            if (type) s.set_FunctionType(*type);
        });
    }
};

TEST_F(FunctionStatesTest, AWidgetThatRegistersReceivesTheStoredState) {
    struct Case {
        std::optional<S> stored;
        Journal seen;
    };
    const Case cases[] = {
        {S::Normal, {"widget 7 state 0", "widget 7 effect"}},
        {S::Hide, {"widget 7 state -100"}},
        {S::ShowButDisable, {"widget 7 state -200"}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases) {
        GuideManager::Instance().OnSingletonReset();
        if (c.stored) Guide().updateFunctionState(7, *c.stored);
        RecordingWidget widget(journal, 7);
        Take();
        Guide().regist(&widget);
        EXPECT_EQ(Take(), c.seen);
        EXPECT_EQ(Guide().FindFunction(7), &widget);
        Guide().unregist(&widget);
    }
}

TEST_F(FunctionStatesTest, AStoredStateGoesToTheRegisteredWidgetWithoutTheEffect) {
    RecordingWidget widget(journal, 7);
    Guide().regist(&widget);
    Guide().updateFunctionState(7, S::EnableAndHightLight);
    Guide().updateFunctionState(7, int8_t{-100});
    Guide().updateFunctionState(8, S::Hide);  // no widget: it waits in the map
    EXPECT_EQ(Take(), (Journal{"widget 7 state 100", "widget 7 state -100"}));
    EXPECT_EQ(Guide().GetFunctionState(7), S::Hide);
    EXPECT_EQ(Guide().GetFunctionState(8), S::Hide);
    EXPECT_EQ(Guide().GetFunctionState(9), S::Normal);  // never stored
    // A widget with function id 0 stands for nothing and never registers.
    RecordingWidget none(journal, 0);
    Guide().regist(&none);
    EXPECT_FALSE(Guide().ContainFunctionId(0));
    Guide().unregist(&widget);
}

TEST_F(FunctionStatesTest, ALaterRegistrationReplacesAndAnyUnregistrationOfTheIdRemovesIt) {
    RecordingWidget first(journal, 7), second(journal, 7);
    Guide().regist(&first);
    Guide().regist(&second);
    EXPECT_EQ(Guide().FindFunction(7), &second);
    Guide().unregist(&first);  // the first one goes: the id is not registered at all
    EXPECT_FALSE(Guide().ContainFunctionId(7));
    EXPECT_EQ(Guide().FindFunction(7), nullptr);
}

TEST_F(FunctionStatesTest, TheUnlockStepsBuildTheStatesAtEntry) {
    Steps({Unlock(10, 7, 0),              // passed
           Unlock(40, 7, 0),              // ahead, but 7 was unlocked by a passed step
           Unlock(50, 8, -200),           // only ahead: shown but disabled
           Unlock(60, 8, 0),              // ahead too, but the first locked row decides
           Unlock(70, 9, 5),              // any other type: stays normal, no entry
           Unlock(80, 11, std::nullopt),  // no type given reads as 0: hidden
           Step(90, 0)});
    Guide().SetLastestGuidId(20);
    RecordingWidget seven(journal, 7), eight(journal, 8), nine(journal, 9);
    Guide().regist(&seven);
    Guide().regist(&eight);
    Guide().regist(&nine);
    Guide().updateFunctionState(9, S::Hide);  // emptied first
    Take();
    Guide().initFunctionState();
    EXPECT_EQ(Take(), (Journal{"widget 7 state 0", "widget 8 state -200"}));
    EXPECT_EQ(Guide().GetFunctionState(7), S::Normal);
    EXPECT_EQ(Guide().GetFunctionState(8), S::ShowButDisable);
    EXPECT_EQ(Guide().GetFunctionState(9), S::Normal);
    EXPECT_EQ(Guide().GetFunctionState(11), S::Hide);
    EXPECT_EQ(Guide().Debug(),
              "LastestGuidId=[20]\n\n"
              "-----------------------FunctionStates-----------------------------\n"
              "-->FunctionId=[7], State=[Normal]\n"
              "-->FunctionId=[8], State=[ShowButDisable]\n"
              "-->FunctionId=[11], State=[Hide]\n"
              "-----------------------FunctioIds-----------------------------\n"
              "7, 8, 9, ");
    for (auto* w : {&seven, &eight, &nine}) Guide().unregist(w);
}

TEST_F(FunctionStatesTest, AReviewBuildKeepsItsHiddenFunctionsHidden) {
    auto consts = std::make_shared<ListConstData>();
    consts->lists[tutorial::ReviewHiddenListId] =
        std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7});
    QXServices::Instance().Regist<IConstData>(consts);
    ReviewBuild();
    ASSERT_TRUE(SDKInfo::IsVerifingSoftware());
    // The review build reads its own step table.
    Steps({Unlock(10, 7, 0), Unlock(20, 8, 0)}, "GuideItemList_Verifing");
    tables->Write("GuideItemList", msg::GuideItemList(std::make_shared<std::vector<GuideRow>>()));
    RecordingWidget seven(journal, 7), eight(journal, 8);
    Guide().regist(&seven);
    Guide().regist(&eight);
    Take();
    Guide().updateFunctionState(7, S::Normal);
    EXPECT_EQ(Guide().GetFunctionState(7), S::Hide);
    EXPECT_TRUE(Take().empty()) << "the widget is not told";
    // An unlock step of a hidden function leaves it hidden and plays no effect.
    Guide().ActiveGuide(10, nullptr);
    EXPECT_EQ(Guide().GetFunctionState(7), S::Hide);
    Guide().SetLastestGuidId(30);
    Take();
    Guide().initFunctionState();
    EXPECT_EQ(Guide().GetFunctionState(7), S::Hide);
    EXPECT_EQ(Guide().GetFunctionState(8), S::Normal);
    EXPECT_EQ(Take(), (Journal{"widget 7 state -100", "widget 8 state 0"}));
    Guide().unregist(&seven);
    Guide().unregist(&eight);
}

TEST_F(FunctionStatesTest, IconResponsesReachTheWidgetsThroughTheParser) {
    tutorial::Register();
    feed::UseContentResponseTypes();
    RecordingWidget widget(journal, 4001);
    Guide().regist(&widget);
    Take();
    auto icons = std::make_shared<std::vector<std::shared_ptr<msg::IconResponse>>>();
    icons->push_back(std::make_shared<msg::IconResponse>(100, 4001));
    icons->push_back(std::make_shared<msg::IconResponse>(-100, 4002));
    icons->push_back(std::make_shared<msg::IconResponse>(-100, 4001));
    msg::IconListResponse list(icons);
    msg::IconResponse single(0, 4001);
    for (const auto& rw : feed::Frame({{135, &list}, {136, &single}}))
        dispatch::ResponseParser::Instance().tryParse(rw);
    EXPECT_EQ(Take(),
              (Journal{"widget 4001 state 100", "widget 4001 state -100", "widget 4001 state 0"}));
    EXPECT_EQ(Guide().GetFunctionState(4002), S::Hide);
    Guide().unregist(&widget);
}

TEST_F(FunctionStatesTest, TheClickTriggerRegistersUnderItsIdAndTakesItsState) {
    widgets::RegisterComponents();
    tutorial::Register();
    Guide().updateFunctionState(1002, S::Hide);
    auto go = engine::GameObject::Create("bag");
    auto trigger = go->AddComponent<QXUIEventTrigger>();
    trigger->SetGuid(1002);
    EXPECT_EQ(Guide().FindFunction(1002), static_cast<IGuide*>(trigger.Get()));
    EXPECT_FALSE(go->activeSelf());
    Guide().updateFunctionState(1002, S::Normal);
    EXPECT_TRUE(go->activeSelf());
    trigger->SetGuid(1003);  // the old id goes before the new one comes
    EXPECT_FALSE(Guide().ContainFunctionId(1002));
    EXPECT_TRUE(Guide().ContainFunctionId(1003));
    engine::DestroyImmediate(go);
    EXPECT_FALSE(Guide().ContainFunctionId(1003));
}

}  // namespace
}  // namespace qx::shell::tutorialtest
