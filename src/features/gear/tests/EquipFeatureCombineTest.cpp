// The combine panel a slot click opens, over the dev world: the worn piece, strengthening and
// refine lines in colour markup, the section of the current set, its buttons' requests each
// followed by the resonance grades, the redraw after an answer, and its sockets' gem selection.
#include <gtest/gtest.h>

#include "features/gear/equipment/EquipFeatureCombinePanel.h"
#include "features/gear/equipment/EquipGemSelectView.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"

namespace qx::features::gear::test {
namespace {

using Map = OrderedMap<int8_t, int32_t>;
using Lines = std::vector<std::string>;

// Builds a record for slot 10 whose refine bonus is 10 percent. The map in worn becomes the base
// attributes of the piece in the slot, and nullopt leaves the slot with no piece at all; own
// becomes the refine's own attributes, set whether or not a piece is worn.
SlotRecord Refined(std::optional<Map> worn, Map own) {
    auto slot = std::make_shared<msg::QX8_WuQiIndexResponse>();
    slot->set_Index(10);
    if (worn) {
        auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
        detail->set_AttributeMap1(std::make_shared<Map>(*worn));
        auto piece = std::make_shared<msg::QX8_WuQiBagResponse>();
        piece->set_Detail(detail);
        slot->set_Wuqi(piece);
    }
    auto refine = std::make_shared<msg::QX8_WuQiRefineResponse>();
    refine->set_Add_attribute(10);
    refine->set_AttributeMap(std::make_shared<Map>(own));
    slot->set_WuqiRefine(refine);
    return slot;
}

// These cases hand records built above straight to the line functions, so no page has to be open.
class CombineRefineLinesTest : public GearScreenFixture {};

TEST_F(CombineRefineLinesTest, EntriesPairUpAndAnOddLastOneGetsItsOwnLine) {
    const std::string g = "[00FF00]+", e = "[-]", gap = "       ";
    struct Case {
        const char* what;
        SlotRecord slot;
        Lines lines;
    };
    // The number in brackets is the base plus ten percent: 100 gives 110, 40 gives 44, and a slot
    // without a piece counts 0. Base entries go down the lines first and refine entries then fill
    // the second column, so with two bases and one refine attribute the refine joins the first
    // line and the second base stands alone. Two entries are the exception: they take a line each
    // instead of sharing one.
    const Case cases[] = {
        {"two entries: a line each",
         Refined(Map{{1, 100}}, Map{{1, 50}}),
         {"Attack" + g + "10%(110)" + e, "Attack" + g + "50" + e}},
        {"four entries: two lines of a base and its refine attribute",
         Refined(Map{{1, 100}, {2, 40}}, Map{{1, 50}, {3, 8}}),
         {"Attack" + g + "10%(110)" + e + gap + "Attack" + g + "50" + e,
          "Defence" + g + "10%(44)" + e + gap + "Troops" + g + "8" + e}},
        {"three entries: the last alone",
         Refined(Map{{1, 100}, {2, 40}}, Map{{3, 8}}),
         {"Attack" + g + "10%(110)" + e + gap + "Troops" + g + "8" + e,
          "Defence" + g + "10%(44)" + e}},
        {"an empty slot: each refine attribute beside its zero base",
         Refined(std::nullopt, Map{{3, 8}}),
         {"Troops" + g + "10%(0)" + e, "Troops" + g + "8" + e}},
    };
    for (const auto& c : cases) EXPECT_EQ(CombineRefineLines(*c.slot), c.lines) << c.what;
    // A record with neither a piece nor a refine yields no lines at all, not one blank line.
    msg::QX8_WuQiIndexResponse bare;
    EXPECT_TRUE(CombineRefineLines(bare).empty());
    // The prefix is repeated before every attribute, and the values appear as they are, with no
    // percentage.
    EXPECT_EQ(CombineAttributeLine(Map{{1, 5}, {2, 7}}, "Refine "),
              "Refine Attack" + g + "5" + e + gap + "Refine Defence" + g + "7" + e);
}

class EquipFeatureCombineTest : public EquipPageTest {
  protected:
    // Follows the open page without a check, so a test has to open the equipment page first.
    EquipOperationView& View() { return *Page()->equipOperationView; }
    // Presses the slot and gives the panel four frames to load. The pointer is borrowed from the
    // view's own field and is null while no panel has loaded, which is why tests assert it after
    // their first click.
    EquipFeatureCombinePanel* Click(int32_t slot) {
        Slot(slot)->OnFunction();
        Frames(4);
        return View().equipFeatureCombinePanel.Get();
    }
    // Which of the four sections shows.
    static std::vector<int32_t> Shown(EquipFeatureCombinePanel& panel) {
        // Collects every visible section instead of stopping at the first, so two sections shown
        // at once fail the comparison as well.
        std::vector<int32_t> out;
        for (int32_t id : {1000, 1001, 1002, 1003})
            if (Ext::GetVisiable(*panel.RefData(), id)) out.push_back(id);
        return out;
    }
};

TEST_F(EquipFeatureCombineTest, AWornSlotShowsItsPieceAndStrengtheningAndTheButtonsSend) {
    ASSERT_TRUE(OpenEquipment());
    auto* panel = Click(11);
    ASSERT_TRUE(panel) << "a click on a slot without the can-equip mark loads the panel";
    auto& t = *panel->RefData();
    EXPECT_EQ(Ext::GetText(t, EquipFeatureCombinePanel::kName), "Bronze Helm");
    EXPECT_EQ(Ext::GetText(t, EquipFeatureCombinePanel::kSlotText), "Helm");
    EXPECT_EQ(Shown(*panel), (std::vector<int32_t>{1000})) << "the first set's section";
    auto& base = *panel->Section(1000);
    // Text 1 is the piece's base attribute, text 2 what strengthening adds to it and text 3 the
    // refine. The helm starts with nothing added, so the +12 checked further down can come only
    // from the answered request.
    EXPECT_EQ(Ext::GetText(base, 1), "Defence[00FF00]+20[-]");
    EXPECT_EQ(Ext::GetText(base, 2), "Defence[00FF00]+0[-]");
    EXPECT_EQ(Ext::GetText(base, 3), "Refine Troops[00FF00]+0[-]");

    Sent();
    using Kinds_ = std::vector<int>;
    // Pairs a button code with the request kinds it must send, in sending order: strengthening and
    // refine are both followed by kind 13, while the change button and code 7 send no equipment
    // request.
    for (const auto& [code, kinds] :
         std::vector<std::pair<int32_t, Kinds_>>{{EquipFeatureCombinePanel::kStrengthen, {5, 13}},
                                                 {EquipFeatureCombinePanel::kRefine, {8, 13}},
                                                 {EquipFeatureCombinePanel::kChange, {}},
                                                 {7, {}}}) {
        panel->OnFunction(code);
        auto sent = EquipRequests();
        // This has to stop the test on a mismatch, because the lines below read the first request
        // without checking that there is one.
        ASSERT_EQ(Kinds(sent), kinds) << "code " << code;
        if (code == EquipFeatureCombinePanel::kStrengthen) {
            EXPECT_EQ(sent[0]->get_Id(), 11);
            // The strengthening is the one request answered here. The refine request is checked
            // for its content and then left alone, so the panel's later texts depend on a single
            // answer.
            Serve(sent);
        }
        if (code == EquipFeatureCombinePanel::kRefine) {
            // Refine carries the slot number in Instance_id, whereas strengthening carries it in
            // Id.
            EXPECT_EQ(sent[0]->get_Instance_id(), 11);
        }
    }
    EXPECT_TRUE(warnings.empty());
    // The strengthening answer redrew the shown panel.
    EXPECT_EQ(Ext::GetText(base, 2), "Defence[00FF00]+12[-]");
    // The strengthening set shows its own section with the new level.
    View().OnFunction(3);
    panel = Click(11);
    EXPECT_EQ(Shown(*panel), (std::vector<int32_t>{1001}));
    // One strengthening has been answered since the helm stood at +0, hence level 1.
    EXPECT_EQ(Ext::GetText(*panel->Section(1001), 1), "1");

    panel->OnFunction(EquipFeatureCombinePanel::kTakeOff);
    auto sent = EquipRequests();
    // Taking off works from the strengthening section too, and kind 13 follows it as it follows
    // the other changes. Instance_id now names the worn piece, 5010, and not slot 11.
    ASSERT_EQ(Kinds(sent), (Kinds_{2, 13}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 5010);
    EXPECT_EQ(sent[0]->get_Id(), 22000);
}

TEST_F(EquipFeatureCombineTest, AnEmptySlotSaysSoAndLeavesNothingOfTheSlotBefore) {
    ASSERT_TRUE(OpenEquipment());
    // The worn helm is shown first so that there is a name, an icon and lines that the empty slot
    // could wrongly keep.
    auto* panel = Click(11);
    ASSERT_TRUE(panel);
    panel = Click(14);
    // This table is read again after later clicks, which relies on the view reusing one panel for
    // all slots instead of loading another.
    auto& t = *panel->RefData();
    EXPECT_EQ(Ext::GetText(t, EquipFeatureCombinePanel::kName), "");
    EXPECT_EQ(Ext::GetSpriteName(t, EquipFeatureCombinePanel::kIcon), "") << "cleared";
    EXPECT_FALSE(Ext::GetVisiable(t, EquipFeatureCombinePanel::kIcon)) << "no empty square";
    panel = Click(11);
    EXPECT_TRUE(Ext::GetVisiable(t, EquipFeatureCombinePanel::kIcon)) << "a worn piece's icon";
    EXPECT_NE(Ext::GetSpriteName(t, EquipFeatureCombinePanel::kIcon), "");
    panel = Click(14);
    auto& base = *panel->Section(1000);
    // After a worn slot was shown again, the base line must say None, and the strengthening and
    // refine lines must be emptied, not left at the helm's values.
    EXPECT_EQ(Ext::GetText(base, 1), "None");
    EXPECT_EQ(Ext::GetText(base, 2), "");
    EXPECT_EQ(Ext::GetText(base, 3), "");
    Sent();
    panel->OnFunction(EquipFeatureCombinePanel::kTakeOff);
    EXPECT_TRUE(EquipRequests().empty()) << "nothing to take off";
    // The close plays the panel's closing group and hides it at its end.
    panel->OnBack();
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "still closing";
    // Ten frames are enough for the closing to reach its end; the interrupted closing below is
    // given at least as many.
    Frames(10);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Opened again, the opening group scales the panel up to its size.
    auto body = panel->transform().Find("Body");
    ASSERT_TRUE(body);
    Click(14);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    Frames(10);
    // The scale animates on the Body child and not on the panel's root, so that is where the full
    // size is checked.
    EXPECT_FLOAT_EQ(body->localScale().x, 1.f);
    // A slot click while it closes keeps it open.
    panel->OnBack();
    // One frame puts the closing under way without finishing it. The click then lands midway, and
    // the frames that follow outlast a normal closing, so an end still pending would have hidden
    // the panel by the time it is checked.
    Frames(1);
    Click(11);
    Frames(10);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "the closing's end is called off";
    EXPECT_FLOAT_EQ(body->localScale().x, 1.f);
}

TEST_F(EquipFeatureCombineTest, ASocketOpensTheSelectionAndTheChoiceInlays) {
    ASSERT_TRUE(OpenEquipment());
    auto* panel = Click(11);
    ASSERT_TRUE(panel);
    // The weapon slot as the panel shows it: its three sockets in the gem section.
    panel->Init(*Slot(10));
    ASSERT_TRUE(panel->SocketAt(1));
    // Sockets count from 0: the first holds a Ruby and the second is free, which the two presses
    // below depend on.
    EXPECT_EQ(Ext::GetText(*panel->SocketAt(0)->RefData(), GemIndexItem::kName), "[ffffff]Ruby");
    Sent();
    panel->SocketAt(1)->OnFunction();
    Frames(4);
    ASSERT_TRUE(panel->egsv) << "the selection loaded under the page";
    EXPECT_EQ(panel->egsv->gemSelects.size(), 2u);
    EXPECT_FALSE(panel->egsv->useItem);
    // Choosing a gem sends kind 9 with the gem's instance and the socket's index, followed by kind
    // 13. The request is not answered, so the bag and the sockets are unchanged when socket 0 is
    // pressed next.
    panel->egsv->ClickItem(*panel->egsv->gemSelects[0]);
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{9, 13}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 5202);
    EXPECT_EQ(sent[0]->get_Index(), 1);
    // The filled socket: its own row when the bag holds two of its level.
    panel->SocketAt(0)->OnFunction();
    Frames(2);
    EXPECT_TRUE(panel->egsv->gameObject().activeSelf());
    EXPECT_TRUE(panel->egsv->useItem);
    // The helm slot has no gems: its sockets show empty, not the weapon's Ruby, and the set's
    // line and icon go with them.
    panel->Init(*Slot(11));
    // The panel reuses its socket objects from slot to slot, so this is the one that held the
    // Ruby. Its gem must be dropped and its PartId must move on to 11, or it would still refer to
    // the weapon slot.
    auto& ruby = *panel->SocketAt(0);
    EXPECT_FALSE(ruby.gem) << "the weapon's gem stays behind";
    EXPECT_EQ(ruby.PartId, 11);
    EXPECT_EQ(Ext::GetText(*ruby.RefData(), GemIndexItem::kName), "");
    EXPECT_EQ(Ext::GetText(*panel->Section(1003), 1), "");
    EXPECT_EQ(Ext::GetSpriteName(*panel->Section(1003), 2), "");
    Sent();
    panel->egsv->Hide();
    Frames(1);
    EXPECT_TRUE(panel->egsv->gameObject().activeSelf()) << "the selection's closing plays";
    Frames(10);
    EXPECT_FALSE(panel->egsv->gameObject().activeSelf());
    ruby.OnFunction();
    Frames(2);
    ASSERT_TRUE(panel->egsv->gameObject().activeSelf());
    // The flag was true from the filled socket pressed earlier on the same selection view, so it
    // has to be set anew at each opening.
    EXPECT_FALSE(panel->egsv->useItem) << "no upgrade row for an empty socket";
    // Neither hiding the selection nor opening it for another socket may send an equipment
    // request.
    EXPECT_TRUE(EquipRequests().empty());
}

}  // namespace
}  // namespace qx::features::gear::test
