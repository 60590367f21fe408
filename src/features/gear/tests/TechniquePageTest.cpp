// The technique page of the character screen over the dev world: the renown bar and its level-up,
// the technique rows locked behind their prerequisite with their red dots, the operation panel's
// rows by state, a held part activated, every part activated at once, the unlocks and the bag's
// materials spent, the addition panels; the bar rules at their edges.
#include <gtest/gtest.h>

#include "base/OrderedMap.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "features/gear/techniques/TechniqueOperationPanel.h"
#include "features/gear/techniques/TechniqueView.h"
#include "features/gear/tests/GearScreenFixture.h"
#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/RenownInfo.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;

// Drives the technique page against an in-process gear world. What the client sends stays queued
// until Serve takes it, notes the technique requests in asked, runs each request through the world
// and hands the replies back through Answer. A test therefore presses something, calls Serve, and
// only then looks at the page or at asked. The static helpers read the widgets back as short
// strings and flags, so one comparison covers a whole row or panel.
class TechniquePageTest : public GearScreenFixture {
  protected:
    static constexpr int32_t kPage = 6803700, kTab = 1502;
    void SetUp() override {
        GearScreenFixture::SetUp();
        // The page and the panels it opens are found by template id, so these have to be in the
        // loader before a test opens the screen.
        for (int32_t id :
             {kPage, TechniqueAdditionPanel::Template, TechniqueOpertaionPanel::Template,
              TechniqueAllAdditionPanel::Template, TechniqueView1::kLevelUpBadge, 88888})
            loader->Add(id, uitest::ContentTemplate(id));
        // The dev world's bag (with its materials) and techniques, as a role starts.
        Sent();
        // The bag request is built by hand and served directly, without passing through the queue.
        // It comes before the techniques start, so the bag already holds its materials when the
        // first technique list is drawn.
        Serve({Bag()});
        TechniqueManager::Instance().Start();
        // Answers whatever Start queued. This also writes the first entry into asked, so a test
        // that does not clear asked still sees it.
        Serve();
    }
    // The manager is a singleton and would carry one test's techniques into the next, so it is
    // destroyed here, before the base fixture takes down its own part.
    void TearDown() override {
        TechniqueManager::Instance().Destroy();
        GearScreenFixture::TearDown();
    }
    static RequestWrapperPtr Bag() {
        auto rw = std::make_shared<RequestWrapper>();
        rw->requestType = devserver::GearWorld::kEquipRequest;
        auto r = std::make_shared<msg::QX8_WuQiRequest>();
        r->set_ReqType(7);
        rw->request = r;
        return rw;
    }
    // Every request that left served by the gear world; the technique requests kept.
    void Serve(std::vector<RequestWrapperPtr> requests = {}) {
        // An empty argument means "take what the client has queued". The vector is a local copy,
        // so a request the client sends while handling an answer is not served in this pass and
        // waits for the next Serve.
        if (requests.empty()) requests = testsupport::Sent();
        for (const auto& rw : requests) {
            // Noted before the world sees it, so a request the world refuses is listed too. The
            // form is "type:technique,child,part", for example "3:1,11,51002"; other kinds of
            // request, such as the bag's, fail the cast and are served without being noted.
            if (auto t = std::dynamic_pointer_cast<msg::QX8_ArtificeRequest>(rw->request))
                asked.push_back(
                    std::to_string(t->get_ReqType()) + ":" + std::to_string(t->get_Id()) + "," +
                    std::to_string(t->get_ChildId()) + "," + std::to_string(t->get_PartId()));
            // The request is turned into bytes and the replies are read back from bytes, so a
            // field lost in serialization shows up in these tests as well.
            ParsedRequest parsed;
            parsed.type = rw->requestType;
            parsed.body = thrift::Serialize(*rw->request);
            std::vector<std::pair<int16_t, std::string>> answers;
            // The answers are read right after this call, so the world has to call back before
            // OnRequest returns. A request it does not handle is skipped.
            if (!world.OnRequest("Captain", parsed, [&](const auto& a) { answers = a; })) continue;
            for (const auto& [type, bytes] : answers) {
                // Replies of type 27 are kept as raw bytes and not passed to the client; tests
                // only check that none came. A reply type that matches no branch is dropped
                // without a trace.
                if (type == 27) {
                    warnings.push_back(bytes);
                } else if (type == devserver::GearWorld::kTechniqueResponse) {
                    msg::QX8_ArtificeResponse answer;
                    thrift::Deserialize(answer, bytes.data(), bytes.size());
                    Answer(answer, type);
                } else if (type == devserver::GearWorld::kEquipResponse) {
                    msg::QX8_WuQiAllResponse answer;
                    thrift::Deserialize(answer, bytes.data(), bytes.size());
                    Answer(answer, type);
                }
            }
        }
    }
    // Returns an empty reference if the screen or the page did not come up, so callers assert on
    // the result before using it. The order matters: the tab is shown, a few frames let the page
    // appear, and Serve then answers what the page asked for on showing.
    engine::Ref<TechniqueView1> OpenTechniques() {
        screen = OpenCharacter();
        if (!screen) return {};
        for (auto& tab : screen->uINavigationItems)
            if (tab->Data && tab->Data->get_Id() == kTab) screen->ShowSubComponent(*tab);
        Frames(4);
        Serve();
        // The entry may be absent or hold an empty reference, and both count as "page not open".
        auto it = screen->components.find(kPage);
        return it == screen->components.end() || !it->second
                   ? engine::Ref<TechniqueView1>{}
                   : it->second->GetComponent<TechniqueView1>();
    }
    // Finds a row by the technique it currently shows, not by its position. It gives an empty
    // reference for an unknown id, and most callers dereference the result at once, so pass only
    // ids the list contains.
    static engine::Ref<TechniqueItem1> Row(TechniqueView1& page, int32_t id) {
        for (auto& row : page.items)
            if (row && row->Response && row->Response->get_Id() == id) return row;
        return {};
    }
    // Each shown row of the panel in the grid's order: "child|state|text".
    static Lines PanelRows(TechniqueOpertaionPanel& panel) {
        Lines out;
        // Reads the grid's children instead of the panel's item lists, because only the grid has
        // the order in which the rows appear. Inactive rows and rows without data are left out.
        auto grid = panel.RefData()->GetEngineElementTransform(TechniqueOpertaionPanel::kGrid);
        for (const auto& child : grid->children()) {
            auto row = child ? child->gameObject().GetComponent<TechniqueItem2>() : nullptr;
            if (!row || !row->gameObject().activeSelf() || !row->Response) continue;
            out.push_back(std::to_string(row->Response->get_ChildId()) + "|" +
                          std::to_string(row->State) + "|" +
                          Ext::GetText(*row->RefData(), TechniqueItem2::kStateText));
        }
        return out;
    }
    // A part cell as "held", "missing" or "-" (active: neither mark).
    static std::string Mark(TechniqueItem2& row, int32_t material) {
        // Looks for the cell whose material has the given id; cells without a material are passed
        // over. "held" wins if both marks are visible.
        for (const auto& cell : row.ShownCells()) {
            const auto* m = MaterialOf(*cell->Response);
            if (!m || m->get_Id() != material) continue;
            auto& t = *cell->RefData();
            const bool held = Ext::GetVisiable(t, TechniqueItem3::kHeld);
            const bool missing = Ext::GetVisiable(t, TechniqueItem3::kNotHeld);
            return held ? "held" : missing ? "missing" : "-";
        }
        // Kept distinct from "-", so a cell that is absent cannot pass for a cell without a mark.
        return "<none>";
    }
    // Searches the three item lists, so the caller need not know which of them holds the child.
    // Inactive rows are skipped even if they still carry data. The result is empty if no shown row
    // matches.
    static engine::Ref<TechniqueItem2> ChildRow(TechniqueOpertaionPanel& panel, int32_t childId) {
        for (auto* group : {&panel.items1, &panel.items2, &panel.items3})
            for (auto& row : *group)
                if (row && row->gameObject().activeSelf() && row->Response &&
                    row->Response->get_ChildId() == childId)
                    return row;
        return {};
    }
    // Normal means the button can be pressed, ShowButDisable that it is visible but greyed. The
    // element is not checked for null, so the panel must be built from its template.
    static QXUITriggerState ActivateAll(TechniqueOpertaionPanel& panel) {
        return panel.RefData()
            ->GetEngineElement<QXUIEventTrigger>(TechniqueOpertaionPanel::kActivateAll)
            ->State();
    }
    // False covers three cases: no trigger, no badge on the trigger, or a hidden badge. Expecting
    // false therefore proves only that no red dot shows, not that the badge exists.
    static bool Badge(engine::GameObject& go) {
        auto trigger = go.GetComponent<QXUIEventTrigger>();
        auto badge = trigger ? trigger->GetQXNewTagView() : nullptr;
        return badge && badge->gameObject().activeSelf();
    }

    // A member and not a shared object: gtest builds a new fixture for each test, so materials
    // spent in one test are back in the next.
    devserver::GearWorld world;
    // Grows from SetUp onwards. Tests that care about a single press clear it just before Serve.
    Lines asked;
    std::vector<std::string> warnings;
};

TEST_F(TechniquePageTest, RowsLockBehindTheirPrerequisiteAndTheRenownBarOpensTheAdditions) {
    auto page = OpenTechniques();
    ASSERT_TRUE(page);
    // Nothing was cleared since SetUp, so this holds the whole traffic up to here: type 0 for the
    // list and type 1 for the renown, both without ids.
    EXPECT_EQ(asked, (Lines{"0:0,0,0", "1:0,0,0"})) << "the list once, the renown on showing";
    auto& t = *page->RefData();
    EXPECT_EQ(Ext::GetText(t, TechniqueView1::kLevel), "Renown level 1");
    EXPECT_EQ(Ext::GetText(t, TechniqueView1::kExp), "0/100");
    // 0 of 100 is short of the maximum. The level-up button further down depends on this flag to
    // choose between asking and opening the additions.
    EXPECT_FALSE(page->canUpLv);
    // The last level may come with a maximum of 0: a full bar, not a division by it.
    msg::QX8_ArtificeResponse top;
    // The maximum is left unset here and reads as 0, which gives the "30/0" below.
    top.set_RespType(1);
    auto info = std::make_shared<msg::RenownInfo>();
    info->set_Level(9);
    info->set_Exp(30);
    top.set_RenownInfo(info);
    // Goes straight to the client and bypasses the world, whose own renown stays as it was.
    Answer(top, 372);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, TechniqueView1::kBar), 1.f);
    EXPECT_EQ(Ext::GetText(t, TechniqueView1::kExp), "30/0");
    Frames(30);
    // The message still points at this same info object, so changing it here changes what the
    // second Answer delivers. The values put the page back to level 1 with 0 of 100, which the
    // addition panel below relies on for "Lv.1", "Lv.2" and "+10".
    info->set_MaxExp(100);
    info->set_Level(1);
    info->set_Exp(0);
    info->set_Addition(5);
    info->set_NextAddition(10);
    Answer(top, 372);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, TechniqueView1::kBar), 0.f);

    auto first = Row(*page, 1), second = Row(*page, 2);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isActive) << "no prerequisite";
    // The count is completed children out of the technique's children: none of the two is complete
    // yet.
    EXPECT_EQ(Ext::GetText(*first->RefData(), TechniqueItem1::kCount), "0/2");
    EXPECT_TRUE(Badge(first->gameObject())) << "the bag holds a missing material";
    EXPECT_FALSE(second->isActive);
    EXPECT_EQ(Ext::GetText(*second->RefData(), TechniqueItem1::kRequired),
              "Complete two forms of the Vanguard first.");
    EXPECT_FALSE(Ext::GetVisiable(*second->RefData(), TechniqueItem1::kBar));
    EXPECT_FALSE(Badge(second->gameObject())) << "a locked row shows no red dot";
    // The frames after the press give a panel time to appear, so its absence means the press was
    // ignored and not merely that it is late.
    second->OnFunction();
    Frames(3);
    EXPECT_FALSE(page->techniqueOpertaionPanel) << "a locked row ignores presses";

    // The level-up button with the bar not full opens the additions instead of asking.
    page->OnFunction(1);
    Frames(4);
    auto added = page->gameObject().GetComponentInChildren<TechniqueAdditionPanel>(false);
    ASSERT_TRUE(added);
    EXPECT_EQ(Ext::GetText(*added->RefData(), TechniqueAdditionPanel::kLevel), "Renown Lv.1");
    EXPECT_EQ(Ext::GetText(*added->RefData(), TechniqueAdditionPanel::kNextLevel), "Renown Lv.2");
    EXPECT_EQ(Ext::GetText(*added->RefData(), TechniqueAdditionPanel::kNextAddition),
              "Technique addition +10");
    // Requests reach asked only through Serve, so it has to run before the size is compared;
    // without it the check would pass whatever the button had sent.
    Serve();
    EXPECT_EQ(asked.size(), 2u) << "no request";

    // The summary of every addition.
    page->OnFunction(3);
    Serve();
    auto all = page->gameObject().GetComponentInChildren<TechniqueAllAdditionPanel>(false);
    ASSERT_TRUE(all);
    EXPECT_EQ(Ext::GetText(*all->RefData(), TechniqueAllAdditionPanel::kSummary),
              "Techniques complete: 0/3");

    // Each panel plays its closing group before it goes.
    added->OnClose();
    all->Close();
    Frames(1);
    EXPECT_TRUE(added && all) << "still closing";
    Frames(10);
    EXPECT_FALSE(added) << "destroyed at the end of its closing";
    EXPECT_FALSE(all);
}

// The page's cost list as it reads it (constant map 110000 under its component id): money and
// the second currency; the bag button runs the bag's goto (constant 9008).
TEST_F(TechniquePageTest, ItsCostListIsTheTwoCurrenciesAndTheBagButtonOpensTheBag) {
    auto page = OpenTechniques();
    ASSERT_TRUE(page);
    // The cost list is looked up by the id the screen gives for the page, so this check ties kPage
    // to the lookup below.
    ASSERT_EQ(screen->GetSubComponentId(page->gameObject()), kPage);
    std::vector<int32_t> types;
    // A missing entry, or one that carries an item, becomes -1. The result {1, 2} thus shows two
    // plain currency entries in that order.
    for (const auto& cost : Utils::GetCostConfig(kPage))
        types.push_back(cost && !cost->get_ItemDetail() ? cost->get_Type() : -1);
    EXPECT_EQ(types, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Utils::GetCostConfig(6802300).empty()) << "the equipment page shows none";

    // Compared as a difference, because the bag screen's template may already have been requested
    // before this point.
    const int before = loader->Count(97101);
    page->OnFunction(2);
    Frames(4);
    EXPECT_EQ(loader->Count(97101), before + 1) << "the bag screen is asked for";
}

TEST_F(TechniquePageTest, APartIsActivatedForItsMaterialAndActivateAllCompletesAndUnlocks) {
    auto page = OpenTechniques();
    ASSERT_TRUE(page);
    // Row 1 has no prerequisite, so its press opens the panel; the frames let it load.
    Row(*page, 1)->OnFunction();
    Frames(4);
    auto panel = page->techniqueOpertaionPanel;
    ASSERT_TRUE(panel);
    EXPECT_EQ(Ext::GetText(*panel->RefData(), TechniqueOpertaionPanel::kName),
              "Art of the Vanguard");
    // Both children can be activated: the bag holds every missing material.
    EXPECT_EQ(PanelRows(*panel), (Lines{"11|1|Ready to activate", "12|1|Ready to activate"}));
    EXPECT_EQ(Mark(*ChildRow(*panel, 11), 51001), "-") << "an active part shows no mark";
    EXPECT_EQ(Mark(*ChildRow(*panel, 11), 51002), "held");
    EXPECT_EQ(ActivateAll(*panel), QXUITriggerState::Normal);

    // A held cell activates its part: the piece leaves the bag, the child completes.
    auto row11 = ChildRow(*panel, 11);
    // Presses only the cell of the held part 51002. The material is dereferenced unchecked, so the
    // shown cells of this child must all have one.
    for (const auto& cell : row11->ShownCells())
        if (MaterialOf(*cell->Response)->get_Id() == 51002) cell->OnFunction();
    // Clearing after the press loses nothing: the press is still in the queue and enters asked
    // only when Serve runs. What goes is the traffic from opening the page.
    asked.clear();
    Serve();
    // Type 3 activates one part: technique 1, child 11, part 51002.
    EXPECT_EQ(asked, (Lines{"3:1,11,51002"}));
    EXPECT_TRUE(warnings.empty());
    // The bag piece is looked up as 5302, while the request named the part as 51002.
    EXPECT_FALSE(EquipBagManager::Instance().Find(5302)) << "the material was spent";
    // The row is looked up again instead of using row11, so the check reads whichever row shows
    // child 11 after the update.
    EXPECT_EQ(ChildRow(*panel, 11)->State, 3);
    EXPECT_EQ(Ext::GetText(*ChildRow(*panel, 11)->RefData(), TechniqueItem2::kStateText),
              "Complete");
    EXPECT_EQ(Ext::GetText(*Row(*page, 1)->RefData(), TechniqueItem1::kCount), "1/2");
    EXPECT_FALSE(Row(*page, 2)->isActive) << "two children are needed";
    // The delayed re-sort is known by its method name as a string, so the spelling here must match
    // the panel's exactly. If that method is renamed, this check would still pass and only the
    // later one, which expects true, would fail.
    EXPECT_FALSE(panel->IsInvoking("DealyReposition")) << "a single part keeps the rows' places";

    // Activate all: the last child completes, the second technique unlocks, the rows re-sort
    // later; the renown is full and the level-up asks this time.
    panel->OnFunction(TechniqueOpertaionPanel::kActivateAllCode);
    asked.clear();
    Serve();
    EXPECT_EQ(asked, (Lines{"4:1,0,0"}));
    EXPECT_EQ(ChildRow(*panel, 12)->State, 3);
    EXPECT_EQ(ActivateAll(*panel), QXUITriggerState::ShowButDisable) << "nothing left to activate";
    EXPECT_TRUE(panel->IsInvoking("DealyReposition"));
    EXPECT_EQ(Ext::GetText(*Row(*page, 1)->RefData(), TechniqueItem1::kCount), "2/2");
    // Technique 2 asks for two completed children of technique 1. At 1/2 it was locked; at 2/2 it
    // opens and its requirement text is emptied.
    EXPECT_TRUE(Row(*page, 2)->isActive);
    EXPECT_EQ(Ext::GetText(*Row(*page, 2)->RefData(), TechniqueItem1::kRequired), "");
    auto& t = *page->RefData();
    // Experience above the maximum is shown as it is, not cut to 100/100. Since 120 reaches 100,
    // the level can be raised.
    EXPECT_EQ(Ext::GetText(t, TechniqueView1::kExp), "120/100");
    EXPECT_TRUE(page->canUpLv);
    EXPECT_TRUE(Badge(t.GetEngineElement<QXUIEventTrigger>(TechniqueView1::kLevelUp)->gameObject()))
        << "the level-up badge";
    // The same button code opened the additions in the first test. With canUpLv set it sends type
    // 2 instead.
    page->OnFunction(1);
    asked.clear();
    Serve();
    EXPECT_EQ(asked, (Lines{"2:0,0,0"}));
    EXPECT_EQ(Ext::GetText(t, TechniqueView1::kLevel), "Renown level 2");

    // Closing always tells the server, with no ids.
    panel->OnClose();
    asked.clear();
    Serve();
    EXPECT_EQ(asked, (Lines{"3:0,0,0"}));
    Frames(10);
    // Unlike the addition panels, this one is hidden and not destroyed, so the reference is still
    // valid here.
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "hidden at the end of its closing";
}

TEST_F(TechniquePageTest, BeforeTheBagArrivesNothingIsHeldAndActivateAllStaysDisabled) {
    // Drops the bag that SetUp loaded. It has to happen before the page opens, since the rows and
    // the red dot are drawn from what the bag holds. The techniques are already cached, so the
    // page still has its rows.
    EquipBagManager::Instance().Destroy();
    auto page = OpenTechniques();
    ASSERT_TRUE(page);
    Row(*page, 1)->OnFunction();
    Frames(4);
    auto panel = page->techniqueOpertaionPanel;
    ASSERT_TRUE(panel);
    EXPECT_EQ(PanelRows(*panel), (Lines{"11|2|", "12|2|"}));
    // Part 51002 is not active, yet it shows neither mark: without a bag the client cannot say
    // whether it is held or missing.
    EXPECT_EQ(Mark(*ChildRow(*panel, 11), 51002), "-");
    EXPECT_EQ(ActivateAll(*panel), QXUITriggerState::ShowButDisable);
    EXPECT_FALSE(Badge(Row(*page, 1)->gameObject()));
}

// Builds a technique with a single child and one part for each entry of states, where 0 is
// inactive and 1 active. It is locked until requiredNum children of technique requiredId are
// complete; a requiredId of 0 means no prerequisite. Technique(2, 1, 1, {0}) gives technique 2
// with child 21 and one inactive part of material 2001, waiting for one child of technique 1.
std::shared_ptr<msg::Artifice> Technique(int32_t id, int32_t requiredId, int32_t requiredNum,
                                         std::vector<int8_t> states) {
    auto child = std::make_shared<msg::ArtificeChild>();
    child->set_ChildId(id * 10 + 1);
    auto parts = std::make_shared<std::vector<std::shared_ptr<msg::ArtificePart>>>();
    int32_t material = id * 1000;
    for (auto s : states) {
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        // Incremented before use, so the materials of technique 2 run 2001, 2002 and so on, and do
        // not collide with those of its neighbours as long as it has fewer than a thousand parts.
        detail->set_Id(++material);
        detail->set_Type(3);
        auto res = std::make_shared<msg::QX8_ResourceResponse>();
        res->set_WuqiDetail(detail);
        auto part = std::make_shared<msg::ArtificePart>();
        part->set_ResourceResponse(res);
        part->set_PartState(s);
        parts->push_back(part);
    }
    child->set_ArtificePartList(parts);
    auto t = std::make_shared<msg::Artifice>();
    t->set_Id(id);
    t->set_RequiredId(requiredId);
    t->set_RequiredNum(requiredNum);
    t->set_RequiredStr("locked");
    t->set_ArtificeChildList(
        std::make_shared<std::vector<std::shared_ptr<msg::ArtificeChild>>>(std::vector{child}));
    return t;
}

TEST_F(TechniquePageTest, CompletingAPrerequisiteUnlocksEveryTechniqueBehindIt) {
    // Replaces the world's techniques before the page opens. Techniques 2 and 3 both wait for
    // technique 1, while 4 waits for a technique 9 that is not in the list.
    TechniqueManager::Instance().LocalCache(
        std::make_shared<std::vector<std::shared_ptr<msg::Artifice>>>(
            std::vector{Technique(1, 0, 0, {0}), Technique(2, 1, 1, {0}), Technique(3, 1, 1, {0}),
                        Technique(4, 9, 1, {0})}));
    auto page = OpenTechniques();
    ASSERT_TRUE(page);
    EXPECT_EQ((std::vector<bool>{Row(*page, 1)->isActive, Row(*page, 2)->isActive,
                                 Row(*page, 3)->isActive, Row(*page, 4)->isActive}),
              (std::vector<bool>{true, false, false, true}))
        << "a prerequisite that is not there does not lock";
    // Another listener of the technique changes keeps its handler when the page hides.
    int heard = 0;
    // Captures a local by reference, so it must be unregistered before the test ends; the event
    // manager is a singleton and would otherwise call into a dead variable.
    GameEventHandler other([&heard](const InputPtr&) {
        ++heard;
        return OutPtr();
    });
    GameEventManager::Instance().Register(GameEventConst::UPDATE_TECHINIQUE_DATA, other);

    auto update = Technique(1, 0, 0, {1});
    // The update carries only technique 1, now with its part active. Techniques 2 and 3 are not in
    // it, so they can open only if the page checks the other rows again.
    TechniqueManager::Instance().UpdateData(
        std::make_shared<std::vector<std::shared_ptr<msg::Artifice>>>(std::vector{update}), nullptr,
        3);
    Frames(2);
    EXPECT_EQ((std::vector<bool>{Row(*page, 2)->isActive, Row(*page, 3)->isActive}),
              (std::vector<bool>{true, true}));
    EXPECT_EQ(Ext::GetText(*Row(*page, 1)->RefData(), TechniqueItem1::kCount), "1/1");

    // Switching to another tab hides the technique page, the moment at which it drops its own
    // listening.
    for (auto& tab : screen->uINavigationItems)
        if (tab->Data && tab->Data->get_Id() == 1501) screen->ShowSubComponent(*tab);
    Frames(4);
    // The first update was counted too, so the count restarts. Exactly 1 afterwards shows that the
    // page's hiding did not remove this handler, and that it was not registered twice.
    heard = 0;
    TechniqueManager::Instance().UpdateData(
        std::make_shared<std::vector<std::shared_ptr<msg::Artifice>>>(std::vector{update}), nullptr,
        3);
    EXPECT_EQ(heard, 1);
    GameEventManager::Instance().UnRegister(GameEventConst::UPDATE_TECHINIQUE_DATA, other);
}

// The part detail row drawn from a part cell: the state text by the part's state and whether the
// bag holds its material, the mark only for an activatable part, and a click told with the row.
// A part cell's attribute lines keep every letter, one line each (the first letter of the text
// was cut off, the lines running together).
TEST_F(TechniquePageTest, APartCellShowsEachAttributeLineWhole) {
    // A cell built by hand, without the screen or a template. Its table holds only the attribute
    // label, so Init has to cope with the other elements being absent.
    auto root = engine::GameObject::Create("cell");
    auto table = root->AddComponent<QXRefData>();
    auto label = engine::GameObject::Create("label");
    label->transform().SetParent(&root->transform(), false);
    table->SetValue(TechniqueItem3::kAttributes, QXRefValue(label->AddComponent<widgets::Label>()));
    auto cell = root->AddComponent<TechniqueItem3>();
    // One attribute first, then two, on the same cell: the second Init must replace the first text
    // and not add to it.
    for (const auto& values : std::vector<std::vector<std::pair<int8_t, int32_t>>>{
             {{1, 150000}}, {{1, 150000}, {2, 30000}}}) {
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_Id(51002);
        auto attributes = std::make_shared<OrderedMap<int8_t, int32_t>>();
        for (const auto& [id, v] : values) attributes->insert_or_assign(id, v);
        detail->set_AttributeMap1(attributes);
        auto resource = std::make_shared<msg::QX8_ResourceResponse>();
        resource->set_WuqiDetail(detail);
        auto part = std::make_shared<msg::ArtificePart>();
        part->set_ResourceResponse(resource);
        cell->Init(part, 11, 1);
        const auto lines = cell->GetAttributes();
        ASSERT_EQ(lines.size(), values.size());
        std::string expected;
        // The lines are joined with a break between them and none in front or behind, so two lines
        // "a" and "b" give "a\nb". Building the expectation from GetAttributes keeps the test
        // independent of the wording.
        for (const auto& line : lines) expected += (expected.empty() ? "" : "\n") + line;
        EXPECT_EQ(Ext::GetText(*table, TechniqueItem3::kAttributes), expected);
    }
    // The label is a child of the root and goes with it.
    engine::Destroy(engine::Ref<engine::Object>(root));
}

TEST_F(TechniquePageTest, APartsDetailRowFollowsItsCell) {
    auto root = engine::GameObject::Create("detail");
    auto table = root->AddComponent<QXRefData>();
    // The table gets just what the row draws: three labels, two sprites and the mark, which is
    // registered as an object because only its visibility is switched.
    for (int32_t id :
         {TechniqueItem4::kName, TechniqueItem4::kState, TechniqueItem4::kAttributes}) {
        auto label = engine::GameObject::Create("label");
        label->transform().SetParent(&root->transform(), false);
        table->SetValue(id, QXRefValue(label->AddComponent<widgets::Label>()));
    }
    for (int32_t id : {TechniqueItem4::kIcon, TechniqueItem4::kFrame}) {
        auto sprite = engine::GameObject::Create("sprite");
        sprite->transform().SetParent(&root->transform(), false);
        table->SetValue(id, QXRefValue(sprite->AddComponent<widgets::Sprite>()));
    }
    auto mark = engine::GameObject::Create("mark");
    mark->transform().SetParent(&root->transform(), false);
    table->SetElement(TechniqueItem4::kHeldMark, mark);
    auto row = root->AddComponent<TechniqueItem4>();
    auto cellObject = engine::GameObject::Create("cell");
    // Parented under the root so that the one Destroy at the end removes the cell as well.
    cellObject->transform().SetParent(&root->transform(), false);
    auto cell = cellObject->AddComponent<TechniqueItem3>();

    auto& texts = ConstDict::Instance();
    struct Case {
        const char* what;
        int8_t state;
        bool held;
        std::string stateText;
        bool mark;
        engine::Color colour;
    };
    const engine::Color green{0, 1, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    // An inactive part takes its text and mark from whether the bag holds the material. An active
    // part ignores that: held is true in the third case, and still there is no text and no mark.
    // The colour follows the part's state alone.
    for (const auto& c : std::vector<Case>{
             {"activatable", 0, true, texts.Get(TechniqueItem4::kCanActivateText), true, grey},
             {"not in the bag", 0, false, texts.Get(TechniqueItem4::kCannotActivateText), false,
              grey},
             {"active", 1, true, "", false, green},
         }) {
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_Id(31001);
        detail->set_Name(std::string("Banner Cord"));
        detail->set_Trait(3);
        detail->set_IconID(31001);
        auto attributes = std::make_shared<OrderedMap<int8_t, int32_t>>();
        attributes->insert_or_assign(int8_t{1}, 20000);
        detail->set_AttributeMap1(attributes);
        auto resource = std::make_shared<msg::QX8_ResourceResponse>();
        resource->set_WuqiDetail(detail);
        auto part = std::make_shared<msg::ArtificePart>();
        part->set_ResourceResponse(resource);
        part->set_PartState(c.state);
        cell->Init(part, 2, 1);
        // Set after Init and before the row reads the cell, so the case decides and not what Init
        // may have found in the bag.
        cell->IsBagHold = c.held;
        // One row serves the three cases in turn, so each Init must also undo the last one: the
        // mark shown by the first case has to vanish in the second.
        row->Init(cell);
        // Compares pointers: the row must hand out the cell's own part, not an equal copy.
        EXPECT_EQ(row->GetResponseData(), part) << c.what;
        EXPECT_EQ(Ext::GetText(*table, TechniqueItem4::kName), "Banner Cord") << c.what;
        EXPECT_EQ(Ext::GetText(*table, TechniqueItem4::kState), c.stateText) << c.what;
        EXPECT_EQ(Ext::GetVisiable(*table, TechniqueItem4::kHeldMark), c.mark) << c.what;
        EXPECT_EQ(Ext::GetSpriteName(*table, TechniqueItem4::kIcon), "31001") << c.what;
        EXPECT_FALSE(Ext::GetText(*table, TechniqueItem4::kAttributes).empty()) << c.what;
        EXPECT_EQ(Ext::GetColor(*table, TechniqueItem4::kAttributes), c.colour) << c.what;
    }
    // Guards the first two cases: if both constants gave the same text, they could not tell the
    // states apart.
    EXPECT_NE(texts.Get(TechniqueItem4::kCanActivateText),
              texts.Get(TechniqueItem4::kCannotActivateText));

    int clicks = 0;
    row->OnItemClick = Callback<void(TechniqueItem4&)>([&](TechniqueItem4& r) {
        EXPECT_EQ(&r, row.Get());
        ++clicks;
    });
    row->OnFunction();
    // An empty cell clears the row's data. The handler is still attached, so the count staying at
    // 1 shows that the row itself holds the click back.
    row->Init(engine::Ref<TechniqueItem3>());
    EXPECT_EQ(row->GetResponseData(), nullptr);
    row->OnFunction();
    EXPECT_EQ(clicks, 1) << "a row without its cell tells nothing";
    engine::Destroy(engine::Ref<engine::Object>(root));
}

}  // namespace
}  // namespace qx::features::gear::test
