// A general's godhead page from its content template: the two slots from the server's answers,
// the slot keys, and the bag of candidates with its order, tips and equip through the pop-up;
// the page's and the hexagram page's bag keys opening the shop's bag screen on their own tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "features/generals/godhead/GeneralGodheadPage.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/pages/GeneralHexagramPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"
#include "framework/PoolMgr.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/GeneralArtifactInfo.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "testing/EngineSteps.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/ShopSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GeneralGodheadShowPanel;
using Bag = GeneralGodheadBagView;
namespace gg = generalgodhead;

// Checks the godhead feature from its pure rules up to its screens. Shape and Godhead build the
// test items; the rules test feeds them straight to the limit parser and the ordering, while the
// page tests serve them as server answers or as the bag's content and press keys by calling
// OnFunction. Requests are read back by draining what was sent, so a test empties that list before
// the step it measures. Screens and pages appear some frames after they are asked for, hence the
// Frames calls between a press and its check. The last fixture leaves the godhead bag aside and
// follows the bag keys into the shop's bag screen.
struct Shape {
    int32_t id;
    int32_t level = 1;
    int8_t trait = 1;
    std::string parts{}, generals{}, sex{}, soldiers{};
};

// Wraps the shape's detail in a bag entry. The index is the slot the godhead is worn in, 1 or 2,
// and stays 0 for one lying in the bag. The icon follows from the id, so godhead 71 has icon 4071.
GodheadPtr Godhead(const Shape& s, int32_t index = 0) {
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name("Godhead " + std::to_string(s.id));
    d->set_Type(101);
    d->set_RequiredLevel(s.level);
    d->set_Trait(s.trait);
    d->set_IconID(4000 + s.id);
    d->set_NeedStr("needs");
    d->set_NeedBodyParts(s.parts);
    d->set_NeedGeneralIds(s.generals);
    d->set_NeedSex(s.sex);
    d->set_NeedSoldiersIdList(s.soldiers);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(s.id);
    e->set_Index(index);
    e->set_Detail(d);
    return e;
}

// Reduces a list to instance ids, so that an expected order can be written as plain numbers.
std::vector<int32_t> Ids(const std::vector<GodheadPtr>& list) {
    std::vector<int32_t> out;
    for (const auto& g : list) out.push_back(g->get_Instance_id());
    return out;
}

TEST(GeneralGodheadRules, LimitsParseAndTheBagOrdersWearableThenLimitedThenTooHigh) {
    // The trailing semicolon and the doubled one must not yield entries: "2;" gives one part and
    // "1001;;1002" two generals. An empty string gives an empty list, which means no limit.
    auto limit = gg::ParseLimit(*Godhead({7, 1, 1, "2;", "1001;;1002", "", "3"}));
    EXPECT_EQ(limit.NeedBodyParts, (std::vector<int32_t>{2}));
    EXPECT_EQ(limit.NeedGeneralIds, (std::vector<int32_t>{1001, 1002}));
    EXPECT_TRUE(limit.NeedSex.empty());
    EXPECT_EQ(limit.NeedSoldiersId, (std::vector<int32_t>{3}));

    // General 1001 at level 30, of sex 1 and soldier type 2, looking at slot 1. Each refused case
    // below breaks exactly one of these, and level is left out because CanEquip is checked here
    // for the other limits.
    const gg::Wearer w{1001, 30, 1, 2, 1};
    struct Case {
        const char* what;
        Shape shape;
        bool canEquip;
    } cases[] = {
        {"no limits", {1}, true},
        {"this slot", {2, 1, 1, "1;2"}, true},
        {"the other slot only", {3, 1, 1, "2"}, false},
        {"another general", {4, 1, 1, "", "1002"}, false},
        {"the other sex", {5, 1, 1, "", "", "2"}, false},
        {"another soldier type", {6, 1, 1, "", "", "", "1;3"}, false},
    };
    for (const auto& c : cases) {
        auto l = gg::ParseLimit(*Godhead(c.shape));
        EXPECT_EQ(gg::CanEquip(&l, w), c.canEquip) << c.what;
    }
    EXPECT_TRUE(gg::CanEquip(nullptr, w)) << "no cached limit passes";

    // Against level 30, godheads 14, 12 and 13 are wearable, 11 fails on its slot, and 15 and 10
    // are too high. Within a group the lower level comes first, so 14 (level 10) leads and 15 (35)
    // precedes 10 (40); 12 and 13 share level 20, and trait 4 goes before trait 2.
    std::vector<GodheadPtr> bag = {
        Godhead({10, 40, 5}),                  // level not met
        Godhead({11, 20, 2, "2"}),             // level met, wrong slot
        Godhead({12, 20, 4}),                  // wearable, higher quality first
        Godhead({13, 20, 2}),                  // wearable
        Godhead({14, 10, 1}),                  // wearable, lowest level first
        Godhead({15, 35, 3, "", "", "", "5"})  // level not met either
    };
    gg::Limits limits;
    // Keyed by instance id, the same key that Order uses to find a godhead's limits.
    for (const auto& g : bag) limits.emplace(g->get_Instance_id(), gg::ParseLimit(*g));
    EXPECT_EQ(Ids(gg::Order(bag, w, limits)), (std::vector<int32_t>{14, 12, 13, 11, 15, 10}));
}

// Hosts one page under a root of its own and plays both the server and the owner of the godhead
// bag. Loading may leave the page empty, so the tests assert it before use.
class GeneralGodheadPageTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;
    std::vector<GodheadPtr> bag;
    // Hands out a copy of the list at each request, so a test can change bag between two openings.
    // It captures the fixture, so it has to be unregistered before the fixture goes away.
    GameEventHandler bagEar{[this](const InputPtr&) -> OutPtr {
        auto out = std::make_shared<std::vector<GodheadPtr>>(bag);
        return std::make_shared<OutEventParam>(std::vector<std::any>{out});
    }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {Page::TemplateId, Bag::SceneId, GodheadOpertaionView::SceneId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        // The user id that the equip request is expected to carry.
        QXUserInfo::GameUserId() = 555;
        GameEventManager::Instance().Register(GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
                                              bagEar);
        root = engine::GameObject::Create("Root");
        // The page arrives through the callback, and the frames below give the load time to
        // finish.
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        Frames(4);
    }
    void TearDown() override {
        // The ear goes first, so nothing torn down afterwards can still ask this fixture for its
        // bag. The frames after Destroy let the removal complete before the base fixture is torn
        // down.
        GameEventManager::Instance().UnRegister(GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
                                                bagEar);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    static std::vector<std::shared_ptr<msg::QX8_ArtifactMakeRequest>> Sent() {
        return SentOf<msg::QX8_ArtifactMakeRequest>();
    }
    void Answer(const msg::QX8_ArtifactMakeResponse& answer) {
        const auto decoded = feed::Frame({{391, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(2);
    }
    // Feeds an answer of the given type with the list of worn godheads. The slot comes from each
    // entry's index, not from its place in the list: a single entry with index 2 fills slot 2.
    void Worn(int8_t type, std::vector<GodheadPtr> worn) {
        msg::QX8_ArtifactMakeResponse a(type);
        auto info = std::make_shared<msg::GeneralArtifactInfo>();
        info->set_ArtifactInfoList(std::make_shared<std::vector<GodheadPtr>>(std::move(worn)));
        a.set_GeneralArtifactInfo(info);
        Answer(a);
    }
    // The page on a general of level 30, sex 1, soldier type 2, with nothing worn.
    GeneralRecordPtr Show() {
        auto g = General({1001, 0, 2});
        g->set_Level(30);
        g->set_Sex(1);
        page->SetGeneral(g);
        auto sent = Sent();
        // EXPECT and the guard below stand in for ASSERT, which cannot be used in a function that
        // returns a value.
        EXPECT_EQ(sent.size(), 1u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0]->get_ReqType(), Page::kOpGeneral);
            EXPECT_EQ(sent[0]->get_General_id(), 1001);
        }
        // Type 1 with an empty list stands for the reply to the request just checked, and leaves
        // both slots empty. The request has been drained by now, so callers start counting from
        // zero.
        Worn(1, {});
        return g;
    }
    std::string SlotText(int32_t part, int32_t id) {
        return Ext::GetText(*page->Slot(part)->RefData(), id);
    }
    // An element missing from the table counts as hidden, so a false result alone doesn't prove
    // that the element exists.
    bool SlotShown(int32_t part, int32_t id) {
        auto go = page->Slot(part)->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    template <class T>
    engine::Ref<T> Open(int32_t id) {
        // The screen opens over several frames, so the lookup waits first. The result is empty
        // both when no such screen is open and when the open one is of another type.
        Frames(6);
        auto open = SceneMgr::Instance().Get(id);
        return engine::Ref<T>(dynamic_cast<T*>(open.Get()));
    }
    // The bag opened from the empty slot 1 (or slot `part`).
    engine::Ref<Bag> OpenBag(int32_t part = 1) {
        // The fill key is the one an empty slot reacts to; the bag then opens with no current
        // godhead.
        page->Slot(part)->OnFunction(GeneralGodheadItem::kFill);
        auto view = Open<Bag>(Bag::SceneId);
        Frames(4);
        return view;
    }
};

TEST_F(GeneralGodheadPageTest, SlotsFollowTheAnswersAndTheEffectPlaysOnlyOnANewlyFilledSlot) {
    ASSERT_TRUE(page);
    (void)Sent();
    Show();
    for (int32_t part : {1, 2}) {
        ASSERT_TRUE(page->Slot(part));
        EXPECT_EQ(page->Slot(part)->part, part) << "from the template";
        EXPECT_EQ(SlotText(part, GeneralGodheadItem::kName), "No godhead");
        EXPECT_FALSE(SlotShown(part, GeneralGodheadItem::kWorn));
        EXPECT_TRUE(SlotShown(part, GeneralGodheadItem::kEmpty));
    }
    // Index 2 puts it in the second slot, which was empty until now, so the effect plays there and
    // not in slot 1.
    Worn(14, {Godhead({71, 1, 3}, 2)});
    EXPECT_EQ(SlotText(2, GeneralGodheadItem::kName), "Godhead 71");
    EXPECT_TRUE(SlotShown(2, GeneralGodheadItem::kWorn));
    EXPECT_FALSE(SlotShown(2, GeneralGodheadItem::kEmpty));
    // 4000 + 71 gives the icon name, and trait 3 shows as frame 1003.
    EXPECT_EQ(Ext::GetSpriteName(*page->Slot(2)->RefData(), GeneralGodheadItem::kIcon), "4071");
    EXPECT_EQ(Ext::GetSpriteName(*page->Slot(2)->RefData(), GeneralGodheadItem::kFrame), "1003");
    EXPECT_TRUE(Ext::IsPlayingAnimation(*page->Slot(2)->RefData(), GeneralGodheadItem::kEffect));
    EXPECT_FALSE(Ext::IsPlayingAnimation(*page->Slot(1)->RefData(), GeneralGodheadItem::kEffect));
    // Long enough for the first effect to end; otherwise the check after the second equip would
    // still see it playing.
    Frames(30);
    // Equipping over a filled slot plays nothing.
    Worn(14, {Godhead({72, 1, 2}, 2)});
    EXPECT_EQ(SlotText(2, GeneralGodheadItem::kName), "Godhead 72");
    EXPECT_FALSE(Ext::IsPlayingAnimation(*page->Slot(2)->RefData(), GeneralGodheadItem::kEffect));

    // A re-identified original replaces the slot that holds it; another changes nothing.
    msg::QX8_ArtifactMakeResponse org(13);
    // Matched by instance id: 72 is the one now worn, so its new name shows. Godhead 99 below
    // names slot 1 by its index but is worn nowhere, so slot 1 stays empty.
    auto renamed = Godhead({72, 1, 2}, 2);
    renamed->get_Detail()->set_Name("Renamed [b]");
    org.set_OrgResource(renamed);
    Answer(org);
    EXPECT_EQ(SlotText(2, GeneralGodheadItem::kName), "Renamed [b]");
    org.set_OrgResource(Godhead({99}, 1));
    Answer(org);
    EXPECT_EQ(SlotText(1, GeneralGodheadItem::kName), "No godhead");

    // An answer without the list leaves the slots.
    Answer(msg::QX8_ArtifactMakeResponse(15));
    EXPECT_EQ(SlotText(2, GeneralGodheadItem::kName), "Renamed [b]");
}

TEST_F(GeneralGodheadPageTest, SlotKeysTakeOffAndOpenThePopUpOnTheLookAnswer) {
    ASSERT_TRUE(page);
    (void)Sent();
    Show();
    auto worn = Godhead({71, 1, 3}, 2);
    worn->get_Detail()->set_IdentifyState(1);
    Worn(1, {worn});
    // Taking off needs no pop-up: the request goes out at once with the general and the slot.
    page->Slot(2)->OnFunction(GeneralGodheadItem::kTakeOff);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), Page::kOpTakeOff);
    EXPECT_EQ(sent[0]->get_General_id(), 1001);
    EXPECT_EQ(sent[0]->get_BodyPart(), 2);
    // Keys of the worn slot do nothing on the empty one but the fill key.
    page->Slot(1)->OnFunction(GeneralGodheadItem::kTakeOff);
    page->Slot(1)->OnFunction(GeneralGodheadItem::kOpen);
    EXPECT_TRUE(Sent().empty());

    // Opening takes two steps. The page sends a look request and remembers the godhead and its
    // slot; the pop-up appears only when the answer comes.
    page->Slot(2)->OnFunction(GeneralGodheadItem::kOpen);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), Page::kOpLook);
    EXPECT_EQ(sent[0]->get_InstanceId(), 71);
    ASSERT_TRUE(page->_current);
    EXPECT_EQ(page->_current->get_Instance_id(), 71);
    EXPECT_EQ(page->_part, GodHeadWeaponPart::Left);
    EXPECT_FALSE(SceneMgr::Instance().Get(GodheadOpertaionView::SceneId)) << "not before 21";
    // This answer carries no godhead, so the 71 shown by the pop-up comes from what the page
    // remembered.
    Answer(msg::QX8_ArtifactMakeResponse(21));
    auto view = Open<GodheadOpertaionView>(GodheadOpertaionView::SceneId);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->ItemData());
    EXPECT_EQ(view->ItemData()->get_Instance_id(), 71);
    EXPECT_EQ(view->GetButtonState(15), static_cast<int32_t>(QXUITriggerState::Normal));
    EXPECT_EQ(Ext::GetText(*view->RefData(), GodheadOpertaionView::kTitle1), "Godhead");
    // The pop-up's change opens the bag for that slot.
    ASSERT_TRUE(view->OnChange);
    // Called directly in place of the pop-up's key. Unlike a bag opened from an empty slot, this
    // one knows the godhead being replaced, and it keeps slot 2 as its part.
    view->OnChange(worn);
    auto bagView = Open<Bag>(Bag::SceneId);
    ASSERT_TRUE(bagView);
    ASSERT_TRUE(bagView->Current);
    EXPECT_EQ(bagView->Current->get_Instance_id(), 71);
    EXPECT_EQ(bagView->Part, GodHeadWeaponPart::Left);
    // Closes the bag and whatever else is still stacked, so that no open screen is left for
    // teardown.
    Stack().ClearAll();
}

TEST_F(GeneralGodheadPageTest, TheBagRowsCarryTheirOrderColoursAndFirstUnmetLimit) {
    ASSERT_TRUE(page);
    // Each godhead but 14 misses one requirement of the general from Show: 10 the level, 11 the
    // slot, 12 the soldier type and 13 the sex.
    bag = {Godhead({10, 40}), Godhead({11, 20, 1, "2"}), Godhead({12, 20, 1, "", "", "", "1;3"}),
           Godhead({13, 20, 1, "", "", "2"}), Godhead({14, 10})};
    (void)Sent();
    Show();
    auto view = OpenBag(1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GeneralId, 1001);
    EXPECT_EQ(view->GeneralLv, 30);
    EXPECT_EQ(view->GeneralSex, 1);
    EXPECT_EQ(view->GeneralSoldier, 2);
    EXPECT_EQ(view->Part, GodHeadWeaponPart::Right);
    EXPECT_FALSE(view->Current);
    // 14 is the only wearable one. 11, 12 and 13 tie on level and trait and keep their bag order,
    // and 10 comes last at level 40 against 30.
    EXPECT_EQ(Ids(view->sortList), (std::vector<int32_t>{14, 11, 12, 13, 10}));
    struct Row {
        int32_t id;
        std::string tip;
        bool levelGreen, limitGreen;
    } rows[] = {
        {14, "", true, true},
        {11, "Cannot be worn in the right slot", true, false},
        {12, "Only Infantry can wear it", true, false},
        {13, "Only female generals can wear it", true, false},
        {10, "The general's level is too low", false, false},
    };
    // Must stop the test on a mismatch, as the loop indexes the items by the rows' count.
    ASSERT_EQ(view->generalGodheadBagItems.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto row = view->generalGodheadBagItems[i];
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Resp->get_Instance_id(), rows[i].id);
        auto& table = *row->RefData();
        EXPECT_EQ(Ext::GetText(table, GeneralGodheadBagItem::kLimit), rows[i].tip) << rows[i].id;
        // The mark goes with the text: it is on exactly when the row has a tip.
        auto mark = table.GetEngineElementSceneObject(GeneralGodheadBagItem::kLimitMark);
        EXPECT_EQ(mark->activeSelf(), !rows[i].tip.empty()) << rows[i].id;
        // Half of the green channel separates the two colours: ff gives 1.0 for the green, 40
        // gives about 0.25 for the red. Row 10 is red in both places, because its level is also
        // its first unmet limit.
        const auto colourOf = [&](int32_t id) {
            return Ext::GetColor(table, id).g > 0.5f;  // green 42ff42, red ff4040
        };
        EXPECT_EQ(colourOf(GeneralGodheadBagItem::kLevel), rows[i].levelGreen) << rows[i].id;
        EXPECT_EQ(colourOf(GeneralGodheadBagItem::kLimit), rows[i].limitGreen) << rows[i].id;
    }
    // With both flags set, the tip gets the prefix and names just the first of the soldier types
    // "1;3"; with both clear, it drops the prefix and names the two. The level tip has neither
    // form.
    EXPECT_EQ(view->GetTip(12, true, true), "Cannot wear it: Only Infantry can wear it");
    EXPECT_EQ(view->GetTip(12, false, false), "Only Infantry、Cavalry can wear it");
    EXPECT_EQ(view->GetTip(10, false, true), "The general's level is too low") << "never wrapped";
    // An id without an entry is refused, whereas missing limits pass in the rules test.
    EXPECT_FALSE(view->MeetLevel(999)) << "not in the list";
    Stack().ClearAll();
}

TEST_F(GeneralGodheadPageTest, EquipFromTheBagSendsForTheSlotAndClosesIt) {
    ASSERT_TRUE(page);
    bag = {Godhead({14, 10}), Godhead({11, 20, 1, "2"})};
    (void)Sent();
    Show();
    auto view = OpenBag(1);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->generalGodheadBagItems.size(), 2u);
    Frames(4);
    // The limited one: grey equip that hints instead.
    auto limited = view->generalGodheadBagItems[1];
    ASSERT_TRUE(limited->Cell());
    limited->OnFunction(0);
    auto popUp = Open<GodheadOpertaionView>(GodheadOpertaionView::SceneId);
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(popUp->ItemData());
    EXPECT_EQ(popUp->ItemData()->get_Instance_id(), 11);
    // Grey but still pressable: the press must reach the pop-up for it to hint, and the empty list
    // of requests below shows that nothing was sent.
    EXPECT_EQ(popUp->GetButtonState(2), static_cast<int32_t>(QXUITriggerState::GrayButEnable));
    EXPECT_EQ(popUp->Tip, "Cannot wear it: Cannot be worn in the right slot");
    popUp->OnFunction(2);
    Frames(4);
    EXPECT_TRUE(Sent().empty());
    // Closes the pop-up alone. The bag under it stays open, and its first row is used next.
    popUp->OnBack();
    Frames(6);

    view->generalGodheadBagItems[0]->OnFunction(0);
    popUp = Open<GodheadOpertaionView>(GodheadOpertaionView::SceneId);
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->GetButtonState(2), static_cast<int32_t>(QXUITriggerState::Normal));
    popUp->OnFunction(2);
    Frames(6);
    // Exactly one request, which also shows that the refused press was not queued and sent later.
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), Bag::kOpEquip);
    EXPECT_EQ(sent[0]->get_General_id(), 1001);
    EXPECT_EQ(sent[0]->get_InstanceId(), 14);
    EXPECT_EQ(sent[0]->get_UserId(), 555);
    // The slot the bag was opened for, not a property of the godhead, which has no part limit.
    EXPECT_EQ(sent[0]->get_BodyPart(), 1);
    // No answer to the equip request has been fed, so the bag closes on sending and doesn't wait
    // for the server.
    EXPECT_FALSE(SceneMgr::Instance().Get(Bag::SceneId)) << "the bag closes";
}

TEST_F(GeneralGodheadPageTest, LimitsAreReadAgainAtEachOpening) {
    ASSERT_TRUE(page);
    // The same instance id serves both openings. Limits kept by id from the first one would still
    // refuse godhead 11 in the second.
    bag = {Godhead({11, 10, 1, "2"})};
    (void)Sent();
    Show();
    auto view = OpenBag(1);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->CanEquip(11));
    // Closed and settled before the list changes, so that the next press builds a new bag and asks
    // for its content again.
    view->OnBack();
    Frames(6);
    // Recast: the same instance now fits either slot.
    bag = {Godhead({11, 10, 1, ""})};
    view = OpenBag(1);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->CanEquip(11));
    EXPECT_EQ(view->GetTip(11, true, false), "");
    Stack().ClearAll();
}

TEST_F(GeneralGodheadPageTest, TheDetailScreensTab20LoadsThePageOnTheShownGeneral) {
    // Two generals with the second one shown, so a page that simply took the first would fail.
    Mirror({{1001}, {1002}});
    auto screen = OpenDetailOn(1002);
    ASSERT_TRUE(screen);
    (void)Sent();
    // This page is loaded by the detail screen itself and is separate from the one made in SetUp.
    auto shown = PressTab<Page>(*screen, 20);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->_general);
    EXPECT_EQ(shown->_general->get_General_id(), 1002);
    auto sent = Sent();
    // One request in all: loading the tab and setting the general must not each send their own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), Page::kOpGeneral);
    EXPECT_EQ(sent[0]->get_General_id(), 1002);
}

// The godhead page's and the hexagram page's bag buttons open the shop's bag screen, as the
// running client has it, on the tab of what they look for rather than on its default tab.
using ShopBag = shop::PlayerPackageViewer;

// Loads a page on its own, presses its bag key and looks at which bag tab opens. The equipment
// requests are recorded as well, since the final tab alone cannot tell whether another tab was
// chosen on the way.
class GeneralBagGotoTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    // The equipment kinds the bag asked for: each tab lists its own, the default tab every one.
    std::vector<int64_t> kindsAsked;
    // The kind is the second argument. A request without one is recorded as -1, so that it can't
    // pass for kind 0, the default tab's. The null result supplies no equipment.
    GameEventHandler equipEar{[this](const InputPtr& in) -> OutPtr {
        kindsAsked.push_back(in->IntegerAt(1).value_or(-1));
        return nullptr;
    }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        shop::RegisterAll();
        for (int32_t id : {GeneralGodheadShowPanel::TemplateId, GeneralResignationPanel::TemplateId,
                           ShopBag::SceneId, ItemData6::TemplateId, 3001})
            loader->Add(id, uitest::ContentTemplate(id));
        // The cells' pool is made after their template has been added and before a bag can open.
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 40);
        GameEventManager::Instance().Register(GameEventConst::OPEN_EQUIP_BAG, equipEar);
        root = engine::GameObject::Create("Root");
    }
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::OPEN_EQUIP_BAG, equipEar);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    template <class Page>
    engine::Ref<Page> Load() {
        // The callback writes to this local by reference, so the load has to finish within the
        // four frames below; if it doesn't, the result is empty and the caller's assert reports
        // it.
        engine::Ref<Page> got;
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [&got](engine::Ref<Page> p) { got = p; });
        Frames(4);
        return got;
    }
    // The bag screen once one has opened and settled; none within a second.
    static engine::Ref<ShopBag> OpenedBag() {
        engine::Ref<ShopBag> bag;
        ::qx::testing::StepUntil(
            [&] {
                // Goes through the scene's root objects and includes inactive children, so a bag
                // is found even before it is switched on.
                for (auto& go : engine::Scene::GetRootGameObjects())
                    if (auto found = go->GetComponentInChildren<ShopBag>(true)) bag = found;
                return static_cast<bool>(bag);
            },
            60, scenetest::kFrame);
        // Finding the bag isn't enough: the tab choice and its equipment requests need these
        // frames before they can be read.
        Frames(10);
        return bag;
    }
};

TEST_F(GeneralBagGotoTest, TheBagButtonsOpenTheBagOnTheTabOfWhatTheyLookFor) {
    ASSERT_TRUE(QXServices::Instance().GetService<IBagScreenStart>()) << "the shop serves it";
    Mirror({{1001}});
    struct Case {
        const char* what;
        // An assert inside a press leaves only the lambda. The case then stops at the check for an
        // open bag.
        std::function<void()> press;
        int32_t tab;
    };
    const std::vector<Case> cases = {
        {"the godhead page's bag key",
         [this] {
             auto page = Load<GeneralGodheadShowPanel>();
             ASSERT_TRUE(page);
             page->OnFunction(GeneralGodheadShowPanel::kBagGoto);
         },
         18},
        {"the hexagram page's bag key",
         [this] {
             auto page = Load<GeneralResignationPanel>();
             ASSERT_TRUE(page);
             // The hexagram page is given a general before its key is pressed; the godhead page's
             // key is pressed with none set.
             page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
             Frames(2);
             page->OnFunction(GeneralResignationPanel::kBagGoto);
         },
         17},
        // The skip holds for one opening: the main city's bag opens on its default tab again.
        {"a plain opening after them",
         [] { GotoRunner::Goto(R"({"Items":[{"Sid":97101}]})", GotoSource::Config, nullptr); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before each press, so that kind 0 from an earlier case can't be taken for this
        // one's.
        kindsAsked.clear();
        c.press();
        auto bag = OpenedBag();
        ASSERT_TRUE(bag);
        EXPECT_EQ(bag->mCurrentPackageType, c.tab);
        // Kind 0 is the default tab's alone: a skipped default tab never lists it.
        const bool listedDefault =
            std::find(kindsAsked.begin(), kindsAsked.end(), 0) != kindsAsked.end();
        EXPECT_EQ(listedDefault, c.tab == 1) << "the default tab was chosen first";
        // Needed between the cases, as OpenedBag takes any bag it finds and would return the
        // previous one.
        Stack().ClearAll();
        Frames(4);
    }
}

}  // namespace
}  // namespace qx::features::generals::test
