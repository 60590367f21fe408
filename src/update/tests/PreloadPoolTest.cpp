#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/IThriftDataLoad.h"
#include "framework/QXServices.h"
#include "thrift/Protocol.h"
#include "update/PreloadPoolManager.h"

namespace qx {
namespace {

using com::tolvo::messages::PreloadPoolItem;
using com::tolvo::messages::PreloadPoolItemList;

std::string I32Field(int16_t id, int32_t v) {
    std::string s{'\x08', static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)};
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

std::string ErrorOf(const std::string& bytes, thrift::Record& into) {
    try {
        thrift::Deserialize(into, bytes.data(), bytes.size());
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        return e.what();
    }
    return "<no error>";
}

// The table service over one root record kept in memory, written and read in the binary protocol.
struct OneTable : IThriftDataLoad {
    std::string name;
    std::string bytes;
    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& table,
                                                     const thrift::RecordInfo& type) override {
        if (table != name) return nullptr;
        auto root = type.create();
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        return root;
    }
    void OnLoadThrfitDataAsync(const std::string& table, const thrift::RecordInfo& type,
                               Completion done) override {
        done(OnLoadThrfitData(table, type));
    }
};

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
    auto table = std::make_shared<OneTable>();
    table->name = "PreloadPoolItemList";
    auto items = std::make_shared<std::vector<std::shared_ptr<PreloadPoolItem>>>();
    for (int id : {101, 102}) {
        auto item = std::make_shared<PreloadPoolItem>(id, 12);
        item->set_Capacity(id - 100);
        items->push_back(item);
    }
    table->bytes = thrift::Serialize(PreloadPoolItemList(items));
    QXServices::Instance().Regist<IThriftDataLoad>(table);

    auto& mgr = PreloadPoolManager::Instance();
    ASSERT_TRUE(mgr._List());
    ASSERT_EQ(mgr._List()->size(), 2u);
    auto second = mgr.GetItem(102);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_Capacity(), 2);
    EXPECT_FALSE(mgr.GetItem(103));
}

}  // namespace
}  // namespace qx
