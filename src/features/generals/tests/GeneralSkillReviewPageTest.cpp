// The skill review page on the detail screen: the one fetch per general, the lines of the mirror's
// review event, their heights and level gates, the two-category lines, the skill dialog and the
// gotos it carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/ResponseParser.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/list/GeneralListView.h"
#include "features/generals/pages/GeneralSkillReviewPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_GeneralGrowthLineRequest.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Line = QX8GeneralSkillReviewSkillGroup;
using Page = QX8GeneralSkillReviewPage;
// Open presses the detail screen's tab with this key to get the review page.
constexpr int32_t kReviewKey = 19;
// A goto that opens scene 160001, the generals list. The tests use it both as plain text handed to
// the dialog and as a command that really runs.
constexpr const char* kRosterGoto = R"({"Items":[{"Sid":160001}]})";

// State 2 marks the chosen skill that the frame follows. Kind 4 is laid out five to a row and kind
// 5 is split by category name. The description holds an unclosed tag on purpose, so that a dialog
// which does not escape markup is caught.
ReviewSkillPtr Skill(int32_t id, int8_t state, int8_t kind = 1, const std::string& category = "") {
    auto s = std::make_shared<ReviewSkill>();
    s->set_Skill_id(id);
    s->set_Skill_name("S" + std::to_string(id));
    s->set_Skill_level(3);
    s->set_State(state);
    s->set_General_skill_type(kind);
    s->set_Category_name(category);
    s->set_Desc("desc <b>" + std::to_string(id));
    return s;
}
// Ids count up from 100. The first skill has state 1 and the others 0, so none of them is the
// chosen one.
std::vector<ReviewSkillPtr> Skills(int n, int8_t kind = 1) {
    std::vector<ReviewSkillPtr> out;
    for (int i = 0; i < n; ++i) out.push_back(Skill(100 + i, i == 0 ? 1 : 0, kind));
    return out;
}
// A line that belongs to general 1001 whichever general the surrounding answer names. The default
// required level of 1 keeps it open for the generals used here.
std::shared_ptr<ReviewLine> MakeLine(int32_t id, std::vector<ReviewSkillPtr> skills,
                                     int32_t required = 1, const std::string& cmd = kRosterGoto) {
    auto l = std::make_shared<ReviewLine>();
    l->set_GrowthLineId(id);
    l->set_Name("Line " + std::to_string(id));
    l->set_GoToCmd(cmd);
    l->set_RequiredLevel(required);
    l->set_General_id(1001);
    l->set_GeneralSkillResponseList(
        std::make_shared<std::vector<ReviewSkillPtr>>(std::move(skills)));
    return l;
}

TEST(SkillReviewRules, HeightsFramesAndCategories) {
    struct HeightCase {
        const char* what;
        int32_t got, want;
    };
    // Eleven skills in five columns need three rows, so 120 + 2 * 100 = 320. Zero columns must not
    // be divided by and count as one row. A cell of 99.6 is cut to 99 before it is added: 10 + 99
    // = 109. The frame grows by one step for each full four skills beyond the first four: eight
    // give 110 + 100, twelve 110 + 200, and seven stay at 110.
    const std::vector<HeightCase> heights = {
        {"eleven skills, five columns", review::PlainHeight(120, 11, 5, 100.f), 320},
        {"one row", review::PlainHeight(120, 3, 5, 100.f), 120},
        {"no columns: one row", review::PlainHeight(120, 11, 0, 100.f), 120},
        {"no skills", review::PlainHeight(120, 0, 4, 100.f), 120},
        {"a cell height is cut to whole", review::PlainHeight(10, 5, 4, 99.6f), 109},
        {"two categories of eight", review::TwoCategoryHeight(40, 8), 2 * 110 + 40 - 110},
        {"two categories of five", review::TwoCategoryHeight(40, 5), 40},
        {"frame of eight", review::FrameHeight(110, 100, 8), 210},
        {"frame of twelve", review::FrameHeight(110, 100, 12), 310},
        {"frame of seven keeps its height", review::FrameHeight(110, 100, 7), 110},
    };
    for (const auto& c : heights) EXPECT_EQ(c.got, c.want) << c.what;

    struct FrameCase {
        const char* what;
        std::vector<ReviewSkillPtr> skills;
        size_t first, second;
        int32_t frame;
    };
    // `frame` is the mount the highlight goes to: 102 when the chosen skill is in the first
    // category, 101 when it is in the second, 100 when there is none. State 1 does not count as
    // chosen, as the third case shows. With a single category the second half stays empty.
    const std::vector<FrameCase> frames = {
        {"chosen on the first", {Skill(1, 2, 5, "A"), Skill(2, 0, 5, "B")}, 1, 1, 102},
        {"chosen on the second",
         {Skill(1, 1, 5, "A"), Skill(2, 0, 5, "A"), Skill(3, 2, 5, "B")},
         2,
         1,
         101},
        {"none chosen", {Skill(1, 1, 5, "A"), Skill(2, 1, 5, "B")}, 1, 1, 100},
        {"one category only", {Skill(1, 2, 5, "A"), Skill(2, 0, 5, "A")}, 2, 0, 102},
        {"nothing", {}, 0, 0, 100},
    };
    for (const auto& c : frames) {
        SCOPED_TRACE(c.what);
        const auto split = review::SplitCategories(c.skills);
        EXPECT_EQ(split.first.size(), c.first);
        EXPECT_EQ(split.second.size(), c.second);
        EXPECT_EQ(review::FramePosition(split), c.frame);
    }
    float rgb[3] = {};
    // Hex 80 is 128, so the green part is 128 / 255, about 0.502, compared with a small tolerance.
    ASSERT_TRUE(review::ParseColor("FF8000", rgb));
    EXPECT_FLOAT_EQ(rgb[0], 1.f);
    EXPECT_NEAR(rgb[1], 128.f / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(rgb[2], 0.f);
    // The input must be exactly six hex digits. "#12345" has the right length and still fails
    // because of its first character.
    for (const char* bad : {"", "12345", "1234567", "GG0000", "#12345"})
        EXPECT_FALSE(review::ParseColor(bad, rgb)) << bad;
}

class GeneralSkillReviewPageTest : public GeneralsFixture {
  protected:
    engine::Ref<GeneralInfomationView> screen;
    engine::Ref<Page> page;
    // Filled by dialogs_, which gets a pointer to it in SetUp. The tests read it to see which
    // dialogs were asked for and with what data.
    std::vector<QXDialogItem> asked;
    uitest::DialogLog dialogs_;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {16000211, DialogMgr::SkillReviewComponentId})
            loader->Add(id, uitest::ContentTemplate(id));
        dialogs_.Start(&asked);
    }
    // The log stops first, while `asked` and the services behind the dialogs still exist.
    void TearDown() override {
        dialogs_.Stop();
        GeneralsFixture::TearDown();
    }
    // 1001 (level 10) and 1002 recruited; the detail screen on 1001, the review tab pressed.
    void Open() {
        Mirror({{1001}, {1002}});
        screen = OpenDetailOn(1001);
        ASSERT_TRUE(screen);
        (void)Fetches();
        page = PressTab<Page>(*screen, kReviewKey);
        ASSERT_TRUE(page);
    }
    // Each request as type, general, line and skill id. Reading takes the requests out, so an
    // empty result means nothing was sent since the last call.
    static std::vector<std::vector<int32_t>> Fetches() {
        std::vector<std::vector<int32_t>> out;
        for (auto& r : SentOf<msg::QX8_GeneralGrowthLineRequest>())
            out.push_back(
                {r->get_ReqType(), r->get_General_id(), r->get_GrowthLineId(), r->get_Skill_id()});
        return out;
    }
    // Sends the lines the way the network would: the message is framed under id 394, decoded and
    // given to the parser, which updates the mirror. The page hears of it from the mirror's event,
    // and four frames let the lines load. Type 1 brings the full list, type 2 lines to merge.
    void Answer(int8_t type, int32_t general, std::vector<std::shared_ptr<ReviewLine>> lines) {
        msg::QX8_GrowthLineResponse answer(type);
        answer.set_General_id(general);
        answer.set_GrowthLineList(
            std::make_shared<std::vector<std::shared_ptr<ReviewLine>>>(std::move(lines)));
        const auto decoded = feed::Frame({{394, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    // The page's list can hold empty or switched-off lines, so the tests count the active ones.
    std::vector<engine::Ref<Line>> Shown() const {
        std::vector<engine::Ref<Line>> out;
        for (const auto& l : page->items)
            if (l && l->gameObject().activeSelf()) out.push_back(l);
        return out;
    }
    static std::string Text(IQXRefDataBehaviour& b, int32_t id) {
        return Ext::GetText(*b.RefData(), id);
    }
    // A missing trigger reads as the Null state, which fails the comparison instead of crashing
    // the test.
    static QXUITriggerState Trigger(IQXRefData& t, int32_t id) {
        auto trigger = t.ProbeEngineElement<QXUIEventTrigger>(id);
        return trigger ? trigger->State() : QXUITriggerState::Null;
    }
    // Whether the trigger's caption is drawn in the disabled grey.
    static bool Greyed(IQXRefData& t, int32_t id) {
        auto go = t.GetEngineElementSceneObject(id);
        auto label = go ? go->GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label && label->color().r < 0.9f;
    }
};

TEST_F(GeneralSkillReviewPageTest, OneFetchPerGeneralThenTheMirrorsLinesInOrder) {
    Open();
    // One request of type 1 for general 1001, with the line and skill ids left at zero.
    EXPECT_EQ(Fetches(), (std::vector<std::vector<int32_t>>{{1, 1001, 0, 0}}));
    EXPECT_FLOAT_EQ(Ext::GetAlpha(*page->RefData(), Page::kPanel), 0.f) << "hidden until it comes";

    // Another general's answer does not reach this page.
    Answer(1, 1002, {MakeLine(1, Skills(2))});
    EXPECT_TRUE(Shown().empty());

    Answer(1, 1001, {MakeLine(3, Skills(4)), MakeLine(1, Skills(3)), MakeLine(2, {})});
    ASSERT_EQ(Shown().size(), 3u);
    // 4 + 3 + 0 skills over the three lines; the caption must contain the same number.
    EXPECT_EQ(page->ShownCount(), 7);
    EXPECT_NE(Text(*page, Page::kCount).find('7'), std::string::npos) << Text(*page, Page::kCount);
    EXPECT_FLOAT_EQ(Ext::GetAlpha(*page->RefData(), Page::kPanel), 1.f);
    // The full answer's order stands; a line without skills shows its header only.
    EXPECT_EQ(Text(*Shown()[0], Line::kName), "Line 3");
    EXPECT_EQ(Text(*Shown()[2], Line::kName), "Line 2");
    EXPECT_TRUE(Shown()[2]->items.empty());
    EXPECT_TRUE(Shown()[0]->IsActived());

    // A merged line replaces its namesake and the list is sorted by line id.
    Answer(2, 1001, {MakeLine(2, Skills(1))});
    ASSERT_EQ(Shown().size(), 3u);
    EXPECT_EQ(page->ShownCount(), 8);

    // The same general again changes nothing and asks nothing.
    page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
    EXPECT_TRUE(Fetches().empty());
    // A null general is ignored: the lines on show stay as they are.
    page->SetGeneral(nullptr);
    EXPECT_EQ(Shown().size(), 3u);

    // Generals whose lists are cached show them without a fetch.
    screen->OnFunction(2);
    Frames(4);
    EXPECT_TRUE(Fetches().empty());
    EXPECT_EQ(page->ShownCount(), 2);
    screen->OnFunction(1);
    Frames(4);
    EXPECT_TRUE(Fetches().empty());
    EXPECT_EQ(page->ShownCount(), 8);
}

TEST_F(GeneralSkillReviewPageTest, LinesGrowWithTheirSkillsAndOpenAtTheirLevel) {
    Open();
    auto four = Skills(5, 4);
    Answer(1, 1001,
           {MakeLine(1, Skills(5)), MakeLine(2, std::move(four)), MakeLine(3, Skills(2), 11)});
    ASSERT_EQ(Shown().size(), 3u);
    auto plain = Shown()[0];
    auto t = plain->RefData();
    // The starting height comes from the template's own data, and the expected value below uses
    // the columns and cell height of the live grid. A new layout therefore does not break the test
    // as long as five skills still need a second row.
    const int32_t base = t->GetElement(Line::kBase).As<int32_t>();
    auto grid = t->ProbeEngineElement<widgets::Grid>(Line::kPlain);
    ASSERT_TRUE(grid);
    // The template's grid keeps its own columns for ordinary skills.
    EXPECT_EQ(Ext::GetHeight(*t, Line::kHeight),
              review::PlainHeight(base, 5, grid->maxPerLine, grid->cellHeight));
    EXPECT_GT(Ext::GetHeight(*t, Line::kHeight), base) << "five skills take a second row";
    // Skills of kind 4 lay out five to a row, whatever the grid had.
    auto wide = Shown()[1]->RefData();
    auto wideGrid = wide->ProbeEngineElement<widgets::Grid>(Line::kPlain);
    EXPECT_EQ(wideGrid->maxPerLine, 5);
    // Five skills at five to a row fill one row, so the line keeps its base height although it
    // holds as many skills as the plain line above.
    EXPECT_EQ(Ext::GetHeight(*wide, Line::kHeight), wide->GetElement(Line::kBase).As<int32_t>());

    // General level 10, the third line needs 11: the requirement shows, the goto is off and the
    // dialogs it opens carry no goto; reaching 11 opens it live.
    auto gated = Shown()[2];
    EXPECT_FALSE(gated->IsOpen);
    EXPECT_TRUE(Ext::GetVisiable(*gated->RefData(), Line::kRequirement));
    EXPECT_EQ(Trigger(*gated->RefData(), Line::kGoto), QXUITriggerState::ShowButDisable);
    EXPECT_TRUE(Greyed(*gated->RefData(), Line::kGoto)) << "a closed line's goto looks off";
    ASSERT_FALSE(gated->items.empty());
    // Pressing a skill asks for its dialog with two extras: the general's id and the goto text. A
    // closed line passes an empty text, which is what turns the dialog's button off.
    gated->items[0]->OnFunction(0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].componentId, DialogMgr::SkillReviewComponentId);
    ASSERT_EQ(asked[0].extra.size(), 2u);
    // any_cast needs the exact stored type and throws on any other, so these casts also fix the
    // types the dialog may rely on: int32_t first, std::string second.
    EXPECT_EQ(std::any_cast<int32_t>(asked[0].extra[0]), 1001);
    EXPECT_EQ(std::any_cast<std::string>(asked[0].extra[1]), "");

    // The level arrives as an attribute push with no new answer, so the line must follow the
    // general's level itself. 11 is exactly the required level and already opens it.
    Push(1001, 23, 11);
    EXPECT_TRUE(gated->IsOpen);
    EXPECT_FALSE(Ext::GetVisiable(*gated->RefData(), Line::kRequirement));
    EXPECT_EQ(Trigger(*gated->RefData(), Line::kGoto), QXUITriggerState::Normal);
    EXPECT_FALSE(Greyed(*gated->RefData(), Line::kGoto));
    gated->items[0]->OnFunction(0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(asked[1].extra[1]), kRosterGoto);
    // Another general's level is not this line's.
    Push(1002, 23, 1);
    EXPECT_TRUE(gated->IsOpen);
}

TEST_F(GeneralSkillReviewPageTest, TwoCategoryLinesSplitAndPlaceTheirFrame) {
    Open();
    // Skills 0 to 3 are "Horse" and 4 to 7 "Foot". The chosen one is index 6, so it lies in the
    // second category.
    std::vector<ReviewSkillPtr> two;
    for (int i = 0; i < 8; ++i)
        two.push_back(Skill(200 + i, i == 6 ? 2 : 0, 5, i < 4 ? "Horse" : "Foot"));
    std::vector<ReviewSkillPtr> single = {Skill(300, 2, 5, "Horse"), Skill(301, 0, 5, "Horse")};
    Answer(1, 1001, {MakeLine(1, std::move(two)), MakeLine(2, std::move(single))});
    ASSERT_EQ(Shown().size(), 2u);
    auto line = Shown()[0];
    EXPECT_TRUE(line->_isRefitSkill);
    EXPECT_EQ(line->items0.size(), 4u);
    EXPECT_EQ(line->items1.size(), 4u);
    auto t = line->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*t, Line::kPlain));
    EXPECT_EQ(Ext::GetHeight(*t, Line::kHeight),
              review::TwoCategoryHeight(t->GetElement(Line::kBase).As<int32_t>(), 8));
    // The two-category block has its own reference data. The names, the frame and the mounts are
    // looked up there and not on the line.
    auto inner = t->ProbeEngineElement<QXRefData>(Line::kTwoCategory);
    ASSERT_TRUE(inner);
    EXPECT_EQ(Ext::GetText(*inner, Line::kFirstName), "Horse");
    EXPECT_EQ(Ext::GetText(*inner, Line::kSecondName), "Foot");
    // The frame's height before it was stretched, kept by the line. With eight skills the expected
    // height is this value plus one step, so measuring the frame after the change would count the
    // step twice.
    ASSERT_TRUE(line->_spriteHeight);
    EXPECT_EQ(Ext::GetHeight(*inner, Line::kFrame),
              review::FrameHeight(*line->_spriteHeight,
                                  inner->GetElement(Line::kFrameStep).As<int32_t>(), 8));
    // The chosen skill is of the second category: the frame sits on 101.
    EXPECT_EQ(inner->GetEngineElementTransform(Line::kFrame)->parent(),
              inner->GetEngineElementTransform(101).Get());

    // One category only: the second stays empty, nothing breaks.
    auto lone = Shown()[1];
    EXPECT_EQ(lone->items0.size(), 2u);
    EXPECT_TRUE(lone->items1.empty());
    auto loneInner = lone->RefData()->ProbeEngineElement<QXRefData>(Line::kTwoCategory);
    // The missing category must show an empty name, not a text left over from the template.
    EXPECT_EQ(Ext::GetText(*loneInner, Line::kSecondName), "");
}

TEST_F(GeneralSkillReviewPageTest, TheDialogShowsTheSkillAndRunsItsGotoOnlyWhenItHasOne) {
    Mirror({{1001}});
    auto root = engine::GameObject::Create("Root");
    struct Case {
        std::string cmd;
        QXUITriggerState button;
    };
    // The same skill is shown with and without a goto, so the button's state can depend on the
    // command alone. Each round loads a new dialog under the shared root, and they stay there
    // until the root is destroyed at the end.
    for (const auto& c : {Case{kRosterGoto, QXUITriggerState::Normal},
                          Case{"", QXUITriggerState::ShowButDisable}}) {
        SCOPED_TRACE(c.cmd);
        engine::Ref<QX8GeneralSkillReviewSkillDialog> dialog;
        Utils::LoadComponent<QX8GeneralSkillReviewSkillDialog>(
            DialogMgr::SkillReviewComponentId, engine::Ref<engine::Transform>(&root->transform()),
            [&dialog](engine::Ref<QX8GeneralSkillReviewSkillDialog> d) { dialog = d; });
        Frames(4);
        ASSERT_TRUE(dialog);
        auto item = std::make_shared<QXDialogItem>();
        item->data = Skill(7, 1);
        item->extra = {int32_t{1001}, c.cmd};
        dialog->SetData(item);
        auto t = dialog->RefData();
        EXPECT_EQ(Ext::GetText(*t, QX8GeneralSkillReviewSkillDialog::kName), "S7");
        // The tag in the description must appear as text, so the label is compared with the
        // escaped form.
        EXPECT_EQ(Ext::GetText(*t, QX8GeneralSkillReviewSkillDialog::kDesc),
                  widgets::EscapeMarkup("desc <b>7"));
        // The skill has state 1, for which the badge is fully visible.
        EXPECT_FLOAT_EQ(Ext::GetAlpha(*t, QX8GeneralSkillReviewSkillDialog::kBadge), 1.f);
        EXPECT_EQ(Trigger(*t, QX8GeneralSkillReviewSkillDialog::kAction), c.button);
    }
    // Pressing the goto of a dialog that has one opens where it leads.
    engine::Ref<QX8GeneralSkillReviewSkillDialog> dialog;
    Utils::LoadComponent<QX8GeneralSkillReviewSkillDialog>(
        DialogMgr::SkillReviewComponentId, engine::Ref<engine::Transform>(&root->transform()),
        [&dialog](engine::Ref<QX8GeneralSkillReviewSkillDialog> d) { dialog = d; });
    Frames(4);
    ASSERT_TRUE(dialog);
    auto item = std::make_shared<QXDialogItem>();
    item->data = Skill(7, 1);
    // The constant is a const char*, and std::any would store it as that type. The explicit
    // std::string matches what the dialog's data holds in the table above and what the lines pass.
    item->extra = {int32_t{1001}, std::string(kRosterGoto)};
    dialog->SetData(item);
    // The list scene does not have to open within this call, so the test steps frames until the
    // scene manager knows it. The wait is bounded, and the check after it decides the result.
    dialog->OnFunction(0);
    ::qx::testing::StepUntil(
        [] { return static_cast<bool>(SceneMgr::Instance().Get<QXGeneralListView>(160001)); }, 30,
        scenetest::kFrame);
    EXPECT_TRUE(SceneMgr::Instance().Get<QXGeneralListView>(160001));
    // The root was made by this test and not by the fixture, so the test removes it together with
    // the dialogs below it.
    engine::Destroy(engine::Ref<engine::Object>(root));
}

}  // namespace
}  // namespace qx::features::generals::test
