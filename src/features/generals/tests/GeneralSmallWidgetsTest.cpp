// The small general views: the star-up success tip (its summaries, stats and star rows, which
// never pile up), the fetter icon by recruitment state, the fragment tip and the information strip.
#include <gtest/gtest.h>

#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/pages/GeneralStarPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "features/generals/widgets/GeneralSmallWidgets.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::generals::test {
namespace {

using Tip = QX8GeneralUpgradeStarSuccessTip;
using Ext = QXRefDataExtension;
constexpr int32_t kTipTemplate = 160002005;

// The small widgets' own component templates.
constexpr int32_t kFetterIcon = 160002008, kInfoStrip = 160002009, kFragmentTip = 160002010;

// Builds a general from its id and state. The name carries "[b]" on purpose: labels are compared
// with EscapeMarkup of the same text, so a view that printed the name raw would fail.
std::shared_ptr<msg::QX8_GeneralResponse> Shaped(int32_t id, int32_t state, int32_t star,
                                                 int16_t level, int64_t fight) {
    auto g = General({id, state});
    g->set_Star_lvl(star);
    g->set_Level(level);
    g->set_General_fighting_capacity_long(fight);
    g->set_Name("G[b]" + std::to_string(id));
    return g;
}

// Registers the four widget templates and gives each test an empty root to load them under.
class GeneralSmallWidgetsTest : public GeneralsFixture {
  protected:
    // Parent of everything Load creates, so destroying it in TearDown, ahead of the base fixture's
    // own teardown, takes the loaded widgets with it.
    engine::Ref<engine::GameObject> root;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {kTipTemplate, kFetterIcon, kInfoStrip, kFragmentTip})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
    }
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    // The callback stores the widget in a local while the four frames run. If it has not come by
    // then the result is an empty reference, which is why callers assert on it first.
    template <class T>
    engine::Ref<T> Load(int32_t id) {
        engine::Ref<T> got;
        Utils::LoadComponent<T>(id, engine::Ref<engine::Transform>(&root->transform()),
                                [&got](engine::Ref<T> t) { got = t; });
        Frames(4);
        return got;
    }
    // Counts direct children by their own active flag. A missing element gives 0, the same as an
    // empty one, so the nonzero expectations are what prove that the element exists.
    static size_t ActiveChildren(IQXRefData& table, int32_t id) {
        auto t = table.GetEngineElementTransform(id);
        size_t n = 0;
        for (int i = 0; t && i < t->childCount(); ++i)
            n += t->GetChild(i)->gameObject().activeSelf();
        return n;
    }
};

TEST_F(GeneralSmallWidgetsTest, TheSuccessTipComparesBothRecordsAndItsStarsNeverPileUp) {
    auto tip = Load<Tip>(kTipTemplate);
    ASSERT_TRUE(tip);
    auto info = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>();
    // 13.754 has a third decimal so that the expected "13.75" shows rounding to two places.
    info->set_PhysicsAttack(12.5);
    info->set_Next_physicsAttack(13.754);
    info->set_AddHp(100);
    info->set_Next_addHp(120.25);
    // One general before and after the star-up: star 2 to 3, fighting power 300 to 450.
    const auto before = Shaped(1001, 0, 2, 10, 300), after = Shaped(1001, 0, 3, 10, 450);
    tip->OnSetInfo(before, after, info);
    auto table = tip->RefData();
    EXPECT_EQ(Ext::GetText(*table, Tip::kAttack), "12.50");
    EXPECT_EQ(Ext::GetText(*table, Tip::kAttackUp), "13.75");
    EXPECT_EQ(Ext::GetText(*table, Tip::kTroopsUp), "120.25");
    EXPECT_EQ(Ext::GetText(*table, Tip::kFight), "300");
    EXPECT_EQ(Ext::GetText(*table, Tip::kFightUp), "450");
    auto summary = table->GetEngineElement<QX8UpgradeStarGeneralInfo>(Tip::kInfoAfter, true);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->currentGeneral, after);
    auto s = summary->RefData();
    EXPECT_EQ(Ext::GetText(*s, QX8UpgradeStarGeneralInfo::kName),
              widgets::EscapeMarkup("G[b]1001"));
    EXPECT_EQ(Ext::GetText(*s, QX8UpgradeStarGeneralInfo::kFight), "450");
    // rfind from position 0 is a starts-with test: the caption is fixed, the number after it is
    // left open.
    EXPECT_EQ(Ext::GetText(*s, QX8UpgradeStarGeneralInfo::kAttack).rfind("Attack: ", 0), 0u);

    struct Case {
        int32_t advance;
        size_t first, second;
    } cases[] = {{1, 0, 1}, {3, 2, 3}, {0, 0, 0}, {-2, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advance);
        info->set_Advance_level(c.advance);
        tip->OnSetInfo(before, after, info);
        // Called twice in a row to show replacement: at advance 3 the list must hold 2 + 3 = 5
        // stars, where appending would leave 10.
        tip->DelayShowStars();
        tip->DelayShowStars();
        Frames(2);
        EXPECT_EQ(ActiveChildren(*table, Tip::kStarTable), c.first);
        EXPECT_EQ(ActiveChildren(*table, Tip::kStarTable2), c.second);
        EXPECT_EQ(tip->tmpStarList.size(), c.first + c.second) << "a second call replaces";
    }
    // Level 2 makes 1 + 2 = 3 stars. The first two depths are 108 and 110, so neighbouring stars
    // are two apart and do not share a depth.
    info->set_Advance_level(2);
    tip->DelayShowStars();
    ASSERT_EQ(tip->tmpStarList.size(), 3u);
    EXPECT_EQ(tip->tmpStarList[0]->GetComponent<widgets::Widget>()->depth(), 2 + 106);
    EXPECT_EQ(tip->tmpStarList[1]->GetComponent<widgets::Widget>()->depth(), 4 + 106);
    // The list must empty on deactivation itself, as no frame runs before the check.
    tip->gameObject().SetActive(false);
    EXPECT_TRUE(tip->tmpStarList.empty()) << "hidden, the tip drops its stars";

    int closed = 0;
    tip->gameObject().SetActive(true);
    tip->CallBack = [&closed] { ++closed; };
    // Closing runs the callback once and destroys the tip, so after the frames the reference
    // itself tests false.
    tip->OnBack();
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(tip);
}

TEST_F(GeneralSmallWidgetsTest, TheFetterIconShowsLevelAndStarsOnlyForARecruitedGeneral) {
    auto icon = Load<QX8FetterGernneralIcon>(kFetterIcon);
    ASSERT_TRUE(icon);
    auto table = icon->RefData();
    // State 1 blanks the level, yet its two stars are still expected: in this table only the level
    // depends on the state.
    struct Case {
        int32_t state, star;
        const char* level;
    } cases[] = {{0, 3, "20"}, {1, 2, ""}, {0, 0, "20"}};
    // One icon takes all the cases, with star counts falling 3, 2, 0, so any star left from an
    // earlier call would raise the count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state * 10 + c.star);
        icon->SetData(5001, 20, Shaped(1001, c.state, c.star, 20, 0));
        Frames(1);
        EXPECT_EQ(Ext::GetText(*table, QX8FetterGernneralIcon::kLevel), c.level);
        EXPECT_EQ(ActiveChildren(*table, QX8FetterGernneralIcon::kStarTable),
                  static_cast<size_t>(c.star))
            << "the earlier stars went";
        EXPECT_EQ(Ext::GetText(*table, QX8FetterGernneralIcon::kName),
                  widgets::EscapeMarkup("G[b]1001"));
    }
    // The list is checked at once, without a frame in between.
    icon->SetData(5001, 20, nullptr);
    EXPECT_TRUE(icon->tmpObjects.empty()) << "no general: the stars go and nothing else";
}

TEST_F(GeneralSmallWidgetsTest, TheStripAndTheFragmentTipFollowTheirGeneral) {
    auto view = Load<GeneralInfoView>(kInfoStrip);
    ASSERT_TRUE(view);
    auto g = Shaped(1002, 0, 4, 33, 0);
    // Trait picks the colour of the name and the number of marks; 3 is a quality for which no
    // marks are expected.
    g->set_Trait(3);
    view->SetQXThriftData(g);
    auto table = view->RefData();
    EXPECT_EQ(Ext::GetText(*table, GeneralInfoView::kName), widgets::EscapeMarkup("G[b]1002"));
    EXPECT_EQ(Ext::GetText(*table, GeneralInfoView::kLevel), "33");
    EXPECT_EQ(table->ProbeEngineElement<widgets::Label>(GeneralInfoView::kName)->color(),
              ColorDict::GetColor(GeneralInfoView::kQualityColours, 3, 1.f));
    EXPECT_EQ(ActiveChildren(*table, GeneralInfoView::kMarks), 0u)
        << "a quality without a mark count shows none";

    // The star row is the tiered one of the star page: star 4 lights four of the first tier.
    auto stars = table->ProbeEngineElement<GeneralStarView>(GeneralInfoView::kStars);
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->StarLevel(), 4);
    // A quality the content gives plus marks shows that many.
    view->UpdateTrait(4);
    // The expected count comes from the same content table the view is tested against, so the
    // check below that it is above zero keeps this from passing as 0 == 0.
    EXPECT_EQ(ActiveChildren(*table, GeneralInfoView::kMarks),
              static_cast<size_t>(
                  ConstDict::Instance().GetI32DictValue(GeneralInfoView::kMarkCounts, 4, 0)));
    EXPECT_GT(ActiveChildren(*table, GeneralInfoView::kMarks), 0u);

    auto tip = Load<QX8GeneralFragementTip>(kFragmentTip);
    ASSERT_TRUE(tip);
    tip->SetData(g);
    EXPECT_EQ(tip->General, g);
    // Unlike the success tip, this one is only deactivated by going back, so its reference can
    // still be read afterwards.
    tip->OnBack();
    EXPECT_FALSE(tip->gameObject().activeSelf());
}

}  // namespace
}  // namespace qx::features::generals::test
