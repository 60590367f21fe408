// The new-function tip over a template built in code, its image from a loader that answers at
// once and its goto command through a recording screen stack.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Template.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/WarningResponse.h"
#include "ui/framework/NewFunctionTip.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/GotoFakes.h"
#include "ui/framework/tests/TipTestSupport.h"

namespace qx {
namespace {

using namespace tiptest;
using Hint = com::tolvo::messages::PlayerUpgradeHintListResponse;

// The loader and the goto stack are fakes that record what is asked of them, so a test reads its
// result from loader->requests and stack->loads as well as from the view's elements.
struct NewFunctionTipTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    std::shared_ptr<gototest::Stack> stack = std::make_shared<gototest::Stack>();
    TipTemplate tip;
    Ref<NewFuncTipView> view;

    void SetUp() override {
        // Both fakes are installed before the view wakes, so whatever it looks up from then on
        // finds them.
        QXLoader::Loader() = loader;
        QXServices::Instance().Regist<IGotoSceneStack>(stack);
        tip.Texture(NewFuncTipView::kImage);
        tip.Label(NewFuncTipView::kDesc, "template");
        tip.Group(NewFuncTipView::kImageShown);
        tip.Group(NewFuncTipView::kLeave);
        // The closing group is assigned to the view's field by hand, unlike the elements above,
        // which go in under the view's own ids.
        auto close = tip.Group(90);
        view = tip.Wake<NewFuncTipView>();
        view->closeAnim = close;
    }
    void TearDown() override { QXLoader::Loader().reset(); }
    // The view gets its data by the SetData path, wrapped in a dialog item. The sid in the default
    // command is the number the recording stack is expected to hold after the command has run.
    void Show(const std::string& cmd = R"({"Items":[{"sid":61001}]})") {
        auto record = std::make_shared<Hint>();
        record->set_Desc("Forge opened");
        record->set_Icon(4711);
        record->set_Ui_id(cmd);
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = 68043;
        item->data = record;
        view->SetData(item);
    }
};

// The fake names an image after its id, so icon 4711 comes back as "image4711". A count of exactly
// one also catches a second request for the same icon.
TEST_F(NewFunctionTipTest, ShowsTheTextAndPlaysTheImageGroupOnceTheImageIsIn) {
    Show();
    EXPECT_EQ(tip.Text(NewFuncTipView::kDesc), "Forge opened");
    EXPECT_EQ(tip.Image(NewFuncTipView::kImage), "image4711");
    EXPECT_EQ(loader->Count(4711, QXLResType::TextureUIImage), 1);
    EXPECT_TRUE(tip.Playing(NewFuncTipView::kImageShown));
}

// The press is checked at 0.3 s and again at 0.6 s. At the first check the leave group still holds
// everything back; by the second it has ended, the closing group plays and the command has run.
// Comparing the whole list proves that it ran once.
TEST_F(NewFunctionTipTest, TheButtonClosesAfterItsAnimationAndThenRunsTheCommand) {
    Show();
    view->OnFunction();
    EXPECT_TRUE(tip.Playing(NewFuncTipView::kLeave));
    Seconds(0.3);
    EXPECT_FALSE(view->closeAnim->IsPlaying());
    EXPECT_TRUE(stack->loads.empty()) << "nothing runs before the animation has ended";
    Seconds(0.3);
    EXPECT_TRUE(view->closeAnim->IsPlaying());
    EXPECT_EQ(stack->loads, std::vector<int32_t>{61001});
}

// The dialog closes through its own animation; a press meanwhile must not send the player on twice.
TEST_F(NewFunctionTipTest, APressWhileTheDialogClosesRunsNoSecondCommand) {
    Show();
    view->OnFunction();
    Seconds(0.6);
    // Without this the second press could land before closing has begun, and the test would pass
    // without covering its case.
    ASSERT_TRUE(view->closeAnim->IsPlaying());
    view->OnFunction();
    // One second is longer than the 0.6 s the first press needed, so a second command would have
    // arrived by now.
    Seconds(1.0);
    EXPECT_EQ(stack->loads, std::vector<int32_t>{61001});
}

// The item carries a WarningResponse where the view expects its own record. The label keeps the
// template's text and no image is asked for.
TEST_F(NewFunctionTipTest, ARecordOfAnotherKindFillsNothing) {
    auto item = std::make_shared<QXDialogItem>();
    item->data = std::make_shared<com::tolvo::messages::WarningResponse>(int8_t{1}, "x");
    view->SetData(item);
    EXPECT_EQ(tip.Text(NewFuncTipView::kDesc), "template");
    EXPECT_TRUE(loader->requests.empty());
}

// The client's own template of the tip: the view on its root with the elements it reads and a
// button bound to OnFunction.
TEST_F(NewFunctionTipTest, TheContentTemplateCarriesTheViewItsElementsAndItsButton) {
    // The component types have to be known by name before the template that mentions them is
    // instantiated.
    RegisterUIComponents();
    const std::string text = uitest::ContentTemplate(DialogMgr::LevelUpFollowComponentId);
    ASSERT_FALSE(text.empty());
    auto go = engine::Template::Parse(text, "68043")->Instantiate(nullptr);
    ASSERT_TRUE(go);
    auto content = go->GetComponent<NewFuncTipView>();
    ASSERT_TRUE(content);
    auto table = content->RefData();
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->GetEngineElement<widgets::Texture>(NewFuncTipView::kImage, false));
    EXPECT_TRUE(table->GetEngineElement<widgets::Label>(NewFuncTipView::kDesc, false));
    for (int id : {NewFuncTipView::kImageShown, NewFuncTipView::kLeave})
        EXPECT_TRUE(table->GetEngineElement<nTweenGroup>(id, false)) << id;
    // The method name alone is not enough: the delegate must also point at this very view.
    // Inactive children are searched too.
    bool bound = false;
    for (auto& trigger : go->GetComponentsInChildren<QXUIEventTrigger>(true))
        for (const auto& entry : trigger->triggers)
            for (const auto& d : entry.delegates)
                bound |= d.methodName == "OnFunction" && d.target.Get() == content.Get();
    EXPECT_TRUE(bound);
    engine::DestroyImmediate(go);
}

}  // namespace
}  // namespace qx
