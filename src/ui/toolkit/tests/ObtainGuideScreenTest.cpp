// The obtain guide as the client opens it: screen 68001 and its group cells from the content's
// templates over the real screen stack, the find request out, the answer in through the response
// table, and the way back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/GameCache.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/Wrappers.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"

namespace qx {
namespace {

using namespace scenetest;
using X = QXRefDataExtension;

// Keeps the find requests handed to NetMgr as "type id" strings, so a test can compare both fields
// and the number of sends in one check. An item with id 700 reads "0 700".
struct SentFinds : IMonitor {
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        // A request of another kind fails the cast and leaves no entry.
        if (auto r = std::dynamic_pointer_cast<msg::QX8_FindRequest>(rw.request))
            sent.push_back(std::to_string(r->get_ReqType()) + " " + std::to_string(r->get_Id()));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// Opens the guide through the scene stack rather than building a view by hand. The fixture
// supplies the screen's row, its content templates, the texts and a request monitor; the tests
// then find the live view with Screen().
class ObtainGuideScreenTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        ResponseParseHelper::Instance();
        // The row ties response code 316 to the guide's screen. The first test delivers its answer
        // under the same code, so the two numbers must stay equal. The row has to be in the list
        // before WriteRows().
        auto row = MakeRow({.id = FindView::FindSceneId, .level = 60});
        row->set_ResponseTypes(std::make_shared<std::vector<int16_t>>(std::vector<int16_t>{316}));
        rows.push_back(row);
        WriteRows();
        // The group template is loaded beside the screen's own, because the answer's groups are
        // shown in cells made from it.
        for (int32_t id : {FindView::FindSceneId, FindView::GroupTemplate})
            loader->Add(id, consumabletest::ContentTemplate(id));
        consumabletest::Constants constants;
        // With this format, a bag count of 12 and a need of 4 read "12/4".
        constants.texts = {{1005, "{0}/{1}"}, {8004, "{0}/{1}"}, {8005, "{0}/{1}"}};
        constants.Install();
        NetMgr::Instance().Regist(sent_);
    }
    void TearDown() override {
        NetMgr::Instance().Unregist(sent_);
        // The target is a static that outlives the screen, so a test that stops halfway would
        // otherwise hand its item to the next one.
        GameCache::findTarget = nullptr;
        SceneFixture::TearDown();
    }
    // Returns an empty Ref while no guide exists, which lets the StepUntil conditions poll it
    // before the screen opens and after it closes.
    engine::Ref<FindView> Screen() {
        auto all = engine::FindObjectsOfType<FindView>(false);
        return all.empty() ? engine::Ref<FindView>{} : all.front();
    }

    testing::StateFakes state_;
    std::shared_ptr<SentFinds> sent_ = std::make_shared<SentFinds>();
};

// Follows one visit from start to end: open, one request, answer shown in groups, target cleared,
// screen gone and bag listener released.
TEST_F(ObtainGuideScreenTest, OpensAsksListsTheAnswerAndClearsTheTargetOnTheWayBack) {
    auto item = consumabletest::Item(700, 1);
    FindView::OpenFindView(item, 3);
    ASSERT_TRUE(
        ::qx::testing::StepUntil([&] { return Screen() && Screen()->itemId == 700; }, 30, kFrame));
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"0 700"}));
    EXPECT_EQ(GameCache::findTarget, item);

    auto answer = std::make_shared<msg::QX8_FindAllResponse>();
    auto finds = std::make_shared<std::vector<std::shared_ptr<msg::QX8_FindResponse>>>();
    // Types 3, 1, 3 must give two groups, not three: the first holds both sources of type 3, the
    // second the one of type 1.
    for (int16_t type : {3, 1, 3}) {
        auto f = std::make_shared<msg::QX8_FindResponse>(type);
        f->set_Title("kind " + std::to_string(type));
        // The bracket splits this name in the view: "Shop" goes to label 1 and "Daily" to label 6.
        f->set_FindName("Shop(Daily)");
        f->set_MaxNum(5);
        f->set_Num(2);
        finds->push_back(f);
    }
    answer->set_Finds(finds);
    // The answer goes in through the parser instead of being set on the view, so the route from
    // code 316 to the screen is tested too.
    ResponseParseHelper::Instance().OnParse(*NetPoolHelper::CreateResponse(316, answer));
    Frames(3);
    auto screen = Screen();
    ASSERT_EQ(screen->items.size(), 2u);
    auto group = screen->items[0]->RefData();
    EXPECT_EQ(X::GetText(*group, 1), "kind 3");
    // Sources sit in elements 20 to 23 of a group, so 21 is the second one of type 3, the last
    // entry of the answer.
    auto source = group->GetEngineElement<FindItemView>(21)->RefData();
    EXPECT_EQ(X::GetText(*source, 1), "Shop");
    EXPECT_EQ(X::GetText(*source, 6), "Daily");
    EXPECT_EQ(X::GetText(*source, 4), "2/5");

    // The target has to be empty as soon as OnBack() returns. The screen itself may take some
    // frames to go, hence the wait that follows.
    screen->OnBack();
    EXPECT_EQ(GameCache::findTarget, nullptr);
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return !Screen(); }, 30, kFrame));
    // A listener left behind would still be counted here after the view is gone.
    EXPECT_EQ(state_.bag->ListenerCount(700), 0u);
}

// Checks which resource the guide is opened on for a general: the very object held by the owned
// record, or a new one whose id is the general's id less 90000.
TEST_F(ObtainGuideScreenTest, AGeneralOpensOnItsOwnSoulRecordWhenOwnedElseOnABuiltOne) {
    // The general mirror as the client serves it.
    ui::RegisterGeneralStateService();
    auto soul = consumabletest::Item(70010, 30);
    auto owned = std::make_shared<msg::QX8_GeneralResponse>();
    owned->set_General_id(160010);
    owned->set_State(1);
    owned->set_ItemResource(soul);
    auto bare = std::make_shared<msg::QX8_GeneralResponse>();  // owned, no item resource
    bare->set_General_id(160011);
    bare->set_State(1);
    GeneralMgr::Instance().Init(
        std::make_shared<GeneralMgr::RecordList>(GeneralMgr::RecordList{owned, bare}));
    struct Case {
        const char* name;
        int32_t generalId;
        int32_t itemId;
        bool ownRecord;  // the guide shows the general record's own resource
    };
    // Subtracting 90000 gives 70011 and 70012 for the last two cases. An owned general without a
    // resource is thus treated like one that is not owned.
    const Case cases[] = {
        {"owned", 160010, 70010, true},
        {"owned without a resource", 160011, 160011 - 90000, false},
        {"not owned", 160012, 160012 - 90000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the size check below proves exactly one request per opening.
        sent_->sent.clear();
        FindView::OpenFindGeneral(c.generalId);
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] { return Screen() && Screen()->itemId == c.itemId; }, 30, kFrame));
        ASSERT_TRUE(GameCache::findTarget);
        // Compares pointers, not contents: a copy of the soul item with equal fields would fail
        // the first case.
        EXPECT_EQ(GameCache::findTarget == soul, c.ownRecord);
        EXPECT_EQ(GameCache::findTarget->get_Resource_id(), c.itemId);
        ASSERT_EQ(sent_->sent.size(), 1u);
        EXPECT_EQ(sent_->sent[0], std::to_string(GameCache::findTarget->get_Type()) + " " +
                                      std::to_string(c.itemId));
        // The screen must be gone before the next case, or Screen() could still return this one.
        Screen()->OnBack();
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return !Screen(); }, 30, kFrame));
    }
}

// Uses a long description and a need so that name, description and amounts are all filled when the
// layout is checked.
TEST_F(ObtainGuideScreenTest, TheLookedUpItemsNameDescriptionAndNeedLieApart) {
    auto item = consumabletest::Item(700, 1);
    item->get_ItemDetail()->set_GoodsName("War Banner");
    item->get_ItemDetail()->set_Description("A banner that rallies the troops.");
    item->get_ItemDetail()->set_RequiredLevel(1);
    // The bag holds 12 and the caller asks for 4, which gives the "12/4" expected in label 8.
    state_.bag->Set(700, 12);
    FindView::OpenFindView(item, 4);
    ASSERT_TRUE(
        ::qx::testing::StepUntil([&] { return Screen() && Screen()->itemId == 700; }, 30, kFrame));
    Frames(2);
    auto cell = Screen()->RefData()->GetEngineElement<ItemData6>(FindView::CellElement, false);
    ASSERT_TRUE(cell);
    auto cellTable = cell->RefData();
    EXPECT_EQ(X::GetText(*cellTable, 1), "War Banner");
    EXPECT_EQ(X::GetText(*cellTable, 8), "12/4");
    // An empty list means no fault was found; comparing with a list rather than a count prints the
    // faults when it fails.
    EXPECT_EQ(layouttest::LayoutFaults(Screen()->gameObject()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx
