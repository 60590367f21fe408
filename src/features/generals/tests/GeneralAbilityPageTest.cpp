// The skill tips: the upgrade tip's click and hold (one step per fresh answer), its cost and
// level conditions, the top level; the view tip; the ability page's request and tips.
#include <gtest/gtest.h>

#include "features/generals/pages/GeneralAbilityPage.h"
#include "features/generals/pages/GeneralSkillItems.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/QX8_GeneralSkillRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/BagStateService.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::generals::test {
namespace {

using Tip = QX8GeneralUpgradeSkillTip;
using Ext = QXRefDataExtension;
// The bag and the skill's price have to name the same item, since the tip compares the amount held
// with the amount asked.
constexpr int32_t kCostItem = 20001;

// Builds a skill of general 1001. `top` and `cost` are separate switches: `top` leaves out the
// three next-level fields, and a cost of 0 leaves out the whole price list, so a finished skill
// needs both. A skill at level 3 announces level 4 as its next.
std::shared_ptr<SkillRecord> Skill(int32_t id, int32_t level, bool active = true, bool top = false,
                                   int32_t cost = 2) {
    auto s = std::make_shared<SkillRecord>();
    s->set_Skill_id(id);
    s->set_General_id(1001);
    s->set_Skill_level(level);
    // The angle brackets are deliberate: they show whether the tip escapes the name before it puts
    // it into a label that reads markup.
    s->set_Skill_name("Charge <b>");
    s->set_Desc("now");
    s->set_IsActivation(active);
    if (!top) {
        s->set_Next_skill_level(level + 1);
        s->set_Next_skill_name("Charge+");
        s->set_Next_desc("next");
    }
    // With no cost the list stays unset rather than holding an entry of zero.
    if (cost > 0) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>();
        r->set_Type(0);
        r->set_Resource_id(kCostItem);
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
        detail->set_ItemId(kCostItem);
        r->set_ItemDetail(detail);
        r->set_Num(cost);
        s->set_UpgradeResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    return s;
}

// A soul skill is always at level 2 here and carries no next level of its own, so the 3 that the
// tip shows has to be worked out by the tip.
std::shared_ptr<SoulSkillRecord> SoulSkill(int32_t required, int8_t type) {
    auto s = std::make_shared<SoulSkillRecord>();
    s->set_Skill_id(7);
    s->set_Skill_level(2);
    s->set_Name("Soul");
    s->set_Desc("d");
    s->set_Next_desc("n");
    s->set_RequiredLevel(required);
    s->set_SkillType(type);
    return s;
}

// Loads tips and the page under one root. The tip reports an upgrade through an action, which the
// fixture counts, while the page sends requests; so the tip tests read `actions` and the page
// tests read Asked().
class GeneralAbilityPageTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    // Counts the calls of the tip's action over the whole test. A test with several cases sets it
    // back to zero before it presses.
    int actions = 0;

    // The bag service has to be registered before a tip is filled, because the cost cells read the
    // held amount through it. The base fixture comes first, as it provides the loader.
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {Tip::SoulTemplate, QX8GeneralAbilityPage::ViewTipTemplate,
              ConsumableTemplateContrl::BarTemplate, ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
        // The cost cells count the bag through its state service.
        ui::RegisterBagStateService();
    }
    // The service registry is process-wide, so the bag state is taken out again; otherwise the
    // next test would count through it.
    void TearDown() override {
        QXServices::Instance().Regist<IUIBagState>(nullptr);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    template <class T>
    engine::Ref<T> Load(int32_t id) {
        // Filled by the load's callback while the frames below run. An empty result means that the
        // template did not load in time, and the tests assert on it.
        engine::Ref<T> got;
        Utils::LoadComponent<T>(id, engine::Ref<engine::Transform>(&root->transform()),
                                [&got](engine::Ref<T> t) { got = t; });
        Frames(4);
        return got;
    }
    // The action is attached before the skill, so the tip is complete when the data arrives. The
    // frames afterwards let the cost row load, on which the button's state depends.
    engine::Ref<Tip> TipFor(std::shared_ptr<SkillRecord> skill) {
        auto tip = Load<Tip>(Tip::SoulTemplate);
        if (!tip) return tip;
        tip->mUpgradeAction = [this] { ++actions; };
        tip->SetGeneralSkillResponse(std::move(skill));
        Frames(6);
        return tip;
    }
    // Without a trigger the answer is Hide, which no test here expects, so a broken template shows
    // as a failed comparison.
    static QXUITriggerState Button(Tip& tip) {
        auto trigger = tip.RefData()->ProbeEngineElement<QXUIEventTrigger>(Tip::kButton);
        return trigger ? trigger->State() : QXUITriggerState::Hide;
    }
    // Drains the sent requests as it reads them, so each call returns what was sent since the one
    // before. The columns are type, general, skill, levels.
    static std::vector<std::vector<int32_t>> Asked() {
        std::vector<std::vector<int32_t>> out;
        for (auto& r : SentOf<msg::QX8_GeneralSkillRequest>())
            out.push_back(
                {r->get_ReqType(), r->get_General_id(), r->get_Skill_id(), r->get_Levels()});
        return out;
    }
};

// A press gives one step whether it is short or long. Beyond that a hold advances only when a new
// answer arrives, which keeps it from asking for a level before the previous one is confirmed.
TEST_F(GeneralAbilityPageTest, AClickStepsOnceAHoldStepsOncePerFreshAnswer) {
    BagHolds(kCostItem, 10);
    struct Case {
        const char* name;
        double held;          // seconds before the release
        int refreshes;        // the owner's answers while held
        int expectedActions;  // upgrade steps in all
    } cases[] = {
        {"a quick click", 0.2, 0, 1},
        {"held past the mark, no answer", 1.5, 0, 1},
        {"held, two answers", 1.5, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tip = TipFor(Skill(5, 3));
        ASSERT_TRUE(tip);
        ASSERT_EQ(Button(*tip), QXUITriggerState::Normal) << "ten held, two asked";
        // The counter belongs to the fixture and still holds the previous case's steps.
        actions = 0;
        tip->OnClickUpgrade();
        ::qx::testing::StepSeconds(c.held);
        for (int i = 0; i < c.refreshes; ++i) {
            // Each answer is a new record one level higher, 4 and then 5, as the owner would pass
            // it on after a successful step.
            tip->SetGeneralSkillResponse(Skill(5, 4 + i));
            Frames(6);
        }
        tip->OnReleaseUpgrade();
        Frames(2);
        EXPECT_EQ(actions, c.expectedActions);
        EXPECT_FALSE(tip->isPress || tip->isLongPress) << "the release ends the press";
        // After the release nothing repeats, whatever arrives.
        tip->SetGeneralSkillResponse(Skill(5, 9));
        ::qx::testing::StepSeconds(1.0);
        // The late answer at level 9 could drive one more step if the release had left the hold
        // running; the unchanged count shows that it did not.
        EXPECT_EQ(actions, c.expectedActions);
        // Each case loads its own tip, so the old one is destroyed and given two frames to go
        // before the next press.
        engine::Destroy(engine::Ref<engine::Object>(&tip->gameObject()));
        Frames(2);
    }
}

// One tip is filled three times with three held items: a price of 2 enables the button, a price of
// 5 disables it, and the top level disables it without any price. Using the same tip also checks
// that each filling replaces the last.
TEST_F(GeneralAbilityPageTest, CostLevelAndTopDecideTheButtonAndTheBlocks) {
    BagHolds(kCostItem, 3);
    auto tip = TipFor(Skill(5, 3, true, false, 2));
    ASSERT_TRUE(tip);
    // The table is fetched once and stays valid, because the tip refills its elements instead of
    // rebuilding them.
    auto table = tip->RefData();
    ASSERT_TRUE(tip->contrl);
    EXPECT_EQ(Button(*tip), QXUITriggerState::Normal);
    EXPECT_TRUE(Ext::GetVisiable(*table, Tip::kNextBlock));
    EXPECT_FALSE(Ext::GetVisiable(*table, Tip::kTop));
    // The next level comes from the record, 3 + 1.
    EXPECT_EQ(Ext::GetText(*table, Tip::kNextLevel), "4");
    EXPECT_EQ(Ext::GetText(*table, Tip::kName), widgets::EscapeMarkup("Charge <b>"));

    // More than held: disabled, and a hold in progress stops.
    tip->OnClickUpgrade();
    tip->SetGeneralSkillResponse(Skill(5, 3, true, false, 5));
    Frames(6);
    EXPECT_EQ(Button(*tip), QXUITriggerState::ShowButDisable);
    // The press was begun while the upgrade was still affordable. Had it survived the new price,
    // the hold would go on stepping with too few items.
    EXPECT_FALSE(tip->isPress) << "a shortfall ends the press";

    // The top level: no cost, no next block.
    tip->SetGeneralSkillResponse(Skill(5, 10, true, true, 0));
    Frames(4);
    EXPECT_EQ(Button(*tip), QXUITriggerState::ShowButDisable);
    EXPECT_FALSE(Ext::GetVisiable(*table, Tip::kNextBlock));
    EXPECT_TRUE(Ext::GetVisiable(*table, Tip::kTop));
    // The cost row was loaded for the first filling. Neither the higher price nor the empty one
    // caused another load.
    EXPECT_EQ(loader->Count(ConsumableTemplateContrl::BarTemplate), 1) << "one cost row, reused";
}

// The comparison is strict: with a soul level of 4, a required level of 3 passes, while 4 fails
// just as 5 does.
TEST_F(GeneralAbilityPageTest, TheSoulSkillNeedsASoulLevelStrictlyAboveTheRequiredOne) {
    auto tip = Load<Tip>(Tip::SoulTemplate);
    ASSERT_TRUE(tip);
    struct Case {
        int32_t required, soulLevel;
        int8_t type;
        QXUITriggerState button;
    } cases[] = {{3, 4, 1, QXUITriggerState::Normal},
                 {4, 4, 0, QXUITriggerState::ShowButDisable},
                 {5, 4, 0, QXUITriggerState::ShowButDisable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.required);
        // The same tip takes all the cases, so the second one, of type 0, also proves that the
        // type mark and text of the first are cleared.
        tip->SetData(SoulSkill(c.required, c.type), c.soulLevel, [this] { ++actions; });
        Frames(2);
        auto table = tip->RefData();
        EXPECT_EQ(Button(*tip), c.button);
        EXPECT_EQ(tip->lvCondition, c.button == QXUITriggerState::Normal);
        EXPECT_EQ(Ext::GetText(*table, Tip::kNextLevel), "3");
        // The mark is hidden through its alpha and not by switching it off, so a visibility check
        // would not notice the difference.
        EXPECT_FLOAT_EQ(Ext::GetAlpha(*table, Tip::kTypeMark), c.type == 1 ? 1.f : 0.f);
        EXPECT_EQ(Ext::GetText(*table, Tip::kTypeText).empty(), c.type != 1);
    }
    // The cases above only fill the tip; the counter is reset so that the single call below is
    // measured alone.
    actions = 0;
    tip->ProcessLogic();
    EXPECT_EQ(actions, 1);
    // The step leaves this flag down, in line with the rule that a hold repeats after a fresh
    // answer and not by itself.
    EXPECT_FALSE(tip->isServerCallBack);
}

TEST_F(GeneralAbilityPageTest, ThePageAsksForTheSkillsAndOpensEachTipOnce) {
    Mirror({{1001}});
    // The page is put together by hand with an empty reference table, added first so that the page
    // finds it. The request and tip logic therefore has to cope with missing elements.
    root->AddComponent<QXRefData>();
    auto page = root->AddComponent<QX8GeneralAbilityPage>();
    (void)Asked();
    page->SetGeneral(nullptr);
    EXPECT_TRUE(Asked().empty()) << "no general, no request";
    page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
    // Setting a general asks for all of his skills, so the skill column is 0.
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{0, 1001, 0, 1}}));

    // A skill not yet active is only remembered, then activated by the button.
    page->OnClickActivity();
    EXPECT_TRUE(Asked().empty()) << "nothing chosen";
    // An inactive skill opens no upgrade tip. The click merely stores it, and the activity button
    // then sends the request for the stored skill.
    page->OnClickItem(Skill(8, 0, false));
    Frames(4);
    EXPECT_FALSE(page->UpgradeSkillTip);
    page->OnClickActivity();
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{1, 1001, 8, 1}}));

    page->OnClickItem(Skill(5, 3));
    // No frame runs between the two clicks, so the tip for skill 5 is still loading. The page must
    // not load a second one but give the pending tip the newer skill, 6.
    page->OnClickItem(Skill(6, 2));
    Frames(6);
    ASSERT_TRUE(page->UpgradeSkillTip);
    EXPECT_EQ(loader->Count(Tip::SoulTemplate), 1) << "one tip for two quick clicks";
    EXPECT_EQ(page->UpgradeSkillTip->mGeneralSkillResponse->get_Skill_id(), 6) << "the last";
    EXPECT_EQ(page->UpgradeSkillTip->transform().localPosition(), page->Pos);

    // In this mode a click on a skill is ignored, so the open tip keeps skill 6 and does not
    // change to 9. The flag stays set for the rest of the test.
    page->IsJustCheck = true;
    page->OnClickItem(Skill(9, 1));
    EXPECT_EQ(page->UpgradeSkillTip->mGeneralSkillResponse->get_Skill_id(), 6);

    // The icon's view tip is a separate object and opens even with IsJustCheck set.
    page->OnClickIconView(Skill(5, 3));
    Frames(4);
    ASSERT_TRUE(page->SkillTipView);
    EXPECT_EQ(Ext::GetText(*page->SkillTipView->RefData(), QX8GeneralSKillViewTip::kLevel), "3");
    page->SkillTipView->OnBack();
    Frames(2);
    // The page's reference turns empty once the tip is destroyed, which is what allows the next
    // click to open another.
    EXPECT_FALSE(page->SkillTipView);
    page->OnClickIconView(Skill(6, 2));
    Frames(4);
    EXPECT_TRUE(page->SkillTipView) << "a closed tip makes way for a new one";
    // The view tip is loaded anew each time, twice here, unlike the upgrade tip, which is kept and
    // refilled.
    EXPECT_EQ(loader->Count(QX8GeneralAbilityPage::ViewTipTemplate), 2);

    page->OnClickUpgrade(Skill(6, 2));
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{1, 1001, 6, 1}}));
}

// On the detail screen's skills tab the page's skills part is hidden until the answer and then
// fades back in: it stayed invisible when its tween did not bring the alpha back.
TEST_F(GeneralAbilityPageTest, OnTheDetailScreenTheSkillsComeBackIntoViewWithTheAnswer) {
    Mirror({{1001}});
    auto screen = OpenDetailOn(1001);
    ASSERT_TRUE(screen);
    auto page = PressTab<QX8GeneralAbilityPage>(*screen, 113);
    ASSERT_TRUE(page);
    auto table = page->RefData();
    ASSERT_TRUE(table && table->Exist(QX8GeneralAbilityPage::kTween));
    // Setting the general starts the wait again and hides the skills part, so the zero alpha below
    // belongs to this request.
    page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
    Frames(2);
    EXPECT_FLOAT_EQ(Ext::GetAlpha(*table, QX8GeneralAbilityPage::kTween), 0.f)
        << "until it answers";
    // An empty answer is enough: the part comes back because an answer arrived, not because it
    // holds skills.
    page->SetQXThriftData(std::make_shared<msg::QX8_GeneralSkillAllResponse>());
    // The alpha rises over several frames, so the check waits long enough for the fade to end.
    Frames(40);
    EXPECT_FLOAT_EQ(Ext::GetAlpha(*table, QX8GeneralAbilityPage::kTween), 1.f);
}

// The skills tab of the detail screen shows the general's skills as rows, and another general's
// when the screen steps to him.
TEST_F(GeneralAbilityPageTest, OnTheDetailScreenTheTabListsTheGeneralsSkills) {
    // Just this test looks at rows, so the row template is added here and not in SetUp.
    loader->Add(QXGeneralSkillPageComp::kRowTemplate,
                uitest::ContentTemplate(QXGeneralSkillPageComp::kRowTemplate));
    Mirror({{1001}, {1002}});
    // Writes the list straight into the mirrored general, so the rows come from stored state and
    // no answer has to be played. The ids start at general * 10 + 1, giving 10011 and 10012 for
    // the first general and 10021 for the second, so they do not collide.
    auto skillsOf = [](int32_t general, std::vector<std::string> names) {
        auto list = std::make_shared<std::vector<std::shared_ptr<SkillRecord>>>();
        int32_t id = general * 10;
        for (const auto& n : names) {
            auto s = std::make_shared<SkillRecord>();
            s->set_Skill_id(++id);
            s->set_Skill_name(n);
            s->set_Skill_level(1);
            s->set_General_id(general);
            s->set_IsActivation(true);
            list->push_back(s);
        }
        GeneralMgr::Instance().GetGeneralResponse(general)->set_ListResponse(list);
    };
    skillsOf(1001, {"Charge", "Hold the Line"});
    skillsOf(1002, {"Volley"});
    // Opened after both lists are in place, since the tab fills its rows from them.
    auto screen = OpenDetailOn(1001);
    ASSERT_TRUE(screen);
    auto page = PressTab<QX8GeneralAbilityPage>(*screen, 113);
    ASSERT_TRUE(page);
    Frames(6);
    // Collects the names from the rows in the scene at the time of the call, in hierarchy order,
    // and passes over a row that has no name element.
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& row : page->gameObject().GetComponentsInChildren<QX8GeneralSkillItem>())
            if (auto t = row->RefData(); t && t->Exist(QX8GeneralSkillItem::kName))
                out.push_back(Ext::GetText(*t, QX8GeneralSkillItem::kName));
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Charge", "Hold the Line"}));
    screen->OnFunction(GeneralInfomationView::kNext);
    Frames(6);
    // The full comparison also catches a leftover: one row of the first general still counted
    // would make the list longer than one.
    EXPECT_EQ(names(), (std::vector<std::string>{"Volley"}));
}

}  // namespace
}  // namespace qx::features::generals::test
