// The item popup over a hand-built element table with the content's item cell: the bag, shop,
// arms and resource fills, the count selector and its keys, the buttons, and the strip of
// generals whose weapons need the item (through the test card of the general card seam).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "framework/QXServices.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "ui/toolkit/items/ItemViewerSeams.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "widgets/Controls.h"
#include "widgets/WrapList.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using X = QXRefDataExtension;
using V = ItemViewer;

// The general mirror as the popup reads it: recruited generals with the upgrade materials of
// their weapon slots.
struct FakeViewerGenerals : IItemViewerGenerals {
    // In the order Add was called, which is also the order the strip test expects its entries in.
    std::vector<GeneralPtr> recruited;
    // Keyed by general id; a null element stands for a weapon slot without a detail.
    std::map<int32_t, std::vector<WeaponDetailPtr>> slots;
    // Ids passed to OpenGeneralView, so a test can tell which general was opened and how often.
    std::vector<int32_t> opened;
    // Registers a general and its weapon slots together, one slot per material. A nullopt material
    // becomes a null slot, and `need` is the amount asked by each of the others.
    GeneralPtr Add(int32_t id, std::vector<std::optional<int32_t>> materials, int32_t need = 5) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_id(id);
        recruited.push_back(g);
        // The index operator creates the entry even for an empty material list, so such a general
        // has zero slots rather than no slot data. A second Add with the same id appends to the
        // slots already there.
        auto& list = slots[id];
        for (const auto& m : materials) {
            if (!m) {
                list.push_back(nullptr);
                continue;
            }
            auto d = std::make_shared<msg::WeaponDetailResponse>();
            d->set_ItemId(*m);
            d->set_ItemNum(need);
            list.push_back(d);
        }
        return g;
    }
    std::vector<GeneralPtr> GetGenerals() override { return recruited; }
    // Tells an unknown id (nullopt) from a general that is known but has no slots (an empty list).
    std::optional<std::vector<WeaponDetailPtr>> WeaponSlots(int32_t id) override {
        auto it = slots.find(id);
        if (it == slots.end()) return std::nullopt;
        return it->second;
    }
    // Searches the recruited list only: a general removed from it is no longer found, even if its
    // slots remain in the map.
    GeneralPtr GetGeneralResponse(int32_t id) override {
        for (auto& g : recruited)
            if (g->get_General_id() == id) return g;
        return nullptr;
    }
    void OpenGeneralView(GeneralPtr g) override { opened.push_back(g->get_General_id()); }
};

// Builds a bag stack with its item detail. A synthesis of 0 leaves that field unset instead of
// storing 0. The required level of 3 is what turns the "Lv{0}" text into the "Lv3" the fill test
// expects.
std::shared_ptr<msg::QX8_BagResponse> BagEntry(int32_t itemId, int32_t nums, bool canSell,
                                               bool canUse, int32_t synthesis = 0) {
    auto e = std::make_shared<msg::QX8_BagResponse>();
    e->set_ItemId(itemId);
    e->set_Nums(nums);
    if (synthesis) e->set_Synthesis_num(synthesis);
    auto d = std::make_shared<msg::QX8_ItemDetailResponse>();
    d->set_ItemId(itemId);
    d->set_GoodsName("Herb");
    d->set_Description("heals");
    d->set_RequiredLevel(3);
    d->set_IsCanSellNpc(canSell);
    d->set_IsCanUse(canUse);
    e->set_ItemDetail(d);
    return e;
}

class ItemViewerTest : public ::testing::Test {
  protected:
    // Builds everything the popup looks up by element id. Component types are registered before
    // components are added, and the constants and the generals service are in place before a test
    // makes its first fill.
    void SetUp() override {
        RegisterUIComponents();
        consumabletest::Constants c;
        c.texts = {{V::LevelText, "Lv{0}"},
                   {V::OwnedText, "own {0}"},
                   {V::CountText, "{0}/{1}"},
                   {V::ArmsLevelText, "Grade"}};
        // Maps currency 1 to player attribute 8; currency 2 has no row, and the resource test uses
        // both cases.
        c.intMaps = {{V::CurrencyAttributeMap, {{1, 8}}}};
        c.Install();
        QXServices::Instance().Regist<IItemViewerGenerals>(generals_);
        cell_ = consumabletest::MakeCell(&view_.root());
        // The cell is made outside the table, so it has to be entered by hand for the popup to
        // reach it under CellElement.
        view_.table().SetElement(V::CellElement, Ref<engine::GameObject>(&cell_->gameObject()));
        view_.Label(V::DescLabel);
        right_ = view_.Add<QXUIEventTrigger>(V::RightButton);
        left_ = view_.Add<QXUIEventTrigger>(V::LeftButton);
        input_ = view_.Add<widgets::Input>(V::CountInput);
        for (int id : {V::CountGroup, V::GeneralPanel, V::LackMark, V::ArmsPanel, V::ItemPanel})
            view_.Object(id);
        view_.Label(V::SecondDescLabel);
        wrap_ = view_.Add<widgets::WrapList>(V::GeneralWrap);
        // The strip's template icon carries a table of its own, with its two parts entered under
        // their own ids. Only the IconLabel part gets a label component; the count holder stays a
        // bare object.
        auto icon = view_.Object(V::GeneralTemplate);
        auto iconTable = icon->AddComponent<QXRefData>();
        for (int id : {V::IconLabel, V::IconCountHolder}) {
            auto part = engine::GameObject::Create("part");
            part->transform().SetParent(&icon->transform(), false);
            if (id == V::IconLabel) part->AddComponent<widgets::Label>();
            iconTable->AddItem<engine::GameObject>(id, Ref<engine::Transform>(&part->transform()));
        }
        icon->AddComponent<uitest::TestGeneralCard>();
        icon->SetActive(false);
        // The selector and the strip start hidden, so a test that finds either shown knows that
        // the popup did it.
        Shown(V::CountGroup, false);
        Shown(V::GeneralPanel, false);
    }
    void TearDown() override {
        // The service registry and the constants outlive the fixture, so both are emptied here;
        // otherwise the next test would meet this one's fake and texts.
        QXServices::Instance().Regist<IItemViewerGenerals>(nullptr);
        ConstDict::Instance().data = nullptr;
    }
    // A missing element reads as hidden, the same as an inactive one. Only the object's own flag
    // counts, not that of its parents.
    bool Shown(int id) {
        auto go = view_.table().GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // Unlike the reading overload, this one needs the element to exist, because the looked-up
    // object is used without a check.
    void Shown(int id, bool on) { view_.table().GetEngineElementSceneObject(id)->SetActive(on); }
    std::string Text(int id) { return X::GetText(view_.table(), id); }
    // Reads from the cell's own table, whose ids are separate from those of the popup's table.
    std::string CellText(int id) { return X::GetText(*cell_->RefData(), id); }
    V& viewer() { return view_.view(); }

    // Members are destroyed in reverse order, so the state and the generals declared ahead of
    // view_ outlive the popup that reads them.
    testing::StateFakes state_;
    std::shared_ptr<FakeViewerGenerals> generals_ = std::make_shared<FakeViewerGenerals>();
    toolkittest::ViewUnderTest<V> view_;
    Ref<ItemData6> cell_;
    Ref<QXUIEventTrigger> right_, left_;
    Ref<widgets::Input> input_;
    Ref<widgets::WrapList> wrap_;
};

TEST_F(ItemViewerTest, BagFillSetsTheCellTheSelectorAndTheButtonStates) {
    using S = QXUITriggerState;
    // `selector` is whether the count group shows after the fill; `left` and `right` are the
    // states expected of the sell and use buttons.
    struct Case {
        const char* name;
        int32_t nums;
        bool canSell, canUse;
        int32_t synthesis;
        bool selector;
        S left, right;
    };
    // The selector needs more than one item that can be sold or used: one usable herb hides it,
    // five show it. Combining alone enables the right button but not the selector: 6 held against
    // 5 needed. With 3 held against 5, the sellable stack keeps the right button disabled.
    for (const Case& c : {
             Case{"one usable never selects", 1, false, true, 0, false, S::ShowButDisable,
                  S::Normal},
             Case{"five usable", 5, false, true, 0, true, S::ShowButDisable, S::Normal},
             Case{"sellable", 3, true, false, 5, true, S::Normal, S::ShowButDisable},
             Case{"enough to combine", 6, false, false, 5, false, S::ShowButDisable, S::Normal},
         }) {
        SCOPED_TRACE(c.name);
        // All cases share one popup, so a selector shown by an earlier case is hidden again. The
        // lack mark is switched on instead, so the fill has to clear it.
        Shown(V::CountGroup, false);
        Shown(V::LackMark, true);
        viewer().SetResponse(BagEntry(700, c.nums, c.canSell, c.canUse, c.synthesis));
        EXPECT_FALSE(Shown(V::LackMark));
        EXPECT_EQ(CellText(1), "Herb");
        EXPECT_EQ(cell_->ItemDesc(), "Lv3");
        EXPECT_EQ(Text(V::DescLabel), "heals");
        EXPECT_EQ(cell_->ItemNum(), c.nums);
        EXPECT_EQ(Shown(V::CountGroup), c.selector);
        if (c.selector) {
            // The selector starts at one, not at the whole stack, and its range runs from 1 to the
            // number held.
            EXPECT_EQ(input_->value(), "1");
            EXPECT_EQ(viewer()._minNum, 1);
            EXPECT_EQ(viewer()._maxNum, c.nums);
        }
        EXPECT_EQ(left_->State(), c.left);
        EXPECT_EQ(right_->State(), c.right);
    }
}

TEST_F(ItemViewerTest, KeysStayInTheRangeAndButtonsGetTheCount) {
    // The callbacks hold this local by reference, so they may run only while the test body does.
    std::vector<std::string> calls;
    viewer().SetLeftButton([&](int32_t n) { calls.push_back("left " + std::to_string(n)); }, "Sell",
                           0, QXUITriggerState::Normal);
    viewer().SetRightButton([&](int32_t n) { calls.push_back("right " + std::to_string(n)); },
                            "Use", 0, QXUITriggerState::Normal);
    struct Case {
        int32_t start;
        int32_t key;
        int32_t after;
    };
    // The arguments are the count, the minimum and the maximum: the count starts at 1 in a range
    // of 1 to 5.
    viewer().SetInputNum(1, 1, 5);
    // Each case is start, key, result. One more from 5 stays at 5, and from 7, which is above the
    // range, it comes back to 5. One less from 1 stays at 1, All jumps from 2 to 5, and the
    // unknown key 99 leaves 3 alone.
    for (const Case& c :
         {Case{5, V::OneMore, 5}, Case{7, V::OneMore, 5}, Case{4, V::OneMore, 5},
          Case{1, V::OneLess, 1}, Case{3, V::OneLess, 2}, Case{2, V::All, 5}, Case{3, 99, 3}}) {
        SCOPED_TRACE(c.key);
        viewer().SetNum(c.start);
        viewer().OnFunction(c.key);
        EXPECT_EQ(viewer().Num(), c.after);
        // The input field has to follow the count even where the key changed nothing.
        EXPECT_EQ(input_->value(), std::to_string(c.after));
    }
    // Both buttons get 4: pressing the left one neither uses up nor resets the count that the
    // right one passes on.
    viewer().SetNum(4);
    viewer().OnFunction(V::LeftKey);
    viewer().OnFunction(V::RightKey);
    EXPECT_EQ(calls, (std::vector<std::string>{"left 4", "right 4"}));
}

TEST_F(ItemViewerTest, TypedCountsAreClampedAndOtherTextIsIgnored) {
    // The cases below run in sequence on one count, so a rejected text keeps the number of the
    // case before it. "abc" leaves the starting 2, "999" is cut to 5 and "0" raised to 1. After
    // "3", the text "4x" is refused as a whole instead of being read as 4.
    viewer().SetInputNum(2, 1, 5);
    for (const auto& [typed, num] : std::vector<std::pair<std::string, int32_t>>{
             {"abc", 2}, {"999", 5}, {"0", 1}, {"3", 3}, {"4x", 3}, {"", 3}}) {
        SCOPED_TRACE(typed);
        input_->set_value(typed);
        viewer().InputNum();
        EXPECT_EQ(viewer().Num(), num);
    }
    // A count below 1 only hides the selector.
    viewer().SetInputNum(0, 4, 9);
    EXPECT_FALSE(Shown(V::CountGroup));
    // Still the 5 of the first call: the range of 4 to 9 that came with a count of 0 was not
    // stored.
    EXPECT_EQ(viewer()._maxNum, 5);
}

TEST_F(ItemViewerTest, ShopEntriesNeverShowTheSelector) {
    for (int8_t state : {int8_t{1}, int8_t{0}}) {
        SCOPED_TRACE(state);
        // The pass with state 1 leaves the button disabled, while state 0 is expected to leave it
        // as it was, so each pass starts from Normal.
        right_->SetState(QXUITriggerState::Normal);
        auto shop = std::make_shared<msg::QX8_ShopInfoResponse>();
        // Five pieces would be enough for a selector in a bag stack, so its absence here is due to
        // the entry being a shop one.
        shop->set_Resource(consumabletest::Item(700, 5));
        shop->set_State(state);
        viewer().SetResponse(shop);
        EXPECT_FALSE(Shown(V::CountGroup));
        EXPECT_EQ(cell_->ItemNum(), 5);
        EXPECT_EQ(right_->State(),
                  state == 1 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    }
}

TEST_F(ItemViewerTest, GeneralsWhoseWeaponsNeedTheItemFillTheStrip) {
    // The bag state holds 2, and this is the source of HaveNumber; the entry filled below says 4
    // but does not take part in it.
    state_.bag->Set(700, 2);
    // The first needing slot counts once; slots without a detail and generals without slots
    // are skipped.
    auto a = generals_->Add(1, {std::nullopt, 700, 700}, 5);
    generals_->Add(2, {});
    // This general has a slot, but for another material, so he drops out of the list.
    generals_->Add(3, {800});
    auto b = generals_->Add(4, {700}, 1);
    auto list = V::GetRelevanceData(700);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].general, a);
    EXPECT_EQ(list[0].HaveNumber, 2);
    EXPECT_EQ(list[0].Number, 5);
    EXPECT_EQ(list[1].general, b);

    // The stack is usable and larger than one, so the fill alone would show the selector; the
    // generals call that follows has to hide it again.
    auto entry = BagEntry(700, 4, false, true);
    viewer().SetResponse(entry);
    viewer().GeneralEquipMaterial(entry);
    consumabletest::Frames(4);
    EXPECT_TRUE(Shown(V::GeneralPanel));
    EXPECT_FALSE(Shown(V::CountGroup));
    // With the selector hidden, the count is the whole stack of 4 instead of the 1 a visible
    // selector starts at.
    EXPECT_EQ(viewer().Num(), 4);
    std::vector<bool> shown;
    // The slots lie at consecutive element ids from FirstGeneral on. Two generals fill the first
    // two, and the other four stay hidden.
    for (int i = 0; i < V::GeneralSlots; ++i) shown.push_back(Shown(V::FirstGeneral + i));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, false}));
    // An index, not a count: two entries make the last index 1.
    EXPECT_EQ(wrap_->maxIndex, 1);
    // There is one label for each of the six slots, including the four that are hidden.
    ASSERT_EQ(viewer().labels.size(), 6u);
    EXPECT_EQ(view_.table()
                  .GetEngineElementSceneObject(V::FirstGeneral)
                  ->GetComponent<uitest::TestGeneralCard>()
                  ->QXThriftData(),
              a);

    // Copied first, because the popup's own list cannot be read once the popup is destroyed. A
    // reference to a destroyed object tests false, which is what the loop relies on.
    auto made = viewer().labels;
    view_.root().SetActive(false);
    engine::DestroyImmediate(Ref<engine::Object>(&viewer()));
    for (auto& l : made) EXPECT_FALSE(l) << "the labels go with the popup";
}

TEST_F(ItemViewerTest, NoNeedingGeneralShowsTheSelectorForSeveral) {
    // No general is recruited and no fill comes first, so the stack size alone decides: 1 keeps
    // the selector hidden, 3 shows it.
    for (int32_t nums : {1, 3}) {
        auto entry = BagEntry(700, nums, false, false);
        viewer().GeneralEquipMaterial(entry);
        EXPECT_FALSE(Shown(V::GeneralPanel));
        EXPECT_EQ(Shown(V::CountGroup), nums > 1);
    }
}

// In the opener's order (fill, then the generals), a stack that is neither sold nor used but shows
// the selector still starts it at one of what it holds, so the field reads a count and the right
// button never gets 0.
TEST_F(ItemViewerTest, ASelectorShownForTheGeneralsStartsAtOne) {
    std::vector<int32_t> used;
    viewer().SetRightButton([&](int32_t n) { used.push_back(n); }, "Use", 0,
                            QXUITriggerState::Normal);
    // Neither sellable nor usable, with 4 held against 2 for combining: the fill leaves the
    // selector hidden, and the generals call is what shows it.
    auto entry = BagEntry(700, 4, false, false, 2);
    viewer().SetResponse(entry);
    viewer().GeneralEquipMaterial(entry);
    ASSERT_TRUE(Shown(V::CountGroup));
    EXPECT_EQ(input_->value(), "1");
    EXPECT_EQ(viewer()._minNum, 1);
    EXPECT_EQ(viewer()._maxNum, 4);
    // All raises the count from 1 to the 4 held, so the right button has to report 4; it would
    // report 1 without this key.
    viewer().OnFunction(V::All);
    viewer().OnFunction(V::RightKey);
    EXPECT_EQ(used, (std::vector<int32_t>{4}));
}

TEST_F(ItemViewerTest, AShopEntryMarksAGeneralThatLacksTheItem) {
    for (int32_t owned : {1, 9}) {
        SCOPED_TRACE(owned);
        // One owned is below the 5 needed and nine is above it. The popup is shared, so the second
        // pass also proves that a mark set by the first is taken away.
        state_.bag->Set(700, owned);
        // Only the recruited list is cleared. The slots of general 1 stay in the map, so on the
        // second pass he has two equal slots, which still make one entry.
        generals_->recruited.clear();
        generals_->Add(1, {700}, 5);
        auto shop = std::make_shared<msg::QX8_ShopInfoResponse>();
        // The amount on offer is 1 in both passes, so the mark follows the bag and not the shop's
        // number.
        shop->set_Resource(consumabletest::Item(700, 1));
        viewer().GeneralEquipMaterial(shop);
        EXPECT_EQ(Shown(V::LackMark), owned < 5);
        EXPECT_TRUE(Shown(V::GeneralPanel));
    }
}

TEST_F(ItemViewerTest, ArmsEntriesShowTheirGradeAndDisableBothButtons) {
    auto arms = std::make_shared<msg::QX8_WuQiBagResponse>();
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    detail->set_Type(5);
    detail->set_Level(7);
    detail->set_Name("Gem");
    detail->set_Description("shines");
    arms->set_Detail(detail);
    // Both elements start opposite to what is expected, so the fill has to change them to pass.
    Shown(V::ArmsPanel, false);
    Shown(V::CountGroup, true);
    viewer().SetResponse(arms);
    EXPECT_TRUE(Shown(V::ArmsPanel));
    EXPECT_FALSE(Shown(V::ItemPanel));
    EXPECT_FALSE(Shown(V::CountGroup));
    EXPECT_FALSE(Shown(V::GeneralPanel));
    EXPECT_EQ(CellText(1), "Gem");
    // The text is the ArmsLevelText constant, a colon and the level from the detail.
    EXPECT_EQ(CellText(V::CellLevel), "Grade:7");
    EXPECT_TRUE(consumabletest::PartShown(*cell_, V::CellLevel));
    // Without a resource-description row both labels take the arms description.
    EXPECT_EQ(Text(V::DescLabel), "shines");
    EXPECT_EQ(Text(V::SecondDescLabel), "shines");
    EXPECT_EQ(left_->State(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(right_->State(), QXUITriggerState::ShowButDisable);
}

TEST_F(ItemViewerTest, ResourcesShowWhatThePlayerOwns) {
    state_.bag->Set(700, 12);
    // Above 2147483647, the largest 32-bit signed value, so the amount must stay 64-bit all the
    // way to the text.
    state_.player->Set(8, int64_t{5000000000});
    struct Case {
        const char* name;
        std::shared_ptr<msg::QX8_ResourceResponse> resource;
        std::string desc;
    };
    auto plain = consumabletest::Item(700, 1);
    // The presence flag is kept apart from the pointer, so both are cleared to make the detail
    // count as absent.
    plain->set_ItemDetail(nullptr);
    plain->__isset.itemDetail = false;
    // The item is counted in the bag. Currency 1 goes through the map to attribute 8, and currency
    // 2 has no row there, so no owned amount is written.
    for (const Case& c :
         {Case{"an item in the bag", plain, "own 12"},
          Case{"a mapped currency", consumabletest::Currency(1, 3), "own 5000000000"},
          Case{"a currency without an attribute", consumabletest::Currency(2, 3), ""}}) {
        SCOPED_TRACE(c.name);
        // The cell is shared, so its text is wiped first; the line left by one case could
        // otherwise pass for the result of the next.
        cell_->SetItemDesc("");
        viewer().SetData(c.resource);
        EXPECT_EQ(cell_->ItemDesc(), c.desc);
    }
}

TEST_F(ItemViewerTest, ASoulOpensItsGeneral) {
    // Item 12 leads to general 90012, so this id has to match the item id of the entry below.
    generals_->Add(90012, {});
    auto entry = BagEntry(12, 1, false, false);
    entry->get_ItemDetail()->set_SingleGoodsType(8);
    viewer().SetResponse(entry);
    cell_->OnFunction();
    EXPECT_EQ(generals_->opened, (std::vector<int32_t>{90012}));
    // Another item opens nothing.
    viewer().SetResponse(BagEntry(13, 1, false, false));
    cell_->OnFunction();
    // The cell is the same one, so the opening bound for the soul must not survive the second
    // fill.
    EXPECT_EQ(generals_->opened.size(), 1u);
}

// The item viewer's and the award preview's close reaches their screen's own OnBack: one bound to
// a method only other screens have throws when pressed, and the pop-up stays open.
TEST(ItemScreenClose, ReachesItsScreensOnBack) {
    // Registration comes first because the templates below are instantiated with these component
    // types.
    RegisterUIComponents();
    // The item viewer's strip holds the roster's icon card, which the generals feature serves.
    uitest::TestGeneralCard::Register();
    for (int32_t id : {60008, 69030}) {
        const std::string json = uitest::ContentTemplate(id);
        ASSERT_FALSE(json.empty()) << id;
        auto screen = engine::Template::Parse(json, std::to_string(id))->Instantiate(nullptr);
        int closes = 0;
        for (auto& trigger : screen->GetComponentsInChildren<QXUIEventTrigger>(true))
            for (const auto& entry : trigger->triggers)
                for (const auto& call : entry.delegates) {
                    if (call.methodName != "OnBack") continue;
                    ++closes;
                    EXPECT_NO_THROW(call.Execute(TriggerCallArgs::Bound()))
                        << id << ": " << trigger->gameObject().name();
                }
        // Exactly one matters: with none found, the loops above would pass without having pressed
        // anything.
        EXPECT_EQ(closes, 1) << id;
        // No fixture owns the screen, so it is destroyed here before the next one is built.
        engine::DestroyImmediate(engine::Ref<engine::Object>(screen.Get()));
    }
}

}  // namespace
}  // namespace qx
