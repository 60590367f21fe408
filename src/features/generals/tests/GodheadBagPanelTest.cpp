// The godhead bag: its filters and rows as rules, and the panel from its content template asking
// the equipment bag (answered here as the gear feature answers it), binding rows of cells,
// marking selections and reporting presses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadWeaponView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Panel = GodheadBagPanel;

// Builds a bag entry with its detail filled in. The defaults describe an identified godhead of
// type 101 for soldier 1 with no part or general needs, so a test names just the fields its filter
// looks at.
GodheadEntry Godhead(int32_t instance, int32_t level, int8_t state = 1,
                     const std::string& parts = "", const std::string& generals = "",
                     const std::string& soldiers = "1", int8_t type = 101) {
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_RequiredLevel(level);
    d->set_IdentifyState(state);
    d->set_NeedBodyParts(parts);
    d->set_NeedGeneralIds(generals);
    d->set_NeedSoldiersIdList(soldiers);
    d->set_Type(type);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Detail(d);
    return e;
}
// Keeps the order of the list, so comparing two id lists checks the order of the entries as well
// as which ones were kept.
std::vector<int32_t> Ids(const std::vector<GodheadEntry>& list) {
    std::vector<int32_t> out;
    for (const auto& e : list) out.push_back(e->get_Instance_id());
    return out;
}

// Rows is checked in two ways: the size of each line, with empty lines padding the result up to
// eight, and the levels, which may not rise from one entry to the next.
TEST(GodheadBagRules, RowsComeByLevelInLinesPaddedToEight) {
    struct Case {
        int count, line;
        std::vector<size_t> sizes;
    };
    // Eleven entries at five a line give 5, 5 and 1, then five empty lines. Eight is a minimum and
    // no cap: 45 entries fill nine lines and all nine come back.
    const std::vector<Case> cases = {
        {3, 5, {3, 0, 0, 0, 0, 0, 0, 0}}, {11, 5, {5, 5, 1, 0, 0, 0, 0, 0}},
        {0, 5, {0, 0, 0, 0, 0, 0, 0, 0}}, {45, 5, {5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {4, 9, {4, 0, 0, 0, 0, 0, 0, 0}},  // never more than the five mounts
    };
    for (const auto& c : cases) {
        std::vector<GodheadEntry> list;
        // The levels run 0, 7, 4, 1, 8 and so on, so the input is out of order and Rows has to
        // sort it. From the eleventh entry on the levels repeat, which is why the check below
        // allows equal neighbours.
        for (int i = 0; i < c.count; ++i) list.push_back(Godhead(i + 1, (i * 7) % 10));
        auto rows = godheadbag::Rows(list, c.line);
        std::vector<size_t> sizes;
        for (const auto& r : rows) sizes.push_back(r.size());
        EXPECT_EQ(sizes, c.sizes) << c.count << " by " << c.line;
        // Starts above any level used here so that the first entry passes. It is carried over from
        // row to row, so the last entry of one line is also compared with the first of the next.
        int32_t last = 1 << 30;
        for (const auto& r : rows)
            for (const auto& e : r) {
                EXPECT_LE(e->get_Detail()->get_RequiredLevel(), last);
                last = e->get_Detail()->get_RequiredLevel();
            }
    }
}

// The five entries differ in state, parts and generals so that each case drops a different set. An
// entry with no generals listed suits any general, and a piece that is no number, as in "x;2", is
// skipped without losing the 2 after it.
TEST(GodheadBagRules, FiltersKeepStatesPartsAndGenerals) {
    const std::vector<GodheadEntry> list = {
        Godhead(1, 10, 0, "1;3", ""),     Godhead(2, 10, 1, "2", "1001;1002"),
        Godhead(3, 10, 1, "2;4", ""),     Godhead(4, 10, 2, "2", "1003"),
        Godhead(5, 10, 1, "x;2", "1001"),
    };
    struct Case {
        const char* name;
        godheadbag::Filter filter;
        std::vector<int32_t> kept;
    };
    // A filter holds states, a part, a general and whether the show page is up. Part and general
    // count only with that last flag set: part 2 with general 1001 keeps all five without it. With
    // it, entry 1 falls out for its parts and entry 4 because it needs 1003, leaving 2, 3 and 5.
    // In the last case state 1 leaves 2, 3 and 5, and of these only 3 has no general of its own to
    // rule out 1003.
    const std::vector<Case> cases = {
        {"everything", {}, {1, 2, 3, 4, 5}},
        {"unidentified only", {{0}, {}, {}, false}, {1}},
        {"part off the show page", {{}, 2, 1001, false}, {1, 2, 3, 4, 5}},
        {"part 2 on the show page", {{}, 2, {}, true}, {2, 3, 4, 5}},
        {"part 2 for general 1001", {{}, 2, 1001, true}, {2, 3, 5}},
        {"states and general", {{1}, {}, 1003, true}, {3}},
    };
    for (const auto& c : cases) EXPECT_EQ(Ids(godheadbag::Keep(list, c.filter)), c.kept) << c.name;
    // The space before the 2 is tolerated, while the empty piece and the "x" are passed over
    // instead of becoming zeros.
    EXPECT_EQ(godheadbag::IntList("1; 2;;x;30"), (std::vector<int32_t>{1, 2, 30}));
}

// SetUp registers the two listeners but makes no panel. The panel comes with Load, so a test can
// set the static type and key before one exists.
class GodheadBagPanelTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Panel> panel;
    // Read by bagEar at the moment of each request, so a test fills it before the change of type
    // or key that makes the panel ask.
    std::vector<GodheadEntry> bag;
    // The type and key of each request in the order they came, which lets a test tell that nothing
    // was asked yet as well as what was asked last.
    std::vector<std::pair<int64_t, int64_t>> askedFor;
    std::vector<std::vector<std::any>> pressed;
    // The handlers below hold this weakly. It has to be declared before them, because members are
    // initialised in the order of declaration and both handlers are built from it.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // As the equipment bag answers: the entries of the type, for the soldier or all (9999).
    GameEventHandler bagEar{
        std::weak_ptr<const void>(token), [this](const InputPtr& in) -> OutPtr {
            // A missing argument is recorded as -1, which matches none of the types or soldiers
            // used here, so such a request would get an empty list and still show up in askedFor.
            const int64_t type = in->IntegerAt(0).value_or(-1);
            const int64_t key = in->IntegerAt(1).value_or(-1);
            askedFor.emplace_back(type, key);
            auto out = std::make_shared<std::vector<GodheadEntry>>();
            for (const auto& e : bag) {
                const auto& d = *e->get_Detail();
                if (d.get_Type() != type) continue;
                auto ids = godheadbag::IntList(d.get_NeedSoldiersIdList().value_or(""));
                // The key must be one of the listed soldiers. With "1;2" the keys 1 and 2 find the
                // entry and 3 does not, whereas 9999 takes every entry of the type.
                if (key == 9999 || std::find(ids.begin(), ids.end(), key) != ids.end())
                    out->push_back(e);
            }
            // The list travels as a shared pointer inside a std::any, and std::any gives a value
            // back only under the exact type it was stored with. Changing the type of out
            // therefore changes what the asker must cast to.
            return std::make_shared<OutEventParam>(std::vector<std::any>{out});
        }};
    GameEventHandler pressEar{std::weak_ptr<const void>(token),
                              [this](const InputPtr& in) -> OutPtr {
                                  // Keeps the parameters whole, so a test can check the types and
                                  // the order of what a press sends.
                                  pressed.push_back(in->param);
                                  return nullptr;
                              }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        // The templates of the panel and of its cells have to be with the loader before Load runs,
        // since both are built from them.
        for (int32_t id : {Panel::TemplateId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        // The event manager is shared by all tests, so TearDown has to take out the same two
        // handlers again or they would stay behind after this fixture is gone.
        GameEventManager::Instance().Register(GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
                                              bagEar);
        GameEventManager::Instance().Register(GameEventConst::GODHEAD_BAG_ITEM_CLICK, pressEar);
        root = engine::GameObject::Create("Root");
    }
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
                                                bagEar);
        GameEventManager::Instance().UnRegister(GameEventConst::GODHEAD_BAG_ITEM_CLICK, pressEar);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        // Gives the destroyed objects their frames to go while the base fixture is still up.
        Frames(2);
        GeneralsFixture::TearDown();
    }
    // The panel is handed over through a callback, so the member stays empty if loading fails.
    // Tests assert it before they use it.
    void Load() {
        Utils::LoadComponent<Panel>(Panel::TemplateId,
                                    engine::Ref<engine::Transform>(&root->transform()),
                                    [this](engine::Ref<Panel> p) { panel = p; });
        Frames(4);
    }
    // Counts the entries per line, empty padding lines included, so the result has the same shape
    // as the sizes expected of Rows.
    std::vector<size_t> Cells() {
        std::vector<size_t> out;
        for (const auto& line : panel->cellLine) out.push_back(line.size());
        return out;
    }
};

TEST_F(GodheadBagPanelTest, TheListWaitsForTypeAndKeyThenShowsThatSoldiersGodheads) {
    // Entries 1 to 6 suit soldiers 1 and 2, and entry 7, the highest level, suits just soldier 3.
    // With key 1 the first cell must therefore show 6, and with key 3 a single cell is left.
    for (int i = 1; i <= 7; ++i) bag.push_back(Godhead(i, i, 1, "", "", i <= 6 ? "1;2" : "3"));
    bag.push_back(Godhead(8, 5, 1, "", "", "1", 100));  // a plan: another type
    Panel::SetCurrentKey(1);                            // before the panel: only stored
    Load();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Panel::Instance(), panel);
    EXPECT_TRUE(askedFor.empty()) << "no type yet";
    ASSERT_EQ(panel->menuItems.size(), 5u);
    // Each menu button is captioned with its soldier type's label from map 10404.
    const auto labels = ConstDict::Instance().GetStringDict(Panel::kMenuTexts);
    ASSERT_TRUE(labels);
    for (const auto& button : panel->menuItems) {
        auto label = button->gameObject().GetComponentInChildren<widgets::Label>(true);
        ASSERT_TRUE(label);
        const auto it = labels->find(button->Index);
        ASSERT_NE(it, labels->end());
        EXPECT_EQ(label->text(), it->second);
    }
    // The type completes the pair, and the request goes out with the key stored before the panel
    // was made.
    Panel::SetCurrentType(101);
    Frames(4);
    ASSERT_FALSE(askedFor.empty());
    EXPECT_EQ(askedFor.back(), (std::pair<int64_t, int64_t>{101, 1}));
    // Six godheads at four a row give 4 and 2, padded to eight lines. The width comes from the
    // layout here, while the rule tests pass it in.
    EXPECT_EQ(Cells(), (std::vector<size_t>{4, 2, 0, 0, 0, 0, 0, 0})) << "the layout's four a row";
    EXPECT_EQ(panel->cellLine[0][0]->get_Instance_id(), 6) << "highest level first";
    EXPECT_EQ(Panel::GetItemData6s().size(), 6u);

    // Changing the key alone is enough to ask again, and the type set earlier is kept.
    Panel::SetCurrentKey(3);
    Frames(4);
    EXPECT_EQ(askedFor.back(), (std::pair<int64_t, int64_t>{101, 3}));
    EXPECT_EQ(Cells()[0], 1u);
    EXPECT_EQ(Panel::GetItemData6s().size(), 1u) << "the cells of the last list went back";
}

TEST_F(GodheadBagPanelTest, SelectionMarksTheEntryShownAndPressesGoOutAsEvents) {
    // The levels are 9, 8 and 7, so sorting leaves the ids in the order 1, 2, 3. Number 2 below
    // thus means the same godhead whether it is read as an id or as a place counted from one.
    for (int i = 1; i <= 3; ++i) bag.push_back(Godhead(i, 10 - i));
    Load();
    ASSERT_TRUE(panel);
    Panel::SetCurrentType(101);
    Panel::SetCurrentKey(1);
    Frames(4);
    ASSERT_EQ(Panel::GetItemData6s().size(), 3u);
    engine::Ref<GodheadBagItem> row;
    // Three godheads fit in one line of four, so a single row has contents and the padding rows
    // are passed over.
    for (auto& r : panel->bagItems)
        if (r && !r->contains.empty()) row = r;
    ASSERT_TRUE(row);
    // A mark object that can't be found counts as not marked, so the check that expects a mark is
    // also the one that proves the object exists.
    auto mark = [&](int32_t n) {
        auto go = row->RefData()->GetEngineElementSceneObject(n + GodheadBagItem::kMarkOffset);
        return go && go->activeSelf();
    };
    // A copy with the same instance id is not the entry a cell shows.
    auto copy = Godhead(2, 8);
    Panel::SelectItem(copy);
    EXPECT_FALSE(mark(2));
    Panel::SelectItem(bag[1]);
    EXPECT_TRUE(mark(2));
    ASSERT_EQ(row->Selected().size(), 1u);
    // The return value tells whether the row holds the number, not whether a mark is now on:
    // clearing 2 gives true, and 42, which no cell has, gives false.
    EXPECT_TRUE(row->SelectItem(2, false));
    EXPECT_FALSE(mark(2));
    EXPECT_FALSE(row->SelectItem(42, true));

    auto cells = Panel::GetItemData6s();
    // The press arrives with the cell first and its row second. The casts below throw if either is
    // sent as another type.
    cells[0]->OnFunction();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(std::any_cast<engine::Ref<ItemData6>>(pressed[0][0]), cells[0]);
    EXPECT_EQ(std::any_cast<engine::Ref<GodheadBagItem>>(pressed[0][1]), row);
}

// Type, key, filters and the cell list are reached through static calls, so without the reset a
// later panel would start with what the last one left.
TEST_F(GodheadBagPanelTest, APanelGoingTakesItsFiltersWithIt) {
    Load();
    ASSERT_TRUE(panel);
    Panel::SetCurrentType(101);
    Panel::SetCurrentKey(2);
    // Set just before the filter changes, because it is that change which must clear it.
    Panel::SetIsOpertaing(true);
    Panel::SetFiltrateType(123);
    EXPECT_FALSE(Panel::IsOpertaing()) << "a page change while busy clears the flag";
    engine::Destroy(engine::Ref<engine::Object>(&panel->gameObject()));
    Frames(2);
    EXPECT_FALSE(Panel::Instance());
    EXPECT_EQ(Panel::CurrentKey(), 0);
    EXPECT_EQ(Panel::CurrentType(), 0);
    EXPECT_TRUE(Panel::FiltrateList().empty());
    EXPECT_TRUE(Panel::GetItemData6s().empty());
}

// On the godhead screen the bag's menu and its rows of cells (at the cells' own scale) lie on the
// shelf drawn behind the bag, and no cell covers another or a menu button.
TEST_F(GodheadBagPanelTest, OnTheScreenTheMenuAndTheRowsStayOnTheShelf) {
    // Added to the templates from SetUp before the screen opens, as the view and its parts are
    // built from them.
    for (int32_t id : {GodheadWeaponView::SceneId, GodheadWeaponView::kTabTemplate,
                       GodheadWeaponView::kBackground, 6812011, 6812012, 6812013, 6812014})
        loader->Add(id, uitest::ContentTemplate(id));
    for (int i = 1; i <= 11; ++i) bag.push_back(Godhead(i, i));
    auto view = OpenScreen<GodheadWeaponView>(GodheadWeaponView::SceneId);
    ASSERT_TRUE(view);
    // The view brings up its own bag panel, so this test doesn't call Load and reaches the panel
    // through Instance.
    Frames(6);
    Panel::SetCurrentType(101);
    Panel::SetCurrentKey(1);
    Frames(4);
    ASSERT_TRUE(Panel::Instance());
    ASSERT_EQ(Panel::GetItemData6s().size(), 11u);
    engine::GameObject* shelf = nullptr;
    for (auto& s : view->gameObject().GetComponentsInChildren<widgets::Sprite>())
        if (s && s->gameObject().name() == "Shelf") shelf = &s->gameObject();
    ASSERT_TRUE(shelf) << "the backdrop's shelf";
    // The sprite's local rectangle is turned into a world box, so that it can be compared with the
    // boxes of the panel's parts whatever the scale of their parents.
    auto [lo, hi] = shelf->GetComponent<widgets::Sprite>()->LocalRect();
    const auto frame = layouttest::WorldBox(*shelf->GetComponent<widgets::Sprite>(), lo, hi);
    const auto parts = layouttest::ShownParts(Panel::Instance()->gameObject());
    ASSERT_FALSE(parts.empty());
    std::vector<layouttest::Box> cells, buttons;
    for (const auto& p : parts) {
        // Menu buttons are told apart by being touchable and carrying an EmptyItem, cells by the
        // name "Frame". Renaming that object in the cell template would leave the count of eleven
        // below unmet.
        if (p.touchable && p.go->GetComponent<EmptyItem>()) buttons.push_back(p.box);
        EXPECT_TRUE(p.box.Inside(frame))
            << p.name << " " << p.box.Text() << " off the shelf " << frame.Text();
        if (p.go->name() == "Frame") cells.push_back(p.box);
    }
    ASSERT_EQ(cells.size(), 11u);
    // Starting j after i compares each pair once and no cell with itself.
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_FALSE(cells[i].Overlaps(cells[j])) << "cells " << i << " and " << j << ": "
                                                      << cells[i].Text() << " " << cells[j].Text();
    ASSERT_EQ(buttons.size(), 5u) << "a menu button per soldier type";
    for (const auto& cell : cells)
        for (const auto& button : buttons)
            EXPECT_FALSE(cell.Overlaps(button)) << cell.Text() << " under " << button.Text();
}

}  // namespace
}  // namespace qx::features::generals::test
