#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameMgr.h"
#include "app/PlaySetting.h"
#include "app/QXGameInfo.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/GameMgrTestSupport.h"
#include "data/IVersionManager.h"
#include "device/SdkPeer.h"
#include "framework/QXGameLifeCycle.h"
#include "protocol/RpgFightResponse.h"
#include "testing/EngineSteps.h"
#include "update/VersionManager.h"
#include "utility/QXCiphers.h"

namespace qx {
namespace {

using namespace gametest;

// The version manager as the first-fight preload asks it: the names asked, and a first fight
// when the test gives one.
class AskedTables final : public IVersionManager {
  public:
    std::vector<std::string> asked;
    std::shared_ptr<msg::RpgFightResponse> firstFight;
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool skip,
                                                      const thrift::RecordInfo& type) override {
        asked.push_back(name);
        if (name == "FirstRpgFight") return firstFight;
        return VersionManager::Instance().GetResVersionData(name, skip, type);
    }
    bool Asked(const std::string& name) const {
        return std::find(asked.begin(), asked.end(), name) != asked.end();
    }
};

class GameMgrEntryTest : public GameMgrFixture {
  protected:
    void SetUp() override {
        GameMgrFixture::SetUp();
        IVersionManager::SetProvider([t = tables] { return t; });
        QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::ForceLoad);
    }
    std::shared_ptr<AskedTables> tables = std::make_shared<AskedTables>();
};

// Which way the first game screen opens, by the goto command and the corrected tutorial step.
TEST_F(GameMgrEntryTest, TheFirstScreenOpensByCommandTutorialOrConquestMap) {
    struct Case {
        const char* name;
        std::optional<GuideRectifyRow> row;
        std::vector<std::string> screenCalls;  // right after the wait, in order
        std::vector<std::string> completions;  // screen callbacks the test runs, in order
        bool fades;
        std::vector<std::string> guideCalls;
        GameLifeCycle phase;
    };
    const std::vector<Case> cases = {
        {"command and corrected step",
         GuideRectifyRow{1, 70, "[cmd]"},
         {"goto [cmd]"},
         {"goto [cmd]"},
         true,
         {"function state", "active 70"},
         GameLifeCycle::Game},
        {"command only",
         GuideRectifyRow{2, 0, "[cmd]"},
         {"goto [cmd]"},
         {"goto [cmd]"},
         true,
         {"function state"},
         GameLifeCycle::ForceLoad},
        {"corrected step only",
         GuideRectifyRow{3, 80, ""},
         {},
         {},
         true,
         {"function state", "active 80"},
         GameLifeCycle::Game},
        {"no correction", std::nullopt, {}, {"load 68020"}, true, {}, GameLifeCycle::Game},
    };
    SetList(330, {61, 62});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::ForceLoad);
        screens->calls.clear();
        screens->pending.clear();
        overlay->calls.clear();
        guide->calls.clear();
        guide->row = c.row;
        guide->latest = 0;
        device::SdkPeer::ClearCalls();
        auto mgr = Mgr();
        mgr->InitGuide();
        EXPECT_EQ(guide->controller, static_cast<ISceneGuideController*>(mgr.Get()));
        EXPECT_EQ(screens->calls, (std::vector<std::string>{"clear all scene 0", "load 61 silent",
                                                            "load 62 silent"}));
        screens->calls.clear();
        // Nothing finishes the force load here: the wait ends at its limit.
        testing::StepSeconds(10.2, kFrame);
        EXPECT_TRUE(QXGameInfo::IsEnterGameServer());
        EXPECT_FALSE(QXGameInfo::IsEnteringGameServer());
        EXPECT_FALSE(mgr->isFirstInGame());
        EXPECT_EQ(device::SdkPeer::CallsTo("payQuery").size(), 1u);
        EXPECT_EQ(screens->calls, c.screenCalls);
        if (!c.completions.empty() && c.completions[0].rfind("goto", 0) == 0) {
            ASSERT_TRUE(screens->Complete(c.completions[0]));
        }
        if (c.fades) {
            ASSERT_EQ(overlay->calls, (std::vector<std::string>{"fade"}));
            overlay->Faded();
        }
        if (!c.completions.empty() && c.completions[0].rfind("load", 0) == 0) {
            EXPECT_NE(QXGameLifeCycle::Instance().LifeCycle(), GameLifeCycle::Game);
            ASSERT_TRUE(screens->Complete(c.completions[0]));
        }
        EXPECT_EQ(guide->calls, c.guideCalls);
        EXPECT_EQ(QXGameLifeCycle::Instance().LifeCycle(), c.phase);
    }
}

TEST_F(GameMgrEntryTest, AnEmptyForceLoadSetWaitsTheFullLimitWithProgressFromHalfToNineTenths) {
    auto mgr = Mgr();
    mgr->StartRoutine(mgr->GotoGame(false, ""));
    ASSERT_EQ(widgets->calls, (std::vector<std::string>{"emoji"}));
    widgets->emojiDone();
    testing::StepSeconds(9.8, kFrame);
    EXPECT_FALSE(QXGameInfo::IsEnterGameServer());
    EXPECT_TRUE(overlay->calls.empty());
    testing::StepSeconds(0.4, kFrame);
    EXPECT_TRUE(QXGameInfo::IsEnterGameServer());
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"fade"}));
    ASSERT_FALSE(overlay->progress.empty());
    EXPECT_GT(overlay->progress.front(), 0.5f);
    EXPECT_LT(overlay->progress.front(), 0.52f);
    for (size_t i = 1; i < overlay->progress.size(); ++i)
        EXPECT_GE(overlay->progress[i], overlay->progress[i - 1]);
    EXPECT_FLOAT_EQ(overlay->progress.back(), 0.9f);
}

TEST_F(GameMgrEntryTest, AFinishedForceLoadEndsTheWaitEarly) {
    SetDict(332, {{5001, static_cast<int32_t>(QXLResType::TextureUIImage)}});
    auto mgr = Mgr();
    mgr->StartRoutine(mgr->GotoGame(false, ""));
    testing::StepSeconds(1, kFrame);
    // The set is handed over only once the emoji provider stands.
    EXPECT_FALSE(mgr->isFinishForceLoad());
    widgets->emojiDone();
    ASSERT_TRUE(testing::StepUntil([&] { return mgr->isFinishForceLoad(); }, 150, kFrame));
    testing::StepSeconds(0.2, kFrame);
    EXPECT_TRUE(QXGameInfo::IsEnterGameServer());
    EXPECT_EQ(overlay->calls, (std::vector<std::string>{"fade"}));
}

// The first fight is preloaded up to the constant's guide id, never beyond it.
TEST_F(GameMgrEntryTest, TheFirstFightPreloadsUpToTheConstantsGuideId) {
    SetInt(322, 500);
    struct Case {
        int32_t latest;
        bool preloads;
    };
    for (const auto& c : {Case{0, true}, Case{499, true}, Case{500, true}, Case{501, false}}) {
        tables->asked.clear();
        guide->latest = c.latest;
        Mgr()->InitGuide();
        EXPECT_EQ(tables->Asked("FirstRpgFight"), c.preloads) << c.latest;
        Mgr()->StopAllRoutines();
    }
}

TEST_F(GameMgrEntryTest, WithoutAFirstFightRecordThePreloadFinishesAtOnce) {
    bool finished = false;
    Mgr()->LoadFirstFightRes([&] { finished = true; });
    EXPECT_TRUE(finished);
    tables->firstFight = std::make_shared<msg::RpgFightResponse>(static_cast<int8_t>(1));
    finished = false;
    Mgr()->LoadFirstFightRes([&] { finished = true; });
    ASSERT_TRUE(testing::StepUntil([&] { return finished; }, 150, kFrame));
}

TEST_F(GameMgrEntryTest, TheTutorialSetUpRaisesTheDialogsReportsAndHonoursTheSwitch) {
    guide->row = GuideRectifyRow{4, 90, "[go]"};
    PlaySetting::SetIsOpenGuide(false);
    auto mgr = Mgr();
    mgr->InitGuide();
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"priority 100", "pop"}));
    // Switched off: no controller, no correction.
    EXPECT_EQ(guide->controller, nullptr);
    EXPECT_TRUE(guide->calls.empty());
    EXPECT_EQ(guide->latest, 0);
    testing::StepSeconds(10.2, kFrame);
    overlay->Faded();
    EXPECT_EQ(screens->calls.back(), "load 68020");

    // Switched on, but the publisher information turns the tutorial off.
    PlaySetting::SetIsOpenGuide(true);
    auto publisher = [](const char* text) {
        auto info = std::make_shared<msg::QXAPPInfo>();
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(text, QXGameInfo::EncryKey()));
        QXGameInfo::SetAppInfo(info);
    };
    publisher(R"({"disableGuid": true})");
    mgr->InitGuide();
    EXPECT_EQ(guide->controller, nullptr);
    EXPECT_EQ(guide->latest, 0);

    publisher(R"({"disableGuid": false})");
    mgr->InitGuide();
    EXPECT_EQ(guide->controller, static_cast<ISceneGuideController*>(mgr.Get()));
    EXPECT_EQ(guide->latest, 90);
    EXPECT_TRUE(log->Contains("-----> Guide Goto 90 / ")) << log->All();
}

}  // namespace
}  // namespace qx
