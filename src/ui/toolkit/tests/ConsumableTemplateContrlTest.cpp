// The counter bar: pooled cells per resource, owned amounts from the bag (with the substitutes of
// tokens and souls) or the player's attributes, live follow-up, the covered-cost check, taps, the
// reuse of listeners between builds and the extra buttons of token and plus-kind cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx {
namespace {

using consumabletest::Currency;
using consumabletest::Item;
using consumabletest::PartShown;
using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;
using List = ConsumableTemplateContrl::ResourceList;
using X = QXRefDataExtension;

// Records the attributes of the taps that got through; a blocked tap shows as a list that did not
// grow.
struct Shortcut : IVirtualMoneyShortcut {
    std::vector<int32_t> attributes;
    void OnAddVirtualMoney(int32_t attribute) override { attributes.push_back(attribute); }
};

// A button: a trigger and its text at element 3.
std::string ButtonJson() {
    // The table entry refers to the child by its id "text", so looking up element 3 yields the
    // label inside the button.
    return R"({"name": "Button", "components": [
        {"type": "QXRefData", "fields": {"elements": [
            {"id": 3, "elementType": 200, "uObj": {"$ref": "text"}}]}},
        {"type": "QXUIEventTrigger"}],
      "children": [{"name": "Text", "id": "text", "components": [{"type": "Label"}]}]})";
}

class CounterBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        // The loader has to be in place before the first build, since the cells and buttons come
        // from the templates entered below.
        QXLoader::Loader() = loader_;
        loader_->Add(ConsumableTemplateContrl::DefaultCellTemplate,
                     consumabletest::ContentTemplate(ItemData6::TemplateId));
        loader_->Add(ConsumableTemplateContrlExtend::ExchangeTemplate, ButtonJson());
        loader_->Add(ConsumableTemplateContrlExtend::PlusTemplate, ButtonJson());
        // Types 1 and 2 lead to attributes 8 and 9. Any other type, such as the 3 used below, has
        // no attribute.
        constants_.intMaps = {{100018, {{1, 8}, {2, 9}}}};
        // Icon 900 is listed as one that may not be tapped; the tap test gives it to a currency
        // that would otherwise open its shortcut.
        constants_.intLists = {{100019, {900}}};
        constants_.Install();
        QXServices::Instance().Regist<IVirtualMoneyShortcut>(shortcut_);
        root_ = GameObject::Create("Bar");
        auto table = root_->AddComponent<QXRefData>();
        toolkittest::AddElement(*table, *root_, ConsumableTemplateContrl::TableElement)
            ->AddComponent<widgets::Table>();
        bar_ = root_->AddComponent<ConsumableTemplateContrl>();
        // Collects the results of the covered-cost check in order, so tests can compare both their
        // number and their values.
        bar_->AttchCheckCallBack([this](bool ok) { checks_.push_back(ok); });
    }
    void TearDown() override {
        // The buttons are kept per cell behind static functions, so their entries are cleared here
        // and do not carry over into the next test.
        ConsumableTemplateContrlExtend::Clear();
        QXServices::Instance().Regist<IVirtualMoneyShortcut>(nullptr);
        QXLoader::Loader() = nullptr;
    }
    void Build(List list) {
        // The loader answers a frame after each request, so the cells are not there when Build
        // returns. Three frames are stepped before a test looks at them.
        bar_->Build(std::make_shared<List>(std::move(list)));
        consumabletest::Frames(3);
    }
    // Uses at(), so a cell that was never made throws instead of being read out of bounds.
    Ref<ItemData6> Cell(size_t i) { return bar_->consumableTemplates.at(i); }

    consumabletest::Constants constants_;
    testing::StateFakes state_;
    std::shared_ptr<consumabletest::FrameLoader> loader_ =
        std::make_shared<consumabletest::FrameLoader>();
    std::shared_ptr<Shortcut> shortcut_ = std::make_shared<Shortcut>();
    Ref<GameObject> root_;
    Ref<ConsumableTemplateContrl> bar_;
    std::vector<bool> checks_;
};

TEST_F(CounterBarTest, ATokenCountsItsSubstituteAndCarriesTheExchangeButton) {
    state_.bag->Set(600, 3);
    state_.bag->Set(5526, 2);
    Build({Item(600, 4, 10)});
    auto cell = Cell(0);
    // The token's own 3 and the substitute's 2 make 5; after the change below it is 3 + 4 = 7.
    EXPECT_EQ(cell->ItemNum(), 5);
    EXPECT_EQ(cell->ItemNumReq(), 4) << "the resource's num is the required amount";
    for (int32_t part : ItemData6::GetItem6CostShowNodes(*Item(600, 4, 10)))
        EXPECT_FALSE(cell->IsVisiable(part)) << "the cell's default cost part " << part;
    EXPECT_TRUE(ConsumableTemplateContrlExtend::ButtonOf(bar_->consumableTemplates[0]));
    state_.bag->Set(5526, 4);
    EXPECT_EQ(cell->ItemNum(), 7) << "only the substitute changed";
    // One check follows the build and one the change of the substitute; both are true because 5
    // and 7 cover the required 4.
    EXPECT_EQ(checks_, (std::vector<bool>{true, true}));
}

TEST_F(CounterBarTest, GeneralSoulsCountTheSubstitutesTheirPotentialAllows) {
    state_.bag->Set(123, 1);
    state_.bag->Set(997, 10);
    state_.bag->Set(998, 100);
    state_.bag->Set(999, 1000);
    struct Case {
        bool owned;
        int32_t potential;
        int64_t shown;
        size_t substituteListeners;
    } cases[] = {{true, 9, 1111, 1}, {true, 10, 1101, 1}, {true, 11, 1001, 1}, {false, 9, 1, 0}};
    for (const auto& c : cases) {
        state_.generals->owned.clear();
        if (c.owned) state_.generals->owned[90123][7] = c.potential;
        Build({Item(123, 1, 8)});
        EXPECT_EQ(Cell(0)->ItemNum(), c.shown) << c.potential << (c.owned ? "" : " not owned");
        // The same bar is built again for each case, so a count of 1 also shows that the previous
        // build's listener was not left behind.
        EXPECT_EQ(state_.bag->ListenerCount(997), c.substituteListeners);
    }
    state_.generals->owned[90123][7] = 12;
    Build({Item(123, 1, 8)});
    state_.bag->Set(998, 5);
    state_.bag->Set(999, 7);
    // At potential 12 the sum is 1 + 7 = 8; the new 5 of item 998 does not enter it.
    EXPECT_EQ(Cell(0)->ItemNum(), 8)
        << "999 and its own items, recomputed on any substitute change";
}

TEST_F(CounterBarTest, ACurrencyFollowsItsAttributeAndAnUnmappedOneFollowsNothing) {
    state_.player->Set(8, int32_t{40});
    std::vector<int64_t> told;
    // Registered before the build, so the reports made while the cells are bound are caught too. A
    // null cell would show up as -1.
    bar_->GetConcretenessItem([&told](Ref<ItemData6> c) { told.push_back(c ? c->ItemNum() : -1); });
    Build({Currency(1, 50), Currency(3, 1)});
    EXPECT_EQ(Cell(0)->ItemNum(), 40);
    EXPECT_EQ(state_.player->ListenerCount(8), 1u);
    EXPECT_NE(Cell(1)->Response(), nullptr) << "an unmapped currency still shows";
    // Attribute 0 marks a listener that follows no attribute; the cell still gets its resource.
    EXPECT_EQ(bar_->_listens[1]->attribute, 0);
    state_.player->Set(8, int64_t{60});
    EXPECT_EQ(Cell(0)->ItemNum(), 60);
    // Each cell is reported when bound (the unmapped one with what the cell drew itself), then
    // the followed one on its change.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], 40);
    EXPECT_EQ(told[2], 60);
    EXPECT_EQ(checks_.size(), 2u) << "after the build and after the change";
    EXPECT_FALSE(checks_[0]) << "40 of 50";
}

TEST_F(CounterBarTest, AHiddenShortCellDoesNotCountButEveryCellIsAsked) {
    state_.bag->Set(1, 5);
    Build({Item(1, 2), Item(2, 3)});
    // The first cell has 5 of 2, the second 0 of 3, so the second alone keeps the bar from being
    // satisfied.
    EXPECT_FALSE(bar_->IsSatisfied());
    Cell(1)->gameObject().SetActive(false);
    // Reset to white after hiding the cell, so a tint found afterwards can come only from the
    // check that follows.
    X::SetColor(*Cell(1)->RefData(), 7, engine::Color::white());
    EXPECT_TRUE(bar_->IsSatisfied());
    EXPECT_NE(X::GetColor(*Cell(1)->RefData(), 7), engine::Color::white())
        << "the hidden cell was asked too, which tints its required amount";
}

TEST_F(CounterBarTest, TapsReachTheShortcutOnlyWhenAllowed) {
    Build({Currency(2, 1)});
    Cell(0)->OnFunction();
    // Currency type 2 is mapped to attribute 9, which is what the shortcut receives.
    EXPECT_EQ(shortcut_->attributes, (std::vector<int32_t>{9}));
    auto locked = Currency(2, 1);
    locked->set_Icon(900);
    Build({locked});
    Cell(0)->OnFunction();
    EXPECT_EQ(shortcut_->attributes.size(), 1u) << "an icon that may not be tapped";
    // Has to be set before the build, where the cell is bound without its click area.
    bar_->IsEnableClickEvent = false;
    Build({Currency(2, 1)});
    Cell(0)->OnFunction();
    EXPECT_EQ(shortcut_->attributes.size(), 1u);
    EXPECT_FALSE(PartShown(*Cell(0), 21)) << "no click area";
}

TEST_F(CounterBarTest, BuildsReuseListenersAndReleaseWhatTheyNoLongerShow) {
    Build({Item(1, 1), Item(2, 1)});
    // The shorter list takes over the first listener and the first cell. The second listener
    // remains in the list but is unused, and the second cell is kept inactive for a later build.
    Build({Item(3, 1)});
    EXPECT_EQ(state_.bag->ListenerCount(1), 0u);
    EXPECT_EQ(state_.bag->ListenerCount(2), 0u);
    EXPECT_EQ(state_.bag->ListenerCount(3), 1u);
    ASSERT_EQ(bar_->_listens.size(), 2u);
    EXPECT_TRUE(bar_->_listens[0]->Useing());
    EXPECT_FALSE(bar_->_listens[1]->Useing());
    EXPECT_EQ(bar_->consumableTemplates.size(), 2u);
    EXPECT_FALSE(bar_->consumableTemplates[1]->gameObject().activeSelf());

    // Nothing to show hides the cells; the listeners stay until the next build.
    bar_->Build(std::shared_ptr<List>{});
    EXPECT_FALSE(bar_->consumableTemplates[0]->gameObject().activeSelf());
    EXPECT_EQ(state_.bag->ListenerCount(3), 1u);
    // Destroying the bar has to release the listener that hiding the cells left in the bag.
    engine::DestroyImmediate(Ref<engine::Object>(root_));
    EXPECT_EQ(state_.bag->ListenerCount(3), 0u);
}

TEST_F(CounterBarTest, ARebuildDropsASpringLeftOnACell) {
    Build({Item(1, 1), Item(2, 1)});
    auto cell = Cell(1);
    const auto placed = cell->transform().localPosition();
    // Starts a movement that would carry the cell 500 units to the right. If the rebuild left the
    // spring in place, the frames stepped by Build would already have moved the cell off its
    // position.
    widgets::SpringPosition::Begin(cell->gameObject(), {placed.x + 500, placed.y, 0}, 10);
    Build({Item(3, 1), Item(4, 1)});
    EXPECT_FALSE(cell->gameObject().GetComponent<widgets::SpringPosition>());
    EXPECT_EQ(cell->transform().localPosition(), placed);
}

TEST_F(CounterBarTest, ACellRebuiltAsAnotherKindLosesItsButton) {
    Build({Item(600, 1, 10)});
    auto cell = bar_->consumableTemplates[0];
    auto button = ConsumableTemplateContrlExtend::ButtonOf(cell);
    ASSERT_TRUE(button);
    auto trigger = button->GetComponent<QXUIEventTrigger>();
    EXPECT_EQ(trigger->triggers.size(), 1u);
    // Goods type 11 still has a button, so the object is reused. Its trigger must hold one entry,
    // since a second would run the old action along with the new one on a tap.
    Build({Item(601, 1, 11)});
    EXPECT_EQ(ConsumableTemplateContrlExtend::ButtonOf(cell), button) << "the one button stays";
    EXPECT_EQ(trigger->triggers.size(), 1u) << "its action replaced, not added";
    // Goods type 0 has no button: the entry is removed and the object destroyed, which makes the
    // reference held here test false.
    Build({Item(602, 1, 0)});
    EXPECT_FALSE(ConsumableTemplateContrlExtend::HasEntry(cell));
    EXPECT_FALSE(button);
}

TEST_F(CounterBarTest, TheLoaderHandsTheBarOverUnderItsMount) {
    loader_->Add(ConsumableTemplateContrl::BarTemplate, R"({"name": "Bar", "components": [
        {"type": "QXRefData", "fields": {"elements": []}}, {"type": "ConsumableTemplateContrl"}]})");
    // Two mounts ask for the bar, and one is destroyed before the loader's answer is due. The
    // loader drops a request whose parent has gone, without calling back, so a single bar arrives,
    // under the surviving mount.
    auto mount = GameObject::Create("Mount");
    auto gone = GameObject::Create("Gone");
    std::vector<Ref<ConsumableTemplateContrl>> got;
    LoadConsumable(Ref<engine::Transform>(&mount->transform()),
                   [&got](Ref<ConsumableTemplateContrl> bar) { got.push_back(bar); });
    LoadConsumable(Ref<engine::Transform>(&gone->transform()),
                   [&got](Ref<ConsumableTemplateContrl> bar) { got.push_back(bar); });
    engine::DestroyImmediate(Ref<engine::Object>(gone));
    // Steps past the one-frame delay of the loader; before that neither request has been answered.
    consumabletest::Frames(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->transform().parent().Get(), &mount->transform());
}

// In the notes beside the cases a is x * s + w, and it fits while it does not exceed W - x.
// Otherwise c is a - x and d is c - W. For the third case a = 10 * 2 + 100 = 120 is above 90, so c
// = 110 and d = 10, and the result is 90 + 10 = 100.
TEST(CounterButtonPlacement, BesideTheHaveNeedText) {
    struct Case {
        float x, s, W, w, c;
    } cases[] = {
        {10, 1, 100, 20, 30},    // a = 30 fits
        {10, 1, 100, 95, 95},    // a = 105 > 90: c = 95, d = -5, c >= w
        {10, 2, 100, 100, 100},  // a = 120 > 90: c = 110, d = 10, not above x: c = 90 + 10
        {2, 2, 100, 150, 102},   // a = 154: c = 152, d = 52 > x: c = 98 + 4
        {0, 1, 100, 0, 0},
        {-50, 1, 100, 20, 20},  // left of the text: at least the button's width
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ConsumableTemplateContrlExtend::PlaceX(c.x, c.s, c.W, c.w), c.c)
            << c.x << " " << c.s << " " << c.W << " " << c.w;
}

}  // namespace
}  // namespace qx
