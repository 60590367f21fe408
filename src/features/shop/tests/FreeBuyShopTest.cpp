// The free-buy gift screen as the client runs it: the shelf's rows in both layouts, the chosen
// gift with its limit and countdown, the bargain's price roll frame by frame, the buttons' orders
// and requests, and server texts that do not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/giftshop/FreeBuyShopView.h"
#include "features/shop/tests/PayOrders.h"
#include "features/shop/tests/WidgetRects.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/GiftInfo.h"
#include "protocol/QX8_GiftShopRequest.h"
#include "protocol/QX8_GiftShopResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = FreeBuyShopView;

// One gift shop request cut down to the three numbers the tests judge. The defaulted == lets a
// whole list of them be compared in one EXPECT_EQ, order and count included.
struct Sent {
    int32_t reqType, shop, gift;
    bool operator==(const Sent&) const = default;
};
// gtest finds this operator beside the type and prints a failed comparison as readable fields;
// without it a failure would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.reqType << " shop " << s.shop << " gift " << s.gift << "}";
}

// Answer and Chosen build server answers from copies of world_, Route delivers them to the open
// screen, and Shown, Text and LimitButton read the result back through the view's element table. A
// test opens its view first, since an answer needs a screen to land on.
class FreeBuyShopTest : public shell::test::FeatureScreenFixture {
  protected:
    // The base fixture is set up before anything of this screen. The recorded SDK calls are
    // cleared here so that the orders a test reads are its own.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_free_buy.json", world_);
        device::SdkPeer::ClearCalls();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, 3001, ItemData6::TemplateId, ConsumableTemplateContrl::BarTemplate,
                ConsumableTemplateContrl::DefaultCellTemplate};
    }
    // Delivers a record under message 565 and then runs frames so that the view has built its
    // cells before the checks. The countdown test passes 1 frame to look at the state straight
    // after an answer.
    static void Route(const thrift::Record& record, int frames = 6) {
        FeatureScreenFixture::Route(565, record, frames);
    }
    Ref<View> OpenView() {
        auto view = Open<View>(View::SceneId);
        Frames(2);
        return view;
    }
    // Takes the pending requests and keeps those of the gift shop; a request of another type fails
    // the cast and is dropped with the rest. Calling it without using the result therefore serves
    // to empty the queue.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_GiftShopRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_GiftShopId(), r->get_GiftId()});
        return out;
    }
    // Builds an answer of the given kind with `gifts` gifts, repeating the world's list as often
    // as needed. Ids run from 4000 in list order, so 12 gifts are 4000 to 4011 and a cell's id
    // tells its place. With 0 gifts the list is present but empty, and the world's list is not
    // indexed.
    std::shared_ptr<msg::QX8_GiftShopResponse> Answer(int8_t kind, size_t gifts,
                                                      int32_t selected = 0) const {
        auto r = world_.DeepCopy();
        r->set_RespType(kind);
        r->set_SelectedGiftShopId(selected);
        auto list = std::make_shared<GiftList>();
        for (size_t i = 0; i < gifts; ++i) {
            // Each entry is its own copy. Without it the new id would be written into world_, and
            // repeated gifts would share one object and so one id.
            auto g =
                (*world_.get_GiftInfoList())[i % world_.get_GiftInfoList()->size()]->DeepCopy();
            g->set_Id(4000 + static_cast<int32_t>(i));
            list->push_back(g);
        }
        r->set_GiftInfoList(list);
        return r;
    }
    // The answer choosing gift `id` of the world's list, with the gift changed by `edit`.
    std::shared_ptr<msg::QX8_GiftShopResponse> Chosen(
        int8_t kind, int32_t id, const std::function<void(msg::GiftInfo&)>& edit = nullptr) const {
        // Works on a copy, so an edit lasts for this answer alone. The edit touches just the gift
        // whose id matches; an id the world lacks, such as 9999, still goes out as the selected
        // one, with the gifts unchanged.
        auto r = world_.DeepCopy();
        r->set_RespType(kind);
        r->set_SelectedGiftShopId(id);
        if (edit)
            for (auto& g : *r->get_GiftInfoList())
                if (g->get_Id() == id) edit(*g);
        return r;
    }
    // Reads the element's own active flag, not that of its parents. An element missing from the
    // table counts as not shown.
    static bool Shown(View& view, int32_t id) {
        auto go = view.RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    static std::string Text(View& view, int32_t id) { return Ext::GetText(*view.RefData(), id); }
    // Needs the button to be in the template's table: the trigger is used without a null check.
    static QXUITriggerState LimitButton(View& view) {
        return view.RefData()->GetEngineElement<QXUIEventTrigger>(View::kLimitButton)->State();
    }

    // Read again for each test. The helpers copy from it and leave it as it was read.
    msg::QX8_GiftShopResponse world_;
};

// Kind 5 uses the first layout with mounts from 1, kind 20 the second with mounts from 11. The
// list is cut into rows of the layout's capacity, the last row taking what remains: 7 gifts in
// fives give 5 and 2.
TEST_F(FreeBuyShopTest, TheShelfBuildsRowsOfTheCapacityInEitherLayout) {
    struct Case {
        const char* name;
        int8_t kind;
        size_t gifts;
        // Written to the table under kSecondCapacity. The first case sets 3 and still expects rows
        // of 5, which shows that the first layout does not take its capacity from here.
        int32_t secondCapacity;
        std::vector<size_t> rows;
        int32_t firstMount;
    };
    for (const auto& c : {Case{"opening, first layout", 5, 7, 3, {5, 2}, 1},
                          Case{"shelf opening, second layout", 20, 12, 4, {4, 4, 4}, 11},
                          Case{"no capacity", 20, 3, 0, {}, 11}}) {
        SCOPED_TRACE(c.name);
        auto view = OpenView();
        ASSERT_TRUE(view);
        auto table = view->RefData();
        table->SetValue(View::kSecondCapacity, QXRefValue(c.secondCapacity));
        // In the second layout the numbers under kGotoText and kCurrencyIcon are the shelf's x and
        // y. They go in before the answer, because the shelf is placed while the answer is
        // applied.
        table->SetValue(View::kGotoText, QXRefValue(120.f));
        table->SetValue(View::kCurrencyIcon, QXRefValue(-40.f));
        // Taken before the answer, so that the first layout can be shown to leave x where the
        // template put it.
        const auto before = table->GetEngineElementTransform(View::kGrid)->localPosition();
        Route(*Answer(c.kind, c.gifts));
        EXPECT_TRUE(Shown(*view, View::kShelfPanel));
        std::vector<size_t> rows;
        for (const auto& [r, row] : view->items) {
            ASSERT_TRUE(row);
            rows.push_back(row->items.size());
            for (size_t i = 0; i < row->items.size(); ++i) {
                const auto& cell = row->items[i];
                EXPECT_EQ(cell->transform().parent().Get(),
                          row->RefData()
                              ->GetEngineElementTransform(c.firstMount + static_cast<int32_t>(i))
                              .Get());
                // Rows and cells follow the list without gaps. For capacity 4, row 2 and cell 3
                // give 4000 + 2 * 4 + 3 = 4011, the last of the twelve gifts.
                EXPECT_EQ(cell->Response->get_Id(),
                          4000 + static_cast<int32_t>(r * c.rows.front() + i));
            }
        }
        EXPECT_EQ(rows, c.rows);
        const auto at = table->GetEngineElementTransform(View::kGrid)->localPosition();
        // The second layout moves the shelf, rows or none.
        if (c.firstMount == ShopShelfItem::kSecondLayout) {
            EXPECT_FLOAT_EQ(at.x, 120.f);
            EXPECT_FLOAT_EQ(at.y, -40.f);
        } else {
            EXPECT_FLOAT_EQ(at.x, before.x);
        }
        // Closes this case's screen and gives the closing two frames, so that the next case opens
        // a fresh view with the template's own values.
        Stack().ClearAll();
        Frames(2);
    }
}

// In both layouts the gifts of a row stand side by side, none over its neighbour, within the
// shelf's width, and the first row's tops show under the panel's top edge.
TEST_F(FreeBuyShopTest, AShelfRowsCellsStandApartWithinTheShelf) {
    // Ten gifts are more than one row holds in either layout, so the first row is a full one.
    for (const auto& [kind, capacity] : {std::pair<int8_t, int32_t>{5, 3}, {20, 4}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto view = OpenView();
        ASSERT_TRUE(view);
        auto table = view->RefData();
        table->SetValue(View::kSecondCapacity, QXRefValue(capacity));
        Route(*Answer(kind, 10));
        auto panelT = table->GetEngineElementTransform(View::kShelfPanel);
        ASSERT_TRUE(panelT);
        auto panel = panelT->gameObject().GetComponent<widgets::Panel>();
        ASSERT_TRUE(panel);
        // The clip area is kept as a centre and a size in the panel's own space. Half the size to
        // each side gives its corners, and TransformPoint brings them into world space, where the
        // cells' rectangles are measured.
        const auto clipLo =
            panelT->TransformPoint({panel->clipCenter.x - panel->clipSize.x / 2,
                                    panel->clipCenter.y - panel->clipSize.y / 2, 0});
        const auto clipHi =
            panelT->TransformPoint({panel->clipCenter.x + panel->clipSize.x / 2,
                                    panel->clipCenter.y + panel->clipSize.y / 2, 0});
        ASSERT_FALSE(view->items.empty());
        const auto& row = view->items.begin()->second;
        ASSERT_TRUE(row);
        ASSERT_GE(row->items.size(), 2u);
        // Starts far to the left so that the first cell, which has no neighbour before it, passes
        // the overlap check.
        float lastRight = -1e9f;
        for (const auto& cell : row->items) {
            auto back = cell->gameObject().GetComponent<widgets::Widget>();
            ASSERT_TRUE(back);
            const auto [lo, hi] = WorldRect(*back);
            // Cells are compared in row order, each left edge against the right edge before it,
            // with half a unit of slack for rounding. The row's lower edge is not compared with
            // the clip area.
            EXPECT_GE(lo.x, lastRight - 0.5f) << "cells overlap";
            EXPECT_GE(lo.x, clipLo.x - 0.5f);
            EXPECT_LE(hi.x, clipHi.x + 0.5f);
            EXPECT_LE(hi.y, clipHi.y + 0.5f) << "the row's top is cut";
            lastRight = hi.x;
        }
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(FreeBuyShopTest, AShelfUpdateReachesTheCellOfItsGiftAndTheCurrencyShowsWhatIsHeld) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    Route(*Answer(20, 4));
    EXPECT_EQ(Text(*view, View::kCurrencyName), "Gold");
    EXPECT_EQ(Text(*view, View::kCurrencyNum),
              std::to_string(ItemData6::GetQX8_ResourceNum(*world_.get_MyResource())));
    EXPECT_EQ(Text(*view, View::kTitle), "Gift offers");
    // An update starts with an empty list and gets the one changed gift, so every other gift is
    // absent from it. Absent gifts must stay on the shelf as they are.
    auto update = Answer(21, 0);
    auto changed = (*world_.get_GiftInfoList())[1]->DeepCopy();
    // Id 4002 is the third gift of the opening answer and so sits in row 0, cell 2. The update is
    // matched by this id, not by its position in the list, which is 0.
    changed->set_Id(4002);
    changed->set_PriceDesc("Changed");
    changed->set_Batch_state(1);
    update->get_GiftInfoList()->push_back(changed);
    // An answer of kind 21 changes cells but not the screen's heading; the last check reads the
    // old title.
    update->set_Name("Not taken");
    Route(*update);
    auto& cell = *view->items.at(0)->items[2];
    EXPECT_EQ(Ext::GetText(*cell.RefData(), GiftShopItem::kBatchPrice), "Changed");
    // The neighbour keeps its text, so the update was not spread over the row.
    EXPECT_EQ(Ext::GetText(*view->items.at(0)->items[1]->RefData(), GiftShopItem::kBatchPrice),
              "Single");
    EXPECT_EQ(Text(*view, View::kTitle), "Gift offers");
}

TEST_F(FreeBuyShopTest, TheChosenGiftShowsItsLimitAndCountsDownToClosing) {
    struct Case {
        const char* limit;
        QXUITriggerState before, after;
    };
    // The number after the colon decides: 0 disables the button, 2 enables it, with or without a
    // space before the digit. Text with no colon or no number leaves the state alone. For the two
    // that read, `before` is the opposite of `after`, so a view that did nothing would fail.
    for (const auto& c :
         {Case{"Left:0", QXUITriggerState::Normal, QXUITriggerState::ShowButDisable},
          Case{"Left: 2", QXUITriggerState::ShowButDisable, QXUITriggerState::Normal},
          Case{"Once", QXUITriggerState::ShowButDisable, QXUITriggerState::ShowButDisable},
          Case{"Left:many", QXUITriggerState::Normal, QXUITriggerState::Normal}}) {
        SCOPED_TRACE(c.limit);
        auto view = OpenView();
        ASSERT_TRUE(view);
        Ext::SetButtonState(*view->RefData(), View::kLimitButton, c.before);
        Route(*Chosen(5, 3302, [&](msg::GiftInfo& g) { g.set_FiniteDesc(c.limit); }));
        EXPECT_TRUE(Shown(*view, View::kSelectPanel));
        EXPECT_FALSE(Shown(*view, View::kShelfPanel));
        EXPECT_EQ(Text(*view, View::kSelectLimit), c.limit);
        EXPECT_EQ(LimitButton(*view), c.after);
        EXPECT_EQ(Text(*view, View::kSelectPrice), "90 gold");
        Stack().ClearAll();
        Frames(2);
    }

    // Gift 3301 closes in 2 seconds. A step shows the time and then takes one off, so the text
    // already reads 2 while remainTime is 1.
    auto view = OpenView();
    ASSERT_TRUE(view);
    Route(*Chosen(5, 3301));
    EXPECT_EQ(Text(*view, View::kSelectTitle), "Bargain [b]chest[/b]");
    ASSERT_TRUE(view->onlyItem);
    EXPECT_EQ(view->onlyItem->GetResponse<msg::QX8_ResourceResponse>()->get_Num(), 1);
    EXPECT_EQ(Text(*view, View::kSelectCountdown), Utils::GetTimeHHMMSS(2, true, 1, false));
    EXPECT_EQ(view->remainTime, 1);
    // Another answer while counting sets the time anew but starts no second countdown.
    Route(*Chosen(3, 3301), 1);
    // Only one frame has run, so the fresh value 2 is seen before the running countdown takes its
    // next step.
    EXPECT_EQ(view->remainTime, 2);
    ::qx::testing::StepSeconds(1.0);
    Frames(1);
    EXPECT_EQ(Text(*view, View::kSelectCountdown), Utils::GetTimeHHMMSS(2, true, 1, false));
    // One second takes off exactly one. A second countdown started by the repeated answer would
    // have lowered the time further.
    EXPECT_EQ(view->remainTime, 1);
    EXPECT_TRUE(SceneMgr::Instance().Contain(View::SceneId));
    // The step showing 1 closes the screen.
    ::qx::testing::StepSeconds(1.0);
    Frames(4);
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
}

// The answer of kind 5 sets the price to start from, 100, and the one of kind 4 the price to
// reach, 60. The text is sampled once a frame, beginning right after the call, because the first
// step is shown at once.
TEST_F(FreeBuyShopTest, ABargainRollsThePriceDownFrameByFrame) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    Route(*Chosen(5, 3302, [](msg::GiftInfo& g) { g.set_Price(100); }));
    EXPECT_EQ(Text(*view, View::kSelectPrice), "100 gold");
    Route(*Chosen(4, 3302, [](msg::GiftInfo& g) { g.set_Price(60); }));
    // The template's roll runs once; a second call rolls again from the same start.
    Frames(60);
    EXPECT_EQ(Text(*view, View::kSelectPrice), "60 gold");
    std::vector<std::string> seen;
    view->OnNumberScroll();
    for (int i = 0; i < 18; ++i) {
        seen.push_back(Text(*view, View::kSelectPrice));
        Frames(1);
    }
    std::vector<std::string> want;
    // Each step keeps 0.7 of the gap to 60 and drops the fraction: 60 + 28 = 88, 60 + 19.6 shows
    // 79, 60 + 13.72 shows 73. The tenth step, near 61.1, still shows 61, hence the two in a row.
    for (int n : {88, 79, 73, 69, 66, 64, 63, 62, 61, 61})
        want.push_back(std::to_string(n) + " gold");
    // Fills the list from 10 to 18 entries: once there, the price has to stay at 60 for the
    // remaining frames.
    want.resize(18, "60 gold");
    EXPECT_EQ(seen, want);
    // A bargain that lacks the chosen gift changes no price.
    auto stray = Chosen(4, 9999);
    Route(*stray);
    // The roll leaves both ends untouched, which is what lets it be run again from 100.
    EXPECT_EQ(view->currentPrice, 100.f);
    EXPECT_EQ(view->bargainPrice, 60.f);
}

// OnNumberScroll is not called by the test here. The value 88, the first step from 100 to 60, can
// appear only if the tween group's end started the roll.
TEST_F(FreeBuyShopTest, TheBargainsTweenGroupStartsTheRollWhenItEnds) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    Route(*Chosen(5, 3302, [](msg::GiftInfo& g) { g.set_Price(100); }));
    Route(*Chosen(4, 3302, [](msg::GiftInfo& g) { g.set_Price(60); }));
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // The text is read before the frame advances, so a price that stands for a single frame is
        // not missed.
        seen.push_back(Text(*view, View::kSelectPrice));
        Frames(1);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "88 gold"), seen.end())
        << "the template's group ran the roll";
    EXPECT_EQ(seen.back(), "60 gold");
}

// With no kind 5 answer before it, the bargain has no old price to fall from. Start and target are
// both 60, and the first step already shows the final text.
TEST_F(FreeBuyShopTest, ABargainWithoutAnEarlierChoiceStartsAtItsPrice) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    Route(*Chosen(4, 3302, [](msg::GiftInfo& g) { g.set_Price(60); }));
    view->OnNumberScroll();
    Frames(1);
    EXPECT_EQ(Text(*view, View::kSelectPrice), "60 gold");
}

TEST_F(FreeBuyShopTest, TheButtonsPayBargainOrAskAndNothingWithoutAChoice) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    // Before an answer there is no chosen gift, so neither button may send or order anything.
    view->OnFunction(View::kBargainCode);
    view->OnFunction(View::kBuyCode);
    Frames(2);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(TakeOrders().empty());

    struct Case {
        int32_t gift, code;
        std::vector<Sent> sent;
        std::vector<Order> orders;
    };
    // Gift 3301 is paid with money and ends in an SDK order, with no request. Gift 3302 sends
    // request 1 when bought and request 4 when bargained for, both for shop 2. Code 7 belongs to
    // no button and does nothing.
    for (const auto& c :
         {Case{3301, View::kBuyCode, {}, {{"100", "7401", "3301"}}},
          Case{3302, View::kBuyCode, {{1, 2, 3302}}, {}},
          Case{3302, View::kBargainCode, {{4, 2, 3302}}, {}}, Case{3302, 7, {}, {}}}) {
        SCOPED_TRACE(c.gift * 1000 + c.code);
        // No countdown: the screen stays while the cases run.
        Route(*Chosen(5, c.gift, [](msg::GiftInfo& g) { g.set_DownTime(0); }));
        // Empties the queue after the answer, so that what is read below comes from the button
        // alone.
        Requests();
        view->OnFunction(c.code);
        Frames(2);
        EXPECT_EQ(Requests(), c.sent);
        EXPECT_EQ(TakeOrders(), c.orders);
    }
}

TEST_F(FreeBuyShopTest, APriceFormatThatDoesNotReadKeepsThePriceAndTheRestApplies) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    Route(*Chosen(5, 3302));
    // The old text has to be certain first, otherwise finding it again after the unreadable format
    // would prove nothing.
    ASSERT_EQ(Text(*view, View::kSelectPrice), "90 gold");
    // The format names argument 1, while the price is argument 0, so it cannot be filled in. The
    // failure must stop at the price text: the title and the limit of the same gift are still
    // applied.
    Route(*Chosen(3, 3303, [](msg::GiftInfo& g) {
        g.set_UsePriceDesc("{1} gold");
        g.set_FiniteDesc("Left:0");
    }));
    EXPECT_EQ(Text(*view, View::kSelectPrice), "90 gold");
    EXPECT_EQ(Text(*view, View::kSelectTitle), "Offer 3");
    EXPECT_EQ(LimitButton(*view), QXUITriggerState::ShowButDisable);
}

TEST_F(FreeBuyShopTest, TheAwardPopupClosingClosesTheScreenAndTheGotoTextShows) {
    auto view = OpenView();
    ASSERT_TRUE(view);
    // Until the first answer both panels are hidden, so the player sees neither an empty shelf nor
    // an empty choice.
    EXPECT_FALSE(Shown(*view, View::kShelfPanel));
    EXPECT_FALSE(Shown(*view, View::kSelectPanel));
    EXPECT_TRUE(Shown(*view, View::kWakeShown));
    EXPECT_FALSE(Shown(*view, View::kWakeHidden));
    view->HandleGotoMsg("[b]Today[/b]");
    EXPECT_EQ(Text(*view, View::kGotoText), "[b]Today[/b]");
    // The screen listens for this event from its opening on and closes without a press or a gift
    // chosen. The event carries no data.
    GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_REWARD_ANI_VIEWER, nullptr);
    Frames(4);
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
}

}  // namespace
}  // namespace qx::features::shop::test
