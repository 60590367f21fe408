#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "thrift/Protocol.h"
#include "update/PreloadPoolManager.h"
#include "update/tests/RecordTestSupport.h"

namespace qx::updatetest {
namespace {

using com::tolvo::messages::PreloadPoolItem;
using com::tolvo::messages::PreloadPoolItemList;

TEST(PreloadPoolItemTest, OnlyTheRequiredFieldsAreWrittenUntilOthersAreSet) {
    PreloadPoolItem item(7, 16);
    EXPECT_EQ(thrift::Serialize(item), I32Field(1, 7) + I32Field(2, 16) + std::string(1, '\0'));
    EXPECT_EQ(item.ToString(), "PreloadPoolItem(, Id: 7, ResType: 16)");

    item.set_LifeTime(2500);
    item.set_LifeCycle(3);
    EXPECT_EQ(item.ToString(),
              "PreloadPoolItem(, Id: 7, ResType: 16, LifeTime: 2500, LifeCycle: 3)");
    PreloadPoolItem back;
    const std::string bytes = thrift::Serialize(item);
    thrift::Deserialize(back, bytes.data(), bytes.size());
    EXPECT_TRUE(back.__isset.lifeTime);
    EXPECT_TRUE(back.__isset.lifeCycle);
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
    EXPECT_EQ(
        ErrorOf(I32Field(1, 7) + I32Field(2, 16) + I32Field(8, 5) + I32Field(40, 1) + '\0', item),
        "<no error>");
    EXPECT_FALSE(item.__isset.lifeCycle);
    EXPECT_EQ(item.get_LifeCycle(), 0);

    PreloadPoolItemList list;
    EXPECT_NE(ErrorOf(std::string(1, '\0'), list).find("required field Items not set"),
              std::string::npos);
    EXPECT_THROW(thrift::Serialize(PreloadPoolItemList()),
                 apache::thrift::protocol::TProtocolException);
}

TEST(PreloadPoolManagerTest, TheTableIsFoundByItsRootNameAndItsItemsById) {
    auto items = std::make_shared<std::vector<std::shared_ptr<PreloadPoolItem>>>();
    for (int id : {101, 102}) {
        auto item = std::make_shared<PreloadPoolItem>(id, 12);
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
