// The pre-fight formation panel from its content template: which sites open, where a tapped
// general goes, the restore of the saved page, the one-key fill, the conditions, the totals and
// the fight and back flows, all over the real screen stack and formation store.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/hud/QXFightView.h"
#include "battle/presentation/units/TankAni.h"
#include "features/army/formation/EmbattleConditionView.h"
#include "features/army/tests/ArmyFixture.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXPool.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::army::test {
namespace {

using Ext = QXRefDataExtension;

class BattleArrayPanelTest : public ArmyFixture {
  protected:
    engine::Ref<Panel> panel;
    int sends = 0;
    std::vector<std::pair<bool, bool>> backs;

    FormationPanelSetup Pve() {
        FormationPanelSetup setup;
        setup.embattleType = EmbattleType::PVE;
        setup.onSend = [this] { ++sends; };
        setup.onBack = [this](bool isSend, bool isChange) { backs.emplace_back(isSend, isChange); };
        return setup;
    }
    void OpenPve(FormationPanelSetup setup) {
        panel = Open(std::move(setup));
        ASSERT_TRUE(panel);
    }
    Icon ListIcon(int32_t id) { return panel->OpertaionGeneral(id); }
    void Tap(int32_t id) {
        auto icon = ListIcon(id);
        ASSERT_TRUE(icon) << id;
        icon->OnFunction();
        Frames(1);
    }
    std::string Text(int32_t element) {
        auto label = panel->RefData()->GetEngineElement<widgets::Label>(element);
        return label ? label->text() : std::string("<none>");
    }
    std::vector<bool> Locks() {
        std::vector<bool> out;
        for (int32_t s = 0; s < 6; ++s) out.push_back(panel->Cell(s)->IsLock());
        return out;
    }
};

TEST_F(BattleArrayPanelTest, SitesOpenByLevelAndTheFormationSizeIsCapped) {
    struct Case {
        int32_t level, maxCount;
        std::vector<bool> locks;
        int32_t max;
    };
    // Map 21701 opens sites 0-2 at level 1, then 3, 4, 5 at 20, 30, 40.
    const Case cases[] = {
        {10, 6, {false, false, false, true, true, true}, 3},
        {10, 2, {false, false, false, true, true, true}, 2},
        {10, 0, {false, false, false, true, true, true}, 0},
        {35, 6, {false, false, false, false, false, true}, 5},
        {60, 6, {false, false, false, false, false, false}, 6},
    };
    Mirror({{1001}});
    for (const auto& c : cases) {
        Player(c.level, c.maxCount);
        OpenPve(Pve());
        EXPECT_EQ(Locks(), c.locks) << "level " << c.level;
        EXPECT_EQ(panel->MaxEmbattleSum, c.max) << "level " << c.level;
        auto lock = panel->Cell(3)->RefData()->GetEngineElement<widgets::Label>(
            EmbattleCellItem::kLockLabel);
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->alpha(), c.level < 20 ? 1.0f : 0.0f);
        if (c.level < 20) {
            EXPECT_EQ(lock->text(), "Opens at level 20");
        }
        EXPECT_EQ(panel->Cell(3)->ColliderEnabled(), c.level >= 20);
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(BattleArrayPanelTest, ListAndSitesShowTheRostersCardInTheFormationLook) {
    Player(60, 6);
    Mirror({{1, 1, 600}, {2, 4, 500}, {3, 2, 400}});
    Saved(EmbattleType::PVE, {{0, 1}});
    OpenPve(Pve());
    ASSERT_TRUE(panel->IsReady());
    auto cardOf = [](const Icon& slot) -> engine::Ref<TestGeneralCard> {
        if (!slot || !slot->Card()) return {};
        return engine::Ref<TestGeneralCard>(dynamic_cast<TestGeneralCard*>(slot->Card().Get()));
    };
    auto placed = [this](int32_t site) {
        auto item = panel->Cell(site)->GetEmbattleGeneralItem();
        return item ? item->RealItem() : Icon();
    };
    auto nameOn = [](const engine::Ref<TestGeneralCard>& card) {
        auto label = card->RefData()->GetEngineElement<widgets::Label>(TestGeneralCard::kNameLabel);
        return label ? label->text() : std::string("<none>");
    };
    for (int32_t id : {1, 2, 3}) {
        auto card = cardOf(ListIcon(id));
        ASSERT_TRUE(card) << id;
        EXPECT_EQ(card->generalId, id);
        EXPECT_EQ(card->mode, QXGeneralCard::EmbattleMode);
        EXPECT_EQ(nameOn(card), "G" + std::to_string(id));
        // The card sits under the slot, which keeps the touch and the marks.
        EXPECT_EQ(card->transform().parent()->parent(), &ListIcon(id)->transform());
    }
    // The restored general stands on his site with a card of his own.
    auto first = cardOf(placed(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->generalId, 1);
    EXPECT_NE(first.Get(), cardOf(ListIcon(1)).Get());

    // A tap places the next one; swapping two sites rebinds both cards.
    Tap(2);
    const int32_t site2 = 3;
    ASSERT_EQ(panel->CellsNow().at(site2), 2);
    Frames(2);
    ASSERT_TRUE(cardOf(placed(site2)));
    EXPECT_EQ(cardOf(placed(site2))->generalId, 2);
    panel->Cell(0)->GetEmbattleGeneralItem()->Swap(*panel->Cell(site2)->GetEmbattleGeneralItem());
    Frames(2);
    ASSERT_TRUE(cardOf(placed(0)) && cardOf(placed(site2)));
    EXPECT_EQ(cardOf(placed(0))->generalId, 2);
    EXPECT_EQ(cardOf(placed(site2))->generalId, 1);
    EXPECT_EQ(nameOn(cardOf(placed(0))), "G2");
}

TEST_F(BattleArrayPanelTest, ATappedGeneralTakesTheFirstFreeSiteOfHisRow) {
    Player(60, 6);
    Mirror({{1, 5, 600}, {2, 5, 500}, {3, 5, 400}, {4, 5, 300}, {5, 2, 200}, {6, 1, 100}});
    Saved(EmbattleType::PVE, {});
    OpenPve(Pve());
    ASSERT_TRUE(panel->IsReady());
    for (int32_t id : {1, 2, 3, 4, 5, 6}) Tap(id);
    auto now = panel->CellsNow();
    // Three archers of type 5 fill the back row, the fourth goes to the front.
    EXPECT_EQ(now.at(3), 1);
    EXPECT_EQ(now.at(4), 2);
    EXPECT_EQ(now.at(5), 3);
    EXPECT_EQ(now.at(0), 4);
    EXPECT_EQ(now.at(1), 5);
    EXPECT_EQ(now.at(2), 6);
    for (int32_t id : {1, 2, 3, 4, 5, 6}) EXPECT_TRUE(ListIcon(id)->IsSelect()) << id;
    EXPECT_EQ(panel->embattleSum, 6);
    EXPECT_EQ(Text(Panel::kCount), "Generals 6/6");
    // The power counts the player's own.
    EXPECT_EQ(panel->embattleFightOp, 1000 + 600 + 500 + 400 + 300 + 200 + 100);

    // A tap on a selected icon takes him off; on the placed card too.
    Tap(2);
    EXPECT_FALSE(panel->CellsNow().count(4));
    EXPECT_FALSE(ListIcon(2)->IsSelect());
    panel->Cell(5)->GetEmbattleGeneralItem()->OnFunction();
    Frames(1);
    EXPECT_FALSE(panel->CellsNow().count(5));
    EXPECT_FALSE(ListIcon(3)->IsSelect());
    EXPECT_EQ(panel->embattleSum, 4);
    EXPECT_TRUE(panel->Cell(5)->ColliderEnabled());
}

TEST_F(BattleArrayPanelTest, AFullFormationAndAPlacedGeneralTakeNoMore) {
    Player(10, 2);
    Mirror({{1}, {2}, {3}});
    Saved(EmbattleType::PVE, {});
    OpenPve(Pve());
    Tap(1);
    Tap(2);
    Tap(3);
    EXPECT_EQ(panel->CellsNow().size(), 2u);
    EXPECT_FALSE(ListIcon(3)->IsSelect());
    // Placing a general already on a site again (a restore racing a tap) is refused.
    auto icon = ListIcon(1);
    panel->Cell(0)->GetEmbattleGeneralItem()->OnFunction();
    Frames(1);
    icon->SiteIndex = 2;
    panel->onClickRightGeneral(*icon);
    panel->onClickRightGeneral(*icon);
    std::set<int32_t> placed;
    for (const auto& [site, id] : panel->CellsNow()) EXPECT_TRUE(placed.insert(id).second) << id;
}

TEST_F(BattleArrayPanelTest, AnEmptySiteTappedIsLitAndTakesTheNextGeneral) {
    Player(10, 2);
    Mirror({{1, 1}, {2, 1}, {3, 1}});
    Saved(EmbattleType::PVE, {});
    OpenPve(Pve());
    Frames(20);  // the camera opens again after half a second
    auto shown = [this](int32_t element) {
        return panel->RefData()
            ->GetEngineElement<widgets::Label>(element)
            ->gameObject()
            .activeSelf();
    };
    auto lit = [this](int32_t site) {
        return panel->Cell(site)->SiteSprite() == EmbattleCellItem::SITE_IMG_ID + 1;
    };
    // A foot soldier would go to the front row's first site; the tapped one takes him.
    auto hit = widgets::SimulatedInput::Click("#cell-2");
    ASSERT_TRUE(hit) << hit.blockedBy;
    Frames(3);
    EXPECT_EQ(panel->PickedSite(), 2);
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(0));
    EXPECT_TRUE(shown(Panel::kPickHint));
    Tap(1);
    EXPECT_EQ(panel->CellsNow().at(2), 1);
    EXPECT_EQ(panel->PickedSite(), -1);
    EXPECT_FALSE(lit(2));
    EXPECT_FALSE(shown(Panel::kPickHint));
    // Without a pick the next one takes his row's first free site; a second tap puts a pick out.
    panel->OnClickSite(1);
    panel->OnClickSite(1);
    EXPECT_EQ(panel->PickedSite(), -1);
    Tap(2);
    EXPECT_EQ(panel->CellsNow().at(0), 2);
    // A full formation says so; taking a general off lets the lit site take the next one.
    panel->OnClickSite(1);
    EXPECT_TRUE(shown(Panel::kFullHint));
    EXPECT_FALSE(shown(Panel::kPickHint));
    Tap(1);
    EXPECT_FALSE(shown(Panel::kFullHint));
    EXPECT_TRUE(shown(Panel::kPickHint));
    Tap(3);
    EXPECT_EQ(panel->CellsNow().at(1), 3);
    // Locked sites and placed ones take no pick.
    panel->OnClickSite(4);
    panel->OnClickSite(0);
    EXPECT_EQ(panel->PickedSite(), -1);
}

TEST_F(BattleArrayPanelTest, TheSavedPageComesBackAndTheSwitchFillsTheRest) {
    Player(60, 5);
    Mirror({{1, 1, 100}, {2, 1, 200}, {3, 4, 900}, {4, 1, 800}, {5, 1, 700}, {6, 1, 50}});
    Saved(EmbattleType::PVE, [] {
        Page p;
        p.insert_or_assign(4, 1);
        p.insert_or_assign(5, 2);
        p.insert_or_assign(3, 77);  // no longer owned: skipped
        return p;
    }());
    OpenPve(Pve());
    EXPECT_TRUE(panel->IsReady());
    auto now = panel->CellsNow();
    EXPECT_EQ(now.size(), 2u);
    EXPECT_EQ(now.at(4), 1);
    EXPECT_EQ(now.at(5), 2);

    // With the switch on, the strongest of the others join up to the maximum.
    Stack().ClearAll();
    Frames();
    panel = {};
    OpenPve(Pve());
    panel->OnClickAutoEmbattle(7);  // other codes do nothing
    EXPECT_FALSE(panel->IsAutoEmbatlle());
    panel->OnClickAutoEmbattle(1);
    EXPECT_TRUE(panel->IsAutoEmbatlle());
    Frames(10);
    Stack().ClearAll();
    Frames();
    Saved(EmbattleType::PVE, [] {
        Page p;
        p.insert_or_assign(4, 1);
        p.insert_or_assign(5, 2);
        return p;
    }());
    OpenPve(Pve());
    EXPECT_TRUE(panel->IsAutoEmbatlle()) << "the switch is remembered";
    now = panel->CellsNow();
    std::set<int32_t> ids;
    for (const auto& [site, id] : now) ids.insert(id);
    EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(now.at(4), 1);
}

TEST_F(BattleArrayPanelTest, OneKeyFillsByOrderOnePerFrameAndOnceAtATime) {
    Player(30, 6);  // sites 0-4 open
    Mirror({{1, 1, 10},
            {2, 1, 80},
            {3, 1, 70},
            {4, 1, 60},
            {5, 1, 50},
            {6, 1, 40},
            {7, 1, 30},
            {8, 1, 20}});
    Saved(EmbattleType::PVE, {});
    OpenPve(Pve());
    panel->OnFunction(2);
    EXPECT_TRUE(panel->IsOneKeying());
    EXPECT_EQ(panel->CellsNow().size(), 1u) << "one general per frame";
    panel->OnFunction(2);  // a second press while it runs is ignored
    Frames(1);
    EXPECT_EQ(panel->CellsNow().size(), 2u);
    Frames(8);
    EXPECT_FALSE(panel->IsOneKeying());
    std::set<int32_t> ids;
    for (const auto& [site, id] : panel->CellsNow()) ids.insert(id);
    EXPECT_EQ(ids, (std::set<int32_t>{2, 3, 4, 5, 6}));

    // Hidden icons are skipped and not counted.
    panel->OnFunction(102);  // soldier type 2: nobody shows
    panel->OnFunction(2);
    Frames(10);
    EXPECT_TRUE(panel->CellsNow().empty());
    EXPECT_EQ(panel->embattleSum, 0);
    panel->OnFunction(100);
    panel->OnFunction(2);
    Frames(10);
    EXPECT_EQ(panel->CellsNow().size(), 5u);

    // With editing forbidden one-key does nothing.
    Stack().ClearAll();
    Frames();
    auto locked = Pve();
    locked.canEmbattle = false;
    Saved(EmbattleType::PVE, {});
    OpenPve(locked);
    panel->OnFunction(2);
    Frames(10);
    EXPECT_TRUE(panel->CellsNow().empty());
    EXPECT_FALSE(panel->Cell(0)->ColliderEnabled());
}

TEST_F(BattleArrayPanelTest, ConditionsSplitTheGeneralsAndExplainTheInvalidOnes) {
    Player(60, 6);
    Mirror({{7, 1, 500}, {8, 1, 100}, {9, 1, 400}});
    Saved(EmbattleType::PVE, [] {
        Page p;
        p.insert_or_assign(0, 7);
        p.insert_or_assign(1, 8);
        return p;
    }());
    auto setup = Pve();
    setup.forbiddenGeneralIds = {7, 9};
    setup.forbiddenWarning = "Not in this fight";
    OpenPve(setup);
    EXPECT_EQ(panel->ValidGenerals().size(), 1u);
    EXPECT_EQ(ListIcon(7)->Tag(), Panel::InvalidTag);
    EXPECT_EQ(ListIcon(8)->Tag(), 0);
    // The saved page lost the forbidden general.
    auto now = panel->CellsNow();
    EXPECT_EQ(now.size(), 1u);
    EXPECT_EQ(now.at(1), 8);
    EXPECT_TRUE(panel->Changed());
    // The valid general sorts first whatever his power.
    EXPECT_LT(panel->SortGeneral(*ListIcon(8)->General(), *ListIcon(7)->General()), 0);

    Tap(9);
    engine::Ref<EmbattleConditionView> view;
    ::qx::testing::StepUntil(
        [&] {
            view = Stack().Get<EmbattleConditionView>(EmbattleConditionView::SceneId);
            return static_cast<bool>(view);
        },
        30, scenetest::kFrame);
    ASSERT_TRUE(view);
    Frames(2);
    ASSERT_EQ(view->Rows().size(), 1u);
    auto desc = view->Rows()[0]->RefData()->GetEngineElement<widgets::Label>(
        EmbattleConditionItemView::kDesc);
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->text(), "Not in this fight");
    EXPECT_FALSE(panel->CellsNow().count(0)) << "nothing placed";
    EXPECT_FALSE(Ext::GetVisiable(*view->Rows()[0]->RefData(), EmbattleConditionItemView::kGoto));

    // Rows are reused, and a goto names the general for every "#".
    auto with = std::make_shared<msg::EmbattleConditionItem>(23, static_cast<int16_t>(2));
    with->set_Desc("[FF0000]Level 20[-]");
    with->set_GotoCmd("open #/#");
    auto plain = std::make_shared<msg::EmbattleConditionItem>(28, static_cast<int16_t>(2));
    plain->set_Desc("Stars");
    view->Init(9, {with, plain});
    ASSERT_EQ(view->Rows().size(), 2u);
    EXPECT_EQ(view->Rows()[0]->command, "open 9/9");
    // The table's colour markup stays markup.
    EXPECT_EQ(view->Rows()[0]->RefData()->GetEngineElement<widgets::Label>(1)->text(),
              "[FF0000]Level 20[-]");
    EXPECT_TRUE(Ext::GetVisiable(*view->Rows()[0]->RefData(), EmbattleConditionItemView::kGoto));
    EXPECT_TRUE(view->Rows()[1]->command.empty());
    view->Init(9, {plain});
    ASSERT_EQ(view->Rows().size(), 1u);
    EXPECT_EQ(view->Rows()[0]->RefData()->GetEngineElement<widgets::Label>(1)->text(), "Stars");
}

TEST_F(BattleArrayPanelTest, ConditionTextsAndMaximum) {
    struct Case {
        const char* text;
        std::set<int32_t> valid;
        int32_t max;
    };
    const Case cases[] = {
        {"", {1, 2, 3}, 6},
        {"0", {1, 2, 3}, 6},
        {"not json", {1, 2, 3}, 6},
        {R"({"Items":[{"Key":23,"OpType":2,"Values":[20]}]})", {2, 3}, 6},
        {R"({"Items":[{"Key":23,"OpType":4,"Values":[20]}]})", {}, 6},
        {R"({"Items":[],"Max":3})", {1, 2, 3}, 3},
        {R"({"items":[{"key":504,"opType":0,"values":[2]}],"max":2})", {2}, 2},
    };
    for (const auto& c : cases) {
        Mirror({{1, 1, 10, 10}, {2, 2, 10, 20}, {3, 3, 10, 30}});
        Saved(EmbattleType::PVE, {});
        auto setup = Pve();
        setup.conditionText = c.text;
        OpenPve(setup);
        std::set<int32_t> valid;
        for (const auto& [id, g] : panel->ValidGenerals()) valid.insert(id);
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(panel->MaxEmbattleSum, c.max) << c.text;
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(BattleArrayPanelTest, FightSavesSendsAndClosesBackSavesAnAttack) {
    Player(10, 3);
    Mirror({{1}, {2}, {3}});
    Saved(EmbattleType::PVE, {});
    battle::presentation::hud::QXFightView::SetCurrentEmbattleType(0);
    OpenPve(Pve());
    // The fight that follows knows which formation it was set up from.
    EXPECT_EQ(battle::presentation::hud::QXFightView::CurrentEmbattleType(), EmbattleType::PVE);
    SentOf<msg::NewPlayerEmbattleRequest>();
    for (int32_t id : {1, 2, 3}) Tap(id);
    panel->OnFunction(1);
    Frames(3);
    auto sent = SentOf<msg::NewPlayerEmbattleRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_Embattle_type(), EmbattleType::PVE);
    ASSERT_TRUE(sent[0]->get_General_site());
    EXPECT_EQ(sent[0]->get_General_site()->size(), 3u);
    EXPECT_EQ(sends, 1);
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0], std::make_pair(true, false));
    EXPECT_FALSE(Stack().Get<Panel>(Panel::SceneId));
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    EXPECT_EQ(opener->LastFightPower(), 1000 + 300);

    // Back on an edited attack formation saves it; nothing is fought.
    OpenPve(Pve());
    Tap(1);
    panel->OnBack();
    Frames(3);
    sent = SentOf<msg::NewPlayerEmbattleRequest>();
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_EQ(backs[1], std::make_pair(false, true));
    EXPECT_EQ(sends, 1);
}

// Both screens of the panel carry a close of their own, which leaves as the back key does:
// an edited attack formation is saved and the opener hears of the close.
TEST_F(BattleArrayPanelTest, ThePanelsCloseLeavesAsBackDoes) {
    Player(10, 3);
    Mirror({{1}, {2}});
    for (int32_t screen : {Panel::SceneId, Panel::ChildrenSceneId}) {
        SCOPED_TRACE(screen);
        Saved(EmbattleType::PVE, {});
        backs.clear();
        auto setup = Pve();
        setup.screenId = screen;
        OpenPve(std::move(setup));
        SentOf<msg::NewPlayerEmbattleRequest>();
        Tap(1);
        auto touch = widgets::SimulatedInput::Click("#panel-close");
        ASSERT_TRUE(touch) << touch.blockedBy;
        Frames(3);
        EXPECT_FALSE(Stack().Get<Panel>(screen));
        EXPECT_EQ(SentOf<msg::NewPlayerEmbattleRequest>().size(), 1u);
        ASSERT_EQ(backs.size(), 1u);
        EXPECT_EQ(backs[0], std::make_pair(false, true));
    }
}

TEST_F(BattleArrayPanelTest, AFightShortOfTheMaximumAsksFirstAndRequiredGeneralsStopIt) {
    Player(10, 3);
    Mirror({{1}, {2}, {3}});
    Saved(EmbattleType::PVE, {});
    auto setup = Pve();
    setup.conditionText = R"({"Items":[],"Generals":[3]})";
    OpenPve(setup);
    Tap(1);
    panel->OnFunction(1);
    EXPECT_EQ(panel->LastWarning(), "Generals who could still join: 2. Fight anyway?");
    EXPECT_EQ(sends, 0);
    panel->Expedition();
    EXPECT_EQ(panel->LastWarning(), "These generals must join the fight: G3");
    EXPECT_EQ(sends, 0);
    EXPECT_TRUE(Stack().Get<Panel>(Panel::SceneId));
    Tap(3);
    panel->Expedition();
    Frames(3);
    EXPECT_EQ(sends, 1);
}

TEST_F(BattleArrayPanelTest, DraggingAPlacedGeneralMovesOrSwapsHim) {
    Player(60, 6);
    Mirror({{1, 1}, {2, 1}});
    Saved(EmbattleType::PVE, {});
    OpenPve(Pve());
    Tap(1);
    Tap(2);
    Frames(20);  // the camera opens again after half a second
    int changes = 0;
    panel->Cell(0)->GetEmbattleGeneralItem()->onChange = [&](EmbattleGeneralItem& it) {
        ++changes;
        panel->OnChangeEmbattle(&it);
    };
    auto moved = widgets::SimulatedInput::DragTo("#site-0", "#cell-4");
    EXPECT_TRUE(moved) << moved.blockedBy;
    Frames(3);
    auto now = panel->CellsNow();
    EXPECT_FALSE(now.count(0));
    EXPECT_EQ(now.at(4), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(panel->Cell(0)->ColliderEnabled());
    EXPECT_FALSE(panel->Cell(4)->ColliderEnabled());
    // The press lit the sites and the drop put them back.
    EXPECT_EQ(panel->Cell(2)->SiteSprite(), EmbattleCellItem::SITE_IMG_ID);

    auto swapped = widgets::SimulatedInput::DragTo("#site-4", "#site-1");
    EXPECT_TRUE(swapped) << swapped.blockedBy;
    Frames(3);
    now = panel->CellsNow();
    EXPECT_EQ(now.at(4), 2);
    EXPECT_EQ(now.at(1), 1);
}

// A unit model as the role loader makes one: a role whose grid part holds two figures, and a
// tank animation with its three arms smokes.
struct UnitModel {
    engine::Ref<engine::GameObject> go;
    std::vector<engine::Ref<engine::GameObject>> figures, smokes;
    engine::Ref<battle::presentation::units::TankAni> ani;

    explicit UnitModel(const std::string& name) {
        go = engine::GameObject::Create(name);
        auto table = go->AddComponent<QXRefData>();
        auto part = engine::GameObject::Create(name + ".part");
        part->transform().SetParent(&go->transform(), false);
        table->AddItem<engine::Transform>(EmbattleGeneralItem::kGridPart,
                                          engine::Ref<engine::Transform>(&part->transform()));
        for (int i = 0; i < 2; ++i) {
            auto f = engine::GameObject::Create(name + ".figure");
            f->transform().SetParent(&part->transform(), false);
            f->SetActive(false);
            figures.push_back(f);
        }
        go->AddComponent<battle::QXFAIRole>();
        ani = go->AddComponent<battle::presentation::units::TankAni>();
        for (int i = 0; i < 3; ++i) {
            auto smoke = engine::GameObject::Create(name + ".smoke");
            smoke->transform().SetParent(&go->transform(), false);
            smokes.push_back(smoke);
            ani->assSmoke.push_back(smoke);
        }
    }
    bool FiguresShown() const {
        for (const auto& f : figures)
            if (!f->activeSelf()) return false;
        return true;
    }
    bool FiguresHidden() const {
        for (const auto& f : figures)
            if (f->activeSelf()) return false;
        return true;
    }
};

TEST_F(BattleArrayPanelTest, APlacedGeneralStandsOnHisUnitModelWhichGoesBackToTheCache) {
    TankCachePool::SetInstance(nullptr);
    auto& pool = TankCachePool::Instance();
    Mirror({{1, 1}, {2, 1}});
    Saved(EmbattleType::PVE, {});
    OpenPve(Pve());
    UnitModel one("unit.1"), two("unit.2");
    pool.PushTank(1, one.go);
    pool.PushTank(2, two.go);
    auto parked = [&](int32_t id) {
        auto it = pool.cache().find(id);
        return it == pool.cache().end() ? size_t(0) : it->second.size();
    };

    // General 1 fights in the second arms look (attribute 72).
    auto g1 = General({1});
    auto arms = std::make_shared<msg::UpdateGeneralAttributeResponse>(
        1, static_cast<int16_t>(EmbattleGeneralItem::kArmsAttribute));
    arms->set_Attribute_value(1);
    g1->set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>(
            std::vector{arms}));
    panel->Cell(0)->SetGeneral(g1, true);
    panel->Cell(1)->SetGeneral(General({2}), true);
    auto item0 = panel->Cell(0)->GetEmbattleGeneralItem();
    auto item1 = panel->Cell(1)->GetEmbattleGeneralItem();
    ASSERT_EQ(item0->Tank(), one.go);
    ASSERT_EQ(item1->Tank(), two.go);
    EXPECT_EQ(parked(1) + parked(2), 0u);
    // Under the card's model mount, its grid part shown, its own animation off.
    auto mount =
        item0->RealItem()->RefData()->GetEngineElementTransform(EmbattleGeneralItem::kModelMount);
    ASSERT_TRUE(mount);
    EXPECT_EQ(one.go->transform().parent(), mount);
    EXPECT_TRUE(one.FiguresShown());
    EXPECT_FALSE(one.ani->enabled());
    EXPECT_EQ((std::vector<bool>{one.smokes[0]->activeSelf(), one.smokes[1]->activeSelf(),
                                 one.smokes[2]->activeSelf()}),
              (std::vector<bool>{false, true, false}));
    // Without attribute 72 the look stays as it was.
    EXPECT_TRUE(two.smokes[0]->activeSelf() && two.smokes[2]->activeSelf());

    // A swap gives both models back and takes them again: nothing piles up or leaks.
    item0->Swap(*item1);
    EXPECT_EQ(item0->Tank(), two.go);
    EXPECT_EQ(item1->Tank(), one.go);
    EXPECT_EQ(parked(1) + parked(2), 0u);

    // Leaving the site parks the model, its grid part hidden and its animation on again.
    panel->Cell(1)->RemoveGeneral(true);
    EXPECT_FALSE(item1->Tank());
    EXPECT_EQ(parked(1), 1u);
    EXPECT_TRUE(one.FiguresHidden());
    EXPECT_TRUE(one.ani->enabled());
    // A general without a model anywhere stands as his card alone.
    panel->Cell(2)->SetGeneral(General({7}), true);
    EXPECT_TRUE(panel->Cell(2)->Contains());
    EXPECT_FALSE(panel->Cell(2)->GetEmbattleGeneralItem()->Tank());
}

TEST_F(BattleArrayPanelTest, ALongPressIsNoTapAndOthersKeepTheirTapHandlers) {
    Player(60, 6);
    Mirror({{1, 1}});
    Saved(EmbattleType::PVE, {});
    int heard = 0;
    GameEventManager::Instance().Register(GameEventConst::EMBATTLE_TAP,
                                          GameEventHandler([&](const InputPtr&) -> OutPtr {
                                              ++heard;
                                              return nullptr;
                                          }));
    OpenPve(Pve());
    Tap(1);
    DispatchEmbattleTap(true);
    EXPECT_EQ(panel->Cell(3)->SiteSprite(), EmbattleCellItem::SITE_IMG_ID + 1);
    EXPECT_FALSE(panel->IsTapCancle());
    ::qx::testing::StepSeconds(0.4, scenetest::kFrame);
    EXPECT_TRUE(panel->IsTapCancle());
    panel->Cell(0)->GetEmbattleGeneralItem()->OnFunction();
    EXPECT_EQ(panel->CellsNow().size(), 1u) << "a long press does not take the general off";
    DispatchEmbattleTap(false);
    EXPECT_TRUE(panel->IsTapCancle()) << "cleared two frames later";
    Frames(3);
    EXPECT_FALSE(panel->IsTapCancle());
    Stack().ClearAll();
    Frames();
    DispatchEmbattleTap(true);
    EXPECT_EQ(heard, 3);
}

}  // namespace
}  // namespace qx::features::army::test
