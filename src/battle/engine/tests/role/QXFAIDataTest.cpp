/*
 * Feeds unit and harm records into the fight data of one role, then compares the stored values and
 * a journal of what the listeners heard. The fixture gives each test a fresh role and four
 * recording listeners that write into one shared journal, so the order between listeners counts as
 * much as the text. Attaching a listener can itself lead to journal lines, so tests clear it
 * before the step they check. The later tests load a configuration to draw motions by state, and
 * split an action's harm into a flat and a grouped view that share their entries.
 */
#include <gtest/gtest.h>

#include <set>

#include "RoleTestSupport.h"
#include "engine/Random.h"

namespace qx::battle::roletest {
namespace {

HarmRecord Harm(int32_t target) { return std::make_shared<msg::HarmTargetResponse>(target); }

class QXFAIDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        role_ = MakeRole("general", {101, 102});
        data_ = role_.role->Data();
        ui_ = Listener<RecordingDeadView>("ui");
        portrait_ = Listener<RecordingDeadView>("portrait");
        panel_ = Listener<RecordingListener>("panel");
        button_ = Listener<RecordingListener>("button");
    }
    template <class L>
    Ref<L> Listener(const std::string& name) {
        auto l = engine::GameObject::Create(name)->AddComponent<L>();
        l->name = name;
        l->journal = &journal_;
        return l;
    }
    // HP goes in through the 64-bit fields alone, while both dander values are cut to 16 bits and
    // must fit int16_t. Loops call this again to return to a known start.
    void Unit(int64_t hp, int64_t maxHp, int32_t dander, int32_t maxDander) {
        auto unit = std::make_shared<msg::FightFriendDataResponse>();
        unit->set_Role_instance_id(7);
        unit->set_Hp_long(hp);
        unit->set_MaxHp_long(maxHp);
        unit->set_Dander(static_cast<int16_t>(dander));
        unit->set_Release_skill_dander(static_cast<int16_t>(maxDander));
        unit->set_General_id(20);
        data_->SetResponse(unit);
    }

    RoleObjects role_;
    Ref<QXFAIData> data_;
    Journal journal_;
    Ref<RecordingDeadView> ui_, portrait_;
    Ref<RecordingListener> panel_, button_;
};

TEST_F(QXFAIDataTest, TheUnitRecordTakesTheSixtyFourBitTwinsWhenPresent) {
    struct Case {
        const char* name;
        std::optional<int32_t> hp, maxHp;
        std::optional<int64_t> hpLong, maxHpLong;
        int64_t wantHp, wantMax;
    };
    // An empty optional means the setter is not called, which leaves the field absent. Each field
    // is chosen by itself: in the third row HP takes its 64-bit value 600, while the maximum has
    // none and falls back to 900. The second row needs more than 32 bits, so a narrowed value
    // would show.
    const Case cases[] = {
        {"32-bit only", 500, 900, std::nullopt, std::nullopt, 500, 900},
        {"twins win", 500, 900, 5000000000LL, 9000000000LL, 5000000000LL, 9000000000LL},
        {"twin of HP only", 500, 900, 600, std::nullopt, 600, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = std::make_shared<msg::FightFriendDataResponse>();
        if (c.hp) unit->set_Hp(*c.hp);
        if (c.maxHp) unit->set_MaxHp(*c.maxHp);
        if (c.hpLong) unit->set_Hp_long(*c.hpLong);
        if (c.maxHpLong) unit->set_MaxHp_long(*c.maxHpLong);
        unit->set_General_id(1);
        unit->set_Reinforce(1);
        data_->SetResponse(unit);
        EXPECT_EQ(data_->Hp, c.wantHp);
        EXPECT_EQ(data_->MaxHp, c.wantMax);
        EXPECT_FALSE(data_->IsGeneral);
        EXPECT_TRUE(data_->IsReinforce);
    }
    // A null record is accepted and sets both values to 100; nothing of the last row's 600 and 900
    // remains.
    data_->SetResponse(nullptr);
    EXPECT_EQ(data_->Hp, 100);
    EXPECT_EQ(data_->MaxHp, 100);
}

TEST_F(QXFAIDataTest, ListenersTakeTheCurrentValuesWhenAttached) {
    Unit(800, 1000, 30, 100);
    // Attaching here writes nothing. SetUIListener pushes the values, to the new ui first and then
    // to the attached listeners, which is why the ui lines lead although the portrait was attached
    // earlier. The second attach of the same listener is ignored, so the portrait is told once.
    data_->AddAttachListeners(Ref<QXFRoleUIListener>(portrait_.Get()));
    data_->AddAttachListeners(Ref<QXFRoleUIListener>(portrait_.Get()));
    data_->SetUIListener(Ref<QXFRoleUIListener>(ui_.Get()));
    data_->SetSkillListener(Ref<QXFRoleSkillListener>(button_.Get()));
    EXPECT_EQ(journal_, (Journal{
                            "ui: hp 800/1000 change 0 type 0 def 0:0 revert 0",
                            "ui: dander 30/100 change 0",
                            "portrait: hp 800/1000 change 0 type 0 def 0:0 revert 0",
                            "portrait: dander 30/100 change 0",
                            "button: button dander 30",
                            "button: button dead no",
                        }));
    journal_.clear();
    data_->SetUIListener(nullptr);
    EXPECT_EQ(journal_, (Journal{"portrait: hp 800/1000 change 0 type 0 def 0:0 revert 0",
                                 "portrait: dander 30/100 change 0"}));
    EXPECT_TRUE(data_->RemoveAttachListener(Ref<QXFRoleUIListener>(portrait_.Get())));
    EXPECT_FALSE(data_->RemoveAttachListener(Ref<QXFRoleUIListener>(portrait_.Get())));
}

TEST_F(QXFAIDataTest, DanderIsKeptWithinItsMaximumAndListenersSeeTheRequestedChange) {
    struct Case {
        int32_t from, to, want, change;
    };
    // The stored value is held between 0 and 100, but the reported change is the requested one:
    // from 90 to 150 stores 100 and reports 150 - 90 = 60, not the 10 really gained. From 30 to -5
    // stores 0 and reports -35.
    const Case cases[] = {{30, -5, 0, -35}, {90, 150, 100, 60}, {40, 70, 70, 30}};
    for (const auto& c : cases) {
        Unit(100, 100, c.from, 100);
        data_->SetUIListener(Ref<QXFRoleUIListener>(ui_.Get()));
        data_->SetSkillListener(Ref<QXFRoleSkillListener>(button_.Get()));
        journal_.clear();
        data_->SetDander(c.to);
        EXPECT_EQ(data_->Dander, c.want);
        EXPECT_EQ(journal_, (Journal{"ui: dander " + std::to_string(c.want) + "/100 change " +
                                         std::to_string(c.change),
                                     "button: button dander " + std::to_string(c.want)}));
    }
}

// The server's older records carry HP and damage in the 32-bit fields only.
TEST_F(QXFAIDataTest, HpFollowsWhicheverTwinTheHarmRecordCarries) {
    struct Case {
        const char* name;
        std::function<void(msg::HarmTargetResponse&)> fill;
        int64_t wantHp;
        std::optional<std::string> heard;
    };
    // Each row starts at 800 of 1000. HP comes from the record when it carries one, from the
    // 64-bit field before the 32-bit one. With damage alone it is worked out, as in the third row:
    // 800 - 250 = 550. HP without damage or MaxAddHp is taken as it stands, so 1200 stays above
    // the maximum, and an empty heard means the listener must stay silent.
    const Case cases[] = {
        {"32-bit damage and HP",
         [](auto& h) {
             h.set_DamageHp(-200);
             h.set_Object_hp(600);
             h.set_DamageType(3);
         },
         600, "ui: hp 600/1000 change -200 type 3 def 0:0 revert 0"},
        {"64-bit twins",
         [](auto& h) {
             // These two 32-bit values are decoys: reading them would give HP 1 and a change of
             // -1.
             h.set_DamageHp(-1);
             h.set_Object_hp(1);
             h.set_DamageHp_long(-300);
             h.set_Object_hp_long(500);
         },
         500, "ui: hp 500/1000 change -300 type 0 def 0:0 revert 0"},
        {"damage without HP", [](auto& h) { h.set_DamageHp(-250); }, 550,
         "ui: hp 550/1000 change -250 type 0 def 0:0 revert 0"},
        {"HP below zero",
         [](auto& h) {
             // The record's -20 is stored as 0, yet the change is reported in full as -900.
             h.set_DamageHp_long(-900);
             h.set_Object_hp_long(-20);
         },
         0, "ui: hp 0/1000 change -900 type 0 def 0:0 revert 0"},
        {"no change, no maximum: unclamped and unheard",
         [](auto& h) { h.set_Object_hp_long(1200); }, 1200, std::nullopt},
        {"defence from the 32-bit field",
         [](auto& h) {
             h.set_DamageHp(-10);
             h.set_Object_hp(790);
             h.set_DefenseType(2);
             h.set_DefenseValue(40);
             h.set_MaxAddHp(5);
         },
         790, "ui: hp 790/1000 change -10 type 0 def 2:40 revert 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Unit(800, 1000, 0, 100);
        data_->SetUIListener(Ref<QXFRoleUIListener>(ui_.Get()));
        journal_.clear();
        msg::HarmTargetResponse harm(7);
        c.fill(harm);
        data_->SetHp(harm);
        EXPECT_EQ(data_->Hp, c.wantHp);
        if (c.heard) {
            EXPECT_EQ(journal_, (Journal{*c.heard}));
        } else {
            EXPECT_TRUE(journal_.empty());
        }
    }
}

TEST_F(QXFAIDataTest, HpDrivesTheShownSoldierCount) {
    Journal soldiers;
    auto list = AddSoldiers(*role_.role, std::vector<bool>(12, true), &soldiers);
    Unit(1000, 1000, 0, 100);
    msg::HarmTargetResponse harm(7);
    harm.set_DamageHp_long(-500);
    harm.set_Object_hp_long(500);
    data_->SetHp(harm);
    EXPECT_EQ(role_.role->SoliderRealSize(), 6);
    harm.set_DamageHp_long(-490);
    harm.set_Object_hp_long(10);
    data_->SetHp(harm);
    EXPECT_EQ(role_.role->SoliderRealSize(), 3);  // the quotient 0 is raised to 3
    // The record is reused, so its damage is still -490 and only the HP changes. At HP 0 the lower
    // bound of 3 no longer holds and the count drops to 0.
    harm.set_Object_hp_long(-20);
    data_->SetHp(harm);
    EXPECT_EQ(data_->Hp, 0);
    EXPECT_EQ(role_.role->SoliderRealSize(), 0);
    EXPECT_EQ(soldiers.back(), "s11 8");  // the last ones fled
}

TEST_F(QXFAIDataTest, DeathIsPushedToEveryListenerAndTheAnimatedStateOnlyToDeadViews) {
    Unit(300, 1000, 0, 100);
    data_->AddAttachListeners(Ref<QXFRoleUIListener>(portrait_.Get()));
    data_->AddAttachListeners(Ref<QXFRoleUIListener>(panel_.Get()));
    data_->SetUIListener(Ref<QXFRoleUIListener>(ui_.Get()));
    data_->SetSkillListener(Ref<QXFRoleSkillListener>(button_.Get()));
    journal_.clear();
    data_->SetIsDead(true);
    EXPECT_EQ(data_->Hp, 0);
    EXPECT_EQ(journal_, (Journal{"ui: hp 0/1000 change 0 type 0 def 0:0 revert 0",
                                 "portrait: hp 0/1000 change 0 type 0 def 0:0 revert 0",
                                 "panel: hp 0/1000 change 0 type 0 def 0:0 revert 0",
                                 "button: button dead yes"}));
    journal_.clear();
    // The panel is not a RecordingDeadView, so it stays out. The views show the flags passed in,
    // here not dead, although the role was marked dead above.
    data_->UpdateDeadState(false, true);
    EXPECT_EQ(journal_,
              (Journal{"ui: shown dead no animated", "portrait: shown dead no animated"}));
}

TEST_F(QXFAIDataTest, ResetClearsTheFightButKeepsTheConfiguration) {
    data_->SetData(Config(5, {Motion(101, QXFMotionState::Idle)}));
    Unit(300, 1000, 40, 100);
    data_->AddAttachListeners(Ref<QXFRoleUIListener>(portrait_.Get()));
    data_->SetUIListener(Ref<QXFRoleUIListener>(ui_.Get()));
    data_->SetIsDead(true);
    data_->isEnemyLeader = true;
    journal_.clear();
    // The ui is let go without a word, while the attached portrait is told the zeroed values
    // before it is dropped too. Idle can still be counted afterwards because the motions belong to
    // the configuration and not to the fight.
    data_->ResetData();
    EXPECT_FALSE(data_->IsDead());
    EXPECT_EQ(data_->Hp, 0);
    EXPECT_EQ(data_->MaxHp, 0);
    EXPECT_EQ(data_->Dander, 0);
    EXPECT_FALSE(data_->isEnemyLeader) << "a recycled role leads nobody";
    EXPECT_FALSE(data_->UIListener());
    EXPECT_TRUE(data_->AttachListeners().empty());
    EXPECT_EQ(journal_, (Journal{"portrait: hp 0/0 change 0 type 0 def 0:0 revert 0",
                                 "portrait: dander 0/0 change 0"}));
    EXPECT_EQ(data_->GetMotionSize(QXFMotionState::Idle), 1);
}

TEST_F(QXFAIDataTest, MotionsAreGroupedOncePerConfigurationAndDrawnFromTheirState) {
    auto config = Config(5, {Motion(105, QXFMotionState::Hurt), Motion(101, QXFMotionState::Idle),
                             Motion(103, QXFMotionState::Hurt), Motion(104, QXFMotionState::Hurt),
                             Motion(200, QXFMotionState::None)});
    data_->SetData(config);
    // Setting the same configuration again must not group its motions a second time, or Hurt would
    // count 6 instead of 3.
    data_->SetData(config);
    EXPECT_EQ(data_->GetMotionSize(QXFMotionState::Hurt), 3);
    // The group is ordered by id: 103 leads although the configuration lists 105 first.
    EXPECT_EQ(data_->motions.at(QXFMotionState::Hurt).front()->get_Id(), 103);
    EXPECT_EQ(data_->motionId2Hash.size(), 5u);
    EXPECT_EQ(data_->GetMotionIdFromHash(QXFAIData::AnimationStateHash("104")), 104);
    EXPECT_EQ(data_->GetMotionIdFromHash(12345), -1);
    EXPECT_EQ(data_->GetMotion(200)->get_State(), 0);
    EXPECT_EQ(data_->GetMotion(999), nullptr);
    EXPECT_EQ(data_->GetMotion(QXFMotionState::Dead), nullptr);
    EXPECT_EQ(data_->GetMotion(QXFMotionState::Idle)->get_Id(), 101);
    std::set<int32_t> drawn;
    // The draw is random. If it is even, 200 draws miss one of the three ids with a chance of
    // about 3 * (2/3)^200, so the full set can be expected.
    for (int i = 0; i < 200; ++i) drawn.insert(data_->GetMotion(QXFMotionState::Hurt)->get_Id());
    EXPECT_EQ(drawn, (std::set<int32_t>{103, 104, 105}));
}

// An action with two attack targets: A and B under the first, A again under the second.
TEST_F(QXFAIDataTest, HarmIsSplitByTargetAndHandedOutInTheRecordsOrder) {
    auto a = MakeRole("A", {});
    auto b = MakeRole("B", {});
    auto directory = std::make_shared<RoleDirectory>();
    directory->roles = {{1, a.role}, {2, b.role}};
    // Target ids are turned into roles through this service, so it has to be in place before
    // SplitHarmDatas runs. Id 99 is not in the directory: its entry is kept, with no role.
    QXServices::Instance().Regist<IQXFRoleFinder>(directory);

    auto first = Harm(1), second = Harm(2), third = Harm(1), orphan = Harm(99);
    first->set_DamageHp(-10);
    third->set_DamageHp(-30);
    data_->CurrentHarmData = {
        {nullptr, std::make_shared<std::vector<HarmRecord>>(std::vector{first, second})},
        {nullptr, std::make_shared<std::vector<HarmRecord>>(std::vector{third, orphan})}};
    data_->SplitHarmDatas();

    std::vector<std::string> flat;
    auto e = data_->Enumerator();
    while (e.MoveNext())
        flat.push_back(e.Current()->Role ? e.Current()->Role->gameObject().name() : "-");
    EXPECT_EQ(flat, (std::vector<std::string>{"A", "B", "A", "-"}));
    auto groups = data_->MulEnumerator();
    ASSERT_TRUE(groups.MoveNext());
    EXPECT_EQ(groups.Current()->Harms.size(), 2u);
    ASSERT_TRUE(groups.MoveNext());
    EXPECT_EQ(groups.Current()->Index, 1);
    EXPECT_FALSE(groups.MoveNext());

    // With false the number indexes the flat list A, B, A, none, so 1 is B and 4 lies past the
    // end. With true it picks the attack target, and 1 gives A, the first role of the second
    // group.
    EXPECT_EQ(data_->GetRoleTarget(1, false), b.role);
    EXPECT_EQ(data_->GetRoleTarget(1, true), a.role);
    EXPECT_FALSE(data_->GetRoleTarget(4, false));
    EXPECT_EQ(data_->GetRoleTargets(0).size(), 2u);
    // The second group holds two entries, but the one without a role is left out.
    EXPECT_EQ(data_->GetRoleTargets(1).size(), 1u);
    EXPECT_TRUE(data_->GetRoleTargets(2).empty());
    data_->SetRoleTarget(1, false);
    EXPECT_EQ(data_->TargetGo(), b.root);
    EXPECT_TRUE(data_->SetRoleTarget(a.root));
    EXPECT_EQ(data_->ShotTarget(), a.role);

    // Each call hands out the role's next unused entry in record order and marks it as used. A has
    // two entries, so the third call finds nothing, while B's entry is untouched by the calls for
    // A.
    EXPECT_EQ(data_->GetHarmDataByRole(a.role), first);
    EXPECT_EQ(data_->GetHarmDataByRole(a.role), third);
    EXPECT_EQ(data_->GetHarmDataByRole(a.role), nullptr);
    EXPECT_EQ(data_->GetHarmDataByRole(b.role), second);
    groups = data_->MulEnumerator();
    groups.MoveNext();
    EXPECT_FALSE(groups.Current()->Harms[0]->IsValid);  // one object in both views
}

}  // namespace
}  // namespace qx::battle::roletest
