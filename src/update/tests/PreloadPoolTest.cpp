/*
 * Checks the entries of the preload pool table on their way from serialized bytes to live pools.
 * Entries made by hand or read from the content's JSON are served as one list, which
 * PreloadPoolManager finds by its root name and searches by id. PreloadPoolTable turns an entry
 * into a row, and once it is installed the change to the Preload phase makes the pool. The table
 * is therefore served and installed before that change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/PoolMgr.h"
#include "framework/QXGameLifeCycle.h"
#include "framework/QXLoader.h"
#include "thrift/Protocol.h"
#include "update/PreloadPoolManager.h"
#include "update/tests/RecordTestSupport.h"

namespace qx::updatetest {
namespace {

using com::tolvo::messages::PreloadPoolItem;
using com::tolvo::messages::PreloadPoolItemList;

TEST(PreloadPoolItemTest, OnlyTheRequiredFieldsAreWrittenUntilOthersAreSet) {
    PreloadPoolItem item(7, 16);
    // The two required fields are followed by one zero byte, the Thrift stop marker; optional
    // fields that were not set take no bytes.
    EXPECT_EQ(thrift::Serialize(item), I32Field(1, 7) + I32Field(2, 16) + std::string(1, '\0'));
    EXPECT_EQ(item.ToString(), "PreloadPoolItem(Id: 7, ResType: 16)");

    item.set_LifeTime(2500);
    item.set_LifeCycle(3);
    EXPECT_EQ(item.ToString(), "PreloadPoolItem(Id: 7, ResType: 16, LifeTime: 2500, LifeCycle: 3)");
    PreloadPoolItem back;
    const std::string bytes = thrift::Serialize(item);
    thrift::Deserialize(back, bytes.data(), bytes.size());
    EXPECT_TRUE(back.__isset.lifeTime);
    EXPECT_TRUE(back.__isset.lifeCycle);
    // A field left out on writing stays marked as unset after reading, so a reader can tell it
    // from a written zero.
    EXPECT_FALSE(back.__isset.capacity);
    EXPECT_EQ(back.get_LifeTime(), 2500);
    EXPECT_EQ(back.get_LifeCycle(), 3);
}

TEST(PreloadPoolItemTest, ReadingChecksRequiredFieldsAndSkipsMistypedOnes) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"no id", I32Field(2, 16) + '\0', "required field Id not set"},
        {"no type", I32Field(1, 7) + '\0', "required field ResType not set"},
    };
    for (const auto& c : cases) {
        PreloadPoolItem item;
        EXPECT_NE(ErrorOf(c.bytes, item).find(c.error), std::string::npos) << c.what;
    }
    // Field 8 written as i32 instead of i16 is skipped; unknown ids too.
    PreloadPoolItem item;
    // Reading goes on past both, and as the required fields are there it ends without error;
    // lifeCycle stays unset at its default of 0.
    EXPECT_EQ(
        ErrorOf(I32Field(1, 7) + I32Field(2, 16) + I32Field(8, 5) + I32Field(40, 1) + '\0', item),
        "<no error>");
    EXPECT_FALSE(item.__isset.lifeCycle);
    EXPECT_EQ(item.get_LifeCycle(), 0);

    PreloadPoolItemList list;
    EXPECT_NE(ErrorOf(std::string(1, '\0'), list).find("required field Items not set"),
              std::string::npos);
    // Writing checks the required field as well, so a list without Items throws rather than giving
    // bytes that reading would refuse.
    EXPECT_THROW(thrift::Serialize(PreloadPoolItemList()),
                 apache::thrift::protocol::TProtocolException);
}

TEST(PreloadPoolManagerTest, TheTableIsFoundByItsRootNameAndItsItemsById) {
    auto items = std::make_shared<std::vector<std::shared_ptr<PreloadPoolItem>>>();
    for (int id : {101, 102}) {
        auto item = std::make_shared<PreloadPoolItem>(id, 12);
        // Gives 101 a capacity of 1 and 102 a capacity of 2, so the capacity read below shows
        // which item the lookup returned.
        item->set_Capacity(id - 100);
        items->push_back(item);
    }
    ServeOneTable("PreloadPoolItemList", PreloadPoolItemList(items));

    auto& mgr = PreloadPoolManager::Instance();
    ASSERT_TRUE(mgr._List());
    ASSERT_EQ(mgr._List()->size(), 2u);
    auto second = mgr.GetItem(102);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_Capacity(), 2);
    EXPECT_FALSE(mgr.GetItem(103));
}

}  // namespace
}  // namespace qx::updatetest

namespace qx::updatetest {
namespace {

TEST(PreloadPoolTableTest, RowsPassZeroForWhatTheEntryLeavesOut) {
    PreloadPoolItem bare(7, 16);
    PreloadPoolItem full(8, 12);
    full.set_Capacity(3);
    full.set_MaxCapacity(9);
    full.set_PreloadCount(2);
    full.set_Priority(50);
    full.set_LifeTime(1500);
    full.set_LifeCycle(9);
    struct Case {
        const PreloadPoolItem* item;
        int32_t id, type, capacity, maxCapacity, preload, priority;
        // Stays empty when the entry has no life time, where the other left-out fields become 0,
        // so a row can tell a missing life time from one of 0.
        std::optional<int32_t> lifeTime;
        int16_t phase;
    } cases[] = {
        {&bare, 7, 16, 0, 0, 0, 0, std::nullopt, 0},
        {&full, 8, 12, 3, 9, 2, 50, 1500, 9},
    };
    for (const auto& c : cases) {
        const auto row = PreloadPoolTable::RowOf(*c.item);
        EXPECT_EQ(row.Id, c.id);
        EXPECT_EQ(row.ResType, c.type);
        EXPECT_EQ(row.capacity, c.capacity);
        EXPECT_EQ(row.maxCapacity, c.maxCapacity);
        EXPECT_EQ(row.preloadCount, c.preload);
        EXPECT_EQ(row.priority, c.priority);
        EXPECT_EQ(row.lifeTime, c.lifeTime);
        EXPECT_EQ(row.lifeCycle, c.phase);
    }
}

// The content's table, as the content builder reads it: the item cell has its pool once the
// preload phase begins, and not before.
TEST(PreloadPoolTableTest, TheItemCellGetsItsPoolAtThePreload) {
    // The test fails rather than skips when the variable is unset, since it needs the real table
    // from the source tree.
    const char* source = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/content/tables/PreloadPoolItemList.json");
    ASSERT_TRUE(in);
    const auto json = nlohmann::json::parse(in);
    auto items = std::make_shared<std::vector<std::shared_ptr<PreloadPoolItem>>>();
    for (const auto& row : json.at("rows")) {
        auto item = std::make_shared<PreloadPoolItem>(row.at("id").get<int32_t>(),
                                                      row.at("resType").get<int32_t>());
        // Calling a setter marks its field as set, so each one runs only when the row has the key;
        // a missing key leaves the field unset, as RowOf expects.
        if (row.contains("capacity")) item->set_Capacity(row["capacity"].get<int32_t>());
        if (row.contains("maxCapacity")) item->set_MaxCapacity(row["maxCapacity"].get<int32_t>());
        if (row.contains("priority")) item->set_Priority(row["priority"].get<int32_t>());
        if (row.contains("lifeTime")) item->set_LifeTime(row["lifeTime"].get<int32_t>());
        if (row.contains("lifeCycle")) item->set_LifeCycle(row["lifeCycle"].get<int16_t>());
        // Preloading needs a loader; the pool itself is what the phase makes.
        items->push_back(item);
    }
    ServeOneTable("PreloadPoolItemList", PreloadPoolItemList(items));
    PreloadPoolTable::Install();
    const int64_t cell = QXLOp::GetResId(100010000, QXLResType::TemplateUIComponent);

    // Called only so that the controller exists before the phase changes below; its result is not
    // used.
    PoolLifeCycleCtrl::Instance();
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::SyncLoad);
    // The table is already installed here, so this shows that installing alone makes no pool.
    EXPECT_EQ(PoolMgr::GetPool(cell), nullptr);
    QXGameLifeCycle::Instance().SetLifeCycle(GameLifeCycle::Preload);
    EXPECT_NE(PoolMgr::GetPool(cell), nullptr);
}

}  // namespace
}  // namespace qx::updatetest
