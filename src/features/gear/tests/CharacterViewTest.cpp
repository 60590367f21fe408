// The character screen: its tabs from function group 15, the pages it loads and keeps, the model,
// the low-memory signal and the page ids the cost counters go by.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/probes/QXMemoryMonitor.h"
#include "engine/Camera.h"
#include "features/gear/tests/GearScreenFixture.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/QXUIBackground.h"

namespace qx::features::gear::test {
namespace {

// Adds nothing to the shared fixture; it only gives these tests their own suite name. Some tests
// use the screen OpenCharacter returns, others the fixture's screen member after OpenEquipment.
class CharacterViewTest : public GearScreenFixture {};

TEST_F(CharacterViewTest, TheTabsComeFromGroup15AndTheEquipmentTabOpensItsPage) {
    auto s = OpenCharacter();
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->uINavigationItems.empty());
    EXPECT_TRUE(Find(s->gameObject(), "tab-1501")) << "the tab is named by its function";
    EXPECT_EQ(TextOf(s->gameObject(), "tab-1501"), "Equipment");
    EXPECT_TRUE(s->_model) << "the model template arrived";
    // Compares the parent by identity: the model must hang under the screen's reference element 5,
    // not merely stand at the same place.
    EXPECT_EQ(s->_model->transform().parent().Get(),
              s->RefData()->GetEngineElementTransform(5).Get());

    // The goto of function 1003 presses the tab by its guide id.
    ASSERT_TRUE(scenegoto::PressFunction(1501));
    // The page is looked up only after a few frames, since the press does not promise a finished
    // page on return.
    Frames(4);
    auto it = s->components.find(6802300);
    // Fatal on purpose: the next lines dereference the iterator, which is undefined at end().
    ASSERT_NE(it, s->components.end());
    ASSERT_TRUE(it->second);
    EXPECT_EQ(s->GetSubComponentId(*it->second), 6802300);
    EXPECT_EQ(s->GetSubComponentId(s->gameObject()), 0) << "not a page of the host";
    EXPECT_EQ(s->_model->transform().position(), engine::Vector3(0, 0, 0));
    // The page asks for the slots once its operation view has loaded.
    EXPECT_EQ(Kinds(EquipRequests()), (std::vector<int>{0}));
}

TEST_F(CharacterViewTest, TheOpenTabAloneShowsItsChosenMark) {
    auto s = OpenCharacter();
    ASSERT_TRUE(s);
    ASSERT_TRUE(scenegoto::PressFunction(1501));
    Frames(4);
    EXPECT_EQ(uitest::MarkedTabs(s->gameObject()).size(), 1u);
    for (const auto& tab : s->uINavigationItems) {
        ASSERT_TRUE(tab && tab->Data);
        auto toggle = tab->gameObject().GetComponent<widgets::Toggle>();
        ASSERT_TRUE(toggle && toggle->activeSprite) << "every tab has its mark";
        // Checks both directions at once: the mark must be visible on tab 1501 and fully
        // transparent on the others, so a mark left on a wrong tab fails as surely as a missing
        // one.
        EXPECT_EQ(toggle->activeSprite->finalAlpha() > 0, tab->Data->get_Id() == 1501)
            << "tab " << tab->Data->get_Id();
    }
}

// The window frame's plain back under the screen fills the stage at every width: no screen over
// it stands on black.
TEST_F(CharacterViewTest, TheFramesPlainBackFillsTheStageAtEveryWidth) {
    // Same height, two widths: a back laid out for 1280 would leave 320 of the 1600 uncovered,
    // which the first size alone could not show.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetResolution(w, h);
        auto s = OpenCharacter();
        ASSERT_TRUE(s);
        Frames(2);
        auto frames = s->gameObject().GetComponentsInChildren<QXUIBackground>();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(layouttest::ShortOfScreen(frames.front()->gameObject(), "Plain"), "");
        // The screen must be off the stack before the next size, or the next OpenCharacter could
        // meet the one laid out for the old width.
        s->OnBack();
        ::qx::testing::StepUntil([&] { return !Stack().Contain(CharacterView::SceneId); }, 30,
                                 scenetest::kFrame);
    }
    // The resolution is global state, so it is put back for the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(CharacterViewTest, AGotoOnTheScreenAsItStandsShowsItsPageOnceTheTabsHaveLoaded) {
    // The forge's goto runs on the screen before its tabs have come: the press waits for them
    // instead of leaving the body empty until the half-second retry.
    engine::Ref<CharacterView> s;
    // The goto is issued inside the load callback, with no frame between the screen's arrival and
    // the request; that is what puts it ahead of the tabs. The local s is captured by reference
    // and outlives the wait below.
    Stack().LoadAsync<CharacterView>(CharacterView::SceneId, [&s](engine::Ref<CharacterView> v) {
        s = v;
        v->Goto(R"({"Items":[{"functionId":1501}]})", 0, true, nullptr);
    });
    ::qx::testing::StepUntil([&] { return static_cast<bool>(s); }, 30, scenetest::kFrame);
    ASSERT_TRUE(s);
    Frames(4);
    auto it = s->components.find(6802300);
    ASSERT_NE(it, s->components.end()) << "the equipment tab was pressed";
    ASSERT_TRUE(it->second);
    EXPECT_TRUE(it->second->activeSelf());
}

TEST_F(CharacterViewTest, ModelParksAndComesBack) {
    auto s = OpenCharacter();
    ASSERT_TRUE(s && s->_model);
    // Parking moves the model far away on all three axes and keeps the object, so the same _model
    // can be checked again after it returns.
    s->CharacterModelActive(false);
    EXPECT_EQ(s->_model->transform().position(), engine::Vector3(9999, 9999, 9999));
    s->CharacterModelActive(true);
    EXPECT_EQ(s->_model->transform().position(), engine::Vector3(0, 0, 0));
}

TEST_F(CharacterViewTest, OnlyTheLowestMemoryLevelFreesThePagesAndOnlyOfACachedScreen) {
    ASSERT_TRUE(OpenEquipment());
    struct Case {
        QXGCMemLevel level;
        bool cached;
        bool freed;
    };
    // The cases share one opened screen, so the freeing one has to come last: after it the page
    // map is empty and a later case could prove nothing. The first two show that being cached is
    // not enough, the third that the lowest level is not enough on its own.
    for (const auto& c :
         {Case{QXGCMemLevel::GC, true, false}, Case{QXGCMemLevel::GC_Hight, true, false},
          Case{QXGCMemLevel::GC_Low, false, false}, Case{QXGCMemLevel::GC_Low, true, true}}) {
        screen->IsInCache = c.cached;
        QXSimpleSignals::Instance().SendValue(c.level);
        Frames(1);
        EXPECT_EQ(screen->components.empty(), c.freed)
            << "level " << static_cast<int>(c.level) << " cached " << c.cached;
    }
    // The id records must go together with the pages, or they would still name objects that were
    // freed.
    EXPECT_TRUE(screen->componentIds.empty());
    // The flag was set by hand on a screen that still stands open, so it is reset before the
    // fixture tears down.
    screen->IsInCache = false;
}

TEST_F(CharacterViewTest, AGotoExtraIdAddsAKeyOnlyForAPageNotLoaded) {
    ASSERT_TRUE(OpenEquipment());
    auto page = screen->components.at(6802300);
    screen->HandleGotoExtraEvent(6802300);
    EXPECT_EQ(screen->components.at(6802300), page);
    screen->HandleGotoExtraEvent(6803700);
    // A key may exist with an empty reference, so finding an id in components does not mean its
    // page is loaded; callers have to test the reference as well. This check is fatal because at()
    // throws on an absent key.
    ASSERT_TRUE(screen->components.contains(6803700));
    EXPECT_FALSE(screen->components.at(6803700));
}

TEST_F(CharacterViewTest, ADestroyedScreenNoLongerHearsTheMemorySignal) {
    auto s = OpenCharacter();
    ASSERT_TRUE(s);
    // Other objects may listen to the same signal, so the test compares counts instead of
    // expecting zero: with 3 listeners before, 2 must remain.
    const auto before = QXSimpleSignals::Instance().Count(std::type_index(typeid(QXGCMemLevel)));
    EXPECT_GE(before, 1u);
    Stack().ClearAll();
    Frames(3);
    EXPECT_EQ(QXSimpleSignals::Instance().Count(std::type_index(typeid(QXGCMemLevel))), before - 1);
}

}  // namespace
}  // namespace qx::features::gear::test
