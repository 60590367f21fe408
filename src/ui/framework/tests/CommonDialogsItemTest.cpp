// The item-use dialog from its content template, queued through the dialog queue, mounted by the
// real dialog host, its cells from the item-cell template, its request as NetMgr is handed it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bundles/AssetBundle.h"
#include "data/ConstDict.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "protocol/QX8_AlmightyRequest.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "ui/framework/CommonDialogsItem.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using ResourcePtr = std::shared_ptr<msg::QX8_ResourceResponse>;

using uitest::ContentTemplate;

// Opens the item-use dialog and the item description tip through the dialog queue and checks their
// texts, cells, request and closing. SetUp registers components and services, writes the scene
// rows, hands the templates to the loader and then opens a plain screen for the dialogs to stand
// on. Shown and Tip queue a dialog and step frames until the host has mounted it and the queue has
// finished popping. The monitor sits on NetMgr and notes matching requests as text, which the
// tests compare after a simulated touch.
struct SentUses : IMonitor {
    std::vector<std::string> sent;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto r = std::dynamic_pointer_cast<msg::QX8_AlmightyRequest>(rw.request);
        if (!r || rw.requestType != AlmightyDialogView::AlmightyRequestType) return false;
        sent.push_back(std::to_string(r->get_ReqType()) + " " +
                       std::to_string(r->get_General_id()) + " " +
                       std::to_string(r->get_UseType()));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// An empty expand string leaves the field unset. On a cost the string carries the amount owned, so
// "5" with a num of 3 is shown as 5/3.
ResourcePtr Resource(int32_t id, int32_t num, std::string expand = {}) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(0));
    r->set_Resource_id(id);
    r->set_Num(num);
    if (!expand.empty()) r->set_ExpandStr(expand);
    return r;
}

constexpr int32_t kBelow = 500;

class CommonDialogsItemTest : public SceneFixture {
  protected:
    testing::StateFakes state;
    std::shared_ptr<SentUses> requests = std::make_shared<SentUses>();

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        RegistGotoServices();
        FixedVersions::Install();
        // The dictionary and the monitor go into singletons, so TearDown takes both out again;
        // otherwise they would reach into the next test.
        ConstDict::Instance().data = std::make_shared<msg::ConstStringDict>(std::string("1"));
        NetMgr::Instance().Regist(requests);
        rows.push_back(MakeRow(
            {.id = DialogMgr::HostSceneId, .level = 90, .priority = DialogMgr::OpeningPriority}));
        rows.push_back(MakeRow({.id = kBelow, .priority = 50}));
        // The rows have to be written, and the templates below added, before Open asks for the
        // screen.
        WriteRows();
        loader->Add(DialogMgr::HostSceneId, ContentTemplate(DialogMgr::HostSceneId));
        loader->Add(kBelow, ScreenJson());
        loader->Add(AlmightyDialogView::ComponentId,
                    ContentTemplate(AlmightyDialogView::ComponentId));
        loader->Add(ItemData6::TemplateId, ContentTemplate(ItemData6::TemplateId));
        // With its priority of 50 this screen does not hold back the dialogs that the tests queue
        // over it.
        Open(kBelow);
    }
    void TearDown() override {
        NetMgr::Instance().Unregist(requests);
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }
    engine::Ref<AlmightyDialogView> Shown(std::shared_ptr<msg::QX8_AlmightyResponse> record) {
        AlmightyDialogView::Open(std::move(record));
        engine::Ref<AlmightyDialogView> view;
        // Waits until the host holds a view of the wanted type; another dialog casts to null and
        // the wait goes on. If the limit runs out the returned Ref is empty, so callers assert it
        // before use.
        testing::StepUntil(
            [&] {
                auto host = Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
                if (host && host->dialogView)
                    view = engine::Ref<AlmightyDialogView>(
                        dynamic_cast<AlmightyDialogView*>(host->dialogView.Get()));
                return static_cast<bool>(view) && !DialogMgr::Instance().IsPoping();
            },
            40, kFrame);
        Frames(4);  // the cells arrive
        return view;
    }
    // The cells under the rows of a list, in row order, with the row's text.
    static std::vector<std::pair<engine::Ref<ItemData6>, std::string>> Rows(
        AlmightyDialogView& view, int32_t list) {
        std::vector<std::pair<engine::Ref<ItemData6>, std::string>> out;
        auto parent = view.RefData()->GetEngineElementTransform(list);
        for (int i = 0; i < parent->childCount(); ++i) {
            auto& row = parent->GetChild(i)->gameObject();
            // Inactive children and children without a table do not count as rows, so the size
            // checks see just the rows on display.
            if (!row.activeSelf()) continue;
            auto table = row.GetComponent<QXRefData>();
            if (!table) continue;
            // The cell is empty when none has arrived under the row, which is why the tests assert
            // it before reading. The text comes from element 2 of the row's own table, not from
            // the cell.
            out.emplace_back(row.GetComponentInChildren<ItemData6>(), Ext::GetText(*table, 2));
        }
        return out;
    }
    // The dialog counts as closed once its host has left the screen stack; a false result means
    // the limit ran out first.
    bool WaitClosed() {
        return testing::StepUntil([] { return !Stack().Contain(DialogMgr::HostSceneId); }, 40,
                                  kFrame);
    }
};

TEST_F(CommonDialogsItemTest, ShowsWhatAUseGivesAndTakes) {
    auto record = std::make_shared<msg::QX8_AlmightyResponse>(static_cast<int8_t>(1));
    record->set_Name("Sealed chest");
    auto gains = std::make_shared<std::vector<ResourcePtr>>(
        std::vector<ResourcePtr>{Resource(11, 1), Resource(12, 4)});
    auto costs = std::make_shared<std::vector<ResourcePtr>>();
    // Every cost needs 3, and the amounts owned run from 5 to 9 until the last one is overwritten
    // with a word.
    for (int i = 0; i < 5; ++i) costs->push_back(Resource(20 + i, 3, std::to_string(i + 5)));
    (*costs)[4]->set_ExpandStr("lots");
    record->set_ResourceList(gains);
    record->set_UseResourceList(costs);
    auto view = Shown(record);
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    EXPECT_EQ(Ext::GetText(t, AlmightyDialogView::kName), "Sealed chest");
    auto body = t.GetEngineElement<widgets::Widget>(AlmightyDialogView::kBody, false);
    // Five costs outnumber two gains, so the width is 300 + 5 * 65 = 625.
    EXPECT_EQ(body->width(), 300 + 325) << "65 per entry of the longer list";
    auto box = body->gameObject().GetComponent<widgets::BoxCollider>();
    // The collider has to follow the body's new width, or the touch area and the drawn dialog
    // would differ.
    EXPECT_EQ(box->size.x, 625);
    EXPECT_EQ(box->size.y, 570);

    const auto gainRows = Rows(*view, AlmightyDialogView::kGains);
    ASSERT_EQ(gainRows.size(), 2u);
    for (size_t i = 0; i < gainRows.size(); ++i) {
        ASSERT_TRUE(gainRows[i].first) << i;
        // Shared pointers compare by identity, so the cell must hold the very record from the list
        // and not an equal copy.
        EXPECT_EQ(gainRows[i].first->Response(), (*gains)[i]);
        for (int32_t part : {4, 5, 6, 7, 9, 15, 16, 23})
            EXPECT_FALSE(gainRows[i].first->IsVisiable(part)) << part;
        // A gain cell keeps part 8 on display without text, whereas a cost cell below hides it and
        // leaves the counts to the row.
        EXPECT_TRUE(gainRows[i].first->IsVisiable(8));
        EXPECT_EQ(Ext::GetText(*gainRows[i].first->RefData(), 8), "")
            << "the have/need text moved to the row";
    }
    const auto costRows = Rows(*view, AlmightyDialogView::kCosts);
    ASSERT_EQ(costRows.size(), 5u);
    // Owned over needed for each cost in list order. The last amount is not a number and is shown
    // as 0.
    const std::vector<std::string> texts = {"[00ff00]5/3[-]", "[00ff00]6/3[-]", "[00ff00]7/3[-]",
                                            "[00ff00]8/3[-]", "[00ff00]0/3[-]"};
    for (size_t i = 0; i < costRows.size(); ++i) {
        ASSERT_TRUE(costRows[i].first) << i;
        EXPECT_EQ(costRows[i].first->Response(), (*costs)[i]);
        for (int32_t part : {4, 5, 6, 7, 8, 9, 11, 15, 16})
            EXPECT_FALSE(costRows[i].first->IsVisiable(part)) << part;
        EXPECT_EQ(costRows[i].second, texts[i]);
    }
}

TEST_F(CommonDialogsItemTest, UseSendsTheRequestAndCloses) {
    auto record = std::make_shared<msg::QX8_AlmightyResponse>(static_cast<int8_t>(1));
    // Neither a name nor a resource list is set, so this also proves that the dialog opens without
    // them and shows an empty name.
    record->set_General_id(4401);
    record->set_UseType(3);
    auto view = Shown(record);
    ASSERT_TRUE(view);
    EXPECT_EQ(Ext::GetText(*view->RefData(), AlmightyDialogView::kName), "");
    // The code goes straight to the view, and the frames after it leave time for a wrong request
    // or closing to show up.
    view->OnFunction(7);
    Frames(5);
    EXPECT_TRUE(requests->sent.empty()) << "other codes do nothing";
    EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId));
    ASSERT_TRUE(SimulatedInput::Click("#3100"));
    // Request type 0, followed by the general id and the use type that were set on the record.
    EXPECT_EQ(requests->sent, std::vector<std::string>{"0 4401 3"});
    ASSERT_TRUE(WaitClosed());
}

// A description panel: name, cell mount, count and description.
constexpr const char* kPanel = R"({"name": "Panel", "layer": 5, "components": [
  {"type": "QXRefData", "fields": {"elements": [
    {"id": 1, "elementType": 200, "uObj": {"$ref": "name"}},
    {"id": 2, "elementType": 200, "uObj": {"$ref": "mount"}},
    {"id": 4, "elementType": 200, "uObj": {"$ref": "desc"}}]}},
  {"type": "ItemDescription"}],
  "children": [
    {"name": "Name", "components": [{"type": "Label", "id": "name", "fields": {"width": 200, "height": 30}}]},
    {"name": "Mount", "id": "mount"},
    {"name": "Desc", "components": [{"type": "Label", "id": "desc", "fields": {"width": 200, "height": 30}}]}]})";

class ItemDescriptionTipTest : public CommonDialogsItemTest {
  protected:
    void SetUp() override {
        CommonDialogsItemTest::SetUp();
        // The panel's own template is left out here: one test depends on its absence, and the
        // other two add the one they need.
        loader->Add(ItemDescriptionTip::ComponentId,
                    ContentTemplate(ItemDescriptionTip::ComponentId));
    }
    engine::Ref<ItemDescriptionTip> Tip(const ResourcePtr& resource) {
        DialogMgr::Instance().SetItemData(resource, ItemDescriptionTip::ComponentId, 0);
        engine::Ref<ItemDescriptionTip> tip;
        // The same wait as in Shown, for a tip that is queued by its component id. The Ref also
        // turns false once the view has been destroyed, which the last test uses.
        testing::StepUntil(
            [&] {
                auto host = Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
                if (host && host->dialogView)
                    tip = engine::Ref<ItemDescriptionTip>(
                        dynamic_cast<ItemDescriptionTip*>(host->dialogView.Get()));
                return static_cast<bool>(tip) && !DialogMgr::Instance().IsPoping();
            },
            40, kFrame);
        Frames(4);
        return tip;
    }
};

TEST_F(ItemDescriptionTipTest, ThePanelDescribesTheItemAndItsCloseEndsTheTip) {
    // The panel has to be with the loader before the tip is opened, since mounting the tip brings
    // the panel in.
    loader->Add(ItemDescriptionTip::PanelTemplateId, kPanel);
    auto resource = Resource(31, 2);
    auto tip = Tip(resource);
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->itemDescription);
    EXPECT_EQ(tip->itemDescription->transform().parent(), &tip->transform());
    auto cell = tip->itemDescription->gameObject().GetComponentInChildren<ItemData6>();
    ASSERT_TRUE(cell) << "the panel was given the record";
    EXPECT_EQ(cell->Response(), resource);
    // This panel has no button, so the test calls Close directly. The tip must let go of the panel
    // at once, while the host needs further frames to leave the stack.
    tip->itemDescription->Close();
    EXPECT_FALSE(tip->itemDescription);
    ASSERT_TRUE(WaitClosed());
}

TEST_F(ItemDescriptionTipTest, WithoutItsPanelTheTipStaysOpenAndEmpty) {
    auto tip = Tip(Resource(31, 2));
    ASSERT_TRUE(tip);
    // A panel that arrived late would show up within these frames, so its absence is not just a
    // matter of timing.
    Frames(5);
    EXPECT_FALSE(tip->itemDescription);
    EXPECT_TRUE(Stack().Contain(DialogMgr::HostSceneId));
}

// The panel the client ships: its template and bundle in the built content.
TEST_F(ItemDescriptionTipTest, TheShippedPanelDescribesTheItemAndItsCloseButtonEndsTheTip) {
    // The bundle's file name is the resource id worked out from the template id and the UI
    // component type, with the ending .bytes.
    auto bundle = bundles::AssetBundle::LoadFromFile(
        (std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" /
         std::to_string(
             QXLOp::GetResId(ItemDescriptionTip::PanelTemplateId, QXLResType::TemplateUIComponent)))
            .string() +
        ".bytes");
    ASSERT_TRUE(bundle) << "the panel travels in its own bundle";
    auto built = bundle->LoadAsset<engine::GameObject>("main");
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->GetComponent<ItemDescription>());
    // The bundle above is only opened to see that the panel is in it; the tip gets its panel from
    // the loader, as in the other tests.
    loader->Add(ItemDescriptionTip::PanelTemplateId,
                ContentTemplate(ItemDescriptionTip::PanelTemplateId));
    auto resource = Resource(31, 2);
    resource->set_Resource("Iron ore");
    auto tip = Tip(resource);
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->itemDescription) << log->All();
    auto cell = tip->itemDescription->gameObject().GetComponentInChildren<ItemData6>();
    ASSERT_TRUE(cell) << "the cell sits under the panel's mount";
    EXPECT_EQ(cell->Response(), resource);
    auto table = tip->itemDescription->RefData();
    EXPECT_EQ(Ext::GetText(*table, ItemDescription::kName), cell->ItemName());
    // Being somewhere under the panel is not enough: the cell's direct parent has to be the mount
    // named in the panel's table.
    EXPECT_EQ(cell->transform().parent(),
              table->GetEngineElementTransform(ItemDescription::kCellParent).Get());
    Frames(10);  // the opening animation
    // The button goes with the panel, so the touch reports no receiver left; only a block counts.
    EXPECT_EQ(SimulatedInput::Click("#20").blockedBy, "");
    ASSERT_TRUE(WaitClosed()) << "the panel's close animation ends the tip";
    // The tip goes together with its host, so the Ref held here must have become false.
    EXPECT_FALSE(tip);
}

}  // namespace
}  // namespace qx
