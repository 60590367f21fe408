// The mastery page on the detail screen: what it asks for, the rows, texts and cost of a full
// answer, the rows an upgrade answer touches, and its keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralMasteryPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_GeneralMasteryRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GeneralMasteryAttributePanel;
using Row = GeneralMasteryAttributeAbilityItem;
constexpr int32_t kMasteryKey = 21;

MasterySkillPtr Skill(int32_t id, const std::string& condition) {
    auto s = std::make_shared<MasterySkill>(id);
    s->set_Skill_name("M" + std::to_string(id));
    s->set_UnlockCondition(condition);
    s->set_Desc("does <i>things</i>");
    s->set_Skill_icon(40001);
    return s;
}

class GeneralMasteryPageTest : public GeneralsFixture {
  protected:
    engine::Ref<GeneralInfomationView> screen;
    engine::Ref<Page> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {16000214, ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    void Open() {
        Mirror({{1001, 0, 2}, {1002}});
        screen = OpenDetailOn(1001);
        ASSERT_TRUE(screen);
        (void)Asked();
        page = PressTab<Page>(*screen, kMasteryKey);
        ASSERT_TRUE(page);
    }
    static std::vector<std::pair<int32_t, int32_t>> Asked() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto& r : SentOf<msg::QX8_GeneralMasteryRequest>())
            out.emplace_back(r->get_ReqType(), r->get_General_id());
        return out;
    }
    void Answer(const msg::QX8_GeneralMasteryResponse& answer) {
        const auto decoded = feed::Frame({{Page::kAnswer, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    std::vector<engine::Ref<Row>> Rows() {
        std::vector<engine::Ref<Row>> out;
        for (auto& r : page->generalMasteryAttributeAbilityItems)
            if (r && r->gameObject().activeSelf()) out.push_back(r);
        return out;
    }
    static std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>> Cost(int n) {
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        for (int i = 0; i < n; ++i) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Num(100);
            r->set_Resource("silver");
            list->push_back(r);
        }
        return list;
    }
};

TEST_F(GeneralMasteryPageTest, AFullAnswerDrawsRowsTextsAndCostAnUpgradeOnlyItsRows) {
    Open();
    EXPECT_EQ(Asked(), (std::vector<std::pair<int32_t, int32_t>>{{0, 1001}}));
    auto t = page->RefData();
    const auto* archers = ConstDict::Instance().GetStringDictValue(Page::kSoldierNames, 2);
    ASSERT_TRUE(archers);
    EXPECT_EQ(Ext::GetText(*t, Page::kHeading),
              Format(ConstDict::Instance().Get(Page::kHeadingText), *archers));
    EXPECT_FALSE(Ext::GetVisiable(*t, Page::kRestraintGroup));

    msg::QX8_GeneralMasteryResponse full;
    full.set_ReqType(0);
    full.set_GeneralMasterySkills(std::make_shared<std::vector<MasterySkillPtr>>(
        std::vector<MasterySkillPtr>{Skill(1, ""), Skill(2, "Level 20")}));
    full.set_Restraint_icon(310001);
    full.set_Attributes(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"Attack +10", "Defence +5"}));
    full.set_UpResource(Cost(1));
    full.set_Describe("How mastery works");
    Answer(full);
    ASSERT_EQ(Rows().size(), 2u);
    auto open = Rows()[0]->RefData();
    auto locked = Rows()[1]->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*open, Row::kLock));
    EXPECT_EQ(Ext::GetColor(*open, Row::kName), Ext::GetDefultColor(*open, Row::kName));
    EXPECT_TRUE(Ext::GetVisiable(*locked, Row::kLock));
    EXPECT_EQ(Ext::GetText(*locked, Row::kLock), "Level 20");
    EXPECT_EQ(Ext::GetColor(*locked, Row::kName), engine::Color(0.5f, 0.5f, 0.5f, 1.f));
    EXPECT_TRUE(Ext::GetVisiable(*t, Page::kRestraintGroup));
    ASSERT_EQ(page->uILabels.size(), 2u);
    EXPECT_EQ(page->uILabels[1]->text(), "Defence +5");
    EXPECT_TRUE(Ext::GetVisiable(*t, Page::kCost));
    EXPECT_TRUE(page->consumableTemplateContrl);
    EXPECT_EQ(page->_helpContent, "How mastery works");

    // The upgrade answer unlocks the second skill; an unknown skill id changes nothing; an empty
    // cost hides the cost.
    msg::QX8_GeneralMasteryResponse raised;
    raised.set_ReqType(1);
    raised.set_GeneralMasterySkills(std::make_shared<std::vector<MasterySkillPtr>>(
        std::vector<MasterySkillPtr>{Skill(2, ""), Skill(9, "never")}));
    raised.set_UpResource(Cost(0));
    Answer(raised);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_FALSE(Ext::GetVisiable(*locked, Row::kLock));
    EXPECT_EQ(Rows()[1]->Resp->get_Skill_id(), 2);
    EXPECT_FALSE(Ext::GetVisiable(*t, Page::kCost));
    EXPECT_EQ(page->_helpContent, "How mastery works") << "no text, the old one stays";

    page->OnFunction(100);
    page->OnFunction(5);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1001}}));
}

}  // namespace
}  // namespace qx::features::generals::test
