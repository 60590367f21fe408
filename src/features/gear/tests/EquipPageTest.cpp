// The equipment page over the dev world: the slots of the answer in the operation view's sets,
// the list of pieces for a slot and putting one on, the resonance grades and information, the
// attribute totals, gem answers, the red dot, and each widget removing only its own handlers.
#include <gtest/gtest.h>

#include "features/gear/equipment/EquipListPanels.h"
#include "features/gear/equipment/EquipOperationView.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiRequest.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "requests/ItemRequests.h"
#include "testing/devserver/GearWorld.h"
#include "thrift/Protocol.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx::features::gear::test {
namespace {

// The level splits into a quotient and a rest by five: the quotient is the tier of the five stars,
// and the first stars, as many as the rest, are one tier higher. Level 14 gives 2 rest 4, so four
// stars of tier 3 and one of tier 2. Level 10 leaves no rest, so the stars are equal. A negative
// level counts as 0.
TEST(RefineStarsTest, FiveStarsAtTheTierOfTheLevelTheFirstRestOneHigher) {
    struct Case {
        int32_t level;
        std::array<int32_t, 5> tiers;
    };
    for (const auto& c :
         {Case{0, {0, 0, 0, 0, 0}}, Case{5, {1, 1, 1, 1, 1}}, Case{6, {2, 1, 1, 1, 1}},
          Case{7, {2, 2, 1, 1, 1}}, Case{10, {2, 2, 2, 2, 2}}, Case{14, {3, 3, 3, 3, 2}},
          Case{-3, {0, 0, 0, 0, 0}}})
        EXPECT_EQ(RefineStarTiers(c.level), c.tiers) << "level " << c.level;
}

TEST_F(EquipPageTest, TheSlotsOfTheAnswerShowWithTheirMarksStarsAndGems) {
    ASSERT_TRUE(OpenEquipment());
    struct Case {
        int32_t slot;
        const char* slotName;
        const char* worn;
        // The two marks are separate cases: canEquip belongs to an empty slot, better to a worn
        // piece that can be improved on. The boots slot is empty yet shows neither, so emptiness
        // alone does not raise canEquip.
        bool canEquip, better;
    };
    for (const auto& c :
         {Case{10, "Weapon", "", true, false}, Case{11, "Helm", "Bronze Helm", false, true},
          Case{12, "Armour", "", true, false}, Case{13, "Boots", "", false, false}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(SlotText(c.slot, EquipSubItem::kSlotName), c.slotName);
        EXPECT_EQ(SlotText(c.slot, EquipSubItem::kName), c.worn);
        EXPECT_EQ(SlotShows(c.slot, EquipSubItem::kCanEquip), c.canEquip);
        EXPECT_EQ(SlotShows(c.slot, EquipSubItem::kBetter), c.better);
    }
    // Weapon: strengthened to 3, refined to 7 (two stars of tier 2, three of tier 1), a ruby in
    // socket 0 and two empty sockets.
    auto weapon = Slot(10)->RefData();
    EXPECT_EQ(Ext::GetText(*weapon, EquipSubItem::kLevel), "3");
    EXPECT_EQ(Ext::GetText(*weapon, EquipSubItem::kRefineLevel), "7");
    const auto tier = [](int32_t t) {
        // The sprite is looked up in the same table by tier, so the expectations below speak of
        // tiers and hold when the sprite numbers change.
        return std::to_string(ConstDict::Instance().GetI32DictValue(kRefineStarSprites, t, 0));
    };
    for (int32_t star = 0; star < 5; ++star)
        EXPECT_EQ(Ext::GetSpriteName(*weapon, EquipSubItem::kFirstStar + star),
                  tier(star < 2 ? 2 : 1));
    EXPECT_EQ(Ext::GetSpriteName(*weapon, EquipSubItem::kGemIcon), "41001");
    // Socket n has its icon at kGemIcon + n and its level at kGemLevel + n. An empty socket shows
    // a sprite of its own and an empty level text.
    EXPECT_EQ(Ext::GetSpriteName(*weapon, EquipSubItem::kGemIcon + 1), EquipSubItem::kEmptySocket);
    EXPECT_EQ(Ext::GetText(*weapon, EquipSubItem::kGemLevel), "1");
    EXPECT_EQ(Ext::GetText(*weapon, EquipSubItem::kGemLevel + 1), "");
    // The slots once the operation view has loaded, then the resonance grades.
    EXPECT_EQ(Kinds(EquipRequests()), (std::vector<int>{0, 13}));
}

// What a player reads off a slot: its strengthen and refine numbers stand clear of the refine
// stars, and a worn piece's icon draws over the slot's own picture instead of under it.
TEST_F(EquipPageTest, ASlotsNumbersStandClearOfItsStarsAndItsPieceOverItsPicture) {
    ASSERT_TRUE(OpenEquipment());
    Frames(2);
    // The weapon slot brings a strengthen and a refine number but no worn piece, the helm slot a
    // worn piece; together they cover both halves of the check.
    for (int32_t slot : {10, 11}) {
        SCOPED_TRACE(slot);
        auto& table = *Slot(slot)->RefData();
        auto stars = table.GetEngineElement<widgets::Widget>(EquipSubItem::kStars);
        ASSERT_TRUE(stars);
        // The stars' corners are local to their widget. They are turned into world space so that
        // they can be compared with the label's box, which has a different parent or offset.
        auto [lo, hi] = stars->LocalRect();
        const auto starBox = layouttest::WorldBox(*stars, lo, hi);
        for (int32_t id : {EquipSubItem::kLevel, EquipSubItem::kRefineLevel}) {
            auto label = table.GetEngineElement<widgets::Label>(id);
            ASSERT_TRUE(label);
            // A label without text draws nothing that could overlap the stars.
            if (label->processedText().empty()) continue;
            const auto box = layouttest::TextBox(*label);
            EXPECT_FALSE(box.Overlaps(starBox))
                << id << " at " << box.Text() << ", the stars at " << starBox.Text();
        }
        auto icon = table.GetEngineElement<widgets::Widget>(EquipSubItem::kIcon);
        auto picture = table.GetEngineElement<widgets::Widget>(EquipSubItem::kFrame);
        ASSERT_TRUE(icon && picture);
        EXPECT_GT(icon->depth(), picture->depth());
    }
}

TEST_F(EquipPageTest, AnEmptySlotListsItsPiecesBestFirstAndPickingOnePutsItOn) {
    ASSERT_TRUE(OpenEquipment());
    // Called for its effect: it takes the requests of the opening away, so the list read further
    // down holds just what the click on a piece sends.
    Sent();
    // With an empty slot a click leads straight to the choice of pieces. The list is loaded, so it
    // exists only after some frames.
    Slot(10)->OnFunction();
    Frames(4);
    auto page = Page();
    ASSERT_TRUE(page->equipListView) << "the list opened for the slot with pieces in the bag";
    auto& list = *page->equipListView;
    ASSERT_EQ(list.selectItems.size(), 2u);
    EXPECT_EQ(list.selectItems[0]->wuQiBagResponse->get_Instance_id(), 5002) << "quality 3 first";
    EXPECT_EQ(list.selectItems[1]->wuQiBagResponse->get_Instance_id(), 5001);
    // A row's name carries a colour tag in front, and its attribute lines sit at consecutive ids
    // from kFirstLine.
    auto row = list.selectItems[0]->RefData();
    EXPECT_EQ(Ext::GetText(*row, EquipSelectItem::kName), "[4fb3ff]Steel Blade");
    EXPECT_EQ(Ext::GetText(*row, EquipSelectItem::kFirstLine), "Attack: 90");
    EXPECT_EQ(Ext::GetText(*row, EquipSelectItem::kFirstLine + 1), "Critical: 15%");
    // The slot is empty, so both pieces are marked as recommended, not just the best one.
    for (auto& r : list.selectItems)
        EXPECT_TRUE(Ext::GetVisiable(*r->RefData(), EquipSelectItem::kRecommend));

    list.selectItems[0]->OnFunction();
    EXPECT_TRUE(list.gameObject().activeSelf()) << "its closing animation runs first";
    Frames(10);
    EXPECT_FALSE(list.gameObject().activeSelf());
    auto sent = EquipRequests();
    // Kind 1 puts the piece on and kind 13 asks for the resonance grades. Served in this order,
    // the grades are worked out with the new piece already worn.
    ASSERT_EQ(Kinds(sent), (std::vector<int>{1, 13}));
    // The instance id is the number the bag finds a piece by; Id carries a different number of the
    // same piece, and the request needs both.
    EXPECT_EQ(sent[0]->get_Instance_id(), 5002);
    EXPECT_EQ(sent[0]->get_Id(), 21002);
    // Up to here the client has only asked. The slot's text and the bag change when the answer
    // arrives.
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(SlotText(10, EquipSubItem::kName), "Steel Blade");
    EXPECT_FALSE(SlotShows(10, EquipSubItem::kCanEquip));
    EXPECT_FALSE(EquipBagManager::Instance().Find(5002)) << "the bag lost the piece put on";
    EXPECT_TRUE(EquipBagManager::Instance().Find(5001));
}

TEST_F(EquipPageTest, PuttingOnOverAWornPieceBringsTheOldOneBackToTheBag) {
    ASSERT_TRUE(OpenEquipment());
    Sent();
    // Sent directly, without the list, so the test depends on the answer's handling alone. Kind 1
    // puts on piece 5003 over the worn helm 5010.
    RequestFactory::Send_WuQi_Request(1, 5003, 22001, nullptr, 0, 0);
    Serve();
    EXPECT_EQ(SlotText(11, EquipSubItem::kName), "Leather Helm");
    EXPECT_TRUE(EquipBagManager::Instance().Find(5010)) << "the bronze helm is back";
    EXPECT_FALSE(EquipBagManager::Instance().Find(5003));
    // A piece that is not in the bag is refused and changes nothing.
    RequestFactory::Send_WuQi_Request(1, 5003, 22001, nullptr, 0, 0);
    // The first put-on took 5003 out of the bag, so the same request now fails. One warning in
    // total also shows that the first request brought none.
    Serve();
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(SlotText(11, EquipSubItem::kName), "Leather Helm");
}

TEST_F(EquipPageTest, EachSetTabShowsItsChosenMarkAloneWithItsSet) {
    ASSERT_TRUE(OpenEquipment());
    Serve();
    // The order jumps both forward and back, so a mark left on from the set before would be seen
    // whichever way the change went.
    for (int32_t key : {3, 1, 4, 2}) {
        SCOPED_TRACE(key);
        Page()->equipOperationView->OnFunction(key);
        for (int32_t i = 0; i < 4; ++i) {
            // Keys count from 1 and the mark arrays from 0: key 3 lights index 2 and leaves 0, 1
            // and 3 dark.
            const bool chosen = i == key - 1;
            EXPECT_EQ(Ext::GetVisiable(View(), EquipOperationView::kTabMarks[i]), chosen) << i;
            EXPECT_EQ(Ext::GetVisiable(View(), EquipOperationView::kMarkers[i]), chosen) << i;
        }
    }
}

TEST_F(EquipPageTest, ResonanceGradesRefreshUntilTheButtonOpensTheInformation) {
    ASSERT_TRUE(OpenEquipment());
    Serve();  // the page's resonance request
    EXPECT_EQ(Ext::GetText(View(), 501), "1") << "strengthening grade";
    EXPECT_EQ(Ext::GetText(View(), 503), "1") << "quality grade";
    // An answer that nobody asked to see updates the grade texts and leaves the information
    // closed.
    EXPECT_FALSE(Ext::GetVisiable(View(), EquipOperationView::kResonatePanel));

    // The press sets a flag and sends a request; the panel stays closed for now. The next
    // resonance answer finds the flag, opens the information and clears the flag, so later answers
    // go back to refreshing the texts.
    Page()->OnFunction(EquipView1::kResonanceCode);
    EXPECT_TRUE(Page()->isOpenResonancePanel);
    Serve();
    EXPECT_FALSE(Page()->isOpenResonancePanel);
    EXPECT_TRUE(Ext::GetVisiable(View(), EquipOperationView::kResonatePanel));
    // Trigger 20002 shows the gem grade, the top level: nothing next, the title moved aside.
    EXPECT_FALSE(Ext::GetVisiable(View(), EquipOperationView::kNextList));
    EXPECT_EQ(Ext::GetText(View(), EquipOperationView::kLowerTitle), "Highest level reached");
    // The lower area has one place when it stands alone and the upper area another when a next
    // level is listed, so a change of tab must move them as well as switch the list's visibility.
    EXPECT_EQ(Ext::GetPosition(View(), EquipOperationView::kLowerArea),
              engine::Vector3(20, -62, 0));
    // The strengthening tab has a next level.
    Page()->equipOperationView->OnResonateIntensify();
    EXPECT_TRUE(Ext::GetVisiable(View(), EquipOperationView::kNextList));
    EXPECT_EQ(Ext::GetText(View(), EquipOperationView::kLevelText), "Level 1");
    EXPECT_EQ(Ext::GetText(View(), EquipOperationView::kNextLevelText), "Next: level 2");
    EXPECT_EQ(Ext::GetPosition(View(), EquipOperationView::kUpperArea),
              engine::Vector3(-122, 54, 0));
    // Its close plays the closing animation and only then hides the information.
    Page()->equipOperationView->Hide();
    EXPECT_TRUE(Ext::GetVisiable(View(), EquipOperationView::kResonatePanel));
    Frames(10);
    EXPECT_FALSE(Ext::GetVisiable(View(), EquipOperationView::kResonatePanel));
}

TEST_F(EquipPageTest, AResonatingSlotShowsItsEffectOnceHoweverOftenTheGradesCome) {
    // The templates must be with the loader before the page opens, since the view loads its
    // effects from there.
    for (int32_t id : {EquipOperationView::kEffectTemplate, EquipOperationView::kGemEffectTemplate})
        loader->Add(id, uitest::ContentTemplate(id));
    ASSERT_TRUE(OpenEquipment());
    Serve();  // the page's resonance request
    // A grade every worn piece reaches, shown twice: each resonating slot gets one effect.
    auto& view = *Page()->equipOperationView;
    auto grade = std::make_shared<msg::QX8_WuQiResonateResponse>();
    // The grade takes the type of the view now on show, so that it applies to the slots as they
    // are displayed.
    grade->set_Resonate_type(EquipOperationView::ResonateTypeOf(view.currentShowViewType));
    grade->set_NextRequiredLevel(0);
    // The frames between the two calls give the first effect time to load. The second call then
    // meets a mount that already holds one and must not add another.
    for (int i = 0; i < 2; ++i) {
        view.ShowGradeLevel({grade});
        Frames(3);
    }
    int32_t shown = 0;
    for (int32_t element = EquipOperationView::kFirstSlotElement;
         element <= EquipOperationView::kLastSlotElement; ++element) {
        auto slot = Slot(element);
        // The element range runs across the sets, and an element in it may have no widget.
        if (!slot) continue;
        SCOPED_TRACE(element);
        auto mount = slot->RefData()->GetEngineElementTransform(EquipSubItem::kEffect);
        ASSERT_TRUE(mount);
        // An inactive mount means that the slot does not resonate, so no effect is expected on it.
        if (!mount->gameObject().activeSelf()) continue;
        ++shown;
        ASSERT_EQ(mount->childCount(), 1);
        EXPECT_EQ(mount->GetChild(0)->gameObject().name(), "ResonanceGlow");
    }
    // Without this count the loop would also pass when no slot resonated and nothing was compared.
    EXPECT_GT(shown, 0) << "the dev world's worn pieces reach the strengthening grade";
}

TEST_F(EquipPageTest, TheAttributesButtonAsksEachTimeAndReusesItsPanel) {
    ASSERT_TRUE(OpenEquipment());
    Sent();
    Page()->OnFunction(EquipView1::kAttributesCode);
    Frames(4);
    auto panel = Page()->equipAttributeInfoView;
    ASSERT_TRUE(panel);
    Page()->OnFunction(EquipView1::kAttributesCode);
    Frames(2);
    // The same object is expected, not an equal one: a second press must not load another panel
    // over the first.
    EXPECT_EQ(Page()->equipAttributeInfoView, panel);
    // Closed and at once opened again: the closing's end does not put the panel away.
    panel->Hide();
    Page()->OnFunction(EquipView1::kAttributesCode);
    // Enough frames for a closing animation to run out. The panel is still active afterwards
    // because the reopening came before the closing ended.
    Frames(10);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    auto sent = EquipRequests();
    // Three presses give three requests of kind 6, although the panel was loaded once. The totals
    // may have changed in between, so they are asked for again each time.
    EXPECT_EQ(Kinds(sent), (std::vector<int>{6, 6, 6}));
    // One answer is enough to fill the panel; the other two requests stay unanswered.
    Serve({sent[0]});
    ASSERT_EQ(panel->lattributeList1.size(), 1u) << "only the bronze helm is worn";
    EXPECT_EQ(Ext::GetText(*panel->lattributeList1[0]->RefData(), 1), "Defence: 20");
}

TEST_F(EquipPageTest, SetsDrawTheirOwnWidgetsAndUseTheNewestSlotRecord) {
    ASSERT_TRUE(OpenEquipment());
    auto& view = *Page()->equipOperationView;
    // A newer record for the weapon slot, as an answer brings it.
    auto newer = std::make_shared<msg::QX8_WuQiIndexResponse>(*view.slots[0]);
    newer->set_IndexName("Weapon+");
    view.UpdateData(newer);
    for (int key : {2, 3, 4}) {
        view.OnFunction(key);
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(Ext::GetVisiable(View(), EquipOperationView::kMarkers[m]), m == key - 1);
        // The same body slot has one widget in each set, ten elements apart: for the weapon, key 2
        // gives 20, key 3 gives 30 and key 4 gives 40. Elements 10 to 13 belong to the first set.
        EXPECT_EQ(SlotText(10 + 10 * (key - 1), EquipSubItem::kSlotName), "Weapon+") << key;
    }
    // Key 1 goes back without drawing the first set again.
    Ext::SetText(*Slot(10)->RefData(), EquipSubItem::kSlotName, "kept");
    view.OnFunction(1);
    EXPECT_EQ(SlotText(10, EquipSubItem::kSlotName), "kept");
    // A click selects the widget of the set on show; the selection follows a change of set,
    // with the newest record, also back to the first set, which is not drawn again.
    view.OnFunction(3);
    Slot(33)->OnFunction();
    EXPECT_EQ(view.currentPitchOn, Slot(33));
    view.OnFunction(4);
    // The selection keeps the body slot and changes the widget: 33 in the third set becomes 43 in
    // the fourth.
    EXPECT_EQ(view.currentPitchOn, Slot(43));
    Slot(40)->OnFunction();
    auto newest = std::make_shared<msg::QX8_WuQiIndexResponse>(*newer);
    newest->set_IndexName("Weapon++");
    // The update arrives while the fourth set is on show, so its widget 40 is redrawn and widget
    // 10 of the hidden first set is not.
    view.UpdateData(newest);
    EXPECT_EQ(SlotText(40, EquipSubItem::kSlotName), "Weapon++");
    view.OnFunction(1);
    EXPECT_EQ(view.currentPitchOn, Slot(10));
    // Widget 10 has received the newest record although its text still says "kept". A later action
    // on the selection therefore works with current data even where the drawing was skipped.
    EXPECT_EQ(view.currentPitchOn->wuQiIndexResponse, newest);
    EXPECT_EQ(SlotText(10, EquipSubItem::kSlotName), "kept");
}

TEST_F(EquipPageTest, AGemAnswerForASocketTheSlotLacksKeepsItsGemsButRefreshesIt) {
    ASSERT_TRUE(OpenEquipment());
    auto gem = std::make_shared<msg::QX8_WuQiDetailResponse>();
    gem->set_Id(41002);
    gem->set_BodyPart(10);
    gem->set_Level(2);
    gem->set_IconID(41002);
    msg::QX8_WuQiAllResponse answer;
    answer.set_RespType(9);
    answer.set_WuqiGem(
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QX8_WuQiDetailResponse>>>(
            OrderedMap<int32_t, std::shared_ptr<msg::QX8_WuQiDetailResponse>>{{7, gem}, {1, gem}}));
    // Type 9 puts gems in. The change reaches the page's slot record first, and the widget is then
    // redrawn from it.
    Answer(answer);
    auto weapon = Page()->indexSlot[0];
    EXPECT_FALSE(weapon->get_WuqiGem()->contains(7));
    EXPECT_EQ(weapon->get_WuqiGem()->at(1)->get_Id(), 41002);
    EXPECT_EQ(Ext::GetSpriteName(*Slot(10)->RefData(), EquipSubItem::kGemIcon + 1), "41002");
    // The same body with type 10 takes the gem out: the type alone decides whether the sockets in
    // the map are filled or emptied, and the gem details in it no longer matter.
    answer.set_RespType(10);
    Answer(answer);
    EXPECT_EQ(Ext::GetSpriteName(*Slot(10)->RefData(), EquipSubItem::kGemIcon + 1),
              EquipSubItem::kEmptySocket);
}

TEST_F(EquipPageTest, TheRedDotFollowsTheFragmentsThatCanBeCombined) {
    ASSERT_TRUE(OpenEquipment());
    auto trigger = Page()->RefData()->GetEngineElement<QXUIEventTrigger>(EquipView1::kRedDot);
    ASSERT_TRUE(trigger);
    auto send = [](std::map<int32_t, bool> dots) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::GET_EQUIP_REDDOT,
            std::make_shared<InputEventParam>(std::vector<std::any>{
                EquipRedDots(std::make_shared<std::map<int32_t, bool>>(std::move(dots)))}));
        Frames(3);
    };
    auto shown = [&] {
        // The badge may not exist before it is first needed; a missing one counts as not shown.
        auto badge = trigger->GetQXNewTagView();
        return badge && badge->gameObject().activeSelf();
    };
    // One fragment that can be combined is enough to light the dot, even beside one that cannot.
    send({{5101, true}, {5102, false}});
    EXPECT_TRUE(shown());
    // An empty map is a full statement that nothing can be combined, so it puts the dot out.
    send({});
    EXPECT_FALSE(shown());
}

TEST_F(EquipPageTest, AGoneSlotWidgetTakesOnlyItsOwnHandlerWithIt) {
    ASSERT_TRUE(OpenEquipment());
    auto& bus = GameEventManager::Instance();
    const auto before = bus.Count(GameEventConst::REFRESH_EQUIP_UI);
    // Destroyed at once and not at the end of the frame, so the handler count can be compared on
    // the next line. A drop of exactly one shows that the other slots' handlers stayed registered.
    engine::DestroyImmediate(engine::Ref<engine::Object>(&Slot(13)->gameObject()));
    EXPECT_EQ(bus.Count(GameEventConst::REFRESH_EQUIP_UI), before - 1);
    // The others still react: a take-off of the helm finds the helm slot.
    EXPECT_TRUE(SlotShows(11, EquipSubItem::kBetter));
    auto& helm = *Page()->indexSlot[1];
    // The piece is kept before the slot is emptied, because the event below has to carry it.
    auto worn = helm.get_Wuqi();
    helm.set_Wuqi(nullptr);
    // The widget decides by its own record, so it is pointed at the emptied one before the event
    // goes out.
    Slot(11)->wuQiIndexResponse = Page()->indexSlot[1];
    // The event reports the piece as added to the bag, as a take-off does. With the slot empty and
    // a helm in the bag, the mark changes from better to can equip.
    bus.Dispatch(GameEventConst::REFRESH_EQUIP_UI,
                 std::make_shared<InputEventParam>(
                     std::vector<std::any>{EquipBagEntry(worn), CharacterEquipOperation::Add}));
    EXPECT_FALSE(SlotShows(11, EquipSubItem::kBetter));
    EXPECT_TRUE(SlotShows(11, EquipSubItem::kCanEquip));
}

TEST_F(EquipPageTest, TheEquipTabShowsTheSelectedSlotAndTakesItsPieceOff) {
    ASSERT_TRUE(OpenEquipment());
    auto& view = *Page()->equipOperationView;
    view.PitchOn(Page()->indexSlot[3]);  // the empty boots slot
    view.OnEquip();
    Frames(4);
    ASSERT_TRUE(view.esp);
    auto panel = view.esp->RefData();
    EXPECT_EQ(Ext::GetText(*panel, EquipSlotPanel::kSlotName), "Boots");
    // An empty slot still has its name in the panel, but the parts that describe a piece are
    // hidden or blank.
    EXPECT_FALSE(Ext::GetVisiable(*panel, EquipSlotPanel::kFrame));
    EXPECT_EQ(Ext::GetText(*panel, EquipSlotPanel::kName), "");
    EXPECT_EQ(Ext::GetText(*panel, EquipSlotPanel::kBase), "");
    Sent();
    view.esp->OnFunction(EquipSlotPanel::kTakeOff);
    EXPECT_TRUE(EquipRequests().empty()) << "nothing worn: nothing to take off";

    // Selecting the helm slot redraws the shown panel for it.
    Slot(11)->OnFunction();
    EXPECT_EQ(Ext::GetText(*panel, EquipSlotPanel::kName), "[ffffff]Bronze Helm");
    EXPECT_TRUE(Ext::GetVisiable(*panel, EquipSlotPanel::kFrame));
    EXPECT_TRUE(Ext::GetVisiable(*panel, EquipSlotPanel::kIcon));
    EXPECT_EQ(Ext::GetText(*panel, EquipSlotPanel::kBase), "Defence+20            ");
    view.esp->OnFunction(EquipSlotPanel::kTakeOff);
    auto sent = EquipRequests();
    // Kind 2 takes a piece off, named by the same two numbers that putting it on would use.
    ASSERT_EQ(Kinds(sent), (std::vector<int>{2}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 5010);
    EXPECT_EQ(sent[0]->get_Id(), 22000);
    Serve(sent);
    EXPECT_EQ(SlotText(11, EquipSubItem::kName), "");
    EXPECT_TRUE(SlotShows(11, EquipSubItem::kCanEquip));
    // The panel, redrawn for the emptied slot, keeps no icon of the piece taken off.
    EXPECT_FALSE(Ext::GetVisiable(*panel, EquipSlotPanel::kIcon));
    EXPECT_FALSE(Ext::GetVisiable(*panel, EquipSlotPanel::kFrame));
    EXPECT_TRUE(EquipBagManager::Instance().Find(5010)) << "back in the bag";
    // Change opens the choice for the selected slot.
    view.esp->OnFunction(EquipSlotPanel::kChange);
    Frames(4);
    ASSERT_TRUE(Page()->equipListView);
    EXPECT_EQ(Page()->equipListView->selectItems.size(), 2u) << "the two helms";
}

// A negative value is a ratio of 10000 and reads as its percentage, not as "+-1500".
TEST_F(EquipPageTest, SlotAttributeLinesFollowEveryAttributeWithTwelveSpaces) {
    EXPECT_EQ(EquipSlotAttributeLine({}), "");
    const std::string gap(12, ' ');
    // A positive value is written as it is, a negative one as its size divided by 100 with a
    // percent sign: -1500 gives 15% and -5 gives 0.05%. The gap also follows the last attribute,
    // so a lone line ends in twelve spaces.
    EXPECT_EQ(EquipSlotAttributeLine({{1, 40}, {2, -1500}}),
              "Attack+40" + gap + "Defence+15%" + gap);
    EXPECT_EQ(EquipSlotAttributeLine({{2, -5}}), "Defence+0.05%" + gap);
}

}  // namespace
}  // namespace qx::features::gear::test
