// The awakening page from its content templates: the layouts by awaken level, the special
// attributes with their separators, the breach pop-up with its substitute top-up, the breach's
// wait for the star, and the overview.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/generals/pages/GeneralAwakenPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralAwakenRequest.h"
#include "protocol/SpecialAttribute.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GeneralAwakenPanel;

// Covers the arithmetic behind the page without loading it. The page tests below depend on the
// same stage, count and substitute rules.
TEST(AwakenRules, LevelsStagesTextsAndTheSubstituteTopUp) {
    AwakenMap m;
    EXPECT_EQ(awaken::GetCurrentLv(nullptr), 0);
    EXPECT_EQ(awaken::GetCurrentLv(&m), 0);
    // A level that is not a number counts as 0, just like a missing map or a missing entry.
    m.insert_or_assign("level", "x");
    EXPECT_EQ(awaken::GetCurrentLv(&m), 0);
    // The talent goes in before the attributes on purpose. The joined text still ends with it and
    // leaves the level out, so the order in the map does not decide where the talent stands.
    m.insert_or_assign("talent", " end");
    m.insert_or_assign("atk", "Attack+5");
    m.insert_or_assign("level", "7");
    m.insert_or_assign("def", ", Defence+2");
    EXPECT_EQ(awaken::GetCurrentLv(&m), 7);
    EXPECT_EQ(awaken::Text(m), "Attack+5, Defence+2 end");
    // A stage covers five levels and includes its upper end: 5 is still stage 1 and 7 is stage 2.
    // The lit count is the position inside the stage, 7 - 5 = 2, and a multiple of five counts as
    // full, with 5 and not 0. Level 0 falls under that rule too.
    struct Case {
        int32_t level, stage, lit;
    } cases[] = {{0, 0, 5}, {3, 1, 3}, {5, 1, 5}, {7, 2, 2}, {10, 2, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(awaken::Stage(c.level), c.stage) << c.level;
        EXPECT_EQ(awaken::LitCount(c.level), c.lit) << c.level;
    }
    // At level 10 the substitutes fill the gap and no more: 30 of 50 lack 20, so 20 of the 25 are
    // used and 5 remain. With just 10 at hand all are used and the total stops at 40.
    auto t = awaken::WithSubstitutes(10, 30, 50, 25);
    EXPECT_EQ(t.owned, 50);
    EXPECT_EQ(t.extraLeft, 5);
    t = awaken::WithSubstitutes(10, 30, 50, 10);
    EXPECT_EQ(t.owned, 40);
    EXPECT_EQ(t.extraLeft, 0);
    t = awaken::WithSubstitutes(5, 30, 50, 25);
    EXPECT_EQ(t.owned, 30) << "below level 10 the substitutes are not used";
    EXPECT_EQ(t.extraLeft, 25);
}

// Each test gets the page from its template and talks to it from both ends: Show sets the general
// and checks the request, and Answer plays the server's reply. Most tests call Show first, so that
// the page has a general when the answer comes.
class GeneralAwakenPageTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;

    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {Page::TemplateId, Page::kHolyTemplate, GeneralAwakenAttributePanel::TemplateId,
              ItemData6::TemplateId, ConsumableTemplateContrl::BarTemplate,
              ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        // The general must be mirrored before Show looks him up.
        Mirror({{1001}});
        root = engine::GameObject::Create("Root");
        // The callback stores the page in the fixture during the frames below. If it does not
        // arrive, Show's assertion reports it.
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        Frames(4);
    }
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        // The page is given two frames to go while the base fixture's services are still there.
        Frames(2);
        GeneralsFixture::TearDown();
    }
    static std::vector<std::shared_ptr<msg::QX8_GeneralAwakenRequest>> Sent() {
        return SentOf<msg::QX8_GeneralAwakenRequest>();
    }
    // Expects exactly one request since the last read and uses it up, so two steps in a row can
    // each be checked with one call. The general is fixed at 1001, and a failed assertion leaves
    // this helper but not the test.
    static void ExpectSent(int8_t type) {
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ReqType(), type);
        EXPECT_EQ(sent[0]->get_General_id(), 1001);
    }
    void Show() {
        ASSERT_TRUE(page);
        (void)Sent();
        // Older requests were drained just above, so the one checked next was caused by setting
        // the general.
        page->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001));
        ExpectSent(Page::kOpLook);
    }
    // An answer at `level` with `specials` attributes needing levels 1, 2, ...
    static msg::QX8_GeneralAwakenResponse State(int8_t type, int32_t level, int32_t specials,
                                                int32_t costNum = 50) {
        msg::QX8_GeneralAwakenResponse a;
        a.set_RespType(type);
        // The current and the next map are one level apart, so a state at level 10 shows
        // "Attack+10" now and "Attack+11" as the next step.
        auto now = std::make_shared<AwakenMap>();
        now->insert_or_assign("level", std::to_string(level));
        now->insert_or_assign("atk", "Attack+" + std::to_string(level));
        a.set_AwakenAttributeMap(now);
        auto next = std::make_shared<AwakenMap>();
        next->insert_or_assign("level", std::to_string(level + 1));
        next->insert_or_assign("atk", "Attack+" + std::to_string(level + 1));
        a.set_NextAwakenAttributeMap(next);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::SpecialAttribute>>>();
        for (int32_t i = 1; i <= specials; ++i) {
            // The needed levels run from 1 upwards without gaps, so the number of entries is also
            // the level that unlocks the last one.
            auto s = std::make_shared<msg::SpecialAttribute>();
            s->set_NeedLvl(i);
            s->set_Desc("Special " + std::to_string(i));
            list->push_back(s);
        }
        a.set_SpecialList(list);
        // The cost is 50 of item 20002 unless the caller says otherwise. The tests put 30 of it
        // into the bag to create a shortage of 20.
        auto cost = std::make_shared<msg::QX8_ResourceResponse>();
        cost->set_Type(1);
        cost->set_Resource_id(20002);
        cost->set_Num(costNum);
        auto item = std::make_shared<msg::QX8_ItemDetailResponse>();
        item->set_ItemId(20002);
        item->set_GoodsName("Awakening stone");
        item->set_Description("");
        cost->set_ItemDetail(item);
        a.set_ResourceList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{cost}));
        return a;
    }
    // Sends the answer through encoding, decoding and the response parser instead of calling the
    // page, so the test also covers the field layout and the page's subscription.
    void Answer(const msg::QX8_GeneralAwakenResponse& answer) {
        const auto decoded = feed::Frame({{352, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(4);
    }
    bool Shown(IQXRefData& t, int32_t id) {
        auto go = t.GetEngineElementSceneObject(id);
        // Looks at the whole hierarchy, because a layout is hidden by switching off its group
        // while its children stay active in themselves. A missing element counts as not shown.
        return go && go->activeInHierarchy();
    }
    bool Shown(int32_t id) { return Shown(*page->RefData(), id); }
    // The page keeps its separators for reuse, so the size of `lines` can exceed the number in
    // view; the active ones are counted.
    size_t ShownLines() {
        size_t n = 0;
        for (auto& l : page->lines) n += l && l->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(GeneralAwakenPageTest, TheLayoutFollowsTheLevelAndTheListGetsItsSeparators) {
    Show();
    // Level 3 is in the first stage, 7 needs the single cost, and 10 and 0 are full stages, which
    // can go on only through a breach. One page takes the answers in turn, so each case also
    // proves that the layout before it was switched off.
    struct Case {
        int32_t level;
        bool single, firstStage, breach;
    } cases[] = {{3, false, true, false},
                 {7, true, false, false},
                 {10, false, false, true},
                 {0, false, false, true}};
    for (const auto& c : cases) {
        Answer(State(0, c.level, 12));
        EXPECT_EQ(Shown(Page::kSingleCost), c.single) << c.level;
        EXPECT_EQ(Shown(Page::kFirstStage), c.firstStage) << c.level;
        EXPECT_EQ(Shown(Page::kBreach), c.breach) << c.level;
        EXPECT_EQ(Shown(Page::kInStage), !c.breach) << c.level;
        EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kNow), "Attack+" + std::to_string(c.level));
    }
    EXPECT_TRUE(Shown(Page::kSpecials));
    EXPECT_EQ(page->items.size(), 12u);
    // Twelve entries make two full groups and a rest of two; the rest gets no separator.
    EXPECT_EQ(ShownLines(), 2u) << "after entries 5 and 10";
    // The first stage is switched off by now, so the search has to include inactive objects. The
    // row was loaded by the first case and stayed.
    auto firstStage = page->RefData()->GetEngineElementSceneObject(Page::kFirstStage);
    EXPECT_TRUE(firstStage->GetComponentInChildren<ConsumableTemplateContrl>(true))
        << "the first stage's cost row, loaded at level 3";
    EXPECT_EQ(awaken::CountText(50, 50), "[FFFFFF]50[-]/[FFFFFF]50");
    // Level 7: the single cost, 30 of 50 held.
    BagHolds(20002, 30);
    Answer(State(0, 7, 12));
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kCostLabel), "[FF0000]30[-]/[FFFFFF]50");
    // Every attribute unlocked: the all-unlocked text.
    Answer(State(0, 15, 12));
    EXPECT_EQ(Ext::GetText(*page->RefData(), Page::kStageName),
              "Every special attribute is unlocked");
    // An empty list has to hide the separators of the twelve entries shown before.
    Answer(State(0, 15, 0));
    EXPECT_EQ(ShownLines(), 0u);
}

// A breach is two waits in one: isBreach lasts until its answer, and isHoly until the general's
// star arrives. The effect is held back for the breach's own answer.
TEST_F(GeneralAwakenPageTest, TheBreachTopsUpItsCostsAndWaitsForTheStarWithoutTheEffect) {
    Show();
    // The bag is filled before the answer, since the counts are taken when the page is filled.
    BagHolds(20002, 30);
    BagHolds(Page::kSubstitute, 25);
    Answer(State(0, 10, 12));
    page->OnFunction(Page::kHoly);
    Frames(6);
    auto holy = page->gameObject().GetComponentInChildren<GeneralHolyPanel>(true);
    ASSERT_TRUE(holy);
    auto& t = *holy->RefData();
    // Level 10 closes stage 2, so the texts name the second stage, and the next attributes are
    // those of level 11.
    EXPECT_EQ(Ext::GetText(t, 50), "Second Stage");
    EXPECT_EQ(Ext::GetText(t, 52), "Breach Second Stage to reach the next stage");
    EXPECT_EQ(Ext::GetText(t, 53), "After Second Stage: the third stage opens");
    EXPECT_EQ(Ext::GetText(t, Page::kNext), "Attack+11");
    auto costs = t.GetEngineElementSceneObject(Page::kOverlayCosts);
    auto cell = costs->GetComponentInChildren<ItemData6>(true);
    ASSERT_TRUE(cell);
    EXPECT_EQ(Ext::GetText(*cell->RefData(), Page::kOverlayCount), "[FFFFFF]50[-]/[FFFFFF]50")
        << "item 996 makes up the 20 missing";

    // The pop-up's button runs the action that the page attached when it opened it, and that
    // action sends the request.
    holy->OnFunction(0);
    ExpectSent(Page::kOpAwaken);
    EXPECT_TRUE(page->isHoly);
    EXPECT_TRUE(page->isBreach);
    ASSERT_TRUE(page->beforeHolyGeneral);
    ASSERT_TRUE(page->currentDict);
    // The map from before the step is kept, so the page can still compare once the answer has
    // replaced it.
    EXPECT_EQ(awaken::GetCurrentLv(page->currentDict.get()), 10);
    Answer(State(1, 11, 12));
    EXPECT_FALSE(page->isBreach);
    EXPECT_FALSE(Ext::IsPlayingAnimation(*page->RefData(), Page::kEffectTween))
        << "the breach's answer plays no effect";
    // The star arrives as a push for the general, separate from the awakening answer, and either
    // has to be handled on its own.
    Push(1001, 28, 3);
    Frames(2);
    EXPECT_FALSE(page->isHoly) << "the star came";
    // With the breach over, an ordinary step plays the effect again, so the suppression did not
    // outlive it.
    Answer(State(1, 12, 12));
    EXPECT_TRUE(Ext::IsPlayingAnimation(*page->RefData(), Page::kEffectTween));
}

TEST_F(GeneralAwakenPageTest, APlainStepDropsAPendingBreachAndTheOverviewClosesEveryGroup) {
    Show();
    Answer(State(0, 10, 15));
    // Calls the breach directly, without the pop-up. It leaves isHoly set, with the general from
    // before remembered, until the star comes or a plain step drops both.
    page->Holy();
    ExpectSent(Page::kOpAwaken);
    page->OnFunction(Page::kAwaken);
    ExpectSent(Page::kOpAwaken);
    EXPECT_FALSE(page->isHoly);
    EXPECT_FALSE(page->beforeHolyGeneral);

    page->OnFunction(Page::kOverview);
    Frames(6);
    auto overview = page->gameObject().GetComponentInChildren<GeneralAwakenAttributePanel>(true);
    ASSERT_TRUE(overview);
    auto rows = overview->RefData()->GetEngineElementTransform(GeneralAwakenAttributePanel::kRows);
    ASSERT_TRUE(rows);
    // Rows and separators lie side by side under one parent. A child without the attribute
    // component is taken as a separator.
    size_t special = 0, separators = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(rows->childCount()); ++i) {
        auto& child = rows->GetChild(i)->gameObject();
        if (child.GetComponent<SpecialAttributeItem>())
            ++special;
        else
            ++separators;
    }
    EXPECT_EQ(special, 15u);
    // Fifteen entries are three full groups. The overview also closes the last group, giving 3,
    // while the page leaves out the one at the very end, giving 2.
    EXPECT_EQ(separators, 3u) << "after 5, 10 and the complete last group";
    EXPECT_EQ(ShownLines(), 2u) << "the page's list has none after its last entry";
}

TEST_F(GeneralAwakenPageTest, TheDetailScreensTab16AsksForTheShownGeneralsAwakening) {
    Mirror({{1001}, {1002}});
    // The second general is opened, so a page that simply took the first one would fail.
    // ExpectSent does not fit here because it expects 1001.
    auto screen = OpenDetailOn(1002);
    ASSERT_TRUE(screen);
    (void)Sent();
    auto shown = PressTab<Page>(*screen, 16);
    ASSERT_TRUE(shown);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), Page::kOpLook);
    EXPECT_EQ(sent[0]->get_General_id(), 1002);
}

// The step's effect is a picture of its stage, shown only while its animation plays: the idle
// page draws no empty picture frame, and each stage's picture is one of the content's own.
TEST_F(GeneralAwakenPageTest, TheStepsEffectShowsItsStagesPictureOnlyWhileItPlays) {
    Show();
    // An answer to a look carries the state but no step, so it must not start the effect.
    Answer(State(0, 3, 3));
    EXPECT_FALSE(Shown(Page::kEffect)) << "no step yet";
    std::vector<int32_t> stagePictures;
    // Levels 4 and 9 lie in stages 1 and 2 and are not full stages, so both are plain steps with
    // pictures of their own.
    for (const int32_t level : {4, 9}) {
        SCOPED_TRACE(level);
        // Forgets the loads so far, so that a picture found below was asked for by this step.
        loader->requests.clear();
        Answer(State(1, level, 3));
        ASSERT_TRUE(Ext::IsPlayingAnimation(*page->RefData(), Page::kEffectTween));
        EXPECT_TRUE(Shown(Page::kEffect));
        const int32_t expected =
            ConstDict::Instance().GetI32DictValue(Page::kEffects, awaken::Stage(level), 0);
        // A missing entry would give 0, and searching the loads for 0 would say nothing useful.
        ASSERT_GT(expected, 0);
        std::vector<int32_t> pictures;
        for (const auto& [id, kind] : loader->requests)
            if (kind == QXLResType::TextureUIImage) pictures.push_back(id);
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), expected), pictures.end());
        EXPECT_TRUE(ContentHoldsUiImage(expected)) << "picture " << expected;
        stagePictures.push_back(expected);
        // Steps until the animation ends but no longer than 200 frames, so an effect that never
        // stops fails the next check instead of hanging.
        for (int i = 0; i < 200 && Ext::IsPlayingAnimation(*page->RefData(), Page::kEffectTween);
             ++i)
            Frames(1);
        EXPECT_FALSE(Shown(Page::kEffect)) << "gone once played";
    }
    EXPECT_NE(stagePictures[0], stagePictures[1]) << "each stage its own picture";
}

// Pressing the breach holds the shown general's attribute hints on the awakening page until
// its delay event; the first text of an attribute stays.
TEST_F(GeneralAwakenPageTest, TheBreachHoldsTheHintsUntilTheAwakeningsDelayEvent) {
    Mirror({{1001}, {1002}});
    auto screen = OpenDetailOn(1002);
    ASSERT_TRUE(screen);
    // Builds a hint for the general on screen, 1002, and hands it straight to the screen, so that
    // the flag and the open tab decide whether it is held.
    auto diff = [&](int32_t attribute, const std::string& text) {
        DiffAttribute d;
        d.parent = DiffAttribute::ParentType::General;
        d.generalId = 1002;
        d.attributeId = attribute;
        d.desc = text;
        screen->UpdateDiffAttribute(d);
    };
    // The flag is raised before the tab is open to show that it is not enough alone: both it and
    // the awakening page are needed.
    GameCache::IsOnclickImproveOrAwark = true;
    diff(4, "Troops +10");
    EXPECT_TRUE(screen->dicDiffAttribute.empty()) << "held only while the awakening page is open";
    ASSERT_TRUE(PressTab<Page>(*screen, 16));
    diff(4, "Troops +10");
    diff(4, "Troops +20");
    diff(7, "Potential +1");
    // Two attributes are held. The second text for attribute 4 is dropped, so "Troops +10" stays
    // and "+20" does not replace it.
    EXPECT_EQ(screen->dicDiffAttribute,
              (std::map<int32_t, std::string>{{4, "Troops +10"}, {7, "Potential +1"}}));
    // One event ends the hold: it empties the held texts and lowers the flag, so the next breach
    // starts from a clear state.
    GameEventManager::Instance().Dispatch(GameEventConst::ATTRIBUTE_DELAY_EVENT);
    EXPECT_TRUE(screen->dicDiffAttribute.empty());
    EXPECT_FALSE(GameCache::IsOnclickImproveOrAwark);
    diff(4, "Troops +30");
    EXPECT_TRUE(screen->dicDiffAttribute.empty()) << "shown at once once the flag is down";
}

}  // namespace
}  // namespace qx::features::generals::test
