// The upcoming-feature dialog over a template built in code; award cells come from a factory the
// loader serves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "staterecords/Client_ResourceResponse.h"
#include "ui/framework/FeatureNotice.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/TipTestSupport.h"
#include "ui/toolkit/item/ItemData6.h"
#include "uirecords/FeatureNoticeItem.h"

namespace qx {
namespace {

using namespace tiptest;
namespace msg = com::tolvo::messages;
using Awards = std::vector<std::shared_ptr<msg::Client_ResourceResponse>>;

// Checks what the dialog view shows after `SetData`, using rows made by `Item`. Two tests wake the
// view over the small element table that `Build` makes, and the last one instantiates the real
// content template instead. Award cells come from a factory registered on the shared loader, so
// `cellsMade` tells how many the view asked for.
struct FeatureNoticeTest : ::testing::Test {
    std::shared_ptr<TipLoader> loader = std::make_shared<TipLoader>();
    int cellsMade = 0;

    void SetUp() override {
        QXLoader::Loader() = loader;
        Constants().Use();
        loader->templates[ItemData6::TemplateId] = [this] {
            ++cellsMade;
            auto go = GameObject::Create("Cell");
            go->AddComponent<QXRefData>();
            go->AddComponent<ItemData6>();
            return go;
        };
    }
    // The global loader would otherwise keep this `TipLoader` alive past the test, along with a
    // cell factory whose captured `this` points at a destroyed fixture.
    void TearDown() override { QXLoader::Loader().reset(); }

    // Label ids are plain numbers here while the tests read labels through the view's constants,
    // so the two must stay in step.
    static void Build(TipTemplate& t) {
        for (int id : {1, 2, 3, 5}) t.Label(id);
        t.Texture(FeatureNoticeView::kIcon);
        t.Widget(FeatureNoticeView::kAwards);
        t.Group(FeatureNoticeView::kIconShown);
    }
    static QXDialogItemPtr Item(std::shared_ptr<Awards> awards) {
        auto row = std::make_shared<msg::FeatureNoticeItem>();
        row->set_Id(1);
        row->set_Title("Arena");
        row->set_Condition("Level 20");
        row->set_Description("Fight others");
        row->set_Icon(901);
        row->set_ResType(static_cast<int32_t>(QXLResType::TextureUIImage));
        // Tests the pointer, not the size: an empty vector is still set on the row, and only null
        // leaves the row without a list.
        if (awards) row->set_Items(awards);
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = FeatureNoticeView::ComponentId;
        item->data = row;
        return item;
    }
};

// Without awards the description shows in 3; with a list, even an empty one, in the award panel.
TEST_F(FeatureNoticeTest, TheAwardPanelShowsWheneverTheRowHasAList) {
    struct Case {
        const char* name;
        std::shared_ptr<Awards> awards;
        int cells;
    };
    auto two = std::make_shared<Awards>();
    for (int i = 0; i < 2; ++i) {
        auto a = std::make_shared<msg::Client_ResourceResponse>();
        a->set_Type(1);
        a->set_Num(i + 1);
        two->push_back(a);
    }
    const std::vector<Case> cases = {
        {"none", nullptr, 0}, {"empty", std::make_shared<Awards>(), 0}, {"two", two, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so the count must restart for each case; the
        // template and view are built anew below.
        cellsMade = 0;
        TipTemplate t;
        Build(t);
        auto view = t.Wake<FeatureNoticeView>();
        view->SetData(Item(c.awards));
        // True for "empty" as well as "two": the empty case expects the award panel shown with 0
        // cells under it.
        const bool list = static_cast<bool>(c.awards);
        EXPECT_EQ(t.Shown(FeatureNoticeView::kDescription), !list);
        EXPECT_EQ(t.Shown(FeatureNoticeView::kAwardPanel), list);
        EXPECT_EQ(t.Text(FeatureNoticeView::kTitle), "Arena");
        EXPECT_EQ(t.Text(FeatureNoticeView::kCondition), "Level 20");
        // The description label is expected to hold its text even in the cases where it is hidden.
        EXPECT_EQ(t.Text(FeatureNoticeView::kDescription), "Fight others");
        EXPECT_EQ(t.Text(FeatureNoticeView::kAwardPanel), list ? "Fight others" : "");
        // Counts factory calls, while the child count below proves the cells were also placed
        // under the awards element: for "two", both are 2.
        EXPECT_EQ(cellsMade, c.cells);
        auto awardsRoot = t.table->GetEngineElementSceneObject(FeatureNoticeView::kAwards);
        ASSERT_TRUE(awardsRoot);
        EXPECT_EQ(awardsRoot->transform().childCount(), static_cast<size_t>(c.cells));
    }
}

TEST_F(FeatureNoticeTest, TheIconLoadsByItsKindAndThenItsGroupPlays) {
    TipTemplate t;
    Build(t);
    auto view = t.Wake<FeatureNoticeView>();
    view->SetData(Item(nullptr));
    // The number comes from the icon id 901 that `Item` puts in the row.
    EXPECT_EQ(t.Image(FeatureNoticeView::kIcon), "image901");
    // Stops the test here unless there is exactly one request, so that indexing the first one
    // below is valid.
    ASSERT_EQ(loader->requests.size(), 1u);
    EXPECT_EQ(loader->requests[0].priority, FeatureNoticeView::kIconPriority);
    EXPECT_TRUE(t.Playing(FeatureNoticeView::kIconShown));
}

// The client's own template of the dialog: the view on its root with every element it reads, so
// the box of the main city opens a dialog that shows the row.
TEST_F(FeatureNoticeTest, TheContentTemplateCarriesTheViewAndItsElements) {
    RegisterUIComponents();
    const std::string text = uitest::ContentTemplate(FeatureNoticeView::ComponentId);
    ASSERT_FALSE(text.empty());
    auto go = engine::Template::Parse(text, "67052")->Instantiate(nullptr);
    ASSERT_TRUE(go);
    auto view = go->GetComponent<FeatureNoticeView>();
    ASSERT_TRUE(view);
    auto table = view->RefData();
    ASSERT_TRUE(table);
    // The award panel must be a label too, since the description is written into it when the row
    // has a list. A failure prints the id and the loop goes on, so one run reports every missing
    // label.
    for (int id : {FeatureNoticeView::kTitle, FeatureNoticeView::kCondition,
                   FeatureNoticeView::kDescription, FeatureNoticeView::kAwardPanel})
        EXPECT_TRUE(table->GetEngineElement<widgets::Label>(id, false)) << id;
    EXPECT_TRUE(table->GetEngineElement<widgets::Texture>(FeatureNoticeView::kIcon, false));
    EXPECT_TRUE(table->GetEngineElementSceneObject(FeatureNoticeView::kAwards));
    EXPECT_TRUE(table->GetEngineElement<nTweenGroup>(FeatureNoticeView::kIconShown, false));
    view->SetData(Item(nullptr));
    EXPECT_EQ(table->GetEngineElement<widgets::Label>(FeatureNoticeView::kTitle, false)->text(),
              "Arena");
    // The test instantiated this object itself, without a `TipTemplate`, so it also destroys it.
    engine::DestroyImmediate(go);
}

}  // namespace
}  // namespace qx
