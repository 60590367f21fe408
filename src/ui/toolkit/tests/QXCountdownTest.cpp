// The countdown: its ticks over game time and what it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/QXCountdown.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;

// Holds a countdown with its five elements and records what its callbacks deliver. ticks_ and at_
// grow together, so at_[i] is the game time of ticks_[i].
class CountdownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
        texts->insert_or_assign(Utils::DayText, "{0}d");
        dict->set_StrDicts(texts);
        toolkittest::UseConstants(dict);

        go_ = GameObject::Create("countdown");
        auto table = go_->AddComponent<QXRefData>();
        icon_ = toolkittest::AddElement(*table, *go_, CountdownUICtrl::kIcon)
                    ->AddComponent<widgets::Sprite>();
        slider_ = toolkittest::AddElement(*table, *go_, CountdownUICtrl::kSlider)
                      ->AddComponent<widgets::Slider>();
        time_ = toolkittest::AddElement(*table, *go_, CountdownUICtrl::kTime)
                    ->AddComponent<widgets::Label>();
        bar_ = toolkittest::AddElement(*table, *go_, CountdownUICtrl::kProgressColor)
                   ->AddComponent<widgets::Widget>();
        tip_ = toolkittest::AddElement(*table, *go_, CountdownUICtrl::kTip)
                   ->AddComponent<widgets::Label>();
        // Added last, when the elements it works on are already in the table.
        ctrl_ = go_->AddComponent<CountdownUICtrl>();
        ctrl_->TickTimeCallBack([this](int32_t t) {
            ticks_.push_back(t);
            times_.push_back(time_->text());
            at_.push_back(engine::Time::time());
        });
        ctrl_->EndTickCallBack([this] {
            ++ends_;
            endAt_ = engine::Time::time();
        });
    }
    void TearDown() override { ConstDict::Instance().data = nullptr; }
    // Frames of a tenth of a second of game time.
    static void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count, so 1.5 s makes 15 steps; plain truncation
        // could lose a frame to float error.
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) engine::Loop::Step(0.1f);
    }

    Ref<GameObject> go_;
    Ref<widgets::Sprite> icon_;
    Ref<widgets::Slider> slider_;
    Ref<widgets::Label> time_, tip_;
    Ref<widgets::Widget> bar_;
    Ref<CountdownUICtrl> ctrl_;
    std::vector<int32_t> ticks_;
    std::vector<std::string> times_;
    std::vector<float> at_;
    int ends_ = 0;
    float endAt_ = -1;
};

// The first tick comes at once and the end one second after the tick for 0: a start of 3 ticks at
// 0, 1, 2 and 3 s and ends at 4 s. A start of 0 still ticks once and ends at 1 s, while a negative
// start skips the ticks and ends immediately.
TEST_F(CountdownTest, TicksOncePerSecondDownToZeroThenEndsOnce) {
    struct Case {
        int32_t start;
        std::vector<int32_t> ticks;
        float endAt;
    };
    for (const Case& c : {Case{3, {3, 2, 1, 0}, 4}, Case{0, {0}, 1}, Case{-1, {}, 0}}) {
        SCOPED_TRACE(c.start);
        ticks_.clear();
        at_.clear();
        ends_ = 0;
        // Game time runs on between the cases, so all times are taken relative to this one.
        const float t0 = engine::Time::time();
        ctrl_->SetTickTime(c.start, 10);
        // Runs past the latest end, 4 s, so that a surplus tick or a second end would show.
        Seconds(6);
        EXPECT_EQ(ticks_, c.ticks);
        // The tolerance is half a frame, so a tick one frame early or late fails.
        for (size_t i = 0; i < at_.size(); ++i) EXPECT_NEAR(at_[i] - t0, float(i), 0.05f);
        EXPECT_EQ(ends_, 1);
        EXPECT_NEAR(endAt_ - t0, c.endAt, 0.05f);
        EXPECT_FALSE(ctrl_->IsTicking());
    }
}

// The slider shows time left over the total: 2 / 4 = 0.5, then 1 / 4 = 0.25. The first pair is
// there before a frame has run.
TEST_F(CountdownTest, EachTickShowsTheTimeAndTheShareLeft) {
    ctrl_->SetTickTime(2, 4);
    EXPECT_EQ(time_->text(), "00:00:02");
    EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    Seconds(1);
    EXPECT_EQ(time_->text(), "00:00:01");
    EXPECT_FLOAT_EQ(slider_->value(), 0.25f);
}

// The first run gives 5 and 4 and is replaced at 1.5 s. Had it gone on, a 3 would follow at 2 s; a
// replaced run does not call the end callback either, so one end is counted.
TEST_F(CountdownTest, StartingAgainReplacesTheRunningCountdown) {
    ctrl_->SetTickTime(5, 5);
    Seconds(1.5f);
    ctrl_->SetTickTime(1, 5);
    Seconds(4);
    EXPECT_EQ(ticks_, (std::vector<int32_t>{5, 4, 1, 0}));
    EXPECT_EQ(ends_, 1);
}

TEST_F(CountdownTest, TicksStopWithTheObject) {
    ctrl_->SetTickTime(5, 5);
    Seconds(1);
    // Destroying the object drops the rest of the countdown: the 3 seconds after it bring neither
    // ticks nor the end callback.
    engine::DestroyImmediate(Ref<engine::Object>(go_));
    Seconds(3);
    EXPECT_EQ(ticks_, (std::vector<int32_t>{5, 4}));
    EXPECT_EQ(ends_, 0);
}

// From 86400 seconds on, whole days are shown through the dictionary's day text: 200000 / 86400 is
// about 2.3 and gives 2d. 3661 is one hour, one minute and one second, and negative values show as
// zero.
TEST_F(CountdownTest, TimeTextIsHoursMinutesSecondsBelowADay) {
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"},
        {86400, "1d"},   {200000, "2d"},   {-5, "00:00:00"}};
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        ctrl_->SetTimeText(seconds);
        EXPECT_EQ(time_->text(), text);
    }
}

TEST_F(CountdownTest, ProgressColourChangesOnlyForARealDifference) {
    ctrl_->SetProgressColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(bar_->color(), engine::Color(1, 0, 0, 1));
    const uint64_t changes = bar_->changeCount();
    // A difference of 1e-6 in one channel counts as the same colour, so the widget is not marked
    // as changed.
    ctrl_->SetProgressColor(engine::Color(1, 1e-6f, 0, 1));
    EXPECT_EQ(bar_->changeCount(), changes);

    struct Case {
        std::string text;
        engine::Color expected;
    };
    // The cases share one bar and depend on their order. Six digits give red, green and blue with
    // full alpha, and the AA in the eight-digit text does not lower the alpha. "12" is too short
    // and leaves the blue from the case before, which is also what the last case expects.
    for (const Case& c : {Case{"00FF00", {0, 1, 0, 1}}, Case{"0000ffAA", {0, 0, 1, 1}},
                          Case{"12", {0, 0, 1, 1}}, Case{"zz00ff", {0, 0, 1, 1}}}) {
        SCOPED_TRACE(c.text);
        ctrl_->SetProgressColor(c.text);
        EXPECT_EQ(bar_->color(), c.expected);
    }
}

TEST_F(CountdownTest, IconAndTip) {
    ctrl_->SetIcon(1203);
    EXPECT_EQ(icon_->spriteName(), "1203");
    ctrl_->SetTipText("soon");
    EXPECT_EQ(tip_->text(), "soon");
    // Setting the same tip again must not count as a change to the label.
    const uint64_t changes = tip_->changeCount();
    ctrl_->SetTipText("soon");
    EXPECT_EQ(tip_->changeCount(), changes);
}

}  // namespace
}  // namespace qx
