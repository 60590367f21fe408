// The bag counter's button opens the obtain guide, screen 68001 of the content, over the real
// screen stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "network/GameCache.h"
#include "network/ResponseParseHelper.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"

namespace qx {
namespace {

using namespace scenetest;

// Runs the button press through the screen stack of the base fixture, with the guide's scene row
// and templates supplied here.
class BagCounterGuideTest : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        ResponseParseHelper::Instance();
        // The row for the guide's scene has to be written before a press asks for that screen.
        rows.push_back(MakeRow({.id = FindView::FindSceneId, .level = 60}));
        WriteRows();
        for (int32_t id : {FindView::FindSceneId, FindView::GroupTemplate})
            loader->Add(id, consumabletest::ContentTemplate(id));
        consumabletest::Constants constants;
        constants.texts = {{1005, "{0}/{1}"}};
        constants.Install();
    }
    void TearDown() override {
        // The target is static and would otherwise carry this test's item into the next one.
        GameCache::findTarget = nullptr;
        SceneFixture::TearDown();
    }
    // Gives the first guide found, or an empty reference when none is open, so callers test it
    // before reading a field.
    engine::Ref<FindView> Screen() {
        auto all = engine::FindObjectsOfType<FindView>(false);
        return all.empty() ? engine::Ref<FindView>{} : all.front();
    }

    testing::StateFakes state_;
};

TEST_F(BagCounterGuideTest, ButtonOpensTheGuideForTheCountedItemWithNothingRequired) {
    toolkittest::ViewUnderTest<QXPlayerBagItem> counter;
    // Without an item the press must open nothing, even after a few frames.
    counter.view().OnFunction();
    Frames(3);
    EXPECT_FALSE(Screen());
    auto item = consumabletest::Item(700, 4);
    counter.view().Init(item);
    counter.view().OnFunction();
    // The screen does not open within the call, so frames are stepped, 30 at most, until it is
    // there with item 700.
    ASSERT_TRUE(
        ::qx::testing::StepUntil([&] { return Screen() && Screen()->itemId == 700; }, 30, kFrame));
    // The guide's target is the very item object the counter was given, not merely one with the
    // same id.
    EXPECT_EQ(GameCache::findTarget, item);
}

}  // namespace
}  // namespace qx
