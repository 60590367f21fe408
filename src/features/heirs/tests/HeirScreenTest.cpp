// The heir screen 97301 over the built content: the child from the goto's message, the left
// panel, the tabs of group 36 with their right panels, previous and next in the store's order,
// the card-panel animation, and the basic, total and cultivation panels fed by answers 397.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "engine/Camera.h"
#include "features/heirs/children/ChildListView.h"
#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/ChildView.h"
#include "features/heirs/children/CultivatePanel.h"
#include "features/heirs/children/StarUpPanel.h"
#include "features/heirs/harem/HaremEntryView.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "network/GameEventConst.h"
#include "protocol/ChildrenAdvanceInfo.h"
#include "protocol/ChildrenCultureInfo.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/QX8_FamilyRequest.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/StudySkill.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "state/generals/GeneralMgr.h"
#include "testing/devserver/HeirsWorld.h"
#include "testing/devserver/WorldCalls.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/QXNavigation.h"
#include "ui/toolkit/utils/Utils.h"
#include "uirecords/UIHintItem.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

// The id goes in as the second constructor argument and only the integer value is set. Gains that
// carry text, a long value or nothing at all are built by hand in the total tab's test.
std::shared_ptr<msg::UpdateGeneralAttributeResponse> Gain(int32_t id, int32_t value) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(0, id);
    a->set_Attribute_value(value);
    return a;
}

// Progress stands at 3 of 10, which the cultivation panel shows as "3/10", with one gain of 120
// for attribute 1.
std::shared_ptr<msg::ChildrenCultureInfo> Culture(bool withState, const std::string& title = "") {
    auto c = std::make_shared<msg::ChildrenCultureInfo>(3, 10);
    c->set_AttrList(std::make_shared<AttributeList>(AttributeList{Gain(1, 120)}));
    // The state is left unset rather than set to 0. With it unset the panel offers the cultivation
    // button; with state 1 it offers the break-through button instead.
    if (withState) c->set_State(1);
    if (!title.empty()) c->set_Title(title);
    return c;
}

// Opens the screen by the same goto route the game's cards use and keeps the opened view, so the
// tests can press its keys, feed it answers and compare the requests it sent.
class HeirScreenTest : public HeirsFixture {
  protected:
    // Filled by OpenOn, or by a test that sends its own goto. Basic and Total give null while it
    // is empty, but PressTab dereferences it directly, so assert it first.
    Ref<ChildView> heir;

    // Opened as a card opens it: the goto template with the child's id.
    void OpenOn(int32_t id, int frames = 30) {
        // The template must contain "{0}", whose three characters are replaced by the id, so 71
        // lands where the placeholder stood. Without the placeholder find gives npos and replace
        // throws std::out_of_range.
        std::string cmd = ConstDict::Instance().Get(ChildCardItem::kGotoText);
        cmd.replace(cmd.find("{0}"), 3, std::to_string(id));
        GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
        heir = Opened<ChildView>(ChildView::SceneId, frames);
    }
    Ref<ChildBasicPanel> Basic() { return heir ? Find<ChildBasicPanel>(*heir) : nullptr; }
    Ref<ChildTotalShowPanel> Total() { return heir ? Find<ChildTotalShowPanel>(*heir) : nullptr; }
    // Finds the tab by its function id, not by its place in the row. FAIL ends only this helper,
    // so the calling test runs on and has to check for the panel itself.
    void PressTab(int32_t function) {
        for (const auto& tab : heir->uINavigationItems)
            if (tab && tab->Data && tab->Data->get_Id() == function) {
                // Switches through the view's own method and sends no touch; the test of the tab
                // marks goes through the toggle instead.
                heir->ShowSubComponent(*tab);
                Frames(10);
                return;
            }
        FAIL() << "no tab " << function;
    }
    // An answer of the basic kind for one child, with culture data but no star data. The child id
    // matters: the basic panel drops an answer that names a child other than the one it shows.
    static msg::QX8_ChildrenResponse Basics(int32_t child) {
        msg::QX8_ChildrenResponse r(kBasicData);
        r.set_Children_id(child);
        r.set_ChildrenCultureInfo(Culture(false));
        return r;
    }
};

TEST_F(HeirScreenTest, TheGotoBindsTheChildAndTheFirstTabAsksForItsData) {
    // The first child's name begins with what looks like a colour tag, for the name check further
    // down. The second number is the power the left panel shows.
    Store({{71, 500, "[ff0000]Ann"}, {72, 300}});
    OpenOn(71);
    ASSERT_TRUE(heir);
    ASSERT_TRUE(heir->Current());
    EXPECT_EQ(heir->Current()->get_General_id(), 71);
    auto left = heir->LeftPanel();
    ASSERT_TRUE(left);
    auto& t = *left->RefData();
    EXPECT_EQ(Text(t, ChildLeftPanel::kPower), "500");
    // The power reads with a caption on its left, on its line, clear of it.
    auto power = t.ProbeEngineElement<widgets::Label>(ChildLeftPanel::kPower);
    ASSERT_TRUE(power);
    const auto number = layouttest::TextBox(*power);
    // The middle height of the number. A caption counts as being on the same line when its box
    // spans this height, so the two boxes need not have equal tops or sizes.
    const float row = (number.y0 + number.y1) / 2;
    bool captioned = false;
    for (const auto& part : layouttest::ShownParts(left->gameObject())) {
        // Skips parts without a label and the number itself, which could otherwise be weighed as
        // its own caption.
        if (!part.label || part.go == &power->gameObject()) continue;
        const auto text = part.go->GetComponent<widgets::Label>()->processedText();
        // The caption must end at or before the number's left edge. Text with a digit in it is
        // refused, so another value standing to the left cannot pass for a caption.
        if (part.box.y0 < row && row < part.box.y1 && part.box.x1 <= number.x0 &&
            text.find_first_of("0123456789") == std::string::npos)
            captioned = true;
    }
    EXPECT_TRUE(captioned) << "a bare " << Text(t, ChildLeftPanel::kPower);
    // The bracketed part has to survive StripMarkup, so the label must hold it as plain text and
    // not as a live colour tag.
    EXPECT_EQ(widgets::StripMarkup(Text(t, ChildLeftPanel::kName)), "[ff0000]Ann")
        << "a typed name shows as typed";
    EXPECT_EQ(Text(t, ChildLeftPanel::kSkillDesc), "Does 901");
    auto card = Find<RecordingChildCard>(*left);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->GeneralId(), 71);
    // The first tab is the basic panel, which asks for the child's data.
    ASSERT_TRUE(Basic());
    // The whole list is compared, so a second request on opening, or one for child 72, fails here
    // as well.
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kBasicData, 71}}));
}

TEST_F(HeirScreenTest, TheChosenTabAloneShowsItsMark) {
    Store({{93, 100}});
    OpenOn(93);
    ASSERT_TRUE(heir);
    // Gives one entry for each marked tab: its function id followed by the name of its first mark.
    // Two marked tabs would give two entries, so comparing with a list of one also proves the
    // others are unmarked.
    const auto marked = [this] {
        std::vector<std::string> names;
        for (const auto& tab : heir->uINavigationItems)
            if (tab && tab->Data) {
                const auto shown = uitest::MarkedTabs(tab->gameObject());
                if (!shown.empty()) names.push_back(std::to_string(tab->Data->get_Id()) + shown[0]);
            }
        return names;
    };
    // With a single tab there would be nowhere for the mark to move.
    ASSERT_GE(heir->uINavigationItems.size(), 2u);
    const std::string first = std::to_string(heir->uINavigationItems[0]->Data->get_Id());
    // The mark is expected to bear the name of the first tab's object. The same name is used again
    // after the switch, so both tabs must name their mark alike.
    const std::string name = heir->uINavigationItems[0]->gameObject().name();
    EXPECT_EQ(marked(), std::vector<std::string>{first + name});
    for (const auto& tab : heir->uINavigationItems)
        if (tab && tab->Data && tab->Data->get_Id() == 973602)
            tab->gameObject().GetComponent<widgets::Toggle>()->OnTouchClick();
    Frames(10);
    EXPECT_EQ(marked(), std::vector<std::string>{"973602" + name});
}

// The heir screen and the harem entry stand on a back of their own that fills the screen, the
// design's width or wider.
// The caption a half-length portrait id is drawn with: the art's own pictures and the dev
// generals' (the heirs among them).
std::map<int32_t, std::string> HalfImageCaptions() {
    std::map<int32_t, std::string> out;
    const std::string art = std::string(QX_CONTENT_SOURCE_DIR) + "/art/";
    std::ifstream textures(art + "textures.json");
    // Parsing with exceptions off turns a file that cannot be opened or read into a discarded
    // value. That source is then passed over, and its ids end up as "(no picture)" in the test
    // below.
    const auto pictures = nlohmann::json::parse(textures, nullptr, false);
    if (!pictures.is_discarded())
        for (const auto& t : pictures.value("textures", nlohmann::json::array())) {
            const std::string file = t.value("file", "");
            // The prefix is ten characters long, so the digits start at offset 10 and atoi stops
            // at the first character after them: "halfimage-12.png" would give 12.
            if (file.rfind("halfimage-", 0) == 0)
                out.emplace(std::atoi(file.c_str() + 10), t.value("label", ""));
        }
    std::ifstream generals(art + "lists/generals.json");
    const auto rows = nlohmann::json::parse(generals, nullptr, false);
    if (!rows.is_discarded())
        for (const auto& r : rows.value("rows", nlohmann::json::array()))
            out.emplace(r.value("id", 0), r.value("name", ""));
    return out;
}

// The entry's two pictures are the player's own consort and heir, as the lists behind them
// name them, not generals of his army.
TEST_F(HeirScreenTest, TheEntrysPicturesShowThePlayersOwnConsortAndHeir) {
    // The same world object both serves the client and answers the direct question further down,
    // so the two sides compare the same player's records.
    devserver::HeirsWorld world;
    loader->Add(HaremEntryView::SceneId, uitest::ContentTemplate(HaremEntryView::SceneId));
    auto entry = Open<HaremEntryView>(HaremEntryView::SceneId);
    ASSERT_TRUE(entry);
    // Forgets what opening the entry loaded, so that only the portraits asked for once the
    // player's data has arrived are counted.
    loader->requests.clear();
    Serve(world, "Captain");
    Frames(5);
    // Kept in the order of the requests, which the checks below rely on: the consort's portrait
    // comes first and the heir's second.
    std::vector<int32_t> portraits;
    for (const auto& [id, type] : loader->requests)
        if (type == QXLResType::TextureRoleHalfImage) portraits.push_back(id);
    ASSERT_EQ(portraits.size(), 2u);
    // Who the world says the player's first won consort and first heir are.
    devserver::WorldRecords got;
    ASSERT_TRUE(devserver::AskWorld(world, "Captain", devserver::HeirsWorld::kFamilyRequest,
                                    msg::QX8_FamilyRequest(devserver::HeirsWorld::kConcubines),
                                    got));
    auto consorts =
        devserver::FindRecord<msg::QX8_FamilyResponse>(got, devserver::HeirsWorld::kFamilyResponse);
    ASSERT_TRUE(consorts && consorts->get_BelleDataList());
    std::string consort;
    // A state other than 0 marks a consort as won. The test on the empty string keeps the first
    // name found, and a won consort without a name would let the next one take the place.
    for (const auto& b : *consorts->get_BelleDataList())
        if (b && b->get_State() != 0 && consort.empty()) consort = b->get_Name().value_or("");
    const auto captions = HalfImageCaptions();
    auto caption = [&](int32_t id) {
        auto it = captions.find(id);
        return it == captions.end() ? std::string("(no picture)") : it->second;
    };
    EXPECT_EQ(caption(portraits[0]), consort);
    // The heir is taken from the client's own store, while the consort was asked from the world.
    // The first child in the store's order is the one the entry should picture.
    const auto heirs = GeneralMgr::Instance().GetGenerals(kChildType);
    ASSERT_FALSE(heirs.empty());
    EXPECT_EQ(caption(portraits[1]), heirs.front()->get_Name().value_or(""));
}

TEST_F(HeirScreenTest, TheHeirScreenAndTheEntryFillWideScreensWithTheirBack) {
    Store({{93, 100}});
    loader->Add(HaremEntryView::SceneId, uitest::ContentTemplate(HaremEntryView::SceneId));
    // The same height at two widths. At 1600 a back made only for 1280 would leave 320 units
    // uncovered.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetResolution(w, h);
        OpenOn(93);
        ASSERT_TRUE(heir);
        EXPECT_EQ(layouttest::ShortOfScreen(heir->gameObject(), "Back"), "");
        auto entry = Open<HaremEntryView>(HaremEntryView::SceneId);
        ASSERT_TRUE(entry);
        EXPECT_EQ(layouttest::ShortOfScreen(entry->gameObject(), "Back"), "");
        // Clears both screens, so the next pass opens them anew at its own resolution.
        Stack().ClearAll();
        Frames(3);
    }
    // The resolution does not belong to this test's objects, so it is put back to 1280x720 for
    // whatever runs next.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(HeirScreenTest, AMessageThatIsNoKnownChildBindsNothing) {
    Store({{73, 100}});
    // "abc" is no number at all, while "999" is a proper number that no stored child has. Both
    // must leave the screen open with no child bound.
    for (const char* msg : {"abc", "999"}) {
        GotoRunner::Goto(std::string(R"({"Items":[{"Sid":97301,"Msg":")") + msg + R"("}]})",
                         GotoSource::Config, nullptr);
        heir = Opened<ChildView>(ChildView::SceneId, 10);
        ASSERT_TRUE(heir);
        EXPECT_FALSE(heir->Current()) << msg;
        // Stepping needs a current child to step from. Without one the key must neither bind child
        // 73, which is in the store, nor send a request.
        heir->OnFunction(ChildView::kNextCode);
        EXPECT_FALSE(heir->Current());
        EXPECT_TRUE(ChildrenRequests().empty());
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(HeirScreenTest, PreviousAndNextWrapInTheStoresOrder) {
    // The powers do not rise with the ids, so stepping by ascending power would go from 81 to 83
    // and fail.
    Store({{81, 100}, {82, 900}, {83, 500}});
    OpenOn(81);
    ASSERT_TRUE(heir && Basic());
    // Drops the request the opening sent, which would otherwise appear in the first step's list.
    feed::DropRequests();
    struct Step {
        int32_t code, expected;
    };
    // Starting on 81, previous wraps round to 83, next wraps back to 81, and two more go on to 82
    // and 83.
    for (const Step& s : {Step{ChildView::kPrevCode, 83}, Step{ChildView::kNextCode, 81},
                          Step{ChildView::kNextCode, 82}, Step{ChildView::kNextCode, 83}}) {
        heir->OnFunction(s.code);
        Frames(3);
        EXPECT_EQ(heir->Current()->get_General_id(), s.expected);
        EXPECT_EQ(heir->LeftPanel()->Current()->get_General_id(), s.expected);
        // Each pass expects just its own request, so reading the requests also has to leave none
        // behind for the next pass.
        EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kBasicData, s.expected}}));
    }
}

TEST_F(HeirScreenTest, OneChildStepsOntoItself) {
    Store({{85, 100}});
    OpenOn(85);
    ASSERT_TRUE(heir && Basic());
    feed::DropRequests();
    // With one child both directions wrap onto the same one. The step is not skipped: each press
    // binds the child again and asks for its data, hence two equal requests.
    heir->OnFunction(ChildView::kNextCode);
    heir->OnFunction(ChildView::kPrevCode);
    EXPECT_EQ(heir->Current()->get_General_id(), 85);
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kBasicData, 85}, {kBasicData, 85}}));
}

TEST_F(HeirScreenTest, TheTotalTabAsksKindSevenAndListsOnlyThatKind) {
    Store({{91, 100}});
    OpenOn(91);
    ASSERT_TRUE(heir);
    feed::DropRequests();
    PressTab(973602);
    auto total = Total();
    ASSERT_TRUE(total);
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kTotalAttributes, 91}}));
    // No answer has been fed yet, so the level and the clan have to come from the child's stored
    // record and not from the totals.
    EXPECT_EQ(Text(*total->RefData(), ChildTotalShowPanel::kLevel), "5");
    EXPECT_EQ(Text(*total->RefData(), ChildTotalShowPanel::kClan), "Wei");

    // This answer does carry a gain, so the empty list below shows that it was refused for its
    // kind and not for want of data.
    msg::QX8_ChildrenResponse other(kBasicData);
    other.set_AttrList(std::make_shared<AttributeList>(AttributeList{Gain(1, 5)}));
    Answer(kChildrenResponse, other);
    EXPECT_TRUE(total->attributeLabelItems.empty());

    msg::QX8_ChildrenResponse mine(kTotalAttributes);
    // The four rows cover the forms a gain can take: an integer, a text, nothing set, and a long
    // value.
    auto text = std::make_shared<msg::UpdateGeneralAttributeResponse>(0, 2);
    text->set_Attribute_str("5%");
    auto none = std::make_shared<msg::UpdateGeneralAttributeResponse>(0, 3);
    auto big = std::make_shared<msg::UpdateGeneralAttributeResponse>(0, 4);
    big->set_Attribute_value_long(123456);
    mine.set_AttrList(std::make_shared<AttributeList>(AttributeList{Gain(1, 40), text, none, big}));
    Answer(kChildrenResponse, mine);
    ASSERT_EQ(total->attributeLabelItems.size(), 4u);
    std::vector<std::string> values;
    // Element 3 of a row holds the value; element 1 holds the name, as the cultivation panel's
    // test reads it.
    for (const auto& row : total->attributeLabelItems) values.push_back(Text(*row->RefData(), 3));
    EXPECT_EQ(values[0], "+40");
    EXPECT_EQ(values[1], "+5%");
    // A gain without a value keeps its row but shows an empty text, not a lone plus sign.
    EXPECT_EQ(values[2], "");
    // Compared through the same formatting helper, with 123456 above the 99999 passed to it, so
    // the check follows the helper's format and only adds the plus sign.
    EXPECT_EQ(values[3], "+" + Utils::GetValString(123456, 99999));
}

TEST_F(HeirScreenTest, TheBasicAnswerFillsTheCultivationPanelAndItsKeys) {
    // Three slots, of which the cultivation panel lists the last two. The one at position 0,
    // holding skill 901, is left out, so widget 0 stands for position 1 and widget 1 for position
    // 2.
    Store({{101, 100, "", {{901, true, 0}, {0, true, 1}, {0, false, 2, 30}}}});
    OpenOn(101);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    feed::DropRequests();
    auto& bt = *basic->RefData();
    EXPECT_FALSE(Shown(bt, ChildBasicPanel::kCultivate)) << "hidden until the first answer";
    basic->OnFunction(ChildBasicPanel::kCultivateCode);
    EXPECT_FALSE(Shown(bt, ChildBasicPanel::kCultivate)) << "keys wait for the first answer";

    Answer(kChildrenResponse, Basics(101));
    EXPECT_TRUE(Shown(bt, ChildBasicPanel::kCultivate)) << "kind 0 presses the default tab";
    auto cult = basic->Cultivate();
    ASSERT_TRUE(cult);
    auto& ct = *cult->RefData();
    EXPECT_EQ(Text(ct, ChildCultivatePanel::kProgress), "3/10");
    // The gains read "name" and the bare value, unlike the totals' "name:" / "+value".
    ASSERT_EQ(cult->attributeLabelItems.size(), 1u);
    EXPECT_EQ(Text(*cult->attributeLabelItems[0]->RefData(), 1), Utils::GetAttributeName(1));
    EXPECT_EQ(Text(*cult->attributeLabelItems[0]->RefData(), 3), "120");
    EXPECT_TRUE(Shown(ct, ChildCultivatePanel::kCultivateButton));
    EXPECT_FALSE(Shown(ct, ChildCultivatePanel::kBreakButton));
    ASSERT_EQ(cult->_childSkills.size(), 2u);
    // Slot 1 open, slot 2 locked.
    auto& open = *cult->_childSkills[0]->RefData();
    EXPECT_TRUE(Shown(open, ChildSkillItem::kOpenMark));
    EXPECT_FALSE(Shown(open, ChildSkillItem::kLock));
    auto& locked = *cult->_childSkills[1]->RefData();
    EXPECT_TRUE(Shown(locked, ChildSkillItem::kLock));
    EXPECT_FALSE(Shown(locked, ChildSkillItem::kTypeName)) << "a typed locked slot hides its type";
    auto all = ct.GetEngineElement<QXUIEventTrigger>(ChildCultivatePanel::kAbilitiesButton, false);
    ASSERT_TRUE(all);
    // Both listed slots have skill id 0. The filled slot at position 0 does not count for this
    // button.
    EXPECT_EQ(all->State(), QXUITriggerState::ShowButDisable) << "no filled slot";
    // A button that refuses presses shows it: its caption is its trigger's own element, so the
    // trigger greys it (the cultivation, break-through and star buttons lock the same way).
    auto star = basic->StarUp();
    ASSERT_TRUE(star);
    for (const auto& [table, id] : {std::pair{&ct, ChildCultivatePanel::kCultivateButton},
                                    std::pair{&ct, ChildCultivatePanel::kBreakButton},
                                    std::pair{&ct, ChildCultivatePanel::kAbilitiesButton},
                                    std::pair{star->RefData().Get(), ChildUpStarPanel::kButton}}) {
        auto trigger = table->GetEngineElement<QXUIEventTrigger>(id, false);
        ASSERT_TRUE(trigger && trigger->RefData()) << id;
        EXPECT_TRUE(
            trigger->RefData()->GetEngineElement<widgets::Label>(QXUIEventTrigger::kLabel, false))
            << id;
    }
    auto caption =
        all->RefData()->GetEngineElement<widgets::Label>(QXUIEventTrigger::kLabel, false);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->effectStyle, widgets::Effect::Outline) << "drawn grey";

    // The same key sends a different request depending on the culture state last received: plain
    // cultivation here with the state unset, break-through further down once state 1 has come.
    cult->OnFunction(ChildCultivatePanel::kSendCode);
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kCultivate, 101}}));

    // The tab of the sub-panel on show stands greyed as chosen; the other one takes presses.
    auto tabState = [&bt](int32_t id) {
        auto trigger = bt.GetEngineElement<QXUIEventTrigger>(id, false);
        // A trigger that is not there reads as Hide, which none of the checks expect, so it fails
        // them without a null access.
        return trigger ? trigger->State() : QXUITriggerState::Hide;
    };
    EXPECT_EQ(tabState(ChildBasicPanel::kDefaultTrigger), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(tabState(ChildBasicPanel::kStarUpTrigger), QXUITriggerState::Normal);
    basic->OnFunction(ChildBasicPanel::kStarUpCode);
    EXPECT_FALSE(Shown(bt, ChildBasicPanel::kCultivate));
    EXPECT_TRUE(Shown(bt, ChildBasicPanel::kStarUp));
    EXPECT_EQ(tabState(ChildBasicPanel::kDefaultTrigger), QXUITriggerState::Normal);
    EXPECT_EQ(tabState(ChildBasicPanel::kStarUpTrigger), QXUITriggerState::ShowButDisable);
    // A later answer of another kind leaves the shown sub-panel.
    msg::QX8_ChildrenResponse later(kCultivate);
    later.set_Children_id(101);
    later.set_ChildrenCultureInfo(Culture(true, "Needs level 20"));
    Answer(kChildrenResponse, later);
    EXPECT_TRUE(Shown(bt, ChildBasicPanel::kStarUp));
    EXPECT_FALSE(Shown(ct, ChildCultivatePanel::kCultivateButton));
    EXPECT_TRUE(Shown(ct, ChildCultivatePanel::kBreakButton));
    EXPECT_EQ(Text(ct, ChildCultivatePanel::kTitle), "Needs level 20");
    cult->OnFunction(ChildCultivatePanel::kSendCode);
    EXPECT_EQ(ChildrenRequests(), (std::vector<ChildrenSent>{{kCultivateBreak, 101}}));
    // The next basic answer (another child, a new show) still presses the greyed default tab.
    basic->OnFunction(ChildBasicPanel::kCultivateCode);
    Answer(kChildrenResponse, Basics(101));
    EXPECT_TRUE(Shown(bt, ChildBasicPanel::kCultivate));
    basic->OnFunction(ChildBasicPanel::kStarUpCode);
    Answer(kChildrenResponse, Basics(101));
    EXPECT_TRUE(Shown(bt, ChildBasicPanel::kCultivate));
    EXPECT_FALSE(Shown(bt, ChildBasicPanel::kStarUp));
}

TEST_F(HeirScreenTest, AnAnswerAboutAnotherChildLeavesThePanel) {
    // Child 112 is a real child in the store, so its answer is turned away because the screen
    // shows 111, not because the id is unknown.
    Store({{111, 100}, {112, 50}});
    OpenOn(111);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Basics(112));
    EXPECT_FALSE(basic->Answered());
    EXPECT_FALSE(Shown(*basic->RefData(), ChildBasicPanel::kCultivate));
}

TEST_F(HeirScreenTest, TheAllAbilitiesScreenListsOnlyTheSlotsShown) {
    Store({{161, 100, "", {{901, true, 0}, {5001, true, 1}, {5002, true, 1}}}});
    OpenOn(161);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Basics(161));
    auto cult = basic->Cultivate();
    ASSERT_TRUE(cult && cult->_childSkills.size() == 2u && cult->Current());
    // The child loses a slot: the second widget is hidden, not removed.
    auto& skills = *cult->Current()->get_ListResponse();
    skills.pop_back();
    cult->UpdateData();
    Frames(2);
    ASSERT_EQ(cult->_childSkills.size(), 2u);
    // Widgets are kept for reuse and only switched off, so the size of the list alone does not
    // tell how many slots are on show.
    ASSERT_FALSE(cult->_childSkills[1]->gameObject().activeSelf());
    cult->OnFunction(ChildCultivatePanel::kAllAbilitiesCode);
    auto all = Opened<ChildAllAbilityView>(ChildAllAbilityView::SceneId);
    ASSERT_TRUE(all);
    std::vector<int32_t> shown;
    for (const auto& row : all->childSkillPreviewItems)
        if (row->gameObject().activeSelf()) shown.push_back(row->Index);
    // Position 1 is all that remains: position 0 was never listed, and position 2 was the one
    // removed.
    EXPECT_EQ(shown, (std::vector<int32_t>{1}));
}

// The all-abilities list opens over the heir screen: a shade takes the touches of the whole
// stage and its rows stand on a back of their own, not over the panel's texts (it read as a
// press that changed nothing but a muddle of words).
TEST_F(HeirScreenTest, TheAllAbilitiesScreenHidesTheHeirScreenBehindIt) {
    Store({{181, 100, "", {{5001, true, 1}, {5002, true, 1}}}});
    OpenOn(181);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Basics(181));
    auto cult = basic->Cultivate();
    ASSERT_TRUE(cult);
    cult->OnFunction(ChildCultivatePanel::kAllAbilitiesCode);
    auto all = Opened<ChildAllAbilityView>(ChildAllAbilityView::SceneId);
    ASSERT_TRUE(all);
    Frames(5);
    const auto shown = webdisplay::CaptureView();
    // The captured rectangles are measured from the middle of the stage, so a full cover at
    // 1280x720 runs from -640 to 640 and from -360 to 360.
    const float w = static_cast<float>(engine::Screen::width()) / 2,
                h = static_cast<float>(engine::Screen::height()) / 2;
    // The ids of the list's own objects, gathered down its whole tree. The heir screen is in the
    // same capture, and a wide back of its own must not count as the list's shade.
    std::set<int> own;
    // A std::function, since the lambda calls itself for the children.
    std::function<void(const engine::Transform&)> collect = [&](const engine::Transform& t) {
        own.insert(t.gameObject().GetInstanceID());
        for (int i = 0; i < t.childCount(); ++i) collect(*t.GetChild(i));
    };
    collect(all->transform());
    bool shade = false;
    // The shade must belong to the list, take touches and reach past or up to all four edges of
    // the stage.
    for (const auto& n : shown.nodes)
        if (own.count(n.id) && n.collider == 1 && n.box && n.rect.x0 <= -w && n.rect.x1 >= w &&
            n.rect.y0 <= -h && n.rect.y1 >= h)
            shade = true;
    EXPECT_TRUE(shade) << "a stage-wide shade of the list's own";
    webdisplay::CheckOptions options;
    options.screen = "6091301";
    std::vector<std::string> faults;
    // Only the three kinds of finding that tell of overlapping or covered parts are held against
    // the screen; findings of other kinds are passed over.
    for (const auto& f : webdisplay::CheckScreen(shown, options))
        if (f.kind == "shows through" || f.kind == "label over label" || f.kind == "covered")
            faults.push_back(f.Line());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(HeirScreenTest, TheAllAbilitiesScreenAsksNoPictureForAnEmptySlot) {
    // A filled slot and an open one: only the first names an icon.
    Store({{171, 100, "", {{5001, true, 1}, {0, true, 1}}}});
    OpenOn(171);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Basics(171));
    auto cult = basic->Cultivate();
    ASSERT_TRUE(cult);
    cult->OnFunction(ChildCultivatePanel::kAllAbilitiesCode);
    auto all = Opened<ChildAllAbilityView>(ChildAllAbilityView::SceneId);
    ASSERT_TRUE(all);
    ASSERT_FALSE(all->childSkillPreviewItems.empty());
    Frames(5);
    // The request log is not cleared in this test, so pictures asked for while the heir screen
    // opened are held to the same rule.
    for (const auto& [id, type] : loader->requests)
        EXPECT_FALSE(type == QXLResType::TextureUIImage && id == 0) << "a picture no record named";
}

TEST_F(HeirScreenTest, StudiedAbilitiesDropTheirSlotPart) {
    Store({{121, 100}});
    OpenOn(121);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    msg::QX8_ChildrenResponse r(kBasicData);
    auto dict = std::make_shared<SkillDict>();
    (*dict)[7] = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3000123, 1000005, 42});
    r.set_GeneralSkillList(dict);
    r.set_ConditionJson(R"({"level":3})");
    Answer(kChildrenResponse, r);
    ASSERT_TRUE(basic->skillDict->contains(7));
    EXPECT_EQ(*(*basic->skillDict)[7], (std::vector<int32_t>{123, 5, 42}));
    // The condition is kept as the text that came, not in a parsed form.
    EXPECT_EQ(basic->limitJson, R"({"level":3})");
}

TEST_F(HeirScreenTest, ChangedSlotsPlayTheirTweenOnTheNextBuildAndOnlyForThisChild) {
    Store({{131, 100, "", {{901, true, 0}, {0, true, 1}, {5002, true, 1}}}});
    OpenOn(131);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Basics(131));
    auto cult = basic->Cultivate();
    ASSERT_TRUE(cult && cult->_childSkills.size() == 2u);
    auto tween = [&](size_t k) {
        // Takes the widget's index, which is one less than the slot's position: tween(1) belongs
        // to the slot at position 2.
        return cult->_childSkills[k]->RefData()->GetEngineElement<widgets::Tweener>(
            ChildSkillItem::kScaleTween, false);
    };
    ASSERT_TRUE(tween(1));
    // The event's values are the general's id followed by the list of changed positions, in that
    // order.
    auto raise = [](int32_t general, std::vector<int32_t> positions) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::GENERAL_SKILL_CHANGE,
            std::make_shared<InputEventParam>(std::vector<std::any>{general, positions}));
    };
    // The foreign change comes first, while the tween is still off. After the matching change the
    // tween is on, and this check could no longer tell the two apart.
    raise(999, {2});
    cult->UpdateData();
    Frames(2);
    EXPECT_FALSE(tween(1)->enabled()) << "another general's change";
    // Position 0 has no widget in the panel, so it must do no harm in the list, while position 2
    // starts the tween of the second widget.
    raise(131, {0, 2});
    cult->UpdateData();
    Frames(2);
    EXPECT_TRUE(tween(1)->enabled()) << "slot 2 changed";
    // The build uses up the noted positions, so a later rebuild does not play the same tween
    // again.
    EXPECT_FALSE(cult->changeIndexs);
}

TEST_F(HeirScreenTest, ALockedSlotHintsItsLevelAndAnOpenOneOpensTheStudy) {
    Store({{141, 100, "", {{901, true, 0}, {0, true, 1}, {0, false, 1, 35}}}});
    OpenOn(141);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Basics(141));
    auto cult = basic->Cultivate();
    ASSERT_TRUE(cult && cult->_childSkills.size() == 2u);
    HintLog log;
    const auto& hints = log.hints;
    // From here the log holds only what the two presses load, so the counts of the study screen
    // start from zero.
    loader->requests.clear();
    // The slot opens at level 35, so the press gives the hint with that level and loads no study
    // screen.
    cult->_childSkills[1]->OnFunction(0);
    Frames(3);
    EXPECT_EQ(hints, (std::vector<std::string>{"Opens at level 35"}));
    EXPECT_EQ(loader->Count(IChildStudyView::SceneId), 0);
    cult->_childSkills[0]->OnFunction(0);
    Frames(3);
    EXPECT_EQ(loader->Count(IChildStudyView::SceneId), 1);
}

TEST_F(HeirScreenTest, TheCardAnimationBeforeAnyPanelPlaysTheFirstPanelsEntryOnce) {
    Store({{151, 100}});
    GotoRunner::Goto(R"({"Items":[{"Sid":97301,"Msg":"151","functionId":973601}]})",
                     GotoSource::Config, nullptr);
    // No frames are run, so the event can reach the view before its right panel exists. The branch
    // below is skipped if the panel is already there.
    heir = Opened<ChildView>(ChildView::SceneId, 0);
    ASSERT_TRUE(heir);
    if (!heir->CurrentRightPanel()) {
        GameEventManager::Instance().Dispatch(GameEventConst::CHILD_CARD_PANEL_ANIMATION);
        EXPECT_TRUE(heir->NeedPlayAnimation());
    }
    Frames(30);
    ASSERT_TRUE(heir->CurrentRightPanel());
    // Once the first panel has appeared the waiting flag is used up, so the entry is played a
    // single time.
    EXPECT_FALSE(heir->NeedPlayAnimation());
    GameEventManager::Instance().Dispatch(GameEventConst::CHILD_CARD_PANEL_ANIMATION);
    EXPECT_FALSE(heir->NeedPlayAnimation()) << "a panel is there: nothing waits";
}

}  // namespace
}  // namespace qx::features::heirs::test

namespace qx::features::heirs::test {
namespace {

// Notes the extra values of each dialog as it is added, in order, so a test can check which views
// were queued and with which arguments.
struct DialogLog final : IDialogMonitor {
    std::vector<std::vector<std::any>> opened;
    void OnAppendDialog(const QXDialogItem& item) override { opened.push_back(item.extra); }
};

// Each pair in specials is an ability's id and its state, 1 for unlocked and 0 for locked. Equal
// values for star and next describe the highest star.
std::shared_ptr<msg::ChildrenAdvanceInfo> Advance(
    int32_t star, int32_t next, std::vector<std::pair<int32_t, int8_t>> specials) {
    auto a = std::make_shared<msg::ChildrenAdvanceInfo>(star, next);
    auto list = std::make_shared<std::vector<StudySkillRecord>>();
    for (const auto& [id, state] : specials) {
        auto s = std::make_shared<smsg::StudySkill>();
        s->set_Skill_id(id);
        s->set_State(state);
        list->push_back(s);
    }
    a->set_Special_addStr(list);
    return a;
}

class StarUpTest : public HeirScreenTest {
  protected:
    // Held as a member because the same pointer has to be given to Regist and later to Unregist.
    std::shared_ptr<DialogLog> log = std::make_shared<DialogLog>();
    void SetUp() override {
        HeirScreenTest::SetUp();
        DialogMgr::Instance().Regist(log);
    }
    void TearDown() override {
        // Taken off before the base fixture is torn down, the reverse of the order in SetUp, so
        // dialogs touched by that teardown are not logged.
        DialogMgr::Instance().Unregist(log);
        HeirScreenTest::TearDown();
    }
    static msg::QX8_ChildrenResponse Stars(int8_t kind, int32_t child,
                                           std::shared_ptr<msg::ChildrenAdvanceInfo> a) {
        msg::QX8_ChildrenResponse r(kind);
        r.set_Children_id(child);
        r.set_ChildrenAdvanceInfo(std::move(a));
        return r;
    }
};

TEST_F(StarUpTest, ARisingStarQueuesTheResultAndFliesTheFirstLockedAbilityItUnlocked) {
    Store({{161, 100}, {162, 50}});
    OpenOn(161);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    // The first info only sets the starting point of three stars. With nothing earlier to compare
    // it to, it must not count as a rise.
    Answer(kChildrenResponse, Stars(kBasicData, 161, Advance(3, 4, {{1, 1}, {2, 0}, {3, 0}})));
    auto star = basic->StarUp();
    ASSERT_TRUE(star && star->childUpStarAbilityItems.size() == 3u);
    EXPECT_TRUE(log->opened.empty()) << "the first info raises nothing";
    EXPECT_TRUE(Shown(*star->RefData(), ChildUpStarPanel::kButton));
    star->OnFunction(ChildUpStarPanel::kStarUpCode);
    // Only the last request is compared, because the one sent on opening was not dropped in this
    // test.
    EXPECT_EQ(ChildrenRequests().back(), (ChildrenSent{kStarUp, 161}));

    // The star goes from 3 to 4 and ability 2 turns from locked to unlocked. Ability 1 was open
    // before and ability 3 stays locked, so the flight belongs to ability 2 alone.
    Answer(kChildrenResponse, Stars(kStarUp, 161, Advance(4, 5, {{1, 1}, {2, 1}, {3, 0}})));
    ASSERT_EQ(log->opened.size(), 2u);
    // The result comes first with the view's id, the new star 4 and the old star 3, and the flight
    // is queued behind it. any_cast throws unless each value was stored as exactly int32_t.
    EXPECT_EQ(std::any_cast<int32_t>(log->opened[0][0]), ChildUpStarPanel::kResultView);
    EXPECT_EQ(std::any_cast<int32_t>(log->opened[0][1]), 4);
    EXPECT_EQ(std::any_cast<int32_t>(log->opened[0][2]), 3);
    EXPECT_EQ(std::any_cast<int32_t>(log->opened[1][0]), ChildUpStarPanel::kFlightView);
    auto flown = star->childUpStarAbilityItems[1];
    EXPECT_TRUE(flown->Grey()) << "grey until the flight reveals it";
    // Called by hand here; it is what lifts the grey from the ability that has been unlocked.
    flown->Refresh();
    EXPECT_FALSE(flown->Grey());

    // The highest star hides the button and the cost.
    Answer(kChildrenResponse, Stars(kStarUp, 161, Advance(5, 5, {{1, 1}, {2, 1}, {3, 1}})));
    EXPECT_FALSE(Shown(*star->RefData(), ChildUpStarPanel::kButton));
    EXPECT_TRUE(Shown(*star->RefData(), ChildUpStarPanel::kTopBlock));
}

TEST_F(StarUpTest, AnotherChildsHigherStarRaisesNoResult) {
    Store({{171, 100}, {172, 50}});
    OpenOn(171);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    Answer(kChildrenResponse, Stars(kBasicData, 171, Advance(1, 2, {})));
    heir->OnFunction(ChildView::kNextCode);
    Frames(3);
    // From 1 to 4 would look like a rise if the panel kept the star of child 171 after stepping on
    // to 172. It must start afresh for each child.
    Answer(kChildrenResponse, Stars(kBasicData, 172, Advance(4, 5, {})));
    EXPECT_TRUE(log->opened.empty());
    // A repeated answer does not rise either.
    Answer(kChildrenResponse, Stars(kStarUp, 172, Advance(4, 5, {})));
    EXPECT_TRUE(log->opened.empty());
}

// Key 100 lists every special ability; an ability's tap opens its detail. A locked one names
// the star level that unlocks it (three lit stars of tier one for star 3) and keeps its mark.
TEST_F(StarUpTest, KeyHundredListsTheAbilitiesAndATappedAbilityOpensItsDetail) {
    Store({{161, 100}});
    OpenOn(161);
    auto basic = Basic();
    ASSERT_TRUE(basic);
    auto star = basic->StarUp();
    ASSERT_TRUE(star);
    // Before any info the key opens nothing.
    star->OnFunction(ChildUpStarPanel::kAllCode);
    Frames(10);
    EXPECT_FALSE(
        SceneMgr::Instance().Get<ChildUpStarAllAbilityView>(ChildUpStarAllAbilityView::SceneId));

    auto info = Advance(2, 3, {{1, 1}, {2, 0}});
    // The list holds shared pointers, so the details are written into the very records the answer
    // will carry. Ability 1 is open and asks for star 1; ability 2 is locked and asks for star 3.
    for (const auto& s : *info->get_Special_addStr()) {
        s->set_Skill_name("Gift " + std::to_string(s->get_Skill_id()));
        s->set_Desc(std::string("stands firm"));
        s->set_StarLvl(s->get_Skill_id() == 1 ? 1 : 3);
        s->set_Skill_icon(9500 + s->get_Skill_id());
    }
    Answer(kChildrenResponse, Stars(kBasicData, 161, info));
    star->OnFunction(ChildUpStarPanel::kAllCode);
    Frames(10);
    auto all =
        SceneMgr::Instance().Get<ChildUpStarAllAbilityView>(ChildUpStarAllAbilityView::SceneId);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->rows.size(), 2u);
    // Reads five sprites with consecutive element ids. A sprite that is not found is left out, so
    // the list comes up short and the comparison with five names fails.
    auto spritesOf = [](IQXRefData& t, int32_t first) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < 5; ++i)
            if (auto s = t.GetEngineElement<widgets::Sprite>(first + i, false))
                out.push_back(s->spriteName());
        return out;
    };
    // Star 3 lights the first three sprites; the last two keep the name "0".
    const std::vector<std::string> star3{"9150", "9150", "9150", "0", "0"};
    struct Row {
        std::string text;
        engine::Color colour;
    };
    // An unlocked ability reads in white and a locked one in red.
    const Row rows[] = {{"Gift 1:stands firm", engine::Color(1, 1, 1, 1)},
                        {"Gift 2:stands firm", engine::Color(1, 0, 0, 1)}};
    for (size_t i = 0; i < 2; ++i) {
        auto& t = *all->rows[i]->RefData();
        EXPECT_EQ(Ext::GetText(t, ChildUpStarAllAbilityItem::kText), rows[i].text);
        auto label = t.GetEngineElement<widgets::Label>(ChildUpStarAllAbilityItem::kText, false);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->color(), rows[i].colour);
    }
    EXPECT_EQ(spritesOf(*all->rows[1]->RefData(), ChildUpStarAllAbilityItem::kStars), star3);
    all->OnClose();
    Frames(10);

    // The detail of each: locked, then unlocked.
    struct Detail {
        size_t ability;
        bool locked;
        std::vector<std::string> stars;
    };
    // The detail shows lit stars only while the ability is locked. Ability 1 is open, so its five
    // sprites all read "0" although it has a star level of 1.
    for (const Detail& d :
         {Detail{1, true, star3}, Detail{0, false, std::vector<std::string>(5, "0")}}) {
        star->childUpStarAbilityItems[d.ability]->OnFunction(0);
        Frames(10);
        auto detail =
            SceneMgr::Instance().Get<ChildAbilityDetailView>(ChildAbilityDetailView::SceneId);
        ASSERT_TRUE(detail);
        auto& t = *detail->RefData();
        // The index counts from 0 and the skill ids from 1, so index 1 is "Gift 2".
        EXPECT_EQ(Ext::GetText(t, ChildAbilityDetailView::kName),
                  "Gift " + std::to_string(d.ability + 1));
        EXPECT_EQ(Ext::GetText(t, ChildAbilityDetailView::kDesc), "stands firm");
        EXPECT_EQ(Shown(t, ChildAbilityDetailView::kLocked), d.locked);
        EXPECT_EQ(spritesOf(t, ChildAbilityDetailView::kStars), d.stars);
        // Closed before the next tap, so that the next lookup by scene id does not find this
        // ability's detail.
        detail->OnClose();
        Frames(10);
    }
}

}  // namespace
}  // namespace qx::features::heirs::test
