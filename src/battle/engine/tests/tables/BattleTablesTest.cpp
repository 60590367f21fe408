// The battle table managers over the built content and over small tables written per test, and
// the pools of runtime actions and skills.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/engine/tables/FightAssetDataManager.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "battle/engine/tables/QXFBufferMgr.h"
#include "battle/engine/tables/QXFRoleMgr.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFBufferParticle.h"
#include "battlerecords/QXFCameraAnimation.h"
#include "battlerecords/QXFMotion.h"
#include "battlerecords/QXFRTActionData.h"
#include "battlerecords/QXFRTActionPiece.h"
#include "battlerecords/QXFRoleAttribute.h"
#include "battlerecords/QXFRoleMotion.h"
#include "battlerecords/QXFSkillData.h"
#include "network/tests/TableFiles.h"
#include "protocol/AttackTarget.h"

namespace qx::battle {
namespace {

namespace msg = com::tolvo::messages;

// Each test keeps the returned handle in a local until it ends, while it queries the managers.
std::shared_ptr<nettest::TableFiles> BuiltContent() {
    return nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                      "thrift");
}

TEST(BattleTablesContentTest, RolesWithoutAttributesShareTheTableDefault) {
    auto tables = BuiltContent();
    auto& roles = QXFRoleMgr::Instance();
    auto general = roles.GetItem(310001);
    auto other = roles.GetItem(310002);
    auto mounted = roles.GetItem(310003);
    ASSERT_TRUE(general && other && mounted);
    ASSERT_TRUE(general->__isset.attribute);
    // The two roles hold the same pointer, not equal copies: the manager hands the table's default
    // attribute to a role without its own and marks the field as set. Changing that object through
    // one role would therefore change it for the others that share it.
    EXPECT_EQ(general->get_Attribute(), other->get_Attribute());
    EXPECT_EQ(general->get_Attribute()->get_RunSpeed(), 6000);
    // A role that brings its own attribute keeps it, here with a run speed of 9000 against the
    // default's 6000.
    EXPECT_NE(mounted->get_Attribute(), general->get_Attribute());
    EXPECT_EQ(mounted->get_Attribute()->get_RunSpeed(), 9000);
    EXPECT_EQ(roles.GetItem(424242), nullptr);
    // Every kind of unit the fights need is there, each able to stand, be hit and die.
    for (int32_t id : {310001, 3000, 360001, 320001, 330001, 340001, 350001}) {
        auto role = roles.GetItem(id);
        ASSERT_TRUE(role) << id;
        std::vector<int8_t> states;
        for (const auto& motion : *role->get_MotionList()) states.push_back(motion->get_State());
        for (int8_t needed : {1, 3, 6})
            EXPECT_NE(std::find(states.begin(), states.end(), needed), states.end()) << id;
    }
    // 0 stands for no rush sound. Attacker and defender are looked up separately, so general 10001
    // has a sound as attacker and none as defender.
    EXPECT_EQ(roles.GetAttackerRushAudioId(10001), 4101);
    EXPECT_EQ(roles.GetAttackerRushAudioId(10002), 0);
    EXPECT_EQ(roles.GetDefenderRushAudioId(10001), 0);
}

TEST(BattleTablesContentTest, ActionsAndBuffersAnswerByIdFromTheirFiles) {
    auto tables = BuiltContent();
    auto action = QXFActionMgr::Instance().GetItem(3);
    ASSERT_TRUE(action);
    // The indices below follow the order of the data in the first piece of the built action 3:
    // entry 2 carries the two-stage skill and entry 3 the camera shake. Reordering that content
    // breaks this test even when the code is right.
    const auto& data = *(*action->get_Items())[0]->get_Items();
    const auto& skill = data[2]->get_Skill();
    ASSERT_TRUE(skill && skill->get_NextSkill());
    // A first stage with IsValid false is what lets MovesToNextStage go on to the second stage, so
    // both conditions are checked on the built record.
    EXPECT_FALSE(skill->get_Current()->get_IsValid());
    EXPECT_TRUE(skill->get_NextSkill()->get_IsWorld());
    EXPECT_EQ(data[3]->get_CameraAnim()->get_ShakeDuration(), 300);
    EXPECT_EQ(QXFActionMgr::Instance().GetItem(99999), nullptr);

    auto stun = QXFBufferMgr::Instance().GetItem(801);
    ASSERT_TRUE(stun);
    EXPECT_TRUE(stun->get_LockSkill());
    // The motion at the start freezes the unit and the finishing motion does not; a finish that
    // froze as well would leave the unit standing still after the buffer ends.
    EXPECT_TRUE(stun->get_Motion()->get_Freeze());
    EXPECT_FALSE(stun->get_FinishMotion()->get_Freeze());
    EXPECT_TRUE(QXFBufferMgr::Instance().GetItem(13));
    // Every buffer an action starts and every self buffer of a role is in the buffer table.
    for (int32_t id : {801, 802, 803, 901, 902}) EXPECT_TRUE(QXFBufferMgr::Instance().GetItem(id));
}

TEST(BattleTablesContentTest, FightAssetsOfTheBuiltTable) {
    auto tables = BuiltContent();
    auto& assets = FightAssetDataManager::Instance();
    // The tank's first record of skill 5 lists no effects; the next one does.
    EXPECT_EQ(assets.GetEffectIds(340001, 5), (std::vector<int32_t>{30106}));
    EXPECT_EQ(assets.GetAduioIds(340001, 5), (std::vector<int32_t>{4230}));
    // An effect listed twice comes once.
    EXPECT_EQ(assets.GetEffectIds(310002, 8), (std::vector<int32_t>{30101}));
    // A unit the table does not list takes the first record of the skill.
    EXPECT_EQ(assets.GetEffectIds(320001, 3), (std::vector<int32_t>{30103, 30104}));
    // Unlike GetEffectIds, this lookup has no fallback by skill: unit 320001 gets null here
    // although the query above found effects for it.
    EXPECT_EQ(assets.GetSkillAssets(320001), nullptr);
    ASSERT_TRUE(assets.GetSkillAssets(310001));
    EXPECT_EQ(assets.GetSkillAssets(310001)->size(), 2u);
}

// The unit comes first here but second in the record's constructor. Null effects leave the field
// unset, which makes a record that lists no effects.
std::shared_ptr<msg::QXFFightAssetData> Asset(int32_t unit, int32_t skill,
                                              std::shared_ptr<std::vector<int32_t>> effects) {
    auto record = std::make_shared<msg::QXFFightAssetData>(skill, unit);
    if (effects) record->set_Effects(std::move(effects));
    return record;
}
std::shared_ptr<std::vector<int32_t>> Ids(std::vector<int32_t> ids) {
    return std::make_shared<std::vector<int32_t>>(std::move(ids));
}

// Units and their records keep the order in which they are given. That matters because a unit
// missing from the table is served by the first record of the skill. The argument is taken by
// value, so moving the records out does not touch the caller's data.
msg::QXFFightAssetDatas AssetTable(
    std::vector<std::pair<int32_t, std::vector<std::shared_ptr<msg::QXFFightAssetData>>>> units) {
    auto map = std::make_shared<OrderedMap<
        int32_t, std::shared_ptr<std::vector<std::shared_ptr<msg::QXFFightAssetData>>>>>();
    for (auto& [unit, records] : units)
        map->insert_or_assign(
            unit, std::make_shared<std::vector<std::shared_ptr<msg::QXFFightAssetData>>>(
                      std::move(records)));
    return msg::QXFFightAssetDatas(map);
}

TEST(FightAssetDataManagerTest, ListedUnitsAnswerFromTheirOwnRecordsOnly) {
    auto tables = nettest::InstallTableFiles();
    // Units 9 and 10 both have a record of skill 3. Unit 9 comes first, so its effects 30 and 31
    // must win over 99 when an unlisted unit asks.
    tables->Write("QXFFightAssetDatas",
                  AssetTable({{7,
                               {Asset(7, 1, Ids({1})), Asset(7, 2, Ids({2})), Asset(7, 4, nullptr),
                                Asset(7, 4, Ids({100, 101, 100}))}},
                              {9, {Asset(9, 3, Ids({30, 31}))}},
                              {10, {Asset(10, 3, Ids({99}))}}}));
    auto& assets = FightAssetDataManager::Instance();
    struct Case {
        int32_t unit, skill;
        std::vector<int32_t> effects;
    };
    // The two paths treat a record without effects differently. For listed unit 7 the search goes
    // past the empty record of skill 4 to the next one, whose 100, 101, 100 becomes 100, 101. For
    // unlisted unit 8 the first record of skill 4 is final, so the answer is empty. A skill found
    // nowhere, such as 5, also gives an empty list.
    const std::vector<Case> cases = {
        {7, 3, {}},          // listed: the skill map is not asked
        {8, 3, {30, 31}},    // not listed: the first record of skill 3 in the table
        {7, 4, {100, 101}},  // the first record with effects, each id once
        {8, 4, {}},          // the first record of skill 4 has no effects
        {7, 1, {1}},        {8, 5, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assets.GetEffectIds(c.unit, c.skill), c.effects) << c.unit << "/" << c.skill;
    // The result is one list, refilled by the next query.
    const auto& first = assets.GetEffectIds(9, 3);
    const auto& second = assets.GetEffectIds(7, 1);
    EXPECT_EQ(&first, &second);
    // The first reference held 30 and 31 until the second query replaced them. A caller that needs
    // the ids after another query has to copy the list.
    EXPECT_EQ(first, (std::vector<int32_t>{1}));
}

TEST(FightAssetDataManagerTest, AResetServesTheTableAsItIsNow) {
    auto tables = nettest::InstallTableFiles();
    tables->Write("QXFFightAssetDatas", AssetTable({{9, {Asset(9, 3, Ids({30}))}}}));
    auto& assets = FightAssetDataManager::Instance();
    // This query makes the manager load the table and answer by skill, so there is old state for
    // the reset to drop.
    EXPECT_EQ(assets.GetEffectIds(8, 3), (std::vector<int32_t>{30}));
    tables->Write("QXFFightAssetDatas", AssetTable({{9, {Asset(9, 3, Ids({40}))}}}));
    assets.OnSingletonReset();
    // Unit 8 is answered through the skill and unit 9 from its own records. Asking both shows that
    // the reset drops both lookups; if one were kept it would still answer 30.
    EXPECT_EQ(assets.GetEffectIds(8, 3), (std::vector<int32_t>{40}));
    EXPECT_EQ(assets.GetEffectIds(9, 3), (std::vector<int32_t>{40}));
}

// Without a file, records come back as null, sound ids as 0 and effect lists as empty. The failed
// load is remembered too: the action and role tables are each queried twice but loaded once, so a
// missing file is not looked for on every query.
TEST(BattleTablesTest, ATableWithoutAFileServesNothingAndIsReadOnce) {
    auto tables = nettest::InstallTableFiles();
    EXPECT_EQ(QXFActionMgr::Instance().GetItem(1), nullptr);
    EXPECT_EQ(QXFActionMgr::Instance().GetItem(2), nullptr);
    EXPECT_EQ(QXFBufferMgr::Instance().GetItem(801), nullptr);
    EXPECT_EQ(QXFRoleMgr::Instance().GetItem(310001), nullptr);
    EXPECT_EQ(QXFRoleMgr::Instance().GetAttackerRushAudioId(10001), 0);
    EXPECT_TRUE(FightAssetDataManager::Instance().GetEffectIds(1, 1).empty());
    EXPECT_EQ(FightAssetDataManager::Instance().GetSkillAssets(1), nullptr);
    EXPECT_EQ(std::count(tables->loads.begin(), tables->loads.end(), "QXFActionDict"), 1);
    EXPECT_EQ(std::count(tables->loads.begin(), tables->loads.end(), "QXFRoleDict"), 1);
}

TEST(BattleTablesTest, ARoleResetReadsTheTableAgain) {
    auto tables = nettest::InstallTableFiles();
    // Role 5 is written without attributes of its own, so the run speed read back is the one from
    // the dictionary's default. Each call replaces the whole table file.
    auto write = [&](int32_t runSpeed) {
        auto fallback = std::make_shared<msg::QXFRoleAttribute>();
        fallback->set_RunSpeed(runSpeed);
        msg::QXFRoleDict dict;
        auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXFRole>>>();
        items->insert_or_assign(5, std::make_shared<msg::QXFRole>(5));
        dict.set_Items(items);
        dict.set_DefAttribute(fallback);
        tables->Write("QXFRoleDict", dict);
    };
    write(1000);
    EXPECT_EQ(QXFRoleMgr::Instance().GetItem(5)->get_Attribute()->get_RunSpeed(), 1000);
    write(2000);
    // The manager keeps the table it has read, so the new file counts only after this reset.
    QXFRoleMgr::Instance().OnSingletonReset();
    EXPECT_EQ(QXFRoleMgr::Instance().GetItem(5)->get_Attribute()->get_RunSpeed(), 2000);
}

// An action of pieces with 3, 0 and 2 data.
std::shared_ptr<msg::QXFAction> ThreePieces() {
    auto pieces = std::make_shared<std::vector<std::shared_ptr<msg::QXFActionPiece>>>();
    // The delay runs on across the pieces: 0, 1 and 2 in the first, 3 and 4 in the third. Each
    // datum is thus distinct, and the empty piece in the middle shows whether an index slips.
    int32_t delay = 0;
    for (int count : {3, 0, 2}) {
        auto data = std::make_shared<std::vector<std::shared_ptr<msg::QXFActionData>>>();
        for (int i = 0; i < count; ++i)
            data->push_back(std::make_shared<msg::QXFActionData>(delay++));
        auto piece = std::make_shared<msg::QXFActionPiece>(data);
        // Only the first piece gets a harm sum and a duration, so the others show what a copy does
        // with unset values.
        if (count == 3) {
            piece->set_HarmSum(3);
            piece->set_Duration(900);
        }
        pieces->push_back(piece);
    }
    auto action = std::make_shared<msg::QXFAction>(42);
    action->set_Items(pieces);
    return action;
}

// The order of the ids matters, because the piece at index i aims at the target at index i.
std::shared_ptr<msg::FightActionResponse> Targets(std::vector<int32_t> ids) {
    auto response = std::make_shared<msg::FightActionResponse>();
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>();
    for (int32_t id : ids) list->push_back(std::make_shared<msg::AttackTarget>(id));
    response->set_AttackTargetList(list);
    return response;
}

// Needs an action that has not been given back, since releasing it sets its list of pieces to
// null.
std::vector<int32_t> Aims(const msg::QXFRTAction& runtime) {
    std::vector<int32_t> aims;
    for (const auto& piece : *runtime.get_Items()) aims.push_back(piece->get_TargetInstanceId());
    return aims;
}

TEST(RuntimeActionTest, ACopyHasOnePiecePerPieceAndPointsAtTheTableData) {
    auto action = ThreePieces();
    auto runtime = QXFActionMgr::GetRuntimeData(action, 3, nullptr);
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->get_Id(), 42);
    ASSERT_EQ(runtime->get_Items()->size(), 3u);
    const std::vector<size_t> sizes = {3, 0, 2};
    for (size_t i = 0; i < 3; ++i) {
        const auto& piece = *(*runtime->get_Items())[i];
        // The index is the position in the table's list, and the empty piece keeps its place, so
        // the third piece has index 2.
        EXPECT_EQ(piece.get_Index(), static_cast<int32_t>(i));
        ASSERT_EQ(piece.get_Items()->size(), sizes[i]);
        for (size_t d = 0; d < sizes[i]; ++d) {
            // Pointers are compared: the runtime datum refers to the table's own record and adds
            // only the processed flag. The table data must therefore not be changed during a play,
            // as other plays refer to it too.
            EXPECT_EQ((*piece.get_Items())[d]->get_Data(),
                      (*(*action->get_Items())[i]->get_Items())[d]);
            EXPECT_FALSE((*piece.get_Items())[d]->get_Processed());
        }
    }
    EXPECT_EQ((*runtime->get_Items())[0]->get_HarmSum(), 3);
    EXPECT_EQ((*runtime->get_Items())[0]->get_Duration(), 900);
    // A duration that is unset in the table reads as 0 in the copy.
    EXPECT_EQ((*runtime->get_Items())[1]->get_Duration(), 0);
    EXPECT_EQ(Aims(*runtime), (std::vector<int32_t>{0, 0, 0}));

    // Two plays share the table's data but not whether a datum has fired.
    auto other = QXFActionMgr::GetRuntimeData(action, 3, nullptr);
    (*(*runtime->get_Items())[0]->get_Items())[0]->set_Processed(true);
    EXPECT_FALSE((*(*other->get_Items())[0]->get_Items())[0]->get_Processed());
    QXFActionMgr::ReleaseRuntimeData(other);
    QXFActionMgr::ReleaseRuntimeData(runtime);
}

TEST(RuntimeActionTest, PiecesAimAtTheAttackTargetsOfTheirIndexUpToThePieceCount) {
    auto action = ThreePieces();
    struct Case {
        int32_t pieceCount;
        std::vector<int32_t> targets;
        std::vector<int32_t> aims;
    };
    // Piece i gets target i only while i is below both the piece count and the number of targets;
    // otherwise it keeps 0. With a count of 2 and targets 11 and 12 the third piece stays at 0.
    // With a count of 3 and one target only the first piece aims. With a count of 5 the three
    // pieces that exist take 11, 12 and 13, and the last two targets are ignored.
    const std::vector<Case> cases = {
        {2, {11, 12}, {11, 12, 0}},
        {3, {11, 12, 13}, {11, 12, 13}},
        {1, {11, 12, 13}, {11, 0, 0}},
        // Beyond the limits the script and the table should keep: no aim is read from nothing.
        {3, {11}, {11, 0, 0}},
        {5, {11, 12, 13, 14, 15}, {11, 12, 13}},
        {0, {11}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto runtime = QXFActionMgr::GetRuntimeData(action, c.pieceCount, Targets(c.targets));
        EXPECT_EQ(Aims(*runtime), c.aims) << c.pieceCount;
        QXFActionMgr::ReleaseRuntimeData(runtime);
    }
    // A missing action gives no runtime copy, so a caller can pass on the result of a failed table
    // lookup but must check what it gets back.
    EXPECT_EQ(QXFActionMgr::GetRuntimeData(nullptr, 1, nullptr), nullptr);
}

TEST(RuntimeActionTest, GivingBackReturnsEveryPartOnceAndTheNextCopyStartsClean) {
    auto action = ThreePieces();
    auto runtime = QXFActionMgr::GetRuntimeData(action, 2, Targets({11, 12}));
    (*(*runtime->get_Items())[0]->get_Items())[1]->set_Processed(true);
    const auto before = QXFActionMgr::PoolCounts();
    // The piece is held separately because the release takes the list away from the action, and
    // the piece could not be reached through it afterwards.
    const auto firstPiece = (*runtime->get_Items())[0];
    QXFActionMgr::ReleaseRuntimeData(runtime);
    const auto after = QXFActionMgr::PoolCounts();
    // What was given back holds no list that a later play would fill.
    EXPECT_EQ(runtime->get_Items(), nullptr);
    EXPECT_EQ(firstPiece->get_Items(), nullptr);
    // The aim survives the release, so clearing it is the work of the next GetRuntimeData. A
    // pooled piece must not be taken for a blank one before that.
    EXPECT_EQ(firstPiece->get_TargetInstanceId(), 11);
    // The action has 3 + 0 + 2 = 5 data in 3 pieces, and all of them go back with the single call
    // on the action.
    EXPECT_EQ(after.dataIdle - before.dataIdle, 5);
    EXPECT_EQ(after.piecesIdle - before.piecesIdle, 3);
    EXPECT_EQ(after.actionsIdle - before.actionsIdle, 1);
    // Given back again, nothing goes back twice.
    QXFActionMgr::ReleaseRuntimeData(runtime);
    const auto again = QXFActionMgr::PoolCounts();
    EXPECT_EQ(again.dataIdle, after.dataIdle);
    EXPECT_EQ(again.piecesIdle, after.piecesIdle);
    EXPECT_EQ(again.actionsIdle, after.actionsIdle);

    // The next copies reuse the pooled objects, cleared.
    auto next = QXFActionMgr::GetRuntimeData(action, 0, nullptr);
    auto second = QXFActionMgr::GetRuntimeData(action, 0, nullptr);
    // Two copies need 2 actions, 6 pieces and 10 data. One play's worth, 1, 3 and 5, comes from
    // the pool, so only the same number again is newly made.
    const auto reused = QXFActionMgr::PoolCounts();
    EXPECT_EQ(reused.actionsMade, after.actionsMade + 1);
    EXPECT_EQ(reused.piecesMade, after.piecesMade + 3);
    EXPECT_EQ(reused.dataMade, after.dataMade + 5);
    for (const auto& copy : {next, second}) {
        // One of the reused pieces still carried target 11 and one datum was marked as processed.
        // Both must be gone, although these copies are made without any targets to overwrite the
        // old ones.
        EXPECT_EQ(Aims(*copy), (std::vector<int32_t>{0, 0, 0}));
        for (const auto& piece : *copy->get_Items())
            for (const auto& datum : *piece->get_Items()) EXPECT_FALSE(datum->get_Processed());
        EXPECT_EQ((*copy->get_Items())[0]->get_Items()->size(), 3u);
    }
    // No two plays hold one list.
    EXPECT_NE(next->get_Items(), second->get_Items());
    // The lists inside the pieces must differ as well as the outer ones; with a shared list,
    // filling or releasing one play would change the pieces of another.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE((*next->get_Items())[i]->get_Items(), (*second->get_Items())[i]->get_Items());
    QXFActionMgr::ReleaseRuntimeData(next);
    QXFActionMgr::ReleaseRuntimeData(second);
}

TEST(RuntimeActionTest, SkillsInFlightComeFromTheirPoolWithClearedTags) {
    auto skill = std::make_shared<msg::QXFSkill>(
        std::make_shared<msg::QXFSkillData>(30101, 1, 30001, 2, 30001));
    auto runtime = QXFActionMgr::GetRuntimeData(skill, 2);
    EXPECT_EQ(runtime->get_Data(), skill);
    EXPECT_EQ(runtime->get_PieceIndex(), 2);
    // Both tags are set as well as false, so the runtime skill starts with explicit values and not
    // with missing fields.
    EXPECT_TRUE(runtime->__isset.nextTag && runtime->__isset.releaseTag);
    EXPECT_FALSE(runtime->get_NextTag() || runtime->get_ReleaseTag());
    runtime->set_NextTag(true);
    runtime->set_ReleaseTag(true);
    const auto made = QXFActionMgr::PoolCounts().skillsMade;
    // After this call the local pointer still refers to the pooled object, which the next
    // GetRuntimeData hands out again. Code outside a test must not go on using a skill it has
    // given back.
    QXFActionMgr::ReleaseRuntimeData(runtime);
    auto again = QXFActionMgr::GetRuntimeData(skill, 0);
    // The same object returns, with its old tags cleared and piece index 2 replaced by the 0
    // passed in. A NextTag left at true would start the new skill at its second stage.
    EXPECT_EQ(again, runtime);
    EXPECT_EQ(QXFActionMgr::PoolCounts().skillsMade, made);
    EXPECT_FALSE(again->get_NextTag() || again->get_ReleaseTag());
    EXPECT_EQ(again->get_PieceIndex(), 0);
}

}  // namespace
}  // namespace qx::battle
