// The general mirror: loading, merging, soul tracking, skill reviews, listener safety and the
// reset on relogin, fed with records decoded along the real response path.
#include "GeneralFixture.h"
#include "protocol/GrowthLineResponse.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSoulAllResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"

namespace qx::generaltest {
namespace {

using A = GeneralAttribute;

// Drives the store of generals through the ways data reaches it: whole lists, single records,
// attribute pushes, the skill, soul and advance replies, and item counts changing in the bag. The
// results are read in three places: the stored records, what registered listeners hear and in
// which order, and the events, requests and dialogs the fixture collects. Listeners are told from
// the latest registered to the earliest. They are registered by address, so a recorder local to a
// test has to leave the store before it goes out of scope, through Unregist or through the reset.
std::shared_ptr<msg::QX8_GeneralSkillResponse> Skill(int32_t general, int32_t skillId,
                                                     int32_t level = 1) {
    auto s = std::make_shared<msg::QX8_GeneralSkillResponse>();
    s->set_General_id(general);
    s->set_Skill_id(skillId);
    s->set_Skill_level(level);
    return s;
}

TEST_F(GeneralTest, LoadingAddsNewGeneralsQuietlyAndTellsTheWholeSetOnce) {
    std::vector<std::string> journal;
    Recorder first("first", &journal), second("second", &journal);
    mgr_.Regist(&first, false);
    mgr_.Regist(&second, false);
    Load({General(1), General(2)});
    auto stored = mgr_.GetGeneralResponse(1);
    ASSERT_TRUE(stored);

    // General 1 comes a second time with level 55 and another name. A load only adds ids the store
    // lacks, so level 10 and the old name must survive; merging is left to the single-record path.
    auto again = General(1, 55);
    again->set_Name("renamed");
    Load({again, General(3)});
    EXPECT_EQ(mgr_.Size(), 3);
    EXPECT_EQ(mgr_.GetGeneralResponse(1), stored) << "a stored general is left as it was";
    EXPECT_EQ(stored->get_Level(), 10);
    EXPECT_EQ(*stored->get_Name(), "general 1");
    // Two loads give each listener two list notices, however many generals a load brings, and no
    // item notice for the generals added.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"second list", "first list", "second list", "first list"}));
    EXPECT_TRUE(first.items.empty());

    journal.clear();
    // A null list and an empty one count the same: neither reaches the listeners.
    mgr_.Init(nullptr);
    mgr_.Init(std::make_shared<GeneralMgr::RecordList>());
    EXPECT_TRUE(journal.empty()) << "an empty list tells nobody";
    mgr_.Unregist(&first);
    mgr_.Unregist(&second);
}

// An unknown id is stored and told as Add, a known one is merged and told as Update. The merge
// writes into the object already stored, so a pointer taken earlier goes on showing current
// values.
TEST_F(GeneralTest, OneGeneralIsAddedOrMergedIntoTheStoredRecord) {
    mgr_.Regist(&rec_, false);
    Send(*General(5));
    ASSERT_EQ(rec_.items.size(), 1u);
    EXPECT_EQ(rec_.items[0], (std::pair{5, EUpdateType::Add}));
    auto stored = mgr_.GetGeneralResponse(5);

    auto renamed = General(5);
    renamed->set_Name("someone else");
    Send(*renamed);
    EXPECT_EQ(*stored->get_Name(), "general 5") << "names are not taken over";
    EXPECT_TRUE(rec_.heard.empty());
    ASSERT_EQ(rec_.items.size(), 2u);
    // The item notice goes out even though the merge took nothing over, so an Update does not
    // prove that a field changed.
    EXPECT_EQ(rec_.items[1], (std::pair{5, EUpdateType::Update}));

    auto more = General(5);
    more->set_Exp(900);
    Send(*more);
    ASSERT_EQ(rec_.heard.size(), 1u);
    // A Heard reads general, attribute id, new value, old value and value type. Experience is id
    // 25 and goes from 0 to 900.
    EXPECT_EQ(rec_.heard[0], (Heard{5, 25, int64_t{900}, int64_t{0}, AttributeValueType::I64}));
    // The add and the rename raised no event. The change of experience alone raises the level
    // event, although the level itself stayed the same.
    EXPECT_EQ(EventIds(), std::vector<int32_t>{GameEventConst::UPDATE_GENERAL_LEVEL});
    EXPECT_EQ(mgr_.GetGeneralResponse(5), stored) << "the first record stays the stored object";
    EXPECT_EQ(stored->get_Exp(), 900);
}

// Follows one merge that touches fixed fields, the extra attribute list and the skills at once.
// Stored beforehand are level 10, extra 4 at 50 and two skills.
TEST_F(GeneralTest, MergeTellsChangedFieldsInOrderThenExtrasThenTheItem) {
    auto g = General(7);
    g->set_ListResponse(ListOf<msg::QX8_GeneralSkillResponse>({Skill(7, 100), Skill(7, 200)}));
    g->set_AttributeList(ListOf<msg::UpdateGeneralAttributeResponse>({Attr32(7, 4, 50)}));
    Load({g});
    std::vector<std::string> journal;
    Recorder r("r", &journal);
    mgr_.Regist(&r, false);

    auto n = General(7, 12);
    n->set_Star_lvl(3);
    n->set_General_intro("brave");
    n->set_State(0);
    n->set_General_fighting_capacity_long(int64_t{1} << 35);
    // A repeat of level loses to the comparison; maxHp is an extra that lands in the list.
    n->set_AttributeList(
        ListOf<msg::UpdateGeneralAttributeResponse>({Attr32(7, 23, 99), Attr32(7, 4, 60)}));
    // Two skills are stored and three arrive. Positions 0 and 1 take the new entries, so skill 100
    // rises to level 2 and skill 200 gives way to 300, while 400 has no stored position and is
    // left out.
    n->set_ListResponse(
        ListOf<msg::QX8_GeneralSkillResponse>({Skill(7, 100, 2), Skill(7, 300), Skill(7, 400)}));
    Send(*n);

    std::vector<int32_t> ids;
    for (auto& h : r.heard) ids.push_back(h.attribute);
    // Fixed fields come first (level 23, stars 28, intro 29, power 31), and extra 4 follows. Id 23
    // appears once although the extra list repeats it with 99, and the state brings no notice
    // because its value did not change.
    EXPECT_EQ(ids, (std::vector<int32_t>{23, 28, 29, 31, 4}));
    // The value type names the 16-bit width of the field, while the values themselves travel as
    // 32-bit numbers.
    EXPECT_EQ(r.heard[0], (Heard{7, 23, int32_t{12}, int32_t{10}, AttributeValueType::I16}));
    EXPECT_EQ(r.heard[2],
              (Heard{7, 29, std::string("brave"), std::string(), AttributeValueType::String}));
    EXPECT_EQ(r.heard[4], (Heard{7, 4, int32_t{60}, int32_t{50}, AttributeValueType::I32}));
    EXPECT_EQ(journal.back(), "r item") << "the item notice comes after the attributes";
    auto stored = mgr_.GetGeneralResponse(7);
    EXPECT_EQ(stored->get_Level(), 12);

    const auto& skills = *stored->get_ListResponse();
    ASSERT_EQ(skills.size(), 2u) << "extra new skills are not added";
    EXPECT_EQ(skills[0]->get_Skill_level(), 2) << "every common position takes the new entry";
    EXPECT_EQ(skills[1]->get_Skill_id(), 300);
    auto skillEvent = std::find_if(events_.begin(), events_.end(), [](auto& e) {
        return e.first == GameEventConst::GENERAL_SKILL_CHANGE;
    });
    ASSERT_NE(skillEvent, events_.end());
    EXPECT_EQ(skillEvent->second->GetParam<int32_t>(0), 7);
    EXPECT_EQ(skillEvent->second->GetParam<std::vector<int32_t>>(1), std::vector<int32_t>{1});
    // These entries read attribute, old value, new value, general, with the old value first,
    // unlike a Heard. The intro, id 29, is a text and is told to listeners but not pushed here.
    EXPECT_EQ(diffs_->pushed,
              (std::vector<Diffs::Pushed>{
                  {23, 10, 12, 7}, {28, 0, 3, 7}, {31, 0, int64_t{1} << 35, 7}, {4, 50, 60, 7}}));
    mgr_.Unregist(&r);
}

// Soul tracking of generals not yet recruited: progress, the switch between collecting and
// enough, the request or dialog that follows.
TEST_F(GeneralTest, SoulCountsDriveProgressAndRecruitment) {
    // Progress is count * 1000 / need: 30 of 40 gives 750, and 45 of 40 gives 1125, so it is not
    // capped at 1000. State 1 is collecting and 2 is enough. With potential 10 or 11 reaching the
    // need moves the state to 2 and sends one request; with 12 the state stays 1 and a dialog is
    // queued, but only if the need is reached after the load. A need of 0 counts as enough
    // although its progress stays 0.
    struct Case {
        const char* name;
        int32_t need, potential, state;
        std::vector<int32_t> counts;  // the first is held before the load
        int32_t progress, finalState;
        size_t requests, dialogs;
    } cases[] = {
        {"progress per mille", 40, 10, 1, {0, 30}, 750, 1, 0, 0},
        {"no need gives no progress", 0, 10, 1, {0, 30}, 0, 2, 1, 0},
        {"enough souls recruit once", 40, 10, 1, {0, 40, 45}, 1125, 2, 1, 0},
        {"a high potential queues the dialog once", 40, 12, 1, {39, 40, 41}, 1025, 1, 0, 1},
        {"enough at load recruits at once", 40, 11, 1, {40}, 1000, 2, 1, 0},
        {"enough at load queues no dialog", 40, 12, 1, {40}, 1000, 1, 0, 0},
        {"falling below the need collects again", 40, 10, 2, {40, 10}, 250, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty store and fresh collectors, so the fixture is rebuilt by hand.
        // The first TearDown undoes the framework's own SetUp, and the framework's TearDown closes
        // the last row.
        TearDown();
        SetUp();
        // The first count must be in the bag before the load, because the rows that start with
        // enough souls test what the load itself does. The later counts arrive as bag changes.
        bag_->Set(900, c.counts[0]);
        auto g = General(90, 1, c.state);
        WithSoul(*g, 900, c.need, c.potential);
        Load({g});
        for (size_t i = 1; i < c.counts.size(); ++i) bag_->Set(900, c.counts[i]);
        EXPECT_EQ(mgr_.GetAttributeI32(90, static_cast<int32_t>(A::generalSoulProgress)),
                  c.progress);
        EXPECT_EQ(mgr_.GetGeneralResponse(90)->get_State(), c.finalState);
        EXPECT_EQ(requests_->sent.size(), c.requests);
        EXPECT_EQ(screens_->dialogs.size(), c.dialogs);
        // At most one request is expected in a row, so looking at the first is enough. It must
        // name the general through its general id and leave the plain id at 0.
        if (!requests_->sent.empty()) {
            EXPECT_EQ(requests_->sent[0].first, 107);
            auto r = std::dynamic_pointer_cast<msg::NewGeneralRequest>(requests_->sent[0].second);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->get_ReqType(), 1);
            EXPECT_EQ(r->get_General_id(), 90);
            EXPECT_EQ(r->get_Id(), 0);
            EXPECT_FALSE(r->__isset.content);
        }
        if (!screens_->dialogs.empty()) {
            EXPECT_EQ(screens_->dialogs[0].component, 80000);
            EXPECT_EQ(screens_->dialogs[0].extra, "Show");
            EXPECT_EQ(screens_->dialogs[0].general, mgr_.GetGeneralResponse(90));
        }
    }
}

TEST_F(GeneralTest, SoulChangesAreToldAndRecruitedGeneralsStopCounting) {
    auto g = General(91, 1, 1);
    WithSoul(*g, 901, 40, 10);
    Load({g});
    mgr_.Regist(&rec_, false);
    bag_->Set(901, 40);
    // One bag change gives two notices in a fixed order: first progress, id 602, at 40 * 1000 / 40
    // = 1000, then the state, id 33, moving from 1 to 2.
    EXPECT_EQ(rec_.heard, (std::vector<Heard>{
                              {91, 602, int32_t{1000}, int32_t{0}, AttributeValueType::I32},
                              {91, 33, int32_t{2}, int32_t{1}, AttributeValueType::I32},
                          }));
    // State 0 means recruited. Arriving as an ordinary attribute push, it must also end the
    // registration on the soul item.
    Push(*Attr32(91, 33, 0));
    EXPECT_EQ(bag_->Listening(901), 0u) << "a recruited general leaves the soul item";
    // Forgets what was heard so far, so that the silence checked below concerns the bag change
    // alone.
    rec_.heard.clear();
    bag_->Set(901, 10);
    EXPECT_TRUE(rec_.heard.empty());

    auto heir = General(92, 1, 1);
    WithSoul(*heir, 902, 40, 10);
    // Need and potential match those of general 91, which did listen to its soul item, so the type
    // is what keeps this one out.
    heir->set_GeneralType(1);
    Load({heir});
    EXPECT_EQ(bag_->Listening(902), 0u) << "heirs collect no souls";
}

// The replies for skills, souls and advances change stored records silently: at the end no
// listener and no event has reported anything.
TEST_F(GeneralTest, SkillsSoulsAndAdvancesReplaceTheirRecords) {
    auto g = General(8);
    g->set_ListResponse(ListOf<msg::QX8_GeneralSkillResponse>({Skill(8, 1), Skill(8, 2)}));
    auto soul = std::make_shared<msg::QX8_GeneralSoulResponse>();
    soul->set_General_id(8);
    soul->set_SkillList(ListOf<msg::QX8_GeneralSoulSkillResponse>({}));
    g->set_GeneralSoulResponse(soul);
    Load({g});
    mgr_.Regist(&rec_, false);

    msg::QX8_GeneralSkillAllResponse skills;
    skills.set_RespType(1);
    skills.set_GeneralSkill(Skill(8, 2, 9));
    // Entries find their place by skill id, not by position as in the merge of a whole record.
    // Skill 2 arrives first, on its own, yet lands at index 1 with level 9, and skill 1 takes
    // level 4 at index 0.
    skills.set_ListResponse(
        ListOf<msg::QX8_GeneralSkillResponse>({Skill(8, 1, 4), Skill(8, 77, 4)}));
    auto decoded = feed::Decode(311, skills);
    ASSERT_TRUE(decoded);
    // The reply has room for one skill and for a list. The single one may be missing, so it is
    // checked before use.
    if (decoded->get_GeneralSkill()) mgr_.Update(decoded->get_GeneralSkill());
    for (const auto& s : *decoded->get_ListResponse()) mgr_.Update(s);
    const auto& list = *mgr_.GetGeneralResponse(8)->get_ListResponse();
    ASSERT_EQ(list.size(), 2u) << "a skill the general lacks is not added";
    EXPECT_EQ(list[0]->get_Skill_level(), 4);
    EXPECT_EQ(list[1]->get_Skill_level(), 9);

    msg::QX8_GeneralAdvanceAllResponse advance;
    advance.set_RespType(1);
    auto info = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>();
    info->set_General_id(8);
    info->set_Advance_level(3);
    advance.set_GeneralAdvance(info);
    auto adv = feed::Decode(313, advance);
    ASSERT_TRUE(adv);
    mgr_.Update(adv->get_GeneralAdvance());
    EXPECT_EQ(mgr_.GetGeneralResponse(8)->get_GeneralAdvanceInfoResponse()->get_Advance_level(), 3);

    msg::QX8_GeneralSoulAllResponse souls;
    souls.set_RespType(1);
    auto newSoul = std::make_shared<msg::QX8_GeneralSoulResponse>();
    newSoul->set_General_id(8);
    newSoul->set_Soul_level(6);
    souls.set_GeneralSoul(newSoul);
    auto s = feed::Decode(315, souls);
    ASSERT_TRUE(s);
    if (s->__isset.generalSoul) mgr_.Update(s->get_GeneralSoul());
    EXPECT_EQ(mgr_.GetGeneralResponse(8)->get_GeneralSoulResponse()->get_Soul_level(), 6);

    // A soul record for an id the store lacks is ignored and must not create a general.
    auto stranger = std::make_shared<msg::QX8_GeneralSoulResponse>();
    stranger->set_General_id(404);
    mgr_.Update(stranger);
    EXPECT_FALSE(mgr_.IsGeneral(404));
    EXPECT_TRUE(rec_.heard.empty());
    EXPECT_TRUE(rec_.items.empty());
    EXPECT_TRUE(events_.empty());
}

TEST_F(GeneralTest, SkillReviewsStartWithAFullListAndMergeByLine) {
    Load({General(9)});
    auto line = [](int32_t id, std::string name) {
        auto l = std::make_shared<msg::GrowthLineResponse>();
        l->set_GrowthLineId(id);
        l->set_Name(std::move(name));
        return l;
    };
    // Sends one review for general 9 through the decoder. Type 1 carries the full list and type 2
    // a partial one; an empty list or a null line is left unset, not sent empty.
    auto review = [&](int8_t type, std::vector<std::shared_ptr<msg::GrowthLineResponse>> lines,
                      std::shared_ptr<msg::GrowthLineResponse> one) {
        msg::QX8_GrowthLineResponse r;
        r.set_ReqType(type);
        r.set_General_id(9);
        if (!lines.empty()) r.set_GrowthLineList(ListOf(std::move(lines)));
        if (one) r.set_GrowthLineResponse(one);
        auto decoded = feed::Decode(394, r);
        ASSERT_TRUE(decoded);
        mgr_.Update(*decoded);
    };
    review(2, {line(1, "a")}, nullptr);
    EXPECT_FALSE(mgr_.Get(9)->SkillReviewData());
    EXPECT_TRUE(events_.empty()) << "a partial review before the full one is dropped";

    review(1, {line(5, "e"), line(1, "a")}, nullptr);
    review(2, {line(3, "c"), line(5, "E")}, line(0, "zero"));
    const auto& held = *mgr_.Get(9)->SkillReviewData();
    std::vector<std::string> names;
    for (auto& l : held) names.push_back(*l->get_Name());
    EXPECT_EQ(names, (std::vector<std::string>{"zero", "a", "c", "E"}));
    // One event for each review that was taken in; the dropped one left none.
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].first, GameEventConst::UPDATE_GENERAL_UPDATE_SKILL_REVIEW);
    EXPECT_EQ(events_[1].second->GetParam<int32_t>(0), 9);
}

// Listeners that leave or join while the mirror notifies: the others are told once each.
TEST_F(GeneralTest, ListenersLeavingOrJoiningDuringANoticeAreNeitherSkippedNorRepeated) {
    Load({General(1)});
    std::vector<std::string> journal;
    Recorder a("a", &journal), b("b", &journal), c("c", &journal), late("late", &journal);
    mgr_.Regist(&a, false);
    mgr_.Regist(&b, false);
    mgr_.Regist(&c, false);
    // The round runs c, b, a. From inside its own notice c removes a, whose turn has not come,
    // removes itself and adds late. So a must not be told, b must not be skipped as the list
    // shrinks, and late waits for the next round.
    c.during = [&] {
        mgr_.Unregist(&a);
        mgr_.Unregist(&c);
        mgr_.Regist(&late, false);
    };
    Send(*General(1));
    EXPECT_EQ(journal, (std::vector<std::string>{"c item", "b item"}));

    journal.clear();
    c.during = nullptr;
    // As the latest to join, late is told first and removes b before its turn, which leaves a
    // single entry in the journal.
    late.during = [&] { mgr_.Unregist(&b); };
    Push(*Attr32(1, 7, 3));
    EXPECT_EQ(journal, (std::vector<std::string>{"late attr"}));
    mgr_.Unregist(&late);
}

// Listeners naming one general hear only its pushes, still in the order all were registered,
// and a listener that changes general is told from then on under its new one.
TEST_F(GeneralTest, AttributePushesReachTheirGeneralsListenersInRegistrationOrder) {
    Load({General(1), General(2)});
    std::vector<std::string> journal;
    Recorder any1("any1", &journal), one("one", &journal), two("two", &journal),
        any2("any2", &journal), oneAgain("one'", &journal);
    // The key names the one general whose pushes a recorder hears. Recorders with the key
    // untouched, any1 and any2, hear pushes for both generals.
    one.key = 1;
    two.key = 2;
    oneAgain.key = 1;
    for (Recorder* r : {&any1, &one, &two, &any2, &oneAgain}) mgr_.Regist(r, false);

    struct Case {
        int32_t general;
        std::vector<std::string> told;
    };
    // Registration was any1, one, two, any2, one', and the telling runs backwards. Keyed and
    // unkeyed listeners must be interleaved by that shared order, not told group by group.
    const Case cases[] = {
        {1, {"one' attr", "any2 attr", "one attr", "any1 attr"}},
        {2, {"any2 attr", "two attr", "any1 attr"}},
        {3, {}},  // not in the mirror: nobody
    };
    for (const auto& c : cases) {
        journal.clear();
        Push(*Attr32(c.general, 7, 4));
        EXPECT_EQ(journal, c.told) << "general " << c.general;
    }

    // The key changes first and Rekey then moves the listener to its new general. It keeps its old
    // place in the order, so two is told between any2 and one and not as a newcomer.
    two.key = 1;
    mgr_.Rekey(&two);
    journal.clear();
    Push(*Attr32(1, 7, 5));
    EXPECT_EQ(journal, (std::vector<std::string>{"one' attr", "any2 attr", "two attr", "one attr",
                                                 "any1 attr"}));
    journal.clear();
    Push(*Attr32(2, 7, 5));
    EXPECT_EQ(journal, (std::vector<std::string>{"any2 attr", "any1 attr"}));

    // A keyed listener leaving during a push is not told; one joining hears the next push.
    Recorder late("late", &journal);
    late.key = 1;
    // The first listener told removes one, which is still waiting in this round, and adds late
    // with the same key. Both changes must hold without disturbing the round under way.
    oneAgain.during = [&] {
        mgr_.Unregist(&one);
        mgr_.Regist(&late, false);
    };
    journal.clear();
    Push(*Attr32(1, 7, 6));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"one' attr", "any2 attr", "two attr", "any1 attr"}));
    oneAgain.during = nullptr;
    journal.clear();
    Push(*Attr32(1, 7, 7));
    // Having registered last, late leads the round from now on.
    EXPECT_EQ(journal.front(), "late attr");
    for (Recorder* r : {&any1, &two, &any2, &oneAgain, &late}) mgr_.Unregist(r);
    journal.clear();
    Push(*Attr32(1, 7, 8));
    EXPECT_TRUE(journal.empty());
}

TEST_F(GeneralTest, ReloginForgetsTheGeneralsTheirListenersAndTheirBagRegistrations) {
    // General 30 holds two bag registrations, item 930 for its souls and 931 through its star
    // weapon, so the reset has both kinds to release.
    auto g = General(30, 1, 1);
    WithSoul(*g, 930, 40, 10);
    g->set_GeneralStarWeapon(Star(30, {Weapon(1, 0, 931, 5)}));
    Load({g, General(31)});
    Recorder old;
    mgr_.Regist(&old, false);
    EXPECT_EQ(bag_->Listening(930) + bag_->Listening(931), 2u);

    // The same store is used before and after the reset, so it has to be emptied and still be fit
    // for a new load. The reset must also drop old, a local that never unregisters itself.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(mgr_.Size(), 0);
    EXPECT_FALSE(mgr_.IsGeneral(30));
    EXPECT_TRUE(mgr_.GetGenerals().empty());
    EXPECT_EQ(bag_->Listening(930) + bag_->Listening(931), 0u) << "dropped generals leave the bag";
    Load({General(40)});
    // Item 930 belonged to a dropped general. Changing its count must neither bring that general
    // back nor reach its listener.
    bag_->Set(930, 50);
    EXPECT_TRUE(old.lists.empty()) << "the previous account's listener hears nothing";
    EXPECT_EQ(mgr_.Size(), 1);
}

}  // namespace
}  // namespace qx::generaltest
