// Hint rows on a screen's anchors: tip stacks loaded from their template under the anchors, hints
// sorted to rows and shown one after another, rows without an anchor holding theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/UIHintResponse.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXHintRows.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/TipsCtrl.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using namespace scenetest;

// Opens screen 700 anew for each test and watches its hint rows from outside, through the loader's
// count for the stack template and the label texts of the tips a row has shown.
class HintRowsTest : public SceneFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first because the steps below build on it. The stack's template
        // must be with the loader before a test registers an anchor, since a new row loads its
        // stack from there.
        SceneFixture::SetUp();
        RegisterElementTable();
        RegisterTipComponents();
        Screens({{.id = 700}});
        // The client's own tip stack, as the content ships it.
        loader->Add(QXHintRows::TipStackTemplate,
                    uitest::ContentTemplate(QXHintRows::TipStackTemplate));
        screen = Open(700);
        ASSERT_TRUE(screen);
    }
    // The texts of the tips the row's stack has shown.
    std::vector<std::string> Shown(int32_t row) {
        // A row without a stack and a row whose stack has shown nothing both give an empty list. A
        // tip without a label is listed as "?", so it still counts.
        std::vector<std::string> out;
        auto tips = screen->HintRows().Row(row);
        if (!tips) return out;
        for (const auto& tip : tips->tips()) {
            auto label = tip->GetComponentInChildren<widgets::Label>(true);
            out.push_back(label ? label->text() : "?");
        }
        return out;
    }
    void Anchor(int32_t row) {
        screen->AddHitTipsNode(row, AnchorNode());
        // The stack can arrive some frames after its anchor, so frames are stepped until the row
        // has one. A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(testing::StepUntil(
            [&] { return static_cast<bool>(screen->HintRows().Row(row)); }, 10, kFrame));
    }
    // The hint anchor of the screen's template.
    engine::Ref<engine::Transform> AnchorNode() {
        return engine::Ref<engine::Transform>(screen->transform().Find("Title"));
    }
    engine::Ref<ProbeScreen> screen;
};

TEST_F(HintRowsTest, HintsOfARowShowOneAfterAnotherUnderItsAnchor) {
    Anchor(1);
    EXPECT_EQ(loader->Count(QXHintRows::TipStackTemplate), 1);
    screen->AddHitTipsNode(1, AnchorNode());
    EXPECT_EQ(loader->Count(QXHintRows::TipStackTemplate), 1) << "a known row loads nothing";
    EXPECT_TRUE(screen->HintRows().Row(1)->transform().IsChildOf(*AnchorNode()));

    // Three hints go in: the first is shown and leaves the queue, the second waits, and the empty
    // one is dropped, so one is waiting rather than two.
    screen->AddHint("first", 1);
    screen->AddHint("second", 1);
    screen->AddHint("", 1);
    EXPECT_EQ(Shown(1), std::vector<std::string>{"first"}) << "the first shows at once";
    EXPECT_EQ(screen->HintRows().Waiting(1), 1u);
    // The stack keeps the tips it has shown, so the second text joins the first in the list. Half
    // a second after the first hint the row has run dry and no longer counts as running.
    testing::StepSeconds(0.2, kFrame);
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"first", "second"}));
    testing::StepSeconds(0.3, kFrame);
    EXPECT_FALSE(screen->HintRows().Running(1));

    // Each tip carries the text, icon, portrait and image elements a hint fills.
    const auto tip =
        screen->HintRows().Row(1)->RefData()->GetEngineElementSceneObject(TipsCtrl::kTipTemplate);
    ASSERT_TRUE(tip);
    auto table = tip->GetComponent<IQXRefData>();
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->GetEngineElement<widgets::Label>(TipsCtrl::kHintLabel));
    EXPECT_TRUE(table->GetEngineElement<widgets::Sprite>(TipsCtrl::kHintIcon));
    EXPECT_TRUE(table->GetEngineElement<widgets::Sprite>(TipsCtrl::kHintPortrait));
    EXPECT_TRUE(table->GetEngineElement<widgets::Texture>(TipsCtrl::kHintImage));
}

TEST_F(HintRowsTest, AServerHintWaitsForItsRowsAnchorUntilTheNextPass) {
    auto resp = std::make_shared<com::tolvo::messages::UIHintResponse>(2, 700, 3);
    resp->set_WarningContent("from the server");
    resp->set_Icon("504");
    // Row 3 has no anchor and so no stack yet; the hint is held in the row's queue instead of
    // being lost.
    screen->AddHint(resp);
    EXPECT_EQ(screen->HintRows().Waiting(3), 1u);
    Anchor(3);
    EXPECT_TRUE(Shown(3).empty()) << "registering the anchor starts nothing by itself";
    screen->OnEndHintAnim();
    EXPECT_EQ(Shown(3), std::vector<std::string>{"from the server"});
}

TEST(HintRowsParseTest, AServerHintBecomesARowItem) {
    com::tolvo::messages::UIHintResponse resp(2, 700, 3);
    resp.set_WarningContent("text");
    resp.set_Icon("504");
    resp.set_ModelID(9);
    // The icon arrives as text and becomes a number, "504" to 504, while the other values pass
    // through as they are.
    auto item = QXHintRows::Parse(resp);
    EXPECT_EQ(item.get_ShowType(), 2);
    EXPECT_EQ(item.get_SceneId(), 700);
    EXPECT_EQ(item.get_Index(), 3);
    EXPECT_EQ(item.get_Message(), "text");
    EXPECT_EQ(item.get_Icon(), 504);
    EXPECT_EQ(item.get_ModelId(), 9);
    EXPECT_TRUE(item.get_Waitfor());
    // An empty icon text leaves the field unset rather than storing 0. The overload for the
    // client's own hints treats icon 0 the same way, and gives no item at all for an empty
    // message.
    resp.set_Icon("");
    EXPECT_FALSE(QXHintRows::Parse(resp).__isset.icon);
    EXPECT_FALSE(QXHintRows::Parse("", 1, 0, true, 2, 0));
    auto own = QXHintRows::Parse("mine", 4, 0, false, 1, 77);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->__isset.icon);
    EXPECT_EQ(own->get_TemplateId(), 77);
    EXPECT_EQ(own->get_SceneId(), 0);
}

}  // namespace
}  // namespace qx
