// The main city's two boxes: the quest tracker over the quest store, and the next-feature notice
// over the notices' manager.
#include <string>

#include "app/social/TaskManager.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "shell/mainui/QXMenuTrackers.h"
#include "shell/tests/functions/MainCityFixture.h"
#include "ui/framework/BubbleNoticeTip.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Events.h"

namespace qx::shell::functiontest {
namespace {

using mainui::QXMenuFeatureNotice;
using mainui::QXTaskProgress;
using X = QXRefDataExtension;

class MainCityBoxesTest : public MainCityFixture {
  protected:
    template <class T>
    static engine::Ref<T> Box(QXMainUI& hud) {
        return hud.gameObject().GetComponentInChildren<T>(true);
    }
    static std::shared_ptr<msg::QuestNotifyResponse> Quest(int32_t id, int8_t type, int8_t state,
                                                           std::optional<std::string> target) {
        auto q = std::make_shared<msg::QuestNotifyResponse>(id, "Quest " + std::to_string(id));
        q->set_QuestType(type);
        q->set_QuestState(state);
        if (target) q->set_QuestTarget(*target);
        return q;
    }
    // A finger's touch on the box, through the toolkit's listener as the template wires it.
    static void Touch(engine::GameObject& box) {
        auto listener = box.GetComponent<widgets::EventListener>();
        ASSERT_TRUE(listener) << box.name() << " takes no touch";
        listener->OnTouchClick();
    }
};

TEST_F(MainCityBoxesTest, TheTrackerShowsTheQuestAndAFinishedOneIsHandedInByItsKind) {
    TaskManager::Instance().Update(Quest(11, 0, 0, std::nullopt));
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);
    auto tracker = Box<QXTaskProgress>(*hud);
    ASSERT_TRUE(tracker);
    // The stored notice reaches a tracker that starts later.
    EXPECT_EQ(X::GetText(*tracker->RefData(), QXTaskProgress::kQuestLabel), "Quest 11");
    EXPECT_FALSE(X::GetVisiable(*tracker->RefData(), QXTaskProgress::kFinished));

    struct Case {
        int8_t type;
        int16_t request;  // 0: none
    };
    for (const auto& c : std::vector<Case>{{0, 38}, {2, 90}, {8, 124}, {5, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TaskManager::Instance().Update(Quest(20 + c.type, c.type, 2, std::nullopt));
        EXPECT_EQ(X::GetText(*tracker->RefData(), QXTaskProgress::kQuestLabel),
                  "Quest " + std::to_string(20 + c.type) + " (done)");
        EXPECT_TRUE(X::GetVisiable(*tracker->RefData(), QXTaskProgress::kFinished));
        while (NetMgr::Instance().TakeRequest()) {
        }
        Touch(tracker->gameObject());
        Frames(QXUIEventTrigger::kLockFrames + 1);
        std::vector<int16_t> sent;
        while (auto rw = NetMgr::Instance().TakeRequest()) sent.push_back(rw->requestType);
        EXPECT_EQ(sent, c.request ? std::vector<int16_t>{c.request} : std::vector<int16_t>{});
    }
}

// Without a quest notice the tracker is an empty box with nothing to run: it takes presses only
// once a notice fills it.
TEST_F(MainCityBoxesTest, TheTrackerTakesPressesOnlyOnceANoticeFillsIt) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);
    auto tracker = Box<QXTaskProgress>(*hud);
    ASSERT_TRUE(tracker);
    auto collider = tracker->gameObject().GetComponent<widgets::BoxCollider>();
    ASSERT_TRUE(collider);
    ASSERT_FALSE(tracker->QXThriftData());
    EXPECT_FALSE(collider->enabled());
    TaskManager::Instance().Update(Quest(11, 0, 0, std::nullopt));
    EXPECT_TRUE(collider->enabled());
}

TEST_F(MainCityBoxesTest, WithoutNoticesToComeTheFeatureBoxStaysHiddenAndDeaf) {
    // No notice table: the notices are over.
    auto hud = Enter();
    ASSERT_TRUE(hud);
    auto notice = Box<QXMenuFeatureNotice>(*hud);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(X::GetVisiable(*notice->RefData(), QXMenuFeatureNotice::kBox));
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::Update_FeatureNotice), 0u);
    // Nothing to press where the hidden box would stand: a touch there opens no empty dialog.
    const auto colliders = notice->GetComponentsInChildren<widgets::BoxCollider>(true);
    EXPECT_FALSE(colliders.empty());
    for (const auto& c : colliders) EXPECT_FALSE(c->gameObject().activeInHierarchy());
}

TEST_F(MainCityBoxesTest, TheFeatureBoxFollowsTheNoticeAndItsPressQueuesTheDialog) {
    tables->WriteBytes("FeatureNoticeItemList", BuiltBytes("FeatureNoticeItemList"));
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    auto notice = Box<QXMenuFeatureNotice>(*hud);
    ASSERT_TRUE(notice);
    EXPECT_EQ(GameEventManager::Instance().Count(GameEventConst::Update_FeatureNotice), 1u);
    auto item = std::make_shared<msg::FeatureNoticeItem>(5);
    item->set_ShortDesc("Clans at level 10");
    item->set_Icon(123);
    GameEventManager::Instance().Dispatch(
        GameEventConst::Update_FeatureNotice,
        std::make_shared<InputEventParam>(std::vector<std::any>{item}));
    EXPECT_EQ(X::GetText(*notice->RefData(), QXMenuFeatureNotice::kShortDesc), "Clans at level 10");
    auto box = notice->RefData()->GetEngineElementSceneObject(QXMenuFeatureNotice::kBox);
    ASSERT_TRUE(box);
    Touch(*box);
    EXPECT_TRUE(DialogMgr::Instance().Contains(QXMenuFeatureNotice::kDialog));
    // Pressed over the maps under the HUD (screens of priority 50, the queue's threshold while
    // they show), the dialog outranks them and opens at once rather than waiting for a bare city.
    for (const auto& queued : DialogMgr::Instance().Items()) {
        if (queued->componentId == QXMenuFeatureNotice::kDialog) {
            EXPECT_GT(queued->priority, 50);
        }
    }
    // No notice any more: the box goes.
    GameEventManager::Instance().Dispatch(GameEventConst::Update_FeatureNotice,
                                          std::make_shared<InputEventParam>());
    EXPECT_FALSE(X::GetVisiable(*notice->RefData(), QXMenuFeatureNotice::kBox));
}

// The server's news (warnings of the bubble kind) roll through the city's speech bubble: the
// first grows in with the bubble, the next rolls up over it, and the bubble closes after the last.
TEST_F(MainCityBoxesTest, TheCitysBubbleRollsTheServersNewsAndClosesAfterTheLast) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    auto tip = Box<BubbleNoticeTip>(*hud);
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->bubbleAnimationOpen && tip->bubbleAnimationClose && tip->bubbleContent1 &&
                tip->bubbleContent2 && tip->bubbleBackGround);
    const auto shown = tip->bubbleLabelPos2;
    auto at = [](const engine::Ref<widgets::Label>& line) {
        return line->transform().localPosition();
    };
    auto send = [](const char* text) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::NOTICE_BUBBLE,
            std::make_shared<InputEventParam>(std::vector<std::any>{
                std::make_shared<BubbleNoticeTip::Warning>(int8_t{100}, text)}));
    };
    send("Pine Pass has fallen.");
    send("The kings' fight is won.");
    Seconds(1);
    EXPECT_EQ(tip->bubbleContent1->text(), "Pine Pass has fallen.");
    EXPECT_EQ(at(tip->bubbleContent1), shown);
    EXPECT_GT(tip->gameObject().transform().localScale().x, 0.99f);
    Seconds(3);
    EXPECT_EQ(tip->bubbleContent2->text(), "The kings' fight is won.");
    EXPECT_EQ(at(tip->bubbleContent2), shown);
    Seconds(4);
    EXPECT_LT(tip->gameObject().transform().localScale().x, 0.01f);
    EXPECT_EQ(tip->bubbleContent1->text(), "");
    EXPECT_EQ(tip->bubbleContent2->text(), "");
}

}  // namespace
}  // namespace qx::shell::functiontest
