/*
 * Checks the answers of ConstDict for present, absent and mistyped data, and which wire forms its
 * table file may take. Sample builds a table whose ids cover the separate collections, and the
 * fixture stores it as ConstStringDict before each test. Tests that need other content replace or
 * remove that file and then read through the singleton; Wire writes bytes by hand to reach forms
 * that Sample does not produce.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "data/tests/TableFixture.h"
#include "framework/QXSingletonHelper.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

// Callers name V themselves, since it cannot be deduced from nested braces.
template <class V>
std::shared_ptr<OrderedMap<int32_t, V>> MapOf(
    std::initializer_list<std::pair<const int32_t, V>> entries) {
    return std::make_shared<OrderedMap<int32_t, V>>(entries);
}

// The ids matter: 8 has both a 32-bit and a 64-bit map, 6 only a 32-bit one, and 7 stores the
// number 0, so a look-up can be told from its fallback.
ConstStringDict Sample() {
    ConstStringDict d("v1");
    d.set_StrDicts(MapOf<std::string>({{1, "hello"}, {2, ""}}));
    d.set_StrLDicts(MapOf<std::shared_ptr<std::vector<std::string>>>(
        {{3, std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "b"})}}));
    d.set_StrDDicts(MapOf<std::shared_ptr<OrderedMap<int32_t, std::string>>>(
        {{4, MapOf<std::string>({{10, "ten"}})}}));
    d.set_I32LDicts(MapOf<std::shared_ptr<std::vector<int32_t>>>(
        {{5, std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7, 8})}}));
    d.set_I32DDicts(MapOf<std::shared_ptr<OrderedMap<int32_t, int32_t>>>(
        {{6, MapOf<int32_t>({{1, -5}})}, {8, MapOf<int32_t>({{1, 11}, {2, 12}})}}));
    d.set_I32Dicts(MapOf<int32_t>({{1, 99}, {7, 0}}));  // id 1 also names a text
    d.set_I64DDicts(MapOf<std::shared_ptr<OrderedMap<int32_t, int64_t>>>(
        {{8, MapOf<int64_t>({{1, 1LL << 40}})}}));
    return d;
}

class ConstDictTest : public ::testing::Test {
  protected:
    void SetUp() override { tables_->Write("ConstStringDict", Sample()); }
    std::shared_ptr<data::test::FixtureTables> tables_ = data::test::InstallFixtureTables();
};

TEST_F(ConstDictTest, AnswersForPresentAndAbsentIds) {
    auto& d = ConstDict::Instance();
    EXPECT_EQ(d.Get(1), "hello");
    EXPECT_EQ(d.Get(404), "");
    EXPECT_EQ(d.GetI32(1, 7), 99);
    // A stored 0 counts as present, so the default 7 is not used.
    EXPECT_EQ(d.GetI32(7, 7), 0);
    EXPECT_EQ(d.GetI32(404, 7), 7);

    EXPECT_EQ(*d.GetStringListValue(3, 1), "b");
    EXPECT_EQ(d.GetStringList(3), d.GetArray(3));  // the table's own list
    EXPECT_EQ(d.GetStringList(404), nullptr);
    // List 3 has two entries, so -1 and 2 lie just outside either end.
    for (int index : {-1, 2}) EXPECT_EQ(d.GetStringListValue(3, index), nullptr) << index;
    EXPECT_EQ(d.GetStringListValue(404, 0), nullptr);

    EXPECT_EQ(*d.GetStringDictValue(4, 10), "ten");
    EXPECT_EQ(d.GetStringDictValue(4, 11), nullptr);
    EXPECT_EQ(d.GetDict(404), nullptr);

    EXPECT_EQ(d.GetI32ListValue(5, 0, 9), 7);
    EXPECT_EQ(d.GetI32ListValue(5, 2, 9), 9);
    EXPECT_EQ(d.GetI32ListValue(5, -1, 9), 9);
    EXPECT_EQ(d.GetI32DictValue(6, 1, 9), -5);
    EXPECT_EQ(d.GetI32DictValue(6, 2, 9), 9);

    struct Wide {
        int32_t id, key;
        int64_t expected;
    };
    // For id 8 the 64-bit map decides alone: key 1 gives 2 to the 40th, not the 11 of the 32-bit
    // map, and key 2 gives the default -1 although the 32-bit map holds 12.
    const Wide wide[] = {
        {8, 1, 1LL << 40},  // the 64-bit map wins
        {8, 2, -1},         // ... even when only the 32-bit map holds the key
        {6, 1, -5},         // only the 32-bit map: widened with its sign
        {6, 3, -1},        {404, 1, -1},
    };
    for (const auto& w : wide)
        EXPECT_EQ(d.GetI64DictValue(w.id, w.key, -1), w.expected) << w.id << "/" << w.key;
}

TEST_F(ConstDictTest, ResetReadsTheChangedFile) {
    EXPECT_EQ(ConstDict::Instance().Get(1), "hello");
    auto changed = Sample();
    // insert_or_assign is needed because a plain map insert leaves an existing entry, here
    // "hello", alone.
    changed.get_StrDicts()->insert_or_assign(1, "changed");
    tables_->Write("ConstStringDict", changed);
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(ConstDict::Instance().Get(1), "changed");
}

TEST_F(ConstDictTest, MissingTableAnswersAsAbsent) {
    std::filesystem::remove(tables_->PathOf("ConstStringDict"));
    auto& d = ConstDict::Instance();
    EXPECT_EQ(d.Get(1), "");
    EXPECT_EQ(d.GetI32(1, 3), 3);
    EXPECT_EQ(d.GetI64DictValue(8, 1, 4), 4);
}

// Hand-written wire data for what the codec must tolerate or refuse.
std::string Wire(bool withVersion, bool extraField, bool wrongType) {
    // The binary protocol sends field ids and types but no names, so the ids 1, 2, 9 and 7 are
    // what the reader goes by.
    auto w = thrift::BinaryProtocol::Writer();
    w->writeStructBegin("ConstStringDict");
    if (withVersion) {
        w->writeFieldBegin("version", apache::thrift::protocol::T_STRING, 1);
        w->writeString(std::string("v"));
        w->writeFieldEnd();
    }
    if (wrongType) {  // strDicts as a list
        // To get past this field the reader has to skip the list by its declared element type and
        // count.
        w->writeFieldBegin("strDicts", apache::thrift::protocol::T_LIST, 2);
        w->writeListBegin(apache::thrift::protocol::T_I32, 1);
        w->writeI32(5);
        w->writeListEnd();
        w->writeFieldEnd();
    }
    if (extraField) {
        w->writeFieldBegin("future", apache::thrift::protocol::T_I32, 9);
        w->writeI32(1);
        w->writeFieldEnd();
    }
    // This field comes last, so reading 20 for id 2 proves that the reader found its place again
    // after the skipped ones.
    w->writeFieldBegin("i32Dicts", apache::thrift::protocol::T_MAP, 7);
    w->writeMapBegin(apache::thrift::protocol::T_I32, apache::thrift::protocol::T_I32, 1);
    w->writeI32(2);
    w->writeI32(20);
    w->writeMapEnd();
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    return w->Written();
}

TEST_F(ConstDictTest, FileFormat) {
    tables_->WriteBytes("ConstStringDict", Wire(true, true, true));
    auto& d = ConstDict::Instance();
    EXPECT_EQ(d.GetI32(2, 0), 20);
    EXPECT_EQ(d.Get(5), "");  // the mistyped map was skipped
    EXPECT_EQ(d.data->ToString(), "ConstStringDict(Version: v, I32Dicts: map<i32,i32>)");

    tables_->WriteBytes("ConstStringDict", Wire(false, false, false));
    // A try block instead of EXPECT_THROW, because both the exception's kind and its text are
    // checked.
    try {
        ConstDict::Instance().Load();
        FAIL() << "read a root without its version";
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        EXPECT_EQ(e.getType(), apache::thrift::protocol::TProtocolException::INVALID_DATA);
        EXPECT_STREQ(e.what(), "required field Version not set");
    }
}

}  // namespace
}  // namespace qx
