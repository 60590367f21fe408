// The fight, weapon, formation and general rows, fed with records decoded along the real
// response path.
#include <gtest/gtest.h>

#include "StepFixture.h"
#include "app/PlaySetting.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "protocol/DeletePlayerGeneralWeaponBagResponse.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/PlayerCityRequest.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/PlayerWeaponBagResponse.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/RpgDungeonRequest.h"
#include "protocol/WarningResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/bag/PlayerWeaponBagMgr.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"

namespace qx::dispatch::steptest {
namespace {

// ---- 231

struct FightCase {
    const char* what;
    // What the loader reports before the record is routed, not what is expected afterwards.
    bool fighting;
    bool skip;
    int8_t respType;
    bool child;
    bool panelOpen;
    // Expected calls in order, taken right after routing and before any frame runs.
    std::vector<std::string> journal;
    int32_t scene;  // the fight scene loaded, 0 for none
    // Whether skipping the fight has to queue a request of type 98; if not, nothing at all may be
    // queued.
    bool dungeonRequest;
};

class FightRoute : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        // The fixture keeps its own pointer to the registered loader, so a test can set its state
        // directly. The test framework builds a new fixture for each test, so the flag starts out
        // false every time.
        QXServices::Instance().Regist<IQXFightLoader>(fightLoader_);
    }
    std::shared_ptr<FakeFightLoader> fightLoader_ = std::make_shared<FakeFightLoader>();
};

TEST_F(FightRoute, ScriptIsPlayedSkippedOrHandedToTheResultPanel) {
    // Answer types 0 and 5 start a fight, 11 brings a result and 3 does neither. While a fight is
    // shown, 0 and 5 are dropped before the loader even gets the record, whereas 11 still goes
    // through. The heir's flag moves the replay to the child scene, and the skip setting replaces
    // the scene with a request unless a fight is already on screen.
    const std::vector<FightCase> cases = {
        {"new fight while one shows", true, false, 0, false, false, {}, 0, false},
        {"replay while one shows", true, false, 5, false, false, {}, 0, false},
        {"result while one shows goes to the open panel",
         true,
         false,
         11,
         false,
         true,
         {"loader response 11", "panel 11"},
         0,
         false},
        {"result without a panel is kept for it",
         false,
         false,
         11,
         false,
         false,
         {"loader response 11", "loader temp 11"},
         0,
         false},
        {"new fight",
         false,
         false,
         0,
         false,
         false,
         {"loader response 0", "loader fighting on"},
         kFightSceneId,
         false},
        {"heir's replay",
         false,
         false,
         5,
         true,
         false,
         {"loader response 5", "loader fighting on"},
         kChildFightSceneId,
         false},
        {"other answer only hands the record over",
         false,
         false,
         3,
         false,
         true,
         {"loader response 3"},
         0,
         false},
        {"skipping answers with the dungeon request", false, true, 0, false, false, {}, 0, true},
        {"skipping does not interrupt a shown fight", true, true, 0, false, false, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Screens are closed before the case opens its own, so a panel left from the case before
        // cannot take this result.
        Stack().ClearAll();
        if (c.panelOpen) OpenScreen(kFightResultPanelId);
        fightLoader_->fighting = c.fighting;
        PlaySetting::SetIsSkipFight(c.skip);
        // Opening the panel also goes through the loader, so the requests are cleared after it and
        // the scene counts below hold just what the row asked for.
        loader->requests.clear();
        TakeJournal();

        msg::RpgFightResponse record(c.respType);
        // Set only for the heir, so in the other cases the field is absent from the record rather
        // than sent as false.
        if (c.child) record.set_IsChildFight(true);
        Route(231, record);
        EXPECT_EQ(TakeJournal(), c.journal);
        // The loader calls above are made during routing, but the scene load is requested later
        // and needs these frames.
        Frames(4);
        // Both scenes are counted so that loading the wrong one fails too: the heir's replay needs
        // 1 for the child scene and 0 for the normal one. An expected scene of 0 matches neither,
        // so both must be 0.
        for (int32_t scene : {kFightSceneId, kChildFightSceneId})
            EXPECT_EQ(loader->Count(scene), scene == c.scene ? 1 : 0) << scene;
        const auto sent = Sent();
        // Stops the test on a wrong count, as sent[0] is read further down.
        ASSERT_EQ(sent.size(), c.dungeonRequest ? 1u : 0u);
        if (!c.dungeonRequest) continue;
        EXPECT_EQ(sent[0].type, 98);
        const auto request = Body<msg::RpgDungeonRequest>(sent[0]);
        EXPECT_EQ(request.get_ReqType(), 11);
        EXPECT_TRUE(request.get_Success());
        EXPECT_EQ(request.get_Skill_id(), 0);
        // The list has to stay unset, not merely empty, which only the flag can show.
        EXPECT_FALSE(request.__isset.useSkillList);
    }
    // The setting is static and outlives the fixture, so it is switched off again for the tests
    // that follow.
    PlaySetting::SetIsSkipFight(false);
}

// A screen under the panel's id that cannot take the record yet is skipped: the record is not
// kept for a panel that is already open.
TEST_F(FightRoute, OpenPanelThatCannotTakeTheResultYetIsSkipped) {
    // The layout is replaced by one that names no component, so a screen opens under the panel's
    // id without being an IQXFightResultPanel.
    loader->Add(kFightResultPanelId, scenetest::ScreenJson());
    OpenScreen(kFightResultPanelId);
    testing::LogCapture capture;
    Route(231, msg::RpgFightResponse(11));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"loader response 11"}));
    EXPECT_NE(capture.All().find("no IQXFightResultPanel"), std::string::npos) << capture.All();
}

TEST_F(FightRoute, NoRecordDoesNothingAndAnotherClassFails) {
    // With skipping on, a new fight would be answered by a request. An empty queue afterwards
    // therefore shows that the row really stopped early.
    PlaySetting::SetIsSkipFight(true);
    RouteNone(231);
    EXPECT_TRUE(Sent().empty());
    // A response without a record returns quietly, while a record of another class throws; the
    // queue must stay empty in both cases.
    EXPECT_THROW(RouteNone(231, std::make_shared<msg::WarningResponse>()),
                 InvalidOperationException);
    EXPECT_TRUE(Sent().empty());
    PlaySetting::SetIsSkipFight(false);
}

// ---- 245

std::shared_ptr<msg::WeaponDetailResponse> Detail(int32_t weaponId) {
    // The name is made from the id, so weapon 501 is called "w501" and can be recognised in a
    // failure message.
    auto d = std::make_shared<msg::WeaponDetailResponse>();
    d->set_WeaponId(weaponId);
    d->set_Name("w" + std::to_string(weaponId));
    d->set_Description("");
    return d;
}

// A general of 0 makes a loose weapon that belongs in the bag; another id makes it worn by that
// general. The detail gets the same weapon id as the entry, so the two agree when the weapon is
// matched with a slot.
std::shared_ptr<msg::WeaponBagResponse> Weapon(int32_t instance, int32_t weaponId, int32_t general,
                                               int32_t num = 1) {
    auto w = std::make_shared<msg::WeaponBagResponse>();
    w->set_Instance_id(instance);
    w->set_Weapon_id(weaponId);
    w->set_GeneralID(general);
    w->set_Detail(Detail(weaponId));
    w->set_Num(num);
    return w;
}

// The order of the weapons is the order of the general's slots: {501, 502} puts 501 in slot 0 and
// 502 in slot 1.
std::shared_ptr<msg::GeneralStarResponse> Star(int32_t general,
                                               const std::vector<int32_t>& weapons) {
    auto s = std::make_shared<msg::GeneralStarResponse>();
    s->set_General_id(general);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>();
    for (int32_t w : weapons) list->push_back(Detail(w));
    s->set_RequiredWeapon(list);
    return s;
}

// The instance id is ten times the general's id, so general 20 has instance 200 and a mix-up of
// the two would show. Type 1 makes an heir and state 1 a general who is so far only a candidate.
std::shared_ptr<msg::QX8_GeneralResponse> GeneralRecord(int32_t id, int8_t type = 0,
                                                        int32_t state = 0) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>();
    g->set_General_id(id);
    g->set_General_instance_id(id * 10);
    g->set_Name("g" + std::to_string(id));
    g->set_GeneralType(type);
    g->set_State(state);
    return g;
}

constexpr int32_t kGeneral = 7;
constexpr int32_t kHeir = 8;

class WeaponRoute : public StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        // Both generals must be in the mirror before a record is routed, since the tests read
        // their weapon slots from it.
        GeneralMgr::Instance().Update(GeneralRecord(kGeneral));
        GeneralMgr::Instance().Update(GeneralRecord(kHeir, 1));
        QXServices::Instance().Regist<IGeneralWeaponUpgradeView>(upgrade_);
    }
    // The generals' weapon slots leave the bag as they go: drop them while the bag stands.
    void TearDown() override {
        GeneralMgr::Instance().Clear(false);
        StepFixture::TearDown();
    }
    // The general must be in the mirror and must have that many slots, so a star has to come
    // first.
    static GeneralWeaponItemState Slot(int32_t general, int index) {
        return GeneralMgr::Instance().Get(general)->Weapons()[index]->State();
    }
    // Gives -1 when the bag has no such instance, which keeps absence apart from a count of 0.
    static int32_t Held(int32_t instance) {
        auto w = PlayerWeaponBagMgr::Instance().GetByK1(instance);
        return w ? w->get_Num() : -1;
    }
    std::shared_ptr<FakeUpgradeView> upgrade_ = std::make_shared<FakeUpgradeView>();
    EventLog events_{{GameEventConst::UPDATE_GENERAL_EQUIP_DATA}};
};

TEST_F(WeaponRoute, BagAndGeneralsTakeTheirHalvesInOrder) {
    msg::PlayerWeaponResponse record(0);
    auto bag = std::make_shared<msg::PlayerWeaponBagResponse>();
    bag->set_PlayerBag(std::make_shared<std::vector<std::shared_ptr<msg::WeaponBagResponse>>>(
        std::vector{Weapon(1, 101, 0, 3), Weapon(2, 102, 0, 4)}));
    record.set_WeaponBag(bag);
    auto deletions = std::make_shared<std::vector<WeaponDeletion>>();
    auto remove = std::make_shared<msg::DeletePlayerGeneralWeaponBagResponse>();
    // Instance 2 is added by the bag part of this same record. It is gone at the end, so the
    // deletions have to run after the bag has been filled.
    remove->set_Instance_id(2);
    remove->set_Num(0);
    deletions->push_back(remove);
    record.set_DeleteList(deletions);
    // Worn before the star sets the general's slots: nothing to mark yet.
    record.set_Weapon(Weapon(5, 501, kGeneral));
    record.set_GeneralStarWeapon(Star(kGeneral, {501, 502}));
    // After the star: the list's worn weapon marks its slot, the loose one enters the bag.
    record.set_WeaponList(std::make_shared<std::vector<std::shared_ptr<msg::WeaponBagResponse>>>(
        std::vector{Weapon(6, 502, kGeneral), Weapon(3, 103, 0, 9)}));
    Route(245, record);

    // Instance 1 comes from the bag part with 3 pieces and instance 3 from the later list with 9.
    EXPECT_EQ(Held(1), 3);
    EXPECT_EQ(Held(2), -1);
    EXPECT_EQ(Held(3), 9);
    EXPECT_EQ(Held(5), -1);  // worn weapons never enter the bag
    // Weapon 501 arrived before the star had given the general a slot for it, so slot 0 is not
    // worn, although the star lists 501. Weapon 502 came after the star and marks slot 1.
    EXPECT_NE(Slot(kGeneral, 0), GeneralWeaponItemState::Wear);
    EXPECT_EQ(Slot(kGeneral, 1), GeneralWeaponItemState::Wear);
    // The single worn weapon raises the equipment event (not the list's); the detail screen is
    // closed, so the upgrade view opens for a general it never showed.
    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"16000202 [weapon 501]", "upgrade open 7 other"}));
}

TEST_F(WeaponRoute, NewStarGoesToTheOpenDetailScreenElseTheUpgradeView) {
    struct Case {
        const char* what;
        int32_t general;
        bool detailOpen;
        std::optional<int32_t> lastShown;
        std::vector<std::string> journal;
    };
    // An open detail screen takes the star and the upgrade view is not called at all. With it
    // closed, the view opens and is told whether it showed this general last. For the heir nothing
    // is called even though the detail screen is open.
    const std::vector<Case> cases = {
        {"detail screen open", kGeneral, true, std::nullopt, {"detail star 7"}},
        {"upgrade view showed this general", kGeneral, false, kGeneral, {"upgrade open 7 same"}},
        {"upgrade view showed another", kGeneral, false, 99, {"upgrade open 7 other"}},
        {"an heir's star opens nothing", kHeir, true, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stack().ClearAll();
        if (c.detailOpen) OpenScreen(kGeneralInformationViewId);
        // Set before each case because opening the view changes it: after the second case it would
        // still be 7.
        upgrade_->last = c.lastShown;
        TakeJournal();
        msg::PlayerWeaponResponse record(0);
        record.set_GeneralStarWeapon(Star(c.general, {601}));
        Route(245, record);
        EXPECT_EQ(TakeJournal(), c.journal);
        // The mirror took the star's weapons either way.
        ASSERT_NE(GeneralMgr::Instance().Get(c.general)->Weapons()[0]->Data(), nullptr);
        EXPECT_EQ(GeneralMgr::Instance().Get(c.general)->Weapons()[0]->Data()->get_WeaponId(), 601);
    }
}

TEST_F(WeaponRoute, OpenDetailScreenThatCannotTakeTheStarYetKeepsTheUpgradeViewShut) {
    // The screen opens under the right id but its layout names no component, so it has no method
    // to take the star.
    loader->Add(kGeneralInformationViewId, scenetest::ScreenJson());
    OpenScreen(kGeneralInformationViewId);
    msg::PlayerWeaponResponse record(0);
    record.set_GeneralStarWeapon(Star(kGeneral, {601}));
    Route(245, record);
    // With the detail screen closed this record would have given an "upgrade open" line, so being
    // open is enough to keep the view shut.
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(WeaponRoute, HeirsWeaponRaisesNoEquipmentEvent) {
    // The star is put into the mirror directly, so the heir has a slot to mark and the record
    // under test carries nothing but the weapon.
    GeneralMgr::Instance().Update(*Star(kHeir, {701}));
    msg::PlayerWeaponResponse record(0);
    record.set_Weapon(Weapon(9, 701, kHeir));
    Route(245, record);
    // The slot is marked as for any other general; only the event is held back.
    EXPECT_EQ(Slot(kHeir, 0), GeneralWeaponItemState::Wear);
    EXPECT_TRUE(TakeJournal().empty());
    // A response without a record is ignored here without an exception, unlike on rows 251, 309
    // and 311.
    RouteNone(245);
    EXPECT_TRUE(TakeJournal().empty());
}

// ---- 251

EmbattleRecord Formation(int32_t type, int32_t sequence) {
    // The site map is set but empty, so the formation has a map to read even though no general
    // stands in it.
    auto r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    r->set_Embattle_type(type);
    r->set_Sequence_id(sequence);
    r->set_General_site(std::make_shared<OrderedMap<int32_t, int32_t>>());
    return r;
}

using EmbattleRoute = StepFixture;

TEST_F(EmbattleRoute, SequenceFillsTheStoreAndAsksForTheCity) {
    struct Case {
        const char* what;
        int8_t type;
        std::vector<EmbattleRecord> sequence;
        EmbattleRecord single;
        std::vector<std::pair<int32_t, int32_t>> held;  // formation type -> sequence id
        bool asksForCity;
    };
    // The single formation is stored after the sequence: both bring type 1, and 7 replaces 5,
    // while type 42 keeps 6. The city request depends on the sequence, as a single formation alone
    // is stored without one. An answer type other than 0 stores nothing and asks for nothing.
    const std::vector<Case> cases = {
        {"sequence and single",
         0,
         {Formation(1, 5), Formation(42, 6)},
         Formation(1, 7),
         {{1, 7}, {42, 6}},
         true},
        {"single only", 0, {}, Formation(3, 8), {{3, 8}}, false},
        {"another answer type", 2, {Formation(4, 9)}, Formation(5, 9), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store lives on between cases, so it is emptied to keep a formation of an earlier
        // case from satisfying this one.
        EmbattleMgr::Instance().Clear(false);
        msg::NewPlayerEmbattleResponse record(c.type);
        if (!c.sequence.empty())
            record.set_Sequence(std::make_shared<std::vector<EmbattleRecord>>(c.sequence));
        if (c.single) record.set_Embattle(c.single);
        Route<msg::NewPlayerEmbattleResponse>(251, record);
        for (const auto& [type, sequence] : c.held) {
            ASSERT_NE(EmbattleMgr::Instance().Get(type), nullptr) << type;
            EXPECT_EQ(EmbattleMgr::Instance().Get(type)->get_Sequence_id(), sequence);
        }
        // With nothing expected the loop above checks nothing, so the two types that the rejected
        // record carries, 4 and 5, are looked up here.
        if (c.held.empty()) {
            EXPECT_EQ(EmbattleMgr::Instance().Get(4), nullptr);
            EXPECT_EQ(EmbattleMgr::Instance().Get(5), nullptr);
        }
        // Taken in every pass, also where no request is expected, so that one case's request
        // cannot be counted in the next.
        const auto sent = Sent();
        if (!c.asksForCity) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, 24);
        const auto city = Body<msg::PlayerCityRequest>(sent[0]);
        EXPECT_EQ(city.get_ReqType(), 0);
        EXPECT_EQ(city.get_ConstructType(), 0);
    }
}

TEST_F(EmbattleRoute, ResponseWithoutRecordFails) {
    // This row treats a response without a record as an error, and must not have queued the city
    // request before it fails.
    EXPECT_THROW(RouteNone(251), NullReferenceException);
    EXPECT_TRUE(Sent().empty());
}

// ---- 309

using GeneralRoute = StepFixture;

TEST_F(GeneralRoute, NewGeneralShowsItsDialogOnce) {
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX8_GeneralResponse> held;  // in the mirror before
        int8_t type;
        int32_t potential;
        bool noTipFlag;
        int32_t dialog;  // the queued dialog's template, 0 for none
        bool flagAfter;
    };
    // A general already recruited brings no dialog, but one held with state 1 counts as new. The
    // flag suppresses the dialog at potential 11 and is used up by doing so; at potential 10 the
    // dialog still appears and the flag stays set.
    const std::vector<Case> cases = {
        {"already recruited", GeneralRecord(20), 0, 12, false, 0, false},
        {"new heir", nullptr, 1, 0, false, DialogMgr::NewChildComponentId, false},
        {"new general", nullptr, 0, 5, false, DialogMgr::RecruitLowComponentId, false},
        {"was only a candidate", GeneralRecord(20, 0, 1), 0, 5, false,
         DialogMgr::RecruitLowComponentId, false},
        {"high potential after the recruit screen showed it", nullptr, 0, 11, true, 0, false},
        {"the flag spares only high potentials", nullptr, 0, 10, true,
         DialogMgr::RecruitTenComponentId, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mirror and the dialogs both outlive a case. General 20 is used in all of them, so
        // one left behind would count as already recruited.
        GeneralMgr::Instance().Clear(false);
        DialogMgr::Instance().OnSingletonReset();
        if (c.held) GeneralMgr::Instance().Update(c.held);
        GameCache::NoShowRecruitGeneralTip = c.noTipFlag;
        auto record = GeneralRecord(20, c.type);
        record->set_Potential(c.potential);
        // The general put into the mirror beforehand has no level set, so reading 33 back shows
        // that the row updated the mirror even where it queued no dialog.
        record->set_Level(33);
        Route(309, *record);
        ASSERT_NE(GeneralMgr::Instance().Get(20), nullptr);
        EXPECT_EQ(GeneralMgr::Instance().Get(20)->Data()->get_Level(), 33);
        const auto& items = DialogMgr::Instance().Items();
        if (c.dialog == 0) {
            EXPECT_TRUE(items.empty());
        } else {
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]->componentId, c.dialog);
        }
        EXPECT_EQ(GameCache::NoShowRecruitGeneralTip, c.flagAfter);
    }
    EXPECT_THROW(RouteNone(309), NullReferenceException);
}

// ---- 311

std::shared_ptr<msg::QX8_GeneralSkillResponse> Skill(int32_t general, int32_t id, bool active) {
    auto s = std::make_shared<msg::QX8_GeneralSkillResponse>();
    s->set_General_id(general);
    s->set_Skill_id(id);
    s->set_IsActivation(active);
    return s;
}

class SkillRoute : public StepFixture {
  protected:
    EventLog events_{{GameEventConst::UPDATE_GENERAL_SKILL_DATA}};
};

TEST_F(SkillRoute, EventTellsWhatKindOfChangeItWas) {
    struct Case {
        const char* what;
        std::shared_ptr<msg::QX8_GeneralSkillResponse> single;
        // An outer empty value leaves the list unset, while an empty vector is sent as a list with
        // no entries; the event differs, 2 for the latter.
        std::optional<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>> list;
        std::string event;
    };
    // The event's first number is the kind of change: 3 for a skill that becomes active, 2
    // whenever a list came, 1 for a single skill without such a change and -1 for neither. The
    // second is the skill that became active, or -1. Skill 31 starts inactive and 32 active, so
    // sending 31 gives [3, 31] and 32 gives [1, -1]. With a list as well, the kind is 2 but 31 is
    // still named.
    const std::vector<Case> cases = {
        {"a skill becomes active", Skill(kGeneral, 31, true), std::nullopt, "16000201 [3, 31]"},
        {"an active skill stays active", Skill(kGeneral, 32, true), std::nullopt,
         "16000201 [1, -1]"},
        {"a skill the general lacks", Skill(kGeneral, 39, true), std::nullopt, "16000201 [1, -1]"},
        {"a general not in the mirror", Skill(99, 31, true), std::nullopt, "16000201 [1, -1]"},
        {"a list and a skill", Skill(kGeneral, 31, true), std::vector{Skill(kGeneral, 33, false)},
         "16000201 [2, 31]"},
        {"an empty list", nullptr, std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>{},
         "16000201 [2, -1]"},
        {"nothing", nullptr, std::nullopt, "16000201 [-1, -1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeneralMgr::Instance().Clear(false);
        auto general = GeneralRecord(kGeneral);
        // The two skills are seeded anew for each case, because a case that activates 31 would
        // otherwise leave it active for the next one.
        general->set_ListResponse(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
                std::vector{Skill(kGeneral, 31, false), Skill(kGeneral, 32, true)}));
        GeneralMgr::Instance().Update(general);
        // Drops whatever seeding the mirror wrote, so the journal holds only what routing causes.
        TakeJournal();
        msg::QX8_GeneralSkillAllResponse record(0);
        if (c.single) record.set_GeneralSkill(c.single);
        if (c.list)
            record.set_ListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
                    *c.list));
        Route(311, record);
        const auto journal = TakeJournal();
        ASSERT_FALSE(journal.empty());
        // Only the last line is compared, so other events of the same id may come before it, but
        // this one has to close the update.
        EXPECT_EQ(journal.back(), c.event);
    }
    EXPECT_THROW(RouteNone(311), NullReferenceException);
}

}  // namespace
}  // namespace qx::dispatch::steptest
