// The tutorial's tables: the built content as the client reads it, and small tables written per
// test for the correction and evaluation look-ups and the record rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/QXGameInfo.h"
#include "network/tests/TableFiles.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/tutorial/GuideManager.h"
#include "shell/tutorial/GuideTables.h"
#include "tables/GuideConditionItem.h"
#include "thrift/Protocol.h"
#include "ui/framework/GotoCommands.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SceneTemplateManager.h"

namespace qx::shell::tutorial {
namespace {

// A step that runs a goto command list.
constexpr int32_t kGotoStep = 90003;
constexpr int32_t kLeaveBattleGuideStep = 90005;
constexpr int32_t kHandOverStep = 90004, kResumeTrafficStep = 90011;
// The clan war's guided war starts at this step.
constexpr int32_t kGuidedWarSteps = 11600;
// A screen has stayed on top for half a second.
constexpr int8_t OnTopCondition = 6;

std::shared_ptr<nettest::TableFiles> BuiltTables() {
    return nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                      "thrift");
}

TEST(GuideContentTest, TheBuiltStepsHoldTheFirstLessonOfTheMainCity) {
    auto tables = BuiltTables();
    auto& guide = GuideManager::Instance();
    // The tutorial opens with the first fight: a goto step whose one command is the dungeon
    // request of the fight's point, saved once it went out.
    auto fight = guide.GetGuideItem(10);
    ASSERT_TRUE(fight);
    EXPECT_EQ(fight->get_TemplateId(), kGotoStep);
    EXPECT_EQ(fight->get_SaveState(), 1);
    auto commands = GotoCodec::Parse(fight->get_GotoCmd().value_or(""));
    ASSERT_TRUE(commands) << commands.error;
    ASSERT_EQ(commands.list->get_Items()->size(), 1u);
    const auto& request = commands.list->get_Items()->front()->get_Request();
    ASSERT_TRUE(request);
    EXPECT_NE(request->find("\"RequestType\":158"), std::string::npos) << *request;

    // The first fight waits at its opening for the step that lets it go on.
    auto release = guide.GetGuideItem(11);
    ASSERT_TRUE(release && release->get_ConditionDict());
    EXPECT_EQ(release->get_TemplateId(), kLeaveBattleGuideStep);
    auto opening = release->get_ConditionDict()->find(4);
    ASSERT_NE(opening, release->get_ConditionDict()->end());
    EXPECT_EQ(opening->second->get_ConditionValue(), 1) << "the first fight's general";
    EXPECT_EQ(opening->second->get_AdvanceValue(), 10) << "the opening gate";

    auto dialog = guide.GetGuideItem(100);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->get_DialogContents());
    EXPECT_EQ(dialog->get_DialogContents()->size(), 2u);
    EXPECT_EQ(dialog->get_NextGuidId(), 110);

    auto pointer = guide.GetGuideItem(110);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->get_FunctionId(), 1001);
    // The press opens a full screen, which closes any guide screen opened before it: what
    // follows waits until the quests stayed on top, and so does the end of the lesson for the
    // bag.
    EXPECT_FALSE(pointer->__isset.NextGuidId);
    for (const auto& [step, after, screen] :
         std::vector<std::tuple<int32_t, int32_t, int32_t>>{{115, 110, 60401}, {200, 130, 97101}}) {
        SCOPED_TRACE(step);
        auto waiting = guide.GetGuideItem(step);
        ASSERT_TRUE(waiting && waiting->get_ConditionDict());
        const auto& conditions = *waiting->get_ConditionDict();
        ASSERT_TRUE(conditions.contains(StepEndCondition) && conditions.contains(OnTopCondition));
        EXPECT_EQ(conditions.at(StepEndCondition)->get_ConditionValue(), after);
        EXPECT_EQ(conditions.at(OnTopCondition)->get_ConditionValue(), screen);
        EXPECT_FALSE(waiting->get_ShowMainUI()) << "the screen it explains stays in view";
    }
    // The quests are left by their own close before the bag's pointer comes, with the city's
    // bar still hidden under them.
    EXPECT_EQ(guide.GetGuideItem(115)->get_NextGuidId(), 117);
    auto leave = guide.GetGuideItem(117);
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->get_TemplateId(), 65008);
    EXPECT_EQ(leave->get_FunctionId(), sceneviewer::BackButtonGuid(60401));
    EXPECT_FALSE(leave->get_ShowMainUI());
    EXPECT_TRUE(leave->get_Message().value_or("").empty()) << "no words over the quest rows";
    EXPECT_EQ(leave->get_NextGuidId(), 120);

    auto unlock = guide.GetGuideItem(120);
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock->get_TemplateId(), FunctionUnlockKind);
    EXPECT_EQ(unlock->get_FunctionId(), 1002);

    auto saved = guide.GetGuideItem(130);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->__isset.SaveState);
    EXPECT_EQ(saved->get_SaveState(), 1);
    EXPECT_FALSE(saved->__isset.NextGuidId);

    // The step after the saved one waits for its end.
    auto next = guide.GetGuideItem(200);
    ASSERT_TRUE(next && next->get_ConditionDict());
    auto cond = next->get_ConditionDict()->find(StepEndCondition);
    ASSERT_NE(cond, next->get_ConditionDict()->end());
    EXPECT_EQ(cond->second->get_ConditionValue(), 130);

    // Every function the lesson's steps name is a main-city button, every screen a step opens is
    // in the scene table, and the main city stays shown under the lesson's screens. The clan war's
    // guided steps (from 11600) play over its own map.
    for (const auto& step : *guide._List()) {
        const bool lesson = step->get_GuideId() < kGuidedWarSteps;
        const bool leavesQuests = step->get_GuideId() == 117;
        if (lesson && step->__isset.FunctionId && !leavesQuests) {
            EXPECT_GE(step->get_FunctionId(), 1001) << step->get_GuideId();
            EXPECT_LE(step->get_FunctionId(), 1010) << step->get_GuideId();
        }
        // Unlocks, gotos and the release of a held fight open no screen.
        const int32_t kind = step->get_TemplateId();
        if (kind == FunctionUnlockKind || kind == kGotoStep || kind == kLeaveBattleGuideStep ||
            (kind >= kHandOverStep && kind <= kResumeTrafficStep))
            continue;
        EXPECT_TRUE(SceneTemplateManager::Instance().GetItem(kind)) << step->get_GuideId();
        const auto* conditions = step->get_ConditionDict().get();
        const bool overAScreen = conditions && conditions->contains(OnTopCondition);
        if (lesson && !overAScreen && !leavesQuests) {
            EXPECT_TRUE(step->get_ShowMainUI()) << step->get_GuideId();
        }
    }

    // A new account starts at the fight, one past it at the lesson, a player saved at 130 goes
    // on at 200, one saved inside the clan war's guided war plays it again from its start, anyone
    // else is corrected by nothing but still gets the function states.
    struct Case {
        int32_t latest;
        int32_t row;
        int32_t correct;
    };
    for (const Case& c :
         {Case{0, 1, 10}, Case{10, 4, 100}, Case{99, 4, 100}, Case{130, 2, 200}, Case{210, 3, 0},
          Case{11600, 5, 11600}, Case{11660, 5, 11600}, Case{11690, 3, 0}}) {
        auto row = GuideIdRectifyManager::Instance().Find(1, 0, c.latest);
        ASSERT_TRUE(row) << c.latest;
        EXPECT_EQ(row->get_Id(), c.row) << c.latest;
        EXPECT_EQ(row->get_CorrectGuideId(), c.correct) << c.latest;
    }

    EXPECT_EQ(EvaluateDataManager::Instance().GetGroupId(7), 2);
    EXPECT_EQ(EvaluateDataManager::Instance().GetItemsByGroupId(1).size(), 2u);

    // The new-tag rows name main-city buttons too.
    EXPECT_EQ(functions::NewTagMgr::Instance().GetItem(700)->get_Children()->size(), 2u);
    EXPECT_EQ(tables->loads, (std::vector<std::string>{"GuideItemList", "SceneTemplateItemList",
                                                       "GuideIdRectifyItemList", "EvaluateItemList",
                                                       "QXNewTagItemList"}));
}

msg::GuideIdRectifyItem Range(int32_t id) { return msg::GuideIdRectifyItem(id); }

class RectifyTest : public ::testing::Test {
  protected:
    std::shared_ptr<nettest::TableFiles> tables_ = nettest::InstallTableFiles();
    void Rows(std::vector<msg::GuideIdRectifyItem> rows) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::GuideIdRectifyItem>>>();
        for (auto& r : rows) list->push_back(std::make_shared<msg::GuideIdRectifyItem>(r));
        tables_->Write("GuideIdRectifyItemList", msg::GuideIdRectifyItemList(list));
    }
    std::optional<int32_t> Found(int32_t level, int32_t dungeon, int32_t latest) {
        auto row = GuideIdRectifyManager::Instance().Find(level, dungeon, latest);
        return row ? std::optional<int32_t>(row->get_Id()) : std::nullopt;
    }
};

TEST_F(RectifyTest, OnlyRangesWithBothBoundsAreTested) {
    auto halfGuide = Range(1);
    halfGuide.set_MinGuideId(100);
    auto levelAndDungeon = Range(2);
    levelAndDungeon.set_MinPlayerLevel(1);
    levelAndDungeon.set_MaxPlayerLevel(10);
    levelAndDungeon.set_MinDungeonGeneralId(1001);
    levelAndDungeon.set_MaxDungeonGeneralId(1005);
    Rows({halfGuide});
    EXPECT_EQ(Found(1, 0, 5), 1);  // the half-given range is ignored

    GuideIdRectifyManager::Instance().OnSingletonReset();
    Rows({levelAndDungeon});
    GuideIdRectifyManager::Instance().OnSingletonReset();
    struct Case {
        int32_t level, dungeon;
        std::optional<int32_t> row;
    };
    for (const Case& c : {Case{10, 1005, 2}, Case{10, 1006, std::nullopt}, Case{1, 1001, 2},
                          Case{11, 1003, std::nullopt}, Case{0, 1003, std::nullopt}}) {
        EXPECT_EQ(Found(c.level, c.dungeon, 0), c.row) << c.level << "/" << c.dungeon;
    }
}

TEST_F(RectifyTest, TheFirstFittingRowInTableOrderWins) {
    auto low = Range(1);
    low.set_MinPlayerLevel(1);
    low.set_MaxPlayerLevel(20);
    auto wide = Range(2);
    wide.set_MinPlayerLevel(1);
    wide.set_MaxPlayerLevel(99);
    auto guideRange = Range(3);
    guideRange.set_MinGuideId(10);
    guideRange.set_MaxGuideId(20);
    Rows({guideRange, low, wide});
    EXPECT_EQ(Found(15, 0, 0), 1);
    EXPECT_EQ(Found(30, 0, 0), 2);
    EXPECT_EQ(Found(30, 0, 20), 3);
    EXPECT_EQ(Found(100, 0, 21), std::nullopt);
}

TEST(EvaluateTest, GroupsAreFoundByTheRangeThatHoldsTheNumber) {
    auto tables = nettest::InstallTableFiles();
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::EvaluateItem>>>();
    auto row = [&](int16_t id, int8_t group, int16_t min, int16_t max) {
        auto r = std::make_shared<msg::EvaluateItem>(id, group);
        r->set_RangeMin(min);
        r->set_RangeMax(max);
        rows->push_back(r);
    };
    row(1, 1, 1, 4);
    row(2, 2, 5, 9);
    row(3, 1, 1, 4);
    rows->push_back(std::make_shared<msg::EvaluateItem>(4, 3));  // no range: 0..0
    tables->Write("EvaluateItemList", msg::EvaluateItemList(rows));
    auto& evaluate = EvaluateDataManager::Instance();
    for (auto [number, group] :
         {std::pair<int16_t, int8_t>{5, 2}, {4, 1}, {9, 2}, {10, -1}, {0, 3}, {-1, -1}})
        EXPECT_EQ(evaluate.GetGroupId(number), group) << number;
    std::vector<int16_t> ids;
    for (const auto& r : evaluate.GetItemsByGroupId(1)) ids.push_back(r->get_Id());
    EXPECT_EQ(ids, (std::vector<int16_t>{1, 3}));
    EXPECT_TRUE(evaluate.GetItemsByGroupId(7).empty());
}

TEST(GuideRecordsTest, MissingRequiredFieldsFailTheReadByName) {
    struct Case {
        std::string bytes;
        const thrift::RecordInfo* type;
        std::string error;
    };
    auto empty = [] {
        auto out = thrift::BinaryProtocol::Writer();
        out->writeStructBegin("S");
        out->writeFieldStop();
        out->writeStructEnd();
        return out->Written();
    }();
    // A step list whose one step lacks its id.
    msg::GuideItem noId;
    noId.set_TemplateId(90001);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::GuideItem>>>();
    list->push_back(std::make_shared<msg::GuideItem>(7, 90001));
    msg::GuideItemList good(list);
    std::string goodBytes = thrift::Serialize(good);
    const Case cases[] = {
        {empty, &msg::GuideItemList::Info(), "required field Items not set"},
        {empty, &msg::GuideItem::Info(), "required field GuideId not set"},
        {empty, &msg::GuideIdRectifyItemList::Info(), "required field Items not set"},
        {empty, &msg::EvaluateItem::Info(), "required field Id not set"},
        {empty, &msg::QXNewTagItemList::Info(), "required field Items not set"},
        {goodBytes, &msg::GuideItemList::Info(), ""},
    };
    for (const auto& c : cases) {
        auto record = c.type->create();
        std::string error;
        try {
            thrift::Deserialize(*record, c.bytes.data(), c.bytes.size());
        } catch (const thrift::TProtocolException& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.type->name;
    }
}

TEST(GuideRecordsTest, AStepThatListsAConditionOnlyInItsListNeverTriggersOnIt) {
    auto tables = nettest::InstallTableFiles();
    auto step = std::make_shared<msg::GuideItem>(10, 0);
    auto listOnly = std::make_shared<std::vector<std::shared_ptr<msg::GuideConditionItem>>>();
    listOnly->push_back(std::make_shared<msg::GuideConditionItem>(6, 50101));
    step->set_Conditions(listOnly);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::GuideItem>>>();
    list->push_back(step);
    tables->Write("GuideItemList", msg::GuideItemList(list));
    QXGameInfo::IsConnectedToGameServer() = true;
    EXPECT_FALSE(GuideManager::Instance().UpdateGuideCondition(6, 50101, 0, 0, 0, false, false));
    EXPECT_FALSE(GuideManager::Instance().GetGuideItem(10)->get_IsActived());
}

}  // namespace
}  // namespace qx::shell::tutorial
