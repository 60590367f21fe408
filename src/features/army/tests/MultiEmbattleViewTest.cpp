// The multi-team editor from its content templates, opened through its opener: where a tapped
// general goes, the cell chain and drag and drop, hiding the other teams' generals, adding teams,
// the save and its filter, list mode, the lock, and the dev drill's save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/army/embattle/MultiEmbattleView.h"
#include "features/army/embattle/TeamRules.h"
#include "features/army/tests/ArmyFixture.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::army::test {
namespace {

using Cells = OrderedMap<int32_t, int32_t>;
using View = MultiEmbattleView;

Cells Row(std::initializer_list<int32_t> generals) {
    Cells out;
    int32_t cell = 0;
    for (int32_t g : generals) out.insert_or_assign(cell++, g);
    return out;
}

TEST(TeamRulesTest, AGeneralTakesTheFirstFreeCellOfHisRowElseAnyFreeCell) {
    struct Case {
        Cells cells;
        int32_t maxSum, soldierType, want;
    };
    const Case cases[] = {
        {Row({0, 0, 0, 0, 0, 0}), 5, 5, 3},
        {Row({0, 0, 0, 0, 0, 0}), 5, 1, 0},
        {Row({0, 0, 0, 0, 0, 0}), 5, 3, 0},
        {Row({0, 0, 0, 0, 0, 0}), 5, 6, 3},
        {Row({1, 2, 3, 0, 0, 0}), 5, 2, 3},
        {Row({1, 0, 3, 0, 0, 0}), 5, 2, 1},
        {Row({0, 0, 0, 4, 5, 0}), 5, 4, 5},
        {Row({0, 0, 0, 4, 5, 6}), 5, 4, 0},
        // Five placed of five: refused though a cell is free.
        {Row({1, 2, 3, 4, 5, 0}), 5, 1, -1},
        {Row({1, 2, 3, 4, 5, 6}), 6, 1, -1},
        // Types outside 1-6 fall in a row by the truncating division, else any free cell.
        {Row({0, 0, 0, 0, 0, 0}), 5, 0, 0},
        {Row({0, 0, 0, 0, 0, 0}), 5, 9, 0},
        {Cells{}, 5, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(teams::EmptyCellFor(c.cells, c.maxSum, c.soldierType), c.want)
            << "type " << c.soldierType << " max " << c.maxSum;
    // The map's own order decides among free cells.
    Cells backwards;
    for (int32_t cell : {5, 4, 3, 2, 1, 0}) backwards.insert_or_assign(cell, 0);
    EXPECT_EQ(teams::EmptyCellFor(backwards, 5, 1), 2);
}

TEST(TeamRulesTest, EqualityButtonsAndNewIds) {
    const std::vector<int32_t> empty, ab{1, 2}, ba{2, 1}, aa{1, 1}, abc{1, 2, 3};
    struct ListCase {
        const std::vector<int32_t>*a, *b;
        bool same;
    };
    const ListCase lists[] = {{nullptr, nullptr, true}, {&empty, &empty, true},
                              {nullptr, &empty, false}, {&empty, nullptr, false},
                              {&ab, &ba, true},         {&ab, &abc, false},
                              {&ab, &aa, false}};
    for (const auto& c : lists) EXPECT_EQ(teams::SameList(c.a, c.b), c.same);
    const Cells x = Row({1, 0, 2}), y = Row({1, 0, 2}), z = Row({1, 2, 0}), shorter = Row({1, 0});
    EXPECT_TRUE(teams::SameCells(nullptr, nullptr));
    EXPECT_TRUE(teams::SameCells(&x, &y));
    EXPECT_FALSE(teams::SameCells(&x, &z));
    EXPECT_FALSE(teams::SameCells(&x, &shorter));
    EXPECT_FALSE(teams::SameCells(&x, nullptr));

    struct IdCase {
        std::vector<int32_t> ids;
        int32_t next;
    };
    for (const auto& c : std::vector<IdCase>{{{}, 1}, {{1, 2, 3}, 4}, {{-3, 0}, 1}, {{7, 2}, 8}})
        EXPECT_EQ(teams::NextTeamId(c.ids), c.next);

    struct ButtonCase {
        int32_t teams, maxTroop;
        teams::AddTeamButtons want;
    };
    const ButtonCase buttons[] = {{0, 5, {true, false}},  {3, 5, {true, false}},
                                  {4, 5, {false, true}},  {5, 5, {false, false}},
                                  {3, 3, {false, false}}, {6, 5, {false, false}}};
    for (const auto& c : buttons)
        EXPECT_EQ(teams::AddButtonsFor(c.teams, c.maxTroop), c.want)
            << c.teams << "/" << c.maxTroop;
}

class MultiEmbattleViewTest : public ArmyFixture {
  protected:
    engine::Ref<View> view;
    std::vector<std::pair<int32_t, Cells>> dictUpdates;
    std::vector<std::pair<int32_t, bool>> selects;
    std::vector<std::pair<int32_t, int32_t>> errors;
    std::vector<int32_t> selectedTeams;
    OrderedMap<int32_t, TeamCells> savedCells;
    OrderedMap<int32_t, std::vector<int32_t>> savedLists;
    int saves = 0;

    void SetUp() override {
        ArmyFixture::SetUp();
        for (int32_t id : {68051, 68052, 68099, 68118, 68998})
            loader->Add(id, uitest::ContentTemplate(id));
    }

    MultiEmbattleCallbacks Callbacks() {
        MultiEmbattleCallbacks cb;
        cb.onValidSaveEmbattle = [](IMultiEmbattleTeam& t) { return t.GeneralSum() > 0; };
        cb.onUpdateDictEmbattle = [this](IMultiEmbattleTeam& t, const Cells& cells) {
            dictUpdates.emplace_back(t.TeamId(), cells);
        };
        cb.onSelectGeneral = [this](const GeneralCardRef& card, bool selected) {
            if (card) selects.emplace_back(card->GeneralId(), selected);
        };
        cb.onErrorAddGeneral = [this](int32_t team, int32_t general) {
            errors.emplace_back(team, general);
        };
        cb.onSelectedEmbattle = [this](IMultiEmbattleTeam& t) {
            selectedTeams.push_back(t.TeamId());
        };
        cb.onSaveEmbattles = [this](const OrderedMap<int32_t, TeamCells>& out) {
            ++saves;
            savedCells = out;
        };
        cb.onSave = [this](const OrderedMap<int32_t, std::vector<int32_t>>& out) {
            ++saves;
            savedLists = out;
        };
        return cb;
    }

    // Opens the screen; `ready` sets it up as an opener would.
    void OpenEditor(int32_t screen, std::function<void(IMultiEmbattleEditor&)> ready) {
        auto opener = QXServices::Instance().GetService<IMultiEmbattleEditorOpener>();
        ASSERT_TRUE(opener);
        opener->Open(screen, std::move(ready));
        ::qx::testing::StepUntil(
            [&] {
                view = SceneMgr::Instance().Get<View>(screen);
                return static_cast<bool>(view);
            },
            30, scenetest::kFrame);
        Frames(5);
        ASSERT_TRUE(view);
    }
    void OpenCells(int32_t screen, OrderedMap<int32_t, TeamCells> teams, int32_t selected = 1) {
        OpenEditor(screen, [this, teams, selected](IMultiEmbattleEditor& e) {
            e.SetCallbacks(Callbacks());
            e.InitCells(teams, selected);
        });
    }
    void Click(const std::string& target) {
        auto touch = widgets::SimulatedInput::Click("#" + target);
        EXPECT_TRUE(touch) << target << ": " << touch.blockedBy;
        Frames(1);
    }
    Cells CellsNow() {
        Cells out;
        for (int32_t i = 0; i < View::kCellCount; ++i)
            out.insert_or_assign(i, view->CellAt(i)->General()->GeneralId());
        return out;
    }
    bool Listed(int32_t general) {
        auto slot = view->Card(general);
        return slot && slot->gameObject().activeSelf();
    }
};

// Each of the editor's screens has a close of its own that leaves it as the back key does,
// saving nothing.
TEST_F(MultiEmbattleViewTest, EachEditorScreensCloseLeavesItWithoutSaving) {
    for (int32_t screen : {68051, 68052, 68099, 68118}) {
        SCOPED_TRACE(screen);
        OpenEditor(screen, [this](IMultiEmbattleEditor& e) { e.SetCallbacks(Callbacks()); });
        Click("editor-close");
        Frames(10);
        EXPECT_FALSE(Stack().Get<View>(screen));
        EXPECT_EQ(saves, 0);
    }
}

// The tournaments' and the escort's editors write a team's count into 4, its power into 5 and
// (the finals) a caption into 6: the power reads after the word that says what it is, and the
// screen's title, its largest text, is no number.
TEST_F(MultiEmbattleViewTest, TheCellEditorsTitleIsWordsAndTheirPowerIsCaptioned) {
    for (int32_t screen : {68052, 68099, 68118}) {
        SCOPED_TRACE(screen);
        OpenEditor(screen, [this](IMultiEmbattleEditor& e) { e.SetCallbacks(Callbacks()); });
        ASSERT_TRUE(view);
        auto& t = *view->RefData();
        for (auto [id, text] : {std::pair{4, "Generals: 0/5"}, {5, "0"}, {6, "Formations"}})
            if (t.Exist(id)) QXRefDataExtension::SetText(t, id, text);
        Frames(2);
        const auto parts = layouttest::ShownParts(view->gameObject());
        const layouttest::Part* power = nullptr;
        const layouttest::Part* largest = nullptr;
        int largestSize = 0;
        for (const auto& p : parts) {
            if (!p.label) continue;
            auto label = p.go->GetComponent<widgets::Label>();
            if (label.Get() == t.GetEngineElement<widgets::Label>(5).Get()) power = &p;
            if (label->finalFontSize() > largestSize) {
                largestSize = label->finalFontSize();
                largest = &p;
            }
        }
        ASSERT_TRUE(power && largest);
        EXPECT_NE(largest->go->GetComponent<widgets::Label>()->processedText(), "0");
        bool captioned = false;
        for (const auto& p : parts)
            if (p.label && p.go != power->go && p.box.x1 <= power->box.x0 &&
                power->box.x0 - p.box.x1 < 16 &&
                std::abs((p.box.y0 + p.box.y1) - (power->box.y0 + power->box.y1)) < 8)
                captioned = p.go->GetComponent<widgets::Label>()->processedText() == "Power";
        EXPECT_TRUE(captioned) << "the power at " << power->box.Text();
        Click("editor-close");
        Frames(10);
    }
}

TEST_F(MultiEmbattleViewTest, TappedGeneralsFillTheirRowAndTheCellChainReportsEveryChange) {
    Mirror({{1, 1, 500}, {2, 5, 400}, {3, 2, 300}, {4, 4, 200}, {5, 3, 100}, {6, 6, 50}});
    auto team = View::DefaultEmbattleDict();
    OpenCells(68052, {{1, team}});
    ASSERT_TRUE(view->Current());
    EXPECT_EQ(view->Current()->id, 1);
    auto title =
        view->RefData()->GetEngineElement<widgets::Label>(View::TitleSlot(*view->RefData()));
    EXPECT_EQ(title->text(), "Teams");

    struct Step {
        int32_t general;
        int32_t cell;  // -1: refused
    };
    // Types 5, 1, 2, 4, 3 go to their rows; the team then holds five and refuses the sixth.
    const Step steps[] = {{2, 3}, {1, 0}, {3, 1}, {4, 4}, {5, 2}, {6, -1}};
    for (const auto& s : steps) {
        dictUpdates.clear();
        Click("general-" + std::to_string(s.general));
        if (s.cell < 0) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], std::make_pair(1, s.general));
            EXPECT_TRUE(dictUpdates.empty());
            continue;
        }
        // The caller's own map follows at once; the placement reports through the cell and again
        // when the team's write ends.
        EXPECT_EQ(team->at(s.cell), s.general);
        EXPECT_EQ(view->CellAt(s.cell)->General()->GeneralId(), s.general);
        EXPECT_EQ(dictUpdates.size(), 2u);
        EXPECT_EQ(selects.back(), std::make_pair(s.general, true));
    }
    EXPECT_EQ(view->Current()->GeneralSum(), 5);
    EXPECT_EQ(view->Current()->FightOp(), 500 + 400 + 300 + 200 + 100);
    // A placed general shows his card on the cell; the free cell takes drops, the full ones not.
    auto onCell = view->CellAt(3)->General()->item;
    ASSERT_TRUE(onCell);
    EXPECT_EQ(onCell->GeneralId(), 2);
    EXPECT_TRUE(view->CellAt(5)->ColliderEnabled());
    EXPECT_FALSE(view->CellAt(3)->ColliderEnabled());

    // Tapping a general on his cell sends him back to the list.
    selects.clear();
    Click("site-3");
    EXPECT_EQ(team->at(3), 0);
    EXPECT_EQ(selects, (std::vector<std::pair<int32_t, bool>>{{2, false}}));
    EXPECT_FALSE(view->CellAt(3)->General()->item->gameObject().activeSelf());
    EXPECT_TRUE(view->CellAt(3)->ColliderEnabled());
    // A general of the team tapped again in the list stays where he is.
    errors.clear();
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);  // not a double click
    Click("general-1");
    EXPECT_EQ(errors, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    EXPECT_EQ(team->at(0), 1);
}

TEST_F(MultiEmbattleViewTest, AnEmptyCellTappedIsLitAndTakesTheNextGeneral) {
    Mirror({{1, 1}, {2, 1}, {3, 1}});
    auto team = View::DefaultEmbattleDict();
    OpenEditor(68052, [this, team](IMultiEmbattleEditor& e) {
        e.SetCallbacks(Callbacks());
        e.InitCells({{1, team}}, 1);
    });
    view->Current()->maxSum = 2;
    auto shown = [this](int32_t element) {
        return view->RefData()
            ->GetEngineElement<widgets::Label>(element)
            ->gameObject()
            .activeSelf();
    };
    // A foot soldier would go to cell 0; the tapped back-row cell takes him.
    Click("cell-4");
    EXPECT_EQ(view->PickedCell(), 4);
    EXPECT_TRUE(view->CellAt(4)->Lit());
    EXPECT_TRUE(shown(View::kPickHint));
    Click("general-1");
    EXPECT_EQ(team->at(4), 1);
    EXPECT_EQ(view->PickedCell(), -1);
    EXPECT_FALSE(view->CellAt(4)->Lit());
    EXPECT_FALSE(shown(View::kPickHint));
    // A second tap puts the pick out; the next general then takes his row's first free cell.
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);  // not a double click
    view->OnClickCell(2);
    view->OnClickCell(2);
    EXPECT_EQ(view->PickedCell(), -1);
    Click("general-2");
    EXPECT_EQ(team->at(0), 2);
    // A full team says so; a general taken off lets the lit cell take the next one.
    view->OnClickCell(5);
    EXPECT_TRUE(shown(View::kFullHint));
    Click("site-0");
    EXPECT_FALSE(shown(View::kFullHint));
    EXPECT_TRUE(shown(View::kPickHint));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    Click("general-3");
    EXPECT_EQ(team->at(5), 3);
    // A held cell takes no pick.
    view->OnClickCell(4);
    EXPECT_EQ(view->PickedCell(), -1);
}

TEST_F(MultiEmbattleViewTest, DragAndDropMovesAndSwapsGeneralsAndTheMapFollows) {
    Mirror({{1, 1}, {2, 1}});
    auto team = View::DefaultEmbattleDict();
    (*team)[0] = 1;
    (*team)[1] = 2;
    OpenCells(68052, {{1, team}});
    EXPECT_EQ(CellsNow(), Row({1, 2, 0, 0, 0, 0}));
    dictUpdates.clear();
    auto moved = widgets::SimulatedInput::DragTo("#site-0", "#cell-4");
    EXPECT_TRUE(moved) << moved.blockedBy;
    Frames(3);
    EXPECT_EQ(*team, Row({0, 2, 0, 0, 1, 0}));
    EXPECT_EQ(CellsNow(), *team);
    EXPECT_EQ(dictUpdates.size(), 2u);
    auto swapped = widgets::SimulatedInput::DragTo("#site-4", "#site-1");
    EXPECT_TRUE(swapped) << swapped.blockedBy;
    Frames(3);
    EXPECT_EQ(*team, Row({0, 1, 0, 0, 2, 0}));
    EXPECT_EQ(CellsNow(), *team);
}

TEST_F(MultiEmbattleViewTest, SelectingATeamHidesTheOthersGeneralsAndShowsItsCells) {
    Mirror({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    auto one = View::DefaultEmbattleDict(), two = View::DefaultEmbattleDict();
    (*one)[0] = 1;
    (*two)[3] = 4;
    (*two)[1] = 2;
    OpenCells(68052, {{1, one}, {2, two}}, 2);
    EXPECT_EQ(view->Current()->id, 2);
    EXPECT_EQ(selectedTeams, std::vector<int32_t>{2});
    EXPECT_EQ(CellsNow(), Row({0, 2, 0, 4, 0, 0}));
    EXPECT_FALSE(Listed(1));
    for (int32_t id : {2, 3, 4}) EXPECT_TRUE(Listed(id)) << id;

    selects.clear();
    Click("team-1");
    EXPECT_EQ(view->Current()->id, 1);
    EXPECT_EQ(CellsNow(), Row({1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Listed(1));
    EXPECT_FALSE(Listed(2));
    EXPECT_FALSE(Listed(4));
    EXPECT_TRUE(Listed(3));
    // Selected: in this team or, with the others hidden, in another.
    for (const auto& [general, selected] : selects) EXPECT_EQ(selected, general != 3) << general;
    // A missing id selects the first team.
    view->Select(9);
    EXPECT_EQ(view->Current()->id, 1);
}

// An opener that hides a selected general's card (as the tournaments do) has the card's place in
// the list go with it, and come back when the general leaves his cell.
TEST_F(MultiEmbattleViewTest, ACardItsOpenerHidesTakesItsListPlaceAlong) {
    Mirror({{1, 1}, {2, 2}});
    auto team = View::DefaultEmbattleDict();
    OpenEditor(68052, [&](IMultiEmbattleEditor& e) {
        auto cb = Callbacks();
        cb.onSelectGeneral = [](const GeneralCardRef& card, bool selected) {
            if (card) card->gameObject().SetActive(!selected);
        };
        e.SetCallbacks(cb);
        e.InitCells({{1, team}}, 1);
    });
    Frames(5);
    ASSERT_TRUE(view->Card(1) && view->Card(1)->Card());
    Click("general-1");
    EXPECT_EQ(*team, Row({1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Listed(1));
    EXPECT_TRUE(Listed(2));
    // The one left moves up to the first place.
    EXPECT_EQ(view->Card(2)->transform().localPosition(),
              view->Card(1)->transform().localPosition());
    Click("site-0");
    EXPECT_EQ(*team, Row({0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Listed(1));
    EXPECT_TRUE(view->Card(1)->Card()->gameObject().activeSelf());
}

// A team chosen as the editor opens, before the cards are in: each card, once it arrives, is told
// whether its general stands in a team, so one the opener hides is not listed beside his cell.
TEST_F(MultiEmbattleViewTest, CardsArrivingAfterTheFirstChoiceAreToldTheirState) {
    Mirror({{1, 1}, {2, 2}, {3, 3}});
    auto one = View::DefaultEmbattleDict(), two = View::DefaultEmbattleDict();
    (*one)[0] = 1;
    (*two)[1] = 2;
    std::vector<std::pair<int32_t, bool>> told;
    OpenEditor(68118, [&](IMultiEmbattleEditor& e) {
        auto cb = Callbacks();
        cb.onSelectGeneral = [&told](const GeneralCardRef& card, bool selected) {
            if (!card) return;
            told.emplace_back(card->GeneralId(), selected);
            card->gameObject().SetActive(!selected);
        };
        e.SetCallbacks(cb);
        e.InitCells({{1, one}, {2, two}}, 1);
    });
    Frames(5);
    // 1 stands on team 1's cell, 2 in the other team (hidden by the editor), 3 in none.
    for (auto [general, listed] : {std::pair{1, false}, {2, false}, {3, true}})
        EXPECT_EQ(Listed(general), listed) << general;
    EXPECT_NE(std::find(told.begin(), told.end(), std::make_pair(1, true)), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), std::make_pair(3, false)), told.end());
    Click("team-2");
    for (auto [general, listed] : {std::pair{1, false}, {2, false}, {3, true}})
        EXPECT_EQ(Listed(general), listed) << general;
}

// A team that its opener names when it is made keeps that name while it is chosen and filled;
// a team left unnamed shows its id.
TEST_F(MultiEmbattleViewTest, ATeamKeepsTheNameItsOpenerGaveIt) {
    Mirror({{1, 1}});
    auto one = View::DefaultEmbattleDict(), two = View::DefaultEmbattleDict();
    OpenEditor(68052, [&](IMultiEmbattleEditor& e) {
        auto cb = Callbacks();
        cb.onInitEmbattle = [](IMultiEmbattleTeam& t) {
            auto* item = dynamic_cast<MultiEmbattleItem*>(&t);
            if (item && item->id == 1 && item->RefData())
                QXRefDataExtension::SetText(*item->RefData(), MultiEmbattleItem::kName, "Final");
        };
        e.SetCallbacks(cb);
        e.InitCells({{1, one}, {2, two}}, 2);
    });
    auto name = [&] {
        return QXRefDataExtension::GetText(*view->Current()->RefData(), MultiEmbattleItem::kName);
    };
    EXPECT_EQ(name(), "2");
    Click("team-1");
    EXPECT_EQ(name(), "Final");
    Click("general-1");
    EXPECT_EQ(one->at(0), 1);
    EXPECT_EQ(name(), "Final");
}

// The escort's teams read as tabs: the chosen one's toggle is on and the others' off, pressed
// again it stays chosen and selects nothing anew, another pressed (or one added) takes the choice.
TEST_F(MultiEmbattleViewTest, TheChosenTeamReadsAsChosenAsATabDoes) {
    Mirror({{1, 1}});
    OpenEditor(68118, [this](IMultiEmbattleEditor& e) {
        e.SetMaxTroopSum(3);
        e.SetCallbacks(Callbacks());
        e.InitCells({{1, View::DefaultEmbattleDict()}, {2, View::DefaultEmbattleDict()}}, 2);
    });
    auto chosen = [&] {
        std::vector<int32_t> on;
        for (const auto& team : view->Teams()) {
            auto toggle = team ? team->gameObject().GetComponent<widgets::Toggle>()
                               : engine::Ref<widgets::Toggle>();
            EXPECT_TRUE(toggle) << "a team item without its toggle";
            if (toggle && team->gameObject().activeSelf() && toggle->value())
                on.push_back(team->id);
        }
        return on;
    };
    EXPECT_EQ(chosen(), std::vector<int32_t>{2});
    Click("team-1");
    EXPECT_EQ(chosen(), std::vector<int32_t>{1});
    EXPECT_EQ(view->Current()->id, 1);
    EXPECT_EQ(selectedTeams, (std::vector<int32_t>{2, 1}));
    Click("team-1");
    EXPECT_EQ(chosen(), std::vector<int32_t>{1});
    EXPECT_EQ(selectedTeams.size(), 2u);
    Click("add-team-low");
    EXPECT_EQ(view->Current()->id, 3);
    EXPECT_EQ(chosen(), std::vector<int32_t>{3});
}

TEST_F(MultiEmbattleViewTest, AddingTeamsFollowsTheButtonsAndSelectsTheNewTeam) {
    Mirror({{1, 1}});
    std::vector<std::pair<int32_t, size_t>> added;
    OrderedMap<int32_t, TeamCells> teams;
    for (int32_t id : {1, 2, 3}) teams.insert_or_assign(id, View::DefaultEmbattleDict());
    OpenEditor(68052, [&](IMultiEmbattleEditor& e) {
        auto cb = Callbacks();
        cb.onAddTroop = [&](int32_t id, const TeamCells& cells) {
            added.emplace_back(id, cells->size());
        };
        e.SetCallbacks(cb);
        e.InitCells(teams, 1);
    });
    EXPECT_TRUE(view->AddButtonShown(View::kAddLower));
    EXPECT_FALSE(view->AddButtonShown(View::kAddUpper));
    Click("add-team-low");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], std::make_pair(4, size_t{6}));
    EXPECT_EQ(view->Current()->id, 4);
    EXPECT_EQ(CellsNow(), Row({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(view->Teams().size(), 4u);
    EXPECT_FALSE(view->AddButtonShown(View::kAddLower));
    EXPECT_TRUE(view->AddButtonShown(View::kAddUpper));
    Click("add-team");
    EXPECT_EQ(view->Current()->id, 5);
    EXPECT_FALSE(view->AddButtonShown(View::kAddLower));
    EXPECT_FALSE(view->AddButtonShown(View::kAddUpper));
    // At the most teams another add does nothing.
    view->OnAddTroop();
    EXPECT_EQ(added.size(), 2u);
    EXPECT_EQ(view->Teams().size(), 5u);
}

TEST_F(MultiEmbattleViewTest, SaveHandsBackValidTeamsAndTheFilterComparesWithWhatWasGiven) {
    Mirror({{1, 1}, {2, 2}, {3, 4}});
    auto cellsOf = [](std::initializer_list<int32_t> g) { return std::make_shared<Cells>(Row(g)); };
    // 68052 saves every valid team, in team order; an empty team is not valid here. Team 3
    // takes a general first, as Save waits for a change.
    OpenCells(68052,
              {{3, cellsOf({1, 0, 0, 0, 0, 0})},
               {1, cellsOf({0, 0, 0, 0, 0, 0})},
               {2, cellsOf({0, 2, 0, 0, 0, 0})}},
              3);
    Click("general-3");
    Click("save");
    ASSERT_EQ(saves, 1);
    ASSERT_EQ(savedCells.size(), 2u);
    EXPECT_EQ(savedCells.begin()->first, 3);
    EXPECT_EQ(std::next(savedCells.begin())->first, 2);
    EXPECT_EQ(*savedCells.at(3), Row({1, 0, 0, 3, 0, 0}));
    EXPECT_TRUE(Stack().Get<View>(68052)) << "the editor stays open";
    Stack().ClearAll();
    Frames();

    // 68118 hands back only the teams that changed since the opener gave them.
    auto kept = cellsOf({1, 0, 0, 0, 0, 0}), edited = cellsOf({0, 2, 0, 0, 0, 0});
    OpenCells(68118, {{1, kept}, {2, edited}}, 2);
    Click("general-3");
    EXPECT_EQ(edited->at(3), 3);
    Click("save");
    ASSERT_EQ(saves, 2);
    ASSERT_EQ(savedCells.size(), 1u);
    EXPECT_EQ(savedCells.begin()->first, 2);
    EXPECT_EQ(savedCells.at(2), edited) << "the team's own map goes back";
}

// Save shows greyed and takes no touch while the teams are as last saved (or as first given):
// an edit wakes it, undoing the edit greys it again, and a save greys it until the next change.
// An opener's later Init (a fill, the server's answer) is measured against the save, not itself.
TEST_F(MultiEmbattleViewTest, SaveWaitsForAChangeAndGreysOnceSaved) {
    Mirror({{1, 1}, {2, 2}, {3, 4}});
    for (int32_t screen : {68052, 68051}) {
        SCOPED_TRACE(screen);
        saves = 0;
        const bool cells = screen == 68052;
        auto team = View::DefaultEmbattleDict();
        auto list = std::make_shared<std::vector<int32_t>>();
        OpenEditor(screen, [&](IMultiEmbattleEditor& e) {
            e.SetCallbacks(Callbacks());
            if (cells)
                e.InitCells({{1, team}}, 1);
            else
                e.InitLists({{1, list}}, 1);
        });
        auto table = view->RefData();
        auto button = table->GetEngineElementSceneObject(View::kSaveButton);
        ASSERT_TRUE(button);
        const auto normal = table->GetEngineElement<widgets::Label>(View::kTitle)->color();
        auto caption = button->GetComponentsInChildren<widgets::Label>(true);
        ASSERT_FALSE(caption.empty());
        auto shows = [&](bool enabled) {
            EXPECT_TRUE(button->activeInHierarchy());
            EXPECT_EQ(button->GetComponent<widgets::BoxCollider>()->enabled(), enabled);
            EXPECT_EQ(caption.front()->color() == normal, enabled);
            EXPECT_EQ(view->Unsaved(), enabled);
        };
        struct Step {
            const char* what;
            std::function<void()> act;
            bool enabled;
            int saves;
        };
        const Step steps[] = {
            {"opened", [] {}, false, 0},
            {"a press on it", [] { EXPECT_FALSE(widgets::SimulatedInput::Click("#save")); }, false,
             0},
            {"a general taken on", [&] { Click("general-1"); }, true, 0},
            {"the same general taken off",
             [&] {
                 if (cells)
                     Click("site-0");
                 else {
                     // A second tap at once on the same card counts as a double tap.
                     Frames(20);
                     Click("general-1");
                 }
             },
             false, 0},
            {"another taken on", [&] { Click("general-2"); }, true, 0},
            {"saved", [&] { Click("save"); }, false, 1},
            {"the opener inits the saved teams again",
             [&] {
                 if (cells)
                     view->InitCells({{1, team}}, 1);
                 else
                     view->InitLists({{1, list}}, 1);
                 Frames(1);
             },
             false, 1},
            {"the opener fills the team and inits it",
             [&] {
                 if (cells) {
                     (*team)[3] = 3;
                     view->InitCells({{1, team}}, 1);
                 } else {
                     list->push_back(3);
                     view->InitLists({{1, list}}, 1);
                 }
                 Frames(1);
             },
             true, 1},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            shows(step.enabled);
            EXPECT_EQ(saves, step.saves);
        }
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(MultiEmbattleViewTest, ListModeTogglesGeneralsAndSavesCopies) {
    Mirror({{1, 1}, {2, 2}, {3, 3}});
    auto first = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1});
    auto second = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{2});
    std::vector<size_t> updates;
    OpenEditor(68051, [&](IMultiEmbattleEditor& e) {
        auto cb = Callbacks();
        cb.onUpdateEmbattle = [&](IMultiEmbattleTeam&, const std::vector<int32_t>& l) {
            updates.push_back(l.size());
        };
        e.SetCallbacks(cb);
        e.InitLists({{1, first}, {2, second}}, 1);
    });
    EXPECT_FALSE(view->CellAt(0)) << "list mode has no cells";
    EXPECT_FALSE(Listed(2));
    Click("general-3");
    EXPECT_EQ(*first, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(selects.back(), std::make_pair(3, true));
    Click("general-1");
    EXPECT_EQ(*first, (std::vector<int32_t>{3}));
    EXPECT_EQ(selects.back(), std::make_pair(1, false));
    EXPECT_EQ(updates, (std::vector<size_t>{2, 1}));
    Click("save");
    ASSERT_EQ(savedLists.size(), 2u);
    EXPECT_EQ(savedLists.at(1), (std::vector<int32_t>{3}));
    first->push_back(9);
    EXPECT_EQ(savedLists.at(1).size(), 1u) << "the save hands copies";
}

TEST_F(MultiEmbattleViewTest, AFullListRefusesAndTheLockStopsEveryEdit) {
    Mirror({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    auto full = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2, 3, 4, 5});
    OpenEditor(68051, [&](IMultiEmbattleEditor& e) {
        e.SetCallbacks(Callbacks());
        e.InitLists({{1, full}}, 1);
    });
    Click("general-6");
    EXPECT_EQ(errors, (std::vector<std::pair<int32_t, int32_t>>{{1, 6}}));
    EXPECT_EQ(full->size(), 5u);
    Stack().ClearAll();
    Frames();

    auto team = View::DefaultEmbattleDict();
    (*team)[0] = 1;
    OpenCells(68052, {{1, team}});
    view->SetLock(true);
    EXPECT_TRUE(view->IsLock());
    EXPECT_FALSE(view->CellAt(0)->General()->ColliderEnabled());
    EXPECT_FALSE(view->CellAt(1)->ColliderEnabled());
    view->onClickRightGeneral(*view->Card(2));
    EXPECT_EQ(*team, Row({1, 0, 0, 0, 0, 0}));
    // The locked editor's cards look so and take no touches.
    auto card = view->Card(2);
    auto box = card->gameObject().GetComponent<widgets::BoxCollider>();
    auto look = card->gameObject().GetComponent<widgets::Widget>();
    ASSERT_TRUE(box && look);
    EXPECT_FALSE(box->enabled());
    EXPECT_LT(look->alpha(), 1.0f);
    EXPECT_FALSE(widgets::SimulatedInput::Click("#general-2"));
    view->SetLock(false);
    EXPECT_TRUE(view->CellAt(0)->General()->ColliderEnabled());
    EXPECT_TRUE(view->CellAt(1)->ColliderEnabled());
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(look->alpha(), 1.0f);
    Click("general-2");
    EXPECT_EQ(*team, Row({1, 2, 0, 0, 0, 0}));
}

// An opener that leaves the one-key or the dismiss-all hook unset gets that button greyed and
// deaf; set, it answers.
TEST_F(MultiEmbattleViewTest, OneKeyAndDismissShowDisabledWithoutTheirHooks) {
    Mirror({{1, 1}});
    struct Case {
        bool oneKey, dismiss;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.oneKey) + "/" + std::to_string(c.dismiss));
        int oneKeys = 0, dismissed = 0;
        OpenEditor(68052, [&](IMultiEmbattleEditor& e) {
            auto cb = Callbacks();
            if (c.oneKey)
                cb.onOneKey = [&](const OrderedMap<int32_t, GeneralRecord>&) { ++oneKeys; };
            if (c.dismiss) cb.onOneDismiss = [&] { ++dismissed; };
            e.SetCallbacks(cb);
            e.InitCells({{1, View::DefaultEmbattleDict()}}, 1);
        });
        auto table = view->RefData();
        const auto normal = table->GetEngineElement<widgets::Label>(View::kTitle)->color();
        for (const auto& [id, hooked] : {std::pair{View::kOneKeyButton, c.oneKey},
                                         std::pair{View::kDismissButton, c.dismiss}}) {
            auto button = table->GetEngineElementSceneObject(id);
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->activeInHierarchy());
            EXPECT_EQ(button->GetComponent<widgets::BoxCollider>()->enabled(), hooked) << id;
            auto caption = button->GetComponentsInChildren<widgets::Label>(true);
            ASSERT_FALSE(caption.empty());
            EXPECT_EQ(caption.front()->color() == normal, hooked) << id;
        }
        EXPECT_EQ(static_cast<bool>(widgets::SimulatedInput::Click("#one-key")), c.oneKey);
        EXPECT_EQ(static_cast<bool>(widgets::SimulatedInput::Click("#dismiss")), c.dismiss);
        Frames(1);
        EXPECT_EQ(oneKeys, c.oneKey ? 1 : 0);
        EXPECT_EQ(dismissed, c.dismiss ? 1 : 0);
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(MultiEmbattleViewTest, OnlyRecruitedGeneralsOfTheKindAreListedAndOneKeyGetsThem) {
    auto list = std::make_shared<GeneralMgr::RecordList>();
    list->push_back(General({1, 1}));
    auto away = General({2, 1});
    away->set_State(1);
    list->push_back(away);
    auto child = General({3, 1});
    child->set_GeneralType(1);
    list->push_back(child);
    list->push_back(General({4, 2}));
    GeneralMgr::Instance().Init(list);
    std::vector<int32_t> oneKey;
    int dismissed = 0;
    OpenEditor(68052, [&](IMultiEmbattleEditor& e) {
        auto cb = Callbacks();
        cb.onOneKey = [&](const OrderedMap<int32_t, GeneralRecord>& valid) {
            for (const auto& [id, g] : valid) oneKey.push_back(id);
        };
        cb.onOneDismiss = [&] { ++dismissed; };
        e.SetCallbacks(cb);
        e.InitCells({{1, View::DefaultEmbattleDict()}}, 1);
    });
    Click("one-key");
    EXPECT_EQ(oneKey, (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(view->Card(1));
    EXPECT_FALSE(view->Card(2));
    EXPECT_FALSE(view->Card(3));
    Click("dismiss");
    EXPECT_EQ(dismissed, 1);
}

TEST_F(MultiEmbattleViewTest, TheDrillEditsTheCampaignPagesAndSavesThem) {
    Mirror({{1, 1}, {2, 4}});
    Saved(EmbattleType::PVE, {{0, 1}});
    SceneMgr::Instance().LoadAsync(TeamsDrillView::SceneId, nullptr, false, false);
    ::qx::testing::StepUntil(
        [&] {
            view = SceneMgr::Instance().Get<View>(TeamsDrillView::EditorId);
            return static_cast<bool>(view);
        },
        30, scenetest::kFrame);
    Frames(5);
    ASSERT_TRUE(view);
    EXPECT_EQ(CellsNow(), Row({1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Stack().Get<TeamsDrillView>(TeamsDrillView::SceneId));
    SentOf<msg::NewPlayerEmbattleRequest>();
    Click("general-2");
    Click("save");
    auto sent = SentOf<msg::NewPlayerEmbattleRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_Embattle_type(), EmbattleType::PVE);
    ASSERT_TRUE(sent[0]->get_General_site());
    EXPECT_EQ(*sent[0]->get_General_site(), (Cells{{0, 1}, {3, 2}}));
}

}  // namespace
}  // namespace qx::features::army::test
