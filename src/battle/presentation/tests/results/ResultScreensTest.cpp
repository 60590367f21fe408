// The result screens from their content templates, opened through the screen stack with records
// built here, pressed through simulated input, checked on the screen dump and what was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/tests/FirstFight.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/field/FightFieldSeams.h"
#include "battle/presentation/results/FightResultView.h"
#include "battle/presentation/results/QXFightResultCountPage.h"
#include "battle/presentation/results/QXFightResultLogPage.h"
#include "battle/presentation/results/QXFightResultPanel.h"
#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "protocol/AttackTarget.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/FightPlayerData.h"
#include "protocol/GeneralFightCount.h"
#include "protocol/HarmTargetResponse.h"
#include "protocol/PlayerFightScoreResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "thrift/Protocol.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "uirecords/SceneTemplateItemList.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"

namespace qx::battle::presentation::results {
namespace {

using Ext = QXRefDataExtension;
using engine::Ref;
using GeneralPtr = std::shared_ptr<msg::QX8_GeneralResponse>;
using widgets::SimulatedInput;

// HP does not sit on the general itself but in its attribute list: attribute 47 carries the
// current HP as a long, attribute 4 the maximum as a 32-bit value. Keep maxHp within int32_t,
// since it is narrowed on the way in.
GeneralPtr General(int32_t instance, int32_t id, int64_t capacity, int64_t hp = 100,
                   int64_t maxHp = 100) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>(instance, id, std::string("g"));
    g->set_General_fighting_capacity_long(capacity);
    auto attrs =
        std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>();
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, int16_t{47});
    a->set_Attribute_value_long(hp);
    auto m = std::make_shared<msg::UpdateGeneralAttributeResponse>(id, int16_t{4});
    m->set_Attribute_value(static_cast<int32_t>(maxHp));
    attrs->push_back(a);
    attrs->push_back(m);
    g->set_AttributeList(attrs);
    return g;
}

std::shared_ptr<msg::FightPlayerData> Player(int32_t userId, const std::string& name) {
    auto p = std::make_shared<msg::FightPlayerData>();
    p->set_Player_userId(userId);
    p->set_Player_name(name);
    return p;
}

// Sets up what both result screens need to open: component registration, a scene row for each
// screen, the content templates and a small set of constant texts. The tests then work through the
// inherited stack, loader and guide, opening the panel with OpenPanel and reading its parts by
// reference id with Shown and Text.
class ResultScreensTest : public scenetest::SceneFixture {
  protected:
    tiptest::Constants constants;

    void SetUp() override {
        // The base set-up runs first, because the rows and the loader filled below belong to it.
        SceneFixture::SetUp();
        RegisterUIComponents();
        RegisterBattlePresentation();
        for (int32_t id : {QXFightResultPanel::SceneId, FightResultView::SceneId})
            rows.push_back(scenetest::MakeRow({id, 40}));
        // These two screens get a generated layout instead of a content template. The tests open
        // 50106 under the result panel as the fight's HUD, to see whether leaving the fight closes
        // it too.
        for (int32_t id : {50106, 69082}) {
            rows.push_back(scenetest::MakeRow({id, 20}));
            loader->Add(id, scenetest::ScreenJson());
        }
        // Rows added to the vector count only once they are written out, so this follows the last
        // push_back; a test that changes the rows later has to call it again.
        WriteRows();
        // The advice item is a template the panel builds its list from, not a screen, so it is
        // added to the loader but has no scene row.
        for (int32_t id :
             {QXFightResultPanel::SceneId, AdvanceItem::TemplateId, FightResultView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
        // The assertions compare against these exact words. Constant 1005 turns 30 and 120 into
        // "30/120", and the maps are looked up by number: key 1 of 10806 is the text of a narrow
        // loss, key 1 of 10805 the heading of the first statistics tab.
        constants.Text(6006, "Defeat")
            .Text(6007, "Victory")
            .Text(1005, "{0}/{1}")
            .Text(10801, "Round {0}")
            .TextMap(10806, {{3, "Three stars"}, {0, "Barely"}, {1, "Lost narrowly"}, {-1, "Held"}})
            .TextMap(10805, {{1, "Harm"}, {2, "Kills"}, {3, "Rescues"}});
        constants.Use();
        // The signed-in player is user 7; records and cases that use 7 mean the player himself,
        // and 8 means somebody else.
        QXUserInfo::GameUserId() = 7;
    }

    // Loads the panel, steps frames until the load callback delivers it, hands it the record and
    // gives it two frames to show it. If the panel does not arrive within the limit, the result is
    // an empty Ref, which is why callers assert on it before using it.
    Ref<QXFightResultPanel> OpenPanel(std::shared_ptr<msg::RpgFightResponse> record) {
        Ref<QXFightResultPanel> panel;
        Stack().LoadAsync<QXFightResultPanel>(QXFightResultPanel::SceneId,
                                              [&](Ref<QXFightResultPanel> p) { panel = p; });
        testing::StepUntil([&] { return static_cast<bool>(panel); }, 20, scenetest::kFrame);
        if (panel) panel->SetQXThriftData(std::move(record));
        Frames(2);
        return panel;
    }
    // The id is the number under which the screen's template registers a part in its reference
    // data, not a position in the hierarchy.
    static bool Shown(IQXRefDataBehaviour& view, int id) {
        return Ext::GetVisiable(*view.RefData(), id);
    }
    static std::string Text(IQXRefDataBehaviour& view, int id) {
        return Ext::GetText(*view.RefData(), id);
    }
};

// A record with uneven sides on purpose: the attacker has 30 of 120 HP, while the target has a
// maximum of 0, which a bar must survive without dividing by it. The attacker's name carries
// colour markup, so a test can tell whether the screen shows it as typed or interprets it.
std::shared_ptr<msg::RpgFightResponse> Fight(int8_t state, int8_t resultType) {
    auto r = std::make_shared<msg::RpgFightResponse>(int8_t{11});
    r->set_Fight_state(state);
    r->set_Result_type(resultType);
    r->set_General_id(1201);
    r->set_AttackerName("[ff0000]Red[-] Fox");
    r->set_TargetName("Bandits");
    r->set_Attacker_hp(30);
    r->set_Attacker_max_hp(120);
    r->set_Target_hp(0);
    r->set_Target_max_hp(0);
    return r;
}

TEST_F(ResultScreensTest, AWinShowsItsStarsOneAfterAnother) {
    struct Case {
        int8_t resultType;
        int stars;
    };
    for (Case c : {Case{3, 3}, Case{0, 0}}) {
        // Clears the stack, so that each case opens a new panel and does not find the stars of the
        // previous one.
        Stack().ClearAllScene(0, true);
        Frames(5);
        auto panel = OpenPanel(Fight(1, c.resultType));
        ASSERT_TRUE(panel);
        EXPECT_EQ(Text(*panel, 501), "Victory");
        EXPECT_TRUE(Shown(*panel, 11));
        EXPECT_FALSE(Shown(*panel, QXFightResultPanel::kRealPlayer));
        // Names are shown as typed; HP texts and bars follow the record, a max of 0 gives 0.
        EXPECT_NE(widgets::DumpScreen().find(R"(text="[ff0000]R)"), std::string::npos)
            << widgets::DumpScreen();
        EXPECT_EQ(Text(*panel, 103), "30/120");
        // 30 of 120 is a quarter of the bar.
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(*panel->RefData(), 102), 0.25f);
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(*panel->RefData(), 202), 0.0f);
        // The three stars have ids 300 to 302; each visible one adds 1.
        auto count = [&] {
            int n = 0;
            for (int i = 0; i < 3; ++i) n += Shown(*panel, 300 + i);
            return n;
        };
        EXPECT_EQ(count(), 0);
        // The checks fall between the appearances: none at the start, one by 0.62 s, two by 0.94 s
        // and all three by 1.94 s. The steps of 0.01 s keep the clock from running far past a
        // check. With a result of 0 the count stays 0 throughout.
        testing::StepSeconds(0.62, 0.01f);
        EXPECT_EQ(count(), c.stars ? 1 : 0);
        testing::StepSeconds(0.32, 0.01f);
        EXPECT_EQ(count(), c.stars ? 2 : 0);
        testing::StepSeconds(1.0, 0.01f);
        EXPECT_EQ(count(), c.stars);
    }
}

// A win shows its three star places, dim, and the stars it won over them, from the left: one
// star reads as one of three. A loss shows neither.
TEST_F(ResultScreensTest, AWinShowsItsThreeStarPlacesWithTheStarsWonOverThem) {
    // The last case is a loss with the same result type as the one-star win: the number alone must
    // not bring up stars or their places.
    struct Case {
        int8_t state, resultType;
        size_t places, lit;
    };
    for (Case c : {Case{1, 3, 3, 3}, Case{1, 1, 3, 1}, Case{0, 1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.resultType));
        Stack().ClearAllScene(0, true);
        Frames(5);
        auto panel = OpenPanel(Fight(c.state, c.resultType));
        ASSERT_TRUE(panel);
        // Long enough for the last star to have appeared and come to rest, so that the boxes are
        // measured at their final size.
        testing::StepSeconds(2.5, 0.02f);
        std::vector<layouttest::Box> places, stars;
        for (const auto& part : layouttest::ShownParts(panel->gameObject())) {
            const std::string& name = part.go->name();
            // The longer prefix has to be tested first, since "StarSlot" also begins with "Star"
            // and the places would otherwise be counted as stars won.
            if (name.rfind("StarSlot", 0) == 0)
                places.push_back(part.box);
            else if (name.rfind("Star", 0) == 0)
                stars.push_back(part.box);
        }
        // The counts are asserted before any indexing, because the loops below pair star i with
        // place i and rely on there being at least as many places as stars.
        ASSERT_EQ(places.size(), c.places);
        ASSERT_EQ(stars.size(), c.lit);
        // Hierarchy order says nothing about the screen, so both lists are sorted by their left
        // edge; index 0 is then the leftmost in each.
        std::sort(places.begin(), places.end(), [](auto& a, auto& b) { return a.x0 < b.x0; });
        std::sort(stars.begin(), stars.end(), [](auto& a, auto& b) { return a.x0 < b.x0; });
        for (size_t i = 1; i < places.size(); ++i)
            EXPECT_FALSE(places[i - 1].Overlaps(places[i])) << places[i].Text();
        // Each box lying inside the other, give or take 1, means the two coincide. With one star
        // won, only index 0 is compared, so the star has to sit on the leftmost place and not on
        // the middle one.
        for (size_t i = 0; i < stars.size(); ++i)
            EXPECT_TRUE(stars[i].Inside(places[i], 1.0f) && places[i].Inside(stars[i], 1.0f))
                << stars[i].Text() << " on " << places[i].Text();
    }
}

// The title, the result text, both names, HP bars and HP texts and the buttons each have a place
// of their own on the screen, for a win and a loss, at the view's widths.
TEST_F(ResultScreensTest, ThePanelLaysItsPartsOutApartOnTheScreen) {
    struct Case {
        int width;
        int8_t state;
    };
    for (Case c : {Case{1280, 1}, Case{1280, 0}, Case{1600, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.state ? " win" : " loss"));
        engine::Screen::SetResolution(c.width, 720);
        Stack().ClearAllScene(0, true);
        Frames(5);
        auto record = Fight(c.state, c.state ? 3 : 1);
        // The standard record leaves the target without HP; 80 of 90 gives its bar and text
        // something to lay out.
        record->set_Target_hp(80);
        record->set_Target_max_hp(90);
        auto panel = OpenPanel(record);
        ASSERT_TRUE(panel);
        testing::StepSeconds(2.0, 0.02f);
        // The result text has a different id for each outcome, 3 for a win and 4 for a loss. All
        // labels are checked to be filled first, so the layout is judged with its texts in place.
        for (int id : {501, c.state ? 3 : 4, 101, 103, 201, 203})
            EXPECT_FALSE(Text(*panel, id).empty()) << id;
        EXPECT_EQ(layouttest::LayoutFaults(panel->gameObject()), std::vector<std::string>{})
            << widgets::DumpScreen();
    }
    // The resolution is global and outlasts the test, so it is put back for the tests that follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(ResultScreensTest, ALossListsTheAdviceOnceAndItsItemLeadsAwayFromTheFight) {
    // State 0 is a loss, and result type 1 selects "Lost narrowly" from constant 10806.
    auto record = Fight(0, 1);
    record->set_Attacker_generalList(
        std::make_shared<std::vector<GeneralPtr>>(std::vector<GeneralPtr>{
            General(1, 11, 500), General(2, 12, 300), General(3, 13, 300), General(4, 14, 400)}));
    // Two pieces of advice that differ in their flag: the first one can be followed, the second
    // cannot. The markup in the first name shows whether the item prints it as typed.
    auto advice = std::make_shared<msg::PlayerFightScoreResponse>(true, 5);
    advice->set_Name("[b]Train[/b]");
    auto plain = std::make_shared<msg::PlayerFightScoreResponse>(false, 6);
    record->set_Defeat_score(
        std::make_shared<std::vector<std::shared_ptr<msg::PlayerFightScoreResponse>>>(
            std::vector<std::shared_ptr<msg::PlayerFightScoreResponse>>{advice, plain}));
    record->set_AttackerData(Player(7, "Me"));
    // The HUD is opened before the panel, so that there is a second screen for the advice item to
    // close.
    Stack().LoadAsync(50106, nullptr, false, false);
    Frames(3);
    auto panel = OpenPanel(record);
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*panel, 501), "Defeat");
    EXPECT_EQ(Text(*panel, 4), "Lost narrowly");
    EXPECT_FALSE(Shown(*panel, QXFightResultPanel::kRealPlayer));
    // The advice list is built when the panel's opening sequence ends, so time has to pass before
    // the items exist.
    testing::StepSeconds(1.0, 0.02f);
    ASSERT_EQ(panel->advanceItems.size(), 2u);
    // The sequence ends again: the list is not built a second time.
    Ext::StartAnimation(*panel->RefData(), 20, false, true);
    testing::StepSeconds(1.0, 0.02f);
    EXPECT_EQ(panel->advanceItems.size(), 2u);
    EXPECT_NE(widgets::DumpScreen().find(R"(text="[b]Tr)"), std::string::npos);
    // The item without promotion does nothing; the other closes the fight's screens.
    panel->advanceItems[1]->OnFunction();
    Frames(3);
    EXPECT_TRUE(panel);
    // Empties the reports, so that the last one read below can only come from this press.
    guide->reports.clear();
    panel->advanceItems[0]->OnFunction();
    testing::StepSeconds(1.0, 0.05f);
    // Nothing here resets the Ref, so its turning false means that the panel object itself is
    // gone.
    EXPECT_FALSE(panel);
    const auto open = Stack().OpenScreens();
    EXPECT_EQ(std::find(open.begin(), open.end(), 50106), open.end());
    ASSERT_FALSE(guide->reports.empty());
    // 1201 is the general id that the record carries.
    EXPECT_EQ(guide->reports.back(), "4 1201 5 0 0");
}

TEST_F(ResultScreensTest, AResultRecordThatCameEarlierIsTakenUpAfterASecond) {
    auto& fights = QXFightLoader::Instance();
    // The record is left with the loader before the panel opens, as if it had arrived ahead of the
    // screen.
    fights.TempResponse = Fight(1, 0);
    auto panel = OpenPanel(Fight(1, 0));
    ASSERT_TRUE(panel);
    // The two checks stand on either side of the one-second mark: not yet taken up after 0.8 s,
    // taken up after 1.1 s.
    testing::StepSeconds(0.8, 0.05f);
    EXPECT_FALSE(panel->mProcessedTempResponse);
    testing::StepSeconds(0.3, 0.05f);
    EXPECT_TRUE(panel->mProcessedTempResponse);
}

class ReplayField final : public engine::Behaviour,
                          public IQXFBattleFieldController,
                          public IQXFBattleField {
  public:
    // Counts the calls to Replay; the other calls do nothing, so the count is the only trace a
    // test has to read.
    int replays = 0;
    void CallNextAction(bool) override {}
    void CallFightResult(bool, bool) override {}
    void OnSkip() override {}
    void OnExit() override {}
    void Replay() override { ++replays; }
    bool IsShowFightResult() const override { return true; }
};

TEST_F(ResultScreensTest, ReplayClosesThePanelAndHandsTheFightBack) {
    auto go = engine::GameObject::Create("Field");
    auto field = go->AddComponent<ReplayField>();
    // The loader is where the panel looks for the running fight's controller, so it has to be set
    // before the button is pressed.
    QXFightLoader::Instance().SetController(Ref<IQXFBattleFieldController>(field.Raw()));
    auto panel = OpenPanel(Fight(1, 0));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/Replay"));
    testing::StepSeconds(1.0, 0.05f);
    EXPECT_FALSE(panel);
    EXPECT_EQ(field->replays, 1);
    // Without a controller the button only closes the panel.
    QXFightLoader::Instance().SetController({});
    panel = OpenPanel(Fight(1, 0));
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/Replay"));
    testing::StepSeconds(1.0, 0.05f);
    EXPECT_FALSE(panel);
    // Still 1 from the first round: the second press reached no controller.
    EXPECT_EQ(field->replays, 1);
}

// The result screen's row as the game ships it.
std::shared_ptr<msg::SceneTemplateItem> ShippedRow(int32_t id) {
    // Reads the row from the built content instead of making one, so that the test sees the
    // settings the screen really has. An id missing from the table gives a null pointer, which the
    // caller asserts on.
    std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" /
                         "SceneTemplateItemList.bytes",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    msg::SceneTemplateItemList table;
    thrift::Deserialize(table, bytes.data(), bytes.size());
    const auto& items = table.get_Items();
    return items && items->contains(id) ? items->at(id) : nullptr;
}

// The back key on the result never leaves the player on the finished fight's HUD: with no page
// open it leaves the fight as Leave does; with the log or statistics page open it closes only
// that page, as the page's Close does, and a second press leaves.
TEST_F(ResultScreensTest, TheBackKeyClosesAnOpenPageElseLeavesTheFightAsLeaveDoes) {
    auto row = ShippedRow(QXFightResultPanel::SceneId);
    ASSERT_TRUE(row);
    // The row made in SetUp is removed before the shipped one goes in, so that the panel's id
    // appears only once in the table.
    std::erase_if(rows, [](const auto& r) { return r->get_Id() == QXFightResultPanel::SceneId; });
    rows.push_back(row);
    WriteRows();
    auto screens = AppScreensService::Install();
    struct Case {
        const char* button;  // the page opened first, none for the bare panel
        int page;
    };
    // The bare panel comes first with a null button, which skips the page part below; the other
    // two each open one page before pressing back.
    for (const auto& c : {Case{nullptr, 0}, Case{"Log", QXFightResultPanel::kLogPage},
                          Case{"Count", QXFightResultPanel::kCountPage}}) {
        SCOPED_TRACE(c.button ? c.button : "no page");
        // The HUD lies under the panel, so that a back press which closed only the panel would
        // leave it open and fail the check on open screens.
        Stack().LoadAsync(50106, nullptr, false, false);
        Frames(3);
        auto panel = OpenPanel(Fight(1, 3));
        ASSERT_TRUE(panel);
        testing::StepSeconds(2.0, 0.02f);
        // Cleared so that an empty list after the first back press proves that closing a page did
        // not report leaving the fight.
        guide->reports.clear();
        ASSERT_EQ(screens->TopBackKeyState(), std::optional<int8_t>(4)) << "the screen's own";
        if (c.button) {
            ASSERT_TRUE(SimulatedInput::Click(std::string("UIRoot/FightResultPanel/") + c.button));
            testing::StepSeconds(0.5, 0.02f);
            ASSERT_TRUE(Shown(*panel, c.page));
            // With a page open this press belongs to the page: the panel must survive it and
            // nothing may be reported.
            screens->TopProcessBackKey();
            testing::StepSeconds(1.0, 0.05f);
            ASSERT_TRUE(panel) << "only the page closed";
            EXPECT_FALSE(Shown(*panel, c.page));
            EXPECT_TRUE(guide->reports.empty());
        }
        // For the bare panel this is the first press, for the other cases the second; either way
        // no page is open now, so it leaves the fight.
        screens->TopProcessBackKey();
        testing::StepSeconds(1.0, 0.05f);
        EXPECT_FALSE(panel);
        EXPECT_EQ(Stack().OpenScreens(), std::vector<int32_t>{}) << "nor the fight's HUD";
        ASSERT_FALSE(guide->reports.empty()) << "left as by Leave";
        // The third figure is 4 here, where following the advice on a loss ended in 5, so the two
        // ways out can be told apart.
        EXPECT_EQ(guide->reports.back(), "4 1201 4 0 0");
    }
}

std::shared_ptr<msg::FightActionResponse> Action(int32_t id, int32_t round,
                                                 std::vector<std::string> lines,
                                                 bool otherLanguage = false) {
    auto a = std::make_shared<msg::FightActionResponse>();
    a->set_Action_id(id);
    a->set_Round(round);
    // Without lines the list stays unset and not merely empty, so an action with no log gives the
    // page a null list to cope with.
    if (!lines.empty()) a->set_Fight_log_list(std::make_shared<std::vector<std::string>>(lines));
    // Adds a log in another language beside the plain lines; the page is expected not to show it.
    if (otherLanguage) {
        auto map =
            std::make_shared<OrderedMap<std::string, std::shared_ptr<std::vector<std::string>>>>();
        map->insert_or_assign("Klingon", std::make_shared<std::vector<std::string>>(
                                             std::vector<std::string>{"other tongue"}));
        a->set_Fight_log_map(map);
    }
    return a;
}

TEST_F(ResultScreensTest, TheLogPageListsLinesUnderOneHeaderPerRound) {
    auto record = Fight(1, 0);
    // Covers the ways a round can be built up: an opening in round 0, a round spread over three
    // actions of which one has no lines, an action with a second language, and an action with two
    // lines.
    record->set_FightActionList(
        std::make_shared<std::vector<std::shared_ptr<msg::FightActionResponse>>>(
            std::vector<std::shared_ptr<msg::FightActionResponse>>{
                Action(1, 0, {"opening"}), Action(2, 1, {"a1"}), Action(3, 1, {}),
                Action(4, 1, {"a2"}, true), Action(5, 2, {"b1", "[b]b2"})}));
    auto panel = OpenPanel(record);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/Log"));
    Frames(3);
    auto page = panel->RefData()->GetEngineElement<QXFightResultLogPage>(16, false);
    ASSERT_TRUE(page && page->gameObject().activeSelf());
    std::vector<std::string> texts;
    // Reads the table in child order, which is the order of the list. Hidden children and those
    // without a label under "Text" are passed over, so only what the player could read is
    // collected.
    for (const auto& child : page->transform().Find("Panel/Table")->children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto text = child->Find("Text");
        auto label = text ? text->gameObject().template GetComponent<widgets::Label>()
                          : Ref<widgets::Label>();
        if (label) texts.push_back(label->text());
    }
    // Round 0 gets no header. Action 3 adds nothing, and action 4 continues round 1 without a
    // second header. "other tongue" does not appear. The label holds "[[b]b2" because the opening
    // bracket is doubled, which makes it show as a plain bracket and not as markup.
    EXPECT_EQ(texts, (std::vector<std::string>{"opening", "Round 1", "a1", "a2", "Round 2", "b1",
                                               "[[b]b2"}));  // record lines show as sent
    // Closing plays the close sequence, then hides; a second opening builds nothing new.
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/LogPage/Close"));
    // The page stays active while its close sequence runs, so it is checked only after half a
    // second.
    testing::StepSeconds(0.5, 0.05f);
    EXPECT_FALSE(page->gameObject().activeSelf());
    // Counts all children, hidden ones included, so that rows added by the second opening would
    // show up whatever their state.
    const size_t children = page->transform().Find("Panel/Table")->children().size();
    testing::StepSeconds(0.5, 0.05f);
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/Log"));
    Frames(3);
    EXPECT_EQ(page->transform().Find("Panel/Table")->children().size(), children);
}

// The log and the statistics page each stand on a back of their own that covers every part of
// the result panel, take the touches meant for the panel's buttons and lay their own parts out
// apart, at the view's widths.
TEST_F(ResultScreensTest, TheLogAndStatisticsPagesCoverThePanelWithABackOfTheirOwn) {
    for (int width : {1280, 1600}) {
        for (const char* button : {"Log", "Count"}) {
            SCOPED_TRACE(std::to_string(width) + " " + button);
            engine::Screen::SetResolution(width, 720);
            Stack().ClearAllScene(0, true);
            Frames(5);
            auto record = Fight(1, 3);
            record->set_FightActionList(
                std::make_shared<std::vector<std::shared_ptr<msg::FightActionResponse>>>(
                    std::vector<std::shared_ptr<msg::FightActionResponse>>{
                        Action(1, 1, {"Aldric strikes"}), Action(2, 2, {"Sefa falls"})}));
            auto panel = OpenPanel(record);
            ASSERT_TRUE(panel);
            testing::StepSeconds(2.0, 0.02f);
            // Taken before the page opens, so that the list holds the panel's own parts and none
            // of the page's.
            const auto under = layouttest::ShownParts(panel->gameObject());
            ASSERT_TRUE(SimulatedInput::Click(std::string("UIRoot/FightResultPanel/") + button));
            testing::StepSeconds(0.5, 0.02f);
            // The two pages are of different types with different ids, 16 for the log and 15 for
            // the statistics, so each is fetched by its own type and reduced to its game object
            // for the common checks.
            engine::GameObject* page = nullptr;
            if (std::string(button) == "Log") {
                if (auto p = panel->RefData()->GetEngineElement<QXFightResultLogPage>(16, false))
                    page = &p->gameObject();
            } else if (auto p =
                           panel->RefData()->GetEngineElement<QXFightResultCountPage>(15, false)) {
                page = &p->gameObject();
            }
            // Being active in the hierarchy means that the parents are active as well; a page that
            // exists but hangs under a hidden parent would fail here.
            ASSERT_TRUE(page && page->activeInHierarchy());
            EXPECT_EQ(layouttest::LayoutFaults(*page), std::vector<std::string>{})
                << widgets::DumpScreen();
            auto back = page->transform().Find("Back");
            ASSERT_TRUE(back);
            auto sprite = back->gameObject().GetComponent<widgets::Widget>();
            // The back's rectangle is in its own local space; it is turned into a world box to be
            // comparable with the parts collected above.
            auto [lo, hi] = sprite->LocalRect();
            const auto box = layouttest::WorldBox(*sprite, lo, hi);
            // Every part of the panel but its own shade over the field.
            for (const auto& part : under) {
                // A part that already fills the screen is the panel's shade; it need not fit
                // inside the page's back.
                if (layouttest::CoversScreen(part)) continue;
                EXPECT_TRUE(part.box.Inside(box)) << part.name << " " << part.box.Text();
            }
            for (const char* covered : {"Replay", "Exit"}) {
                auto target = panel->transform().Find(covered);
                ASSERT_TRUE(target);
                const auto at = target->position();
                // Probes the very spot where the button lies. The touch has to land on something,
                // and that must not be the button: an empty hit would mean that the page does not
                // take touches at all.
                auto hit = SimulatedInput::At({at.x, at.y});
                EXPECT_TRUE(hit && hit.receiver.Get() != &target->gameObject()) << covered;
            }
        }
    }
    engine::Screen::SetResolution(1280, 720);
}

// Kills are fixed at 1 and the rescue figure is left alone, so only the first figure differs
// between rows.
std::shared_ptr<msg::GeneralFightCount> Count(int32_t id, int32_t killing, bool attacker) {
    auto c = std::make_shared<msg::GeneralFightCount>();
    c->set_Id(id);
    c->set_Killing_num(killing);
    c->set_Kill_num(1);
    c->set_Attacker(attacker);
    return c;
}

TEST_F(ResultScreensTest, TheStatisticsPageSortsEachSideByTheFigure) {
    auto record = Fight(1, 0);
    // Only 101 and 102 are listed as generals. The count for 999 below has no general to go with
    // it, and its row must still be shown.
    record->set_Attacker_generalList(std::make_shared<std::vector<GeneralPtr>>(
        std::vector<GeneralPtr>{General(101, 11, 1), General(102, 12, 1)}));
    record->set_GeneralFightCountList(
        std::make_shared<std::vector<std::shared_ptr<msg::GeneralFightCount>>>(
            std::vector<std::shared_ptr<msg::GeneralFightCount>>{
                Count(101, 10, true), Count(102, 30, true), Count(999, 20, true),
                Count(201, 0, false)}));
    auto panel = OpenPanel(record);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/Count"));
    Frames(3);
    auto page = panel->RefData()->GetEngineElement<QXFightResultCountPage>(15, false);
    ASSERT_TRUE(page);
    // Trigger 100, the first tab's, chose the first figure; the chosen tab alone is marked.
    auto marked = [&page] {
        std::vector<std::string> tabs;
        for (const char* tab : {"Hurt", "Kill", "Help"}) {
            auto mark = page->transform().Find(std::string(tab) + "/Chosen");
            auto sprite = mark ? mark->gameObject().GetComponent<widgets::Sprite>()
                               : engine::Ref<widgets::Sprite>();
            if (sprite && sprite->finalAlpha() > 0.5f) tabs.push_back(tab);
        }
        return tabs;
    };
    EXPECT_EQ(Text(*page, 1), "Harm");
    EXPECT_EQ(marked(), std::vector<std::string>{"Hurt"});
    // The items keep the order of the record, so index 2 is the count for 999, for which there is
    // no general.
    ASSERT_EQ(page->attackItems.size(), 3u);
    EXPECT_FALSE(page->attackItems[2]->General());
    // Sorting moves the rows on the screen and not in attackItems. The rows are therefore ordered
    // here by height, top first, and should read 30, 20, 10 while the items themselves stand as
    // 10, 30, 20.
    std::vector<std::pair<float, std::string>> rows;
    for (auto& row : page->attackItems)
        rows.push_back({row->transform().localPosition().y, Text(*row, 3)});
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
    EXPECT_EQ(rows[0].second, "30");
    EXPECT_EQ(rows[1].second, "20");
    EXPECT_EQ(rows[2].second, "10");
    // Bars are measured against the highest figure: item 0 has 10 of 30, a third, and item 1 has
    // 30 of 30, a full bar.
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*page->attackItems[0]->RefData(), 4), 1.0f / 3);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*page->attackItems[1]->RefData(), 4), 1.0f);
    // Rescues are 0 on both sides: the bars stay empty.
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/CountPage/Help"));
    Frames(2);
    EXPECT_EQ(Text(*page, 1), "Rescues");
    EXPECT_EQ(marked(), std::vector<std::string>{"Help"});
    // The highest figure is 0 here, which must give an empty bar and not the result of a division
    // by zero.
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*page->attackItems[1]->RefData(), 4), 0.0f);
}

// The roster's half-length card as the result panel sees it through its seam: the troops it is
// told.
class HalfCard final : public QXGeneralCard {
  public:
    // Starts at -1, so that a card that was never told its troops differs from one that was told
    // 0.
    int64_t hp = -1;
    // The name has to match the component type in the card template the test adds, since that is
    // how loading the template comes to create this class.
    static void Register() {
        engine::ComponentTypes::RegisterOnce<HalfCard>("QXGeneralNewHalfImageItem");
    }
    void SetMode(int32_t) override {}
    void AddHiddenParts(const std::vector<int32_t>&) override {}
    void SetInvisiableConfig(const std::vector<int32_t>&) override {}
    void SetGeneralId(int32_t, bool) override {}
    void SetGeneral(GeneralPtr g, bool) override { SetQXThriftData(std::move(g)); }
    void SetStarLevel(int32_t) override {}
    void SetHp(int64_t value) override { hp = value; }
};

// The first fight's record carries what a real one does for its statistics: each side's
// generals, roles of its line-up, each with its counts, and the counts are what the fight's
// actions show of him (harm and kills on the other side, hit points given back to his own; a
// blow carries its change below 0, so the HUD floats it as a loss). Its statistics page lists
// them with those figures, and the panel shows their cards.
TEST_F(ResultScreensTest, TheFirstFightsStatisticsListItsGeneralsWithWhatTheirActionsDid) {
    auto fight = battletest::BuiltFirstFight();
    ASSERT_TRUE(fight) << "FirstRpgFight.bytes missing from the built content";
    ASSERT_TRUE(fight->get_AttackerFriend() && fight->get_FightActionList());
    // Membership in this set decides the side of every role below; any id not in it counts as a
    // defender.
    std::set<int32_t> attackers;
    for (const auto& [grid, unit] : *fight->get_AttackerFriend())
        attackers.insert(unit->get_Role_instance_id());
    struct Figures {
        int32_t harm = 0, kills = 0, rescues = 0;
    };
    constexpr int8_t kRevive = 9;
    // What each role did, added up from the actions alone, to be held against the counts the
    // record states. A role without deeds gets zeros on first access.
    std::map<int32_t, Figures> did;
    std::map<int32_t, int64_t> left;  // each role's HP after its last entry
    for (const auto& a : *fight->get_FightActionList()) {
        // Both the target list and the harm list may be unset, and such entries are passed over.
        if (!a->get_AttackTargetList()) continue;
        const int32_t by = a->get_AttackerObjectID();
        for (const auto& t : *a->get_AttackTargetList()) {
            if (!t->get_HarmTargetList()) continue;
            for (const auto& h : *t->get_HarmTargetList()) {
                // The two are foes when exactly one of them is an attacker. Attacker on defender
                // gives true != false, a foe; a healer and his own side give true != true, no foe.
                const bool foe =
                    attackers.contains(by) != attackers.contains(h->get_TargetObjectID());
                // An entry's HP change: harm below 0, healing above, as the HUD floats it.
                if (foe) {
                    EXPECT_LT(h->get_DamageHp(), 0) << "a blow on a foe, action " << by;
                }
                if (a->get_OpType() == kRevive) {
                    EXPECT_GT(h->get_DamageHp(), 0) << "a revive";
                }
                // Harm is negative in the record, so subtracting it adds to the total: a change of
                // -120 raises harm by 120. Deaths count only on the other side, and only gains on
                // the own side count as rescues.
                if (foe && h->get_DamageHp() < 0) did[by].harm -= h->get_DamageHp();
                if (foe && h->get_Dead()) ++did[by].kills;
                if (!foe && h->get_DamageHp() > 0) did[by].rescues += h->get_DamageHp();
                // Overwritten with each entry in the order of the fight, so the last value left is
                // the HP the role ended with.
                left[h->get_TargetObjectID()] = h->get_Object_hp();
            }
        }
    }
    ASSERT_TRUE(fight->get_GeneralFightCountList());
    std::map<int32_t, std::shared_ptr<msg::GeneralFightCount>> counts;
    for (const auto& c : *fight->get_GeneralFightCountList()) counts[c->get_Id()] = c;
    // One row for each side, so that attackers and defenders go through the same checks. The
    // generals and the line-up are held by reference and are not copied.
    struct Side {
        const char* name;
        bool attacker;
        const std::shared_ptr<std::vector<GeneralPtr>>& generals;
        const std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<msg::FightFriendDataResponse>>>&
            lineUp;
    };
    const Side sides[] = {
        {"attacker", true, fight->get_Attacker_generalList(), fight->get_AttackerFriend()},
        {"defender", false, fight->get_Target_generalList(), fight->get_TargetFriend()}};
    size_t listed = 0;
    for (const auto& side : sides) {
        SCOPED_TRACE(side.name);
        ASSERT_TRUE(side.generals && !side.generals->empty());
        for (const auto& g : *side.generals) {
            const int32_t id = g->get_General_instance_id();
            SCOPED_TRACE(id);
            bool inLineUp = false;
            // A role matches only if both id and name agree. The fallbacks for a missing name
            // differ, "" against "-", so two missing names do not pass as equal.
            for (const auto& [grid, unit] : *side.lineUp)
                inLineUp |= unit->get_Role_instance_id() == id &&
                            unit->get_Role_name().value_or("") == g->get_Name().value_or("-");
            EXPECT_TRUE(inLineUp) << "a role of the side's line-up, by the same name";
            // Asserted before the lookup, because operator[] would insert an empty entry for an
            // unknown id and so change the size compared after the loop.
            ASSERT_TRUE(counts.contains(id));
            const auto& c = *counts[id];
            EXPECT_EQ(c.get_Attacker(), side.attacker);
            EXPECT_EQ(c.get_Killing_num(), did[id].harm);
            EXPECT_EQ(c.get_Kill_num(), did[id].kills);
            EXPECT_EQ(c.get_Rescue_num(), did[id].rescues);
            ++listed;
        }
    }
    EXPECT_EQ(counts.size(), listed) << "a count for each listed general and no other";

    // The type has to be registered before the template that names it is loaded by the panel.
    HalfCard::Register();
    loader->Add(100030003, R"({"name": "Card", "layer": 5, "components": [
        {"type": "QXGeneralNewHalfImageItem", "id": "card", "fields": {}}]})");
    auto panel = OpenPanel(fight);
    ASSERT_TRUE(panel);
    Frames(3);
    EXPECT_EQ(panel->playerGenerals.size(), fight->get_Attacker_generalList()->size());
    EXPECT_EQ(panel->enemyGenerals.size(), fight->get_Target_generalList()->size());
    for (const auto* cards : {&panel->playerGenerals, &panel->enemyGenerals}) {
        for (const auto& card : *cards) {
            // The cast gives null if the card was built from another type, which the assertion
            // below reports.
            auto* half = dynamic_cast<HalfCard*>(card->halfImageItem.Raw());
            ASSERT_TRUE(half && card->data);
            const int32_t id = card->data->get_General_instance_id();
            // A general who appears in no harm entry has no known end HP and fails here, so the
            // fight has to touch each listed general at least once.
            ASSERT_TRUE(left.contains(id));
            EXPECT_EQ(half->hp, left[id]) << id << ": the troops the fight left him";
        }
    }
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/FightResultPanel/Count"));
    Frames(3);
    auto page = panel->RefData()->GetEngineElement<QXFightResultCountPage>(15, false);
    ASSERT_TRUE(page);
    // Pairs the item list of one side with the number of generals in the record, so that both
    // sides share the loop below.
    struct Rows {
        const std::vector<Ref<QXFightResultCountGeneralItem>>& rows;
        size_t count;
    };
    for (const auto& side : {Rows{page->attackItems, fight->get_Attacker_generalList()->size()},
                             Rows{page->targetItems, fight->get_Target_generalList()->size()}}) {
        ASSERT_EQ(side.rows.size(), side.count);
        for (const auto& row : side.rows) {
            ASSERT_TRUE(row->General()) << "each row shows its general";
            // The page opens on its first figure, harm, so the text is the total added up above,
            // shown as a positive number.
            EXPECT_EQ(Text(*row, 3),
                      std::to_string(did[row->General()->get_General_instance_id()].harm));
        }
    }
    testing::StepSeconds(0.5, 0.02f);
    EXPECT_EQ(layouttest::LayoutFaults(page->gameObject()), std::vector<std::string>{})
        << "rows with their bars and figures read apart";
}

TEST_F(ResultScreensTest, TheBanditPageShowsTheSidePanelOfTheCode) {
    // Code 13 opens side panel 1 with three stars, code 21 side panel 2 with none. The expected
    // texts come from constant 10806: "Three stars" under key 3 and "Held" under -1.
    struct Case {
        int32_t code;
        int32_t userId;
        int panel;
        int mark;
        std::string text;
        int stars;
    };
    for (const Case& c : {Case{13, 7, 1, 106, "Three stars", 3}, Case{21, 8, 2, 202, "Held", 0}}) {
        Stack().ClearAllScene(0, true);
        Frames(5);
        Ref<FightResultView> view;
        Stack().LoadAsync<FightResultView>(FightResultView::SceneId,
                                           [&](Ref<FightResultView> v) { view = v; });
        testing::StepUntil([&] { return static_cast<bool>(view); }, 20, scenetest::kFrame);
        ASSERT_TRUE(view);
        int clicked = 0;
        view->OnClickButton = [&] { ++clicked; };
        // HP of 50, 0 and 90 out of 100, in an order that is neither rising nor falling, so that
        // the cards have to be rearranged.
        std::vector<GeneralPtr> generals{General(1, 1, 0, 50, 100), General(2, 2, 0, 0, 100),
                                         General(3, 3, 0, 90, 100)};
        // A general without an attribute list has no HP to read; it is added to see that the page
        // leaves it out.
        auto bare = std::make_shared<msg::QX8_GeneralResponse>(4, 4, std::string("g"));
        generals.push_back(bare);
        view->Init(c.code, c.userId, "Lord#Fox", &generals);
        Frames(2);
        // The text ids of a side start at its panel number times 100, so the name is 101 on panel
        // 1 and 201 on panel 2.
        const int base = c.panel * 100;
        EXPECT_TRUE(Shown(*view, c.panel));
        // 3 minus the panel number gives the other side: 2 for 1 and 1 for 2.
        EXPECT_FALSE(Shown(*view, 3 - c.panel));
        EXPECT_TRUE(Shown(*view, c.mark));
        // "Lord#Fox" is split at the "#": the part behind it is the name, the part in front has a
        // label of its own.
        EXPECT_EQ(Text(*view, base + 1), "Fox");
        EXPECT_EQ(Text(*view, base + 5), "Lord");
        EXPECT_EQ(Text(*view, base + 7), c.text);
        testing::StepSeconds(0.7, 0.05f);
        int stars = 0;
        for (int i = 0; i < 3; ++i) stars += Shown(*view, 300 + i);
        EXPECT_EQ(stars, c.stars);
        // Four generals went in and three cards came out: the one without attributes is missing.
        ASSERT_EQ(view->gradingGeneralItems.size(), 3u);
        std::vector<std::string> order;
        for (auto& card : view->gradingGeneralItems)
            order.push_back(std::to_string(card->General()->get_General_id()));
        // In HP this reads 0, 90, 50, so neither the order of the list nor a plain sort by HP
        // would produce it.
        EXPECT_EQ(order, (std::vector<std::string>{"2", "3", "1"}));
        // Pressing Ok has to run the caller's handler exactly once and also close the view.
        ASSERT_TRUE(SimulatedInput::Click("UIRoot/BanditFightResult/Ok"));
        testing::StepSeconds(0.5, 0.05f);
        EXPECT_EQ(clicked, 1);
        EXPECT_FALSE(view);
    }
}

}  // namespace
}  // namespace qx::battle::presentation::results
