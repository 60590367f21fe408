// The map item's help tag: shown while the point's call for help lasts, counted down on the
// one-second tick, hidden when it runs out; a new record starts it again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/map/ClanFightHelpTag.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefData.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;

// The point id 104 is arbitrary here: the tag's countdown is fed by the help seconds alone.
std::shared_ptr<msg::ClanFightPointResponse> Point(int32_t helpSeconds) {
    auto p = std::make_shared<msg::ClanFightPointResponse>(104);
    p->set_ShowHelpCDTime(helpSeconds);
    return p;
}

class ClanFightHelpTagTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        go = engine::GameObject::Create("HelpTag");
        go->AddComponent<QXRefData>();
        tag = go->AddComponent<ClanFightHelpTag>();
        Frames(1);
    }
    void TearDown() override {
        Frames();
        SceneFixture::TearDown();
    }
    engine::Ref<engine::GameObject> go;
    engine::Ref<ClanFightHelpTag> tag;
};

TEST_F(ClanFightHelpTagTest, TheTagLastsAsLongAsTheCallForHelp) {
    struct Case {
        int32_t seconds;
        int ticksShown;
    };
    // A record of 3 seconds stays up for three ticks, while 0 and -5 hide the tag before a tick
    // has passed, and -5 leaves cdTime at 0 rather than below it.
    for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 0}, Case{-5, 0}}) {
        SCOPED_TRACE(c.seconds);
        // The case before left the object hidden. Showing it again first proves that the record of
        // 0 seconds is what hides it.
        go->SetActive(true);
        tag->SetQXThriftData(Point(c.seconds));
        // Each step is a little over a second, so it crosses one tick: three steps make 3.15
        // seconds, still short of a fourth.
        for (int tick = 0; tick < c.ticksShown; ++tick) {
            EXPECT_TRUE(go->activeSelf()) << "before tick " << tick + 1;
            ::qx::testing::StepSeconds(1.05, scenetest::kFrame);
        }
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(tag->cdTime, 0);
    }
}

TEST_F(ClanFightHelpTagTest, ALaterRecordStartsTheCountdownAgain) {
    tag->SetQXThriftData(Point(2));
    ::qx::testing::StepSeconds(1.05, scenetest::kFrame);
    EXPECT_EQ(tag->cdTime, 1);
    tag->SetQXThriftData(Point(5));
    ::qx::testing::StepSeconds(1.05, scenetest::kFrame);
    // The second record replaces what was left instead of adding to it: 5 less one tick is 4.
    EXPECT_EQ(tag->cdTime, 4);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
}  // namespace qx::features::clanwar::test
