/*
 * Checks that the controller turns the preload table's rows into pools when the life cycle enters
 * a row's phase. Tests fill the table first, then create the controller through Instance, then
 * move the life cycle and look the pools up in PoolMgr. The controller hears the current phase on
 * creation and later ones as they are set, until it is released. Pools are found by the id
 * combined from resource id and type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/PoolLifeCycleCtrl.h"
#include "framework/PoolMgr.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "testing/LogCapture.h"

namespace qx {
namespace {

struct Table : IPreloadPoolTable {
    std::vector<PreloadPoolRow> rows;
    int reads = 0;
    std::vector<PreloadPoolRow> PreloadPoolRows() override {
        ++reads;
        return rows;
    }
};

// The phase and the type are stored as plain integers in a row, hence the casts. The defaults give
// a valid pool without preload, so a test spells out only what it is about.
PreloadPoolRow Row(int32_t id, QXLResType type, GameLifeCycle phase, int32_t capacity = 2,
                   int32_t maxCapacity = 4, int32_t preloadCount = 0) {
    PreloadPoolRow r;
    r.Id = id;
    r.ResType = static_cast<int32_t>(type);
    r.capacity = capacity;
    r.maxCapacity = maxCapacity;
    r.preloadCount = preloadCount;
    r.lifeCycle = static_cast<int16_t>(phase);
    return r;
}

// Combines id and type first, so the same id under another type does not count as this pool.
bool HasPool(int32_t id, QXLResType type) {
    return PoolMgr::GetPool(QXLOp::GetResId(id, type)) != nullptr;
}

class PoolLifeCycleCtrlTest : public ::testing::Test {
  protected:
    // Registers the table while it is still empty. The rows a test adds later are seen because the
    // table hands out its current list on each read.
    void SetUp() override { QXServices::Instance().Regist<IPreloadPoolTable>(table); }
    std::shared_ptr<Table> table = std::make_shared<Table>();
};

TEST_F(PoolLifeCycleCtrlTest, EachPhaseMakesItsOwnRowsPools) {
    // One row for the phase set before the controller exists, one for a phase reached later, and
    // two whose phase does not come up in this test.
    table->rows = {Row(101, QXLResType::TemplateRole, GameLifeCycle::Ready),
                   Row(102, QXLResType::TemplateParticle, GameLifeCycle::Game),
                   Row(103, QXLResType::TemplateRole, GameLifeCycle::Login),
                   Row(104, QXLResType::TemplateRole, GameLifeCycle::None)};
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Ready);
    PoolLifeCycleCtrl::Instance();  // told the current phase at once
    EXPECT_TRUE(HasPool(101, QXLResType::TemplateRole));
    EXPECT_FALSE(HasPool(102, QXLResType::TemplateParticle));

    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::ForceLoad);
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);
    EXPECT_TRUE(HasPool(102, QXLResType::TemplateParticle));
    // Login is never set on this road, and a row without a phase waits for a phase 0 that never
    // comes after start-up.
    EXPECT_FALSE(HasPool(103, QXLResType::TemplateRole));
    EXPECT_FALSE(HasPool(104, QXLResType::TemplateRole));
}

TEST_F(PoolLifeCycleCtrlTest, TheRowsSettingsReachThePoolAndAnExistingPoolStaysAsItWas) {
    table->rows = {Row(7, QXLResType::TemplateUIComponent, GameLifeCycle::Game, 3, 6, 2)};
    // Pool 8 exists before its row is handled. The row asks for 9, 9 and 9, but the pool must
    // remain the same object with capacity 1.
    auto existing = PoolMgr::CreatePool(8, QXLResType::TemplateUIComponent, 1, 1);
    table->rows.push_back(Row(8, QXLResType::TemplateUIComponent, GameLifeCycle::Game, 9, 9, 9));
    PoolLifeCycleCtrl::Instance();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);

    auto made = PoolMgr::GetPool(7, QXLResType::TemplateUIComponent);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Capacity(), 3);
    EXPECT_EQ(made->MaxCapacity(), 6);
    EXPECT_EQ(made->PreloadCount(), 2);
    auto kept = PoolMgr::GetPool(8, QXLResType::TemplateUIComponent);
    EXPECT_EQ(kept, existing);
    EXPECT_EQ(kept->Capacity(), 1);
}

// Preload is on only for a count above zero, so -1 counts as off. The life time turns from
// milliseconds into seconds, 2500 giving 2.5, and a missing value gives 0.
TEST_F(PoolLifeCycleCtrlTest, RowsAskForPreloadAndLifeTimeInSeconds) {
    struct Case {
        int32_t preloadCount;
        std::optional<int32_t> lifeTime;
        bool preload;
        float seconds;
    };
    for (const Case& c : std::vector<Case>{{0, std::nullopt, false, 0.0f},
                                           {3, 2500, true, 2.5f},
                                           {1, 0, true, 0.0f},
                                           {-1, 999, false, 0.999f}}) {
        PreloadPoolRow row = Row(1, QXLResType::TemplateRole, GameLifeCycle::Game);
        row.preloadCount = c.preloadCount;
        row.lifeTime = c.lifeTime;
        row.priority = 70;
        const PreloadPoolSettings s = PoolLifeCycleCtrl::SettingsOf(row);
        EXPECT_EQ(s.preload, c.preload) << c.preloadCount;
        EXPECT_FLOAT_EQ(s.lifeTime, c.seconds);
        EXPECT_EQ(s.priority, 70);
    }
}

TEST_F(PoolLifeCycleCtrlTest, ABrokenRowLeavesThePhasesOtherPoolsAlone) {
    testing::LogCapture log;
    PreloadPoolRow broken = Row(5, QXLResType::TemplateRole, GameLifeCycle::Game);
    broken.ResType = 500;  // outside the combined id's range
    // The broken row comes first, so pool 6 is made only if the loop carries on after the failure.
    table->rows = {broken, Row(6, QXLResType::TemplateRole, GameLifeCycle::Game)};
    PoolLifeCycleCtrl::Instance();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);
    EXPECT_TRUE(HasPool(6, QXLResType::TemplateRole));
    EXPECT_TRUE(log.Contains("CreatePool Error [5:500]"));
}

TEST_F(PoolLifeCycleCtrlTest, AReleasedControllerHearsNoMorePhases) {
    table->rows = {Row(9, QXLResType::TemplateRole, GameLifeCycle::Game)};
    PoolLifeCycleCtrl::Instance();
    // Released before the phase is set, so the row for Game must stay without a pool.
    PoolLifeCycleCtrl::Instance().OnSingletonRelease();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);
    EXPECT_FALSE(HasPool(9, QXLResType::TemplateRole));
}

// A plain TEST, so no fixture registers a table. Two phases are set after the controller is
// created, yet the missing table may be logged only once.
TEST(PoolLifeCycleCtrlWithoutTable, LogsOnceAndMakesNothing) {
    testing::LogCapture log;
    PoolLifeCycleCtrl::Instance();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Sync);
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Game);
    EXPECT_EQ(log.Count("no IPreloadPoolTable is registered"), 1);
    EXPECT_TRUE(PoolMgr::Instance().GetPools().empty());
}

}  // namespace
}  // namespace qx
