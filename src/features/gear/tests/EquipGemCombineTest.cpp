// The gem combine screen over the dev world: the bag's gems best level first, a stack too small
// to pick, the picked stack's inputs, result and cost, one combination and combine-all against
// the money, and the rows following the bag's events.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/gear/equipment/EquipGemCombineView.h"
#include "features/gear/tests/EquipPageFixture.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::gear::test {
namespace {

// Checks the arithmetic alone, without a screen. A combination takes three gems and costs one unit
// price; the shortfall is what the money lacks for combining the whole stack, even though the
// returned count and cost are already lowered to what can be paid.
TEST(GemCombineAllTest, CombinationsAreLoweredUntilTheMoneyPays) {
    struct Case {
        int64_t stack, unit, money;
        GemCombineAll want;
    };
    // Ten gems allow three combinations costing 300. With 299 the money pays for two: 6 gems, cost
    // 200, shortfall 1. With 150 it pays for one and lacks 150. A unit price of 0 must not be
    // divided by and leaves the stack as the sole limit, so 7 gems give two combinations. A
    // negative stack counts as none. The last case needs 64 bits, as both its gem count and its
    // cost exceed the 32-bit range.
    for (const auto& c : {
             Case{10, 100, 350, {3, 9, 300, 0}},
             Case{10, 100, 150, {1, 3, 100, 150}},
             Case{10, 100, 0, {0, 0, 0, 300}},
             Case{10, 100, 299, {2, 6, 200, 1}},
             Case{2, 100, 1000, {0, 0, 0, 0}},
             Case{7, 0, 0, {2, 6, 0, 0}},
             Case{-4, 100, 1000, {0, 0, 0, 0}},
             Case{3'000'000'000LL,
                  1000,
                  5'000'000'000'000LL,
                  {1'000'000'000, 3'000'000'000LL, 1'000'000'000'000LL, 0}},
         }) {
        const auto got = CombineAll(c.stack, c.unit, c.money);
        EXPECT_EQ(got.combinations, c.want.combinations) << c.stack << " at " << c.money;
        EXPECT_EQ(got.count, c.want.count) << c.stack << " at " << c.money;
        EXPECT_EQ(got.cost, c.want.cost) << c.stack << " at " << c.money;
        EXPECT_EQ(got.shortfall, c.want.shortfall) << c.stack << " at " << c.money;
    }
}

class EquipGemCombineTest : public EquipPageTest {
  protected:
    void SetUp() override {
        EquipPageTest::SetUp();
        loader->Add(EquipGemCombineView::SceneId,
                    uitest::ContentTemplate(EquipGemCombineView::SceneId));
        // Starts each test from the same known balance, since the outcome of combine-all depends
        // on the money.
        SetMoney(devserver::GearWorld::kStartMoney);
    }
    // The player state is a singleton that outlives the fixture, so without the clearing a balance
    // set by one test would carry over into the next.
    void TearDown() override {
        EquipPageTest::TearDown();
        PlayerMgr::Instance().Clear(false);
    }
    // Changes the money by way of an attribute list answer, the client's own route, and not by
    // writing the player state directly. The value is narrowed to 32 bits, so amounts have to fit
    // that range.
    static void SetMoney(int64_t value) {
        auto money = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            devserver::GearWorld::kMoneyAttribute);
        money->set_Attribute_value(static_cast<int32_t>(value));
        Answer(
            msg::UpdatePLayerAttributeListResponse(
                std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                    std::vector{money})),
            kAttributeList);
    }
    // Loading is asynchronous: the callback fills in the screen while the loop steps, and four
    // more frames let it settle. The result is null if the screen has not arrived when the loop
    // gives up, so callers assert it before use.
    engine::Ref<EquipGemCombineView> Open() {
        engine::Ref<EquipGemCombineView> got;
        Stack().LoadAsync<EquipGemCombineView>(
            EquipGemCombineView::SceneId, [&got](engine::Ref<EquipGemCombineView> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(4);
        return got;
    }
    // The rows as the grid lays them out, top first, as "instance:count".
    static std::vector<std::string> Rows(EquipGemCombineView& view) {
        std::vector<std::pair<float, std::string>> rows;
        auto grid = view.RefData()->GetEngineElementTransform(EquipGemCombineView::kGrid);
        for (const auto& child : grid->children()) {
            auto row = child->gameObject().GetComponent<GemItem>();
            // The grid may have children that are not gem rows, are switched off or have no gem
            // bound; counting them would report rows the player does not see.
            if (!row || !row->gameObject().activeSelf() || !row->GemData) continue;
            // Local y grows upwards, so it is negated to make the topmost row sort first: rows at
            // 0 and -80 get the keys 0 and 80.
            rows.emplace_back(-child->localPosition().y,
                              std::to_string(row->GemData->get_Instance_id()) + ":" +
                                  Ext::GetText(*row->RefData(), GemItem::kCount));
        }
        // A stable sort keeps rows at equal height in child order, so the result stays the same
        // from run to run.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        for (auto& [y, text] : rows) out.push_back(text);
        return out;
    }
    // Gives an empty reference when no row holds the instance. Tests that press the result
    // directly rely on the stack being listed at that moment.
    static engine::Ref<GemItem> RowOf(EquipGemCombineView& view, int32_t instance) {
        for (auto& row : view.gemItems)
            if (row && row->GemData && row->GemData->get_Instance_id() == instance) return row;
        return {};
    }
    static QXUITriggerState AllState(EquipGemCombineView& view) {
        return view.RefData()
            ->GetEngineElement<QXUIEventTrigger>(EquipGemCombineView::kAllTrigger)
            ->State();
    }
};

TEST_F(EquipGemCombineTest, APickedStackShowsItsInputsResultAndCostAndCombinesOnce) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    Sent();
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"5202:2", "5201:6"})) << "higher level first";
    // Combine-all stays visible but disabled until a stack is picked.
    EXPECT_EQ(AllState(*view), QXUITriggerState::ShowButDisable);

    // Two gems cannot combine: the tip, for a moment, and no selection.
    RowOf(*view, 5202)->OnFunction();
    EXPECT_TRUE(Ext::GetVisiable(table, EquipGemCombineView::kTooFew));
    EXPECT_FALSE(view->currentSelect);
    // Steps two seconds of game time, enough for the tip to go away by itself.
    Frames(static_cast<int>(2.0f / scenetest::kFrame));
    EXPECT_FALSE(Ext::GetVisiable(table, EquipGemCombineView::kTooFew));

    RowOf(*view, 5201)->OnFunction();
    ASSERT_TRUE(view->currentSelect);
    // All the input cells show the picked gem itself, while the result cell shows the next level.
    for (int32_t id : EquipGemCombineView::kInputs) {
        auto cell = table.ProbeEngineElement<GemItem>(id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(Ext::GetText(*cell->RefData(), GemItem::kName), "[ffffff]Ruby");
        EXPECT_EQ(Ext::GetText(*cell->RefData(), GemItem::kFirstLine), "Attack +12");
    }
    auto result = table.ProbeEngineElement<GemItem>(EquipGemCombineView::kResult)->RefData();
    EXPECT_EQ(Ext::GetText(*result, GemItem::kName), "[5ee36a]Ruby II");
    EXPECT_EQ(Ext::GetText(*result, GemItem::kFirstLine), "Attack +30");
    // This is the price of a single combination, not of the two that six gems would allow.
    EXPECT_EQ(Ext::GetText(table, EquipGemCombineView::kCost), "100");
    EXPECT_EQ(AllState(*view), QXUITriggerState::Normal);

    view->OnFunction(EquipGemCombineView::kOne);
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{4}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 5201);
    EXPECT_EQ(sent[0]->get_Id(), 41001);
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    // The combination took three of the six level one gems and added one to the stack of two
    // above, so both stacks now count 3.
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"5202:3", "5201:3"}));
    EXPECT_FALSE(view->currentSelect) << "a bag event clears the selection";
    EXPECT_EQ(AllState(*view), QXUITriggerState::ShowButDisable);
}

TEST_F(EquipGemCombineTest, CombineAllSendsOnlyWhatTheMoneyPaysAndAnEmptiedStackLeaves) {
    auto view = Open();
    ASSERT_TRUE(view);
    Sent();
    // No money: the confirmation offers no gem for no money, and nothing goes unconfirmed.
    SetMoney(0);
    RowOf(*view, 5201)->OnFunction();
    // The dialog queue is shared and may already hold entries, so the test compares against the
    // count before the press.
    const size_t queued = DialogMgr::Instance().Items().size();
    view->OnFunction(EquipGemCombineView::kAll);
    ASSERT_EQ(DialogMgr::Instance().Items().size(), queued + 1);
    // With no money the combinations are lowered to zero, so the text names 0 gems and a cost of 0
    // although the stack holds six.
    EXPECT_NE(DialogMgr::Instance().Items().back()->ToString().find(TryFormat(
                  ConstDict::Instance().Get(EquipGemCombineView::kConfirmText), 0, "Ruby", 0)),
              std::string::npos)
        << DialogMgr::Instance().Items().back()->ToString();
    Frames(3);
    EXPECT_TRUE(EquipRequests().empty());
    // With money the confirmation waits for the player; confirmed, kind 11 goes.
    SetMoney(devserver::GearWorld::kStartMoney);
    // The stack picked while there was no money is still selected, because a change of money is
    // not a bag event and does not clear the selection.
    view->OnFunction(EquipGemCombineView::kAll);
    Frames(3);
    EXPECT_TRUE(EquipRequests().empty()) << "the dialog asks first";
    // Calls the confirmation handler directly in place of a press on the dialog's button; the
    // request goes out here and not when combine-all was pressed.
    view->Affirm();
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{11}));
    EXPECT_EQ(sent[0]->get_Instance_id(), 5201);
    Serve(sent);
    EXPECT_TRUE(warnings.empty());
    // Six gems at three apiece make two, which join the two already there: 2 + 2 = 4. The used-up
    // stack loses its row and its bag entry, and the selection marker goes with it.
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"5202:4"})) << "six rubies made two";
    EXPECT_FALSE(EquipBagManager::Instance().Find(5201));
    EXPECT_FALSE(view->RefData()
                     ->GetEngineElementTransform(EquipGemCombineView::kMarker)
                     ->gameObject()
                     .activeSelf());
    // Buttons without a selection send nothing.
    view->OnFunction(EquipGemCombineView::kOne);
    view->OnFunction(EquipGemCombineView::kAll);
    EXPECT_TRUE(EquipRequests().empty());
}

// The screen's third button sends kind 16 with nothing picked, and a press reaches it.
TEST_F(EquipGemCombineTest, TheThirdButtonSendsKindSixteen) {
    auto view = Open();
    ASSERT_TRUE(view);
    Sent();
    (void)EquipRequests();
    // Goes through simulated input instead of calling OnFunction, so a widget lying over the
    // button makes the test fail and is named in the message.
    auto hit = widgets::SimulatedInput::Click("#gem-other");
    ASSERT_TRUE(hit) << hit.blockedBy;
    auto sent = EquipRequests();
    ASSERT_EQ(Kinds(sent), (std::vector<int>{16}));
    // Both ids stay 0 because this request refers to no stack.
    EXPECT_EQ(sent[0]->get_Instance_id(), 0);
    EXPECT_EQ(sent[0]->get_Id(), 0);
}

// A gem's attribute lines go to texts 3, 4 and on: a third takes text 5, the count's place, and
// the name keeps the content's own colour markup.
TEST_F(EquipGemCombineTest, AttributeLinesRunOnFromTextThree) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto row = RowOf(*view, 5201);
    ASSERT_TRUE(row && row->GemData && row->GemData->get_Detail());
    // The stack and its detail are both copied before being edited. The row shares its record with
    // others through pointers, so changing it in place could alter data outside this row.
    auto stack = std::make_shared<msg::QX8_WuQiBagResponse>(*row->GemData);
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>(*stack->get_Detail());
    using Map = std::remove_cvref_t<decltype(*detail->get_AttributeMap1())>;
    auto attrs = std::make_shared<Map>();
    (*attrs)[1] = 12;
    (*attrs)[2] = 7;
    (*attrs)[3] = 5;
    detail->set_AttributeMap1(attrs);
    detail->set_Name("[ff0000]Blood[-] Ruby");
    stack->set_Detail(detail);
    // Binding the row again is what writes the texts; changing the copied record alone shows
    // nothing.
    row->Init(stack);
    auto& t = *row->RefData();
    EXPECT_EQ(Ext::GetText(t, GemItem::kFirstLine), "Attack +12");
    EXPECT_NE(Ext::GetText(t, GemItem::kFirstLine + 1), "");
    EXPECT_EQ(Ext::GetText(t, GemItem::kCount), Ext::GetText(t, GemItem::kFirstLine + 2))
        << "the third line stands in text 5";
    // Texts kFirstLine + 2 and kCount are the same element, so the comparison above settles only
    // the numbering. This one proves that the attribute line, and not the stack size, is what
    // ended up there.
    EXPECT_NE(Ext::GetText(t, GemItem::kCount), std::to_string(stack->get_Num()));
    auto name = t.GetEngineElement<widgets::Label>(GemItem::kName, false);
    ASSERT_TRUE(name);
    // The processed text is the name as drawn, with the colour tags taken out.
    EXPECT_EQ(name->processedText(), "Blood Ruby");
}

TEST_F(EquipGemCombineTest, TheScreenFadesInAndItsCloseFadesItOutBeforeItGoes) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto back = view->gameObject().GetComponent<widgets::Widget>();
    ASSERT_TRUE(back);
    Frames(10);
    EXPECT_FLOAT_EQ(back->alpha(), 1.f) << "faded in";
    view->Close();
    // Closing again while the fade runs must neither restart it nor keep the screen from going.
    view->Close();
    Frames(1);
    EXPECT_TRUE(view->gameObject().activeSelf()) << "still fading out";
    // The first frame has already lowered the alpha while the object is still active, which tells
    // a fade apart from a screen that vanishes at once.
    EXPECT_LT(back->alpha(), 1.f);
    Frames(10);
    // The screen may have been destroyed or merely switched off by now; testing the reference
    // first accepts both and avoids reading a destroyed object.
    EXPECT_FALSE(view && view->gameObject().activeSelf()) << "gone at the end of its fade";
}

}  // namespace
}  // namespace qx::features::gear::test
