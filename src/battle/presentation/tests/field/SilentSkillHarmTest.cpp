// A skill whose machine never reports its finish, over the built first fight: the watchdog gives
// it up, and the harm of its record still lands, each entry once, whatever part of it the
// machine had landed before it went silent.
#include <algorithm>
#include <limits>

#include "battle/presentation/tests/field/FieldFixture.h"

namespace qx::battle::presentation::fieldtest {
namespace {

using Entries = std::vector<HarmRecord>;

// The action's harm entries in the record's order.
Entries EntriesOf(const msg::FightActionResponse& action) {
    Entries out;
    if (const auto& targets = action.get_AttackTargetList())
        for (const auto& t : *targets)
            if (t && t->get_HarmTargetList())
                for (const auto& h : *t->get_HarmTargetList())
                    if (h) out.push_back(h);
    return out;
}

// The copies of them the attacker's data hands out, in the same order.
Entries CopiesOf(const QXFAIData& data) {
    Entries out;
    for (const auto& group : data.CurrentHarmData)
        if (group.Harms)
            for (const auto& h : *group.Harms)
                if (h) out.push_back(h);
    return out;
}

// The first attack whose record harms more than once, and not the fight's last action.
QXFBattleFieldController::Action ChosenAttack(const msg::RpgFightResponse& fight) {
    const auto& list = *fight.get_FightActionList();
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        const auto& a = list[i];
        if (a && a->get_SkillID() > 0 && a->get_OpType() != QXFightLoader::kOpCommandSkill &&
            a->get_OpType() != QXFightLoader::kOpRevive && EntriesOf(*a).size() >= 2)
            return a;
    }
    return nullptr;
}

// How many of the skill's entries its machine lands before it goes silent.
class SilentSkillHarmTest : public FieldTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(SilentSkillHarmTest, TheRecordsHarmLandsOnceAndTheFightGoesOn) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight);
    const auto chosen = ChosenAttack(*fight);
    ASSERT_TRUE(chosen) << "the first fight has no attack that harms twice";
    const int32_t chosenId = chosen->get_Action_id();
    const int32_t attackerId = chosen->get_AttackerObjectID();
    const Entries entries = EntriesOf(*chosen);
    const size_t landedFirst = std::min(GetParam(), entries.size());

    // The state the record leaves each target of the skill in: its last entry there.
    std::map<int32_t, RecordEnd> want;
    for (const auto& h : entries)
        want[h->get_TargetObjectID()] = {
            h->__isset.object_hp_long ? h->get_Object_hp_long() : h->get_Object_hp(),
            h->get_Dead()};

    int32_t playing = 0;
    Entries copies;
    std::vector<int> landings(entries.size(), 0);
    int strangers = 0;
    QXFBattleFieldObserver::onAction = [&](const msg::FightActionResponse& a) {
        played.push_back(std::to_string(a.get_Action_id()));
        playing = a.get_Action_id();
        if (playing == chosenId) TestRole::silentAfterHarm[attackerId] = landedFirst;
    };
    QXFBattleFieldObserver::onHarm = [&](Ref<QXFAIRole>, const msg::HarmTargetResponse& h) {
        if (playing == chosenId && copies.empty())
            copies = CopiesOf(*roles.GetRole(attackerId)->Data());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].get() == &h || (i < copies.size() && copies[i].get() == &h)) {
                ++landings[i];
                return;
            }
        }
        if (playing == chosenId) ++strangers;
    };
    std::map<int32_t, RecordEnd> atGiveUp;
    bool skillingAtGiveUp = true, leftToHandOut = true;
    QXFBattleFieldObserver::onSkipped = [&](const msg::FightActionResponse& a,
                                            const std::string& why) {
        skipped.push_back(std::to_string(a.get_Action_id()) + ": " + why);
        if (a.get_Action_id() != chosenId) return;
        for (const auto& [id, end] : want) {
            auto data = roles.GetRole(id)->Data();
            atGiveUp[id] = {data->Hp, data->IsDead()};
        }
        auto attacker = roles.GetRole(attackerId);
        skillingAtGiveUp = attacker->UseSkilling;
        leftToHandOut = attacker->Data()->Enumerator().MoveNext();
    };
    Start(fight);
    float t = 0;
    while (skipped.empty() && t < 120) {
        Frames(1);
        t += 0.1f;
    }
    ASSERT_EQ(skipped,
              std::vector<std::string>{std::to_string(chosenId) + ": no skill-finish report"});
    ASSERT_EQ(copies.size(), entries.size());
    for (const auto& [id, end] : want) {
        EXPECT_EQ(atGiveUp[id].hp, end.hp) << id;
        EXPECT_EQ(atGiveUp[id].dead, end.dead) << id;
    }
    EXPECT_EQ(landings, std::vector<int>(entries.size(), 1));
    EXPECT_EQ(strangers, 0);
    EXPECT_FALSE(skillingAtGiveUp);
    EXPECT_FALSE(leftToHandOut);

    // The silent machine's effects still in flight hit late, with its copies or the record's
    // own entries: nothing lands a second time.
    Frames(1);
    auto& bus = GameEventManager::Instance();
    auto hitLate = [&](const Entries& list) {
        for (const auto& h : list) {
            Ref<QXFAIRole> target = roles.GetRole(h->get_TargetObjectID());
            bus.Dispatch(GameEventConst::FINGHT_HURT_PROCESS,
                         std::make_shared<InputEventParam>(std::vector<std::any>{target, h}));
        }
    };
    hitLate(copies);
    hitLate(entries);
    EXPECT_EQ(landings, std::vector<int>(entries.size(), 1));

    RunToResult();
    EXPECT_EQ(results, std::vector<std::string>{"result"});
    EXPECT_EQ(played.size(), fight->get_FightActionList()->size());
    EXPECT_EQ(skipped.size(), 1u);
    for (const auto& [id, end] : LastHarm(*fight)) {
        auto role = roles.GetRole(id);
        ASSERT_TRUE(role) << id;
        EXPECT_EQ(role->Data()->Hp, end.hp) << id;
        EXPECT_EQ(role->Data()->IsDead(), end.dead) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(LandedBeforeSilence, SilentSkillHarmTest,
                         ::testing::Values(size_t{0}, size_t{1},
                                           std::numeric_limits<size_t>::max()),
                         [](const auto& info) {
                             return info.param == 0   ? std::string("Nothing")
                                    : info.param == 1 ? std::string("TheFirstEntry")
                                                      : std::string("Everything");
                         });

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
