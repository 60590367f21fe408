// The war flag page over the dev world: the banner drawn from its answer, training once and
// automatically until the banner changes, the money runs short or a refusal or a lost answer
// ends it, the obtain button's goto, the skill panel of a banner that has a skill; the bar's
// share at its edges.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "features/gear/warflag/WarFlagView.h"
#include "protocol/QX8_BannerAllResponse.h"
#include "protocol/QX8_BannerRequest.h"
#include "protocol/QX8_BannerResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;

// TrainShare gives the bar's fill as a fraction from 0 to 1, rounded to two decimals. The share is
// capped at 1 when the experience passes the maximum (7 of 5), and a maximum of zero or less
// counts as full instead of dividing by it.
TEST(TrainShareTest, TwoDecimalsTiesToEvenAndNoMaximumIsFull) {
    struct Case {
        int64_t exp, max;
        float share;
    };
    // 1/8 = 0.125 and 3/8 = 0.375 are exact in binary, so both are true ties: they go to 0.12 and
    // 0.38, the neighbours with an even last digit. Rounding half up would give 0.13 for the
    // first.
    for (const auto& c : std::vector<Case>{{1, 3, 0.33f},
                                           {1, 8, 0.12f},
                                           {3, 8, 0.38f},
                                           {0, 5, 0.f},
                                           {7, 5, 1.f},
                                           {0, 0, 1.f},
                                           {4, -2, 1.f}})
        EXPECT_FLOAT_EQ(TrainShare(c.exp, c.max), c.share) << c.exp << " of " << c.max;
}

// Opens the page against the dev world and keeps a log of the banner requests it sends, so a test
// can compare the whole exchange as a list of short strings.
class WarFlagPageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1504, kPage = 6802100;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        for (int32_t id : {kPage, WarFlagItemDetailPanel::Template})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    // Loading the page sends the state request, so serving it here means that a test starts with
    // the first answer already shown and "0:0" in the log. A page that failed to open comes back
    // null, hence the ASSERT after each call.
    engine::Ref<WarFlagView1> Open() {
        auto page = OpenPage<WarFlagView1>(kTab, kPage);
        if (page) Asked(Serve(devserver::GearWorld::kBannerRequest));
        return page;
    }
    // The banner requests as "kind:banner".
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        // Requests of other types are skipped, so the log holds banner requests only, in the order
        // they were sent.
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_BannerRequest>(rw->request))
                asked.push_back(std::to_string(r->get_ReqType()) + ":" +
                                std::to_string(r->get_Banner_id()));
    }
    // One press can log several entries: an automatic run sends its next training from the answer
    // to the last, and serving carries on through them.
    void Press(WarFlagView1& page, int32_t key) {
        page.OnFunction(key);
        Asked(Serve(devserver::GearWorld::kBannerRequest));
    }
    // Level, next level, experience, the shown bonus lines of both levels.
    static Lines Shown(WarFlagView1& page) {
        auto& t = *page.RefData();
        Lines out{Ext::GetText(t, WarFlagView1::kLevel), Ext::GetText(t, WarFlagView1::kNextLevel),
                  Ext::GetText(t, WarFlagView1::kExp)};
        // Rows of the current level come before those of the next. Null and inactive rows are left
        // out, so the result is what the page really shows.
        for (const auto* rows : {&page.att1, &page.att2})
            for (const auto& row : *rows)
                if (row && row->gameObject().activeSelf()) out.push_back(Ext::GetText(*row, 2));
        return out;
    }
    // Grows through the whole test; a test that loops over cases has to clear it itself.
    std::vector<std::string> asked;
};

TEST_F(WarFlagPageTest, ShowsTheBannerAndTrainsOnceForItsCost) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (Lines{"0:0"}));
    EXPECT_EQ(Shown(*page), (Lines{"Lv.1", "Lv.2", "0/3", "Attack +20", "Defence +10", "Attack +40",
                                   "Defence +20"}));
    auto& t = *page->RefData();
    EXPECT_EQ(Ext::GetText(t, WarFlagView1::kChances), "Each training adds 1 experience.");
    ASSERT_TRUE(page->currentWarFlag);
    EXPECT_FALSE(Ext::GetVisiable(*page->currentWarFlag->RefData(), WarFlagItem::kSkill))
        << "the first banner has no skill";

    // Key 101 trains once and key 100 starts an automatic run.
    Press(*page, 101);
    EXPECT_EQ(asked, (Lines{"0:0", "1:1"}));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Ext::GetText(t, WarFlagView1::kExp), "1/3");
    // The bar slides to its new value, so it is read only after the slide has had time to end. One
    // of three is 0.33 here, not 0.3333, because the share is rounded.
    Frames(30);
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, WarFlagView1::kBar), 0.33f);
    EXPECT_EQ(Money(), devserver::GearWorld::kStartMoney - 500);

    // The obtain button runs the goto of constant 10001: the market.
    const int before = loader->Count(60227);
    Press(*page, 105);
    // The goto loads its target over a few frames; the loader's count for that template shows that
    // it arrived.
    Frames(4);
    EXPECT_EQ(loader->Count(60227), before + 1);
}

TEST_F(WarFlagPageTest, AutomaticTrainingEndsWhenTheBannerChangesAndTheButtonsLive) {
    auto page = Open();
    ASSERT_TRUE(page);
    Press(*page, 100);
    // Three trainings fill the first banner; the answer bringing the second ends the run.
    EXPECT_EQ(asked, (Lines{"0:0", "1:1", "1:1", "1:1"}));
    EXPECT_FALSE(page->autoTrain.On());
    // The timeout has to go with the run: it stops whatever run is on when it fires, so one left
    // pending could cut off a later run.
    EXPECT_FALSE(page->IsInvoking(AutoTrain::kTimeOut));
    auto& t = *page->RefData();
    EXPECT_TRUE(Ext::GetVisiable(t, WarFlagView1::kEffect)) << "the level-up effect plays";
    EXPECT_EQ(Shown(*page)[0], "Lv.2");
    EXPECT_EQ(Ext::GetText(t, WarFlagView1::kExp), "0/3");
    // Long enough for the effect to be hidden and for both slides of the bar, first to full and
    // then to 0 of 3.
    Frames(60);
    EXPECT_FALSE(Ext::GetVisiable(t, WarFlagView1::kEffect));
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(t, WarFlagView1::kBar), 0.f) << "full, then the new share";
    Press(*page, 101);
    // The id 2 shows that the request takes its banner from the latest answer, not from the one
    // the page opened with.
    EXPECT_EQ(asked.back(), "1:2") << "training once works again";
}

// Each case starts an automatic run that must end after at most one request, leaving the single
// training button usable.
TEST_F(WarFlagPageTest, AutomaticTrainingStopsOnShortMoneyARefusalOrALostAnswer) {
    enum class Then { Short, Refused, Lost };
    struct Case {
        const char* name;
        Then then;
        Lines asked;
    };
    const std::vector<Case> cases = {
        // The check before the first training fails and sends nothing.
        {"short", Then::Short, {"0:0"}},
        // The client believes the role can pay; the world has nothing left and refuses.
        {"refused", Then::Refused, {"0:0", "1:1"}},
        {"lost", Then::Lost, {"0:0", "1:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case plays its own role: "lost" comes last and still expects the full start money,
        // although the cases before it have spent theirs.
        role = c.name;
        asked.clear();
        warnings.clear();
        auto page = Open();
        ASSERT_TRUE(page);
        if (c.then != Then::Lost)
            // Five strengthenings of the weapon slot (levels 3 to 7) spend the world's 12000.
            for (int i = 0; i < 5; ++i) {
                RequestFactory::Send_WuQi_Request(5, 0, 10, nullptr, 0, 0);
                // The served requests are not passed to Asked, so the strengthenings leave the log
                // alone.
                Serve(devserver::GearWorld::kBannerRequest);
            }
        ASSERT_EQ(Money(), c.then == Then::Lost ? devserver::GearWorld::kStartMoney : 0);
        if (c.then == Then::Refused) SetMoney(devserver::GearWorld::kStartMoney);
        // Called directly, not through Press, because Press would serve the request and the "lost"
        // case needs it to stay unanswered.
        page->OnFunction(100);
        if (c.then == Then::Lost) {
            Asked(testsupport::Sent());
            EXPECT_TRUE(page->autoTrain.On()) << "waiting for its answer";
            // Runs just past the time allowed for an answer. The cast drops the fraction of a
            // frame, and the five extra frames make up for it.
            Frames(static_cast<int>(AutoTrain::kAnswerSeconds / scenetest::kFrame) + 5);
        } else {
            Asked(Serve(devserver::GearWorld::kBannerRequest));
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(warnings.size(), c.then == Then::Refused ? 1u : 0u);
        EXPECT_FALSE(page->autoTrain.On());
        Press(*page, 101);
        // "refused" and "lost" go from two requests to three, while "short" stays at one because
        // the cost check fails again.
        EXPECT_EQ(asked.size(), c.asked.size() + (c.then == Then::Short ? 0u : 1u))
            << "training once is live again (short money still sends nothing)";
        // Closes this case's page so that the next pass opens a fresh one.
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(WarFlagPageTest, ABannerWithASkillOpensItsPanel) {
    auto page = Open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->currentWarFlag);
    // The first banner has no skill, so the click must end inside the flag without reaching the
    // page.
    page->currentWarFlag->OnFunction();
    Frames(4);
    EXPECT_EQ(page->RefData()->GetEngineElementTransform(WarFlagView1::kDetailMount)->childCount(),
              0u)
        << "no skill, no panel";
    SetMoney(devserver::GearWorld::kStartMoney);
    // The automatic run completes the first banner and brings the second, which has a skill.
    Press(*page, 100);
    ASSERT_TRUE(Ext::GetVisiable(*page->currentWarFlag->RefData(), WarFlagItem::kSkill));
    page->currentWarFlag->OnFunction();
    Frames(4);
    auto mount = page->RefData()->GetEngineElementTransform(WarFlagView1::kDetailMount);
    ASSERT_EQ(mount->childCount(), 1u);
    auto panel = mount->GetChild(0)->gameObject().GetComponent<WarFlagItemDetailPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Ext::GetText(*panel->RefData(), WarFlagItemDetailPanel::kSkill),
              "Rally: troops +5% in the first round.");
    // Hide only starts the closing. The panel is still under its mount after two frames and is
    // destroyed once the closing has ended.
    panel->Hide();
    Frames(2);
    EXPECT_EQ(mount->childCount(), 1u) << "the closing plays first";
    Frames(10);
    EXPECT_EQ(mount->childCount(), 0u);
}

// A flag in a clipping list springs the list so the flag comes to its origin, on the axis the
// list scrolls along only, and names its index; outside any clipping list it only names it.
TEST(WarFlagItemTest, ClickDirBringsTheFlagToTheListsOriginAndNamesItsIndex) {
    struct Case {
        const char* what;
        widgets::ScrollMovement movement;
        bool clips;
        engine::Vector3 end;
    };
    // The flag sits at (300, -40). Bringing it to the origin moves the list by the opposite amount
    // on its scroll axis alone: -300 across for a row, 40 up for a column.
    for (const auto& c : std::vector<Case>{
             {"a row", widgets::ScrollMovement::Horizontal, true, {-300, 0, 0}},
             {"a column", widgets::ScrollMovement::Vertical, true, {0, 40, 0}},
             {"no clipping", widgets::ScrollMovement::Horizontal, false, {0, 0, 0}},
         }) {
        auto list = engine::GameObject::Create("list");
        auto panel = list->AddComponent<widgets::Panel>();
        panel->clipping = c.clips ? widgets::Clipping::SoftClip : widgets::Clipping::None;
        panel->clipSize = {1000, 1000};
        list->AddComponent<widgets::ScrollView>()->movement = c.movement;
        auto row = engine::GameObject::Create("flag");
        row->transform().SetParent(&list->transform(), false);
        row->transform().set_localPosition({300, -40, 0});
        row->AddComponent<widgets::Widget>();
        row->AddComponent<QXRefData>();
        auto flag = row->AddComponent<WarFlagItem>();
        flag->Index = 3;
        std::vector<int32_t> told;
        flag->IndexNotify = Callback<void(int32_t)>([&told](int32_t i) { told.push_back(i); });
        flag->ClickDir();
        // Checked before any frame has run: the index is told at once, not when the spring comes
        // to rest.
        EXPECT_EQ(told, std::vector<int32_t>{3}) << c.what;
        // Ten seconds in steps of 0.05 let the spring settle; the 0.2 tolerance below allows for
        // the little it may fall short.
        for (int i = 0; i < 200; ++i) engine::Loop::Step(0.05f);
        const auto at = list->transform().localPosition();
        EXPECT_NEAR(at.x, c.end.x, 0.2) << c.what;
        EXPECT_NEAR(at.y, c.end.y, 0.2) << c.what;
        engine::DestroyImmediate(engine::Ref<engine::Object>(list));
    }
}

}  // namespace
}  // namespace qx::features::gear::test
