// The official-rank page: its request per general, the ladder's rows and button, the header and
// rank skills from the "#" texts, upgrade answers by the rank they name, and its tips.
#include <gtest/gtest.h>

#include <any>

#include "data/ConstDict.h"
#include "features/generals/pages/GeneralOfficialPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "framework/MissingContent.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralOfficialRequest.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GeneralOfficialRandPage;

std::shared_ptr<OfficialRecord> Rank(int32_t level, int8_t state, bool skill = false) {
    auto r = std::make_shared<OfficialRecord>();
    r->set_Official_level(level);
    r->set_Name("Rank " + std::to_string(level));
    r->set_State(state);
    auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
    attrs->insert({9, 10 * level});
    r->set_AttributeMap(attrs);
    auto cost = std::make_shared<msg::QX8_ResourceResponse>();
    cost->set_Type(1);
    cost->set_Num(100 * level);
    r->set_ListResponse(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{cost}));
    if (skill) {
        auto s = std::make_shared<msg::QX8_GeneralSkillResponse>();
        s->set_Skill_name("Commanding Voice");
        s->set_Desc("Louder.");
        r->set_Skill(s);
    }
    return r;
}

// A full answer: ranks 1..n with the first `attained` attained, the last a skill rank.
std::shared_ptr<OfficialAll> Ladder(int n, int attained, std::vector<std::string> texts) {
    auto a = std::make_shared<OfficialAll>();
    a->set_Type(0);
    auto list = std::make_shared<std::vector<std::shared_ptr<OfficialRecord>>>();
    for (int level = 1; level <= n; ++level)
        list->push_back(Rank(level, level <= attained ? 1 : 0, level == n));
    a->set_GeneralOfficialList(list);
    a->set_StrList(std::make_shared<std::vector<std::string>>(std::move(texts)));
    return a;
}

std::shared_ptr<OfficialAll> Upgrade(int32_t level, bool skill = false) {
    auto a = std::make_shared<OfficialAll>();
    a->set_Type(1);
    a->set_GeneralOfficial(Rank(level, 1, skill));
    auto total = std::make_shared<OrderedMap<int8_t, int32_t>>();
    total->insert({9, 999});
    a->set_Total_property(total);
    return a;
}

class GeneralOfficialPageTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    int hints = 0;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    GameEventHandler onHint{owner, [this](const InputPtr&) -> OutPtr {
                                ++hints;
                                return nullptr;
                            }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {16000203, OfficialMiniSkillTip::TemplateId, OfficialUpgradeTip::TemplateId,
              ConsumableTemplateContrl::BarTemplate, ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, onHint);
    }
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, onHint);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    template <class T>
    engine::Ref<T> Load(int32_t id) {
        engine::Ref<T> got;
        Utils::LoadComponent<T>(id, engine::Ref<engine::Transform>(&root->transform()),
                                [&got](engine::Ref<T> t) { got = t; });
        Frames(4);
        return got;
    }
    engine::Ref<Page> PageFor(int32_t general) {
        auto page = Load<Page>(16000203);
        if (!page) return page;
        Mirror({{.id = general}});
        page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(general));
        return page;
    }
    static std::vector<std::pair<int, int>> Asked() {
        std::vector<std::pair<int, int>> out;
        for (auto& r : SentOf<msg::QX8_GeneralOfficialRequest>())
            out.push_back({r->get_ReqType(), r->get_General_id()});
        return out;
    }
    static std::string Caption(Page& page) {
        return Ext::GetText(*page.RefData(), Page::kUpgradeCaption);
    }
    static std::string T(int32_t id) { return ConstDict::Instance().Get(id); }
};

TEST_F(GeneralOfficialPageTest, AsksPerGeneralAndQuietlyForTheSameOneAgain) {
    auto page = PageFor(1001);
    ASSERT_TRUE(page);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{{0, 1001}}));
    EXPECT_TRUE(page->startAnimation);
    page->SetGeneral(page->General);
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{{0, 1001}}));
    EXPECT_FALSE(page->startAnimation) << "the redraw does not replay the show animation";
    page->SetGeneral(nullptr);
    page->OnClickUpgrade();
    EXPECT_EQ(Asked(), (std::vector<std::pair<int, int>>{{1, 1001}}));
}

TEST_F(GeneralOfficialPageTest, AFullAnswerDrawsTheRowsTheButtonAndTheHeader) {
    struct Case {
        const char* name;
        int attained;  // of five ranks
        std::string header;
        bool highlighted;
        std::string headerText;  // empty: left as it was
    };
    const std::vector<Case> cases = {
        {"two attained, no number", 2, "pic#0", false, T(Page::kNoNumberText)},
        {"all attained, number three", 5, "pic#3", true, qx::Format(T(Page::kNumberText), 3)},
        {"header of one field", 1, "pic", false, ""},
        {"number that does not read", 1, "pic#x", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = PageFor(1001);
        ASSERT_TRUE(page);
        auto table = page->RefData();
        Ext::SetText(*table, Page::kHeaderLabel, "before");
        page->SetQXThriftData(
            Ladder(5, c.attained, {c.header, "7#1#Steady#Holds.", "8#0#Voice#Louder."}));
        Frames(3);
        for (int32_t i = 0; i < 4; ++i) {
            auto row = page->AttrItem(i);
            ASSERT_TRUE(row && row->mData);
            EXPECT_EQ(row->mData->get_Official_level(), i + 1);
        }
        ASSERT_TRUE(page->SkillItem()->mData);
        EXPECT_EQ(page->SkillItem()->mData->get_Official_level(), 5);
        EXPECT_EQ(Ext::GetText(*table, Page::kOfficialName), "Rank 5");
        EXPECT_EQ(page->highlighted, c.highlighted);
        EXPECT_EQ(Caption(*page), T(c.highlighted ? Page::kHighText : Page::kPlainText));
        EXPECT_EQ(Ext::GetText(*table, Page::kHeaderLabel),
                  c.headerText.empty() ? "before" : c.headerText);
        // The header is no skill: two rows, named from their entries.
        ASSERT_EQ(page->skills.size(), 2u);
        EXPECT_EQ(Ext::GetText(*page->skills[1]->GetComponent<QXRefData>(), 2), "Voice");
        // Every element drawn is of the kind the page asks for (the rows' icons are textures).
        for (const auto& entry : MissingContent())
            EXPECT_NE(entry.rfind("element", 0), 0u) << entry;
        engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
        Frames(1);
    }
}

TEST_F(GeneralOfficialPageTest, AnUpgradeRedrawsTheRankItNamesOrAnnouncesTheTop) {
    struct Case {
        const char* name;
        int32_t level;
        bool highlighted;
        int hints;
        bool notice;
    };
    const std::vector<Case> cases = {
        {"an attribute rank", 3, false, 1, false},
        {"the skill rank", 5, true, 1, false},
        {"past the ladder", 6, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hints = 0;
        auto page = PageFor(1001);
        ASSERT_TRUE(page);
        page->SetQXThriftData(Ladder(5, 2, {}));
        Frames(2);
        ASSERT_FALSE(page->highlighted);
        page->SetQXThriftData(Upgrade(c.level, c.level == 5));
        Frames(4);
        EXPECT_EQ(hints, c.hints);
        EXPECT_EQ(page->highlighted, c.highlighted);
        if (c.level == 3) {
            EXPECT_EQ(page->AttrItem(2)->mData->get_State(), 1);
            EXPECT_EQ(page->AttrItem(3)->mData->get_State(), 0) << "other rows stay";
        }
        auto mount = page->RefData()->GetEngineElementTransform(Page::kTipMount);
        engine::Ref<OfficialUpgradeTip> notice;
        for (const auto& child : mount->children())
            if (auto tip = child->gameObject().GetComponent<OfficialUpgradeTip>()) notice = tip;
        EXPECT_EQ(static_cast<bool>(notice), c.notice);
        if (notice) {
            // The notice flies to where its template's binding puts it.
            notice->SetPos({12, -34, 0});
            auto leave =
                notice->RefData()->ProbeEngineElement<nTweenGroup>(OfficialUpgradeTip::kAnim);
            ASSERT_TRUE(leave && !leave->tweens.empty());
            EXPECT_EQ(leave->tweens[0].tweener.to, (TweenVector4{12, -34, 0, 0}));
        }
        // The totals follow the upgrade answer.
        ASSERT_TRUE(page->OfficialRankData && page->OfficialRankData->get_Total_property());
        EXPECT_EQ(page->OfficialRankData->get_Total_property()->at(9), 999);
        engine::Destroy(engine::Ref<engine::Object>(&page->gameObject()));
        Frames(1);
    }
}

TEST(OfficialRankTexts, HeaderAndSkillEntriesNeedTheirFields) {
    struct Case {
        std::string text;
        bool header, skill;
    } cases[] = {{"pic#2", true, false},
                 {"pic", false, false},
                 {"", false, false},
                 {"pic#x", false, false},
                 {"7#1#Name#Desc", true, true},
                 {"7#1#Name", true, false},
                 {"x#1#Name#Desc", true, false},
                 {"7#y#Name#Desc", false, false},
                 {"7#1#Name#Desc#more", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(officialrank::ParseHeader(c.text).has_value(), c.header);
        EXPECT_EQ(officialrank::ParseSkill(c.text).has_value(), c.skill);
    }
    auto s = officialrank::ParseSkill("7#0#Name#Desc");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->icon, 7);
    EXPECT_FALSE(s->active);
    EXPECT_EQ(s->desc, "Desc");
}

TEST_F(GeneralOfficialPageTest, TheMiniTipTakesThreeArgumentsOrShowsNothing) {
    auto tip = Load<OfficialMiniSkillTip>(OfficialMiniSkillTip::TemplateId);
    ASSERT_TRUE(tip);
    auto table = tip->RefData();
    tip->Init({std::string("Only"), std::string("two")});
    EXPECT_FALSE(Ext::GetVisiable(*table, OfficialMiniSkillTip::kHidden));
    EXPECT_EQ(Ext::GetText(*table, OfficialMiniSkillTip::kName), "");
    tip->Init({std::string("Voice"), std::string("Louder."), int32_t{7}});
    EXPECT_EQ(Ext::GetText(*table, OfficialMiniSkillTip::kName), "Voice");
    EXPECT_EQ(Ext::GetText(*table, OfficialMiniSkillTip::kDesc), "Louder.");
}

}  // namespace
}  // namespace qx::features::generals::test
