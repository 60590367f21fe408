// The city-dungeon general dialogs over templates built in code, the tutorial's guide conditions
// recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTip.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;

// Each report becomes one line of text: the five numbers, then "once" when flag1 is set and "next"
// when flag2 is. A call with 30, 0, 4, 0, 0 and flag1 alone reads "30 0 4 0 0 once".
struct Conditions final : IGuideConditions {
    std::vector<std::string> calls;
    void UpdateGuideCondition(int32_t kind, int32_t id, int32_t value, int32_t value2,
                              int32_t value3, bool flag1, bool flag2) override {
        calls.push_back(std::to_string(kind) + " " + std::to_string(id) + " " +
                        std::to_string(value) + " " + std::to_string(value2) + " " +
                        std::to_string(value3) + (flag1 ? " once" : "") + (flag2 ? " next" : ""));
    }
};

struct GeneralTipTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    std::shared_ptr<Conditions> guide = std::make_shared<Conditions>();
    TipTemplate tip;

    // The loader and the guide seam are process-wide, so they go in before a test wakes a view and
    // come out again in TearDown. The constants are chosen to meet the record that Item builds:
    // general 31 has the name Aldo, and trait 4 leads to image 555.
    void SetUp() override {
        QXLoader::Loader() = loader;
        QXServices::Instance().Regist<IGuideConditions>(guide);
        Constants()
            .Text(CaptiveGeneralTip::kVisitFormat, "Visit {0}")
            .Text(VisitGeneralTip::kTitleFormat, "{0} visit {1}")
            .TextMap(CaptiveGeneralTip::kGeneralNames, {{31, "Aldo"}})
            .IntMap(VisitGeneralTip::kTraitImages, {{4, 555}})
            .Use();
    }
    void TearDown() override {
        QXServices::Instance().Regist<IGuideConditions>(nullptr);
        QXLoader::Loader().reset();
    }
    // Packs a general's record as data and two extras whose order matters: the talk text first,
    // then the visit number as an int8_t. The record carries image 7001, icon 7002 and trait 4,
    // the numbers that the tests look for in the loader and the textures.
    static QXDialogItemPtr Item(const std::string& talk, int8_t visit = 2) {
        auto general = std::make_shared<msg::QX8_GeneralResponse>();
        general->set_General_id(31);
        general->set_Name("Aldo");
        general->set_Image(7001);
        general->set_Icon(7002);
        general->set_Trait(4);
        auto item = std::make_shared<QXDialogItem>();
        item->data = general;
        item->extra = {talk, visit};
        return item;
    }
};

TEST_F(GeneralTipTest, TheTalkTextPicksOutTheNamedPart) {
    struct Case {
        std::string talk, named, plain;
    };
    // The named part runs from the first mark to the last, so "%a%b%" names "a%b", while one mark
    // alone names nothing. Removing the marks drops every percent sign, also the unpaired one and
    // the one inside the name.
    for (const auto& c : std::vector<Case>{{"Meet %Aldo% now", "Aldo", "Meet Aldo now"},
                                           {"No marks", "", "No marks"},
                                           {"one %mark", "", "one mark"},
                                           {"%a%b%", "a%b", "ab"}}) {
        EXPECT_EQ(GeneralTipText::NamedPart(c.talk), c.named) << c.talk;
        EXPECT_EQ(GeneralTipText::WithoutMarks(c.talk), c.plain) << c.talk;
    }
}

// The labels and textures made here are the slots that the view can fill, so they must be in the
// template before Wake.
TEST_F(GeneralTipTest, ACaptiveGeneralShowsNameVisitAndTalkAndReportsWhenClosed) {
    for (int id : {2, 3, 6, 8}) tip.Label(id);
    for (int id : {4, 7}) tip.Texture(id);
    tip.Group(CaptiveGeneralTip::kShow);
    auto view = tip.Wake<CaptiveGeneralTip>();
    view->SetData(Item("Meet %Aldo% now", 3));
    EXPECT_EQ(tip.Text(CaptiveGeneralTip::kName), "Aldo");
    EXPECT_EQ(tip.Text(CaptiveGeneralTip::kVisit), "Visit 3");
    EXPECT_EQ(tip.Text(CaptiveGeneralTip::kNamedPart), "Aldo");
    EXPECT_EQ(tip.Text(CaptiveGeneralTip::kTalk), "Meet Aldo now");
    // The template has two textures, 4 and 7, and the half image is asked for twice.
    EXPECT_EQ(loader->Count(7001, QXLResType::TextureRoleHalfImage), 2);
    EXPECT_TRUE(tip.Playing(CaptiveGeneralTip::kShow));
    // Showing the data must not report anything; the guide condition is sent by OnClose.
    EXPECT_TRUE(guide->calls.empty());
    view->OnClose();
    EXPECT_EQ(guide->calls, std::vector<std::string>{"30 0 4 0 0 once"});
}

// Portrait 7001 and icon 7002 come straight from the record, but the trait picture takes a step
// more: trait 4 is looked up in kTraitImages, which gives 555. The title puts the name and the
// visit number 2 into "{0} visit {1}".
TEST_F(GeneralTipTest, AVisitFillsItsTextsAndImages) {
    for (int id : {1, 2, 3}) tip.Label(id);
    for (int id : {4, 8, 9}) tip.Texture(id);
    auto view = tip.Wake<VisitGeneralTip>();
    view->SetData(Item("Meet %Aldo% now"));
    EXPECT_EQ(tip.Text(VisitGeneralTip::kTitle), "Aldo visit 2");
    EXPECT_EQ(tip.Text(VisitGeneralTip::kName), "Aldo");
    EXPECT_EQ(tip.Text(VisitGeneralTip::kTalk), "Meet Aldo now");
    EXPECT_EQ(tip.Image(VisitGeneralTip::kPortrait), "image7001");
    EXPECT_EQ(tip.Image(VisitGeneralTip::kIcon), "image7002");
    EXPECT_EQ(tip.Image(VisitGeneralTip::kTrait), "image555");
    EXPECT_EQ(loader->Count(555, QXLResType::TextureUIImage), 1);
    view->Onclose();
    // The same report as the captive dialog sends with visit number 3, so the visit number is not
    // part of it.
    EXPECT_EQ(guide->calls, std::vector<std::string>{"30 0 4 0 0 once"});
}

// Opening without a tap area, the early one after 1.2 s, the late one when the animation ends;
// an animation shorter than the delay leaves only the late one.
TEST_F(GeneralTipTest, AVisitsTapAreasFollowItsAnimation) {
    // The time counts from SetData, not from the step before.
    struct Step {
        double at;
        bool early, late;
    };
    struct Case {
        float show;
        std::vector<Step> steps;
    };
    // With a 2 s animation neither area is there at 1.0, the early one is at 1.3, and at 2.1 the
    // late one has replaced it. With 0.5 s the late one is there by 0.6, and passing 1.2 s must
    // not bring the early one back.
    const std::vector<Case> cases = {
        {2.0f, {{1.0, false, false}, {1.3, true, false}, {2.1, false, true}}},
        {0.5f, {{0.6, false, true}, {1.3, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        // A new template for each case, so that a collider left by the case before cannot satisfy
        // a check.
        TipTemplate t;
        auto early = t.Child(VisitGeneralTip::kEarlyTapArea);
        auto late = t.Child(VisitGeneralTip::kLateTapArea);
        t.Group(VisitGeneralTip::kShow, c.show);
        auto view = t.Wake<VisitGeneralTip>();
        view->SetData(Item("x"));
        double now = 0;
        for (const auto& s : c.steps) {
            // Moves the clock by the difference alone: 1.0, 0.3 and 0.8 s for the first case.
            Seconds(s.at - now);
            now = s.at;
            SCOPED_TRACE(s.at);
            EXPECT_EQ(static_cast<bool>(early->GetComponent<widgets::BoxCollider>()), s.early);
            EXPECT_EQ(static_cast<bool>(late->GetComponent<widgets::BoxCollider>()), s.late);
        }
        // Both cases end with the late area present, so its size is checked in both.
        if (auto box = late->GetComponent<widgets::BoxCollider>()) {
            EXPECT_EQ(box->size.x, 1280);
            EXPECT_EQ(box->size.y, 800);
        }
    }
}

TEST_F(GeneralTipTest, AVisitsPressLetsTheAnimationGoOn) {
    auto view = tip.Wake<VisitGeneralTip>();
    int heard = 0;
    // The address of the counter is the listener's key. The same key takes the listener off before
    // the counter goes out of scope, because the lambda holds a reference to it.
    TweenWaitForSignal::Regist(VisitGeneralTip::kGoOnSignal, &heard, [&] { ++heard; });
    view->OnFunction();
    TweenWaitForSignal::UnRegist(VisitGeneralTip::kGoOnSignal, &heard);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace qx
