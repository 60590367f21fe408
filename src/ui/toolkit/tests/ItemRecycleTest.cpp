// The recycle list from its content template over the real screen stack, its cells from the
// item-cell template, its request as NetMgr is handed it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ItemRecycle.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {
namespace {

using namespace scenetest;
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using Record = std::shared_ptr<thrift::Record>;

using uitest::ContentTemplate;

struct SentRecycles : IMonitor {
    // One inner list of instance ids per request, in sending order.
    std::vector<std::vector<int32_t>> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto r = std::dynamic_pointer_cast<msg::QX8_ArtificeRequest>(rw.request);
        if (!r || rw.requestType != RecycleView::ArtificeRequestType) return false;
        // Checked inside the monitor, so every recycle request of a test is held to this operation
        // and to id 0, not only the ones whose lists are compared.
        EXPECT_EQ(r->get_ReqType(), RecycleView::kRecycleRequest);
        EXPECT_EQ(r->get_Id(), 0);
        // A request without a list is recorded as an empty one, so it still counts as sent and the
        // null pointer is not followed.
        sent.push_back(r->get_InstanceIdList() ? *r->get_InstanceIdList() : std::vector<int32_t>{});
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// A record's worth is number times price: the 2 pieces at 10 in SetUp count 20. The trait decides
// whether the left button picks it.
Record Weapon(int32_t instance, int8_t trait, int32_t num, int32_t price) {
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    detail->set_Trait(trait);
    detail->set_Price(price);
    detail->set_Name("piece");
    auto record = std::make_shared<msg::QX8_WuQiBagResponse>();
    record->set_Instance_id(instance);
    record->set_Num(num);
    record->set_Detail(detail);
    return record;
}

class ItemRecycleTest : public SceneFixture {
  protected:
    testing::StateFakes state;
    std::shared_ptr<SentRecycles> requests = std::make_shared<SentRecycles>();
    // Filled by the load callback, so it stays null until the screen has arrived.
    engine::Ref<RecycleView> view;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        FixedVersions::Install();
        auto dict = std::make_shared<msg::ConstStringDict>(std::string("1"));
        auto ints = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // The quality bound for the left button. With 3 here, trait 0 is picked and trait 4 is
        // not.
        ints->insert_or_assign(RecycleView::kPickQualityConst, 3);
        dict->set_I32Dicts(ints);
        ConstDict::Instance().data = dict;
        NetMgr::Instance().Regist(requests);
        rows.push_back(MakeRow({.id = RecycleView::SceneId, .priority = 50}));
        WriteRows();
        loader->Add(RecycleView::SceneId, ContentTemplate(RecycleView::SceneId));
        loader->Add(ItemData6::TemplateId, ContentTemplate(ItemData6::TemplateId));
        // The callback writes to a member and the screen arrives in a later frame, so the steps
        // below wait for it before anything touches the view.
        Stack().LoadAsync<RecycleView>(RecycleView::SceneId,
                                       [this](engine::Ref<RecycleView> v) { view = v; });
        testing::StepUntil([&] { return static_cast<bool>(view); }, 20, kFrame);
        Frames(2);
        ASSERT_TRUE(view);
        // Reset sets the total to 0 and empties the cells and the selection, so each test starts
        // from a known state whatever the template shows.
        view->Reset();
        // a: trait 0, worth 20; b: trait 2, worth 100; c: trait 4, worth 7; d: no weapon.
        auto other = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
        view->InitData({Weapon(1, 0, 2, 10), Weapon(2, 2, 1, 100), Weapon(3, 4, 1, 7), other});
        // The cells are made over several frames. Cell() indexes uItems, so all four must be there
        // before a test begins.
        testing::StepUntil([&] { return view->uItems.size() == 4; }, 20, kFrame);
    }
    void TearDown() override {
        NetMgr::Instance().Unregist(requests);
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }
    std::string Total() { return Ext::GetText(*view->RefData(), RecycleView::kTotal); }
    // Uses at(), so a missing cell throws instead of reading past the end.
    ItemData6& Cell(size_t i) { return *view->uItems.at(i); }
    // Lists the instance ids in the order the cells were selected, with -1 standing for a record
    // that is no weapon.
    std::vector<int32_t> Selected() {
        std::vector<int32_t> out;
        for (auto& [cell, mark] : view->selectMapping) {
            auto w = cell->GetResponse<msg::QX8_WuQiBagResponse>();
            out.push_back(w ? w->get_Instance_id() : -1);
        }
        return out;
    }
};

TEST_F(ItemRecycleTest, SelectingMarksTheCellAndCountsItsWorth) {
    ASSERT_EQ(view->uItems.size(), 4u);
    EXPECT_EQ(Total(), "0");
    EXPECT_FALSE(Cell(0).IsVisiable(12));
    // OnFunction toggles a cell: this call selects it and the second one further down takes it out
    // again.
    Cell(0).OnFunction();
    // Two pieces at a price of 10 each.
    EXPECT_EQ(Total(), "20");
    ASSERT_EQ(view->selectMapping.size(), 1u);
    // A copy of the reference, kept so that the mark can still be tested after its entry has left
    // selectMapping.
    auto mark = view->selectMapping[0].second;
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->transform().parent(), &Cell(0).transform());
    EXPECT_TRUE(mark->activeSelf());
    Cell(3).OnFunction();
    EXPECT_EQ(Total(), "20") << "a record that is no weapon counts nothing";
    Cell(3).OnFunction();
    Cell(0).OnFunction();
    EXPECT_EQ(Total(), "0");
    EXPECT_TRUE(view->selectMapping.empty());
    // An engine reference tests false once its object is destroyed, so this shows that the mark
    // itself is gone and not merely its entry in the mapping.
    EXPECT_FALSE(mark) << "the mark goes at once";

    // The total is kept as text and each worth is added to the number read from it. A text that is
    // no number is left alone, so selecting b does not show its 100.
    view->SetDynamicText("n/a");
    Cell(1).OnFunction();
    EXPECT_EQ(Total(), "n/a") << "a total that is no number stays";
    // An empty text counts as zero, so c gives 7. The 100 of b is not made up for, although b is
    // still selected.
    view->SetDynamicText("");
    Cell(2).OnFunction();
    EXPECT_EQ(Total(), "7");
    view->Reset();
    EXPECT_EQ(Total(), "0");
    EXPECT_TRUE(view->uItems.empty());
    EXPECT_TRUE(view->selectMapping.empty());
}

TEST_F(ItemRecycleTest, LeftPicksTheLowQualitiesAndRightRecyclesTheSelection) {
    view->OnFunction(static_cast<int32_t>(RecycleView::ButtonDir::Right));
    EXPECT_TRUE(requests->sent.empty()) << "nothing selected, nothing sent";
    // b is selected by hand first, which fixes the expected order: it stays at the front and a is
    // added after it.
    Cell(1).OnFunction();
    view->OnFunction(static_cast<int32_t>(RecycleView::ButtonDir::Left));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 1})) << "b stays, a joins, c and d do not";
    // 100 for b and 2 * 10 for a; b is not counted a second time by the left button.
    EXPECT_EQ(Total(), "120");
    view->OnFunction(static_cast<int32_t>(RecycleView::ButtonDir::Right));
    // The request carries the instance ids in selection order.
    EXPECT_EQ(requests->sent, (std::vector<std::vector<int32_t>>{{2, 1}}));
    // A code of 5 is ignored: the number of requests stays at one.
    view->OnFunction(5);
    EXPECT_EQ(requests->sent.size(), 1u);
}

}  // namespace
}  // namespace qx
