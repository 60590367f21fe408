// Reading records: what is taken, skipped, replaced and refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordTestWire.h"
#include "recordtest/Account.h"
#include "recordtest/Bag.h"
#include "recordtest/Empty.h"
#include "recordtest/Item.h"
#include "recordtest/Node.h"
#include "recordtest/Server.h"
#include "thrift/Protocol.h"

namespace qx::recordtest {
namespace {

using apache::thrift::protocol::T_BOOL;
using apache::thrift::protocol::T_BYTE;
using apache::thrift::protocol::T_DOUBLE;
using apache::thrift::protocol::T_I16;
using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_I64;
using apache::thrift::protocol::T_LIST;
using apache::thrift::protocol::T_MAP;
using apache::thrift::protocol::T_SET;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;
using qx::thrift::BinaryProtocol;
using qx::thrift::TProtocolException;

struct ReadOutcome {
    std::optional<std::string> error;  // what() of a TProtocolException
    int kind = -1;
    uint32_t left = 0;  // bytes not consumed
};

ReadOutcome ReadInto(qx::thrift::Record& record, const std::string& bytes) {
    auto in = BinaryProtocol::Reader(bytes.data(), bytes.size());
    ReadOutcome out;
    try {
        record.read(in.get());
    } catch (const TProtocolException& e) {
        out.error = e.what();
        out.kind = e.getType();
    }
    out.left = in->Available();
    EXPECT_EQ(in->InputDepth(), 0u) << "the depth counter is restored on every way out";
    return out;
}

TEST(RecordRead, RequiredMissingFailsAfterTheWholeStructIsConsumed) {
    // server_id arrives, server_name never does; an unknown field and a trailing byte follow.
    std::string bytes = Wire()
                            .Field(T_I32, 1)
                            .I32(7)
                            .Field(T_STRING, 40)
                            .String("ignored")
                            .Field(T_BYTE, 3)
                            .Byte(2)
                            .Field(T_BOOL, 6)
                            .Bool(true)
                            .Stop()
                            .Raw({0xAA})
                            .Bytes();
    Server s;
    ReadOutcome r = ReadInto(s, bytes);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "required field Server_name not set");
    EXPECT_EQ(r.kind, TProtocolException::INVALID_DATA);
    EXPECT_EQ(r.left, 1u) << "the stop field was consumed before the failure";
    EXPECT_EQ(s.get_Server_id(), 7) << "fields read before the failure stay";
    EXPECT_EQ(s.get_State(), 2);
}

TEST(RecordRead, FirstMissingRequiredFieldInDeclarationOrderIsNamed) {
    Server s;
    ReadOutcome r = ReadInto(s, Wire().Field(T_STRING, 2).String("x").Stop().Bytes());
    EXPECT_EQ(r.error.value_or(""), "required field Server_id not set");
}

// Each case: what arrives before a proper `id` (field 1) and whether `name` (field 2, optional)
// ends up flagged.
struct SkipCase {
    const char* what;
    std::function<void(Wire&)> extra;
};

TEST(RecordRead, UndeclaredIdsAndWrongWireTypesAreSkipped) {
    const SkipCase cases[] = {
        {"undeclared bool", [](Wire& w) { w.Field(T_BOOL, 9).Bool(true); }},
        {"undeclared i16", [](Wire& w) { w.Field(T_I16, 9).I16(3); }},
        {"undeclared i64", [](Wire& w) { w.Field(T_I64, 9).I64(3); }},
        {"undeclared double", [](Wire& w) { w.Field(T_DOUBLE, 9).Double(1.5); }},
        {"undeclared string", [](Wire& w) { w.Field(T_STRING, 9).String("abc"); }},
        {"undeclared struct",
         [](Wire& w) {
             w.Field(T_STRUCT, 9)
                 .Field(T_I32, 1)
                 .I32(5)
                 .Field(T_LIST, 2)
                 .ListHeader(T_I32, 1)
                 .I32(1)
                 .Stop();
         }},
        {"undeclared list",
         [](Wire& w) { w.Field(T_LIST, 9).ListHeader(T_STRING, 2).String("a").String("b"); }},
        {"undeclared set", [](Wire& w) { w.Field(T_SET, 9).ListHeader(T_I64, 1).I64(1); }},
        {"undeclared map",
         [](Wire& w) { w.Field(T_MAP, 9).MapHeader(T_I32, T_STRING, 1).I32(1).String("v"); }},
        {"negative-count list", [](Wire& w) { w.Field(T_LIST, 9).ListHeader(T_STRUCT, -3); }},
        {"name as i32", [](Wire& w) { w.Field(T_I32, 2).I32(1); }},
        {"name as list", [](Wire& w) { w.Field(T_LIST, 2).ListHeader(T_STRING, 1).String("n"); }},
    };
    for (const SkipCase& c : cases) {
        Wire w;
        c.extra(w);
        w.Field(T_I32, 1).I32(42).Stop();
        Item item;
        ReadOutcome r = ReadInto(item, w.Bytes());
        EXPECT_FALSE(r.error) << c.what << ": " << r.error.value_or("");
        EXPECT_EQ(item.get_Id(), 42) << c.what;
        EXPECT_FALSE(item.__isset.name) << c.what;
        EXPECT_EQ(r.left, 0u) << c.what;
    }
}

TEST(RecordRead, RequiredFieldWithWrongWireTypeCountsAsMissing) {
    Item item;
    ReadOutcome r = ReadInto(item, Wire().Field(T_I64, 1).I64(42).Stop().Bytes());
    EXPECT_EQ(r.error.value_or(""), "required field Id not set");
    EXPECT_EQ(item.get_Id(), 0);
}

TEST(RecordRead, LaterArrivalReplacesEarlierOne) {
    std::string bytes = Wire()
                            .Field(T_I32, 1)
                            .I32(1)
                            .Field(T_STRING, 2)
                            .String("first")
                            .Field(T_I32, 1)
                            .I32(2)
                            .Field(T_STRING, 2)
                            .String("second")
                            .Stop()
                            .Bytes();
    Item item;
    ASSERT_FALSE(ReadInto(item, bytes).error);
    EXPECT_EQ(item.get_Id(), 2);
    EXPECT_EQ(item.get_Name(), "second");

    std::string lists = Wire()
                            .Field(T_LIST, 1)
                            .ListHeader(T_I32, 2)
                            .I32(1)
                            .I32(2)
                            .Field(T_LIST, 1)
                            .ListHeader(T_I32, 1)
                            .I32(9)
                            .Field(T_LIST, 9)
                            .ListHeader(T_STRING, 0)
                            .Field(T_LIST, 9)
                            .ListHeader(T_STRING, 0)
                            .Stop()
                            .Bytes();
    Bag bag;
    ReadInto(bag, lists);
    ASSERT_TRUE(bag.get_Numbers());
    EXPECT_EQ(*bag.get_Numbers(), std::vector<int32_t>{9})
        << "a list arriving twice holds only the second";
}

TEST(RecordRead, CollectionHeaders) {
    // Counts of zero or less give empty, flagged collections; header element types are not
    // compared.
    std::string bytes = Wire()
                            .Field(T_LIST, 1)
                            .ListHeader(200, 2)
                            .I32(5)
                            .I32(6)
                            .Field(T_LIST, 2)
                            .ListHeader(T_STRUCT, -1)
                            .Field(T_MAP, 3)
                            .MapHeader(T_STRING, T_STRING, -5)
                            .Field(T_SET, 5)
                            .ListHeader(T_I32, 0)
                            .Field(T_LIST, 9)
                            .ListHeader(T_STRING, 0)
                            .Stop()
                            .Bytes();
    Bag bag;
    ReadOutcome r = ReadInto(bag, bytes);
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(*bag.get_Numbers(), (std::vector<int32_t>{5, 6}));
    ASSERT_TRUE(bag.get_Items());
    EXPECT_TRUE(bag.get_Items()->empty());
    EXPECT_TRUE(bag.__isset.items);
    ASSERT_TRUE(bag.get_Names());
    EXPECT_EQ(bag.get_Names()->size(), 0u);
    EXPECT_TRUE(bag.__isset.names);
    ASSERT_TRUE(bag.get_Unique());
    EXPECT_TRUE(bag.get_Unique()->empty());
}

TEST(RecordRead, MapsAndSets) {
    std::string bytes =
        Wire()
            // A key that arrives twice holds the value that came last, in its first place.
            .Field(T_MAP, 3)
            .MapHeader(T_I32, T_STRING, 3)
            .I32(1)
            .String("a")
            .I32(2)
            .String("b")
            .I32(1)
            .String("c")
            // Record keys never merge: two equal pages stay two pairs.
            .Field(T_MAP, 6)
            .MapHeader(T_STRUCT, T_LIST, 2)
            .Field(T_I32, 1)
            .I32(4)
            .Stop()
            .ListHeader(T_I32, 1)
            .I32(10)
            .Field(T_I32, 1)
            .I32(4)
            .Stop()
            .ListHeader(T_I32, 0)
            // A set drops a repeated element.
            .Field(T_SET, 5)
            .ListHeader(T_I32, 3)
            .I32(3)
            .I32(1)
            .I32(3)
            // Nested values: a map whose values are lists of records.
            .Field(T_MAP, 4)
            .MapHeader(T_STRING, T_LIST, 1)
            .String("g")
            .ListHeader(T_STRUCT, 1)
            .Field(T_I32, 1)
            .I32(8)
            .Stop()
            .Field(T_LIST, 9)
            .ListHeader(T_STRING, 1)
            .String("t")
            .Stop()
            .Bytes();
    Bag bag;
    ReadOutcome r = ReadInto(bag, bytes);
    ASSERT_FALSE(r.error) << *r.error;
    std::vector<std::pair<int32_t, std::string>> names(bag.get_Names()->begin(),
                                                       bag.get_Names()->end());
    EXPECT_EQ(names, (std::vector<std::pair<int32_t, std::string>>{{1, "c"}, {2, "b"}}));
    ASSERT_EQ(bag.get_ByItem()->size(), 2u);
    EXPECT_NE((*bag.get_ByItem())[0].first, (*bag.get_ByItem())[1].first);
    EXPECT_EQ((*bag.get_ByItem())[0].first->get_Id(), 4);
    EXPECT_EQ(*(*bag.get_ByItem())[0].second, std::vector<int32_t>{10});
    EXPECT_EQ(*bag.get_Unique(), (std::vector<int32_t>{3, 1}));
    ASSERT_EQ(bag.get_Groups()->size(), 1u);
    EXPECT_EQ(bag.get_Groups()->at("g")->at(0)->get_Id(), 8);
    EXPECT_EQ(*bag.get_Tags(), std::vector<std::string>{"t"});
}

TEST(RecordRead, ListElementsOutliveTheirListAndEachOther) {
    Wire w;
    w.Field(T_LIST, 2).ListHeader(T_STRUCT, 40);
    for (int i = 0; i < 40; ++i) w.Field(T_I32, 1).I32(i).Stop();
    std::string bytes = w.Field(T_LIST, 9).ListHeader(T_STRING, 0).Stop().Bytes();
    std::shared_ptr<Item> kept;
    {
        auto bag = std::make_shared<Bag>();
        ASSERT_FALSE(ReadInto(*bag, bytes).error);
        EXPECT_NE(bag->get_Items()->at(0), bag->get_Items()->at(1))
            << "every element is its own record";
        kept = bag->get_Items()->at(35);
    }
    kept->set_Name("still here");
    EXPECT_EQ(kept->ToString(), "Item(Id: 35, Name: still here)");
}

// Elements of a long list share their block between several owners: whichever they are taken
// by, each kept element stays whole after the list is gone, and the last one frees the block.
TEST(RecordRead, ElementsOfALongListOutliveItWhicheverOwnerTheyShare) {
    Wire w;
    w.Field(T_LIST, 2).ListHeader(T_STRUCT, 200);
    for (int i = 0; i < 200; ++i)
        w.Field(T_I32, 1).I32(i).Field(T_STRING, 2).String("item " + std::to_string(i)).Stop();
    w.Field(T_LIST, 7).ListHeader(T_LIST, 60);
    for (int i = 0; i < 60; ++i) w.ListHeader(T_STRING, 1).String("n" + std::to_string(i));
    std::string bytes = w.Field(T_LIST, 9).ListHeader(T_STRING, 0).Stop().Bytes();
    std::vector<std::shared_ptr<Item>> kept;
    std::vector<std::shared_ptr<std::vector<std::string>>> keptLists;
    std::weak_ptr<Item> dropped;
    {
        auto bag = std::make_shared<Bag>();
        ASSERT_FALSE(ReadInto(*bag, bytes).error);
        for (int i : {0, 7, 8, 9, 10, 11, 198, 199}) kept.push_back(bag->get_Items()->at(i));
        for (int i : {0, 13, 14, 15, 41, 59}) keptLists.push_back(bag->get_Nested()->at(i));
        dropped = bag->get_Items()->at(100);
    }
    EXPECT_FALSE(dropped.expired()) << "the block lives while one of its elements does";
    std::string names;
    for (const auto& item : kept) names += item->ToString() + ";";
    EXPECT_EQ(names,
              "Item(Id: 0, Name: item 0);Item(Id: 7, Name: item 7);Item(Id: 8, Name: item 8);"
              "Item(Id: 9, Name: item 9);Item(Id: 10, Name: item 10);Item(Id: 11, Name: item 11);"
              "Item(Id: 198, Name: item 198);Item(Id: 199, Name: item 199);");
    std::string texts;
    for (const auto& list : keptLists) texts += list->at(0) + ";";
    EXPECT_EQ(texts, "n0;n13;n14;n15;n41;n59;");
    kept.clear();
    keptLists.clear();
    EXPECT_TRUE(dropped.expired());
}

// A record read a second time holds exactly what a new record reading the same bytes holds.
TEST(RecordRead, ReadingARecordAgainReplacesEverythingItHeld) {
    Wire first;
    first.Field(T_LIST, 1).ListHeader(T_I32, 3).I32(1).I32(2).I32(3);
    first.Field(T_LIST, 2).ListHeader(T_STRUCT, 2);
    first.Field(T_I32, 1).I32(1).Field(T_STRING, 2).String("a long first name, not short").Stop();
    first.Field(T_I32, 1).I32(2).Stop();
    first.Field(T_LIST, 9).ListHeader(T_STRING, 2).String("x").String("y");
    Wire second;
    second.Field(T_LIST, 1).ListHeader(T_I32, 1).I32(9);
    second.Field(T_LIST, 2).ListHeader(T_STRUCT, 1);
    second.Field(T_I32, 1).I32(5).Field(T_STRING, 2).String("b").Stop();
    second.Field(T_LIST, 9).ListHeader(T_STRING, 1).String("");
    const std::string secondBytes = second.Stop().Bytes();

    Bag again;
    ASSERT_FALSE(ReadInto(again, first.Stop().Bytes()).error);
    auto firstNumbers = again.get_Numbers();
    ASSERT_FALSE(ReadInto(again, secondBytes).error);
    Bag fresh;
    ASSERT_FALSE(ReadInto(fresh, secondBytes).error);
    EXPECT_EQ(again.ToString(), fresh.ToString());
    EXPECT_EQ(qx::thrift::Serialize(again), qx::thrift::Serialize(fresh));
    EXPECT_EQ(*firstNumbers, (std::vector<int32_t>{1, 2, 3})) << "a list held from before keeps";
}

TEST(RecordRead, FieldlessRecordSkipsEverything) {
    std::string bytes = Wire()
                            .Field(T_I32, 1)
                            .I32(7)
                            .Field(T_STRUCT, 2)
                            .Field(T_STRING, 1)
                            .String("x")
                            .Stop()
                            .Field(T_MAP, 3)
                            .MapHeader(T_I32, T_I32, 1)
                            .I32(1)
                            .I32(2)
                            .Stop()
                            .Bytes();
    Empty e;
    ReadOutcome r = ReadInto(e, bytes);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.left, 0u);
}

std::string Nested(int levels) {
    // `levels` Node records, each the child (field 1) of the one before.
    Wire w;
    for (int i = 1; i < levels; ++i) w.Field(T_STRUCT, 1);
    for (int i = 0; i < levels; ++i) w.Stop();
    return w.Bytes();
}

TEST(RecordRead, NestingPast64LevelsFailsAndRestoresTheCounter) {
    Node ok;
    EXPECT_FALSE(ReadInto(ok, Nested(64)).error);

    Node deep;
    ReadOutcome r = ReadInto(deep, Nested(65));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "Depth limit exceeded");
    EXPECT_EQ(r.kind, TProtocolException::DEPTH_LIMIT);

    // The same protocol reads 64 levels again after the failure: nothing leaked.
    std::string bytes = Nested(65) + Nested(64);
    auto in = BinaryProtocol::Reader(bytes.data(), bytes.size());
    Node first;
    EXPECT_THROW(first.read(in.get()), TProtocolException);
    EXPECT_EQ(in->InputDepth(), 0u);
}

TEST(RecordRead, SkippedNestingCountsToo) {
    // 70 levels of lists inside an undeclared field of a field-less record.
    Wire w;
    w.Field(T_LIST, 5);
    for (int i = 0; i < 70; ++i) w.ListHeader(T_LIST, 1);
    w.ListHeader(T_I32, 0);
    Empty e;
    ReadOutcome r = ReadInto(e, w.Stop().Bytes());
    EXPECT_EQ(r.error.value_or(""), "Depth limit exceeded");
}

TEST(RecordRead, UnknownWireTypesAndHostileLengths) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
        int kind;
    } cases[] = {
        {"field of type 5", Wire().Field(static_cast<TType>(5), 9).Raw({1, 2}).Stop().Bytes(),
         "Unknown data type 5", TProtocolException::INVALID_DATA},
        {"field of type 200", Wire().Raw({200, 0, 9}).Stop().Bytes(), "Unknown data type 200",
         TProtocolException::INVALID_DATA},
        {"map value of type 99",
         Wire().Field(T_MAP, 77).MapHeader(T_I32, 99, 1).I32(1).Raw({0}).Stop().Bytes(),
         "Unknown data type 99", TProtocolException::INVALID_DATA},
        {"list of type 200", Wire().Field(T_LIST, 77).ListHeader(200, 1).Raw({0}).Stop().Bytes(),
         "Unknown data type 200", TProtocolException::INVALID_DATA},
        {"huge string", Wire().Field(T_STRING, 2).I32(0x7fffffff).Raw({'a'}).Bytes(), nullptr,
         TProtocolException::SIZE_LIMIT},
        {"negative string", Wire().Field(T_STRING, 2).I32(-1).Bytes(), nullptr,
         TProtocolException::NEGATIVE_SIZE},
        {"huge list", Wire().Field(T_LIST, 1).ListHeader(T_I32, 0x7fffffff).I32(1).Bytes(), nullptr,
         TProtocolException::SIZE_LIMIT},
        {"huge map", Wire().Field(T_MAP, 3).MapHeader(T_I32, T_STRING, 1000).I32(1).Bytes(),
         nullptr, TProtocolException::SIZE_LIMIT},
        {"huge skipped list", Wire().Field(T_LIST, 77).ListHeader(T_STRUCT, 1 << 30).Bytes(),
         nullptr, TProtocolException::SIZE_LIMIT},
    };
    for (const Case& c : cases) {
        Bag bag;
        ReadOutcome r = ReadInto(bag, c.bytes);
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_EQ(r.kind, c.kind) << c.what;
        if (c.error) {
            EXPECT_EQ(*r.error, c.error) << c.what;
        }
    }
}

TEST(RecordRead, DataEndingEarlyPassesThroughAndRestoresTheCounter) {
    std::string full =
        Wire().Field(T_LIST, 2).ListHeader(T_STRUCT, 2).Field(T_I32, 1).I32(3).Stop().Bytes();
    Bag bag;
    auto in = BinaryProtocol::Reader(full.data(), full.size());
    EXPECT_THROW(bag.read(in.get()), apache::thrift::TException);
    EXPECT_EQ(in->InputDepth(), 0u);
    ASSERT_TRUE(bag.get_Items());
    EXPECT_EQ(bag.get_Items()->at(0)->get_Id(), 3) << "what was read before the failure stays";
}

}  // namespace
}  // namespace qx::recordtest
