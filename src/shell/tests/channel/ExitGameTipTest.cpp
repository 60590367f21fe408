// The exit tips screen from its content template over the cached sign-out notice: both layouts,
// the figure's places, a link's command and the confirm button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXMain.h"
#include "network/GameCache.h"
#include "protocol/QX8_SignOutResponse.h"
#include "protocol/SignOutInfo.h"
#include "shell/mainui/ExitGameTip.h"
#include "shell/mainui/SystemSettings.h"
#include "shell/tests/channel/ChannelFixture.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell::channeltest {
namespace {

using widgets::SimulatedInput;
using Screen = ExitGameTipView;
using Info = std::shared_ptr<msg::SignOutInfo>;

Info Entry(const std::string& title, const std::string& content) {
    auto info = std::make_shared<msg::SignOutInfo>();
    info->set_Title(title);
    info->set_Content(content);
    return info;
}

// The screen reads this shared notice when it opens, so call this before OpenScreen. The value
// outlives the screen, which is why each test that opens one sets its own. The node picks the
// layout: 0, 1 and 2 show elements 1, 2 and 3.
void Cache(int8_t node, std::vector<Info> infos, int32_t figure = 0) {
    auto notice = std::make_shared<msg::QX8_SignOutResponse>();
    notice->set_Node(node);
    notice->set_Back_ground_image(figure);
    notice->set_SignOutInfos(std::make_shared<std::vector<Info>>(std::move(infos)));
    GameCache::SignOutResponse = notice;
}

std::string LabelOf(const engine::Ref<ExitGameTipItem>& row, int32_t id) {
    auto label = row->RefData()->GetEngineElement<widgets::Label>(id, false);
    return label ? label->text() : "(none)";
}

// False for a hidden element and also for one the template lacks. It looks at the object's own
// flag, not at its parents.
bool Active(const engine::Ref<Screen>& screen, int32_t id) {
    auto go = screen->RefData()->GetEngineElementSceneObject(id);
    return go && go->activeSelf();
}

class ExitGameTipTest : public ChannelFixture {};

// An odd count starts at the centre and steps right and down: with spacing (100, 20), entry 2 of 3
// is at (200, -40). An even count splits in halves. The first steps left and down from one step
// out, the second starts at the centre and steps right and up: of 4 entries, entry 1 is at (-200,
// -40) and entry 3 at (100, 20).
TEST_F(ExitGameTipTest, TheFigurePlacesAlternateAroundTheCentre) {
    struct Case {
        int32_t count;
        std::vector<engine::Vector3> places;
    };
    const std::vector<Case> cases = {
        {1, {{0, 0, 0}}},
        {3, {{0, 0, 0}, {100, -20, 0}, {200, -40, 0}}},
        {4, {{-100, -20, 0}, {-200, -40, 0}, {0, 0, 0}, {100, 20, 0}}},
        {2, {{-100, -20, 0}, {0, 0, 0}}},
        {6,
         {{-100, -20, 0}, {-200, -40, 0}, {-300, -60, 0}, {0, 0, 0}, {100, 20, 0}, {200, 40, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        for (int32_t i = 0; i < c.count; ++i) {
            const auto p = Screen::FigurePosition(i, c.count, {100, 20});
            EXPECT_EQ(p.x, c.places[static_cast<size_t>(i)].x) << i;
            EXPECT_EQ(p.y, c.places[static_cast<size_t>(i)].y) << i;
        }
    }
}

// Markup in a notice is shown literally: each opening bracket is doubled, in titles (label 1) and
// in contents (label 3) alike.
TEST_F(ExitGameTipTest, TheListLayoutShowsEachEntryAsSentAndTheConfirmEndsTheGame) {
    Cache(0,
          {Entry("[ff0000]Daily[-] gift", "Come back tomorrow"), Entry("Arena", "Rank [b]up[/b]")});
    auto screen = OpenScreen<Screen>(Screen::SceneId);
    ASSERT_TRUE(screen) << log->All();
    EXPECT_TRUE(Active(screen, 1));
    EXPECT_FALSE(Active(screen, 2));
    ASSERT_EQ(screen->exitGameTipItems.size(), 2u);
    EXPECT_EQ(LabelOf(screen->exitGameTipItems[0], 1), "[[ff0000]Daily[[-] gift");
    EXPECT_EQ(LabelOf(screen->exitGameTipItems[1], 3), "Rank [[b]up[[/b]");
    // The layout element carries reference data of its own, and the confirm button is registered
    // there, so the lookup takes two steps.
    auto sub = screen->RefData()->GetEngineElement<QXRefData>(1, false);
    auto confirm = sub->GetEngineElement<QXUIEventTrigger>(Screen::kConfirm, false);
    ASSERT_TRUE(confirm);
    // The button is drawn grey yet still takes clicks, as the click below confirms.
    EXPECT_EQ(confirm->State(), QXUITriggerState::GrayButEnable);

    // The flag is checked before the click as well, since it is shared state; otherwise the check
    // afterwards could pass without the button having done anything.
    EXPECT_FALSE(QXMain::ExitGame());
    ASSERT_TRUE(
        SimulatedInput::Click(PathOf(engine::Ref<engine::GameObject>(&confirm->gameObject()))));
    EXPECT_TRUE(QXMain::ExitGame());
    EXPECT_EQ(game->calls, std::vector<std::string>{"ExitGame"});
}

// Seven entries have no matching parent in the template, so no items are made, yet the layout is
// still shown and the figure is still requested.
TEST_F(ExitGameTipTest, TheFigureLayoutPlacesTheEntriesAndFallsBackToTheHalfImage) {
    struct Case {
        size_t count;
        bool laidOut;
    };
    // The template's spacing is (260, 90); it has parents for 1 to 6 entries.
    for (const auto& c : std::vector<Case>{{1, true}, {3, true}, {4, true}, {7, false}}) {
        SCOPED_TRACE(c.count);
        std::vector<Info> infos;
        for (size_t i = 0; i < c.count; ++i) infos.push_back(Entry("T" + std::to_string(i), "C"));
        // The loader keeps its requests across cases, so they are cleared for the count of 4242
        // below to cover this screen alone.
        loader->requests.clear();
        Cache(1, infos, 4242);
        auto screen = OpenScreen<Screen>(Screen::SceneId);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(Active(screen, 2));
        EXPECT_FALSE(Active(screen, 1));
        EXPECT_EQ(screen->exitGameTipItems.size(), c.laidOut ? c.count : 0u);
        // A single entry's position is not compared, and for seven entries the list is empty, so
        // the loop has nothing to do.
        for (size_t i = 0; c.count > 1 && i < screen->exitGameTipItems.size(); ++i) {
            // With four entries, item 0 belongs at (-260, -90), item 2 at the centre and item 3 at
            // (260, 90).
            const auto expected = Screen::FigurePosition(static_cast<int32_t>(i),
                                                         static_cast<int32_t>(c.count), {260, 90});
            const auto p = screen->exitGameTipItems[i]->transform().localPosition();
            EXPECT_EQ(p.x, expected.x) << i;
            EXPECT_EQ(p.y, expected.y) << i;
            EXPECT_EQ(LabelOf(screen->exitGameTipItems[i], 1), "T" + std::to_string(i));
        }
        Frames(4);
        // No figure of that id loads here: the half image of the same id is asked for instead.
        EXPECT_EQ(loader->Count(4242), 2);
        bool halfImage = false;
        // The count of two alone could be the same request repeated; the resource type shows that
        // one of them asked for the half image.
        for (const auto& r : loader->requests)
            halfImage |= r.first == 4242 && r.second == QXLResType::TextureRoleHalfImage;
        EXPECT_TRUE(halfImage);
        Stack().ClearAll();
        Frames(4);
    }
}

// Square brackets would clash with the link's own tag, so the command is written with angle
// brackets that are turned back before it runs: "Items":<{...}> becomes "Items":[{...}].
TEST_F(ExitGameTipTest, ALinkClosesTheScreenAndRunsItsCommandWithBrackets) {
    Cache(0, {Entry("Privileges", R"([url={"Items":<{"sid":97126}>}]See what you have[/url])")});
    auto screen = OpenScreen<Screen>(Screen::SceneId);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->exitGameTipItems.size(), 1u);
    auto content = screen->exitGameTipItems[0]->RefData()->GetEngineElementSceneObject(
        ExitGameTipItem::kContent);
    auto result = SimulatedInput::Click(PathOf(content));
    ASSERT_TRUE(result) << result.blockedBy;
    EXPECT_TRUE(::qx::testing::StepUntil(
        [] { return Stack().TopSceneId() == NewPlayerInfoView::SceneId; }, 40, scenetest::kFrame))
        << log->All();
    EXPECT_FALSE(screen) << "the exit screen closes first";
    // Following a link leaves the exit screen without ending the game.
    EXPECT_TRUE(game->calls.empty());
}

// Node 2 shows element 3 and builds no items even though the notice has an entry.
TEST_F(ExitGameTipTest, AnotherLayoutShowsOnlyItsElementAndNoNoticeShowsTheTemplate) {
    Cache(2, {Entry("A", "B")});
    auto screen = OpenScreen<Screen>(Screen::SceneId);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(Active(screen, 3));
    EXPECT_FALSE(Active(screen, 1));
    EXPECT_FALSE(Active(screen, 2));
    EXPECT_TRUE(screen->exitGameTipItems.empty());
    Stack().ClearAll();
    Frames(4);

    // Without a notice the screen still opens, but none of the three layouts is switched on.
    GameCache::SignOutResponse = nullptr;
    screen = OpenScreen<Screen>(Screen::SceneId);
    ASSERT_TRUE(screen);
    for (int32_t id : {1, 2, 3}) EXPECT_FALSE(Active(screen, id)) << id;
    // No layout means no confirm button to click, so the key is passed in directly. It must still
    // end the game, and the single recorded call shows that the first screen made none.
    screen->OnFunction(Screen::kConfirmKey);
    EXPECT_EQ(game->calls, std::vector<std::string>{"ExitGame"});
}

}  // namespace
}  // namespace qx::shell::channeltest
