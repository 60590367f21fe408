// The godhead show page from its content template: the groups, the chosen general's worn
// godheads by part with the part animations, take-off and its fade, and equipping from the bag
// through the godhead pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/godhead/GodheadShowPanel.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GodheadShowPanel;
using Group = msg::GeneralArtifactGroup;

// Builds a group as the server lists it: `parts` maps a part number to the name of the godhead
// worn there, and `soldiers` is the value the bag's current key takes when the group is chosen.
std::shared_ptr<Group> MakeGroup(int32_t id, int32_t soldiers,
                                 std::map<int8_t, std::string> parts) {
    auto g = std::make_shared<Group>();
    g->set_GroupId(id);
    g->set_GroupName("Group " + std::to_string(id));
    g->set_SoldiersId(soldiers);
    auto map = std::make_shared<OrderedMap<int8_t, std::string>>();
    for (auto& [k, v] : parts) map->insert_or_assign(k, v);
    g->set_ArtifactMap(map);
    return g;
}
// Builds a godhead whose index is the body part it is worn on. The trait 3 is the quality that the
// glow test looks up its colour by; part 0 serves for a godhead that is still in the bag.
std::shared_ptr<msg::QX8_WuQiBagResponse> Worn(int32_t instance, int32_t part,
                                               const std::string& name) {
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name(name);
    d->set_Trait(3);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Index(part);
    e->set_Detail(d);
    return e;
}

// Two hex digits make one channel, divided by 255: 80 is 128/255 and 40 is 64/255. Six digits
// leave alpha at 1 and a leading # is accepted; four digits, nine digits or a letter beyond F give
// no colour at all.
TEST(GodheadShowColours, HexTextsReadAsColours) {
    auto c = godheadshow::ParseRgba("FF800040");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1.f);
    EXPECT_NEAR(c->g, 128.f / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(c->b, 0.f);
    EXPECT_NEAR(c->a, 64.f / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(godheadshow::ParseRgba("#00FF00")->a, 1.f);
    for (const char* bad : {"", "FF80", "GG000000", "FF8000401"})
        EXPECT_FALSE(godheadshow::ParseRgba(bad)) << bad;
}

// Drives the show page through a scripted exchange: a test acts on the page, reads the requests
// with `Sent`, and feeds the reply with `Answer`. `FirstShow` brings the page to the state that
// most tests start from, with group 1001 chosen and part 1 selected.
class GodheadShowPanelTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {Page::TemplateId, GodheadOpertaionView::SceneId, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        // The equip request has to carry this user id, which the bag press test checks.
        QXUserInfo::GameUserId() = 555;
        root = engine::GameObject::Create("Root");
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        Frames(4);
    }
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    // Hands over the requests made since the last call, so an unwanted one can be dropped by
    // calling it and ignoring the result.
    static std::vector<std::shared_ptr<msg::QX8_ArtifactMakeRequest>> Sent() {
        return SentOf<msg::QX8_ArtifactMakeRequest>();
    }
    // Encodes the answer, decodes it and hands it to the parser, so the page receives it by the
    // normal dispatch and not by a direct call. The two frames let the page react before the
    // caller looks at it.
    void Answer(const msg::QX8_ArtifactMakeResponse& answer) {
        const auto decoded = feed::Frame({{391, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(2);
    }
    // Builds the answer about one general; `type` repeats the type of the request it answers, 1
    // for choosing a group or 15 for taking off. The general's info is given no id here, so the
    // group list is what tells the page which group the answer belongs to.
    msg::QX8_ArtifactMakeResponse Info(
        int8_t type, int32_t group, std::vector<std::shared_ptr<msg::QX8_WuQiBagResponse>> worn) {
        msg::QX8_ArtifactMakeResponse a(type);
        auto info = std::make_shared<msg::GeneralArtifactInfo>();
        info->set_Name("Vanguard");
        info->set_Fighting(123456);
        info->set_ArtifactInfoList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_WuQiBagResponse>>>(
                std::move(worn)));
        a.set_GeneralArtifactInfo(info);
        a.set_ArtifactGroupList(std::make_shared<std::vector<std::shared_ptr<Group>>>(
            std::vector<std::shared_ptr<Group>>{MakeGroup(group, 2, {{1, "Helm A"}})}));
        return a;
    }
    std::string Text(int32_t id) { return Ext::GetText(*page->RefData(), id); }
    // Reads the element's own active flag, not its parents', so it tells what the page set on that
    // element even if a parent is hidden.
    bool Shown(int32_t id) {
        auto go = page->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    QXUITriggerState State(int32_t id) {
        auto t = page->RefData()->ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Null;
    }
    // The page through its first show: groups, the first chosen, its general's godheads.
    void FirstShow() {
        // A failed assertion here returns from this helper only; the calling test is marked as
        // failed but runs on.
        ASSERT_TRUE(page);
        (void)Sent();
        // The first show asks for the groups with type 0 and sends nothing else until they arrive.
        page->ComponentLoadFinish();
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ReqType(), 0);
        // The second group is the one without a general. Its soldiers value 3 differs from the
        // first group's 2, so the bag key shows which of the two is chosen.
        msg::QX8_ArtifactMakeResponse groups(0);
        groups.set_ArtifactGroupList(std::make_shared<std::vector<std::shared_ptr<Group>>>(
            std::vector<std::shared_ptr<Group>>{MakeGroup(1001, 2, {{1, "Helm A"}}),
                                                MakeGroup(Page::kNoGeneral, 3, {})}));
        Answer(groups);
        sent = Sent();
        // Receiving the groups is enough to choose the first one: the page sends type 1 for
        // general 1001 without a press.
        ASSERT_EQ(sent.size(), 1u) << "the first group is chosen";
        EXPECT_EQ(sent[0]->get_ReqType(), 1);
        EXPECT_EQ(sent[0]->get_General_id(), 1001);
        EXPECT_EQ(GodheadBagPanel::CurrentKey(), 2);
        Answer(Info(1, 1001, {Worn(71, 1, "Helm A")}));
    }
};

TEST_F(GodheadShowPanelTest, TheFirstShowChoosesTheFirstGroupAndShowsItsDefaultPart) {
    FirstShow();
    EXPECT_TRUE(page->IsInit());
    EXPECT_EQ(Text(Page::kName), "Vanguard");
    EXPECT_TRUE(Shown(Page::kInfo));
    EXPECT_FALSE(Shown(Page::kNoInfo));
    EXPECT_EQ(page->currentSelectPart, 1) << "constant 10409";
    EXPECT_EQ(Text(Page::kWornName), "Helm A");
    EXPECT_FALSE(Shown(Page::kNothingWorn));
    EXPECT_EQ(State(Page::kTakeOffButton), QXUITriggerState::Normal);
    // The animation ids are consecutive by part, starting at part 1: part 1 plays `kGeneralTween`
    // and part 2 plays `kGeneralTween + 1`.
    EXPECT_EQ(page->LastPartTween(), Page::kGeneralTween) << "the general's view, part 1";
    // The group chosen shows as chosen, the others not.
    for (const auto& item : page->menuItems) {
        // Menu entries without a bound group are passed over, as they have no chosen state to
        // compare.
        if (!item || !item->Resp) continue;
        auto chosen = item->gameObject().GetComponent<widgets::Toggle>();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->value(), item == page->currentSelectItem) << item->Resp->get_GroupId();
    }
    // The part chosen shows as chosen: its toggle is on.
    auto toggle = page->RefData()->ProbeEngineElement<widgets::Toggle>(Page::kPartToggle + 1);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->value());

    // An answer for a group no longer chosen changes nothing.
    Answer(Info(1, 2002, {}));
    // The answer for group 2002 has no worn godheads; had the page taken it, the name of part 1
    // would be gone.
    EXPECT_EQ(Text(Page::kWornName), "Helm A");

    // Part 2: nothing worn there; the general's animation of part 2.
    page->OnFunction(Page::kPartBase + 2);
    EXPECT_TRUE(Shown(Page::kNothingWorn));
    EXPECT_EQ(State(Page::kViewButton), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(page->LastPartTween(), Page::kGeneralTween + 1);
    // Parts start at 1, so the base id itself names no part and the selection stays on part 2.
    page->OnFunction(Page::kPartBase);  // part 0: nothing
    EXPECT_EQ(page->currentSelectPart, 2);
    // Later shows send nothing.
    page->ComponentLoadFinish();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GodheadShowPanelTest, TheWornModelGlowsInItsQualitysColourWhileThePageIsOn) {
    // A minimal model with just the outline component, under the id that the worn godhead names
    // below.
    loader->Add(777001,
                R"({"name": "GodheadModel", "components": [{"type": "OutlineHighlight"}]})");
    // Goes through the first show by hand, because the worn godhead needs its model id before the
    // answer is sent, and `FirstShow` builds its own without one.
    ASSERT_TRUE(page);
    page->ComponentLoadFinish();
    msg::QX8_ArtifactMakeResponse groups(0);
    groups.set_ArtifactGroupList(std::make_shared<std::vector<std::shared_ptr<Group>>>(
        std::vector<std::shared_ptr<Group>>{MakeGroup(1001, 2, {{1, "Helm A"}})}));
    Answer(groups);
    auto worn = Worn(71, 1, "Helm A");
    worn->get_Detail()->set_ModelId(777001);
    Answer(Info(1, 1001, {worn}));
    // Four frames load the model and let the page find its outline; the ten after that pass the
    // delay of 0.2 s before the glow starts.
    Frames(4);
    ASSERT_TRUE(page->_ho);
    Frames(10);
    EXPECT_TRUE(page->_ho->on()) << "0.2 s after the model arrived";
    // Green is the channel compared: 40 in hex is 64, so about 0.251.
    const auto want = *godheadshow::ParseRgba("FF4040FF");  // map 10407, quality 3
    EXPECT_FLOAT_EQ(page->_ho->colour().g, want.g);
    // The glow follows the page's active state in both directions, and showing the page again
    // needs no new answer.
    page->gameObject().SetActive(false);
    EXPECT_FALSE(page->_ho->on());
    page->gameObject().SetActive(true);
    EXPECT_TRUE(page->_ho->on());
}

TEST_F(GodheadShowPanelTest, TakingOffFadesOnceAndALaterPartDoesNotReplayIt) {
    FirstShow();
    // The request names the general and the selected part, not the godhead's instance id.
    page->OnFunction(Page::kTakeOff);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 15);
    EXPECT_EQ(sent[0]->get_General_id(), 1001);
    EXPECT_EQ(sent[0]->get_BodyPart(), 1);
    // The answer lists only a godhead on part 2, so the selected part 1 is now empty and its fade
    // plays.
    Answer(Info(15, 1001, {Worn(72, 2, "Boots B")}));
    EXPECT_TRUE(Ext::IsPlayingAnimation(*page->RefData(), Page::kTakeOffTween));
    // Thirty frames cover the fade and the 0.3 s after it; only then does the empty state replace
    // the name.
    Frames(30);
    EXPECT_TRUE(Shown(Page::kNothingWorn)) << "0.3 s after the fade";
    EXPECT_FALSE(Shown(Page::kWornName));
    // Another part with the take-off answer still bound: shown at once, no fade again.
    page->OnFunction(Page::kPartBase + 2);
    // The answer of type 15 is still the page's data when the part changes, so a fade tied to the
    // answer's type alone would run again here.
    EXPECT_FALSE(Ext::IsPlayingAnimation(*page->RefData(), Page::kTakeOffTween));
    EXPECT_EQ(Text(Page::kWornName), "Boots B");
    EXPECT_FALSE(Shown(Page::kNothingWorn));
}

TEST_F(GodheadShowPanelTest, TheGroupWithoutAGeneralPlaysThePlainAnimations) {
    FirstShow();
    ASSERT_GE(page->menuItems.size(), 2u);
    engine::Ref<GodheadShowMenuItem> plain;
    // The entry is found by its group id, so the test does not depend on its place in the menu.
    for (auto& item : page->menuItems)
        if (item && item->Resp && item->Resp->get_GroupId() == Page::kNoGeneral) plain = item;
    ASSERT_TRUE(plain);
    // The click alone hides the general's view and moves the bag key from 2 to 3; no answer is fed
    // in between.
    plain->OnToggleClick();
    EXPECT_FALSE(Shown(Page::kRole));
    EXPECT_EQ(GodheadBagPanel::CurrentKey(), 3);
    page->OnFunction(Page::kPartBase + 2);
    // The plain animations use the same offset as the general's: part 2 is the first id plus 1.
    EXPECT_EQ(page->LastPartTween(), Page::kPlainTween + 1);
    // A group without a godhead on the part keeps the name its item showed.
    for (auto& item : page->menuItems)
        if (item && item->Resp && item->Resp->get_GroupId() == 1001) {
            // Group 1001 has an entry for part 1 only, so choosing part 2 finds no name for it and
            // "Helm A" stays.
            EXPECT_EQ(Ext::GetText(*item->RefData(), GodheadShowMenuItem::kPartName), "Helm A");
        }
}

TEST_F(GodheadShowPanelTest, ABagPressOpensThePopUpWhoseEquipNamesThePart) {
    FirstShow();
    (void)Sent();
    // The cell stands alone without a bag panel; the page needs only the click event and the
    // cell's response. The event's second argument is the bag item, left as a null ref.
    auto cellGo = engine::GameObject::Create("Cell");
    cellGo->transform().SetParent(&root->transform(), false);
    auto cell = cellGo->AddComponent<ItemData6>();
    auto godhead = Worn(90, 0, "Ring C");
    cell->SetResponse(godhead);
    GameEventManager::Instance().Dispatch(GameEventConst::GODHEAD_BAG_ITEM_CLICK,
                                          std::make_shared<InputEventParam>(std::vector<std::any>{
                                              cell, engine::Ref<GodheadBagItem>()}));
    // The pop-up loads as a scene, so it can be looked up only after some frames.
    Frames(6);
    auto open = SceneMgr::Instance().Get(GodheadOpertaionView::SceneId);
    // The cast gives null if another view is open under that id, and the assertion then stops the
    // test.
    engine::Ref<GodheadOpertaionView> view(dynamic_cast<GodheadOpertaionView*>(open.Get()));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->ItemData(), godhead);
    // Opening the pop-up sends one request of its own, type 19 with the godhead's instance id.
    // Reading it here also clears it, so the equip request is the only one left to count below.
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 19);
    EXPECT_EQ(sent[0]->get_InstanceId(), 90);
    // Function 2 of the pop-up equips the godhead.
    view->OnFunction(2);
    Frames(6);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 14);
    EXPECT_EQ(sent[0]->get_General_id(), 1001);
    EXPECT_EQ(sent[0]->get_InstanceId(), 90);
    EXPECT_EQ(sent[0]->get_UserId(), 555);
    // The part is the one selected on the page: the godhead itself was built with index 0, so 1
    // can only come from the page.
    EXPECT_EQ(sent[0]->get_BodyPart(), 1);
    // Closes the pop-up, which is not under `root` and so would not go with it in `TearDown`.
    Stack().ClearAll();
}

// The middle of the page holds the general's model; a general the server sends without one (no
// model id, model 0, or no effect list to load it with) shows his half-length picture there, and
// the group without a general shows neither.
TEST_F(GodheadShowPanelTest, AGeneralWithoutAModelShowsHisPictureInTheMiddle) {
    FirstShow();
    struct Case {
        const char* what;
        std::optional<int32_t> model;
        bool effects;
        bool picture;
    };
    // The first three cases each lack one thing the model needs and must show the picture; the
    // last has both a model id and an effect list and must not. Only the presence of the list
    // counts, as the one given is empty.
    for (const Case c :
         {Case{"no model sent", std::nullopt, true, true}, Case{"model 0", 0, true, true},
          Case{"a model without effects", 310001, false, true},
          Case{"a model", 310001, true, false}}) {
        SCOPED_TRACE(c.what);
        auto answer = Info(1, 1001, {Worn(71, 1, "Helm A")});
        auto& info = *answer.get_GeneralArtifactInfo();
        info.set_Icon(1001);
        if (c.model) info.set_ModelImage(*c.model);
        if (c.effects) info.set_EffectList(std::make_shared<std::vector<int32_t>>());
        // Cleared for each case, so a picture asked for by an earlier case does not count for this
        // one.
        loader->requests.clear();
        Answer(answer);
        EXPECT_EQ(Shown(Page::kRolePicture), c.picture);
        bool asked = false;
        // Both id and kind must match: 1001 is also the group's id, so the id alone would not
        // prove that the half-length picture was asked for.
        for (const auto& [id, kind] : loader->requests)
            asked = asked || (id == 1001 && kind == QXLResType::TextureRoleHalfImage);
        EXPECT_EQ(asked, c.picture) << "the general's half-length picture";
    }
    // The group without a general hides it at once and its answer shows none.
    auto again = Info(1, 1001, {});
    again.get_GeneralArtifactInfo()->set_Icon(1001);
    Answer(again);
    ASSERT_TRUE(Shown(Page::kRolePicture));
    for (auto& item : page->menuItems)
        if (item && item->Resp && item->Resp->get_GroupId() == Page::kNoGeneral)
            item->OnToggleClick();
    EXPECT_FALSE(Shown(Page::kRolePicture));
    // This answer does carry an icon, so the picture stays hidden because of the group and not for
    // want of an id.
    auto plain = Info(1, Page::kNoGeneral, {});
    plain.get_GeneralArtifactInfo()->set_Icon(1001);
    Answer(plain);
    EXPECT_FALSE(Shown(Page::kRolePicture));
}

// Before any answer, or for a player with no godhead group, the page still shows which part it
// stands on: the default part's tab is the one marked.
TEST_F(GodheadShowPanelTest, BeforeAnyAnswerTheDefaultPartsTabIsMarked) {
    ASSERT_TRUE(page);
    // No answer is fed after this call, so the mark on the tab comes from the page's own default
    // part.
    page->ComponentLoadFinish();
    // All four tabs are checked, so a second marked tab fails the test as well as a missing mark
    // on the first.
    for (int32_t part = 1; part <= 4; ++part) {
        auto toggle =
            page->RefData()->ProbeEngineElement<widgets::Toggle>(Page::kPartToggle + part);
        ASSERT_TRUE(toggle) << part;
        EXPECT_EQ(toggle->value(), part == 1) << "constant 10409 names part 1; part " << part;
    }
}

}  // namespace
}  // namespace qx::features::generals::test
