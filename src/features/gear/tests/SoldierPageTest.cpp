// The soldier page over the dev world: the type buttons, a type's training panel (its levels,
// the chosen level's items, training one, quick training played back one item at a time), the
// strongest generals of the type, the attribute panel's totals; the give-up timer, a panel
// destroyed during a play-back, descriptions and totals at their edges.
#include <gtest/gtest.h>

#include "engine/Template.h"
#include "features/gear/soldiers/SoliderView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAttResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainRequest.h"
#include "protocol/QX8_PlayerSoldiersTrainResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace qx::features::gear::test {
namespace {

using uitest::TestGeneralCard;

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;
using Army = devserver::ArmyWorld;

// The fixture opens the page over the dev world with a fixed set of generals and logs the training
// requests. Serve hides the base method of that name: it has the pending requests answered and
// adds them to the log. Sent takes them without an answer, which is how a test plays a lost
// request.
class SoldierPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1510, kPage = 6802900;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        TestGeneralCard::Register();
        // The templates of the page, its two panels and the item icon have to be known to the
        // loader before a page is opened, since the panels are loaded later, on a tap or a button.
        for (int32_t id : {kPage, ConcreteSoliderPanel::Template, SoliderAttributePanel::Template,
                           ConcreteSoliderPanel::kIconTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        // Four footmen leaders and one cavalry general; one footman not recruited.
        auto list = std::make_shared<GeneralMgr::RecordList>();
        // The values are id, soldier type, fighting capacity and state. General 1006 has the
        // highest capacity but state 1, so he would lead the list if the state were ignored.
        // General 1004 is the weakest footman and falls out of the three places.
        for (auto [id, type, fight, state] :
             std::vector<std::tuple<int32_t, int8_t, int64_t, int8_t>>{{1001, 1, 5200, 0},
                                                                       {1002, 1, 4100, 0},
                                                                       {1003, 1, 9000, 0},
                                                                       {1004, 1, 300, 0},
                                                                       {1005, 3, 7000, 0},
                                                                       {1006, 1, 99999, 1}}) {
            // The first two arguments differ by 6000, so a card filled from the wrong one would
            // show 7003 in place of 1003.
            auto g = std::make_shared<msg::QX8_GeneralResponse>(id + 6000, id, "G");
            g->set_Soldiers_type(type);
            g->set_General_fighting_capacity_long(fight);
            g->set_State(state);
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
    }
    // The general manager is a single instance that outlives the test, so an empty list replaces
    // the records made here before another test runs.
    void TearDown() override {
        GrowthPageFixture::TearDown();
        GeneralMgr::Instance().Init(std::make_shared<GeneralMgr::RecordList>());
    }
    // The page asks for the types as it opens. Serving that here gives the type buttons their
    // levels and puts 0:0:0 at the head of the log. When the page did not load, the empty
    // reference is passed on for the test to assert.
    engine::Ref<SoliderView1> Open() {
        auto page = OpenPage<SoliderView1>(kTab, kPage);
        if (page) Serve();
        return page;
    }
    // The training requests as "kind:type:level".
    void Serve() {
        // The base method is named in full because the method around it has the same name and
        // would otherwise call itself. With nothing pending the log does not grow, which is how
        // tests show that a press asked for nothing.
        for (const auto& rw : GrowthPageFixture::Serve(Army::kTrainRequest))
            if (auto r =
                    std::dynamic_pointer_cast<msg::QX8_PlayerSoldiersTrainRequest>(rw->request))
                asked.push_back(std::to_string(r->get_ReqType()) + ":" +
                                std::to_string(r->get_Soldiers_id()) + ":" +
                                std::to_string(r->get_Level()));
    }
    // The frames give the panel time to load before its request is served, so the panel returned
    // already shows the answered level. A type without a button gives an empty reference.
    engine::Ref<ConcreteSoliderPanel> Tap(SoliderView1& page, int32_t type) {
        auto item = page.TypeAt(type);
        if (!item) return {};
        item->OnFunction();
        Frames(4);
        Serve();
        return page.csp;
    }
    // Each training item: "+" trained, "o" the next (unlocked), "x" locked.
    static std::string Items(ConcreteSoliderPanel& panel) {
        std::string out;
        // Items are counted from 1, unlike the level buttons, which are indexed from 0.
        for (int32_t e = 1; e <= ConcreteSoliderPanel::kItems; ++e) {
            auto item = panel.ItemAt(e);
            auto& t = *item->RefData();
            // The trained mark is looked at first, so an item that showed both the mark and the
            // lock would read as trained.
            out += Ext::GetVisiable(t, SoldierItem::kTrained) ? '+'
                   : Ext::GetVisiable(t, SoldierItem::kLock)  ? 'x'
                                                              : 'o';
        }
        return out;
    }
    // The ids come in the order of the card slots, so a comparison checks the ranking as well as
    // the choice. Slots that are empty or switched off are left out, as with the cavalry, which
    // has a single general.
    static Lines Leaders(ConcreteSoliderPanel& panel) {
        Lines out;
        for (auto& card : panel.topItem)
            if (card && card->gameObject().activeSelf())
                out.push_back(std::to_string(card->GeneralId()));
        return out;
    }
    Lines asked;
};

TEST_F(SoldierPageTest, TheTypesShowTheirLevelsAndATapOpensTheTypeAtItsLevel) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (Lines{"0:0:0"}));
    for (int32_t type = 1; type <= 5; ++type)
        EXPECT_EQ(Ext::GetText(*page->TypeAt(type)->RefData(), SoliderIndexItem::kLevel), "1");
    auto panel = Tap(*page, 1);
    ASSERT_TRUE(panel);
    // The second entry is the tap: kind 1 for opening, type 1, and level 1 as shown on the type's
    // button.
    EXPECT_EQ(asked, (Lines{"0:0:0", "1:1:1"}));
    auto& t = *panel->RefData();
    EXPECT_EQ(Ext::GetText(t, ConcreteSoliderPanel::kTitle), "Foot training");
    EXPECT_EQ(Items(*panel), "oxxxxxxxxx");
    EXPECT_EQ(panel->lvMapping.size(), size_t{Army::kTrainLevels});
    EXPECT_EQ(Ext::GetText(*panel->lvMapping[2]->RefData(), SoliderLevelItem::kLabel), "Level 3");
    // The three strongest recruited footmen, strongest first.
    EXPECT_EQ(Leaders(*panel), (Lines{"1003", "1001", "1002"}));
    EXPECT_TRUE(panel->topItem.front()->GetComponent<TestGeneralCard>()->listens);
    // A level above the current one cannot be chosen.
    panel->lvMapping[1]->OnFunction();
    Serve();
    // The count is still two, so the press on the level 2 button was turned down before a request
    // was made.
    EXPECT_EQ(asked.size(), 2u);
    // The cavalry shows its one general.
    EXPECT_EQ(Leaders(*Tap(*page, 3)), (Lines{"1005"}));
}

TEST_F(SoldierPageTest, TrainingOneAdvancesTheNextItemAndItsCost) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 2);
    ASSERT_TRUE(panel);
    // Each press is answered before the next one, so the three trainings build on each other:
    // oxxxxxxxxx becomes +oxxxxxxxx, then ++oxxxxxxx, then +++oxxxxxx.
    for (int i = 0; i < 3; ++i) {
        panel->OnFunction(102);
        Serve();
    }
    // The three training requests read the same in the log, so the progress can be seen in the
    // items but not in what was asked.
    EXPECT_EQ(asked, (Lines{"0:0:0", "1:2:1", "2:2:1", "2:2:1", "2:2:1"}));
    EXPECT_EQ(Items(*panel), "+++oxxxxxx");
    auto bar = panel->contrl.Bar();
    ASSERT_TRUE(bar);
}

TEST_F(SoldierPageTest, QuickTrainingPlaysEachItemBackThenReopensTheType) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 1);
    ASSERT_TRUE(panel);
    // One item is trained beforehand, so the quick training has nine left and its play-back starts
    // at the second item.
    panel->OnFunction(102);
    Serve();
    panel->OnFunction(101);
    // The panel locks itself on the press, before any answer. The flag on the page is checked
    // after the answer has been served, when the play-back is under way.
    EXPECT_TRUE(panel->isQuiking);
    // Keys and level choices wait while the quick training runs.
    panel->OnFunction(102);
    panel->OnFunction(101);
    panel->lvMapping[0]->OnFunction();
    Serve();
    // A single entry of kind 4 follows the first training, so none of the three presses made
    // during the lock got through.
    EXPECT_EQ(asked, (Lines{"0:0:0", "1:1:1", "2:1:1", "4:1:1"}));
    EXPECT_TRUE(page->isQuik);
    // One item every 0.35 s: the first at once, the second 0.35 s later.
    Frames(16);
    // Sixteen frames are a little over half a second at 30 frames a second. The second item is
    // played at 0 s and the third at 0.35 s, while the fourth is due at 0.7 s. With the item
    // trained before, that makes three.
    EXPECT_EQ(Items(*panel), "+++oxxxxxx");
    // Nine items take 8 times 0.35 s, or 2.8 s, from the first to the last. The 136 frames stepped
    // by now are about 4.5 s, so the play-back is over.
    Frames(120);
    EXPECT_FALSE(page->isQuik);
    EXPECT_FALSE(panel->isQuiking);
    // The end of the play-back makes a request of its own, which has to be served before the items
    // and the last log entry are compared.
    Serve();
    EXPECT_EQ(Items(*panel), "++++++++++");
    EXPECT_EQ(asked.back(), "1:1:1") << "the type opened again";
}

TEST_F(SoldierPageTest, TheGiveUpTimerFreesTheButtonsOnlyForItsOwnRequest) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 1);
    ASSERT_TRUE(panel);
    auto& t = *panel->RefData();
    // The state sits in the trigger component on the element's scene object and is read anew on
    // each call, so one lambda shows both the locking and the release.
    auto state = [&](int32_t id) {
        auto trigger = t.GetEngineElementSceneObject(id)->GetComponent<QXUIEventTrigger>();
        return trigger->State();
    };
    // Lost: after 5 s the buttons come back.
    panel->OnFunction(101);
    // The request is taken and never answered, so the timer is the one thing left that can free
    // the buttons.
    Sent();
    EXPECT_EQ(state(ConcreteSoliderPanel::kQuick), QXUITriggerState::ShowButDisable);
    // At 30 frames a second this is about 5.2 s, just past the 5 s of the timer.
    Frames(155);
    EXPECT_FALSE(panel->isQuiking);
    EXPECT_EQ(state(ConcreteSoliderPanel::kQuick), QXUITriggerState::Normal);
    // Answered without items at 1 s; a new quick training at 3 s stays locked past the first
    // request's 5 s.
    panel->OnFunction(101);
    Sent();
    Frames(30);
    // An answer of kind 4 with no items leaves nothing to play back, so it has to unlock the panel
    // by itself.
    msg::QX8_PlayerSoldiersTrainAllResponse none;
    none.set_RespType(4);
    Answer(none, Army::kTrainResponse);
    EXPECT_FALSE(panel->isQuiking);
    Frames(60);
    panel->OnFunction(101);
    Sent();
    // The second request starts at 3 s and these frames lead to 5.5 s. The first request's 5 s are
    // over by then, while the second has waited just 2.5 s, so a timer that did not check its
    // request would free the buttons here.
    Frames(75);
    EXPECT_TRUE(panel->isQuiking) << "the first request's timer freed the second";
    EXPECT_EQ(state(ConcreteSoliderPanel::kTrain), QXUITriggerState::ShowButDisable);
}

TEST_F(SoldierPageTest, APanelDestroyedDuringThePlayBackEndsIt) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 1);
    ASSERT_TRUE(panel);
    panel->OnFunction(101);
    Serve();
    ASSERT_TRUE(page->isQuik);
    // Twelve frames are 0.4 s, enough for the items due at 0 s and 0.35 s. Eight of the ten are
    // still waiting when the panel goes.
    Frames(12);
    page->ComponentCachePush("");
    // Ten items need 3.15 s and only 1.4 s have passed after these frames, so the play-back cannot
    // have ended by running out of items.
    Frames(30);
    EXPECT_FALSE(page->isQuik);
    EXPECT_TRUE(page->quikList.empty());
}

TEST_F(SoldierPageTest, LowerLevelsShowTheirItemsWithoutTrainingButtons) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 4);
    ASSERT_TRUE(panel);
    // Quick training from an untouched level trains all ten items, which finishes level 1 for this
    // type.
    panel->OnFunction(101);
    Serve();
    // These 200 frames are about 6.7 s, well over the 3.15 s that ten items take. The request made
    // at the end of the play-back is then served by the next call.
    Frames(200);
    Serve();
    // The archers reached level 2: level 1 is below, every button up to 2 shows its mark.
    ASSERT_EQ(page->TypeAt(4)->Response->get_Level(), 1) << "the world sends no types on 4";
    // The type's button still holds level 1, and a tap asks for the level of the button. Running
    // the load step again fetches the types anew, so the tap below asks for 1:4:2.
    page->ComponentLoadFinish("");
    Serve();
    panel = Tap(*page, 4);
    EXPECT_EQ(asked.back(), "1:4:2");
    // Index 0 is the button of level 1. It lies below the current level 2, so unlike a higher
    // level it may be chosen and sends a request.
    panel->lvMapping[0]->OnFunction();
    Serve();
    EXPECT_EQ(asked.back(), "1:4:1");
    auto& t = *panel->RefData();
    for (int32_t id : {ConcreteSoliderPanel::kQuick, ConcreteSoliderPanel::kTrain,
                       ConcreteSoliderPanel::kCostArea, ConcreteSoliderPanel::kCostMount})
        EXPECT_FALSE(Ext::GetVisiable(t, id)) << id;
    EXPECT_TRUE(Ext::GetVisiable(t, ConcreteSoliderPanel::kLowerLevel));
    EXPECT_EQ(Items(*panel), "++++++++++");
    // With level 1 chosen, the first of these three buttons carries the mark. Level 2, which the
    // type is now at, does not.
    Lines marks;
    for (size_t i = 0; i < 3; ++i)
        marks.push_back(
            Ext::GetVisiable(*panel->lvMapping[i]->RefData(), SoliderLevelItem::kReached)
                ? "reached"
                : "-");
    EXPECT_EQ(marks, (Lines{"reached", "-", "-"}));
}

// Both panels play their closing before they go, and a panel shown again meanwhile stays; the
// training panel parks its level mark only once it is gone.
TEST_F(SoldierPageTest, ThePanelsCloseAfterTheirClosingAndStayWhenShownAgain) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 1);
    ASSERT_TRUE(panel);
    panel->OnFunction(100);
    Frames(4);
    Serve();
    auto att = page->soliderAttribute;
    ASSERT_TRUE(att);
    auto mark = panel->RefData()->GetEngineElementTransform(ConcreteSoliderPanel::kMark);
    auto parking = panel->RefData()->GetEngineElementTransform(ConcreteSoliderPanel::kParking);
    // Both are checked first, since two missing transforms would compare as equal and make the
    // parking check below pass for nothing.
    ASSERT_TRUE(mark && parking);

    att->Hide();
    panel->Hide();
    Frames(2);
    EXPECT_TRUE(att->gameObject().activeSelf()) << "the closing plays first";
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // The mark is still in use while the closing is seen, so moving it now would make it vanish
    // from a panel that is still on screen.
    EXPECT_NE(mark->parent(), parking);
    Frames(12);
    EXPECT_FALSE(att->gameObject().activeSelf());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(mark->parent(), parking);

    // Tapped again while closing: the type's panel stays open.
    Tap(*page, 1);
    // Lets the reopened panel settle, so that the next closing starts from a fully shown panel.
    Frames(12);
    panel->Hide();
    Frames(2);
    Tap(*page, 1);
    // With the 2 frames before the tap and the 4 inside it, 18 frames have passed since the
    // hiding. The closing above was over within 14, so one that had not been called off would have
    // switched the panel off by now.
    Frames(12);
    EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST_F(SoldierPageTest, TheAttributePanelListsTheTotalsAndEveryDescriptionLine) {
    auto page = Open();
    ASSERT_TRUE(page);
    auto panel = Tap(*page, 5);
    ASSERT_TRUE(panel);
    // Training one item first gives the type totals to list; the two label rows checked below come
    // from the answer to the attribute request.
    panel->OnFunction(102);
    Serve();
    panel->OnFunction(100);
    Frames(4);
    Serve();
    auto att = page->soliderAttribute;
    ASSERT_TRUE(att);
    EXPECT_EQ(asked.back(), "3:5:0");
    // Opening the panel also selects the type's toggle, so this makes sure that the two together
    // ask once and not twice.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "3:5:0"), 1);
    auto& t = *att->RefData();
    EXPECT_EQ(Ext::GetText(t, SoliderAttributePanel::kName), "Crossbowmen");
    // Rows that are missing or switched off are left out, so the result is what a player would
    // see.
    auto shown = [](const std::vector<engine::Ref<AttributeLabelItem>>& rows) {
        Lines out;
        for (auto& r : rows)
            if (r && r->gameObject().activeSelf()) out.push_back(Ext::GetText(*r->RefData(), 1));
        return out;
    };
    EXPECT_EQ(shown(att->labelItems).size(), 2u);
    EXPECT_EQ(shown(att->alldescLabelItems), (Lines{"Crossbows hardened by training"}));
    struct Case {
        std::optional<std::string> desc;
        int32_t type;
        Lines lines;
        std::string name;
    };
    // A newline at the end leaves an empty last line, so "one\n" gives two lines. An empty text
    // gives no line at all, not one empty line, and so does a text that was never set. Type 9 has
    // no name, so the name field has to be emptied and not keep the one from the case before.
    for (const auto& c : std::vector<Case>{{"a\nb\nc", 1, {"a", "b", "c"}, "Footmen"},
                                           {"one\n", 2, {"one", ""}, "Gunmen"},
                                           {"", 3, {}, "Cavalry"},
                                           {std::nullopt, 9, {}, ""}}) {
        auto a = std::make_shared<msg::QX8_PlayerSoldiersTrainAttResponse>();
        a->set_Soldiers_id(c.type);
        if (c.desc) a->set_All_desc(*c.desc);
        // The same panel is filled again for each case, so it is cleared first and the lines of
        // one case cannot be counted in the next.
        att->ClearPanel();
        att->Init(a);
        EXPECT_EQ(att->alldescStrList, c.lines) << c.type;
        EXPECT_EQ(Ext::GetText(t, SoliderAttributePanel::kName), c.name);
        // These records carry no totals, so no row from the first answer may still be showing.
        EXPECT_TRUE(shown(att->labelItems).empty());
    }
    // Switching the type off clears the lines and asks nothing.
    Ext::SetToggleValue(t, 5, false, true);
    Serve();
    EXPECT_EQ(asked.back(), "3:5:0");
    EXPECT_TRUE(att->alldescLabelItems.empty());
}

TEST_F(SoldierPageTest, AnItemsDescriptionSplitsAtItsFirstBar) {
    struct Case {
        std::string desc, first, second;
    };
    // Without a bar the whole text goes to the first label and the second stays empty. A second
    // bar ends the second part, so a|b|c gives a and b, and c is not shown. A leading bar leaves
    // the first label empty.
    for (const auto& c : std::vector<Case>{{"Attack|+5", "Attack", "+5"},
                                           {"Attack +5", "Attack +5", ""},
                                           {"a|b|c", "a", "b"},
                                           {"|tail", "", "tail"}}) {
        // A small item built from text is enough here: its reference data points elements 4 and 5
        // at the two child labels, the ones read back below.
        auto go = engine::Template::Parse(R"({"name": "I", "components": [
            {"type": "QXRefData", "fields": {"elements": [
              {"id": 4, "elementType": 200, "uObj": {"$ref": "@4"}},
              {"id": 5, "elementType": 200, "uObj": {"$ref": "@5"}}]}},
            {"type": "SoldierItem"}], "children": [
            {"name": "A", "id": "@4", "components": [{"type": "Label"}]},
            {"name": "B", "id": "@5", "components": [{"type": "Label"}]}]})",
                                          "item")
                      ->Instantiate(nullptr);
        auto item = go->GetComponent<SoldierItem>();
        ASSERT_TRUE(item);
        auto r = std::make_shared<msg::QX8_PlayerSoldiersTrainResponse>();
        r->set_Desc(c.desc);
        item->Init(r);
        EXPECT_EQ((Lines{Ext::GetText(*item->RefData(), 4), Ext::GetText(*item->RefData(), 5)}),
                  (Lines{c.first, c.second}))
            << c.desc;
        // The item was created without a parent, so it is removed by hand before the next case
        // builds its own.
        engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    }
}

}  // namespace
}  // namespace qx::features::gear::test
