// The equipment bag screen over the dev world: it opens on the decomposition tab, each tab lists
// its kind of the bag, the fragment red dots reach the rows and the tab, the rows follow the bag's
// events, and the decomposition picks, yields, confirms, sends and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/gear/equipment/EquipBagView.h"
#include "features/gear/equipment/EquipDecomposeView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/QXNewTagView.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx::features::gear::test {
namespace {

class EquipBagScreenTest : public EquipPageTest {
  protected:
    void SetUp() override {
        EquipPageTest::SetUp();
        loader->Add(EquipBagView::SceneId, uitest::ContentTemplate(EquipBagView::SceneId));
    }
    void TearDown() override {
        EquipPageTest::TearDown();
        PlayerMgr::Instance().Clear(false);
    }
    // The bag button's goto, as the equipment page runs it.
    engine::Ref<EquipBagView> Open() {
        EXPECT_TRUE(GotoRunner::Goto(ConstDict::Instance().Get(9007), GotoSource::Config, nullptr));
        engine::Ref<EquipBagView> got;
        ::qx::testing::StepUntil(
            [&] {
                return static_cast<bool>(
                    got = SceneMgr::Instance().Get<EquipBagView>(EquipBagView::SceneId));
            },
            60, scenetest::kFrame);
        Frames(20);
        return got;
    }
    template <class T, class V>
    static T& Panel(V& view, int32_t element) {
        return *view.RefData()->template ProbeEngineElement<T>(element);
    }
    template <class Row>
    static std::vector<int32_t> Ids(const std::vector<engine::Ref<Row>>& rows) {
        std::vector<int32_t> out;
        for (const auto& r : rows)
            if (r && r->_WuQiBagResponse) out.push_back(r->_WuQiBagResponse->get_Instance_id());
        return out;
    }
    static bool Badge(engine::GameObject& go) {
        auto trigger = go.GetComponent<QXUIEventTrigger>();
        auto badge = trigger ? trigger->GetQXNewTagView() : engine::Ref<QXNewTagView>{};
        return badge && badge->gameObject().activeInHierarchy();
    }
    // The decomposition tab asked again for the screen's kind.
    static void Relist(EquipBagView& view, int32_t kind) {
        view.DecomposeType = kind;
        view.OnDecompose();
        Frames(2);
    }
    static engine::Ref<EquipDecomposeItem> Row(EquipDecomposeView& view, int32_t instance) {
        for (auto& r : view.equipProduct)
            if (r && r->_WuQiBagResponse && r->_WuQiBagResponse->get_Instance_id() == instance)
                return r;
        return {};
    }
    static std::vector<int32_t> SlotIds(EquipDecomposeView& view) {
        std::vector<int32_t> out;
        for (int32_t id : EquipDecomposeView::kSlots) {
            auto slot = view.RefData()->ProbeEngineElement<EquipDecomposeIndexItem>(id);
            out.push_back(slot && slot->wuQiBagResponse ? slot->wuQiBagResponse->get_Instance_id()
                                                        : 0);
        }
        return out;
    }
    // Which slots take presses (a free one does nothing when pressed).
    static std::vector<bool> Pressable(EquipDecomposeView& view) {
        std::vector<bool> out;
        for (int32_t id : EquipDecomposeView::kSlots) {
            auto slot = view.RefData()->ProbeEngineElement<EquipDecomposeIndexItem>(id);
            auto collider =
                slot ? slot->gameObject().GetComponent<widgets::BoxCollider>() : nullptr;
            out.push_back(collider && collider->enabled());
        }
        return out;
    }
    // Which slots show a picture of their own above their back (a free one as well as a filled
    // one: the player sees where a pick goes).
    static std::vector<bool> ShowsPicture(EquipDecomposeView& view) {
        std::vector<bool> out;
        for (int32_t id : EquipDecomposeView::kSlots) {
            auto slot = view.RefData()->ProbeEngineElement<EquipDecomposeIndexItem>(id);
            bool shows = false;
            if (slot)
                for (const auto& sprite :
                     slot->gameObject().GetComponentsInChildren<widgets::Sprite>())
                    shows = shows || (&sprite->gameObject() != &slot->gameObject() &&
                                      sprite->gameObject().activeInHierarchy() &&
                                      !sprite->spriteName().empty());
            out.push_back(shows);
        }
        return out;
    }
    static std::vector<int32_t> Marked(EquipDecomposeView& view) {
        std::vector<int32_t> out;
        for (auto& r : view.equipProduct)
            if (r && r->Picked()) out.push_back(r->_WuQiBagResponse->get_Instance_id());
        return out;
    }
    // A new bag entry through the client's path (a kind 4 merge).
    static void AddEntry(int32_t instance, int8_t type, int8_t trait, int32_t level,
                         int32_t money = 0) {
        auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
        d->set_Id(90000 + instance);
        d->set_Name("Piece " + std::to_string(instance));
        d->set_Type(type);
        d->set_Trait(trait);
        d->set_Level(level);
        d->set_BodyPart(10);
        d->set_Synthesis_money(money);
        auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
        e->set_Instance_id(instance);
        e->set_Wuqi_id(d->get_Id());
        e->set_Num(1);
        e->set_Detail(d);
        msg::QX8_WuQiAllResponse merge;
        merge.set_RespType(4);
        merge.set_BagResponse(e);
        Answer(merge);
    }
};

// A name from the content comes in the colour of its quality, and its own colour markup shows
// as colour: the player reads the name, not its tags.
TEST_F(EquipBagScreenTest, TheQualityLineKeepsTheNamesOwnColour) {
    const auto* quality = ConstDict::Instance().GetStringDictValue(kQualityNames, 3);
    ASSERT_TRUE(quality);
    const auto colourOf = [](const std::string& markup) {
        return widgets::ParseMarkup(markup + "x", engine::Color{1, 1, 1, 1})[0].color;
    };
    struct Case {
        std::string name, shown;
        std::vector<std::string> colours;
    };
    for (const auto& c :
         {Case{"Blade", "Blade", {"[" + *quality + "]"}},
          Case{"[FF0000]Red[-] Blade", "Red Blade", {"[FF0000]", "[" + *quality + "]"}}}) {
        SCOPED_TRACE(c.name);
        auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
        d->set_Name(c.name);
        d->set_Trait(3);
        auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
        e->set_Detail(d);
        const std::string line = EquipQualityName(e);
        EXPECT_EQ(widgets::StripMarkup(line), c.shown);
        const auto runs = widgets::ParseMarkup(line, engine::Color{1, 1, 1, 1});
        ASSERT_EQ(runs.size(), c.colours.size());
        for (size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].color, colourOf(c.colours[k]));
    }
}

TEST_F(EquipBagScreenTest, EachTabListsItsKindAndTheFragmentDotsReachTheRowsAndTheTab) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    // It opens on the decomposition tab: the bag's pieces, lowest quality first.
    EXPECT_TRUE(Ext::GetVisiable(table, EquipBagView::kDecompose));
    EXPECT_FALSE(Ext::GetVisiable(table, EquipBagView::kShared));
    EXPECT_EQ(Ids(Panel<EquipDecomposeView>(*view, 4).equipProduct),
              (std::vector<int32_t>{5001, 5003, 5004, 5002}));
    // The open tab alone shows its chosen mark.
    EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{"DecomposeTab"});
    struct Case {
        int32_t tab;
        int32_t shown, hidden;
        const char* name;
    };
    for (const auto& c :
         {Case{EquipBagView::kProductTab, EquipBagView::kProduct, EquipBagView::kChip,
               "ProductTab"},
          Case{EquipBagView::kChipTab, EquipBagView::kChip, EquipBagView::kProduct, "ChipTab"}}) {
        table.ProbeEngineElement<QXUIEventTrigger>(c.tab)->HandleTriggers(true, true);
        Frames(4);
        EXPECT_EQ(uitest::MarkedTabs(view->gameObject()), std::vector<std::string>{c.name});
        EXPECT_TRUE(Ext::GetVisiable(table, c.shown)) << c.tab;
        EXPECT_FALSE(Ext::GetVisiable(table, c.hidden)) << c.tab;
        EXPECT_FALSE(Ext::GetVisiable(table, EquipBagView::kDecompose)) << c.tab;
        EXPECT_TRUE(Ext::GetVisiable(table, EquipBagView::kShared)) << c.tab;
    }
    EXPECT_EQ(Ids(Panel<EquipProductView>(*view, 2).equipProduct),
              (std::vector<int32_t>{5001, 5002, 5003, 5004}));
    auto& chips = Panel<EquipChipBagView>(*view, 3);
    ASSERT_EQ(Ids(chips.equipChips), (std::vector<int32_t>{5101, 5102}));
    // Twelve blade shards of ten combine, three helm shards do not: the map that came before the
    // rows was applied once they were bound.
    EXPECT_FALSE(chips.initRedDotDict);
    EXPECT_TRUE(Badge(chips.equipChips[0]->gameObject()));
    EXPECT_FALSE(Badge(chips.equipChips[1]->gameObject()));
    EXPECT_TRUE(Badge(table.GetEngineElementTransform(EquipBagView::kChipTab)->gameObject()));
}

TEST_F(EquipBagScreenTest, EnabledTabsFollowTheBagAndOnlyTheirOwnKind) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    table.ProbeEngineElement<QXUIEventTrigger>(EquipBagView::kProductTab)
        ->HandleTriggers(true, true);
    Frames(4);
    auto& products = Panel<EquipProductView>(*view, 2);
    auto& chips = Panel<EquipChipBagView>(*view, 3);
    // The fragment tab is disabled: a new fragment adds no row there; a new piece joins the
    // product rows, a new gem neither.
    AddEntry(5401, 1, 2, 1);
    AddEntry(5402, 0, 2, 1);
    AddEntry(5403, 2, 2, 1);
    EXPECT_EQ(Ids(products.equipProduct), (std::vector<int32_t>{5001, 5002, 5003, 5004, 5402}));
    EXPECT_TRUE(chips.equipChips.empty());
    // Put on from the bag (kind 1 leaves the bag without an event) is not a removal; a deletion is.
    msg::QX8_WuQiAllResponse gone;
    gone.set_RespType(3);
    gone.set_DeleteList(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5003}));
    Answer(gone);
    EXPECT_EQ(Ids(products.equipProduct), (std::vector<int32_t>{5001, 5002, 5004, 5402}));
    // The fragment tab now lists the new fragment too; the product rows stop following.
    table.ProbeEngineElement<QXUIEventTrigger>(EquipBagView::kChipTab)->HandleTriggers(true, true);
    Frames(4);
    EXPECT_EQ(Ids(chips.equipChips), (std::vector<int32_t>{5101, 5102, 5401}));
    AddEntry(5404, 0, 2, 1);
    AddEntry(5405, 1, 2, 1);
    EXPECT_EQ(Ids(products.equipProduct), (std::vector<int32_t>{5001, 5002, 5004, 5402}));
    EXPECT_EQ(Ids(chips.equipChips), (std::vector<int32_t>{5101, 5102, 5401, 5405}));
    // A product row shows its piece in the attribute dialog.
    table.ProbeEngineElement<QXUIEventTrigger>(EquipBagView::kProductTab)
        ->HandleTriggers(true, true);
    Frames(4);
    products.equipProduct[1]->OnFunction();
    Frames(2);
    auto& dialog = Panel<EquipAttributeDialogView>(products, EquipProductView::kDialog);
    EXPECT_TRUE(dialog.gameObject().activeInHierarchy());
    EXPECT_EQ(dialog.sb, "Attack: 90\nCritical: 15%\n");
    // Its close plays the closing animation and only then puts the dialog away.
    dialog.Hide();
    EXPECT_TRUE(dialog.gameObject().activeSelf()) << "the closing animation runs first";
    Frames(10);
    EXPECT_FALSE(dialog.gameObject().activeSelf());
}

TEST_F(EquipBagScreenTest, PicksFillTheSlotsInOrderAndTheOnePressPickTakesOnlyLowLevels) {
    // Two more low pieces of the lowest quality: they list first.
    AddEntry(5501, 0, 1, 1);
    AddEntry(5502, 0, 1, 2);
    auto view = Open();
    ASSERT_TRUE(view);
    auto& d = Panel<EquipDecomposeView>(*view, 4);
    EXPECT_EQ(Ids(d.equipProduct), (std::vector<int32_t>{5501, 5502, 5001, 5003, 5004, 5002}));
    // Pressed twice a row is picked and dropped again; its slot is free for the next pick.
    Row(d, 5003)->OnFunction();
    Row(d, 5002)->OnFunction();
    Row(d, 5003)->OnFunction();
    EXPECT_EQ(d.decomposeList, (std::vector<int32_t>{5002}));
    EXPECT_EQ(SlotIds(d), (std::vector<int32_t>{0, 5002, 0, 0, 0}));
    EXPECT_EQ(Pressable(d), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(ShowsPicture(d), (std::vector<bool>(5, true)));
    // The one-press pick fills the four places left with rows of level 2 and below not picked
    // yet, in row order (lowest quality first): the steel blade (level 10) stays as it was.
    d.OnFunction(EquipDecomposeView::kPickLow);
    EXPECT_EQ(d.decomposeList, (std::vector<int32_t>{5002, 5501, 5502, 5001, 5003}));
    EXPECT_EQ(SlotIds(d), (std::vector<int32_t>{5501, 5002, 5502, 5001, 5003}));
    EXPECT_EQ(Pressable(d), (std::vector<bool>(5, true)));
    EXPECT_EQ(Marked(d), (std::vector<int32_t>{5501, 5502, 5001, 5003, 5002}));
    // All five slots are full: neither a pick nor a press adds a sixth.
    d.OnFunction(EquipDecomposeView::kPickLow);
    Row(d, 5004)->OnFunction();
    EXPECT_EQ(d.decomposeList.size(), 5u);
    EXPECT_FALSE(Row(d, 5004)->Picked());
    // Leaving the tab drops every pick.
    d.gameObject().SetActive(false);
    EXPECT_TRUE(d.decomposeList.empty());
    EXPECT_EQ(SlotIds(d), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Pressable(d), (std::vector<bool>(5, false)));
    EXPECT_TRUE(Marked(d).empty());
}

TEST_F(EquipBagScreenTest, DecomposingSendsThePicksAndTheResetClearsEverythingTheyShow) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto& d = Panel<EquipDecomposeView>(*view, 4);
    Sent();
    d.OnFunction(EquipDecomposeView::kDecompose);
    EXPECT_TRUE(EquipRequests().empty()) << "nothing picked, nothing sent";
    Row(d, 5001)->OnFunction();
    Row(d, 5004)->OnFunction();
    d.OnFunction(EquipDecomposeView::kDecompose);
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{3}));
    ASSERT_TRUE(sent[0]->get_Decompose_list());
    EXPECT_EQ(*sent[0]->get_Decompose_list(), (std::vector<int32_t>{5001, 5004}));
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Ids(d.equipProduct), (std::vector<int32_t>{5003, 5002}));
    EXPECT_FALSE(EquipBagManager::Instance().Find(5001));
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI64(static_cast<int32_t>(PlayerAttribute::money)),
              devserver::GearWorld::kStartMoney + 400);
    // A pick made while another entry leaves the bag goes with the reset, slots and marks too:
    // nothing is shown picked that the button would not send.
    Row(d, 5003)->OnFunction();
    msg::QX8_WuQiAllResponse gone;
    gone.set_RespType(3);
    gone.set_DeleteList(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5102}));
    Answer(gone);
    EXPECT_EQ(d.decomposeList, (std::vector<int32_t>{5003}));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    EXPECT_TRUE(d.decomposeList.empty());
    EXPECT_EQ(SlotIds(d), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(Marked(d).empty());
    // A high quality among the picks asks first; only the confirmation sends.
    AddEntry(5601, 0, 5, 1);
    Relist(*view, 0);
    Row(d, 5601)->OnFunction();
    Sent();
    d.OnFunction(EquipDecomposeView::kDecompose);
    Frames(3);
    EXPECT_TRUE(EquipRequests().empty()) << "the dialog asks first";
    d.Affirm();
    EXPECT_EQ(Kinds(EquipRequests()), (std::vector<int>{3}));
}

TEST_F(EquipBagScreenTest, TheYieldLineSumsThePickedGodheadItems) {
    // Only this test's godhead items: the world's own godheads leave the bag first.
    std::vector<int32_t> world;
    const auto godheads = EquipBagManager::Instance().GetAllTypeEquipData(101);
    ASSERT_TRUE(godheads);
    for (const auto& e : *godheads) world.push_back(e->get_Instance_id());
    EquipBagManager::Instance().Remove(world);
    AddEntry(5701, 101, 2, 1, 40);
    AddEntry(5702, 101, 3, 1, 60);
    auto view = Open();
    ASSERT_TRUE(view);
    auto& d = Panel<EquipDecomposeView>(*view, 4);
    Relist(*view, 101);
    auto& table = *d.RefData();
    EXPECT_EQ(Ids(d.equipProduct), (std::vector<int32_t>{5701, 5702}));
    struct Step {
        int32_t press;
        int64_t sum;
        bool shown;
        bool fades;  // the line comes up and fades in
    };
    auto* fade = table.ProbeEngineElement<widgets::TweenAlpha>(EquipDecomposeView::kYield).Get();
    ASSERT_TRUE(fade);
    for (const auto& s : {Step{5701, 40, true, true}, Step{5702, 100, true, false},
                          Step{5701, 60, true, false}, Step{5702, 0, false, false}}) {
        Frames(30);  // any fade has ended
        Row(d, s.press)->OnFunction();
        EXPECT_EQ(fade->enabled(), s.fades) << s.press;
        EXPECT_EQ(d.aquireds, s.sum) << s.press;
        EXPECT_EQ(Ext::GetVisiable(table, EquipDecomposeView::kYield), s.shown) << s.press;
        if (s.shown) {
            EXPECT_EQ(Ext::GetText(table, EquipDecomposeView::kYield),
                      "Yield: " + std::to_string(s.sum) + " godhead dust");
        }
    }
    // The one-press pick takes every godhead item, whatever its level.
    d.OnFunction(EquipDecomposeView::kPickLow);
    EXPECT_EQ(d.decomposeList, (std::vector<int32_t>{5701, 5702}));
}

TEST_F(EquipBagScreenTest, TheCloseButtonPlaysTheClosingAnimationBeforeTheScreenGoes) {
    auto view = Open();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->transform().localScale(), engine::Vector3::one()) << "opened at full size";
    view->Close();
    Frames(1);
    EXPECT_TRUE(view && view->gameObject().activeInHierarchy()) << "still closing";
    EXPECT_LT(view->transform().localScale().x, 1.0f);
    Frames(15);
    EXPECT_FALSE(view && view->gameObject().activeInHierarchy());
}

// What the player sees of each tab: every part on the screen, no two buttons or texts on one
// spot, no text cut or running out of its button.
TEST_F(EquipBagScreenTest, EachTabLaysOutCleanly) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    Panel<EquipDecomposeView>(*view, 4).OnFunction(EquipDecomposeView::kPickLow);
    Frames(3);
    EXPECT_EQ(layouttest::LayoutFaults(view->gameObject()), std::vector<std::string>{})
        << "decomposition";
    for (int32_t tab : {EquipBagView::kProductTab, EquipBagView::kChipTab}) {
        table.ProbeEngineElement<QXUIEventTrigger>(tab)->HandleTriggers(true, true);
        Frames(4);
        EXPECT_EQ(layouttest::LayoutFaults(view->gameObject()), std::vector<std::string>{})
            << "tab " << tab;
    }
}

}  // namespace
}  // namespace qx::features::gear::test
