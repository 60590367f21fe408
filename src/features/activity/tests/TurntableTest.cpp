/*
 * Checks the wheel screen: the slots and their rates, the pointer's angles, the spin button's lock
 * and the question asked before a rated result is given up. Two angle functions are tested on
 * their own, the rest on an opened view. A spin starts with OnFunction(2), which disables the
 * button, and its answer comes from the dev world through Sent or from the test through Feed.
 * Frames must then pass for the pointer's two sweeps before the result text, the frame and the
 * button can be checked. Taken drops the request instead, which leaves the spin waiting.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "features/activity/minigames/TurntableView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/TurntableRequest.h"
#include "protocol/TurntableResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

struct Dialogs : IDialogMonitor {
    // Filled in the order the questions are asked. A test answers one by running its callback:
    // true spins again, false keeps the result.
    std::vector<QXDialogItem> items;
    void OnAppendDialog(const QXDialogItem& item) override { items.push_back(item); }
};

TEST(TurntableAngles, SlotsSitFortyFiveDegreesApartAndTheFirstSweepTurnsBack) {
    struct Case {
        int32_t slot;
        // Slots from 2 on lie at -45 times (slot - 1), so slot 8 is at -315. Slot 1 would be 0 by
        // that rule but gets -360, the same direction after a full turn.
        float angle;
    } slots[] = {{1, -360.f}, {2, -45.f}, {3, -90.f}, {8, -315.f}};
    for (const auto& c : slots)
        EXPECT_FLOAT_EQ(TurntableView::SlotAngle(c.slot), c.angle) << c.slot;
    struct Sweep {
        // In these rows the target is the start angle negated, 270 to -270 and 45 to -45. A start
        // at 0 goes to -360, since 0 negated would not move the pointer at all.
        float from, to;
    } sweeps[] = {{0.f, -360.f}, {270.f, -270.f}, {45.f, -45.f}};
    for (const auto& c : sweeps)
        EXPECT_FLOAT_EQ(TurntableView::FirstSweepTarget(c.from), c.to) << c.from;
}

class TurntableTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {TurntableView::SceneId}; }
    void SetUp() override {
        ActivityFixture::SetUp();
        DialogMgr::Instance().Regist(dialogs);
    }
    void TearDown() override {
        DialogMgr::Instance().Unregist(dialogs);
        ActivityFixture::TearDown();
    }

    Ref<TurntableView> view;
    // The dev world's wheel: eight slots, 2, 4, 6 and 8 rated, 3 of 3 spins, no result.
    void OpenWheel() {
        view = Open<TurntableView>(TurntableView::SceneId);
        ASSERT_TRUE(view);
        // The request of kind 0 asks for the board without spinning. Serve has the dev world
        // answer it, and the eight items are built from that answer.
        RequestFactory::SendTurntableRequest(0);
        Serve();
        ASSERT_EQ(view->items.size(), 8u);
    }
    IQXRefData& T() { return *view->RefData(); }
    float PointerZ() {
        // The engine reports angles from 0 up to 360, so a pointer turned to -90 reads 270 and one
        // turned to -360 reads 0.
        return T().GetEngineElementTransform(TurntableView::kPointer)->localEulerAngles().z;
    }
    // A missing trigger counts as not free, so a check for a disabled button should be paired with
    // one that finds it free, as most tests here do.
    bool SpinFree() {
        auto trigger = T().GetEngineElement<QXUIEventTrigger>(TurntableView::kSpin, false);
        return trigger && trigger->State() == QXUITriggerState::Normal;
    }
    // Has the dev world answer what is queued and returns the wheel requests among it. Several
    // tests call it for the answer alone.
    std::vector<std::shared_ptr<msg::TurntableRequest>> Sent() {
        std::vector<std::shared_ptr<msg::TurntableRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto c = std::dynamic_pointer_cast<msg::TurntableRequest>(r)) out.push_back(c);
        return out;
    }
    // Removes the queued requests without an answer. An empty result shows that a press sent
    // nothing.
    std::vector<std::shared_ptr<msg::TurntableRequest>> Taken() {
        std::vector<std::shared_ptr<msg::TurntableRequest>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto c = std::dynamic_pointer_cast<msg::TurntableRequest>(rw->request))
                out.push_back(c);
        return out;
    }
    static void Feed(const msg::TurntableResponse& r, int frames = 5) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kWheelResponse, r, frames);
    }
    // The answers of a wheel with slots 1..4 (3 rated), spins left and a result.
    static msg::TurntableResponse Wheel(int8_t kind, int32_t result, int32_t times) {
        // Kind 0 is a board as the opening brings it, kind 1 the answer to a spin. A result of 0
        // means that there is none.
        msg::TurntableResponse r(kind);
        auto slots = std::make_shared<OrderedMap<int32_t, int32_t>>();
        for (auto [idx, rate] :
             {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 4}, std::pair{4, 0}})
            slots->insert_or_assign(idx, rate);
        r.set_AwardList(slots);
        r.set_Resualt(result);
        r.set_Times(times);
        r.set_MaxTimes(3);
        return r;
    }
    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
};

TEST_F(TurntableTest, TheWheelShowsItsSlotsAndCountsWithoutAResult) {
    OpenWheel();
    for (const auto& item : view->items) {
        auto st = item->RefData();
        EXPECT_EQ(Shown(*st, TurntableItem::kRate), item->Rate != 0) << item->Idx;
        EXPECT_EQ(Shown(*st, TurntableItem::kNone), item->Rate == 0) << item->Idx;
    }
    // The list counts from 0 and the slots from 1, so items[3] is slot 4. Its rate of 3 is the one
    // the first spin wins in the later tests.
    EXPECT_EQ(view->items[3]->Idx, 4);
    EXPECT_EQ(Ext::GetText(*view->items[3]->RefData(), TurntableItem::kRate), "3");
    EXPECT_EQ(Ext::GetText(T(), TurntableView::kTimes), "Spins: 3/3");
    EXPECT_EQ(Ext::GetText(T(), TurntableView::kResult), "No result yet");
    EXPECT_FALSE(Shown(T(), TurntableView::kPointer));
    EXPECT_FALSE(Shown(T(), TurntableView::kRated));
    EXPECT_TRUE(SpinFree());
}

TEST_F(TurntableTest, AnOpeningResultSetsThePointerOnItsSlot) {
    view = Open<TurntableView>(TurntableView::SceneId);
    ASSERT_TRUE(view);
    struct Case {
        int32_t result;
        float z;
        // Slot 1 has rate 0, so the pointer is shown on it while the text still says there is no
        // result. Slot 3 lies at -90, read as 270, and its rate of 4 appears in the text.
        const char* text;
    } cases[] = {{1, 0.f, "No result yet"}, {3, 270.f, "Your rate: x4"}};
    for (const auto& c : cases) {
        Feed(Wheel(0, c.result, 2));
        EXPECT_TRUE(Shown(T(), TurntableView::kPointer)) << c.result;
        EXPECT_NEAR(PointerZ(), c.z, 0.01) << c.result;
        EXPECT_EQ(Ext::GetText(T(), TurntableView::kResult), c.text) << c.result;
        EXPECT_EQ(Shown(T(), TurntableView::kRated), c.result == 3);
    }
    EXPECT_EQ(view->items.size(), 4u) << "a second board renews the slots in place";
}

TEST_F(TurntableTest, ASpinTurnsThePointerInTwoSweepsAndFramesTheSlot) {
    OpenWheel();
    view->OnFunction(2);
    // The lock must come with the press, before the answer, or a second press could send another
    // request.
    EXPECT_FALSE(SpinFree()) << "disabled from the press";
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    // Enough for the answer to start the pointer, too few for the sweeps to end. The 30 frames
    // below finish them.
    Frames(3);
    EXPECT_TRUE(Shown(T(), TurntableView::kPointer));
    EXPECT_FALSE(SpinFree()) << "still turning";
    Frames(30);
    // Slot 4: three steps of -45 degrees, which the engine reports as 225.
    EXPECT_NEAR(PointerZ(), 225.f, 0.01);
    EXPECT_EQ(Ext::GetText(T(), TurntableView::kResult), "Your rate: x3");
    EXPECT_TRUE(Shown(T(), TurntableView::kRated));
    auto frame = T().GetEngineElementTransform(TurntableView::kFrame);
    // The frame is moved in the hierarchy to mark the winning slot: it ends up under the same
    // parent as the slot's own transform.
    EXPECT_EQ(frame->parent().Get(), view->Slot(4)->transform().parent().Get());
    EXPECT_EQ(Ext::GetText(T(), TurntableView::kTimes), "Spins: 2/3");
    EXPECT_TRUE(SpinFree());
}

TEST_F(TurntableTest, SpinningAwayARatedResultAsksFirst) {
    OpenWheel();
    view->OnFunction(2);
    Sent();
    Frames(30);
    ASSERT_EQ(Ext::GetText(T(), TurntableView::kResult), "Your rate: x3");
    view->OnFunction(2);
    ASSERT_EQ(dialogs->items.size(), 1u);
    auto ask = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(dialogs->items[0].data);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->get_Content().value_or(""), "Your result gives x3. Spin again and give it up?");
    EXPECT_FALSE(SpinFree());
    EXPECT_TRUE(Taken().empty()) << "nothing goes out before the answer";
    // Cancelling frees the button and keeps the result, so the next press has to ask again.
    dialogs->items[0].callback(false);
    EXPECT_TRUE(SpinFree());
    EXPECT_TRUE(Taken().empty());
    view->OnFunction(2);
    ASSERT_EQ(dialogs->items.size(), 2u);
    // The request goes out from the callback, not from the press. The dev world's second spin
    // lands on slot 8, whose rate is 10.
    dialogs->items[1].callback(true);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    Frames(30);
    EXPECT_EQ(Ext::GetText(T(), TurntableView::kResult), "Your rate: x10") << "slot 8";
}

TEST_F(TurntableTest, SpinsThatEndOddlyFreeTheButton) {
    view = Open<TurntableView>(TurntableView::SceneId);
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        int32_t result;  // -1: no answer at all
        int32_t times;
        bool free;
    } cases[] = {
        {"a slot the wheel lacks", 9, 2, true},
        {"no result", 0, 2, true},
        {"no spins left", 2, 0, false},
        {"no answer at all", -1, 2, true},
    };
    for (const auto& c : cases) {
        // Puts back a board with no result and 3 spins. Without it a rated result could bring up
        // the question, and the row without spins would leave the button disabled for the next
        // one.
        Feed(Wheel(0, 0, 3));
        view->OnFunction(2);
        Taken();
        ASSERT_FALSE(SpinFree()) << c.name;
        if (c.result < 0) {
            // Runs to 10 frames before the time-out, when the button must still be locked. The 15
            // frames after it pass the limit by 5.
            Frames(static_cast<int>(TurntableView::kAnswerTimeout * 30) - 10);
            EXPECT_FALSE(SpinFree()) << c.name << ": before the time-out";
            Frames(15);
        } else {
            // The 30 frames cover both sweeps. In the row with 0 spins the turning ends as usual,
            // but the button stays disabled because nothing is left to spend.
            Feed(Wheel(1, c.result, c.times), 30);
        }
        EXPECT_EQ(SpinFree(), c.free) << c.name;
        EXPECT_FALSE(view->Spinning()) << c.name;
        if (c.result == 0) {
            EXPECT_FALSE(Shown(T(), TurntableView::kPointer)) << c.name;
            // With no slot to mark, the frame goes back under its parking element.
            EXPECT_EQ(T().GetEngineElementTransform(TurntableView::kFrame)->parent().Get(),
                      T().GetEngineElementTransform(TurntableView::kParking).Get());
        }
        if (c.result == 9) {
            // The first sweep does not depend on the result: from 0 it runs to -360, which reads
            // as 0. Slot 9 does not exist, so there is no second sweep to move the pointer on.
            EXPECT_NEAR(PointerZ(), 0.f, 0.01) << "left after the first sweep";
        }
    }
}

TEST_F(TurntableTest, TheLastSpinLeavesTheButtonDisabled) {
    OpenWheel();
    for (int i = 0; i < 3; ++i) {
        view->OnFunction(2);
        Sent();
        Frames(30);
        // The first spin starts at once, because there is no result to lose. The later ones follow
        // a rated result and wait for this confirmation, so their request is served by the second
        // Sent.
        for (auto& d : dialogs->items)
            if (d.callback) d.callback(true);
        // Answered dialogs are removed, or the next pass would run their callbacks a second time.
        dialogs->items.clear();
        Sent();
        Frames(30);
    }
    EXPECT_EQ(Ext::GetText(T(), TurntableView::kTimes), "Spins: 0/3");
    EXPECT_FALSE(SpinFree());
}

}  // namespace
}  // namespace qx::features::activity::test
