// The single-step rows that reach screens: on the real screen stack, with screens loaded from
// templates, open or not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/TableTargets.h"
#include "dispatch/tests/TableRoutesSupport.h"
#include "engine/ComponentTypes.h"
#include "network/GameCache.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/ChallengeAllResponse.h"
#include "protocol/ListActivityResponse.h"
#include "protocol/MonthQianDaoResponse.h"
#include "protocol/QX8_RechargeGiveGeneralsResponse.h"
#include "protocol/TimingStrengthListResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::dispatch::tabletest {
namespace {

using scenetest::kFrame;

// What the activity screens were handed, as "<screen> <setter>", in order.
std::vector<std::string>& ActivityCalls() {
    static std::vector<std::string> calls;
    static bool registered = [] {
        RegisterStaticReset([] { calls.clear(); });
        return true;
    }();
    (void)registered;
    return calls;
}

class ActivityScreen : public QXSceneViewerNoneResponse, public IHuoDongUI {
  public:
    static void Register() { engine::ComponentTypes::Register<ActivityScreen>("ActivityScreen"); }
    void XianshiResponse(const std::shared_ptr<msg::ListActivityResponse>& r) override {
        Note("Xianshi", r != nullptr);
    }
    void TiliResponse(const std::shared_ptr<msg::TimingStrengthListResponse>& r) override {
        Note("Tili", r != nullptr);
    }
    void MonthResponse(const std::shared_ptr<msg::MonthQianDaoResponse>& r) override {
        Note("Month", r != nullptr);
    }
    void ChallengeAllResponse(const std::shared_ptr<msg::ChallengeAllResponse>& r) override {
        Note("ChallengeAll", r != nullptr);
    }

  private:
    void Note(const char* setter, bool withRecord) {
        ActivityCalls().push_back(std::to_string(SceneId()) + " " + setter +
                                  (withRecord ? "" : " none"));
    }
};

class DailyScreen : public QXSceneViewer<msg::ActiveDegreeResponse> {
  public:
    static void Register() { engine::ComponentTypes::Register<DailyScreen>("DailyScreen"); }
};

class PayGainScreen : public QXSceneViewer<msg::QX8_RechargeGiveGeneralsResponse> {
  public:
    static void Register() { engine::ComponentTypes::Register<PayGainScreen>("PayGainScreen"); }
};

class ScreenRows : public scenetest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        feed::UseContentResponseTypes();
        ActivityScreen::Register();
        DailyScreen::Register();
        PayGainScreen::Register();
    }
    // A scene-table row for `id` whose template holds the component.
    void Row(int32_t id, const std::string& component, int16_t level = 10) {
        rows.push_back(scenetest::MakeRow({.id = id, .level = level}));
        loader->Add(id, scenetest::ScreenJson(component));
        WriteRows();
    }
    void OpenScreen(int32_t id) {
        bool open = false;
        Stack().LoadAsync(
            id, [&open](SceneMgr::Viewer v) { open = static_cast<bool>(v); }, false, false);
        ASSERT_TRUE(testing::StepUntil([&] { return open; }, 20, kFrame));
        Frames(2);
    }
};

msg::ListActivityResponse Activities() {
    return msg::ListActivityResponse(
        std::make_shared<std::vector<std::shared_ptr<msg::ActivityResponse>>>());
}

// Each activity record goes to the setter of its screen when that screen is open, and nowhere
// when it is not; a screen of another kind under the id is logged once and skipped.
TEST_F(ScreenRows, ActivityRecordsReachTheirOpenScreensSetter) {
    auto route = [] {
        Route(78, Activities());
        Route(266, msg::TimingStrengthListResponse());
        Route(288, msg::MonthQianDaoResponse(int8_t{1}));
        Route(328, msg::ChallengeAllResponse());
    };
    Row(69011, "ActivityScreen");
    // On a level of its own, so that opening it leaves the other one open.
    Row(69012, "ActivityScreen", 20);
    route();
    EXPECT_TRUE(ActivityCalls().empty()) << "neither screen is open";

    OpenScreen(69011);
    route();
    EXPECT_EQ(ActivityCalls(), (std::vector<std::string>{"69011 Xianshi", "69011 ChallengeAll"}));

    ActivityCalls().clear();
    OpenScreen(69012);
    route();
    EXPECT_EQ(ActivityCalls(), (std::vector<std::string>{"69011 Xianshi", "69012 Tili",
                                                         "69012 Month", "69011 ChallengeAll"}));
}

TEST_F(ScreenRows, AScreenThatDoesNotServeTheRowIsLoggedOnceAndSkipped) {
    Row(69011, "ProbeScreen");
    OpenScreen(69011);
    for (int i = 0; i < 3; ++i) Route(78, Activities());
    EXPECT_EQ(log->Count("no IHuoDongUI is registered"), 1);
    EXPECT_TRUE(ActivityCalls().empty());
}

// The daily screen, when open, is bound to the record; the welfare text is kept either way.
TEST_F(ScreenRows, TheDailyScreenIsBoundToTheRecordAndTheWelfareKeptEitherWay) {
    Row(60401, "DailyScreen");
    msg::ActiveDegreeResponse closed(int8_t{0});
    closed.set_TodayWelfare(std::string("closed"));
    Route(199, closed);
    EXPECT_EQ(GameCache::TodayWelfare, "closed");

    OpenScreen(60401);
    msg::ActiveDegreeResponse open(int8_t{0});
    open.set_Active_degree(40);
    open.set_TodayWelfare(std::string("open"));
    Route(199, open);
    auto screen = Stack().Get<DailyScreen>(60401);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->QXThriftData());
    EXPECT_EQ(screen->QXThriftData()->get_Active_degree(), 40);
    EXPECT_EQ(GameCache::TodayWelfare, "open");
}

// The pay-gain screen opens for the record and is bound to it once loaded; no record, no screen.
TEST_F(ScreenRows, TheRechargeGeneralsOpenTheirScreenBoundToTheRecord) {
    Row(69083, "PayGainScreen");
    Route(377, std::shared_ptr<thrift::Record>());
    Frames(3);
    EXPECT_FALSE(Stack().Contain(69083));

    msg::QX8_RechargeGiveGeneralsResponse gift(int8_t{1});
    gift.set_Title(std::string("three generals"));
    Route(377, gift);
    ASSERT_TRUE(testing::StepUntil(
        [&] {
            auto s = Stack().Get<PayGainScreen>(69083);
            return s && s->QXThriftData();
        },
        20, kFrame));
    EXPECT_EQ(Stack().Get<PayGainScreen>(69083)->QXThriftData()->get_Title(), "three generals");
}

}  // namespace
}  // namespace qx::dispatch::tabletest
