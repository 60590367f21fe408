// The one-cell use popup from its content template over the real screen stack, answered by
// simulated touches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "tables/ConstStringDict.h"
#include "testing/EngineSteps.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ItemUse.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using namespace scenetest;
using widgets::SimulatedInput;
namespace msg = com::tolvo::messages;

using uitest::ContentTemplate;

class ItemUseTest : public SceneFixture {
  protected:
    testing::StateFakes state;
    // The resource ids passed to the use callback; an empty list means that it was never called.
    std::vector<int32_t> used;
    // Null until the load callback has run, and cleared again by the first test to make it reopen
    // the popup.
    engine::Ref<UseItemView> view;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        FixedVersions::Install();
        // No texts are set, so the captions checked below cannot come from the constants.
        ConstDict::Instance().data = std::make_shared<msg::ConstStringDict>(std::string("1"));
        rows.push_back(MakeRow({.id = UseItemView::SceneId, .priority = 50}));
        WriteRows();
        loader->Add(UseItemView::SceneId, ContentTemplate(UseItemView::SceneId));
        Stack().LoadAsync<UseItemView>(UseItemView::SceneId,
                                       [this](engine::Ref<UseItemView> v) { view = v; });
        // The result is not checked here, which is why both tests assert the view before using it.
        testing::StepUntil([&] { return static_cast<bool>(view); }, 20, kFrame);
        Frames(2);
    }
    void TearDown() override {
        ConstDict::Instance().data = nullptr;
        SceneFixture::TearDown();
    }
    // Not a plain query: it steps frames until the popup has left the stack and is false if that
    // takes too long.
    bool Closed() {
        return testing::StepUntil([] { return !Stack().Contain(UseItemView::SceneId); }, 30,
                                  kFrame);
    }
};

TEST_F(ItemUseTest, UseHandsOverTheResourceCloseOnlyClosesAndBothAreCaptioned) {
    struct Case {
        const char* button;
        const char* caption;
        std::vector<int32_t> used;
    };
    // Use passes on the resource's id, 3107, and not its number, 2. Close passes on nothing, so
    // its list stays empty.
    const Case cases[] = {{"#2001", "Use", {3107}}, {"#2002", "Close", {}}};
    for (const auto& [button, caption, expected] : cases) {
        SCOPED_TRACE(button);
        used.clear();
        // The first case uses the popup opened in SetUp. The button closed that one, so the second
        // case has to load another.
        if (!view) {
            Stack().LoadAsync<UseItemView>(UseItemView::SceneId,
                                           [this](engine::Ref<UseItemView> v) { view = v; });
            testing::StepUntil([&] { return static_cast<bool>(view); }, 20, kFrame);
            Frames(2);
        }
        ASSERT_TRUE(view);
        auto resource = std::make_shared<msg::QX8_ResourceResponse>(1);
        resource->set_Resource_id(3107);
        resource->set_Num(2);
        // Set on every round, because each popup is a new view that does not carry the previous
        // callback.
        view->OnUseCallBack = [this](int32_t id) { used.push_back(id); };
        view->Init(resource);
        auto cell = view->RefData()->GetEngineElement<ItemData6>(UseItemView::kCell, false);
        ASSERT_TRUE(cell);
        // The cell must hold the same record that Init was given, not one that merely looks like
        // it.
        EXPECT_EQ(cell->Response(), resource);
        // A person reads what the button does on it.
        auto label = view->transform().Find(std::string(caption) + "/Label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->gameObject().GetComponent<widgets::Label>()->text(), caption);
        ASSERT_TRUE(SimulatedInput::Click(button));
        ASSERT_TRUE(Closed());
        // Read after the popup has closed, so a callback made while it was closing is counted too.
        EXPECT_EQ(used, expected);
        // Dropping the reference is what makes the next round load a new popup.
        view = {};
    }
}

// Init is never called, so the cell has no resource. The use button then closes the popup without
// running the callback, even though one is set.
TEST_F(ItemUseTest, AnEmptyCellClosesWithoutAnAnswer) {
    ASSERT_TRUE(view);
    view->OnUseCallBack = [this](int32_t id) { used.push_back(id); };
    ASSERT_TRUE(SimulatedInput::Click("#2001"));
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(used.empty());
}

}  // namespace
}  // namespace qx
