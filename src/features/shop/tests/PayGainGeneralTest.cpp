// The recharge gift general screen in both of its uses: the offer the server pushes (title,
// generals with their figures and names, a countdown, the offer's goto, the notice on leaving)
// and the choice a lost stage fight opens without a record (pick one, confirm with 158).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/offers/PayGainGeneralView.h"
#include "features/shop/tests/PayOrders.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/OprationNotifyRequest.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = PayGainGeneralView;

// The goto an offer carries. Its extraId 6 and functionId 7001 come back as the first two fields
// of the order expected in the goto test.
constexpr const char* kPayCmd = R"({"Items":[{"Sid":100,"extraId":6,"functionId":7001}]})";
// These ids serve twice: as the elements of the choices in the view's table and as the codes a
// press on them sends.
constexpr int32_t kChoices[] = {1001, 1002, 1003};

// Builds the offer record as the server would push it. An empty cmd stands for an offer without a
// goto, and the state decides whether leaving sends a notice.
msg::QX8_RechargeGiveGeneralsResponse Offer(
    const std::vector<std::pair<int32_t, std::string>>& generals, int32_t countdown, int8_t state,
    std::string cmd) {
    msg::QX8_RechargeGiveGeneralsResponse r(int8_t{0});
    r.set_Title("Recharge and [b]win[/b]");
    r.set_Countdown(countdown);
    r.set_State(state);
    r.set_Cmd(cmd);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    // The list's size is read before the push, so the generals are numbered 0, 1 and so on in the
    // order given.
    for (const auto& [id, name] : generals)
        list->push_back(std::make_shared<msg::QX8_GeneralResponse>(
            static_cast<int32_t>(list->size()), id, name));
    r.set_GeneralList(list);
    return r;
}

// Opens the screen without a record and listens for the main screen's animation event. Tests then
// either give it an offer with Show or turn it into the choice with SetNoneRecord, the two uses
// sharing one view.
class PayGainGeneralTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The event manager is shared, so the handler is taken off again in TearDown. It captures
        // this fixture and must not be called after it is gone.
        GameEventManager::Instance().Register(GameEventConst::MAINUI_CUSTOM_ANIMATION, ear, false);
        device::SdkPeer::ClearCalls();
        view = Open<View>(View::SceneId);
        // Drops whatever opening the screen sent, so later takes start empty.
        feed::TakeRequests();
    }
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::MAINUI_CUSTOM_ANIMATION, ear);
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override { return {View::SceneId, 20001, 20002, 20003}; }
    void Show(const msg::QX8_RechargeGiveGeneralsResponse& r) {
        // The view receives its own shared copy, so a temporary offer may be passed. The frames
        // after it give the figures time to load.
        view->SetQXThriftData(std::make_shared<msg::QX8_RechargeGiveGeneralsResponse>(r));
        Frames(4);
    }
    bool Shown(IQXRefData& table, int32_t id) {
        auto go = table.GetEngineElementSceneObject(id);
        // An element missing from the table counts as not shown. A positive check therefore proves
        // both that it exists and that it is active.
        return go && go->activeSelf();
    }
    IQXRefData& Table() { return *view->RefData(); }
    // Dereferences the result without a check, so it may be called only with ids that are in the
    // table, such as those of kChoices.
    QXRefData& Choice(int32_t id) { return *Table().ProbeEngineElement<QXRefData>(id); }
    size_t Figures(IQXRefData& table, int32_t mount) {
        // Counts the children of the mount, which makes leftovers of an earlier drawing visible as
        // a number above 1.
        return static_cast<size_t>(table.GetEngineElementTransform(mount)->childCount());
    }

    Ref<View> view;
    std::vector<int32_t> cues;
    // The handler keeps just a weak pointer to this token, so the fixture has to hold it. It is
    // declared before ear because ear's initialiser reads it.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler ear{std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
                             // An event without input is recorded as -1, so it still shows up in
                             // the list instead of passing unnoticed.
                             cues.push_back(in ? in->GetParam<int32_t>(0) : -1);
                             return nullptr;
                         }};
};

TEST_F(PayGainGeneralTest, TheOfferShowsItsGeneralsAndCountsDownToZero) {
    ASSERT_TRUE(view);
    Show(Offer({{20001, "Iron [i]Warden[/i]"}, {20002, "Jade Archer"}}, 2, 0, ""));
    for (int32_t id : {View::kOfferPart, View::kOfferPart2}) EXPECT_TRUE(Shown(Table(), id));
    for (int32_t id : {View::kChoicePart, View::kChoicePart2}) EXPECT_FALSE(Shown(Table(), id));
    // The title keeps its tags as markup, unlike a player's name on the profile card, because its
    // text comes from the server.
    EXPECT_EQ(Ext::GetText(Table(), View::kTitle), "Recharge and [b]win[/b]");
    EXPECT_EQ(Ext::GetText(Table(), View::kNameBase), "Iron [i]Warden[/i]");
    EXPECT_EQ(Ext::GetText(Table(), View::kNameBase + 1), "Jade Archer");
    EXPECT_EQ(Figures(Table(), View::kFigureBase), 1u);
    EXPECT_EQ(Figures(Table(), View::kFigureBase + 1), 1u);
    // Two generals were offered, so the third mount must stay empty.
    EXPECT_EQ(Figures(Table(), View::kFigureBase + 2), 0u);
    // The expected text comes from the same formatter with the same options, so the test fixes the
    // seconds left and not the look of the clock.
    EXPECT_EQ(Ext::GetText(Table(), View::kCountdown), Utils::GetTimeHHMMSS(2, false, 1, false));
    // From 2 the clock reads 1 and then 0. The repeated 0 proves that it stops there and does not
    // run below zero.
    for (int32_t left : {1, 0, 0}) {
        ::qx::testing::StepSeconds(1.0);
        Frames(1);
        EXPECT_EQ(Ext::GetText(Table(), View::kCountdown),
                  Utils::GetTimeHHMMSS(left, false, 1, false));
    }
    // A second offer restarts the countdown and replaces the figures instead of piling them up.
    Show(Offer({{20003, "Storm Rider"}}, 5, 0, ""));
    EXPECT_EQ(Ext::GetText(Table(), View::kCountdown), Utils::GetTimeHHMMSS(5, false, 1, false));
    Frames(4);
    // The new offer has one general: the first mount must hold the new figure alone, and the
    // second must lose the one it had.
    EXPECT_EQ(Figures(Table(), View::kFigureBase), 1u);
    EXPECT_EQ(Figures(Table(), View::kFigureBase + 1), 0u);
}

TEST_F(PayGainGeneralTest, TheOffersGotoRunsAsTheServersAndLeavingSendsTheNotice) {
    // The goto and the notice are independent. The last row still sends its order although leaving
    // sends no notice, and of the three states used here only 1 brings one.
    struct Case {
        const char* name;
        std::string cmd;
        int8_t state;
        std::vector<Order> orders;
        bool notice;
    };
    const Case cases[] = {
        {"a goto that pays, offer taken", kPayCmd, 1, {{"6", "7001", "0"}}, true},
        {"no goto, offer open", "", 0, {}, false},
        {"state 2 sends nothing on leaving", kPayCmd, 2, {{"6", "7001", "0"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row uses the screen that SetUp opened. Later rows find view cleared at the end
        // of the loop and open a new one.
        if (!view) view = Open<View>(View::SceneId);
        ASSERT_TRUE(view);
        Show(Offer({{20001, "Iron Warden"}}, 30, c.state, c.cmd));
        // Orders, requests and cues are all emptied after the offer is shown, so what is counted
        // below comes from the goto and from leaving.
        TakeOrders();
        feed::TakeRequests();
        cues.clear();
        view->OnFunction(View::kGotoCode);
        Frames(4);
        // Taken before the screen closes, so an order can only come from the goto itself. Without
        // a goto the list must be empty.
        EXPECT_EQ(TakeOrders(), c.orders);
        view->OnClose();
        Frames(4);
        std::vector<msg::OprationNotifyRequest> notices;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::OprationNotifyRequest>(rw->request))
                notices.push_back(*r);
        // The size is asserted first because the lines below read the first entry. It also catches
        // a notice that is sent twice.
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(notices[0].get_ReqType(), 1);
            EXPECT_EQ(notices[0].get_Id(), View::kNoticeId);
            EXPECT_EQ(notices[0].get_Type(), 0);
            // The main screen's animation goes with the notice: one cue when the notice leaves,
            // and none in the rows without it.
            EXPECT_EQ(cues, (std::vector<int32_t>{View::kMainAnimation}));
        } else {
            EXPECT_TRUE(cues.empty());
        }
        view = nullptr;
        Frames(2);
    }
}

TEST_F(PayGainGeneralTest, TheChoiceStartsUnpickedAndConfirmsThePickedGeneral) {
    ASSERT_TRUE(view);
    // The extra data is set before the choice is drawn. Its 77 returns as the dungeon id when the
    // pick is confirmed.
    view->SetExtraData(77);
    // Having no record is what turns the screen from the offer to the choice.
    view->SetNoneRecord();
    Frames(4);
    for (int32_t id : {View::kChoicePart, View::kChoicePart2}) EXPECT_TRUE(Shown(Table(), id));
    for (int32_t id : {View::kOfferPart, View::kOfferPart2}) EXPECT_FALSE(Shown(Table(), id));
    auto confirm = Table().GetEngineElement<QXUIEventTrigger>(View::kConfirm);
    // With nothing picked the confirm button is visible but takes no press, which keeps a request
    // without a general from leaving.
    EXPECT_EQ(confirm->State(), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(view->_selectGeneral, 0);
    // Each choice starts in the unpicked look: no name, the unselected mark, its picture at alpha
    // 100 / 255 (about 0.39) and a scale of 0.8, with its figure already loaded.
    for (int32_t id : kChoices) {
        auto& c = Choice(id);
        EXPECT_FALSE(Shown(c, View::kSelected)) << id;
        EXPECT_TRUE(Shown(c, View::kUnselected)) << id;
        EXPECT_FALSE(Shown(c, View::kChoiceName)) << id;
        EXPECT_NEAR(Ext::GetColor(c, View::kChoiceTexture).a, 100.f / 255.f, 1e-4) << id;
        EXPECT_FLOAT_EQ(c.transform().localScale().x, 0.8f) << id;
        EXPECT_EQ(Figures(c, View::kChoiceFigure), 1u) << id;
    }
    EXPECT_EQ(view->skeletons.size(), 3u);

    // A press on a choice picks it; a second press keeps it; another moves the pick.
    for (int32_t pressed : {1002, 1002, 1003}) {
        SCOPED_TRACE(pressed);
        // Pressing 1002 twice shows that a pick is not a toggle, unlike the package choice, where
        // a second touch clears it. Pressing 1003 then has to put 1002 back into the unpicked
        // look.
        view->OnFunction(pressed);
        ::qx::testing::StepSeconds(0.3);
        Frames(2);
        EXPECT_EQ(confirm->State(), QXUITriggerState::Normal);
        for (int32_t id : kChoices) {
            auto& c = Choice(id);
            const bool picked = id == pressed;
            EXPECT_EQ(Shown(c, View::kSelected), picked) << id;
            EXPECT_EQ(Shown(c, View::kChoiceName), picked) << id;
            EXPECT_FLOAT_EQ(c.transform().localScale().x, picked ? 1.f : 0.8f) << id;
            // Figures drawn again are not loaded again.
            EXPECT_EQ(Figures(c, View::kChoiceFigure), 1u) << id;
            auto figure = c.GetEngineElementTransform(View::kChoiceFigure)
                              ->GetChild(0)
                              ->gameObject()
                              .GetComponent<widgets::SkeletonFigure>();
            ASSERT_TRUE(figure) << id;
            // An unpicked figure is darkened to half brightness but stays opaque, so its alpha is
            // 1 in both looks.
            EXPECT_EQ(figure->color(),
                      picked ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1.f))
                << id;
            EXPECT_EQ(figure->animationName(), "idle") << "the figure plays on";
            // Redrawing must leave the figure's panel at its fixed depth, which decides how it is
            // layered against the rest of the screen.
            EXPECT_EQ(c.ProbeEngineElement<widgets::Panel>(View::kChoiceFigure)->depth,
                      View::kFigureOrder)
                << id;
        }
    }
    // The view stores the general's id, not the code that was pressed: choice 1003 stands for
    // general 20003, and that id goes into the request.
    EXPECT_EQ(view->_selectGeneral, 20003);
    EXPECT_EQ(Ext::GetText(Choice(1003), View::kChoiceName), "Storm Rider");
    EXPECT_EQ(Ext::GetText(Choice(1001), View::kChoiceText), "Swift steps");
    // A code that is no choice changes nothing.
    view->OnFunction(4242);
    EXPECT_EQ(view->_selectGeneral, 20003);

    // Empties the feed so that the count below covers the confirmation alone.
    feed::TakeRequests();
    view->OnFunction(View::kConfirmCode);
    std::vector<msg::QX8_DungeonRequest> sent;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_DungeonRequest>(rw->request))
            sent.push_back(*r);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get_ReqType(), View::kBorrow);
    // The dungeon is the 77 given as extra data and the general is the picked one. The map id
    // stays 0 because the choice has none to give.
    EXPECT_EQ(sent[0].get_Dungeon_id(), 77);
    EXPECT_EQ(sent[0].get_Dungeon_general_id(), 20003);
    EXPECT_EQ(sent[0].get_Dungeon_map_id(), 0);
    // The screen stays open; without a record it sends no notice when it leaves.
    EXPECT_TRUE(Stack().Contain(View::SceneId));
    view->OnClose();
    Frames(4);
    EXPECT_TRUE(feed::TakeRequests().empty());
    EXPECT_TRUE(cues.empty());
}

TEST_F(PayGainGeneralTest, ThePushedOfferOpensTheScreenAndTheFightResultReachesItsSeam) {
    ASSERT_TRUE(view);
    // The screen from SetUp has to go first. Otherwise the check would find that one, and the push
    // would not be shown to open anything.
    view->OnClose();
    Frames(4);
    view = nullptr;
    Route(377, Offer({{20001, "Iron Warden"}}, 60, 0, ""), 0);
    // Waits for the screen and its record together, since the view can be on the stack before its
    // data arrives. Going on as soon as it appears could read an empty name.
    ASSERT_TRUE(::qx::testing::StepUntil(
        [&] {
            auto s = Stack().Get<View>(View::SceneId);
            return s && s->QXThriftData();
        },
        30, scenetest::kFrame));
    view = Stack().Get<View>(View::SceneId);
    Frames(3);
    EXPECT_EQ(Ext::GetText(Table(), View::kNameBase), "Iron Warden");
    EXPECT_TRUE(Shown(Table(), View::kOfferPart));
    // What the fight result does with the screen it opens: through its interface only.
    auto* seam = dynamic_cast<battle::presentation::results::IPayGainGeneralView*>(view.Raw());
    // The cast gives null if the view does not implement the interface, and the assertion stops
    // the test before the pointer is used.
    ASSERT_NE(seam, nullptr);
    seam->SetExtraData(12);
    seam->SetNoneRecord();
    Frames(2);
    EXPECT_EQ(view->ExtraData, 12);
    // Switching to the choice must drop the offer the screen was opened with. A record left in
    // place would leave the view holding both uses at once.
    EXPECT_EQ(view->QXThriftData(), nullptr);
    // The same open view changes over: the choice's part appears and the offer's part is hidden,
    // without closing and opening again.
    EXPECT_TRUE(Shown(Table(), View::kChoicePart));
    EXPECT_FALSE(Shown(Table(), View::kOfferPart));
}

}  // namespace
}  // namespace qx::features::shop::test
