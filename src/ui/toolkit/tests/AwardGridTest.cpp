// The award grid over its content template and pooled item cells served by a test loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "testing/EngineSteps.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tests/ItemCellTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;
using Resources = ResourceTemplateContrl::ResourceList;

// Stands in for the tip service and records each request. The cell pointers are kept for comparing
// identity only.
class RecordingTips final : public IItemTips {
  public:
    std::vector<std::pair<ItemData6*, int32_t>> shown;
    void ShowItemTip(ItemData6& cell, int32_t elementId) override {
        shown.emplace_back(&cell, elementId);
    }
};

// Builds n awards with consecutive icons and amounts counted from 1: Awards(3, 200) has icons 200,
// 201, 202 and amounts 1, 2, 3. Different first icons let a test tell which build a cell shows.
Resources Awards(int n, int firstIcon = 100) {
    Resources list;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
        r->set_Icon(firstIcon + i);
        r->set_Num(i + 1);
        list.push_back(r);
    }
    return list;
}

// Each test starts with a grid already loaded under a mount, with templates, constants and the tip
// service supplied by the fixture. Builds take effect over later frames, so tests call Frames()
// between a build and its checks.
class AwardGridTest : public ::testing::Test {
  protected:
    testing::StateFakes state;
    std::shared_ptr<scenetest::TemplateLoader> loader =
        std::make_shared<scenetest::TemplateLoader>();
    std::shared_ptr<RecordingTips> tips = std::make_shared<RecordingTips>();
    Ref<GameObject> mount;
    Ref<ResourceTemplateContrl> grid;

    void SetUp() override {
        RegisterUIComponents();
        toolkittest::UseConstants(itemtest::Constants());
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        QXServices::Instance().Regist<IItemTips>(tips);
        QXLoader::Loader() = loader;
        loader->Add(ItemData6::TemplateId, itemtest::ContentTemplate(ItemData6::TemplateId));
        loader->Add(ResourceTemplateContrl::TemplateId,
                    itemtest::ContentTemplate(ResourceTemplateContrl::TemplateId));
        // The loader has to know the cell template before its pool is created, and the pool has to
        // exist before a grid builds cells.
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 20);
        mount = GameObject::Create("Mount");
        // Off the origin, so a grid placed at the mount's coordinates instead of at local zero
        // would be noticed.
        mount->transform().set_localPosition({5, 5, 0});
        AwardGridLoader::LoadAwards(
            Ref<engine::Transform>(&mount->transform()),
            AwardGridLoader::OnLoaded(mount.Token(),
                                      [this](Ref<ResourceTemplateContrl> g) { grid = g; }));
        // The grid arrives through the callback some frames later. A failure here is fatal, so no
        // test body runs with a null grid.
        ASSERT_TRUE(testing::StepUntil([&] { return static_cast<bool>(grid); }, 10, 0.05f));
    }
    // The loader and the services are shared by the whole process, so they are taken out again
    // before the next fixture puts in its own.
    void TearDown() override {
        QXLoader::Loader() = nullptr;
        QXServices::Instance().Regist<IItemTips>(nullptr);
        QXServices::Instance().Regist<IConstData>(nullptr);
    }

    static void Frames(int n = 4) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(0.05f);
    }
    // The icons of the active cells in grid order. Hidden cells stay in the grid's list and are
    // skipped here, so the result is what a player would see.
    std::vector<int32_t> ShownIcons() {
        std::vector<int32_t> icons;
        for (auto& c : grid->resourceTemplates)
            if (c && c->gameObject().activeSelf()) icons.push_back(c->ItemIcon());
        return icons;
    }
};

TEST_F(AwardGridTest, LoadsUnderItsMountWithTheAwardScale) {
    EXPECT_EQ(grid->transform().parent(), &mount->transform());
    EXPECT_EQ(grid->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(grid->itemScale, 0.8f);

    // Without a mount the grid never reaches anyone.
    bool handed = false;
    // The mount's token is still valid here, so it is the empty parent and not a dead owner that
    // keeps the callback from running.
    AwardGridLoader::LoadAwards(
        {}, AwardGridLoader::OnLoaded(mount.Token(),
                                      [&](Ref<ResourceTemplateContrl>) { handed = true; }));
    Frames();
    EXPECT_FALSE(handed);
}

TEST_F(AwardGridTest, StylesSetTheTableOfTheList) {
    auto table =
        grid->RefData()->GetEngineElement<widgets::Table>(ResourceTemplateContrl::ListElement);
    ASSERT_TRUE(table);
    grid->StyleColumns(3);
    // Numbers select pivots by position: 4 gives Center here and 8 gives BottomRight below.
    grid->StylePivot(4);
    grid->StyleCellAlignment(8);
    grid->StyleItemPadding(2, 7);
    EXPECT_EQ(table->columns, 3);
    EXPECT_EQ(table->pivot, widgets::Pivot::Center);
    EXPECT_EQ(table->cellAlignment, widgets::Pivot::BottomRight);
    EXPECT_EQ(table->padding, engine::Vector2(2, 7));
    grid->StylePivot(12);  // no such pivot
    // The pivot was Center before, so TopLeft shows that an unknown number sets a fallback and
    // does not leave the old value.
    EXPECT_EQ(table->pivot, widgets::Pivot::TopLeft);
}

// A smaller second build reuses the cells of the first: with 5 and then 3 awards the list keeps 5
// cells, the first 3 rebound and the last 2 hidden.
TEST_F(AwardGridTest, BindsPooledCellsAndHidesSurplusOnes) {
    std::vector<size_t> attached;
    grid->AttachCallBack(ResourceTemplateContrl::OnAttach(
        grid.Token(),
        [&](const std::vector<Ref<ItemData6>>& cells) { attached.push_back(cells.size()); }));
    grid->Build(Awards(5));
    Frames();
    EXPECT_EQ(ShownIcons(), (std::vector<int32_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(attached, std::vector<size_t>{5});
    auto first = grid->resourceTemplates[0];
    EXPECT_FLOAT_EQ(first->Scale(), 0.8f);
    EXPECT_EQ(first->transform().parent()->gameObject().name(), "Cells");

    grid->Build(Awards(3, 200));
    Frames();
    EXPECT_EQ(grid->resourceTemplates.size(), 5u);
    EXPECT_EQ(grid->resourceTemplates[0], first);
    EXPECT_EQ(ShownIcons(), (std::vector<int32_t>{200, 201, 202}));
    // The attach callback gets the whole cell list, hidden ones included, so it reports 5 again
    // for 3 awards.
    EXPECT_EQ(attached, (std::vector<size_t>{5, 5}));
}

TEST_F(AwardGridTest, ARebuildDropsASpringLeftOnACell) {
    grid->Build(Awards(2));
    Frames();
    auto cell = grid->resourceTemplates[1];
    const auto placed = cell->transform().localPosition();
    // Pulls the cell 500 units to the right. If the spring outlived the rebuild, it would move the
    // cell away from its slot during the frames that follow.
    widgets::SpringPosition::Begin(cell->gameObject(), {placed.x + 500, placed.y, 0}, 10);
    grid->Build(Awards(2, 300));
    Frames();
    EXPECT_FALSE(cell->gameObject().GetComponent<widgets::SpringPosition>());
    EXPECT_EQ(cell->transform().localPosition(), placed);
}

// The second call in a frame is dropped, not queued: icons 100 and 101 stay, and the four awards
// from 300 never show.
TEST_F(AwardGridTest, OneBuildPerFrameAndTheFirstWins) {
    Frames(1);
    grid->Build(Awards(2, 100));
    grid->Build(Awards(4, 300));
    Frames();
    EXPECT_EQ(ShownIcons(), (std::vector<int32_t>{100, 101}));
    // A null single resource is no build at all.
    grid->Build(ItemData6::ResourcePtr{}, {});
    // Made in the same frame as the null call, so it would be dropped if that call had used up the
    // frame's build.
    grid->Build(Awards(1, 400));
    Frames();
    EXPECT_EQ(ShownIcons(), (std::vector<int32_t>{400}));
}

TEST_F(AwardGridTest, NullListHidesEveryCellUntilTheNextBuild) {
    grid->Build(Awards(3));
    Frames();
    // The typed null selects the overload that takes a shared list.
    grid->Build(std::shared_ptr<const Resources>{});
    Frames();
    EXPECT_TRUE(ShownIcons().empty());
    // The cells are only hidden, so the next build can use them again without going to the pool.
    EXPECT_EQ(grid->resourceTemplates.size(), 3u);
    grid->Build(Awards(2, 500));
    Frames();
    EXPECT_EQ(ShownIcons(), (std::vector<int32_t>{500, 501}));
}

// With no hidden parts given, the cell takes the constants' list for the normal mode; a given list
// replaces it. Element 1 is appended in both cases, so {4, 5} becomes {4, 5, 1}.
TEST_F(AwardGridTest, HiddenPartsOrModeNormal) {
    grid->Build(Awards(1), {});
    Frames();
    auto cell = grid->resourceTemplates[0];
    auto normal = *ConstDict::Instance().GetI32List(ItemData6::ModeListBase + 1);
    normal.push_back(1);
    EXPECT_EQ(cell->Invisiables(), normal);
    grid->Build(Awards(1), {4, 5});
    Frames();
    EXPECT_EQ(cell->Invisiables(), (std::vector<int32_t>{4, 5, 1}));
}

// Without a click callback a click goes to the tip service with the node set on the grid, here 7.
// Once a callback is attached it gets the cell instead, and the tip count stays at 1.
TEST_F(AwardGridTest, ClicksOpenTheItemTipUnlessTheScreenTakesThem) {
    grid->SetTipParentNode(7);
    grid->Build(Awards(2));
    Frames();
    auto cell = grid->resourceTemplates[1];
    cell->OnFunction();
    ASSERT_EQ(tips->shown.size(), 1u);
    EXPECT_EQ(tips->shown[0].first, cell.Get());
    EXPECT_EQ(tips->shown[0].second, 7);

    std::vector<ItemData6*> clicked;
    grid->ClickCallBack(ResourceTemplateContrl::OnItemClick(
        grid.Token(), [&](ItemData6* c) { clicked.push_back(c); }));
    cell->OnFunction();
    EXPECT_EQ(clicked, std::vector<ItemData6*>{cell.Get()});
    EXPECT_EQ(tips->shown.size(), 1u);
}

TEST_F(AwardGridTest, ClearRestoresTheLabelsAndForgetsTheCells) {
    grid->Build(Awards(3));
    Frames();
    // Fetched before Clear(), which empties the cell list and leaves no way to reach the label
    // through the grid.
    auto label = grid->resourceTemplates[0]->RefData()->GetEngineElement<widgets::Label>(1);
    label->set_color({0.5f, 0.5f, 0.5f, 1});
    grid->SupportDrag();
    grid->Clear();
    EXPECT_EQ(label->color(), engine::Color::white());
    EXPECT_TRUE(grid->resourceTemplates.empty());
    EXPECT_FALSE(grid->isSupportDrag);
}

}  // namespace
}  // namespace qx
