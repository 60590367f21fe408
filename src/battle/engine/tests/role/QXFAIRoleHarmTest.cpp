/*
 * Checks how the hits of an action become HP changes on their target. The attacker queues harm for
 * each action piece with PreprocessHarm, each ProcessHarm call then lands one queued hit of the
 * given piece, and the target's data reports the new HP to a recording listener. Tests read those
 * HP lines back in sequence, so both the sums and the order are checked. Entries name their target
 * by id alone, so the role directory must be registered before a hit lands.
 */
#include <gtest/gtest.h>

#include "RoleTestSupport.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionPiece.h"
#include "engine/Debug.h"
#include "engine/Random.h"

namespace qx::battle::roletest {
namespace {

// damage is negative for a loss, and hpAfter is the HP left once the whole entry has landed. Only
// the 32-bit fields are filled.
HarmRecord Entry(int32_t target, int32_t damage, int32_t hpAfter) {
    auto h = std::make_shared<msg::HarmTargetResponse>(target);
    h->set_DamageHp(damage);
    h->set_Object_hp(hpAfter);
    return h;
}

std::shared_ptr<msg::AttackTarget> Target(int32_t id, std::vector<HarmRecord> harms) {
    auto t = std::make_shared<msg::AttackTarget>(id);
    t->set_HarmTargetList(std::make_shared<std::vector<HarmRecord>>(std::move(harms)));
    return t;
}

msg::FightActionResponse Action(std::vector<std::shared_ptr<msg::AttackTarget>> targets) {
    msg::FightActionResponse a(1);
    a.set_AttackTargetList(
        std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>(std::move(targets)));
    return a;
}

msg::QXFAction Pieces(std::vector<int32_t> harmSums) {
    msg::QXFAction action(120);
    auto pieces = std::make_shared<std::vector<std::shared_ptr<msg::QXFActionPiece>>>();
    // One piece for each number. A negative number leaves HarmSum unset, which differs from
    // setting it to 0.
    for (int32_t n : harmSums) {
        auto piece = std::make_shared<msg::QXFActionPiece>(
            std::make_shared<std::vector<std::shared_ptr<msg::QXFActionData>>>());
        if (n >= 0) piece->set_HarmSum(n);
        pieces->push_back(piece);
    }
    action.set_Items(pieces);
    return action;
}

class QXFAIRoleHarmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        attacker_ = MakeRole("attacker", {});
        target_ = MakeRole("target", {601});
        target_.role->Data()->SetData(Config(9, {Motion(601, QXFMotionState::Dead)}));
        auto unit = std::make_shared<msg::FightFriendDataResponse>();
        unit->set_Role_instance_id(2);
        unit->set_Hp(5000);
        unit->set_MaxHp(5000);
        unit->set_Release_skill_dander(100);
        target_.role->Data()->SetResponse(unit);
        hud_ = engine::GameObject::Create("hud")->AddComponent<RecordingListener>();
        hud_->name = "hud";
        hud_->journal = &journal_;
        target_.role->Data()->SetUIListener(Ref<QXFRoleUIListener>(hud_.Get()));
        // Attaching the hud pushed the current values; they are dropped so that Hps starts with
        // the first hit.
        journal_.clear();
        directory_ = std::make_shared<RoleDirectory>();
        directory_->roles = {{1, attacker_.role}, {2, target_.role}};
        QXServices::Instance().Regist<IQXFRoleFinder>(directory_);
    }
    // The prefix is 8 characters long, and stoll stops at the slash: "hud: hp 4700/5000 ..." gives
    // 4700.
    std::vector<int64_t> Hps() const {
        std::vector<int64_t> out;
        for (const auto& line : journal_)
            if (line.rfind("hud: hp ", 0) == 0) out.push_back(std::stoll(line.substr(8)));
        return out;
    }

    RoleObjects attacker_, target_;
    Ref<RecordingListener> hud_;
    Journal journal_;
    std::shared_ptr<RoleDirectory> directory_;
};

TEST_F(QXFAIRoleHarmTest, ASplitHitAddsUpToTheEntrysDamageAndStepsHpDown) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // The hit shares are random, so several seeds are tried. The target ends each round at
        // 4000, and a new SetUp brings back fresh roles, 5000 HP and an empty journal.
        SetUp();
        auto action = Action({Target(2, {Entry(2, -1000, 4000)})});
        attacker_.role->PreprocessHarm(Pieces({3}), action);
        ASSERT_EQ(attacker_.role->QueuedHits(0), 3);
        for (int i = 0; i < 3; ++i) attacker_.role->ProcessHarm(0);
        auto hps = Hps();
        ASSERT_EQ(hps.size(), 3u);
        // Of the 1000 damage the first two hits take 200 to 249 each. The last takes the rest, 502
        // to 600, so rounding cannot leave HP off 4000.
        int64_t first = 5000 - hps[0], second = hps[0] - hps[1];
        EXPECT_TRUE(first >= 200 && first < 250) << first;
        EXPECT_TRUE(second >= 200 && second < 250) << second;
        EXPECT_EQ(hps[2], 4000);
        EXPECT_EQ(target_.role->Data()->Hp, 4000);
        // The script's own entry is left as it was.
        EXPECT_EQ(action.get_AttackTargetList()->at(0)->get_HarmTargetList()->at(0)->get_DamageHp(),
                  -1000);
    }
}

TEST_F(QXFAIRoleHarmTest, OneHitPiecesQueueTheScriptsListOrOneFullClone) {
    auto tables = InstallBuffers({Buffer(5), Buffer(6)});
    auto entry = Entry(2, -300, 4700);
    entry->set_TargetDander(40);
    entry->set_BufferList(std::make_shared<std::vector<int32_t>>(std::vector{5, 6}));
    auto action = Action({Target(2, {entry}), Target(2, {entry})});
    // HarmSum 1 and an unset HarmSum both queue one hit. The second piece lands first, which shows
    // that each piece has its own queue.
    attacker_.role->PreprocessHarm(Pieces({1, -1}), action);
    EXPECT_EQ(attacker_.role->QueuedHits(0), 1);
    EXPECT_EQ(attacker_.role->QueuedHits(1), 1);
    attacker_.role->ProcessHarm(1);
    EXPECT_EQ(target_.role->Data()->Hp, 4700);
    EXPECT_EQ(target_.role->Data()->Dander, 40);
    EXPECT_EQ(target_.role->BufferIds(QXFBufferType::Normal), (std::vector<int32_t>{5, 6}));
    attacker_.role->ProcessHarm(1);  // used up: no harm
    attacker_.role->ProcessHarm(0);
    EXPECT_EQ(Hps(), (std::vector<int64_t>{4700, 4700}));
}

TEST_F(QXFAIRoleHarmTest, WithoutQueuedHarmEveryLandingGoesToTheExtension) {
    int extended = 0;
    attacker_.role->onHarmExtend = [&] { ++extended; };
    // No harm was prepared, so the piece number does not matter: 0 and 3 both call the hook.
    attacker_.role->ProcessHarm(0);
    attacker_.role->ProcessHarm(3);
    EXPECT_EQ(extended, 2);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(QXFAIRoleHarmTest, APieceWithoutAQueueIsLoggedAndTheRoleStaysUsable) {
    attacker_.role->PreprocessHarm(Pieces({1}), Action({Target(2, {Entry(2, -100, 4900)})}));
    engine::Debug::ClearEntries();
    // Piece 0 is queued but 5 is not. The failure is caught and logged inside ProcessHarm, so the
    // queue of piece 0 still works afterwards.
    attacker_.role->ProcessHarm(5);
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 1u);
    attacker_.role->ProcessHarm(0);
    EXPECT_EQ(target_.role->Data()->Hp, 4900);
}

// Two entries for the same role in one hit land in the record's order.
TEST_F(QXFAIRoleHarmTest, ARoleHitTwiceInOneHitTakesTheEntriesInOrder) {
    attacker_.role->PreprocessHarm(
        Pieces({1}), Action({Target(2, {Entry(2, -100, 4900), Entry(2, -400, 4500)})}));
    attacker_.role->ProcessHarm(0);
    EXPECT_EQ(Hps(), (std::vector<int64_t>{4900, 4500}));
}

TEST_F(QXFAIRoleHarmTest, AnEntryMarkedDeadWithHpLeftKillsOnlyThroughTheQueue) {
    auto entry = Entry(2, -100, 4900);
    entry->set_Dead(true);
    int calls = 0;
    Callback<void(Ref<QXFAIRole>, int32_t)> callBack = [&](Ref<QXFAIRole>, int32_t code) {
        calls += code;
    };
    // Called directly, the dead mark is not acted on while the entry leaves HP, so callBack does
    // not run. calls sums the codes, and the final -1 comes from the entry that leaves HP 0.
    target_.role->ProcessHarmData(*entry, callBack);
    EXPECT_FALSE(target_.role->Data()->IsDead());
    EXPECT_EQ(calls, 0);
    auto tables = InstallBuffers({Buffer(7)});
    target_.role->HandleBuffer({7}, QXFBufferType::Normal);
    ASSERT_EQ(target_.role->buffers().size(), 1u);
    // Through Harm the same mark kills despite 4900 HP: the dead motion 601 plays and the buffer
    // added above is removed.
    target_.role->Harm(*entry, false, true);
    EXPECT_TRUE(target_.role->Data()->IsDead());
    EXPECT_EQ(target_.animator->GetCurrentAnimatorStateInfo(0).name, "601");
    EXPECT_TRUE(target_.role->buffers().empty());
    auto lethal = Entry(2, -4900, 0);
    lethal->set_Dead(true);
    target_.role->ProcessHarmData(*lethal, callBack);
    EXPECT_EQ(calls, -1);
}

// Older servers carry HP only in the 32-bit fields; the harm must not wipe the role's HP.
TEST_F(QXFAIRoleHarmTest, APresentationEntryWithThirtyTwoBitFieldsKeepsTheRoleAlive) {
    int deaths = 0;
    target_.role->ProcessHarmData(*Entry(2, -600, 4400),
                                  [&](Ref<QXFAIRole>, int32_t) { ++deaths; });
    EXPECT_EQ(target_.role->Data()->Hp, 4400);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(journal_, (Journal{"hud: hp 4400/5000 change -600 type 0 def 0:0 revert 0"}));
}

TEST_F(QXFAIRoleHarmTest, PreparingASkillCopiesTheActionsTargetsAndSplitsThem) {
    auto own = Entry(2, -100, 4900);
    // The second target has no entries but still gets its own group, so the groups stay in step
    // with the action's targets.
    attacker_.role->Data()->CurrentSkillRunTimeData =
        std::make_shared<msg::FightActionResponse>(Action({Target(2, {own}), Target(1, {})}));
    attacker_.role->PreSkillHarmData();
    const auto& harm = attacker_.role->Data()->CurrentHarmData;
    ASSERT_EQ(harm.size(), 2u);
    ASSERT_EQ(harm[0].Harms->size(), 1u);
    // The entries are copies, so marking one as used leaves the action's own record alone. The
    // split hands out those same copies, not further ones.
    EXPECT_NE(harm[0].Harms->at(0), own);
    EXPECT_EQ(harm[0].Harms->at(0)->get_DamageHp(), -100);
    auto handed = attacker_.role->Data()->GetHarmDataByRole(target_.role);
    EXPECT_EQ(handed, harm[0].Harms->at(0));
}

}  // namespace
}  // namespace qx::battle::roletest
