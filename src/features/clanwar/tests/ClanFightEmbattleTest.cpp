// The own troops' formations: the controller's edit state, the troop limit, adding and saving
// (189 kind 3), the one-key fill, and the formation screen 68074 from its content template with
// its tabs, cells, clicks and drags.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/troops/ClanFightBattleArray.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "widgets/Events.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = ClanFightBattleArray;
using Ctrl = ClanFightCtrl;

constexpr int32_t kSelfUser = 777;

// Cells are numbered from 0 in the order given, and general 0 means an empty cell. So {1, 2, 0, 0}
// is four cells with two free, while {} has no cells at all, a difference the controller's checks
// depend on.
Formation Sites(std::initializer_list<int32_t> generals) {
    Formation out;
    int32_t cell = 0;
    for (int32_t g : generals) out.insert_or_assign(cell++, g);
    return out;
}
FormationPtr SitesPtr(std::initializer_list<int32_t> generals) {
    return std::make_shared<Formation>(Sites(generals));
}

// The figures derive from the id, so a check can tell whose value it sees: troop 5 has forces 5005
// and fighting 500. State 5 is the editable one, and the tests use 2 for a fallen, locked troop.
// The user is the player, so the controller treats these as own troops.
TroopPtr Troop(int32_t id, int8_t state, std::initializer_list<int32_t> generals) {
    auto t = std::make_shared<msg::ClanFightTroopsResponse>();
    t->set_TroopsId(id);
    t->set_User_id(kSelfUser);
    t->set_State(state);
    t->set_TroopsName("Troop " + std::to_string(id));
    t->set_General_site(SitesPtr(generals));
    t->set_Forces(5000 + id);
    t->set_StartFighting(100 * id);
    t->set_TatolFighting(int64_t{100} * id);
    t->set_Level(30);
    return t;
}

using uitest::TestGeneralCard;

class ClanFightEmbattleTest : public shell::test::ContentScreenFixture {
  protected:
    // The templates must be in the loader before a screen opens, since opening loads them. Setting
    // the level also clears the controller that an earlier test may have used.
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        TestGeneralCard::Register();
        loader->Add(View::kCardTemplate, uitest::ContentTemplate(View::kCardTemplate));
        loader->Add(View::SceneId, uitest::ContentTemplate(View::SceneId));
        loader->Add(22750001, uitest::ContentTemplate(22750001));
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        QXUserInfo::GameUserId() = kSelfUser;
        Level(30);
    }
    // The screens are cleared first and get frames to finish. Requests are dropped after that, so
    // those sent on the way out are gone too.
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    static Ctrl& C() { return Ctrl::Instance(); }
    // Clear keeps the own troops, so a test may change the level after calling Troops, as the
    // limit test does.
    static void Level(int32_t level) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(Ctrl::PlayerLevel);
        r->set_Attribute_value(level);
        PlayerMgr::Instance().Update(Ctrl::PlayerLevel, r);
        C().Clear();  // the limit is cached until then
    }
    // Each row is a level and the number of troops allowed from that level on. The rows replace
    // the whole table, and Clear drops the limit worked out from the former one. A test that
    // depends on the limit sets its own rows first.
    static void Limits(std::initializer_list<std::pair<const int32_t, int32_t>> rows) {
        auto table = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (const auto& [level, count] : rows) table->insert_or_assign(level, count);
        ConstDict::Instance().data->get_I32DDicts()->insert_or_assign(Ctrl::TroopLimits, table);
        C().Clear();
    }
    // The own troops as the server's troop list brings them.
    static void Troops(std::vector<TroopPtr> troops) {
        // A kind 0 record without points replaces the own troops and rebuilds the edited
        // formations from them. Unsaved edits and troops added on the client are lost, which the
        // tests also use as a reset.
        MapRecord r;
        r.set_RespType(0);
        r.set_TroopsList(std::make_shared<std::vector<TroopPtr>>(std::move(troops)));
        C().Handle(r);
    }
    // Generals 1..n, each of soldier type (id % 5) + 1, fighting capacity 1000 x id.
    static void Roster(int32_t n) {
        // Formations name a general by the second constructor value, id, not by id x 10. Soldier
        // types repeat every five ids: generals 2 and 7 are both type 3, because 2 % 5 + 1 and 7 %
        // 5 + 1 are 3.
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (int32_t id = 1; id <= n; ++id) {
            auto g =
                std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G" + std::to_string(id));
            g->set_State(0);
            g->set_Level(static_cast<int16_t>(10 + id));
            g->set_Star_lvl(1);
            g->set_Soldiers_type(static_cast<int8_t>(id % 5 + 1));
            g->set_General_fighting_capacity_long(int64_t{1000} * id);
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
    }
    // The formations of the 189 kind 3 requests sent since the last call.
    static std::vector<std::map<int32_t, Formation>> Saves() {
        // Each entry is one request, mapping troop ids to formations; a null formation shows as an
        // empty one. Taking the requests empties the queue, other kinds included, so the next call
        // starts afresh.
        std::vector<std::map<int32_t, Formation>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                if (r->get_ReqType() == Ctrl::SaveFormation) {
                    std::map<int32_t, Formation> one;
                    if (r->get_General_site())
                        for (const auto& [id, sites] : *r->get_General_site())
                            one[id] = sites ? *sites : Formation{};
                    out.push_back(one);
                }
        return out;
    }
    static std::string LastDialog() {
        // The newest dialog is the last item. With no dialog the text is empty, and a search for
        // the expected words fails without touching a missing item.
        const auto& items = DialogMgr::Instance().Items();
        return items.empty() ? "" : items.back()->ToString();
    }
    Ref<View> Open(int32_t troopId = 0) {
        // The screen arrives some frames after the controller asks for it, so up to 30 steps are
        // waited, and 8 more frames let its content settle. If it never comes the result is null,
        // hence the ASSERT_TRUE in the callers. Troop 0 names none, and the screen then picks one
        // itself, troop 5 in the drag test.
        C().OnEditSelfTeamList(troopId);
        Ref<View> got;
        ::qx::testing::StepUntil(
            [&] {
                got = Ref<View>(dynamic_cast<View*>(Stack().Get(View::SceneId).Get()));
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        Frames(8);
        return got;
    }
    static Formation CellsNow(const Ref<View>& v) {
        // Reads the generals from the cells on screen, whereas GetEmbattle reads the controller's
        // edit state. Comparing both catches a screen that has fallen behind.
        Formation out;
        for (int32_t i = 0; i < View::MaxEmbattleSum; ++i)
            if (auto cell = v->CellAt(i)) out.insert_or_assign(i, cell->GeneralId());
        return out;
    }
    static std::vector<int32_t> Listed(const Ref<View>& v) {
        // Null and hidden cards are passed over, so that a general who is filtered out or already
        // placed is not counted as listed.
        std::vector<int32_t> out;
        for (const auto& card : v->Generals())
            if (card && card->gameObject().activeSelf()) out.push_back(card->GeneralId());
        return out;
    }
    static Ref<TestGeneralCard> Card(const Ref<View>& v, int32_t generalId) {
        // Returns null when no shown card has this general. The tests look a card up just before
        // pressing it, because placing a general changes the list.
        for (const auto& card : v->Generals())
            if (card && card->gameObject().activeSelf() && card->GeneralId() == generalId)
                return Ref<TestGeneralCard>(dynamic_cast<TestGeneralCard*>(card.Get()));
        return {};
    }
};

TEST_F(ClanFightEmbattleTest, TheTroopLimitFollowsTheLevelTableAndNamesTheNextLevel) {
    struct Case {
        int32_t level, max;
    };
    Limits({{1, 1}, {20, 2}, {40, 3}});
    // The highest row not above the player's level applies: 19 still uses row 1, 20 uses its own
    // and 45 uses row 40. Level 0 lies below the first row and still allows one troop.
    for (const Case& c : {Case{19, 1}, Case{20, 2}, Case{45, 3}, Case{0, 1}}) {
        Level(c.level);
        EXPECT_EQ(C().MaxTroops(), c.max) << "level " << c.level;
    }
    // Two troops at level 30: the third needs level 40.
    Level(30);
    Troops({Troop(5, 5, {}), Troop(9, 5, {})});
    EXPECT_FALSE(C().IsCanAddEmbattle());
    // Gives the same answer as the silent check before it and also raises the dialog. Level 40 is
    // named because its row is the first to allow more than the two troops present.
    EXPECT_FALSE(C().IsCanAddEmbattleOrShowReason());
    EXPECT_NE(LastDialog().find("Reach level 40"), std::string::npos) << LastDialog();
    // Two levels giving two troops: the first is named; past the table's end, the other text.
    Limits({{1, 1}, {20, 2}, {25, 2}, {40, 3}});
    // Level 10 allows one troop and one exists. Rows 20 and 25 both allow two, so the lower level
    // is named.
    Level(10);
    Troops({Troop(5, 5, {})});
    C().AddEmbattle();
    EXPECT_NE(LastDialog().find("Reach level 20"), std::string::npos) << LastDialog();
    EXPECT_EQ(C().SelfTeam().size(), 1u);
    // Level 45 allows three, so with one troop present the first two calls add and the third is
    // refused. No row allows more than three, so the text can name no level.
    Level(45);
    C().AddEmbattle();
    C().AddEmbattle();
    C().AddEmbattle();
    EXPECT_NE(LastDialog().find("No more troops"), std::string::npos) << LastDialog();
    EXPECT_EQ(C().SelfTeam().size(), 3u);
}

TEST_F(ClanFightEmbattleTest, AddedTroopsTakeNegativeIdsNamesAndTheFirstTroopsFigures) {
    // A single row from level 1 allows four troops, enough for the two given and two added.
    Limits({{1, 4}});
    Troops({Troop(5, 5, {1, 2, 3, 4}), Troop(9, 2, {5, 6, 7, 8})});
    C().AddEmbattle();
    C().AddEmbattle();
    const auto& teams = C().SelfTeam();
    ASSERT_EQ(teams.size(), 4u);
    struct Case {
        size_t at;
        int32_t id;
        const char* name;
    };
    // Ids of added troops count down from -1, which keeps them apart from the positive ids used
    // for the server's troops. The names follow the place in the list, not the id. The total
    // starts at the first troop's StartFighting, here 500, with no general placed yet.
    for (const Case& c : {Case{2, -1, "Third troop"}, Case{3, -2, "Fourth troop"}}) {
        EXPECT_EQ(teams[c.at]->get_TroopsId(), c.id);
        EXPECT_EQ(teams[c.at]->get_TroopsName().value_or(""), c.name);
        EXPECT_EQ(teams[c.at]->get_Forces(), teams[0]->get_Forces());
        EXPECT_EQ(teams[c.at]->get_TatolFighting(), teams[0]->get_StartFighting());
        ASSERT_TRUE(C().GetEmbattle(c.id));
        EXPECT_TRUE(C().GetEmbattle(c.id)->empty());
    }
    // Editable: state 5 and the client's troops; a troop in any other state is not.
    EXPECT_TRUE(C().IsCanEdit(5));
    EXPECT_FALSE(C().IsCanEdit(9));
    EXPECT_TRUE(C().IsCanEdit(-1));
    // The edit state is a copy: editing leaves the troop's record alone.
    C().UpdateEmbattle(5, 0, 99);
    EXPECT_EQ(C().GetOldEmbattle(5)->at(0), 1);
    // The busy generals come from the edited formations, so 99 counts and 1 is free again. The
    // generals of locked troop 9 count as well, and the two added troops are still empty and give
    // none.
    EXPECT_EQ(C().GetBusyGenerals(), (std::vector<int32_t>{5, 6, 7, 8, 99, 2, 3, 4}));
    // A new list rebuilds it: the client's troops are gone, the next added is -1 again.
    Troops({Troop(5, 5, {1, 2, 3, 4})});
    EXPECT_EQ(C().GetEmbattle(5)->at(0), 1);
    EXPECT_FALSE(C().GetEmbattle(-1));
    C().AddEmbattle();
    EXPECT_EQ(C().SelfTeam().back()->get_TroopsId(), -1);
}

TEST_F(ClanFightEmbattleTest, FormationComparisons) {
    struct Case {
        FormationPtr a, b;
        bool equal;
    };
    // Null equals null but not a formation without cells. The number of cells matters too: {1, 2}
    // and {1, 2, 0} differ although the extra cell is empty.
    const Case cases[] = {
        {nullptr, nullptr, true},
        {SitesPtr({}), nullptr, false},
        {SitesPtr({1, 2}), SitesPtr({1, 2}), true},
        {SitesPtr({1, 2}), SitesPtr({2, 1}), false},
        {SitesPtr({1, 2}), SitesPtr({1, 2, 0}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Ctrl::IsEqual(c.a, c.b), c.equal);
    struct Shape {
        FormationPtr f;
        bool empty, less;
    };
    // Empty means that no general is placed, so null, no cells and four zeros all qualify. Less
    // means that cells exist but fewer than four hold a general. That is why null and {} are not
    // less, while four zeros are both.
    const Shape shapes[] = {
        {nullptr, true, false},
        {SitesPtr({}), true, false},
        {SitesPtr({0, 0, 0, 0}), true, true},
        {SitesPtr({1, 2, 3}), false, true},
        {SitesPtr({1, 0, 3, 4}), false, true},
        {SitesPtr({1, 2, 3, 4}), false, false},
    };
    for (const auto& s : shapes) {
        EXPECT_EQ(Ctrl::IsEmptyEmbattle(s.f), s.empty);
        EXPECT_EQ(Ctrl::IsLessGeneralEmbattle(s.f), s.less);
    }
}

TEST_F(ClanFightEmbattleTest, ASaveSendsOnlyChangedCompleteFormations) {
    Limits({{1, 4}});
    Troops({Troop(5, 5, {1, 2, 3, 4}), Troop(9, 5, {})});
    std::vector<bool> answers;
    // Collecting the answers in order shows not just their values but also which saves have
    // answered so far.
    const auto save = [&] { C().SaveEmbattle([&](bool ok) { answers.push_back(ok); }); };
    // Nothing changed: true without a request.
    save();
    EXPECT_TRUE(Saves().empty());
    // Troop 9 filled: only it goes.
    C().UpdateEmbattle(9, SitesPtr({5, 6, 7, 8}));
    // Troop 5 still matches the formation it came with, so it is missing from the request.
    save();
    EXPECT_EQ(Saves(), (std::vector<std::map<int32_t, Formation>>{{{9, Sites({5, 6, 7, 8})}}}));
    // A client troop left empty is dropped and nothing else changed.
    Troops({Troop(5, 5, {1, 2, 3, 4})});
    // The added troop has no cells, so it is empty but not incomplete: saving removes it and
    // raises no dialog about it.
    C().AddEmbattle();
    save();
    EXPECT_TRUE(Saves().empty());
    EXPECT_EQ(C().SelfTeam().size(), 1u);
    // Three generals, or four cells with one empty: the dialog names the troop, nothing goes.
    for (const auto& sites : {SitesPtr({5, 6, 7}), SitesPtr({5, 0, 7, 8})}) {
        C().UpdateEmbattle(5, sites);
        save();
        EXPECT_TRUE(Saves().empty());
        EXPECT_NE(LastDialog().find("Troop 5 is not complete"), std::string::npos) << LastDialog();
    }
    // Five saves have given three answers: the two incomplete ones hold theirs back until their
    // dialog is answered.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    // The dialog's answer, whichever button: not saved.
    auto item = DialogMgr::Instance().Items().back();
    item->callback(true);
    EXPECT_EQ(answers.back(), false);
}

TEST_F(ClanFightEmbattleTest, ARolesCardIsTheLastShownOrNeutralCardOfItsTroop) {
    // Cards: troop 1 of user 7 shown, then hidden; a neutral guard hidden; troop 1 of user 8.
    struct Card {
        int32_t troop, user;
        int8_t objectType;
        bool shown;
    };
    std::vector<Ref<ClanFightBattleTroopItem>> items;
    for (const Card& c :
         {Card{1, 7, 0, true}, Card{1, 7, 0, false}, Card{11, 0, 2, false}, Card{1, 8, 0, true}}) {
        auto go = engine::GameObject::Create("Card");
        auto item = go->AddComponent<ClanFightBattleTroopItem>();
        auto t = std::make_shared<msg::ClanFightTroopsResponse>();
        t->set_TroopsId(c.troop);
        t->set_User_id(c.user);
        t->set_ObjectType(c.objectType);
        item->SetQXThriftData(t);
        // Shown means that the card's object is active; its data is set either way.
        go->SetActive(c.shown);
        items.push_back(item);
    }
    const auto role = [](int32_t troop, int32_t user) {
        auto r = std::make_shared<battle::ClanFightBattleRole>();
        r->data = std::make_shared<msg::ClanFightTroopsResponse>();
        r->data->set_TroopsId(troop);
        r->data->set_User_id(user);
        return r;
    };
    struct Case {
        int32_t troop, user;
        int want;  // index into items, -1 none
    };
    // Troop id and user must both match, since troop 1 exists for users 7 and 8. Card 1 is a later
    // match for the first role but hidden, so card 0 wins. Card 2 is hidden too and still found,
    // because object type 2 marks it as neutral. No card has troop 2.
    for (const Case& c : {Case{1, 7, 0}, Case{11, 0, 2}, Case{1, 8, 3}, Case{2, 7, -1}}) {
        auto found = Ctrl::FindRole(items, role(c.troop, c.user));
        if (c.want < 0)
            EXPECT_FALSE(found) << c.troop;
        else
            EXPECT_EQ(found, items[static_cast<size_t>(c.want)]) << c.troop << "/" << c.user;
    }
    EXPECT_FALSE(Ctrl::FindRole(items, nullptr));
}

TEST(ClanFightOneKeyTest, BestGeneralsFillTheFirstCellOfEveryTroopFirst) {
    FormationMap current;
    for (int32_t id : {7, -1, 3, -2}) current.insert_or_assign(id, SitesPtr({}));
    std::vector<int32_t> ids{7, -1, 3, -2};
    // Troops with positive ids come first in rising order, then the added ones in the order they
    // were made, -1 before -2.
    std::sort(ids.begin(), ids.end(), View::TroopOrder);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 7, -1, -2}));

    // The want map lists just the troops that get filled; an id it lacks is expected back with an
    // empty formation.
    struct Case {
        std::vector<int32_t> editable;
        size_t candidates;
        int32_t filled;
        std::map<int32_t, Formation> want;
    };
    // The number filled is the smaller of the editable troops and a quarter of the candidates,
    // rounded down: 9 / 4 gives 2, 8 / 4 gives 2 of the 3 troops, and 3 / 4 gives 0. Candidates
    // are then dealt cell by cell. With troops 3 and 7, candidates 1 and 2 take cell 0, 3 and 4
    // take cell 1, and so on.
    const Case cases[] = {
        // Two troops and nine candidates: cells interleave, the ninth stays free.
        {{3, 7}, 9, 2, {{3, Sites({1, 3, 5, 7})}, {7, Sites({2, 4, 6, 8})}}},
        // Three troops, eight candidates: the third is not filled.
        {{3, 7, -1}, 8, 2, {{3, Sites({1, 3, 5, 7})}, {7, Sites({2, 4, 6, 8})}}},
        // Fewer than four: nothing filled.
        {{3}, 3, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> candidates;
        // The order of the list is the ranking, so 1 stands for the best general here.
        // FillFormations uses that order and does not sort.
        for (size_t i = 1; i <= c.candidates; ++i) candidates.push_back(static_cast<int32_t>(i));
        auto fill = View::FillFormations(current, c.editable, candidates);
        EXPECT_EQ(fill.filled, c.filled);
        for (const auto& [id, sites] : fill.formations) {
            ASSERT_TRUE(sites) << id;
            auto want = c.want.find(id);
            EXPECT_EQ(*sites, want == c.want.end() ? Formation{} : want->second) << id;
        }
    }
}

TEST(ClanFightOneKeyTest, LockedTroopsKeepTheirsAndUnfilledOnesAreEmptied) {
    FormationMap current;
    current.insert_or_assign(1, SitesPtr({9, 10, 11, 12}));  // locked
    current.insert_or_assign(2, SitesPtr({1, 2, 3, 4}));
    current.insert_or_assign(3, SitesPtr({5, 6, 0, 0}));
    // Five candidates make one full troop, as 5 / 4 rounds down to 1. It goes to troop 2, the
    // first in the editable list, and general 5 is left over.
    auto fill = View::FillFormations(current, {2, 3}, {4, 3, 2, 1, 5});
    // An unfilled troop ends up without cells and not with four zeros, which IsLessGeneralEmbattle
    // would count as incomplete.
    ASSERT_EQ(fill.formations.size(), 3u) << "every troop keeps an entry";
    EXPECT_EQ(*fill.formations.at(1), Sites({9, 10, 11, 12}));
    EXPECT_EQ(*fill.formations.at(2), Sites({4, 3, 2, 1}));
    // Troop 3 is not filled: it no longer holds general 5 or 6, one of whom could sit in two.
    EXPECT_EQ(*fill.formations.at(3), Formation{});
}

TEST_F(ClanFightEmbattleTest, TheScreenShowsTheTroopsAndClickingAGeneralFillsTheFirstEmptyCell) {
    Limits({{1, 3}});
    Roster(10);
    // Six of the ten generals are placed: 1 and 2 in editable troop 5, 3 to 6 in locked troop 9.
    // That leaves 7 to 10 for the list and two free cells to click them into.
    Troops({Troop(5, 5, {1, 2, 0, 0}), Troop(9, 2, {3, 4, 5, 6})});
    auto view = Open(5);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Menus().size(), 2u);
    ASSERT_TRUE(view->Current());
    EXPECT_EQ(view->Current()->TroopId(), 5);
    auto table = view->RefData();
    EXPECT_EQ(Ext::GetText(*table, View::kLevel), "30");
    EXPECT_EQ(Ext::GetText(*table, View::kForces), "5005");
    EXPECT_EQ(CellsNow(view), Sites({1, 2, 0, 0}));
    EXPECT_TRUE(Ext::GetVisiable(*table, View::kAddTroop)) << "fewer than three troops";
    // The tab of the fallen troop shows its state.
    auto fallen = view->Menus()[1];
    EXPECT_TRUE(Ext::GetVisiable(*fallen->RefData(), ClanFightEmbattleMenuItem::kStatus));
    EXPECT_EQ(Ext::GetText(*fallen->RefData(), ClanFightEmbattleMenuItem::kStatusText), "Fallen");
    // The list of free generals comes with the first change; a filter narrows it.
    view->OnFunction(View::AllTypes);
    Frames(4);
    const auto free = Listed(view);
    EXPECT_EQ(std::set<int32_t>(free.begin(), free.end()), (std::set<int32_t>{7, 8, 9, 10}));
    // AllTypes is also the base of the other filters, and adding n asks for soldier type n.
    // General 2 is missing from the result because troop 5 already holds it.
    view->OnFunction(View::AllTypes + 3);  // type 3: generals 2 and 7
    Frames(4);
    EXPECT_EQ(Listed(view), (std::vector<int32_t>{7}));
    view->OnFunction(View::AllTypes);
    Frames(4);
    // Clicks fill cells 2, then 3; a fifth general finds the cells full.
    for (int32_t g : {8, 10}) {
        // The card is looked up anew for each general, since the click before it has changed the
        // list. The lowest cell holding 0 is filled first.
        auto card = Card(view, g);
        ASSERT_TRUE(card) << g;
        card->Press();
        Frames(4);
    }
    EXPECT_EQ(CellsNow(view), Sites({1, 2, 8, 10}));
    EXPECT_EQ(*C().GetEmbattle(5), Sites({1, 2, 8, 10}));
    auto card = Card(view, 7);
    ASSERT_TRUE(card);
    card->Press();
    EXPECT_EQ(*C().GetEmbattle(5), Sites({1, 2, 8, 10}));
    // The total counts each general's capacity at its cell's share.
    // 500 + 1000 + 2000 + 8000 x 0.8 + 10000 x 0.8.
    EXPECT_EQ(view->Current()->TotalOp(), 17900);
    // The 500 in the sum is the figure troop 5 came with, 100 x 5. Generals in cells 0 and 1 count
    // in full and those in cells 2 and 3 at 0.8, so the same four can give another total when they
    // change places.
    EXPECT_EQ(Ext::GetText(*table, View::kTotalOp), "17900");
    // Save sends the troop; the locked troop 9 is not selectable for edits.
    view->OnFunction(View::Save);
    EXPECT_EQ(Saves(), (std::vector<std::map<int32_t, Formation>>{{{5, Sites({1, 2, 8, 10})}}}));
    fallen->OnSelection();
    Frames(2);
    EXPECT_EQ(view->Current()->TroopId(), 9);
    EXPECT_FALSE(view->IsCanEdit());
    // Calls the cell update directly, without a click, to show that the screen itself refuses to
    // change a locked troop.
    view->OnUpdateCell(0, 0);
    EXPECT_EQ(*C().GetEmbattle(9), Sites({3, 4, 5, 6}));
    EXPECT_FALSE(view->CellAt(0)->General()->Enabled()) << "a locked troop's general stays";
}

TEST_F(ClanFightEmbattleTest, DraggingMovesAndSwapsGeneralsAndClickingOneEmptiesItsCell) {
    Roster(6);
    Troops({Troop(5, 5, {1, 2, 0, 3})});
    auto view = Open();
    ASSERT_TRUE(view);
    // Dropping on an empty cell moves the general: 1 goes from cell 0 to cell 2 and leaves a 0
    // behind.
    auto moved = widgets::SimulatedInput::DragTo("#site-0", "#cell-2");
    EXPECT_TRUE(moved) << moved.blockedBy;
    Frames(3);
    EXPECT_EQ(*C().GetEmbattle(5), Sites({0, 2, 1, 3}));
    // Dropping on another general swaps the two: 2 in cell 1 and 3 in cell 3 change places.
    auto swapped = widgets::SimulatedInput::DragTo("#site-1", "#site-3");
    EXPECT_TRUE(swapped) << swapped.blockedBy;
    Frames(3);
    EXPECT_EQ(*C().GetEmbattle(5), Sites({0, 3, 1, 2}));
    EXPECT_EQ(CellsNow(view), Sites({0, 3, 1, 2}));
    // Taking a general out writes 0 into its cell and the others keep their places. The cell then
    // shows its empty mark and no name.
    view->CellAt(2)->General()->OnFunction();
    EXPECT_EQ(*C().GetEmbattle(5), Sites({0, 3, 0, 2}));
    EXPECT_TRUE(Ext::GetVisiable(*view->CellAt(2)->RefData(), ClanFightEmbattleCellItem::kEmpty));
    EXPECT_EQ(Ext::GetText(*view->CellAt(2)->RefData(), ClanFightEmbattleCellItem::kName), "");
}

TEST_F(ClanFightEmbattleTest, TheFormationsAreLeftByTheirOwnCloseWithoutSaving) {
    Limits({{1, 3}});
    Roster(12);
    Troops({Troop(5, 5, {1, 0, 0, 0})});
    auto view = Open();
    ASSERT_TRUE(view);
    // The added troop exists on the client alone, so closing must neither send it nor be held up
    // by it.
    view->OnFunction(View::AddTroop);
    Frames(8);
    ASSERT_TRUE(uitest::PressNamed(view->gameObject(), "Close"));
    Frames(8);
    EXPECT_FALSE(Stack().Contain(View::SceneId));
    EXPECT_TRUE(Saves().empty()) << "the new troop is dropped unsaved";
}

TEST_F(ClanFightEmbattleTest, OneKeySavesEveryEditableTroopAndAddingSelectsTheNewTroop) {
    Limits({{1, 3}});
    // Twelve generals less the four of locked troop 9 leave exactly eight, enough for two full
    // troops. General 1 is one of the eight, so one-key has to put the generals already in
    // editable troops back among the candidates.
    Roster(12);
    Troops({Troop(5, 5, {1, 0, 0, 0}), Troop(9, 2, {2, 3, 4, 5})});
    auto view = Open();
    ASSERT_TRUE(view);
    view->OnFunction(View::AddTroop);
    Frames(8);
    ASSERT_EQ(view->Menus().size(), 3u);
    EXPECT_EQ(view->Current()->TroopId(), -1) << "the newest troop is selected";
    EXPECT_FALSE(Ext::GetVisiable(*view->RefData(), View::kAddTroop)) << "three troops";
    // One-key fills and saves in one step: a single request carries both editable troops without a
    // separate Save.
    view->OnFunction(View::OneKey);
    auto saves = Saves();
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_EQ(saves[0].size(), 2u);
    std::set<int32_t> used;
    for (int32_t id : {5, -1}) {
        const auto& sites = saves[0].at(id);
        ASSERT_EQ(sites.size(), 4u);
        for (const auto& [cell, g] : sites) {
            // Inserting reports false for a general seen before, so a general placed twice is
            // caught both within one troop and across the two.
            EXPECT_TRUE(used.insert(g).second) << "general " << g << " in two troops";
            EXPECT_FALSE(g >= 2 && g <= 5) << "general " << g << " belongs to the locked troop";
        }
    }
    EXPECT_EQ(*C().GetEmbattle(9), Sites({2, 3, 4, 5}));
    // Leaving drops the unsaved client troop.
    view->OnBack();
    Frames(3);
    // The save brought no new troop list from the server, so -1 is still a client troop and goes
    // with the screen, leaving 5 and 9.
    EXPECT_EQ(C().SelfTeam().size(), 2u);
}

}  // namespace
}  // namespace qx::features::clanwar::test
