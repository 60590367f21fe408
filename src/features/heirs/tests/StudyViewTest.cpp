// The ability study 60913 and its save dialog 6091302 over the built content: opened from a
// slot as the basic panel opens it, the first master asked for once, abilities placed and taken
// out on the slot widgets, leaving without changes, and saving through the dialog.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/StudyView.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/StudySkill.h"
#include "ui/toolkit/ObtainGuide.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;

// The holder is the child that already has the ability, 0 for none; the tests pass 201, the
// fixture's child, for ability 77. The cost list is created empty because Costly appends to it.
StudySkillRecord Teach(int32_t id, int8_t type, int32_t master, int32_t holder = 0,
                       int8_t state = 0) {
    auto s = std::make_shared<smsg::StudySkill>();
    s->set_Skill_id(id);
    s->set_Skill_type(type);
    s->set_General_id(master);
    s->set_Children_id(holder);
    s->set_State(state);
    s->set_Skill_name("Ability " + std::to_string(id));
    s->set_ResourceList(std::make_shared<std::vector<CostRecord>>());
    return s;
}

// An ability of master 1 that costs three of item 5001.
StudySkillRecord Costly(int32_t id) {
    // Type 2 matches the child's one free slot, so selecting this ability places it and brings its
    // cost into the sum.
    auto costly = Teach(id, 2, 1);
    auto cost = std::make_shared<smsg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    cost->set_Resource("1:5001:1");
    cost->set_Resource_id(5001);
    cost->set_Num(3);
    costly->get_ResourceList()->push_back(cost);
    return costly;
}

// As the record id is ten times the general id, a request or a key built from the wrong one would
// not match the expected 1 or 2.
ChildRecord Teacher(int32_t id, int32_t potential) {
    auto g =
        std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "Master " + std::to_string(id));
    g->set_Potential(potential);
    g->set_Soldiers_type(1);
    g->set_State(0);
    return g;
}

// Opens the real study view for child 201 and plays the server's side by hand. A test calls
// OpenStudy, then Abilities to deliver a master's list, and after that works on rows and slots;
// before the answer there are no ability rows to select.
class StudyViewTest : public HeirsFixture {
  protected:
    Ref<ChildAbillityStudyView> study;
    ChildRecord child;

    void SetUp() override {
        HeirsFixture::SetUp();
        for (int32_t id : {IChildStudyView::SceneId, ChildSaveAbilityView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
        auto list = std::make_shared<GeneralMgr::RecordList>();
        // The learned-from master gets the lower potential on purpose: if the view ordered by
        // potential alone, master 2 would come first.
        list->push_back(Teacher(1, 5));
        list->push_back(Teacher(2, 9));
        // Ability 901 sits in a slot of type 0, which the study does not show or count. Its slot
        // widget 0 is therefore the one with 77, and widget 1 the free slot of type 2, saved as
        // slot 2.
        child = Child({201, 100, "", {{901, true, 0}, {77, true, 1, 1, 1}, {0, true, 2}}});
        // The child is in the general list too, yet the view makes just two master cards, so it is
        // not offered as its own master.
        list->push_back(child);
        GeneralMgr::Instance().Init(list);
    }
    // As the basic panel opens it: the child learned ability 77 from master 1 in slot 1.
    void OpenStudy() {
        // A failed ASSERT in the callback leaves the callback and not the test, which is why tests
        // look at the study reference after this call.
        Stack().LoadAsync(
            IChildStudyView::SceneId, SceneMgr::OnLoadedFn([this](Ref<IQXSceneViewer> v) {
                auto* s = dynamic_cast<IChildStudyView*>(v.Get());
                ASSERT_TRUE(s);
                auto dict = std::make_shared<SkillDict>();
                (*dict)[1] = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{77});
                // The learned dictionary goes in before Init, since the order of the masters and
                // the first request depend on it.
                s->SetStudyData(nullptr, dict, "");
                s->Init(child);
            }),
            false, false);
        study = Opened<ChildAbillityStudyView>(IChildStudyView::SceneId);
    }
    // Delivers what the server would answer when asked for this master's abilities. The view must
    // be open by then, as the answer is what builds its rows.
    static void Abilities(int32_t master, std::vector<StudySkillRecord> list) {
        msg::QX8_ChildrenResponse r(kMasterAbilities);
        r.set_General_id(master);
        r.set_StudySkillList(std::make_shared<std::vector<StudySkillRecord>>(std::move(list)));
        Answer(kChildrenResponse, r);
    }
    // Gives an empty reference when no row shows the ability; rows without a record are passed
    // over.
    Ref<ChildStudySkillItem> Row(int32_t id) {
        for (const auto& r : study->childStudySkillItems)
            if (r->Resp && r->Resp->get_Skill_id() == id) return r;
        return {};
    }
    // Counts the view's slot widgets from 0. A slot that was cleared keeps a record with ability
    // id 0, so it can still be read here.
    int32_t SlotAbility(size_t k) { return study->childSkillItems.at(k)->Resp->get_Skill_id(); }
};

TEST_F(StudyViewTest, TheLearnedFromMasterComesFirstAndIsAskedForOnce) {
    OpenStudy();
    ASSERT_TRUE(study);
    ASSERT_EQ(study->childMasterCardItems.size(), 2u);
    EXPECT_EQ(study->childMasterCardItems[0]->Resp->get_General_id(), 1);
    // Opening selects the first card by itself, so the request is there without a click.
    // ChildrenRequests hands over what was sent since its last call, which is why the next
    // expectation can ask for an empty list.
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kMasterAbilities, 201, 1}}));
    study->ClickCardRequset(study->childMasterCardItems[0]->Resp);
    EXPECT_TRUE(ChildrenRequests().empty()) << "the same master twice asks once";
    study->ClickCardRequset(study->childMasterCardItems[1]->Resp);
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kMasterAbilities, 201, 2}}));
    EXPECT_EQ(study->_selectItem, study->childMasterCardItems[1]);
}

// The half-length cards stand at the template's scale, each within its own slot of the list, not
// over its neighbour.
TEST_F(StudyViewTest, MasterCardsFitTheirSlotsAtTheTemplatesScale) {
    // A card the half-length card's size.
    loader->Add(ChildMasterCardItem::kCardTemplate,
                R"({"name": "MasterCard", "components": [
                    {"type": "Widget", "fields": {"width": 180, "height": 260}},
                    {"type": "RecordingChildCard", "fields": {}}]})");
    // The card template has to be registered before the view opens and builds its cards from it.
    OpenStudy();
    ASSERT_TRUE(study);
    Frames(5);
    ASSERT_FALSE(study->childMasterCardItems.empty());
    for (const auto& item : study->childMasterCardItems) {
        auto card = item->gameObject().GetComponentInChildren<QXGeneralCard>(true);
        ASSERT_TRUE(card);
        auto* cardWidget = card->gameObject().GetComponent<widgets::Widget>().Get();
        auto* slotWidget = item->gameObject().GetComponent<widgets::Widget>().Get();
        ASSERT_TRUE(cardWidget && slotWidget);
        // Dividing by the slot's scale leaves the card's own scale inside the slot, whatever the
        // screen above them is scaled by.
        const float k = card->transform().lossyScale().x / item->transform().lossyScale().x;
        EXPECT_FLOAT_EQ(k, item->RefData()->GetElement<float>(ChildMasterCardItem::kScale));
        // The card's drawn width, in the slot's units: at a scale of 0.5 the 180 wide card would
        // take 90.
        EXPECT_LE(cardWidget->width() * k, static_cast<float>(slotWidget->width()));
    }
}

// A filter rebuilds the master cards; the list shows them from its first card, not from where it
// was scrolled to.
TEST_F(StudyViewTest, AFilterShowsTheMastersFromTheStartOfTheList) {
    OpenStudy();
    ASSERT_TRUE(study);
    auto table = study->RefData();
    ASSERT_TRUE(table);
    auto panel =
        table->GetEngineElement<widgets::Panel>(ChildAbillityStudyView::kMasterPanel, false);
    ASSERT_TRUE(panel);
    auto scroll = panel->gameObject().GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    // Lets the list settle first, so that the recorded offset is its resting place and not one
    // from the middle of the layout.
    Frames(5);
    const auto start = panel->clipOffset;
    scroll->MoveRelative({-200, 0, 0});
    // Without a real move the comparison at the end would hold even if the filter left the list
    // alone.
    ASSERT_NE(panel->clipOffset.x, start.x);
    study->OnFunction(1);
    Frames(5);
    EXPECT_FLOAT_EQ(panel->clipOffset.x, start.x);
    EXPECT_FLOAT_EQ(panel->clipOffset.y, start.y);
}

TEST_F(StudyViewTest, PlacingAndTakingOutShowOnTheSlotsAndLeavingUnchangedCloses) {
    OpenStudy();
    ASSERT_TRUE(study);
    // Leaving at this point comes before any ability list has arrived. The view must still close,
    // and OpenStudy below then puts a new view into the study reference.
    study->OnFunction(ChildAbillityStudyView::kLeaveCode);
    Frames(5);
    EXPECT_FALSE(Stack().Get<ChildAbillityStudyView>(IChildStudyView::SceneId))
        << "no answer yet: nothing to save";
    OpenStudy();
    Abilities(1, {Teach(77, 1, 1, 201), Teach(78, 2, 1)});
    ASSERT_EQ(study->childStudySkillItems.size(), 2u);
    // Ability 77 counts as studied because its holder is child 201; 78 has no holder and is free
    // to place.
    EXPECT_TRUE(Row(77)->IsStudy);
    study->SelectionSkill(Row(78));
    EXPECT_EQ(SlotAbility(1), 78);
    EXPECT_TRUE(Row(78)->IsSelect);
    // Out and back again: nothing changed, leaving closes without the dialog.
    study->childSkillItems[1]->OnFunction(0);
    // The slot is back to what it held on opening, so the comparison finds no change although two
    // edits were made.
    EXPECT_EQ(SlotAbility(1), 0);
    EXPECT_FALSE(Row(78)->IsSelect);
    study->OnFunction(ChildAbillityStudyView::kLeaveCode);
    Frames(5);
    EXPECT_FALSE(Stack().Get<ChildSaveAbilityView>(ChildSaveAbilityView::SceneId));
    EXPECT_FALSE(Stack().Get<ChildAbillityStudyView>(IChildStudyView::SceneId));
}

TEST_F(StudyViewTest, APlacedAbilityFliesToItsSlotWhoseIconWaitsForIt) {
    OpenStudy();
    Abilities(1, {Teach(77, 1, 1, 201), Teach(78, 2, 1)});
    auto& t = *study->RefData();
    auto& slot = *study->childSkillItems[1]->RefData();
    // Counts the flying pictures by object name. Inactive objects are included, so a flyer that
    // was merely hidden would still count and the final 0 would not be reached.
    const auto flyers = [&] {
        int n = 0;
        for (const auto& c : t.GetEngineElementTransform(ChildAbillityStudyView::kFlyers)
                                 ->gameObject()
                                 .GetComponentsInChildren<widgets::Texture>(true))
            n += c->gameObject().name() == "study-flyer";
        return n;
    };
    study->SelectionSkill(Row(78));
    EXPECT_EQ(flyers(), 1);
    // The slot already holds the ability, but its icon stays transparent during the flight so that
    // the picture is not seen in two places at once.
    EXPECT_FLOAT_EQ(QXRefDataExtension::GetAlpha(slot, ChildSkillItem::kIcon), 0.f);
    study->SelectionSkill(Row(78));
    EXPECT_EQ(flyers(), 1) << "a second tap on a placed ability sends nothing";
    Frames(4);
    EXPECT_EQ(flyers(), 1) << "still on its way";
    // The flight is still running after 4 frames and over after 14, so a change to its length has
    // to stay between the two or move these counts.
    Frames(10);
    EXPECT_EQ(flyers(), 0);
    EXPECT_FLOAT_EQ(QXRefDataExtension::GetAlpha(slot, ChildSkillItem::kIcon), 1.f);
}

TEST_F(StudyViewTest, ACostCellTellsWhereItsResourceIsFound) {
    // Both templates are registered up front, because placing the ability and then tapping its
    // cost cell build objects from content.
    for (int32_t id : {100010003, FindView::FindSceneId})
        loader->Add(id, uitest::ContentTemplate(id));
    OpenStudy();
    Abilities(1, {Teach(77, 1, 1, 201), Costly(78)});
    study->SelectionSkill(Row(78));
    Frames(3);
    // One resource in the sum makes one cell, here three of item 5001.
    ASSERT_EQ(study->itemDatas.size(), 1u);
    // The find view must be absent before the tap, or its presence afterwards would say nothing
    // about the cell.
    ASSERT_FALSE(Stack().Contain(FindView::FindSceneId));
    study->itemDatas[0]->OnFunction();
    Frames(5);
    EXPECT_TRUE(Stack().Contain(FindView::FindSceneId));
}

// The half-length card's category badge holds a word about a fifth of its height: at the
// masters' scale it must be drawn 28 units high or more for that word to be made out.
TEST_F(StudyViewTest, TheMastersCategoryBadgesAreDrawnBigEnoughToMakeOut) {
    // With exceptions switched off, malformed content gives a discarded value, which the next line
    // reports as an ordinary test failure instead of a throw.
    const auto card = nlohmann::json::parse(
        uitest::ContentTemplate(ChildMasterCardItem::kCardTemplate), nullptr, false);
    ASSERT_TRUE(card.is_object());
    float badge = 0;
    // Looks at the card's direct children for the category sprite and takes its unscaled height.
    // The loop variable hides the fixture's child record.
    for (const auto& child : card["children"])
        if (child.value("name", "") == "Category")
            for (const auto& c : child["components"])
                if (c.value("type", "") == "Sprite") badge = c["fields"].value("height", 0.f);
    // A height of 0 means the sprite was not found, for instance after a rename in the template,
    // and is reported apart from a badge that is too small.
    ASSERT_GT(badge, 0.f);
    OpenStudy();
    ASSERT_TRUE(study);
    ASSERT_FALSE(study->childMasterCardItems.empty());
    const float scale =
        study->childMasterCardItems[0]->RefData()->GetElement<float>(ChildMasterCardItem::kScale);
    // A word a fifth of the badge's height is then at least 28 / 5 = 5.6 units high. A badge 56
    // units high, for example, needs a scale of 0.5 or more.
    EXPECT_GE(badge * scale, 28.f);
}

// An ability's cost reads at the row's scale: its count drawn 8 units high or more, inside the
// row rather than under its edge.
TEST_F(StudyViewTest, ARowsCostCountIsReadableInsideItsRow) {
    loader->Add(100010003, uitest::ContentTemplate(100010003));
    OpenStudy();
    Abilities(1, {Teach(77, 1, 1, 201), Costly(78)});
    Frames(3);
    auto row = Row(78);
    ASSERT_TRUE(row);
    // The row has its own cost cells, filled from the answer, so the ability need not be placed
    // first.
    ASSERT_EQ(row->itemDatas.size(), 1u);
    auto count = row->itemDatas[0]->RefData()->ProbeEngineElement<widgets::Label>(7);
    ASSERT_TRUE(count && count->gameObject().activeInHierarchy());
    auto back = row->gameObject().GetComponent<widgets::Sprite>();
    ASSERT_TRUE(back);
    // World scales and positions include the scale of the whole view; dividing by it brings the
    // measures below back to the view's own units.
    const float root = study->transform().lossyScale().y;
    const float k = count->transform().lossyScale().y / root;
    EXPECT_GE(count->fontSize() * k, 8.f);
    // The distance from the row's centre down to the count's lower edge: the gap between the
    // centres plus half the count's drawn height. With a gap of 20 and a count 24 high at scale
    // 0.5 it is 20 + 6 = 26, which a row 60 high holds, as its half is 30.
    const float below = (row->transform().position().y - count->transform().position().y) / root +
                        count->height() * k / 2;
    EXPECT_LE(below, back->height() / 2.f) << "the count stays on the row";
}

TEST_F(StudyViewTest, LeavingWithChangesSavesThroughTheDialog) {
    OpenStudy();
    Abilities(1, {Teach(77, 1, 1, 201), Teach(78, 2, 1)});
    // Opening the view already sent a children request for master 1's abilities. It is dropped
    // here so that the search below can find just what saving sends.
    feed::DropRequests();
    study->SelectionSkill(Row(78));
    study->OnFunction(ChildAbillityStudyView::kLeaveCode);
    auto dialog = Opened<ChildSaveAbilityView>(ChildSaveAbilityView::SceneId);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->RowCount(), 1u) << "only slot 2 changed";
    // Ability 78 comes from Teach with an empty cost list, so the dialog has no cost to tell of.
    EXPECT_TRUE(dialog->_costTip.empty());
    dialog->OnFunction(ChildSaveAbilityView::kSaveCode);
    Frames(5);
    std::shared_ptr<msg::QX8_ChildrenRequest> saved;
    // The queue can hold requests of other kinds; the cast gives null for those, and the last
    // children request is kept.
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenRequest>(rw->request)) saved = r;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_ReqType(), kSaveAbilities);
    EXPECT_EQ(saved->get_Children_id(), 201);
    ASSERT_TRUE(saved->get_GeneralSkillList());
    ASSERT_TRUE(saved->get_GeneralSkillList()->contains(1));
    // Slot 2 times 1000000 plus ability 78, under the key of master 1 who teaches it. The
    // unchanged 77 in slot 1 is not part of the list.
    EXPECT_EQ(*saved->get_GeneralSkillList()->at(1), (std::vector<int32_t>{2000078}));
    // Saving closes the study behind the dialog as well, with no answer delivered by the test.
    EXPECT_FALSE(Stack().Get<ChildAbillityStudyView>(IChildStudyView::SceneId));
}

// A row shows the picture of each side that holds an ability; an empty side draws no frame.
TEST_F(StudyViewTest, ASaveRowHidesTheOldIconOfASlotThatHeldNoAbility) {
    OpenStudy();
    ASSERT_TRUE(study);
    Abilities(1, {Teach(77, 1, 1, 201), Teach(78, 2, 1)});
    // 78 into the empty slot, and the learned 77 taken out of its own.
    study->SelectionSkill(Row(78));
    // Finds the slot by its ability rather than by position. The record is tested first, and
    // function 0 of a slot widget takes its ability out.
    for (auto& slot : study->childSkillItems)
        if (slot->Resp && slot->Resp->get_Skill_id() == 77) slot->OnFunction(0);
    study->OnFunction(ChildAbillityStudyView::kLeaveCode);
    auto dialog = Opened<ChildSaveAbilityView>(ChildSaveAbilityView::SceneId);
    ASSERT_TRUE(dialog);
    // Both slots differ now: 77 gave way to nothing in slot 1, and nothing gave way to 78 in slot
    // 2.
    ASSERT_EQ(dialog->childSaveAbilityItems.size(), 2u);
    std::vector<bool> oldIcons;
    for (auto& row : dialog->childSaveAbilityItems)
        oldIcons.push_back(Shown(*row->RefData(), ChildSaveAbilityItem::kOldIcon));
    // In slot order: slot 1 held 77 (its picture shows), slot 2 held nothing.
    EXPECT_EQ(oldIcons, (std::vector<bool>{true, false}));
}

// Needs no open view, as ChangedSlots works on two plain lists and compares them position by
// position. The third slot loses ability 6 and the fourth gains 9; the first two are alike in both
// lists and give no pair.
TEST_F(StudyViewTest, ChangedSlotsPairOnlyDifferingActivatedSlots) {
    const auto before = std::vector<SlotSkill>{Skill({5, true, 1}), Skill({0, false, 2}),
                                               Skill({6, true, 1}), Skill({0, true, 2})};
    const auto after = std::vector<SlotSkill>{Skill({5, true, 1}), Skill({0, false, 2}),
                                              Skill({0, true, 1}), Skill({9, true, 2})};
    const auto pairs = ChangedSlots(before, after);
    ASSERT_EQ(pairs.size(), 2u);
    // The first of a pair is the slot before the edit and the second the slot after it, with id 0
    // for an emptied slot. Pairs come in slot order.
    EXPECT_EQ(pairs[0].first->get_Skill_id(), 6);
    EXPECT_EQ(pairs[0].second->get_Skill_id(), 0);
    EXPECT_EQ(pairs[1].second->get_Skill_id(), 9);
}

}  // namespace
}  // namespace qx::features::heirs::test
