// The client's own reporters reaching the tutorial through the registered services: the quest
// store (quest states, the finished-quest tag) and the player mirror (the player's level).
#include <gtest/gtest.h>

#include <memory>

#include "app/social/TaskManager.h"
#include "protocol/QuestResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/ShellAreas.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "state/player/PlayerMgr.h"

namespace qx::shell::tutorialtest {
namespace {

class GuideReportersTest : public TutorialFixture {
  protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        tutorial::Register();
    }
};

TEST_F(GuideReportersTest, AMainQuestsStateTriggersItsStepAndCountsTheFinishedQuests) {
    Steps({Step(10, 0, {{3, 101, 2}}), Step(20, 0, {{3, 102, 2}})});
    auto quest = [](int32_t id, int8_t type, int8_t state) {
        auto q = std::make_shared<msg::QuestResponse>(id, "quest");
        q->set_QuestType(type);
        q->set_QuestState(state);
        return q;
    };
    TaskManager::Instance().Update(quest(101, 0, 1));
    EXPECT_FALSE(Active(10));
    TaskManager::Instance().Update(quest(102, 1, 2));  // not a main quest: never reported
    EXPECT_FALSE(Active(20));
    TaskManager::Instance().Update(quest(101, 0, 2));
    EXPECT_TRUE(Active(10));
    EXPECT_EQ(Take(), (Journal{"ctrl active 10"}));
    // One finished quest: the quest tag, which a click does not clear.
    auto tag = Tags().Live(TaskManager::FinishedTag);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->num, 1);
    EXPECT_FALSE(tag->dispear);
}

TEST_F(GuideReportersTest, ThePlayersLevelIsConditionOne) {
    Steps({Step(300, 0, {{1, 5, std::nullopt}}, 2)});
    auto level = std::make_shared<msg::UpdatePlayerAttributeResponse>(int16_t{3});
    level->set_Attribute_value(4);
    PlayerMgr::Instance().Update(level);
    EXPECT_FALSE(Active(300));
    PlayerMgr::Instance().UpdatePlayerAttribute(3, int32_t{5});
    EXPECT_TRUE(Active(300));
    EXPECT_EQ(Take(), (Journal{"ctrl active 300"}));
}

}  // namespace
}  // namespace qx::shell::tutorialtest
