/*
 * Checks the screen for donating forces by feeding it donation records through ClanFightCtrl and
 * reading back its amounts, texts and outgoing requests. The record gives the day's maximum, what
 * was donated today and the size of a unit, while the player's forces come separately from
 * PlayerMgr. The fixture's Answer both opens the screen and refreshes one that is already open,
 * and several tests rely on that difference. Engine frames have to be stepped for the screen to
 * appear, close or repeat a held button.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/troops/DonateForcesView.h"
#include "network/ResponseParseHelper.h"
#include "protocol/DonateForces.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/ContentScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/PressNamed.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = DonateForcesView;

std::shared_ptr<msg::DonateForces> Allowance(int32_t max, int32_t today, int32_t unit) {
    auto d = std::make_shared<msg::DonateForces>();
    d->set_Max_donate_forces(max);
    d->set_Today_donate_forces(today);
    d->set_Troops_consume_forces(unit);
    return d;
}

// Puts the forces in PlayerMgr by way of an attribute update, the same kind of message a server
// answer brings.
void SetForces(int32_t value) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(View::kMilitary);
    r->set_Attribute_value(value);
    PlayerMgr::Instance().Update(View::kMilitary, r);
}

// Runs the donation screen on a test stack with a template in place of its real content. SetUp
// leaves the player with 2550 forces, which isn't a whole number of the 100-force units used here,
// so rounding down shows.
class DonateForcesTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        RegisterAll();
        feed::UseContentResponseTypes();
        ResponseParseHelper::Instance();
        // The template has to be known to the loader before the first Answer, as that is what
        // opens the scene.
        loader->Add(View::SceneId, uitest::ContentTemplate(View::SceneId));
        SetForces(2550);
    }
    void TearDown() override {
        Stack().ClearAll();
        // The frames let the cleared screens finish closing first, so the requests dropped next
        // include those sent on the way out.
        Frames();
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    // The donation record as the war's answer brings it, through the controller.
    Ref<View> Answer(const std::shared_ptr<msg::DonateForces>& record, bool award = false) {
        MapRecord r;
        r.set_RespType(ClanFightCtrl::DonateQuery);
        r.set_DonateForces(record);
        // A single blank item is enough: the tests only ask whether an award is shown, not what is
        // in it.
        if (award)
            r.set_ListAward(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                    1, std::make_shared<msg::QX8_ResourceResponse>()));
        ClanFightCtrl::Instance().Handle(r);
        Ref<View> got;
        ::qx::testing::StepUntil(
            [&] {
                // Looked up again at each step because the screen may take some frames to load. If
                // it never comes, or another type of view is there, the result is null and the
                // test's ASSERT_TRUE stops it.
                got = Ref<View>(dynamic_cast<View*>(Stack().Get(View::SceneId).Get()));
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        Frames(2);
        return got;
    }
    // Returns the amounts of the donation requests sent since the last call. Taking the requests
    // empties the feed, other kinds included, so a second call sees only what was sent in between.
    static std::vector<int32_t> Donations() {
        std::vector<int32_t> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                if (r->get_ReqType() == View::kDonateRequest)
                    out.push_back(r->get_DonateForcesNum());
        return out;
    }
    static std::string Text(const Ref<View>& v, int32_t id) {
        return Ext::GetText(*v->RefData(), id);
    }
};

// The amount is the smaller of the forces and what is left of the day's maximum, cut down to whole
// units: with 10000 left, 2550 forces and units of 100 it is 2500; with 3000 - 1000 = 2000 left
// and 5000 forces it is 2000. Lack means the forces don't make one unit, as with 50 of 100; limit
// means today's donations have reached the maximum. The last case has a unit of 0, which must give
// 0 and not a division by zero.
TEST_F(DonateForcesTest, TheMostThatMayBeChosenIsTheAllowanceOrTheForcesInWholeUnits) {
    struct Case {
        int32_t max, today, unit, forces;
        int32_t governable;
        bool lack, limit;
        const char* allowed;
    };
    Ref<View> first;
    for (const Case& c : {Case{10000, 0, 100, 2550, 2500, false, false, "10000"},
                          Case{1000, 0, 100, 50, 0, true, false, "1000"},
                          Case{1000, 1000, 100, 5000, 0, false, true, "0"},
                          Case{3000, 1000, 100, 5000, 2000, false, false, "2000"},
                          Case{1000, 0, 0, 50, 0, true, false, "1000"}}) {
        SetForces(c.forces);
        auto view = Answer(Allowance(c.max, c.today, c.unit));
        ASSERT_TRUE(view);
        if (!first) first = view;
        EXPECT_EQ(view, first) << "an open donation is refreshed, not opened again";
        EXPECT_EQ(view->Governable(), c.governable) << c.max << "/" << c.forces;
        EXPECT_EQ(view->IsLack(), c.lack) << c.max << "/" << c.forces;
        EXPECT_EQ(view->IsLimitMax(), c.limit) << c.max << "/" << c.forces;
        // The allowed text is the maximum less today's donations and takes no account of the
        // forces: the first case shows 10000 although only 2500 can be chosen.
        EXPECT_EQ(Text(view, View::kAllowed), c.allowed);
        EXPECT_EQ(Text(view, View::kChosen), "0");
    }
}

TEST_F(DonateForcesTest, TheDonationIsLeftByItsOwnClose) {
    SetForces(2550);
    auto view = Answer(Allowance(10000, 0, 100));
    ASSERT_TRUE(view);
    ASSERT_TRUE(uitest::PressNamed(view->gameObject(), "Close"));
    Frames(5);
    EXPECT_FALSE(Stack().Contain(View::SceneId));
    EXPECT_TRUE(Donations().empty()) << "leaving donates nothing";
}

TEST_F(DonateForcesTest, ATapMovesOneUnitAndAHoldSpeedsUpToTheMost) {
    auto view = Answer(Allowance(10000, 0, 100));
    ASSERT_TRUE(view);
    // No frame runs between press and release, so this is the shortest possible tap and the repeat
    // can't have started.
    view->OnButtonOnPress();
    view->OnButtonOnRelese();
    EXPECT_EQ(view->Chosen(), 100);
    view->OnButtonOnPressNegative();
    view->OnButtonOnRelese();
    EXPECT_EQ(view->Chosen(), 0);
    // Held: after 0.35 s one unit a frame, five from one second of repeating, ten from two.
    view->OnButtonOnPress();
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    const int32_t early = view->Chosen();
    EXPECT_GT(early, 0);
    // Half a second leaves about 0.15 s of repeating after the 0.35 s wait, so the amount must
    // still be within 8 units of 100; a hold that began fast would go past that.
    EXPECT_LE(early, 800);
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_EQ(view->Chosen(), 2500) << "held to the most";
    view->OnButtonOnRelese();
    EXPECT_EQ(Text(view, View::kChosen), "2500");
}

TEST_F(DonateForcesTest, ADonationIsSentOnlyWhenSomethingMayBeGiven) {
    auto view = Answer(Allowance(10000, 0, 100));
    ASSERT_TRUE(view);
    // Throws away whatever opening the screen sent, so the next check sees only what the button
    // does.
    Donations();
    view->OnFunction(View::kDonate);
    EXPECT_TRUE(Donations().empty()) << "nothing chosen";
    view->OnFunction(View::kMost);
    EXPECT_EQ(view->Chosen(), 2500);
    view->OnFunction(View::kDonate);
    EXPECT_EQ(Donations(), (std::vector<int32_t>{2500}));
    // The answer: today's donation changed, the chosen amount starts over.
    view = Answer(Allowance(10000, 2500, 100), true);
    // The forces are still the 2550 from SetUp, so the chosen amount goes back to 0 because of the
    // answer and not for want of forces. The allowed text becomes 10000 - 2500 = 7500.
    EXPECT_EQ(view->Chosen(), 0);
    EXPECT_EQ(Text(view, View::kAllowed), "7500");
    // Now both bounds are zero, no forces and nothing left of the day, so kMost has nothing to
    // choose and kDonate must stay silent.
    SetForces(0);
    view = Answer(Allowance(10000, 10000, 100));
    view->OnFunction(View::kMost);
    view->OnFunction(View::kDonate);
    EXPECT_TRUE(Donations().empty()) << "the day's maximum reached";
}

// Counts the award dialogs as DialogMgr appends them; other dialogs are let past uncounted.
struct AwardTips : IDialogMonitor {
    int shown = 0;
    void OnAppendDialog(const QXDialogItem& item) override {
        if (item.componentId == DialogMgr::DialogComponentId_Award) ++shown;
    }
};

// Both answers carry an award, so the only thing that tells them apart is whether the screen was
// already open when they came.
TEST_F(DonateForcesTest, OnlyADonationMadeOnTheOpenScreenShowsItsAward) {
    auto tips = std::make_shared<AwardTips>();
    // Registered before the first answer, as an award shown while the screen opens would otherwise
    // go unseen.
    DialogMgr::Instance().Regist(tips);
    // The day's earlier donation opens the screen: nothing was donated on it.
    auto view = Answer(Allowance(10000, 2500, 100), true);
    ASSERT_TRUE(view);
    EXPECT_EQ(tips->shown, 0) << "opening the donation shows no award";
    view = Answer(Allowance(10000, 5000, 100), true);
    EXPECT_EQ(tips->shown, 1) << "a donation on the open screen shows its award";
    // DialogMgr is shared between tests, so the monitor is taken out again to keep it from
    // counting later dialogs.
    DialogMgr::Instance().Unregist(tips);
}

}  // namespace
}  // namespace qx::features::clanwar::test
