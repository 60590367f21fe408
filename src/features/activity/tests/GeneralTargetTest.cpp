/*
 * Opens the general-target screen by a goto and checks its goals, its claim button and the
 * shortcut cards drawn from the player's generals. Each test calls Generals first, as the cards
 * come from the GeneralMgr singleton, and then OpenTarget, which sets the view and keeps the
 * opening request in sent. After that Sent passes later requests to the dev world, while Feed
 * pushes in an answer built by the test.
 */
#include <memory>
#include <string>
#include <vector>

#include "features/activity/hall/GeneralTaskView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralTargetRequest.h"
#include "protocol/QX8_GeneralTargetResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/TestGeneralCard.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

class GeneralTargetTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override {
        return {GeneralTaskView::SceneId, GeneralTaskItem::TemplateId,
                GeneralTaskView::kCardTemplate, ResourceTemplateContrl::TemplateId,
                ItemData6::TemplateId};
    }
    // The test card class is registered before the base does its own registration; the shortcut
    // check further down casts a card to it.
    void RegisterFeature() override {
        uitest::TestGeneralCard::Register();
        ActivityFixture::RegisterFeature();
    }
    // Generals 1..n, general k with fighting power 100 k (the strongest sorts first).
    static void Generals(int32_t n) {
        // Id 3 becomes the record (30, 3, "G3") with power 300. Ids and powers rise together, so
        // the order of the shortcuts can be read from the ids alone.
        auto list = std::make_shared<GeneralMgr::RecordList>();
        for (int32_t id = 1; id <= n; ++id) {
            auto g =
                std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G" + std::to_string(id));
            g->set_Level(10);
            g->set_Star_lvl(1);
            g->set_State(0);
            g->set_General_fighting_capacity_long(100 * id);
            list->push_back(g);
        }
        GeneralMgr::Instance().Init(list);
    }

    Ref<GeneralTaskView> view;
    std::vector<std::shared_ptr<msg::QX8_GeneralTargetRequest>> sent;
    // The target screen opened by a goto with the dev world's notice id.
    void OpenTarget(int32_t notice = 8801) {
        GotoRunner::Goto(R"({"Items":[{"Sid":97222,"ExtraId":)" + std::to_string(notice) + "}]}",
                         GotoSource::Server, nullptr);
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] {
                // The goto hands no view back to this helper, so the scene is searched until one
                // turns up.
                auto all = engine::FindObjectsOfType<GeneralTaskView>();
                if (!all.empty()) view = Ref<GeneralTaskView>(all.front().Get());
                return static_cast<bool>(view);
            },
            60, scenetest::kFrame));
        // The extra id reaches the screen once it is shown.
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] {
                // Sent empties the queue as it serves, so what it finds is kept; a request seen in
                // one step would be gone in the next.
                for (auto& r : Sent()) sent.push_back(r);
                return !sent.empty();
            },
            60, scenetest::kFrame));
        // The wait above ends on the request, so these frames give the answer time to be drawn.
        Frames(10);
    }
    IQXRefData& T() { return *view->RefData(); }
    std::vector<std::shared_ptr<msg::QX8_GeneralTargetRequest>> Sent() {
        std::vector<std::shared_ptr<msg::QX8_GeneralTargetRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto c = std::dynamic_pointer_cast<msg::QX8_GeneralTargetRequest>(r))
                out.push_back(c);
        return out;
    }
    std::vector<int32_t> Shortcuts() {
        std::vector<int32_t> ids;
        // Cards that are null or switched off are passed over, so a hidden card does not count as
        // a shortcut.
        for (auto& c : view->cards)
            if (c && c->gameObject().activeSelf()) ids.push_back(c->GeneralId());
        return ids;
    }
    std::string ClaimText() {
        // The claim button carries a reference table of its own, and its caption is element 2
        // there, not in the screen's table.
        auto tr = T().GetEngineElementTransform(GeneralTaskView::kClaim);
        return Ext::GetText(*tr->gameObject().GetComponent<IQXRefData>(), 2);
    }
    QXUITriggerState ClaimState() {
        return T().GetEngineElement<QXUIEventTrigger>(GeneralTaskView::kClaim, false)->State();
    }
    static void Feed(const msg::QX8_GeneralTargetResponse& r, int frames = 10) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kGeneralResponse, r, frames);
    }
};

TEST_F(GeneralTargetTest, TheGotoAsksForItsNoticeAndTheAnswerShowsGoalsAwardAndShortcuts) {
    Generals(7);
    OpenTarget();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), GeneralTaskView::kAsk);
    EXPECT_EQ(sent[0]->get_Opration_notify_id(), 8801);
    ASSERT_EQ(view->items.size(), 3u);
    // Three looks of a goal: done with its mark, full at 2/2 and coloured green but without the
    // mark, and still short at 1/3.
    struct Row {
        const char* desc;
        const char* progress;
        bool done;
    } rows[] = {{"Raise a general to level 10", "1/1", true},
                {"[00ff00]Raise two generals to level 20[-]", "[00ff00]2/2[-]", false},
                {"Raise three generals to level 30", "1/3", false}};
    for (size_t i = 0; i < 3; ++i) {
        auto& rt = *view->items[i]->RefData();
        EXPECT_EQ(Ext::GetText(rt, GeneralTaskItem::kDesc), rows[i].desc);
        EXPECT_EQ(Ext::GetText(rt, GeneralTaskItem::kProgress), rows[i].progress);
        EXPECT_EQ(Shown(rt, GeneralTaskItem::kDone), rows[i].done);
    }
    EXPECT_EQ(ClaimText(), "Collect");
    EXPECT_EQ(ClaimState(), QXUITriggerState::Normal);
    ASSERT_TRUE(view->contrl);
    // A tapped award cell queues its record as the item dialog.
    struct Dialogs : IDialogMonitor {
        std::vector<QXDialogItem> items;
        void OnAppendDialog(const QXDialogItem& item) override { items.push_back(item); }
    };
    auto dialogs = std::make_shared<Dialogs>();
    // The monitor is registered only around the tap, so that it records this dialog alone and does
    // not stay behind in the manager.
    DialogMgr::Instance().Regist(dialogs);
    ASSERT_FALSE(view->contrl->resourceTemplates.empty());
    auto cell = view->contrl->resourceTemplates.front();
    view->contrl->ShowItemTip(cell.Get());
    DialogMgr::Instance().Unregist(dialogs);
    ASSERT_EQ(dialogs->items.size(), 1u);
    EXPECT_EQ(dialogs->items[0].componentId, GeneralTaskView::kItemDialog);
    EXPECT_EQ(dialogs->items[0].data, cell->Response());
    // Seven generals, five shortcuts, the strongest first.
    EXPECT_EQ(Shortcuts(), (std::vector<int32_t>{7, 6, 5, 4, 3}));
    // A set click means the view has given the card something to do when it is tapped.
    auto* card = dynamic_cast<uitest::TestGeneralCard*>(view->cards[0].Get());
    ASSERT_TRUE(card && card->click);
}

TEST_F(GeneralTargetTest, TheClaimButtonFollowsTheAwardState) {
    Generals(2);
    OpenTarget();
    // State 7 checks a value beyond the first three: it has to look like 2, collected and
    // disabled.
    struct Case {
        int32_t state;
        const char* text;
        QXUITriggerState button;
    } cases[] = {{0, "Not reached", QXUITriggerState::ShowButDisable},
                 {1, "Collect", QXUITriggerState::Normal},
                 {2, "Collected", QXUITriggerState::ShowButDisable},
                 {7, "Collected", QXUITriggerState::ShowButDisable}};
    for (const auto& c : cases) {
        msg::QX8_GeneralTargetResponse r(0);
        r.set_Opration_notify_id(8801);
        r.set_Award_state(c.state);
        Feed(r);
        EXPECT_EQ(ClaimText(), c.text) << c.state;
        EXPECT_EQ(ClaimState(), c.button) << c.state;
    }
    // Two generals with powers 200 and 100 still give two cards after four more answers.
    EXPECT_EQ(Shortcuts(), (std::vector<int32_t>{2, 1})) << "redraws add no shortcut";
}

TEST_F(GeneralTargetTest, ClaimingClosesTheScreen) {
    Generals(1);
    OpenTarget();
    view->OnFunction(0);
    // The opening request already went into sent, so this call returns the claim alone.
    auto claims = Sent();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->get_ReqType(), GeneralTaskView::kTake);
    EXPECT_EQ(claims[0]->get_Opration_notify_id(), 8801);
    Frames(10);
    EXPECT_TRUE(engine::FindObjectsOfType<GeneralTaskView>().empty());
}

// OpenTarget still succeeds, as it waits for the request and not for a good answer. The refusal
// leaves even the shortcuts undrawn, although one general exists.
TEST_F(GeneralTargetTest, AnUnknownNoticeIsRefusedAndShowsNothing) {
    Generals(1);
    OpenTarget(4242);
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(view->items.empty());
    EXPECT_TRUE(view->cards.empty());
}

}  // namespace
}  // namespace qx::features::activity::test
