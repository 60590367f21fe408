// The recharge offers as the client runs them: tab headers from the configuration, the reward
// displays of a full record, the action button by the offer's state, and what pressing it does
// (the server's goto, the claim that closes the screen and cues the main screen, or nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/offers/RechargeOffersView.h"
#include "features/shop/tests/PayOrders.h"
#include "features/shop/tests/WidgetRects.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_FirstChargeRequest.h"
#include "protocol/QX8_FirstChargeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;

// The gold pack's command: pays 6 for goods 7001.
constexpr const char* kPayCmd = R"({"Items":[{"Sid":100,"extraId":6,"functionId":7001}]})";

// The reward a cell shows, 0 for none.
int32_t Id(ItemData6& cell) {
    auto r = cell.GetResponse<msg::QX8_ResourceResponse>();
    return r ? r->get_Resource_id() : 0;
}

// The amount is derived from the id as id % 7 + 1, so it stays between 1 and 7 for the positive
// ids used here: 101 % 7 is 3, which gives 4 pieces.
std::shared_ptr<Resources> Awards(const std::vector<int32_t>& ids) {
    auto out = std::make_shared<Resources>();
    for (int32_t id : ids) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
        r->set_Resource("Reward " + std::to_string(id));
        r->set_Resource_id(id);
        r->set_Num(id % 7 + 1);
        out->push_back(r);
    }
    return out;
}

// Builds the server record that every test routes to a screen. The id is fixed at 31 so that the
// claim test can recognise it in the request the screen sends back.
msg::QX8_FirstChargeResponse Offer(int8_t kind, int8_t state,
                                   const std::vector<int32_t>& first = {},
                                   const std::vector<int32_t>& second = {}, std::string cmd = "") {
    msg::QX8_FirstChargeResponse r(kind);
    r.set_Id(31);
    r.set_State(state);
    // An empty list leaves its field unset instead of sending an empty array, so a test that omits
    // the second rewards routes a record without that field.
    if (!first.empty()) r.set_Awards(Awards(first));
    if (!second.empty()) r.set_Awards2(Awards(second));
    r.set_Cmd(cmd);
    return r;
}

// Opens the offers by scene id, reads back what they show and records what they send out. The
// readers go through the screen's element table, so the tests compare displayed content rather
// than the record they routed.
class RechargeOffersTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The base fixture is set up first, then the ear joins the shared event manager. The SDK
        // peer's calls are static too, so they are cleared here to keep one test's calls out of
        // the next.
        GameEventManager::Instance().Register(GameEventConst::MAINUI_CUSTOM_ANIMATION, ear, false);
        device::SdkPeer::ClearCalls();
    }
    void TearDown() override {
        // The handler's lambda captures this fixture, so it has to leave the manager, which
        // outlives the test, before the fixture is destroyed.
        GameEventManager::Instance().UnRegister(GameEventConst::MAINUI_CUSTOM_ANIMATION, ear);
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {FirstRechargeView::SceneId, SecondRechargeView::SceneId, ThirdRechargeView::SceneId,
                ResourceTemplateContrl::TemplateId, ItemData6::TemplateId};
    }
    // Each screen is opened as its concrete class and then handed on as a FirstRechargeView, the
    // base the other two share, so one loop can drive all three. An id that is neither the second
    // nor the third screen opens the first.
    Ref<FirstRechargeView> OpenOffer(int32_t id) {
        if (id == SecondRechargeView::SceneId)
            return Ref<FirstRechargeView>(Open<SecondRechargeView>(id).Raw());
        if (id == ThirdRechargeView::SceneId)
            return Ref<FirstRechargeView>(Open<ThirdRechargeView>(id).Raw());
        return Open<FirstRechargeView>(id);
    }
    // The item ids the award grid under `mount` shows, in order.
    static std::vector<int32_t> Shown(FirstRechargeView& view, int32_t mount) {
        // A missing mount or grid gives an empty list, the same as a grid with nothing active.
        // Inactive cells are skipped, because a cell that stays in the list while switched off is
        // not on show; an active cell without a reward adds 0.
        std::vector<int32_t> out;
        auto at = view.RefData()->GetEngineElementTransform(mount);
        auto grid = at ? at->GetComponentInChildren<ResourceTemplateContrl>(true) : nullptr;
        if (!grid) return out;
        for (const auto& cell : grid->resourceTemplates)
            if (cell && cell->gameObject().activeSelf()) out.push_back(Id(*cell));
        return out;
    }
    static std::string ButtonText(FirstRechargeView& view) {
        // A missing button or label gives a text that no case expects, so the comparison fails
        // with a readable message instead of dereferencing null.
        auto go = view.RefData()->GetEngineElementSceneObject(FirstRechargeView::kAction);
        auto label = go ? go->GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label ? label->text() : "<none>";
    }
    static std::string Header(FirstRechargeView& view, int32_t tab, int32_t label) {
        // A tab is a nested element table of its own: the first number finds the header in the
        // screen, the second finds the label inside that header. The header must exist, since the
        // result of the probe is dereferenced directly.
        return Ext::GetText(*view.RefData()->ProbeEngineElement<QXRefData>(tab), label);
    }
    static std::vector<msg::QX8_FirstChargeRequest> Claims() {
        // Takes the pending requests and keeps only the first charge ones. The other kinds taken
        // along with them are dropped, so a test that needs those too must read the feed itself.
        std::vector<msg::QX8_FirstChargeRequest> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_FirstChargeRequest>(rw->request))
                out.push_back(*r);
        return out;
    }

    // The integer carried by each main screen animation event, in order of arrival; an event
    // without input is recorded as -1.
    std::vector<int32_t> cues;
    // The handler holds this token weakly, so the fixture has to keep it alive for as long as the
    // ear should hear. It is declared before the ear because members are initialised in
    // declaration order.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler ear{std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
                             cues.push_back(in ? in->GetParam<int32_t>(0) : -1);
                             return nullptr;
                         }};
};

TEST_F(RechargeOffersTest, TheButtonFollowsTheStateAndAFullRecordShowsItsRewards) {
    struct Case {
        int32_t screen;
        int8_t state;
        QXUITriggerState button;
        const char* text;
    };
    // State 0 offers the recharge, 1 the claim, and 2 shows a disabled button. State 5 lies
    // outside these: its text reads as collected, yet the button keeps its normal state.
    const Case cases[] = {
        {FirstRechargeView::SceneId, 0, QXUITriggerState::Normal, "Recharge"},
        {FirstRechargeView::SceneId, 1, QXUITriggerState::Normal, "Collect"},
        {ThirdRechargeView::SceneId, 2, QXUITriggerState::ShowButDisable, "Collected"},
        {SecondRechargeView::SceneId, 5, QXUITriggerState::Normal, "Collected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen << " state " << int(c.state));
        auto view = OpenOffer(c.screen);
        ASSERT_TRUE(view);
        Route(566, Offer(0, c.state, {101, 102}, {201, 202, 203}), 6);
        auto table = view->RefData();
        EXPECT_EQ(Header(*view, 100, 1), "First recharge");
        EXPECT_EQ(Header(*view, 102, 2), "The rarest prize");
        EXPECT_EQ(table->GetEngineElement<QXUIEventTrigger>(FirstRechargeView::kAction)->State(),
                  c.button);
        EXPECT_EQ(ButtonText(*view), c.text);
        EXPECT_EQ(Shown(*view, FirstRechargeView::kAwards), (std::vector<int32_t>{101, 102}));
        if (c.screen == SecondRechargeView::SceneId) {
            // The cast holds because OpenOffer created this very class for the id. This screen
            // shows its second rewards in three cells of its own, where the other two use a grid
            // under kAwards2.
            auto& second = static_cast<SecondRechargeView&>(*view);
            ASSERT_EQ(second.cells.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(second.cells[i]);
                EXPECT_EQ(Id(*second.cells[i]), 201 + i);
                EXPECT_FALSE(second.cells[i]->IsVisiable(1));
            }
        } else {
            EXPECT_EQ(Shown(*view, FirstRechargeView::kAwards2),
                      (std::vector<int32_t>{201, 202, 203}));
            EXPECT_FLOAT_EQ(view->tabPadding.x, 8.f);
            EXPECT_FLOAT_EQ(view->tabPadding.y, 4.f);
        }
        // The screen is closed and given frames to go before the next case opens another one.
        view->OnClose();
        Frames(3);
    }
}

// Each offer's own header carries the chosen mark, so the three headers read as which offer this
// is.
TEST_F(RechargeOffersTest, EachOfferMarksItsOwnHeaderAsChosen) {
    for (auto [screen, own] :
         {std::pair{FirstRechargeView::SceneId, 100}, std::pair{SecondRechargeView::SceneId, 101},
          std::pair{ThirdRechargeView::SceneId, 102}}) {
        SCOPED_TRACE(screen);
        auto view = OpenOffer(screen);
        ASSERT_TRUE(view);
        Route(566, Offer(0, 0, {101, 102}, {201, 202, 203}), 6);
        // Collects a tab once for every visible mark under it. A mark that is present but fully
        // transparent does not count, hence the check of the final alpha as well as the name.
        std::vector<int32_t> marked;
        for (int32_t tab : FirstRechargeView::kTabs) {
            auto header = view->RefData()->GetEngineElementTransform(tab);
            ASSERT_TRUE(header);
            for (auto& sprite :
                 header->gameObject().GetComponentsInChildren<widgets::Sprite>(false))
                if (sprite->gameObject().name() == "Chosen" && sprite->finalAlpha() > 0)
                    marked.push_back(tab);
        }
        // Comparing the whole list proves two things at once: the offer's own header is marked
        // exactly once, and neither of the other two is.
        EXPECT_EQ(marked, (std::vector<int32_t>{own}));
        view->OnClose();
        Frames(3);
    }
}

// The reward rows stand centred on the offer's back, whose middle is the screen's.
TEST_F(RechargeOffersTest, TheRewardRowsStandCentredUnderTheHeaders) {
    // The second screen is left out because its second rewards sit in separate cells, not in a
    // grid under kAwards2.
    for (int32_t screen : {FirstRechargeView::SceneId, ThirdRechargeView::SceneId}) {
        auto view = OpenOffer(screen);
        ASSERT_TRUE(view);
        Route(566, Offer(0, 0, {101, 102}, {201, 202, 203}), 6);
        Frames(2);
        for (int32_t mount : {FirstRechargeView::kAwards, FirstRechargeView::kAwards2}) {
            SCOPED_TRACE(::testing::Message() << screen << " row " << mount);
            auto grid = view->RefData()
                            ->GetEngineElementTransform(mount)
                            ->GetComponentInChildren<ResourceTemplateContrl>(true);
            ASSERT_TRUE(grid);
            // The bounds start inverted and far outside the screen, so the first visible cell
            // replaces both. With cells spanning -130 to -10 and 10 to 120 they end as -130 and
            // 120.
            float lo = 1e9f, hi = -1e9f;
            for (const auto& cell : grid->resourceTemplates) {
                if (!cell || !cell->gameObject().activeSelf()) continue;
                auto w = cell->gameObject().GetComponentInChildren<widgets::Widget>(false);
                ASSERT_TRUE(w);
                const auto [a, b] = WorldRect(*w);
                lo = std::min(lo, a.x);
                hi = std::max(hi, b.x);
            }
            // This must come before the centre check: with no visible cell the bounds would still
            // be 1e9 and -1e9, whose middle is 0, and an empty row would pass as centred.
            ASSERT_LT(lo, hi);
            // The middle may be off by up to 12 units: a row from -130 to 120 has its middle at -5
            // and passes, one from -150 to 120 is at -15 and fails.
            EXPECT_NEAR((lo + hi) / 2, 0.f, 12.f) << lo << " .. " << hi;
        }
        view->OnClose();
        Frames(3);
    }
}

TEST_F(RechargeOffersTest, OnlyAFullRecordRebuildsTheRewardsAndAnUnknownKindOnlyTheHeaders) {
    auto view = OpenOffer(FirstRechargeView::SceneId);
    ASSERT_TRUE(view);
    Route(566, Offer(0, 0, {101}, {201}), 6);
    auto table = view->RefData();
    // Kind 1: the button follows, the rewards stay as they were.
    Route(566, Offer(1, 2, {111, 112}, {211}), 6);
    // The kind 1 record carried 111, 112 and 211, so finding the old ids proves that its lists
    // were ignored while its state 2 reached the button.
    EXPECT_EQ(Shown(*view, FirstRechargeView::kAwards), (std::vector<int32_t>{101}));
    EXPECT_EQ(Shown(*view, FirstRechargeView::kAwards2), (std::vector<int32_t>{201}));
    EXPECT_EQ(ButtonText(*view), "Collected");
    EXPECT_EQ(table->GetEngineElement<QXUIEventTrigger>(FirstRechargeView::kAction)->State(),
              QXUITriggerState::ShowButDisable);
    // Kind 3: the headers are drawn again and nothing else.
    Ext::SetText(*table->ProbeEngineElement<QXRefData>(101), 1, "stale");
    // The record differs from the screen in every respect that could change: state 0 would bring
    // back the recharge text and 121 would replace 101. Only the label overwritten with "stale"
    // may be restored.
    Route(566, Offer(3, 0, {121}), 6);
    EXPECT_EQ(Header(*view, 101, 1), "Second recharge");
    EXPECT_EQ(ButtonText(*view), "Collected");
    EXPECT_EQ(Shown(*view, FirstRechargeView::kAwards), (std::vector<int32_t>{101}));
    // Kind 0 again rebuilds the grid in place.
    Route(566, Offer(0, 1, {131, 132, 133}), 6);
    // The grid grows from one cell to three, and the old 101 must not remain among them.
    EXPECT_EQ(Shown(*view, FirstRechargeView::kAwards), (std::vector<int32_t>{131, 132, 133}));
}

TEST_F(RechargeOffersTest, TheActionGoesToRechargeClaimsOrDoesNothing) {
    // One press and its expected effects: the orders paid, whether a claim is sent, whether the
    // screen leaves the stack, and the cues the main screen hears.
    struct Case {
        const char* name;
        int32_t screen;
        int8_t state;
        std::string cmd;
        std::vector<Order> orders;
        bool claims, closes;
        std::vector<int32_t> cues;
    };
    // The pay command is also given to a claimable and to a claimed offer. Neither may place an
    // order, which shows that the state decides before the command is looked at.
    const Case cases[] = {
        {"not recharged: the server's goto pays",
         FirstRechargeView::SceneId,
         0,
         kPayCmd,
         {{"6", "7001", "0"}},
         false,
         false,
         {}},
        {"not recharged without a goto", FirstRechargeView::SceneId, 0, "", {}, false, false, {}},
        {"claimable: claims, closes, cues",
         FirstRechargeView::SceneId,
         1,
         kPayCmd,
         {},
         true,
         true,
         {FirstRechargeView::kMainAnimation}},
        {"third screen claims like the first",
         ThirdRechargeView::SceneId,
         1,
         "",
         {},
         true,
         true,
         {FirstRechargeView::kMainAnimation}},
        {"second screen claims without a cue",
         SecondRechargeView::SceneId,
         1,
         "",
         {},
         true,
         true,
         {}},
        {"claimed", FirstRechargeView::SceneId, 2, kPayCmd, {}, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = OpenOffer(c.screen);
        ASSERT_TRUE(view);
        Route(566, Offer(0, c.state, {101}, {201}, c.cmd), 6);
        // Whatever opening and filling the screen has produced is thrown away here, so that the
        // checks below count only what the press causes.
        feed::TakeRequests();
        TakeOrders();
        cues.clear();
        view->OnFunction();
        Frames(5);
        EXPECT_EQ(TakeOrders(), c.orders);
        const auto claims = Claims();
        // The size is asserted, not just expected, because the first element is indexed next.
        ASSERT_EQ(claims.size(), c.claims ? 1u : 0u);
        if (c.claims) {
            EXPECT_EQ(claims[0].get_ReqType(), 1);
            EXPECT_EQ(claims[0].get_Id(), 31);
        }
        EXPECT_EQ(Stack().Contain(c.screen), !c.closes);
        EXPECT_EQ(cues, c.cues);
        // A successful claim has already closed the screen by itself, so only the cases that leave
        // it open need closing before the next one.
        if (!c.closes) {
            view->OnClose();
            Frames(3);
        }
    }
}

TEST_F(RechargeOffersTest, TheSecondScreensThirdCellStaysEmptyWithTwoRewards) {
    auto view = Open<SecondRechargeView>(SecondRechargeView::SceneId);
    ASSERT_TRUE(view);
    // Three rewards come first so that the third cell holds 203. The shorter record that follows
    // then has something to clear, which a freshly opened screen would not show.
    Route(566, Offer(0, 1, {101}, {201, 202, 203}), 6);
    Route(566, Offer(0, 1, {101}, {204, 205}), 6);
    ASSERT_EQ(view->cells.size(), 3u);
    EXPECT_EQ(Id(*view->cells[0]), 204);
    EXPECT_EQ(Id(*view->cells[1]), 205);
    // The cell itself survives and only its content goes: the list keeps its three entries, and
    // the last one has no response.
    ASSERT_TRUE(view->cells[2]);
    EXPECT_EQ(view->cells[2]->Response(), nullptr);
}

}  // namespace
}  // namespace qx::features::shop::test
