// The mount page over the dev world: the mount drawn from its answer, upgrading once and
// automatically until the mount advances, a refusal ends the run with the buttons live, the
// addition panel's text; the panel's line form.
#include <gtest/gtest.h>

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/gear/mounts/MountView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_MountsRequest.h"
#include "protocol/QX8_MountsResponse.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/AcquisitionTip.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Label.h"
#include "widgets/Scroll.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;

// The generals' skill-upgrade tip as the mount page finds it on template 1600020402: each
// showing as "name level" (with "+cost" while there is a next level), and its upgrade button.
class TestUpgradeTip final : public QXRefBehaviour, public ISkillUpgradeTip {
  public:
    // `shown` keeps one line per showing, so a test can count redraws as well as read the latest.
    // `upgrade` keeps just the action of the last showing; calling it stands in for the press on
    // the tip's button.
    Lines shown;
    std::function<void()> upgrade;
    void SetUpgradeSkill(const std::shared_ptr<msg::QX8_GeneralSkillResponse>& skill,
                         std::function<void()> action) override {
        std::string line =
            skill->get_Skill_name().value_or("") + " " + std::to_string(skill->get_Skill_level());
        // Only the first resource is written. A null or empty cost list adds nothing, which is how
        // the top level reads "Gallop 3" where a lower one reads "Gallop 2 +1600".
        if (const auto& cost = skill->get_UpgradeResource(); cost && !cost->empty())
            line += " +" + std::to_string(cost->front()->get_Num());
        shown.push_back(line);
        upgrade = std::move(action);
    }
};

// Tests open the page with Open, act through Press or the page's own items, and let Serve answer
// from the dev world. Asked turns the sent requests into short strings, so a test checks the whole
// conversation as one list next to what Shown reads from the page.
class MountPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1503, kPage = 6802200;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        // SetUp runs before every test, hence the once-only registration. The name has to equal
        // the component type in the tip template's JSON below, or the loaded tip would not carry
        // this class.
        engine::ComponentTypes::RegisterOnce<TestUpgradeTip>("TestUpgradeTip");
        for (int32_t id : {kPage, MountAddPanel::Template})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(ISkillUpgradeTip::MountTemplateId,
                    R"({"name": "Tip", "components": [{"type": "TestUpgradeTip"}]})");
    }
    engine::Ref<MountView1> Open() {
        auto page = OpenPage<MountView1>(kTab, kPage);
        // Opening the page already sends its first request; serving it here means that tests start
        // with a drawn mount and with "0:0" in `asked`. A page that failed to open comes back null
        // for the test to assert on.
        if (page) Asked(Serve(devserver::GearWorld::kMountRequest));
        return page;
    }
    // The mount requests as "kind:mount".
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        // Requests of other types fail the cast and are left out. The skill id is added only when
        // it is not 0, so an upgrade of mount 101 reads "1:101" and one of its skill 7001 reads
        // "5:101:7001".
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_MountsRequest>(rw->request))
                asked.push_back(std::to_string(r->get_ReqType()) + ":" +
                                std::to_string(r->get_Mounts_id()) +
                                (r->get_Skill_id() ? ":" + std::to_string(r->get_Skill_id()) : ""));
    }
    // The frames come before Serve, so a panel that the press loads has time to appear before the
    // answer reaches it.
    void Press(MountView1& page, int32_t code) {
        page.OnFunction(code);
        Frames(4);
        Asked(Serve(devserver::GearWorld::kMountRequest));
    }
    // Name, experience, the description lines, each skill cell as "name|grey".
    static Lines Shown(MountView1& page) {
        auto& t = *page.RefData();
        // Tests index into this list: 0 is the name and 1 the experience. The description rows
        // vary in number, so a skill cell is best taken from the back.
        Lines out{Ext::GetText(t, MountView1::kName), Ext::GetText(t, MountView1::kExp)};
        // Rows that are switched off may still sit in the list, so only active ones count as
        // shown.
        for (const auto& row : page.att1)
            if (row && row->gameObject().activeSelf()) out.push_back(Ext::GetText(*row, 2));
        for (const auto& cell : page.mountSkillItems)
            out.push_back(Ext::GetText(*cell->RefData(), MountSkillItem::kName) + "|" +
                          (cell->IsNotActive ? "grey" : "lit"));
        return out;
    }
    // Grows over the whole test, the opening request included, until a test clears it.
    std::vector<std::string> asked;
};

TEST_F(MountPageTest, ShowsTheMountAndUpgradesOnceForItsCost) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (Lines{"0:0"}));
    EXPECT_EQ(Shown(*page), (Lines{"Grey Pony", "0/2", "Speed +5", "Troops +20", "Gallop|grey"}));
    Press(*page, 101);
    EXPECT_EQ(asked, (Lines{"0:0", "1:101"}));
    EXPECT_EQ(Shown(*page)[1], "1/2");
    Frames(30);
    // One of two experience points gives 1/2 = 0.5. The text changes with the answer, while the
    // bar is read after 30 frames so that it has time to get there.
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(*page->RefData(), MountView1::kBar), 0.5f);
    EXPECT_EQ(Money(), devserver::GearWorld::kStartMoney - devserver::GearWorld::kMountCost);
    EXPECT_TRUE(warnings.empty());
    // The icons show with the mount; the last mount has no next look, so no empty square.
    auto& t = *page->RefData();
    EXPECT_TRUE(Ext::GetVisiable(t, MountView1::kIcon));
    EXPECT_TRUE(Ext::GetVisiable(t, MountView1::kNextIcon));
    msg::QX8_MountsAllResponse last;
    // This answer is made up and delivered without a request, which puts the last mount on the
    // page without upgrading through the ones before it.
    last.set_RespType(1);
    last.set_MountsResponse(devserver::GearWorld::MountAt(3, 0, 1));
    Answer(last, devserver::GearWorld::kMountResponse);
    Frames(2);
    EXPECT_EQ(Shown(*page)[0], "Dragon Charger");
    EXPECT_TRUE(Ext::GetVisiable(t, MountView1::kIcon));
    EXPECT_FALSE(Ext::GetVisiable(t, MountView1::kNextIcon));
}

TEST_F(MountPageTest, TheSkillTipUpgradesThePressedSkillUntilItsTopAndGoesWithTheCache) {
    using World = devserver::GearWorld;
    auto page = Open();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->mountSkillItems.size(), 1u);
    auto tips = [] { return engine::FindObjectsOfType<TestUpgradeTip>().size(); };
    // No Serve here: the tip is drawn from what the page already holds, and the press itself is
    // not expected to send anything.
    auto pressSkill = [&] {
        page->mountSkillItems.front()->OnFunction();
        Frames(4);
    };
    pressSkill();
    pressSkill();
    EXPECT_EQ(tips(), 1u) << "the second press reuses the tip";
    // The page holds the tip through a base type, so the cast reaches the recording members and
    // also proves that the loaded template carried the test's class.
    auto* tip = dynamic_cast<TestUpgradeTip*>(page->skillTip.Get());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->transform().parent(), page->RefData()->GetEngineElementTransform(1).Get());
    EXPECT_EQ(tip->shown, (Lines{"Gallop 1 +800", "Gallop 1 +800"}));
    ASSERT_TRUE(tip->upgrade);

    // The grey pony's skill is not active yet: the world refuses and nothing changes.
    tip->upgrade();
    Asked(Serve(World::kMountRequest));
    EXPECT_EQ(asked.back(), "5:101:7001");
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(Money(), World::kStartMoney);
    // Still the two showings from the two presses: a refused upgrade must not redraw the tip.
    EXPECT_EQ(tip->shown.size(), 2u);

    // Two upgrades take the pony from 0/2 over 1/2 to the next mount, whose skill is active. The
    // tip is pressed open again afterwards, so that its action belongs to mount 102.
    Press(*page, 101);
    Press(*page, 101);
    ASSERT_EQ(Shown(*page)[0], "Bay Horse");
    pressSkill();
    // Read after the mount upgrades, so the difference below holds nothing but the skill's costs.
    const int64_t before = Money();
    // Each answer redraws the pressed cell and shows the tip again, until the top level.
    for (const char* expected : {"Gallop 2 +1600", "Gallop 3"}) {
        tip->upgrade();
        Asked(Serve(World::kMountRequest));
        EXPECT_EQ(asked.back(), "5:102:7001");
        EXPECT_EQ(tip->shown.back(), expected);
    }
    // Level 1 to 2 costs one unit and 2 to 3 costs two, as the tip's +800 and +1600 show, so three
    // units are gone: 2400.
    EXPECT_EQ(Money(), before - int64_t{World::kMountSkillCost} * 3);
    EXPECT_EQ(Shown(*page).back(), "Gallop|lit");
    // The tip at its top level still has an action, and calling it does send; the refusal comes
    // from the world, and the last showing stays.
    tip->upgrade();
    Asked(Serve(World::kMountRequest));
    EXPECT_EQ(warnings.size(), 2u) << "the top level is refused";
    EXPECT_EQ(tip->shown.back(), "Gallop 3");

    page->ComponentCachePush("");
    Frames(2);
    EXPECT_EQ(tips(), 0u);
    EXPECT_FALSE(page->skillTip);
}

TEST_F(MountPageTest, ANewMountOrCannonAnswerOpensItsTipWhichPutsTheSkinOn) {
    using World = devserver::GearWorld;
    // The tip opens as a dialog, so the dialog host's template is needed besides the two tips'
    // own. This test opens no mount page: the answer alone must bring up the tip.
    for (int32_t id :
         {DialogMgr::HostSceneId, DialogMgr::NewMountComponentId, DialogMgr::NewCannonComponentId})
        loader->Add(id, uitest::ContentTemplate(id));
    // `kind` is the answer's RespType and alone tells a mount skin (7) from a cannon skin (8);
    // both carry the same skin record.
    struct Case {
        int8_t kind;
        const char* name;
        bool cannon;
    } cases[] = {{7, "Plain Saddle", false}, {8, "Gold Barding", true}};
    for (const auto& c : cases) {
        auto skin = std::make_shared<msg::QX8_MountsSkinResponse>();
        skin->set_Mounts_skin_id(c.cannon ? 3 : 1);
        skin->set_Name(c.name);
        skin->set_Image(67101);
        msg::QX8_MountsAllResponse answer;
        answer.set_RespType(c.kind);
        answer.set_SkinResponse(skin);
        Answer(answer, World::kMountResponse);
        Frames(6);
        // Searching for the mount tip finds the cannon tip as well, since that class derives from
        // it. One hit is therefore expected in both cases, and the cast below tells which of them
        // opened.
        auto tips = engine::FindObjectsOfType<GetNewMountTip>();
        ASSERT_EQ(tips.size(), 1u) << c.name;
        auto tip = tips.front();
        EXPECT_EQ(dynamic_cast<GetNewCannonTip*>(tip.Get()) != nullptr, c.cannon) << c.name;
        EXPECT_EQ(Ext::GetText(*tip->RefData(), GetNewMountTip::kName), c.name);
        // Empties the list of sent requests, so that what is collected after the press comes from
        // the tip alone.
        testsupport::Sent();
        tip->OnFunction(1);
        Frames(6);
        asked.clear();
        Asked(testsupport::Sent());
        EXPECT_EQ(asked, (Lines{"6:" + std::to_string(skin->get_Mounts_skin_id())})) << c.name;
        // The tip must be gone before the next case, which would otherwise find two.
        EXPECT_TRUE(engine::FindObjectsOfType<GetNewMountTip>().empty()) << "closed";
    }
}

TEST_F(MountPageTest, TheSkinListSelectsTheWornSkinUnlocksWearsAndTakesOff) {
    // Registered in this test rather than in SetUp, as no other test here opens the skin list.
    loader->Add(MountListPanel::Template, uitest::ContentTemplate(MountListPanel::Template));
    // The red barding's model; the others' do not load.
    loader->Add(67102, R"({"name": "Model", "components": []})");
    auto page = Open();
    ASSERT_TRUE(page);
    Press(*page, 103);
    auto panel = page->mountListPanel;
    ASSERT_TRUE(panel);
    Frames(4);
    auto& t = *panel->RefData();
    auto card = [&](size_t i) { return panel->mountSkins.at(i); };
    // Buttons shown as "price unlock wear worn".
    auto buttons = [&] {
        std::string out;
        for (int32_t id : {MountListPanel::kPrice, MountListPanel::kUnlock, MountListPanel::kWear,
                           MountListPanel::kWorn})
            out += Ext::GetVisiable(t, id) ? "1" : "0";
        return out;
    };
    ASSERT_EQ(panel->mountSkins.size(), 3u);
    EXPECT_EQ(panel->current, card(1)) << "the worn skin, not the first";
    EXPECT_EQ(Ext::GetText(t, MountListPanel::kDesc), "Speed +4");
    EXPECT_EQ(buttons(), "0001");
    EXPECT_FALSE(panel->IsLoading);
    // Indexing adds an empty entry for an unknown id, so the assertion fails both for a model
    // never stored and for one that did not load.
    ASSERT_TRUE(panel->planModelDcit[67102]);
    // A model that does not load leaves the cards selectable; one loaded before shows at once.
    card(0)->OnFunction();
    Frames(4);
    EXPECT_FALSE(panel->IsLoading);
    EXPECT_EQ(panel->current, card(0));
    // Choosing another card hides the loaded model but keeps it, which is what lets the next
    // choice of its card do without a load.
    EXPECT_FALSE(panel->planModelDcit[67102]->activeSelf());
    card(1)->OnFunction();
    // Still one load after the second selection, and no frame has passed since the press.
    EXPECT_EQ(loader->Count(67102), 1);
    EXPECT_TRUE(panel->planModelDcit[67102]->activeSelf());
    // The gold barding is locked: its price and the unlock button; unlocking spends the money.
    card(2)->OnFunction();
    Frames(4);
    EXPECT_EQ(buttons(), "1100");
    panel->OnFunction(100);
    Asked(Serve(devserver::GearWorld::kMountRequest));
    EXPECT_EQ(buttons(), "0010");
    EXPECT_EQ(Money(), devserver::GearWorld::kStartMoney - devserver::GearWorld::kSkinCost);
    // Putting it on closes the panel without waiting for the answer (its closing group, then
    // hidden); the answer marks the page and re-selects it.
    panel->OnFunction(101);
    // The selection is dropped at once, while the panel itself stays active until its closing has
    // run.
    EXPECT_FALSE(panel->current);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "closing";
    Frames(6);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // The answer is served only now, with the panel already hidden, so the checks below also show
    // that a hidden panel keeps its cards up to date.
    Asked(Serve(devserver::GearWorld::kMountRequest));
    EXPECT_TRUE(Ext::GetVisiable(*page->RefData(), MountView1::kSkinMark));
    EXPECT_TRUE(Ext::GetVisiable(*card(2)->RefData(), MountSkinItem::kWorn));
    EXPECT_EQ(panel->current, card(2));
    panel->OnFunction(102);
    Asked(Serve(devserver::GearWorld::kMountRequest));
    EXPECT_FALSE(Ext::GetVisiable(*page->RefData(), MountView1::kSkinMark));
    // In order: the page opening, the skin list, unlocking skin 3, putting it on, and taking it
    // off, which is the same kind 6 with id 0. Selecting cards sent nothing.
    EXPECT_EQ(asked, (Lines{"0:0", "2:0", "3:3", "6:3", "6:0"}));
    EXPECT_TRUE(warnings.empty());
    // Shown again while it closes, it stays open.
    panel->Show();
    Frames(6);
    panel->Hide();
    // One frame leaves the closing under way. The six frames after the reopening are as many as
    // the closing needed above, so an end that was still pending would have hidden the panel by
    // then.
    Frames(1);
    page->OnFunction(103);
    Frames(6);
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "the closing's end is called off";
    // The short list cannot scroll.
    auto scroll =
        t.GetEngineElementSceneObject(MountListPanel::kScroll)->GetComponent<widgets::ScrollView>();
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->enabled());
}

TEST_F(MountPageTest, AutomaticUpgradingEndsWhenTheMountAdvancesOrOnARefusal) {
    auto page = Open();
    ASSERT_TRUE(page);
    Press(*page, 100);
    // One press is behind both upgrades: the first makes 0/2 into 1/2, the second fills the mount
    // and ends the run, so no third request follows.
    EXPECT_EQ(asked, (Lines{"0:0", "1:101", "1:101"})) << "the second upgrade advances the mount";
    EXPECT_FALSE(page->autoTrain.On());
    auto& t = *page->RefData();
    EXPECT_TRUE(Ext::GetVisiable(t, MountView1::kAdvance));
    EXPECT_EQ(Shown(*page), (Lines{"Bay Horse", "0/2", "Speed +10", "Troops +40", "Gallop|lit"}));
    Frames(60);
    EXPECT_FALSE(Ext::GetVisiable(t, MountView1::kAdvance));
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, MountView1::kBar), 0.f);

    // The world's money spent elsewhere (four strengthenings, levels 3 to 6, and one upgrade: 200
    // of the 10000 left): the client, told it holds more, sends and the world refuses.
    for (int i = 0; i < 4; ++i) {
        RequestFactory::Send_WuQi_Request(5, 0, 10, nullptr, 0, 0);
        Serve(devserver::GearWorld::kMountRequest);
    }
    RequestFactory::Send_Mount_Request(1, 102, 0);
    Serve(devserver::GearWorld::kMountRequest);
    // The refusal below depends on this exact remainder, so the test stops here if the world's
    // prices give another sum.
    ASSERT_EQ(Money(), 200);
    // Changes the client's figure alone. With 200 showing, the page's own cost check could stop
    // the run before anything was sent, and the refusal would go untested.
    SetMoney(devserver::GearWorld::kStartMoney);
    asked.clear();
    Press(*page, 100);
    EXPECT_EQ(asked, (Lines{"1:102"}));
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(page->autoTrain.On()) << "the refusal ends the run";
    // A timeout left running could act on a later run, so the refusal has to cancel it together
    // with the run.
    EXPECT_FALSE(page->IsInvoking(AutoTrain::kTimeOut));
    Press(*page, 101);
    EXPECT_EQ(asked.size(), 2u) << "upgrading once is live again";
}

TEST_F(MountPageTest, TheAdditionPanelShowsTheSummaryAndIsKeptUntilTheScreenIsCached) {
    auto page = Open();
    ASSERT_TRUE(page);
    Press(*page, 102);
    ASSERT_TRUE(page->mountAddPanel);
    EXPECT_EQ(asked, (Lines{"0:0", "4:0"}));
    EXPECT_EQ(Ext::GetText(*page->mountAddPanel->RefData(), MountAddPanel::kText),
              "Speed +5\nTroops +20");
    page->mountAddPanel->Hide();
    // A second reference to the panel, to tell whether the next press shows this very object or a
    // new one.
    auto kept = page->mountAddPanel;
    Press(*page, 102);
    EXPECT_EQ(page->mountAddPanel, kept) << "shown again, not loaded again";
    EXPECT_TRUE(kept->gameObject().activeSelf());
    page->ComponentCachePush("");
    // Caching the page drops its reference, so a later opening has to load the panel anew.
    EXPECT_FALSE(page->mountAddPanel);
}

TEST_F(MountPageTest, TheAdditionPanelShowsOneLabelPerLine) {
    auto page = Open();
    ASSERT_TRUE(page);
    Press(*page, 102);
    ASSERT_TRUE(page->mountAddPanel);
    auto& panel = *page->mountAddPanel;
    struct Case {
        std::string text;
        Lines shown;
    };
    // Empty lines are dropped wherever they stand: "A\n\nB" gives two labels, and the outer breaks
    // of "\nX\nY\nZ\n" give none. The cases share one panel and go from two lines to one, three
    // and none, so labels left over from a longer text must disappear.
    for (const auto& c : std::vector<Case>{{"A\n\nB", {"A", "B"}},
                                           {"One", {"One"}},
                                           {"\nX\nY\nZ\n", {"X", "Y", "Z"}},
                                           {"", {}}}) {
        panel.InitNew(c.text);
        Lines shown;
        // Labels no longer needed may stay in the list switched off; only active ones count as
        // shown.
        for (const auto& label : panel.labels)
            if (label && label->activeSelf())
                shown.push_back(label->GetComponent<widgets::Label>()->text());
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

}  // namespace
}  // namespace qx::features::gear::test
