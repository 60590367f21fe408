// A bag row over pooled cells of the content's item cell served by a test loader: the cells made
// on the first bind and registered with the bag screen, rebinding by array, the can-use marks,
// AddData and the selection, and the bag screen's combination check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/items/ItemCellList.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Records = ItemCellList::Records;

// The bag screen as the rows see it: what was tapped, the combination answer, the units kept.
class FakeBagScreen : public QXRefBehaviour, public IPackageViewer {
  public:
    std::vector<std::shared_ptr<thrift::Record>> selected;
    // Returned for any record, so a test sets the outcome of the combination check without
    // building matching bag contents.
    bool combineAnswer = false;
    int units = 0;
    void OnSelection(std::shared_ptr<thrift::Record> record) override {
        selected.push_back(std::move(record));
    }
    bool CheckCombineMap(const std::shared_ptr<msg::QX8_BagResponse>&) override {
        return combineAnswer;
    }
    // Counts the unit, then hands it on to the base class, so registration still takes place as it
    // would without the fake.
    void AddPoolUnits(Ref<IPoolUnit> unit) override {
        ++units;
        QXRefBehaviour::AddPoolUnits(std::move(unit));
    }
};

// Builds a bag entry. With detail false the entry has no detail record at all, and a synthesis of
// 0 leaves that field unset instead of writing a zero.
std::shared_ptr<msg::QX8_BagResponse> Bag(int32_t itemId, int32_t nums, bool detail = true,
                                          bool canUse = false, int32_t synthesis = 0) {
    auto e = std::make_shared<msg::QX8_BagResponse>();
    e->set_ItemId(itemId);
    e->set_Nums(nums);
    if (synthesis) e->set_Synthesis_num(synthesis);
    if (detail) {
        auto d = std::make_shared<msg::QX8_ItemDetailResponse>();
        d->set_ItemId(itemId);
        d->set_IsCanUse(canUse);
        e->set_ItemDetail(d);
    }
    return e;
}

// Builds an arms entry. Unlike in Bag, the number needed for synthesis sits in the detail record,
// not on the entry.
std::shared_ptr<msg::QX8_WuQiBagResponse> Arms(int8_t type, int32_t num, int32_t synthesis) {
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Type(type);
    d->set_Synthesis_num(synthesis);
    e->set_Detail(d);
    e->set_Num(num);
    return e;
}

// Gives n entries with consecutive ids. Each call makes a new array, which matters because a row
// recognises a repeated bind by the array itself.
std::shared_ptr<const Records> Array(int n, int32_t firstId = 1) {
    auto list = std::make_shared<Records>();
    for (int i = 0; i < n; ++i) list->push_back(Bag(firstId + i, 1));
    return list;
}

// Puts one row on a fake screen, with a pool that serves the content's real cell template. The
// loader, the pool and the slot objects must exist before the first bind, because that bind is
// what requests the cells.
class ItemCellListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        consumabletest::Constants c;
        // Types 3 and 4 count as arms that can be combined; the mark test relies on 7 not being
        // among them.
        c.intLists = {{ItemCellList::CombinableArmsList, {3, 4}}};
        c.Install();
        QXLoader::Loader() = loader_;
        loader_->Add(ItemData6::TemplateId, consumabletest::ContentTemplate(ItemData6::TemplateId));
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 20);
        // Slot objects are numbered from 1, while Datas() counts from 0: cell i belongs under
        // object i + 1.
        for (int i = 1; i <= ItemCellList::CellCount; ++i) row_.Object(i);
        screen_ = screenObject_->AddComponent<FakeBagScreen>();
        row().MParent = Ref<IPackageViewer>(screen_.Get());
    }
    void TearDown() override {
        // The screen goes first, while the loader and constants are still in place. Those two are
        // global and would otherwise leak into the next test.
        if (screenObject_) engine::DestroyImmediate(Ref<engine::Object>(screenObject_));
        QXLoader::Loader() = nullptr;
        ConstDict::Instance().data = nullptr;
    }
    ItemCellList& row() { return row_.view(); }
    // Binds the first array and steps frames until the cells have arrived. A timeout fails the
    // test, but the assertion leaves just this helper, so the caller's next lines still run.
    void Load(std::shared_ptr<const Records> first) {
        row().SetData(std::move(first));
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return !row().isLoading; }, 20, 0.05f));
    }
    // A slot whose cell has not been made counts as hidden.
    std::vector<bool> Shown() {
        std::vector<bool> out;
        for (auto& c : row().Datas()) out.push_back(c && c->gameObject().activeSelf());
        return out;
    }

    testing::StateFakes state_;
    std::shared_ptr<scenetest::TemplateLoader> loader_ =
        std::make_shared<scenetest::TemplateLoader>();
    toolkittest::ViewUnderTest<ItemCellList> row_;
    Ref<engine::GameObject> screenObject_ = engine::GameObject::Create("bag");
    Ref<FakeBagScreen> screen_;
};

TEST_F(ItemCellListTest, TheFirstBindMakesEightCellsAndIgnoresBindsWhileTheyArrive) {
    auto first = Array(3);
    row().SetData(first);
    EXPECT_TRUE(row().isLoading);
    // Arrives while the cells are loading and is dropped, not queued: afterwards cell 0 holds the
    // entry of the first array and three cells are shown instead of eight.
    row().SetData(Array(8, 50));
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return !row().isLoading; }, 20, 0.05f));
    // Eight cells are made for three entries; the other five stay hidden, ready for longer arrays.
    EXPECT_EQ(screen_->units, 8);
    for (int i = 0; i < ItemCellList::CellCount; ++i) {
        SCOPED_TRACE(i);
        auto cell = row().Datas()[i];
        ASSERT_TRUE(cell);
        EXPECT_EQ(&cell->transform().parent()->gameObject(),
                  row_.table().GetEngineElementSceneObject(i + 1).Get());
        EXPECT_FLOAT_EQ(cell->Scale(), ItemCellList::CellScale);
    }
    EXPECT_EQ(row().Datas()[0]->Response(), (*first)[0]);
    EXPECT_EQ(row().caches, first);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
}

// A cell of the grid shows how many the player holds, and no bare level number beside it.
TEST_F(ItemCellListTest, ACellShowsItsCountWithoutALevel) {
    auto list = std::make_shared<Records>();
    auto herb = Bag(700, 5);
    // Gives the cell a level it could show, so the check at the end does not pass merely for lack
    // of one.
    herb->get_ItemDetail()->set_RequiredLevel(3);
    list->push_back(herb);
    Load(list);
    auto cell = row().Datas()[0];
    ASSERT_TRUE(cell);
    auto t = cell->RefData();
    constexpr int32_t kCountLabel = 6;
    EXPECT_EQ(QXRefDataExtension::GetText(*t, kCountLabel), "5");
    auto level = t->GetEngineElementSceneObject(ItemCellList::LevelPart);
    ASSERT_TRUE(level);
    const std::string levelText = QXRefDataExtension::GetText(*t, ItemCellList::LevelPart);
    // Either way of not showing the level is accepted: the part switched off, or its text empty.
    EXPECT_TRUE(!level->activeSelf() || levelText.empty()) << "the level reads " << levelText;
}

TEST_F(ItemCellListTest, TheSameArrayBindsOnceAndAShorterOneHidesTheRest) {
    auto full = Array(8);
    Load(full);
    auto other = Bag(99, 1);
    // Plants a foreign record in the cell as a probe. A real rebind would put the first entry of
    // the array back.
    row().Datas()[0]->SetResponse(other);
    row().SetData(full);
    EXPECT_EQ(row().Datas()[0]->Response(), other) << "the same array binds nothing";
    auto three = Array(3, 20);
    row().SetData(three);
    EXPECT_EQ(row().Datas()[0]->Response(), (*three)[0]);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
    // A null entry hides its cell.
    auto gaps = std::make_shared<Records>(Records{Bag(1, 1), nullptr, Bag(3, 1)});
    row().SetData(gaps);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, false, false, false, false, false}));
}

TEST_F(ItemCellListTest, TheCanUseMarkFollowsTheRecord) {
    Load(Array(1));
    struct Case {
        const char* name;
        std::shared_ptr<thrift::Record> record;
        bool combine;
        bool mark;
    };
    // Has a combination map but no synthesis number, so its mark depends on the answer of the
    // screen alone.
    auto combining = Bag(5, 1, true, false, 0);
    combining->set_CombineMap(std::make_shared<OrderedMap<int32_t, int32_t>>());
    // Any one route sets the mark: the detail's own flag, a count that reaches the synthesis
    // number (5 of 5, but not 4 of 5), a met combination, or enough arms of a listed type. Without
    // a detail record there is no mark, even with 9 where 1 is needed.
    for (const Case& c : {
             Case{"usable", Bag(1, 1, true, true), false, true},
             Case{"enough to combine", Bag(1, 5, true, false, 5), false, true},
             Case{"not enough", Bag(1, 4, true, false, 5), false, false},
             Case{"no detail", Bag(1, 9, false, true, 1), false, false},
             Case{"combination met", combining, true, true},
             Case{"combination not met", combining, false, false},
             Case{"arms of a combining type", Arms(3, 4, 4), false, true},
             Case{"arms short", Arms(3, 3, 4), false, false},
             Case{"arms of another type", Arms(7, 9, 1), false, false},
         }) {
        SCOPED_TRACE(c.name);
        screen_->combineAnswer = c.combine;
        auto cell = row().Datas()[0];
        // Starts from the opposite of the expected mark, so a bind that leaves the mark untouched
        // fails the case.
        cell->SetIsCanUse(!c.mark);
        // A new array for each case, since a repeated one would be skipped and leave the old mark.
        row().SetData(std::make_shared<Records>(Records{c.record}));
        EXPECT_EQ(cell->IsCanUse(), c.mark);
    }
}

TEST_F(ItemCellListTest, AddDataFillsTheFirstHiddenCellAndRefusesAFullRow) {
    // Leaves cells 6 and 7 hidden, room for exactly two more entries.
    Load(Array(6));
    auto added = Bag(70, 5, true, false, 5);
    EXPECT_TRUE(row().AddData(added));
    EXPECT_EQ(row().Datas()[6]->Response(), added);
    // The added record goes through the same mark rule as a full bind: 5 held, 5 needed.
    EXPECT_TRUE(row().Datas()[6]->IsCanUse());
    EXPECT_TRUE(row().AddData(Bag(71, 1)));
    auto before = Shown();
    // A full row refuses the entry and changes neither the visible cells nor their records.
    EXPECT_FALSE(row().AddData(Bag(72, 1)));
    EXPECT_EQ(Shown(), before);
    for (auto& c : row().Datas()) EXPECT_NE(c->Response(), nullptr);
}

TEST_F(ItemCellListTest, AddDataOnAnEmptyRowMakesOneCellPerSlot) {
    EXPECT_TRUE(row().AddData(Bag(1, 1)));
    // The first cell is still loading. Its slot must already count as taken, or both entries would
    // end up in slot 0.
    EXPECT_TRUE(row().AddData(Bag(2, 1)));
    consumabletest::Frames(3);
    EXPECT_TRUE(row().Datas()[0]);
    EXPECT_TRUE(row().Datas()[1]) << "a cell on its way keeps its slot";
    EXPECT_FALSE(row().Datas()[2]);
    // AddData requests single cells, in contrast to SetData, which makes the whole row at once.
    EXPECT_EQ(screen_->units, 2);
}

TEST_F(ItemCellListTest, ATapClearsTheNewFlagAndReachesTheBagScreen) {
    auto entry = Bag(1, 1);
    entry->set_IsNew(1);
    Load(std::make_shared<Records>(Records{entry}));
    // Acts as the tap. The flag is cleared on the shared record itself, so whoever else holds the
    // entry sees it as no longer new.
    row().Datas()[0]->OnFunction();
    EXPECT_EQ(entry->get_IsNew(), 0);
    EXPECT_EQ(screen_->selected, (std::vector<std::shared_ptr<thrift::Record>>{entry}));
    // A null record is swallowed by the row and does not reach the screen.
    row().OnSelection(nullptr);
    EXPECT_EQ(screen_->selected.size(), 1u);
}

TEST(PackageViewerCombineMap, EveryPairNeedsTheFirstEntryOfItsItem) {
    auto entry = Bag(1, 1);
    auto map = std::make_shared<OrderedMap<int32_t, int32_t>>();
    // Asks for three of item 10 and one of item 11; both must be met.
    map->insert_or_assign(10, 3);
    map->insert_or_assign(11, 1);
    entry->set_CombineMap(map);
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<msg::QX8_BagResponse>> items;
        bool met;
    };
    // Counts are not summed over entries of the same item: with 1 and then 5 of item 10, the check
    // sees the 1 and fails, although six are held.
    for (const Case& c : {
             Case{"both met", {Bag(10, 3), Bag(11, 2)}, true},
             Case{"one short", {Bag(10, 2), Bag(11, 2)}, false},
             Case{"the first entry counts", {Bag(10, 1), Bag(10, 5), Bag(11, 1)}, false},
             Case{"one missing", {Bag(10, 9)}, false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(packageviewer::CheckCombineMap(entry, c.items), c.met);
    }
    // An empty map is not met by default; like an absent map or a null entry, it means there is
    // nothing to combine.
    auto empty = Bag(2, 1);
    empty->set_CombineMap(std::make_shared<OrderedMap<int32_t, int32_t>>());
    EXPECT_FALSE(packageviewer::CheckCombineMap(empty, {Bag(10, 9)}));
    EXPECT_FALSE(packageviewer::CheckCombineMap(Bag(3, 1), {}));
    EXPECT_FALSE(packageviewer::CheckCombineMap(nullptr, {}));
}

}  // namespace
}  // namespace qx
