// The medal page on the detail screen: its request, the locked and unlocked views, the level and
// attribute texts, the growth column, the skills that unlock with the level, and the skill tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralMedalPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_GenralMedalRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GeneralMedalPanel;
constexpr int32_t kMedalKey = 18;

MedalSkillPtr Skill(const std::string& name, int32_t required, int8_t state = 0) {
    auto s = std::make_shared<MedalSkill>();
    s->set_Name(name);
    s->set_Image(40001);
    s->set_State(state);
    s->set_Desc("Sharpens <b>");
    s->set_RequiredLevel(required);
    return s;
}
std::shared_ptr<MedalMap> Map(std::vector<std::pair<int8_t, int32_t>> entries) {
    auto m = std::make_shared<MedalMap>();
    for (auto [k, v] : entries) (*m)[k] = v;
    return m;
}

class GeneralMedalPageTest : public GeneralsFixture {
  protected:
    engine::Ref<GeneralInfomationView> screen;
    engine::Ref<Page> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {16000210, ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    void Open() {
        Mirror({{1001}, {1002}});
        screen = OpenDetailOn(1001);
        ASSERT_TRUE(screen);
        (void)Asked();
        page = PressTab<Page>(*screen, kMedalKey);
        ASSERT_TRUE(page);
    }
    static std::vector<std::pair<int32_t, int32_t>> Asked() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto& r : SentOf<msg::QX8_GenralMedalRequest>())
            out.emplace_back(r->get_ReqType(), r->get_General_id());
        return out;
    }
    void Answer(int32_t level, int32_t next, std::shared_ptr<MedalMap> now,
                std::shared_ptr<MedalMap> after, std::vector<MedalSkillPtr> skills = {}) {
        msg::QX8_GenralMedalResponse answer(0);
        answer.set_MedalLevel(level);
        answer.set_NextMedalLevel(next);
        answer.set_AttributeMap(now);
        answer.set_NextAttributeMap(after);
        auto cost = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        auto silver = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
        silver->set_Num(100);
        cost->push_back(silver);
        answer.set_ConsumeList(cost);
        if (!skills.empty())
            answer.set_GenralMedalSkillList(
                std::make_shared<std::vector<MedalSkillPtr>>(std::move(skills)));
        const auto decoded = feed::Frame({{Page::kAnswer, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    std::string Text(int32_t id) { return Ext::GetText(*page->RefData(), id); }
    bool Shown(int32_t id) { return Ext::GetVisiable(*page->RefData(), id); }
};

TEST_F(GeneralMedalPageTest, LockedThenRaisedTheViewsTextsAndSkillsFollowTheLevel) {
    Open();
    EXPECT_EQ(Asked(), (std::vector<std::pair<int32_t, int32_t>>{{0, 1001}}));
    page->OnFunction(7);
    EXPECT_TRUE(Asked().empty()) << "no press before the first answer";

    Answer(-1, 0, Map({{1, 10}}), Map({{1, 30}}),
           {Skill("First", 1), Skill("Third", 3), Skill("Sixth", 6)});
    EXPECT_TRUE(Shown(Page::kLockedView));
    EXPECT_FALSE(Shown(Page::kUnlockedView));
    EXPECT_EQ(Text(Page::kLevel), "0");
    EXPECT_EQ(Text(Page::kLevelText), Format(ConstDict::Instance().Get(Page::kLevelFormat), 0));
    ASSERT_TRUE(page->contrl);
    EXPECT_EQ(page->contrl->transform().parent(),
              page->RefData()->GetEngineElementTransform(Page::kLockCost).Get());
    ASSERT_EQ(page->labelItems1.size(), 1u);
    EXPECT_EQ(Ext::GetText(*page->labelItems1[0]->RefData(), 1),
              "[808080]+" + Utils::GetValString(20, 99999) + "[-]");
    ASSERT_EQ(page->generalMedalItems.size(), 3u);
    EXPECT_EQ(page->generalMedalItems[0]->Resp->get_State(), 0) << "locked: nothing unlocks";

    // Raised to 3: the skills up to 3 unlock here, the cost moves under the unlocked mount.
    page->OnFunction(7);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1001}}));
    Answer(3, 6, Map({{1, 30}}), Map({{1, 120030}}),
           {Skill("First", 1), Skill("Third", 3), Skill("Sixth", 6)});
    EXPECT_TRUE(Shown(Page::kUnlockedView));
    EXPECT_EQ(Text(Page::kLevel), "3");
    EXPECT_EQ(Text(Page::kNextText), Format(ConstDict::Instance().Get(Page::kLevelFormat), 4));
    EXPECT_EQ(page->contrl->transform().parent(),
              page->RefData()->GetEngineElementTransform(Page::kCost).Get());
    EXPECT_EQ(Ext::GetText(*page->labelItems1[0]->RefData(), 1),
              "[00FF00]+" + Utils::GetValString(120000, 99999) + "[-]");
    std::vector<int> states;
    for (auto& row : page->generalMedalItems) states.push_back(row->Resp->get_State());
    EXPECT_EQ(states, (std::vector<int>{1, 1, 0}));
    EXPECT_FALSE(Ext::GetVisiable(*page->generalMedalItems[1]->RefData(), GeneralMedalItem::kLock));
    EXPECT_TRUE(Ext::GetVisiable(*page->generalMedalItems[2]->RefData(), GeneralMedalItem::kLock));
    EXPECT_EQ(page->actionCode, -1);

    // At the top nothing grows: the growth column goes and the arrow moves.
    Answer(5, 5, Map({{1, 50}}), Map({{1, 50}}));
    EXPECT_EQ(Text(Page::kNextText), ConstDict::Instance().Get(Page::kTop));
    EXPECT_FALSE(Shown(Page::kGrowth));
    EXPECT_EQ(page->RefData()->GetEngineElementTransform(Page::kArrow)->localPosition(),
              engine::Vector3(70, 174, 0));
}

TEST_F(GeneralMedalPageTest, RulesCompareMapsWriteGrowthAndTheTip) {
    EXPECT_TRUE(
        medal::CompareDictionaries(Map({{1, 5}, {2, 6}}).get(), Map({{2, 6}, {1, 5}}).get()));
    EXPECT_FALSE(medal::CompareDictionaries(Map({{1, 5}}).get(), Map({{1, 6}}).get()));
    EXPECT_FALSE(medal::CompareDictionaries(Map({{1, 5}}).get(), Map({{1, 5}, {2, 1}}).get()));
    EXPECT_FALSE(medal::CompareDictionaries(nullptr, Map({}).get()));
    EXPECT_EQ(medal::Growth(*Map({{1, 100}, {2, 0}}), *Map({{1, 130}, {2, 120000}})),
              (std::vector<std::string>{"+" + Utils::GetValString(30, 99999),
                                        "+" + Utils::GetValString(120000, 99999)}));
    EXPECT_EQ(medal::Growth(*Map({{3, 7}}), *Map({})), (std::vector<std::string>{"+0"}))
        << "a key the next map lacks grows by nothing";
    const auto tip = medal::TipText(*Skill("S", 6), 3);
    EXPECT_EQ(tip.rfind(widgets::EscapeMarkup("Sharpens <b>"), 0), 0u);
    EXPECT_NE(tip.find("[FF0000]"), std::string::npos);
    EXPECT_NE(tip.find(Format(ConstDict::Instance().Get(Page::kLevelFormat), 6)),
              std::string::npos);
    EXPECT_EQ(medal::TipText(*Skill("S", 3), 3), widgets::EscapeMarkup("Sharpens <b>"));
}

}  // namespace
}  // namespace qx::features::generals::test
