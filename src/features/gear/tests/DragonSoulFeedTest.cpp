// The dragon soul feeding panel opened from the page over a bag of general souls: the cells by
// potential under the default filter, following the bag's additions and removals, whole stacks
// picked with their experience previewed, the feed asked first for a general above potential 10,
// the play-back once the fed stacks leave the bag; and the potential filter view's own rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "features/gear/dragonsoul/DragonSoulSelectPanel.h"
#include "features/gear/dragonsoul/DragonSoulView.h"
#include "features/gear/dragonsoul/SelectFilterView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_LoongSoulRequest.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "protocol/QX8_LoongSoulTraitResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using World = devserver::GearWorld;
using Panel = DragonSoulSelectPanel;
using Ids = std::vector<int32_t>;

// Soul items 5001-5003 of generals 95001-95003 (potential 5, 11, 10), worth 20, 50, 10 apiece.
struct Soul {
    int32_t item, potential, exp;
};
constexpr Soul kSouls[] = {{5001, 5, 20}, {5002, 11, 50}, {5003, 10, 10}};

BagRecord SoulStack(int32_t instance, int32_t item, int32_t count, int8_t goods = 8) {
    auto bag = std::make_shared<msg::QX8_BagResponse>(instance, 1, item, 1, count, 0, 0, 0);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>(
        instance, item, "Soul " + std::to_string(item), 1, 1, item + 90000, 0, 0, "");
    detail->set_SingleGoodsType(goods);
    for (const auto& s : kSouls)
        if (s.item == item) detail->set_Exp(s.exp);
    bag->set_ItemDetail(detail);
    return bag;
}

class DragonSoulFeedTest : public GrowthPageFixture {
  protected:
    void SetUp() override {
        GrowthPageFixture::SetUp();
        for (int32_t id : {6803100, Panel::Template, SelectFilterView::Template,
                           Panel::kRemovalBurst, Panel::kFeedBurst})
            loader->Add(id, uitest::ContentTemplate(id));
        auto generals = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
        for (const auto& s : kSouls) {
            const int32_t id = s.item + 90000;
            auto g = std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G");
            g->set_Potential(s.potential);
            generals->push_back(g);
        }
        GeneralMgr::Instance().Init(generals);
        for (const auto& stack : {SoulStack(1, 5001, 3), SoulStack(2, 5002, 1),
                                  SoulStack(3, 5003, 2), SoulStack(4, 7000, 9, 2)})
            PlayerBagMgr::Instance().Add(stack);
    }
    void TearDown() override {
        PlayerBagMgr::Instance().Clear(false);
        GrowthPageFixture::TearDown();
    }
    static std::shared_ptr<msg::QX8_LoongSoulResponse> Record(int8_t kind, int32_t level,
                                                              int32_t exp) {
        auto r = std::make_shared<msg::QX8_LoongSoulResponse>();
        r->set_RespType(kind);
        r->set_Level(level);
        r->set_Exp(exp);
        r->set_Upgrade(100);
        auto traits = std::make_shared<std::vector<TraitPtr>>();
        for (int32_t t : {5, 10, 11}) {
            auto trait = std::make_shared<msg::QX8_LoongSoulTraitResponse>();
            trait->set_Trait(t);
            trait->set_Desc("trait_" + std::to_string(t));
            traits->push_back(trait);
        }
        r->set_TraitList(traits);
        return r;
    }
    engine::Ref<Panel> OpenPanel() {
        page = OpenPage<DragonSoulView1>(1508, 6803100);
        if (!page) return {};
        Serve(World::kSoulRequest);
        Answer(*Record(0, 2, 40), World::kSoulResponse);
        page->OnFunction();
        Frames(6);
        return page->selectPanel;
    }
    // The item ids of the shown cells, in order, and which of them are picked.
    static std::pair<Ids, Ids> Cells(Panel& panel) {
        Ids shown, picked;
        for (const auto& c : panel.itemData6s) {
            if (!c || !c->gameObject().activeSelf()) continue;
            auto d = c->GetResponse<msg::QX8_ItemDetailResponse>();
            if (!d) continue;
            shown.push_back(d->get_ItemId());
            if (Ext::GetVisiable(*c->RefData(), Panel::kPicked)) picked.push_back(d->get_ItemId());
        }
        return {shown, picked};
    }
    static ItemData6& Cell(Panel& panel, int32_t item) {
        for (const auto& c : panel.itemData6s)
            if (auto d = c ? c->GetResponse<msg::QX8_ItemDetailResponse>() : nullptr;
                d && d->get_ItemId() == item)
                return *c;
        ADD_FAILURE() << "no cell for " << item;
        return *panel.itemData6s.front();
    }
    static int32_t Number(Panel& panel, int32_t item) {
        for (const auto& s : panel.itemList)
            if (s.ItemId == item) return s.Number;
        return 0;
    }
    std::vector<Ids> Fed() {
        std::vector<Ids> out;
        for (const auto& rw : testsupport::Sent())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_LoongSoulRequest>(rw->request);
                r && r->get_ReqType() == 1)
                out.push_back(r->get_ListIds() ? *r->get_ListIds() : Ids{});
        return out;
    }
    static bool Asking() {
        for (const auto& item : DialogMgr::Instance().Items())
            if (item && item->data) return true;
        return static_cast<bool>(DialogMgr::Instance().PopingItem());
    }
    engine::Ref<DragonSoulView1> page;
};

TEST_F(DragonSoulFeedTest, CellsFollowTheFilterAndTheBag) {
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->itemList.size(), 3u) << "the three soul items, not the other goods";
    EXPECT_EQ(panel->filterPitchList, (Ids{5})) << "the choices of 9 and below";
    EXPECT_EQ(Cells(*panel).first, (Ids{5001}));

    panel->filterPitchList = {5, 10, 11};
    panel->PitchList();
    EXPECT_EQ(Cells(*panel).first, (Ids{5002, 5003, 5001})) << "highest potential first";

    // A second stack of a shown item and a new soul item show at once; one stack of two going
    // keeps the item's cell with the count left.
    PlayerBagMgr::Instance().Add(SoulStack(5, 5001, 2));
    EXPECT_EQ(Number(*panel, 5001), 5);
    PlayerBagMgr::Instance().Remove(PlayerBagMgr::Instance().ValueCollection().at(5));
    Frames(2);
    EXPECT_EQ(Number(*panel, 5001), 3);
    EXPECT_EQ(Cells(*panel).first, (Ids{5002, 5003, 5001}));

    panel->filterPitchList.clear();
    panel->PitchList();
    EXPECT_TRUE(Cells(*panel).first.empty()) << "an empty filter hides every cell";
}

TEST_F(DragonSoulFeedTest, PicksPreviewTheirExperienceAndTheFeedAsksAboveTen) {
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    panel->filterPitchList = {5, 10, 11};
    panel->PitchList();
    auto feedState = [&] {
        return panel->RefData()->ProbeEngineElement<QXUIEventTrigger>(Panel::kFeed)->State();
    };
    EXPECT_EQ(feedState(), QXUITriggerState::ShowButDisable);

    panel->ItemClick(Cell(*panel, 5001));
    EXPECT_EQ(panel->calculateExp, 60) << "three pieces of 20";
    EXPECT_EQ(feedState(), QXUITriggerState::Normal);
    Frames(30);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*panel->RefData(), Panel::kPreview), 1.f)
        << "40 held and 60 picked of 100";
    panel->ItemClick(Cell(*panel, 5001));
    EXPECT_EQ(panel->calculateExp, 0);
    Frames(30);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*panel->RefData(), Panel::kPreview), 0.f)
        << "nothing picked shows 0, not the experience held";
    EXPECT_EQ(feedState(), QXUITriggerState::ShowButDisable);

    struct Case {
        const char* name;
        Ids picks;
        bool asks;
    };
    for (const auto& c :
         std::vector<Case>{{"potential 10", {5003}, false}, {"potential 11", {5001, 5002}, true}}) {
        SCOPED_TRACE(c.name);
        Fed();
        for (int32_t item : c.picks) panel->ItemClick(Cell(*panel, item));
        panel->OnFunction(100);
        const auto fed = Fed();
        if (c.asks) {
            EXPECT_TRUE(fed.empty()) << "asked first";
            EXPECT_TRUE(Asking());
            panel->OnFunction(103);
        } else {
            EXPECT_EQ(fed, (std::vector<Ids>{c.picks}));
            EXPECT_TRUE(panel->selectIDs.empty());
            // The fed stack leaves the bag, as the server takes it.
            PlayerBagMgr::Instance().Remove(PlayerBagMgr::Instance().ValueCollection().at(3));
            Frames(60);
        }
    }
    // Select all picks every shown cell and shows the cancel button.
    panel->OnFunction(103);
    panel->OnFunction(101);
    EXPECT_EQ(Cells(*panel).second.size(), Cells(*panel).first.size());
    EXPECT_TRUE(Ext::GetVisiable(*panel->RefData(), Panel::kCancel));
    EXPECT_FALSE(Ext::GetVisiable(*panel->RefData(), Panel::kSelectAll));
}

TEST_F(DragonSoulFeedTest, TheFedStacksLeavingPlayTheLevelsGained) {
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    panel->ItemClick(Cell(*panel, 5001));
    panel->OnFunction(100);
    ASSERT_EQ(Fed().size(), 1u);
    // The answer first (the page hands it on), then the stack leaves the bag.
    Answer(*Record(1, 4, 30), World::kSoulResponse);
    EXPECT_EQ(panel->resp->get_Level(), 4);
    PlayerBagMgr::Instance().Remove(PlayerBagMgr::Instance().ValueCollection().at(1));
    EXPECT_EQ(panel->itemData6s.size(), 2u) << "its cell went";
    // The removal settles (0.5 s), then the bar fills twice (0.15 s each): the gain shows.
    Frames(static_cast<int>(1.1f / scenetest::kFrame));
    EXPECT_EQ(panel->soulLevel, 4) << "the bar filled once per level";
    EXPECT_EQ(Ext::GetText(*panel->RefData(), Panel::kGain), "+2");
    // The gain label moves 50 left, then fades while the level counts up.
    auto gain = panel->RefData()->GetEngineElementTransform(Panel::kGain);
    ASSERT_TRUE(gain);
    Frames(static_cast<int>(0.6f / scenetest::kFrame));
    EXPECT_FLOAT_EQ(gain->localPosition().x, panel->upLvLablePos.x - Panel::kGainShift);
    Frames(static_cast<int>(3.f / scenetest::kFrame));
    EXPECT_EQ(gain->localPosition(), panel->upLvLablePos) << "back where it stood";
    EXPECT_FLOAT_EQ(gain->gameObject().GetComponent<widgets::Widget>()->alpha(), 1.f);
    // Both counters popped and came back to their size.
    for (int32_t id : {Panel::kLevel, Panel::kExp})
        EXPECT_EQ(panel->RefData()->GetEngineElementTransform(id)->localScale(),
                  engine::Vector3::one());
    EXPECT_EQ(Ext::GetText(*panel->RefData(), Panel::kLevel), "Lv.4");
    EXPECT_EQ(Ext::GetText(*panel->RefData(), Panel::kExp), "30/100");
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*panel->RefData(), Panel::kBar), 0.3f);
    EXPECT_EQ(Ext::GetText(*panel->RefData(), Panel::kGain), "") << "the gain cleared";
    EXPECT_FALSE(panel->isInvokeing);
}

// A fed stack's cell bursts where it stood, the play-back waiting for the burst's end; a feed
// that gains no level bursts over the experience. Each burst goes at its end.
TEST_F(DragonSoulFeedTest, AFedCellBurstsWhereItStoodAndAFeedWithoutALevelOverTheExperience) {
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    auto mount = panel->RefData()->GetEngineElementTransform(Panel::kBurstMount);
    ASSERT_TRUE(mount);
    ASSERT_TRUE(panel->effect1 && panel->effect2) << "both bursts loaded, hidden";
    EXPECT_FALSE(panel->effect1->activeSelf());
    auto shown = [&] {
        std::vector<engine::Vector3> at;
        for (const auto& child : mount->children())
            if (child && child->gameObject().activeSelf()) at.push_back(child->position());
        return at;
    };
    const auto cellAt = Cell(*panel, 5001).transform().position();
    panel->ItemClick(Cell(*panel, 5001));
    panel->OnFunction(100);
    Answer(*Record(1, 2, 70), World::kSoulResponse);  // the same level: no level gained
    PlayerBagMgr::Instance().Remove(PlayerBagMgr::Instance().ValueCollection().at(1));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0], cellAt);
    EXPECT_FALSE(panel->isInvokeing) << "the play-back waits for the burst";
    // Past the burst's half second: it is gone and the feed's own burst stands over the
    // experience.
    Frames(static_cast<int>(0.6f / scenetest::kFrame));
    const auto at = shown();
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], panel->RefData()->GetEngineElementTransform(Panel::kExp)->position());
    Frames(static_cast<int>(1.f / scenetest::kFrame));
    EXPECT_TRUE(shown().empty());
}

// The panel's buttons lie over its own back, and the filter's over the filter: a press on each
// reaches it (the back took every press before, so the filter never opened).
TEST_F(DragonSoulFeedTest, ThePanelsButtonsAndTheFiltersTakeTheirPresses) {
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    // The buttons named by their element number are named for the presses here.
    for (auto [element, name] : {std::pair{Panel::kSelectAll, "soul-select-all"},
                                 std::pair{Panel::kCancel, "soul-cancel-picks"}})
        if (auto w = panel->RefData()->GetEngineElement<widgets::Widget>(element))
            w->set_elementId(name);
    auto press = [&](const char* id) {
        const auto r = widgets::SimulatedInput::Click(id);
        EXPECT_TRUE(r && r.blockedBy.empty()) << id << ": " << r.blockedBy;
        Frames(6);
    };
    press("#soul-select-all");
    EXPECT_EQ(Cells(*panel).second, (Ids{5001})) << "select all picked the shown cell";
    press("#soul-cancel-picks");
    EXPECT_TRUE(Cells(*panel).second.empty());
    press("#soul-filter");
    ASSERT_TRUE(panel->filterView);
    EXPECT_TRUE(panel->filterView->gameObject().activeInHierarchy());
    press("#filter-11");
    press("#filter-close");
    Frames(30);
    EXPECT_FALSE(panel->filterView->gameObject().activeSelf());
    EXPECT_EQ(Cells(*panel).first, (Ids{5002, 5001})) << "potential 11 added by its button";
    press("#soul-close");
    Frames(30);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Opened again, it shows its heading as the first time (closing hid it for good before).
    page->OnFunction();
    Frames(6);
    auto header = panel->transform().Find("Header");
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->gameObject().activeInHierarchy());
}

TEST_F(DragonSoulFeedTest, TheFilterViewMarksTheSelectedAndReportsEachToggle) {
    auto panel = OpenPanel();
    ASSERT_TRUE(panel);
    panel->OnFunction(102);
    Frames(6);
    auto view = panel->filterView;
    ASSERT_TRUE(view);
    std::vector<TraitPtr> choices;
    for (int32_t t = 1; t <= 9; ++t) {
        auto trait = std::make_shared<msg::QX8_LoongSoulTraitResponse>();
        trait->set_Trait(t);
        choices.push_back(trait);
    }
    std::vector<std::pair<int32_t, int32_t>> reported;
    view->OperationAction = [&](int32_t op, int32_t trait) { reported.emplace_back(op, trait); };
    reported.clear();
    view->OperationAction = nullptr;
    view->Init(choices, {3, 5});
    Ids marked;
    for (const auto& b : view->filterItems)
        if (b && b->gameObject().activeSelf() && b->IsVisiable())
            marked.push_back(b->SoulTraitResponse->get_Trait());
    EXPECT_EQ(marked, (Ids{3, 5}));

    view->OperationAction = [&](int32_t op, int32_t trait) { reported.emplace_back(op, trait); };
    view->filterItems[6]->OnFunction();
    view->filterItems[6]->OnFunction();
    EXPECT_EQ(reported, (std::vector<std::pair<int32_t, int32_t>>{{1, 7}, {2, 7}}));

    bool closedWhileShown = false;
    view->OnClose = [&] { closedWhileShown = view->gameObject().activeSelf(); };
    view->OnFunction();
    EXPECT_TRUE(closedWhileShown) << "told before it hides";
    EXPECT_TRUE(view->gameObject().activeSelf()) << "the closing plays first";
    Frames(30);
    EXPECT_FALSE(view->gameObject().activeSelf());

    // Opened again while it closes, it stays open once the closing would have ended.
    view->gameObject().SetActive(true);
    Frames(30);
    view->OnFunction();
    Frames(1);
    view->Init(choices, {3});
    Frames(30);
    EXPECT_TRUE(view->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::gear::test
