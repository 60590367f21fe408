// The award preview, the buy dialog and the item popup as the client opens them: their rows from
// the built scene table, their content templates on the real stack, and their buttons wired to
// the handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/PoolMgr.h"
#include "network/NetMgr.h"
#include "network/Wrappers.h"
#include "network/tests/TableFiles.h"
#include "protocol/BuyRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/items/BuyItemView.h"
#include "ui/toolkit/items/ItemViewer.h"
#include "ui/toolkit/items/ItemViewerSeams.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using namespace scenetest;
using X = QXRefDataExtension;

struct SentKinds : IMonitor {
    // The operation of each BuyRequest in sending order; requests of other classes are passed
    // over.
    std::vector<int> kinds;
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        if (auto r = std::dynamic_pointer_cast<msg::BuyRequest>(rw.request))
            kinds.push_back(r->get_ReqType());
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// Presses the click trigger of the named object below the screen, then lets the frames pass
// in which a pressed button stays locked.
void Press(engine::GameObject& screen, const std::string& name) {
    // The search includes inactive children, and the first trigger whose object has the name is
    // the one pressed.
    for (auto& t : screen.GetComponentsInChildren<QXUIEventTrigger>(true))
        if (t->gameObject().name() == name) {
            // Calls the trigger's handler directly, so this tests the wiring from button to
            // handler and not whether a touch would hit the button.
            t->_onClick();
            consumabletest::Frames(QXUIEventTrigger::kLockFrames + 1);
            return;
        }
    // Records a failure without ending the test, so the expectations after a missing button still
    // run and may fail as a result.
    ADD_FAILURE() << "no button " << name;
}

// Recruited generals whose one weapon slot needs `need` of an item.
struct NeedingGenerals : IItemViewerGenerals {
    std::vector<GeneralPtr> recruited;
    int32_t itemId = 0, need = 0;
    // Returns the record it stored, so a test can compare the cards with the very same pointers.
    GeneralPtr Add(int32_t id) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>();
        g->set_General_id(id);
        recruited.push_back(g);
        return g;
    }
    std::vector<GeneralPtr> GetGenerals() override { return recruited; }
    // The general's id is ignored: each one has a single weapon slot with the same item and need.
    std::optional<std::vector<WeaponDetailPtr>> WeaponSlots(int32_t) override {
        auto d = std::make_shared<msg::WeaponDetailResponse>();
        d->set_ItemId(itemId);
        d->set_ItemNum(need);
        return std::vector<WeaponDetailPtr>{d};
    }
    GeneralPtr GetGeneralResponse(int32_t) override { return nullptr; }
    void OpenGeneralView(GeneralPtr) override {}
};

// Runs the screens on the shipped configuration and templates instead of made-up rows. Since the
// tables, the services and the stack are shared, tests clean up what they add.
class ItemScreensContentTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        // The popup's strip holds the roster's icon card, which the generals feature serves.
        uitest::TestGeneralCard::Register();
        tables = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                            "thrift");
        // The manager is a singleton and may still hold rows from before, so it is emptied once
        // the built tables are in place.
        SceneTemplateManager::Instance().Unload();
        for (int32_t id : {AwardReview::ReviewSceneId, BuyItemView::BuySceneId,
                           ItemViewer::ViewerSceneId, ItemData6::TemplateId})
            loader->Add(id, consumabletest::ContentTemplate(id));
        // Award and price cells are ItemData6, so their pool is made here, under the template id
        // added to the loader just above.
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 20);
        consumabletest::Constants{}.Install();
        NetMgr::Instance().Regist(sent_);
    }
    void TearDown() override {
        NetMgr::Instance().Unregist(sent_);
        // The stack is cleared and frames are run while the base fixture is still up, so the
        // screens can finish closing before it goes.
        Stack().ClearAll();
        Frames();
        SceneFixture::TearDown();
    }
    template <class T>
    engine::Ref<T> Open(int32_t id) {
        // Set by the callback while the steps below run. It is still null if the screen does not
        // arrive in time, so callers assert it.
        engine::Ref<T> got;
        Stack().LoadAsync<T>(id, [&got](engine::Ref<T> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, kFrame);
        return got;
    }

    testing::StateFakes state_;
    std::shared_ptr<SentKinds> sent_ = std::make_shared<SentKinds>();
};

TEST_F(ItemScreensContentTest, EachScreenHasItsRow) {
    auto& table = SceneTemplateManager::Instance();
    for (int32_t id :
         {AwardReview::ReviewSceneId, BuyItemView::BuySceneId, ItemViewer::ViewerSceneId}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(table.Contains(id));
        // 0 in each row, checked against the built table because nothing in the fixture sets it.
        EXPECT_EQ(table.GetItem(id)->get_CacheInMemory(), 0);
    }
}

TEST_F(ItemScreensContentTest, TheAwardPreviewOpensSizedWithItsCells) {
    std::vector<AwardReview::ResourcePtr> awards;
    for (int i = 0; i < 3; ++i) awards.push_back(consumabletest::Currency(1, i + 1));
    // Review opens the screen itself and hands nothing back, so the view has to be looked up by
    // type.
    AwardReview::Review(awards, "Box");
    ASSERT_TRUE(::qx::testing::StepUntil(
        [&] {
            // Waits for the cells as well as for the view, because the view can be found before
            // its three cells are made.
            auto v = engine::FindObjectOfType<AwardReview>();
            return v && v->Cells().size() == 3;
        },
        40, kFrame))
        << log->All();
    auto view = engine::FindObjectOfType<AwardReview>();
    auto t = view->RefData();
    EXPECT_EQ(X::GetText(*t, AwardReview::TitleElement), "Box");
    auto back = t->GetEngineElement<widgets::Sprite>(AwardReview::BackElement);
    // Three awards fit on one line: the back is three award widths wide and one line high, both
    // measures taken from the template's own values.
    EXPECT_EQ(back->width(), 3 * t->GetElement<int32_t>(AwardReview::WidthPerAward));
    EXPECT_EQ(back->height(), t->GetElement<int32_t>(AwardReview::OneLineHeight));
}

TEST_F(ItemScreensContentTest, TheBuyDialogsButtonsReachItsHandler) {
    auto dialog = Open<BuyItemView>(BuyItemView::BuySceneId);
    ASSERT_TRUE(dialog) << log->All();
    // This cell is made by the test and lies outside the dialog, so closing the dialog would not
    // remove it; the last line destroys it.
    auto source = consumabletest::MakeCell();
    dialog->InitData(source, consumabletest::Item(700, 1));
    auto answer = std::make_shared<msg::QX8_BuyResponse>();
    answer->set_RespType(0);
    answer->set_ResourceResponseList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{
                consumabletest::Currency(2, 30)}));
    // The price answer is handed over directly in place of a network reply. Its single resource
    // becomes the single price item.
    dialog->SetQXThriftData(answer);
    ASSERT_EQ(dialog->priceItems.size(), 1u);
    Press(dialog->gameObject(), "More");
    // The count starts at 1, so More makes it 2 and Less brings it back.
    EXPECT_EQ(dialog->defaultCount, 2);
    Press(dialog->gameObject(), "Less");
    EXPECT_EQ(dialog->defaultCount, 1);
    Press(dialog->gameObject(), "Buy");
    // The whole list is compared: one price query and then one purchase. A repeated query or a
    // doubled purchase would fail here.
    EXPECT_EQ(sent_->kinds, (std::vector<int>{BuyItemView::PriceQuery, BuyItemView::Purchase}));
    engine::DestroyImmediate(engine::Ref<engine::Object>(&source->gameObject()));
}

TEST_F(ItemScreensContentTest, ThePopupsKeysReachItsHandler) {
    auto popup = Open<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup) << log->All();
    std::vector<int32_t> used;
    // The callback receives the number chosen at the moment of the press.
    popup->SetRightButton([&](int32_t n) { used.push_back(n); }, "Use", 0,
                          QXUITriggerState::Normal);
    // Starts at 1 with 3 as the upper limit. Three presses of More go to 2, then 3, and the last
    // changes nothing; Less then gives the 2 that Right hands over, and All jumps back to 3.
    popup->SetInputNum(1, 1, 3);
    for (int i = 0; i < 3; ++i) Press(popup->gameObject(), "More");
    EXPECT_EQ(popup->Num(), 3);
    Press(popup->gameObject(), "Less");
    Press(popup->gameObject(), "Right");
    EXPECT_EQ(used, (std::vector<int32_t>{2}));
    Press(popup->gameObject(), "All");
    EXPECT_EQ(popup->Num(), 3);
}

// The count field reads the chosen count, and the popup shades the whole stage behind its back
// so the bag under it recedes.
TEST_F(ItemScreensContentTest, ThePopupShowsItsCountOverAShadedStage) {
    auto popup = Open<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup) << log->All();
    popup->SetInputNum(2, 1, 5);
    Frames();
    // Looked up through the reference table, so this also checks that the template binds an input
    // field to the count element.
    auto field = popup->RefData()->GetEngineElement<widgets::Input>(ItemViewer::CountInput, false);
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->label) << "the count field has no label to show its text";
    EXPECT_EQ(field->label->text(), "2");
    Press(popup->gameObject(), "More");
    // The label follows the button as well as the first SetInputNum.
    EXPECT_EQ(field->label->text(), "3");

    bool shaded = false;
    // Any named sprite of at least 1280 by 720 will do as the shade, whatever it is called. A
    // sprite without a name does not count.
    for (auto& sprite : popup->gameObject().GetComponentsInChildren<widgets::Sprite>(false))
        shaded = shaded || (!sprite->spriteName().empty() && sprite->width() >= 1280 &&
                            sprite->height() >= 720);
    EXPECT_TRUE(shaded) << "nothing drawn covers the stage behind the popup";
}

// An item two generals' weapons need fills the popup's strip with their cards, each bound to its
// general and reading what the player owns of the item against what the weapon needs.
TEST_F(ItemScreensContentTest, TheStripShowsACardForEachGeneralWhoNeedsTheItem) {
    consumabletest::Constants c;
    // {0} takes the number owned and {1} the number needed, so 2 in the bag against a need of 5
    // reads "2/5".
    c.texts = {{ItemViewer::CountText, "{0}/{1}"}};
    c.Install();
    auto generals = std::make_shared<NeedingGenerals>();
    generals->itemId = 700;
    generals->need = 5;
    auto first = generals->Add(1001), second = generals->Add(1002);
    // Registered before the popup is opened, so the popup finds these generals when it looks for
    // those who need the item.
    QXServices::Instance().Regist<IItemViewerGenerals>(generals);
    state_.bag->Set(700, 2);

    auto popup = Open<ItemViewer>(ItemViewer::ViewerSceneId);
    ASSERT_TRUE(popup) << log->All();
    auto entry = std::make_shared<msg::QX8_BagResponse>();
    entry->set_ItemId(700);
    entry->set_Nums(2);
    popup->SetResponse(entry);
    // This call fills the strip; the frames after it give the cards time to be made.
    popup->GeneralEquipMaterial(entry);
    Frames(6);
    // The service registry outlives the test, so the entry is cleared as soon as the strip has
    // been filled.
    QXServices::Instance().Regist<IItemViewerGenerals>(nullptr);

    auto table = popup->RefData();
    EXPECT_TRUE(X::GetVisiable(*table, ItemViewer::GeneralPanel, true));
    std::vector<std::shared_ptr<msg::QX8_GeneralResponse>> shownGenerals;
    std::vector<std::string> counts;
    for (int i = 0; i < ItemViewer::GeneralSlots; ++i) {
        auto card = table->GetEngineElementSceneObject(ItemViewer::FirstGeneral + i);
        // Every slot must have a card object, used or not. Only the active ones are compared, so
        // leftover slots may exist but must be hidden.
        ASSERT_TRUE(card) << "slot " << i << " was never made";
        if (!card->activeInHierarchy()) continue;
        shownGenerals.push_back(card->GetComponent<uitest::TestGeneralCard>()->QXThriftData());
        // The count holder is an element of the card's own reference table, not of the popup's.
        auto holder =
            card->GetComponent<QXRefData>()->GetEngineElementTransform(ItemViewer::IconCountHolder);
        ASSERT_TRUE(holder);
        counts.push_back(holder->gameObject().GetComponentInChildren<widgets::Label>(true)->text());
    }
    // Compares pointers, so each card must hold the very record added above, in the order
    // recruited.
    EXPECT_EQ(shownGenerals,
              (std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>{first, second}));
    // Both read the same because the two generals share one item and one need.
    EXPECT_EQ(counts, (std::vector<std::string>{"2/5", "2/5"}));
}

}  // namespace
}  // namespace qx
