// The swap screen from its content template: the answers the detail screen routes to it, the
// candidates in the server's order with the qualifying ones first, the choice and the confirmed
// swap, and the card's stars and medal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/swap/GeneralSwapView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/GeneralSwapInfo.h"
#include "protocol/QX8_GeneralSwapRequest.h"
#include "protocol/QX8_GeneralSwapResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/DialogLog.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "uirecords/UIHintItem.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;

// Drives the swap screen by key presses and dispatched server answers, and checks what it shows
// and sends. OpenSwap mirrors five generals, opens the detail screen on the first and dispatches
// the answer that brings up the swap screen; Answer then feeds candidate lists over the same
// GENERAL_SWAP event. Requests are read back with SentOf, and a read is expected to leave none
// behind for the next. Confirmations gather in asked and hints in hints, both wired in SetUp and
// unwired in TearDown. Frames run so that an answer can take effect before the checks.
class GeneralSwapViewTest : public GeneralsFixture {
  protected:
    engine::Ref<GeneralInfomationView> detail;
    std::vector<QXDialogItem> asked;
    std::vector<std::string> hints;
    uitest::DialogLog dialogs_;
    // Must stay declared above hintEar: members are initialised in declaration order, and the
    // handler's initialiser takes a weak pointer from this token. The handler does not keep it
    // alive, so it expires with the fixture.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // A null input yields a null hint and records nothing. A hint without a message still
            // adds an empty string, so the size of hints counts the hints themselves.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};

    void SetUp() override {
        GeneralsFixture::SetUp();
        dialogs_.Start(&asked);
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
    }
    // Undoes SetUp in reverse. The ear captures this and writes to hints, so it has to leave the
    // bus before the fixture is destroyed.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        dialogs_.Stop();
        GeneralsFixture::TearDown();
    }
    // Each call copies the answer into a shared_ptr of its own, so a test may build the message on
    // its stack. std::any hands a value out only as its exact type, so the element has to be a
    // shared_ptr to this response class.
    static void Answer(const msg::QX8_GeneralSwapResponse& answer) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::GENERAL_SWAP,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{std::make_shared<msg::QX8_GeneralSwapResponse>(answer)}));
    }
    // An empty desc marks a candidate that qualifies. Any text is the reason it may not be chosen,
    // and that sorts its row behind the qualifying ones.
    static std::shared_ptr<msg::GeneralSwapInfo> Info(int32_t id, const std::string& desc) {
        auto info = std::make_shared<msg::GeneralSwapInfo>();
        info->set_GeneralId(id);
        info->set_Desc(desc);
        return info;
    }
    // The detail screen on 1001 asks to swap; the cost answer opens the swap screen.
    engine::Ref<GeneralSwapView> OpenSwap() {
        msg::QX8_PlayerResponse player;
        player.set_PlayerLevel(20);
        PlayerMgr::Instance().Init(player);
        // 1001 comes first so that walk[0] is the general the detail screen shows, and with it the
        // left side of the swap. The other four are the possible partners.
        Mirror({{1001}, {1002}, {1003}, {1004}, {1005}});
        detail = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
        // ASSERT macros return void and cannot be used in a helper that returns a value, so
        // failure is passed on as an empty Ref, which the tests assert on.
        if (!detail) return nullptr;
        auto walk = GeneralMgr::Instance().GetGenerals();
        detail->Init(walk, walk[0], true, 0);
        Frames(4);
        (void)SentOf<msg::QX8_GeneralSwapRequest>();
        // The read just above emptied the log, so the count that follows covers this press alone.
        detail->OnFunction(GeneralInfomationView::kSwap);
        auto sent = SentOf<msg::QX8_GeneralSwapRequest>();
        EXPECT_EQ(sent.size(), 1u);
        // An answer of type 0 is the one that opens the swap screen; the candidate lists in the
        // tests come as type 1.
        Answer(msg::QX8_GeneralSwapResponse(0));
        Frames(6);
        auto open = SceneMgr::Instance().Get(GeneralSwapView::SceneId);
        // The cast gives null both when no screen is open under the id and when one of another
        // class is, so either case reaches the caller as an empty Ref.
        return engine::Ref<GeneralSwapView>(dynamic_cast<GeneralSwapView*>(open.Get()));
    }
    // A row that is missing or has no general counts as 0, so the comparison with the expected ids
    // fails visibly instead of dereferencing null.
    static std::vector<int32_t> Order(const GeneralSwapView& view) {
        std::vector<int32_t> out;
        for (const auto& row : view.Rows())
            out.push_back(row && row->General ? row->General->get_General_id() : 0);
        return out;
    }
};

TEST_F(GeneralSwapViewTest, CandidatesComeQualifyingFirstAndOnlyThoseCanBeChosen) {
    auto view = OpenSwap();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->Left() && view->Left()->General);
    EXPECT_EQ(view->Left()->General->get_General_id(), 1001);
    // Asking for candidates sends request type 1 with the id of the general on the left; type 2,
    // further down, is the swap itself.
    view->OnFunction(GeneralSwapView::kAskCandidates);
    auto sent = SentOf<msg::QX8_GeneralSwapRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 1);
    EXPECT_EQ(sent[0]->get_Id(), 1001);

    msg::QX8_GeneralSwapResponse list(1);
    list.set_GeneralSwapInfoList(
        std::make_shared<std::vector<std::shared_ptr<msg::GeneralSwapInfo>>>(
            std::vector<std::shared_ptr<msg::GeneralSwapInfo>>{
                Info(1002, "Too weak"), Info(1003, ""), Info(1004, "Busy"), Info(1005, "")}));
    Answer(list);
    Frames(2);
    // The two groups keep the order they were sent in: from 1002 (reason), 1003, 1004 (reason),
    // 1005 come first 1003 and 1005, then 1002 and 1004. The row indexes used below rest on this.
    EXPECT_EQ(Order(*view), (std::vector<int32_t>{1003, 1005, 1002, 1004}));
    auto slide = view->RefData()->ProbeEngineElement<nTweenGroup>(GeneralSwapView::kListTween);
    ASSERT_TRUE(slide);
    EXPECT_TRUE(slide->IsPlaying()) << "the list slides in";
    view->OnFunction(GeneralSwapView::kAskCandidates);
    EXPECT_TRUE(SentOf<msg::QX8_GeneralSwapRequest>().empty()) << "not while the list shows";

    // A row with a reason only tells so; key 2 with the right side empty does nothing.
    view->Rows()[2]->OnFunction(1);
    ASSERT_EQ(hints.size(), 1u);
    // Row 2 is 1002, refused as "Too weak". The hint is the fixed dictionary text for a refused
    // row, not the reason from the server.
    EXPECT_EQ(hints[0], ConstDict::Instance().Get(SwapGeneralItem::kNotChosen));
    EXPECT_FALSE(view->Right());
    view->OnFunction(GeneralSwapView::kSwap);
    EXPECT_TRUE(asked.empty());

    auto mark = view->RefData()->GetEngineElementSceneObject(GeneralSwapView::kSelectMark);
    // Choosing twice shows that a second choice replaces the first: the right side changes and the
    // single mark moves to the new row by being reparented. The loop ends on row 1, so 1005 is the
    // partner that the swap request must name.
    for (size_t pick : {0u, 1u}) {
        view->Rows()[pick]->OnFunction(1);
        ASSERT_TRUE(view->Right() && view->Right()->General);
        EXPECT_EQ(view->Right()->General, view->Rows()[pick]->General);
        EXPECT_EQ(mark->transform().parent(), &view->Rows()[pick]->transform());
    }
    view->OnFunction(GeneralSwapView::kSwap);
    ASSERT_EQ(asked.size(), 1u) << "a confirmation first";
    EXPECT_TRUE(SentOf<msg::QX8_GeneralSwapRequest>().empty());
    // Plays the player's yes. Up to here no request has left, so the swap depends on this callback
    // and not on the key press.
    InvokeGuarded(asked[0].callback, true);
    sent = SentOf<msg::QX8_GeneralSwapRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 2);
    EXPECT_EQ(sent[0]->get_Id(), 1001);
    EXPECT_EQ(sent[0]->get_SwapId(), 1005);
    Frames(3);
    // No server answer has been dispatched since the confirmation, so the screen closes on sending
    // and does not wait for a result.
    EXPECT_FALSE(SceneMgr::Instance().Get(GeneralSwapView::SceneId)) << "the screen closes";
}

// Until a candidate is chosen the Swap shows disabled: its caption greyed, the press refused.
TEST_F(GeneralSwapViewTest, TheSwapIsGreyedUntilACandidateIsChosen) {
    auto view = OpenSwap();
    ASSERT_TRUE(view);
    auto trigger =
        view->RefData()->ProbeEngineElement<QXUIEventTrigger>(GeneralSwapView::kSwapButton);
    ASSERT_TRUE(trigger);
    // Without a table on the trigger this falls back to an empty Ref, which fails the ASSERT below
    // instead of crashing the test.
    auto caption =
        trigger->RefData()
            ? trigger->RefData()->ProbeEngineElement<widgets::Label>(QXUIEventTrigger::kLabel)
            : engine::Ref<widgets::Label>();
    ASSERT_TRUE(caption) << "the caption is the trigger's own, so it greys with it";
    // Taken while the trigger is still disabled. The last check only needs the colour to differ
    // from this one, so the template may choose any normal colour.
    const engine::Color greyed = caption->color();
    EXPECT_EQ(trigger->State(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(caption->effectStyle, widgets::Effect::Outline) << "drawn grey";

    msg::QX8_GeneralSwapResponse list(1);
    list.set_GeneralSwapInfoList(
        std::make_shared<std::vector<std::shared_ptr<msg::GeneralSwapInfo>>>(
            std::vector<std::shared_ptr<msg::GeneralSwapInfo>>{Info(1003, "")}));
    view->OnFunction(GeneralSwapView::kAskCandidates);
    Answer(list);
    Frames(2);
    view->Rows()[0]->OnFunction(1);
    EXPECT_EQ(trigger->State(), QXUITriggerState::Normal);
    EXPECT_FALSE(caption->color() == greyed) << "its own colour again";
}

// The screen has a close of its own that a player can press.
TEST_F(GeneralSwapViewTest, TheCloseLeavesTheScreen) {
    ASSERT_TRUE(OpenSwap());
    // The click goes through the simulated pointer and not through OnFunction, so it also finds
    // anything lying over the button; blockedBy then names it in the failure text.
    auto close = widgets::SimulatedInput::Click("#swap-close");
    EXPECT_TRUE(close && close.blockedBy.empty()) << close.blockedBy;
    Frames(4);
    EXPECT_FALSE(SceneMgr::Instance().Get(GeneralSwapView::SceneId));
    EXPECT_TRUE(SceneMgr::Instance().Get(GeneralInfomationView::SceneId)) << "back on the detail";
}

TEST_F(GeneralSwapViewTest, ANewCandidateListKeepsTheSelectionMark) {
    auto view = OpenSwap();
    ASSERT_TRUE(view);
    auto mark = view->RefData()->GetEngineElementSceneObject(GeneralSwapView::kSelectMark);
    ASSERT_TRUE(mark);
    // Read before any choice is made. This is the parent the mark has to return to when the rows
    // are replaced.
    auto home = mark->transform().parent();
    auto answer = [&](std::vector<std::shared_ptr<msg::GeneralSwapInfo>> rows) {
        msg::QX8_GeneralSwapResponse list(1);
        list.set_GeneralSwapInfoList(
            std::make_shared<std::vector<std::shared_ptr<msg::GeneralSwapInfo>>>(std::move(rows)));
        Answer(list);
        Frames(2);
    };
    // The list is dispatched without asking first, so the screen has to accept a new list at any
    // moment, also with a row already chosen.
    answer({Info(1002, ""), Info(1003, "")});
    view->Rows()[1]->OnFunction(1);
    ASSERT_EQ(mark->transform().parent(), &view->Rows()[1]->transform());
    // The chosen row goes with the old answer; the mark does not.
    answer({Info(1004, ""), Info(1005, "")});
    ASSERT_TRUE(mark) << "the mark outlives the rows it sat on";
    // While a row is chosen the mark is its child and would be destroyed along with it. Hence it
    // must go back to its first parent, hidden, before the old rows go, and be shown again at the
    // next choice.
    EXPECT_EQ(mark->transform().parent(), home);
    EXPECT_FALSE(mark->activeSelf());
    view->Rows()[0]->OnFunction(1);
    EXPECT_EQ(mark->transform().parent(), &view->Rows()[0]->transform());
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(view->Right()->General->get_General_id(), 1004);
}

// The swap window covers the detail page at any width: a shade of its own takes the touches of
// the whole stage and is drawn before the window, so the page's Close and tabs neither show at
// its edges nor answer through it.
TEST_F(GeneralSwapViewTest, TheSwapWindowShadesTheWholePageBehindIt) {
    engine::Screen::SetResolution(1600, 900);
    auto view = OpenSwap();
    ASSERT_TRUE(view);
    Frames(2);
    // The capture covers the whole stage, the detail page included. These instance ids pick out
    // the nodes below the swap view, so that a shade belonging to another screen cannot satisfy
    // the check.
    std::set<int> own;
    // A std::function and not auto, because the lambda calls itself by name for each child.
    std::function<void(const engine::Transform&)> collect = [&](const engine::Transform& t) {
        own.insert(t.gameObject().GetInstanceID());
        for (int i = 0; i < t.childCount(); ++i) collect(*t.GetChild(i));
    };
    collect(view->transform());
    const auto shown = webdisplay::CaptureView();
    const auto order = webdisplay::DrawOrder(shown);
    // Node rectangles are measured from the centre of the stage, so half sizes are compared: in a
    // view 1600 by 900 the shade must reach from -800 to 800 and from -450 to 450.
    const float w = static_cast<float>(shown.width) / 2, h = static_cast<float>(shown.height) / 2;
    // order.size() is one past the last position and stands for not found. A smaller position is
    // drawn earlier, and so lies underneath.
    size_t shade = order.size(), back = order.size();
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& n = shown.nodes[order[k]];
        if (!own.count(n.id)) continue;
        if (shade == order.size() && n.collider == 1 && n.rect.x0 <= -w && n.rect.x1 >= w &&
            n.rect.y0 <= -h && n.rect.y1 >= h)
            shade = k;
        if (n.name == "Back") back = k;
    }
    // The resolution is global to the engine, so it is set back ahead of the final checks; a
    // failing ASSERT would leave the test at once.
    engine::Screen::SetResolution(1280, 720);
    ASSERT_LT(shade, order.size()) << "a stage-wide shade of the window's own";
    EXPECT_LT(shade, back) << "drawn under the window";
}

// Before a candidate is chosen the partner's side is an empty slot with a caption, not a bare
// mark; the candidates scroll inside a clip of their own, and their category badges are drawn big
// enough for the word on them (a line of about a fifth of the art) to be read.
TEST_F(GeneralSwapViewTest, TheEmptyPartnerSlotAndTheCandidatesReadInsideTheList) {
    auto view = OpenSwap();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    auto empty = table.GetEngineElementSceneObject(GeneralSwapView::kEmptyRight);
    ASSERT_TRUE(empty && empty->activeInHierarchy());
    EXPECT_TRUE(empty->GetComponentInChildren<widgets::Sprite>(false)) << "a slot drawn";
    std::vector<std::string> captions;
    for (const auto& label : empty->GetComponentsInChildren<widgets::Label>(false))
        captions.push_back(label->text());
    // size() counts bytes, so more than three rules out a lone symbol, even one that takes three
    // bytes in UTF-8.
    EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](const std::string& t) {
        return t.size() > 3;
    })) << "a caption says the partner is still to be chosen";

    msg::QX8_GeneralSwapResponse list(1);
    list.set_GeneralSwapInfoList(
        std::make_shared<std::vector<std::shared_ptr<msg::GeneralSwapInfo>>>(
            std::vector<std::shared_ptr<msg::GeneralSwapInfo>>{
                Info(1002, ""), Info(1003, ""), Info(1004, "Busy"), Info(1005, "")}));
    view->OnFunction(GeneralSwapView::kAskCandidates);
    Answer(list);
    Frames(2);
    auto area = table.GetEngineElementSceneObject(GeneralSwapView::kList);
    ASSERT_TRUE(area);
    auto clip = area->GetComponent<widgets::Panel>();
    EXPECT_TRUE(clip && clip->clips()) << "rows past the dialog's edge are clipped";
    EXPECT_TRUE(area->GetComponent<widgets::ScrollView>()) << "and scrolled to";
    // Dividing by the view's own scale takes the scaling of the stage out, so the badge is
    // measured in the view's units: a sprite 56 high on a card scaled to 0.5 counts as 28.
    const float root = view->transform().lossyScale().y;
    // Three kinds of card are measured: the left side, a qualifying row, and row 3, which is 1004,
    // sorted last for its reason.
    for (auto* card : {view->Left().Get(), view->Rows()[0].Get(), view->Rows()[3].Get()}) {
        auto badge =
            card->RefData()->ProbeEngineElement<widgets::Sprite>(SwapGeneralItem::kCategorySprite);
        ASSERT_TRUE(badge);
        EXPECT_GE(badge->height() * badge->transform().lossyScale().y / root, 28.f);
    }
}

// Five slots show up to ten stars. Past five, a second tier takes over the slots: with 7 stars, 7
// - 5 = 2 slots are lit as 9250 and the other three show the unlit 9200; with 10 all five are lit.
// A medal level of -1 reads as no medal.
TEST_F(GeneralSwapViewTest, TheCardShowsStarsInTiersAndTheMedal) {
    struct Case {
        int32_t stars, medal;
        std::vector<std::string> sprites;
        std::string medalText;
    };
    // Map 100046: tier 1 9100, tier 2 9200; lit is the tier's picture + 50.
    const std::vector<Case> cases = {
        {7, -1, {"9250", "9250", "9200", "9200", "9200"}, "No medal"},
        {10, 3, {"9250", "9250", "9250", "9250", "9250"}, "Medal 3"},
    };
    auto view = OpenSwap();
    ASSERT_TRUE(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        auto g = General({1001});
        g->set_Star_lvl(c.stars);
        g->set_Medal_level(c.medal);
        // The same card is filled again for each case, so whatever the previous case left in a
        // slot or label has to be overwritten.
        view->Left()->Init(g);
        auto table = view->Left()->RefData();
        std::vector<std::string> sprites;
        for (int32_t i = 0; i < 5; ++i)
            sprites.push_back(table->ProbeEngineElement<widgets::Sprite>(50 + i)->spriteName());
        EXPECT_EQ(sprites, c.sprites);
        EXPECT_EQ(Ext::GetText(*table, 200), c.medalText);
        EXPECT_EQ(Ext::GetText(*table, 4), c.medalText);
    }
}

}  // namespace
}  // namespace qx::features::generals::test
