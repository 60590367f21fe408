// The roster screen from its content template over the general mirror: which generals get a
// card where, the filters, what a click on each kind of card does, and the live moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "features/generals/list/GeneralListView.h"
#include "features/generals/prestige/PlayerPrestige.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/NewGeneralRequest.h"
#include "state/generals/GeneralSeams.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Screen = QXGeneralListView;

// Lets the marked tabs be compared whatever order they are found in. It sorts its own copy and
// leaves the caller's list alone.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
using A = ::qx::GeneralAttribute;
// The item of 1003's soul. The soul of 1006 uses the next id, so the two can be held in different
// amounts.
constexpr int32_t kSoulItem = 50001;

// Stands in for the service that opens a general's screens. It records the ids sent to the
// not-recruited screen, and its other two operations do nothing.
class NotOwnedScreens final : public IGeneralScreens {
  public:
    std::vector<int32_t> notOwned;
    void OpenNotOwned(const GeneralRecordPtr& g) override {
        notOwned.push_back(g->get_General_id());
    }
    void OpenInformation(const GeneralRecordPtr&, const std::vector<GeneralRecordPtr>&) override {}
    void QueueGeneralDialog(const GeneralRecordPtr&, int32_t, const std::string&, int8_t) override {
    }
};

// Each test fills the mirror and opens the roster through OpenRoster, then reads the screen's card
// maps through the helpers below.
class GeneralListViewTest : public GeneralsFixture {
  protected:
    std::shared_ptr<NotOwnedScreens> screens = std::make_shared<NotOwnedScreens>();
    engine::Ref<Screen> screen;

    void SetUp() override {
        GeneralsFixture::SetUp();
        QXServices::Instance().Regist<IGeneralScreens>(screens);
    }
    // 1001, 1002 recruited (soldier types 1 and 2); 1003 and 1006 visible, not recruited (1003's
    // soul complete, 1006 one short); 1004 not visible; 1005 an heir.
    void OpenRoster() {
        // Both souls need 10 items, so holding 10 completes the one of 1003 and holding 9 leaves
        // 1006 one short.
        BagHolds(kSoulItem, 10);
        BagHolds(kSoulItem + 1, 9);
        // After the id come state (0 is recruited), soldier type, faction, strength, visibility
        // and heir. The heir 1005 has the highest strength, 500, so it would head the list if
        // heirs were not left out.
        std::vector<GeneralShape> shapes = {
            {1001, 0, 1, 0, 300},    {1002, 0, 2, 1, 200},       {1003, 1, 1, 1},
            {1004, 1, 1, 0, 100, 0}, {1005, 0, 1, 0, 500, 1, 1}, {1006, 1, 2, 0}};
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (const auto& s : shapes) {
            auto g = General(s);
            if (s.id == 1003 || s.id == 1006) {
                auto soul = std::make_shared<msg::QX8_ResourceResponse>();
                soul->set_Type(1);
                soul->set_Resource_id(s.id == 1003 ? kSoulItem : kSoulItem + 1);
                soul->set_Num(10);
                g->set_ItemResource(soul);
            }
            list->push_back(g);
        }
        // The mirror has to be filled before the screen opens, because the first load takes its
        // generals from there.
        GeneralMgr::Instance().Init(list);
        screen = OpenScreen<Screen>(Screen::SceneId);
        ASSERT_TRUE(screen);
        Frames(6);
    }
    // A filter hides cards but keeps them in their map. The size of a map thus tells how many
    // cards exist, while this tells which of them are shown.
    std::set<int32_t> Shown(bool own) {
        std::set<int32_t> out;
        for (auto& [id, card] : own ? screen->ownGeneralList : screen->notOwnGeneralList)
            if (card && card->gameObject().activeSelf()) out.insert(id);
        return out;
    }
    bool Header() {
        return QXRefDataExtension::GetVisiable(*screen->RefData(), Screen::kNotOwnHeader);
    }
    // Finds a general's card in either section and gives the parent it hangs under, which shows
    // where the card was moved. Null if the general has no card.
    engine::Transform* GridOf(int32_t id) {
        for (auto* list : {&screen->ownGeneralList, &screen->notOwnGeneralList})
            if (auto it = list->find(id); it != list->end() && it->second)
                return it->second->transform().parent().Get();
        return nullptr;
    }
};

TEST_F(GeneralListViewTest, TheFullLoadCardsRecruitedAndVisibleGeneralsButNoHeirs) {
    OpenRoster();
    EXPECT_EQ(Shown(true), (std::set<int32_t>{1001, 1002}));
    EXPECT_EQ(Shown(false), (std::set<int32_t>{1003, 1006}));
    EXPECT_TRUE(Header());
    // The count of pending loads has to be back at zero, so the map sizes checked in this test are
    // final.
    EXPECT_EQ(screen->loadCount, 0) << "every card made arrived";
    auto own = screen->SortedCards(true);
    ASSERT_EQ(own.size(), 2u);
    // The strengths are 300 for 1001 and 200 for 1002.
    EXPECT_EQ(own[0]->GeneralId(), 1001) << "the stronger first";
    auto notOwn = screen->SortedCards(false);
    ASSERT_EQ(notOwn.size(), 2u);
    EXPECT_EQ(notOwn[0]->GeneralId(), 1003) << "the fuller soul first";
    // A full soul, 10 of 10 items, counts as 1000, which puts 1003 ahead of 1006 with its 9 of 10.
    EXPECT_EQ(notOwn[0]->GeneralSoulProgress(), 1000);
    // Cards in the roster look, listening to the mirror, clickable.
    EXPECT_EQ(own[0]->Mode(), QXGeneralCard::GeneralListMode);
    EXPECT_TRUE(own[0]->Registered());
    // A second full delivery makes no second card.
    screen->LoadGeneralList(GeneralMgr::Instance().AllGenerals());
    Frames(4);
    EXPECT_EQ(screen->ownGeneralList.size(), 2u);
    EXPECT_EQ(screen->loadCount, 0);
}

// The filters show the matching cards, and the soldier-type and faction rows mark the filter
// chosen (the faction's stays marked while it stays stored).
TEST_F(GeneralListViewTest, FiltersShowTheMatchingCardsAndTheAllFilterEveryCard) {
    OpenRoster();
    using Marked = std::vector<std::string>;
    // Before any click each row already has one mark: all soldier types and all clans.
    EXPECT_EQ(Sorted(uitest::MarkedTabs(screen->gameObject())), (Marked{"All", "AllClans"}));
    // Decides which handler a step calls. The same key means different things in two rows: 100 is
    // every type for Type but faction 0 for Clan.
    enum Row { Type, Clan, AllClans };
    // The field paged is the expected size of the cacheList, which in these steps equals the
    // number of recruited cards shown. The field none tells whether the note for an empty result
    // is up.
    struct Step {
        const char* why;
        Row row;
        int32_t key;
        std::set<int32_t> own, notOwn;
        bool header;
        size_t paged;
        Marked marked;
        bool none = false;
    };
    // The steps share one screen and build on each other, so their order matters. The third
    // repeats the key of the first, 101, yet shows only 1003, because faction 1 is still stored
    // from the second. Choosing every type with 100 clears the faction too, while choosing every
    // clan keeps the type. The header is expected only while no single faction is chosen, even
    // where a card not recruited is shown.
    const std::vector<Step> steps = {
        {"soldier type 1", Type, 101, {1001}, {1003}, true, 1, {"AllClans", "Soldier1"}},
        {"type 1 of faction 1", Clan, 101, {}, {1003}, false, 0, {"Clan1", "Soldier1"}},
        {"type 1 with the stored faction 1",
         Type,
         101,
         {},
         {1003},
         false,
         0,
         {"Clan1", "Soldier1"}},
        {"all: every card, so every clan",
         Type,
         100,
         {1001, 1002},
         {1003, 1006},
         true,
         2,
         {"All", "AllClans"}},
        {"type 2 of every clan", Type, 102, {1002}, {1006}, true, 1, {"AllClans", "Soldier2"}},
        {"faction 0 with type 2", Clan, 100, {}, {1006}, false, 0, {"Clan0", "Soldier2"}},
        {"faction 3 has none of type 2: the note says so",
         Clan,
         103,
         {},
         {},
         false,
         0,
         {"Clan3", "Soldier2"},
         true},
        {"every clan again, type 2 kept",
         AllClans,
         99,
         {1002},
         {1006},
         true,
         1,
         {"AllClans", "Soldier2"}},
        {"every clan with all types",
         Type,
         100,
         {1001, 1002},
         {1003, 1006},
         true,
         2,
         {"All", "AllClans"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        if (s.row == Clan)
            screen->OnClickSelectClan(s.key);
        else if (s.row == AllClans)
            screen->OnClickAllClans(s.key);
        else
            screen->OnFunction(s.key);
        EXPECT_EQ(Shown(true), s.own);
        EXPECT_EQ(Shown(false), s.notOwn);
        EXPECT_EQ(Header(), s.header);
        EXPECT_EQ(screen->cacheList.size(), s.paged);
        // Both rows are compared at once, so a mark left behind on the previous tab fails as well
        // as a missing one.
        EXPECT_EQ(Sorted(uitest::MarkedTabs(screen->gameObject())), s.marked);
        EXPECT_EQ(QXRefDataExtension::GetVisiable(*screen->RefData(), Screen::kNoneShown), s.none);
    }
}

// Pressed as a finger does, a filter tab takes the mark and keeps it: the toggle's own click
// does not undo what the filter marked.
TEST_F(GeneralListViewTest, ATouchedFilterTabStaysMarked) {
    OpenRoster();
    // The order switches between the two rows, and each tab is unmarked when its turn comes, so
    // every click has to move a mark.
    for (const char* tab : {"#filter-clan-1", "#filter-soldier-2", "#filter-clan-all",
                            "#filter-clan-0", "#filter-all"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(widgets::SimulatedInput::Click(tab));
        Frames(2);
        // Read after two frames, when both the filter and the toggle's own click have had their
        // turn.
        const auto marked = uitest::MarkedTabs(screen->gameObject());
        const auto name = widgets::SimulatedInput::Find(tab)->name();
        EXPECT_NE(std::find(marked.begin(), marked.end(), name), marked.end());
        EXPECT_EQ(marked.size(), 2u) << "one tab of each row";
    }
}

// The roster, a general's detail, a general not yet recruited and the biography each stand on a
// back of their own that fills the screen, however wide.
TEST_F(GeneralListViewTest, TheGeneralsScreensStandOnABackdropAtEveryWidth) {
    Mirror({{1001}, {1003, 1}});
    // Templates for two of the four screens opened in the loop; the loader must have them before
    // they are asked for.
    for (int32_t id : {160003, 97601}) loader->Add(id, uitest::ContentTemplate(id));
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}})
        for (int32_t id : {Screen::SceneId, 160002, 160003, 97601}) {
            SCOPED_TRACE(std::to_string(id) + " at " + std::to_string(w));
            // Set before the screen opens, so that it is laid out for this width from the start.
            engine::Screen::SetResolution(w, h);
            auto shown = OpenScreen<engine::Behaviour>(id);
            ASSERT_TRUE(shown);
            EXPECT_EQ(layouttest::ShortOfScreen(shown->gameObject(), "Backdrop"), "");
            // Clears the stack so that the next turn opens its screen on an empty one.
            Stack().ClearAll();
            Frames(3);
        }
    // The resolution is global and outlives the test, so it is put back for the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(GeneralListViewTest, ComingBackFromTheCachePressesTheAllFilterButton) {
    OpenRoster();
    // Coming back from the cache works through this button, so a layout without it must fail here
    // and not further down.
    auto all = screen->RefData()->ProbeEngineElement<QXUIEventTrigger>(Screen::kAllButton);
    ASSERT_TRUE(all) << "the layout's all filter is element 10";
    // Narrows the roster to soldier type 2 first. Otherwise the return to every card could not be
    // told from nothing having happened.
    screen->OnFunction(102);
    ASSERT_EQ(Shown(true), (std::set<int32_t>{1002}));
    ASSERT_EQ(Shown(false), (std::set<int32_t>{1006}));
    static_cast<IQXSceneViewer&>(*screen)._OnCachePop();
    EXPECT_EQ(Shown(true), (std::set<int32_t>{1001, 1002}));
    EXPECT_EQ(Shown(false), (std::set<int32_t>{1003, 1006}));
    EXPECT_TRUE(Header());
    EXPECT_EQ(screen->cacheList.size(), 2u);
    // The stored type is the key less 100: 102 had stored 2, and the button's 100 stores 0, which
    // is every type.
    EXPECT_EQ(screen->_currentSelectSoldiersType, 0) << "the button's own key, 100";
}

TEST_F(GeneralListViewTest, EachKindOfCardOpensOrRecruitsItsGeneral) {
    OpenRoster();
    (void)SentOf<msg::NewGeneralRequest>();
    // With 9 of 10 items the general can't be recruited yet, so the click opens its screen and
    // sends nothing.
    screen->OnClickGeneralItem(*screen->notOwnGeneralList.at(1006));
    EXPECT_EQ(screens->notOwned, (std::vector<int32_t>{1006})) << "one soul short: its screen";
    EXPECT_TRUE(SentOf<msg::NewGeneralRequest>().empty());

    // With 10 of 10 items the click sends the recruit request straight away. The later check that
    // notOwned still has one entry shows that no screen was opened for it.
    screen->OnClickGeneralItem(*screen->notOwnGeneralList.at(1003));
    auto sent = SentOf<msg::NewGeneralRequest>();
    ASSERT_EQ(sent.size(), 1u) << "a complete soul recruits";
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_General_id(), 1003);

    // A recruited general pages through the recruited ones: neither of the above.
    screen->OnClickGeneralItem(*screen->ownGeneralList.at(1002));
    Frames(4);
    EXPECT_EQ(screens->notOwned.size(), 1u);
    EXPECT_TRUE(SentOf<msg::NewGeneralRequest>().empty());
    EXPECT_EQ(screen->cacheList.size(), 2u) << "filled from the recruited cards";
}

// Changes the mirror one attribute at a time while the screen is open, with no new full load in
// between.
TEST_F(GeneralListViewTest, ARecruitedGeneralMovesUpAndANewlyVisibleOneGetsACard) {
    OpenRoster();
    auto* ownGrid = screen->RefData()->GetEngineElementTransform(Screen::kOwnGrid).Get();
    // State 0 means recruited. The card must leave the lower map, join the upper one and be hung
    // under the recruited grid, which GridOf checks by its parent.
    Push(1003, static_cast<int16_t>(A::state), 0);
    Frames(2);
    EXPECT_EQ(Shown(true), (std::set<int32_t>{1001, 1002, 1003}));
    EXPECT_EQ(GridOf(1003), ownGrid);
    EXPECT_TRUE(Header()) << "1006 is still to recruit";
    Push(1006, static_cast<int16_t>(A::state), 0);
    Frames(2);
    EXPECT_FALSE(Header()) << "the last one left the lower section";

    // 1004 had no card until now, so one has to be made, and with it the header of the emptied
    // lower section returns.
    Push(1004, static_cast<int16_t>(A::visiable), 1);
    Frames(4);
    EXPECT_EQ(Shown(false), (std::set<int32_t>{1004}));
    EXPECT_TRUE(Header());
    // A second change of the same attribute must find the card made above. The map holds just that
    // one, as 1003 and 1006 have moved up.
    Push(1004, static_cast<int16_t>(A::visiable), 2);
    Frames(4);
    EXPECT_EQ(screen->notOwnGeneralList.size(), 1u) << "no second card";
}

// The tutorial's focus scrolls the panel towards the card (within its bounds) and says when it
// arrives; a second focus asked before the first arrives is told too, and only once.
TEST_F(GeneralListViewTest, TheTutorialsFocusTellsWhenThePanelArrives) {
    OpenRoster();
    auto target = screen->notOwnGeneralList[1003];
    ASSERT_TRUE(target);
    int finished = 0;
    // Both focuses are asked before a frame has run, so the second comes while the first is still
    // under way.
    screen->OnFocus(
        engine::Ref<engine::GameObject>(&target->gameObject()), [&] { ++finished; }, 0.5f);
    screen->OnFocus(
        engine::Ref<engine::GameObject>(&target->gameObject()), [&] { ++finished; }, 0.5f);
    EXPECT_EQ(finished, 0) << "a spring takes its time";
    // Enough frames for the spring to settle. A total of exactly 2 shows that each callback ran,
    // and ran once.
    Frames(120);
    EXPECT_EQ(finished, 2);
    // The panel is already at its target, yet the callback must still come. Reaching 3 and not 5
    // shows that the two earlier callbacks were dropped after their call.
    screen->OnFocus(
        engine::Ref<engine::GameObject>(&target->gameObject()), [&] { ++finished; }, 0.5f);
    Frames(120);
    EXPECT_EQ(finished, 3) << "each arrival tells only the focuses asked since the last";
}

// A prestige level floats its gains up over every recruited card in view, one line after the
// other; the first level-up only brings the floating line in, and finished lines are reused.
TEST_F(GeneralListViewTest, APrestigeLevelFloatsItsGainsOverTheRecruitedCardsInView) {
    // The floating line is loaded on demand, so the loader needs its template before the first
    // level-up.
    loader->Add(Screen::kFloatTemplate, uitest::ContentTemplate(Screen::kFloatTemplate));
    OpenRoster();
    // Attribute 1 is shown as attack and 2 as defence, so each card should float "Attack: 40" and
    // then "Defence: 12".
    const PlayerPrestigeManager::Gains gains = {{1, 40}, {2, 12}};
    // The parameters are told apart by position, and std::any gives a value back only as the exact
    // type put in, so the types here must match what the screen casts to.
    auto levelUp = [&] {
        GameEventManager::Instance().Dispatch(
            GameEventConst::PLAYER_PRETIGE_UPDATE_INFO,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{std::any(0), std::any(int32_t{3}), std::any(gains)}));
    };
    levelUp();
    Frames(3);
    EXPECT_TRUE(screen->aCacheList.empty()) << "the first level-up only loads the line";
    ASSERT_TRUE(screen->source);

    levelUp();
    Frames(12);  // past the second line's delay
    const std::vector<std::string> expected = {"Attack: 40", "Defence: 12"};
    for (int32_t id : {1001, 1002}) {
        SCOPED_TRACE(id);
        std::vector<std::string> texts;
        // Picks out the lines hanging on this card. They are gathered in the order of aCacheList,
        // so the comparison also checks that attack comes before defence.
        for (const auto& line : screen->aCacheList)
            if (line &&
                line->transform().parent().Get() == &screen->ownGeneralList[id]->transform())
                if (auto label = line->GetComponentInChildren<widgets::Label>(true))
                    texts.push_back(label->text());
        EXPECT_EQ(texts, expected);
    }
    // Cards not recruited are shown on the same screen, but no line may hang on them.
    for (const auto& [id, card] : screen->notOwnGeneralList) {
        for (const auto& line : screen->aCacheList)
            EXPECT_NE(line->transform().parent().Get(), &card->transform())
                << "not recruited " << id;
    }
    // Two recruited cards with two gains each make four lines.
    const size_t made = screen->aCacheList.size();
    EXPECT_EQ(made, 4u);
    // Once the lines have ended, all four must be back in animations, ready for use, and none may
    // be left in halfTfs.
    Frames(60);  // the lines end
    EXPECT_EQ(screen->animations.size(), made);
    EXPECT_TRUE(screen->halfTfs.empty());
    // This level-up needs four lines again. The count stays at four only if the finished ones are
    // taken before new ones are made.
    levelUp();
    Frames(12);
    EXPECT_EQ(screen->aCacheList.size(), made) << "finished lines float again";
}

}  // namespace
}  // namespace qx::features::generals::test
