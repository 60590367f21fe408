// Writing records: hand-checked bytes, what is written, what is refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RecordTestWire.h"
#include "recordtest/Account.h"
#include "recordtest/Bag.h"
#include "recordtest/Colour.h"
#include "recordtest/Empty.h"
#include "recordtest/Item.h"
#include "recordtest/Mixed.h"
#include "recordtest/Node.h"
#include "recordtest/Server.h"
#include "thrift/Protocol.h"
#include "thrift/TBaseRef.h"

namespace qx::recordtest {
namespace {

using qx::thrift::BinaryProtocol;
using qx::thrift::TProtocolException;

std::shared_ptr<Item> MakeItem(int32_t id) { return std::make_shared<Item>(id); }

struct Golden {
    const char* what;
    std::function<std::shared_ptr<qx::thrift::Record>()> make;
    const char* hex;
};

TEST(RecordWrite, GoldenBytes) {
    const Golden cases[] = {
        {"required fields, optional unset",
         [] { return std::make_shared<Server>(7, "ab", 1, true); },
         "08 00 01 00 00 00 07 0b 00 02 00 00 00 02 61 62 03 00 03 01 02 00 06 01 00"},
        {"required number never set", [] { return std::make_shared<Item>(); },
         "08 00 01 00 00 00 00 00"},
        {"fields by ascending id, an optional 0 is written, enum as i32, nested record",
         [] {
             auto m = std::make_shared<Mixed>(-2, MakeItem(5));
             m->set_Colour(Colour::GREEN);
             m->set_Small(0);
             return m;
         },
         "0a 00 01 ff ff ff ff ff ff ff fe 06 00 03 00 00 08 00 04 00 00 00 02 "
         "0c 00 05 08 00 01 00 00 00 05 00 00"},
        {"double",
         [] {
             auto m = std::make_shared<Mixed>(1, MakeItem(0));
             m->set_Ratio(1.5);
             return m;
         },
         "0a 00 01 00 00 00 00 00 00 00 01 04 00 02 3f f8 00 00 00 00 00 00 "
         "0c 00 05 08 00 01 00 00 00 00 00 00"},
        {"list, map, record-keyed map",
         [] {
             auto b = std::make_shared<Bag>(
                 std::make_shared<std::vector<std::string>>(std::vector<std::string>{"x"}));
             b->set_Numbers(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2}));
             auto names = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
             (*names)[3] = "c";
             b->set_Names(names);
             auto byItem = std::make_shared<std::vector<
                 std::pair<std::shared_ptr<Item>, std::shared_ptr<std::vector<int32_t>>>>>();
             byItem->emplace_back(MakeItem(1),
                                  std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7}));
             b->set_ByItem(byItem);
             return b;
         },
         "0f 00 01 08 00 00 00 02 00 00 00 01 00 00 00 02 "
         "0d 00 03 08 0b 00 00 00 01 00 00 00 03 00 00 00 01 63 "
         "0d 00 06 0c 0f 00 00 00 01 08 00 01 00 00 00 01 00 08 00 00 00 01 00 00 00 07 "
         "0f 00 09 0b 00 00 00 01 00 00 00 01 78 00"},
        {"null optional references are flagged but not written",
         [] {
             auto a = std::make_shared<Account>("u", "p");
             a->set_Email(std::nullopt);
             a->set_RespType(0);
             EXPECT_TRUE(a->__isset.email);
             return a;
         },
         "0b 00 01 00 00 00 01 75 0b 00 02 00 00 00 01 70 08 00 03 00 00 00 00 00"},
        {"field-less record", [] { return std::make_shared<Empty>(); }, "00"},
    };
    for (const Golden& c : cases) {
        EXPECT_EQ(Hex(qx::thrift::Serialize(*c.make())), c.hex) << c.what;
    }
}

TEST(RecordWrite, ThroughTheTBaseAdapter) {
    Server s(7, "ab", 1, true);
    auto out = BinaryProtocol::Writer();
    qx::thrift::TBaseRef base(s);
    const apache::thrift::TBase& tbase = base;
    tbase.write(out.get());
    EXPECT_EQ(out->Written(), qx::thrift::Serialize(s));
}

struct Refusal {
    const char* what;
    std::function<std::shared_ptr<qx::thrift::Record>()> make;
    const char* error;
    const char* writtenHex;  // what reached the buffer before the failure
};

TEST(RecordWrite, NullRequiredReferencesFailBeforeTheirHeader) {
    const Refusal cases[] = {
        {"first field", [] { return std::make_shared<Account>(); },
         "required field UserName not set", ""},
        {"after others",
         [] {
             auto m = std::make_shared<Mixed>();
             m->set_Colour(Colour::RED);
             return m;
         },
         "required field Item not set", "0a 00 01 00 00 00 00 00 00 00 00 08 00 04 00 00 00 01"},
        {"required list", [] { return std::make_shared<Bag>(); }, "required field Tags not set",
         ""},
        {"null record in a list",
         [] {
             auto b = std::make_shared<Bag>(std::make_shared<std::vector<std::string>>());
             b->set_Items(std::make_shared<std::vector<std::shared_ptr<Item>>>(
                 std::vector<std::shared_ptr<Item>>{MakeItem(1), nullptr}));
             return b;
         },
         "null element in Items", "0f 00 02 0c 00 00 00 02 08 00 01 00 00 00 01 00"},
    };
    for (const Refusal& c : cases) {
        auto out = BinaryProtocol::Writer();
        try {
            c.make()->write(out.get());
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const TProtocolException& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.what;
            EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA) << c.what;
        }
        EXPECT_EQ(Hex(out->Written()), c.writtenHex) << c.what;
        EXPECT_EQ(out->OutputDepth(), 0u) << c.what;
    }
}

TEST(RecordWrite, EmptyFlaggedListTravelsAsEmpty) {
    Bag b(std::make_shared<std::vector<std::string>>());
    b.set_Items(std::make_shared<std::vector<std::shared_ptr<Item>>>());
    std::string bytes = qx::thrift::Serialize(b);
    EXPECT_EQ(Hex(bytes), "0f 00 02 0c 00 00 00 00 0f 00 09 0b 00 00 00 00 00");
    Bag back;
    qx::thrift::Deserialize(back, bytes.data(), bytes.size());
    ASSERT_TRUE(back.get_Items());
    EXPECT_TRUE(back.get_Items()->empty());
    EXPECT_TRUE(back.__isset.items);
    EXPECT_FALSE(back.__isset.numbers);
}

std::shared_ptr<Node> Chain(int levels) {
    auto top = std::make_shared<Node>();
    auto n = top;
    for (int i = 1; i < levels; ++i) {
        auto child = std::make_shared<Node>();
        n->set_Child(child);
        n = child;
    }
    return top;
}

TEST(RecordWrite, NestingPast64LevelsFailsAndRestoresTheCounter) {
    EXPECT_NO_THROW(qx::thrift::Serialize(*Chain(64)));
    auto out = BinaryProtocol::Writer();
    try {
        Chain(65)->write(out.get());
        ADD_FAILURE() << "65 levels were written";
    } catch (const TProtocolException& e) {
        EXPECT_EQ(std::string(e.what()), "Depth limit exceeded");
        EXPECT_EQ(e.getType(), TProtocolException::DEPTH_LIMIT);
    }
    EXPECT_EQ(out->OutputDepth(), 0u);
    // The same protocol writes 64 levels afterwards.
    EXPECT_NO_THROW(Chain(64)->write(out.get()));
}

TEST(RecordWrite, RoundTripKeepsEveryShape) {
    Bag b(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "", "c"}));
    b.set_Items(std::make_shared<std::vector<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{MakeItem(1), MakeItem(2)}));
    b.get_Items()->at(1)->set_Name("two");
    auto groups = std::make_shared<
        qx::OrderedMap<std::string, std::shared_ptr<std::vector<std::shared_ptr<Item>>>>>();
    (*groups)["z"] = std::make_shared<std::vector<std::shared_ptr<Item>>>(
        std::vector<std::shared_ptr<Item>>{MakeItem(9)});
    (*groups)["a"] = std::make_shared<std::vector<std::shared_ptr<Item>>>();
    b.set_Groups(groups);
    b.set_Nested(std::make_shared<std::vector<std::shared_ptr<std::vector<std::string>>>>(
        std::vector<std::shared_ptr<std::vector<std::string>>>{
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"n"})}));
    b.set_Flags(std::make_shared<std::vector<bool>>(std::vector<bool>{true, false, true}));
    b.set_Unique(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5, 4}));

    std::string bytes = qx::thrift::Serialize(b);
    Bag back;
    qx::thrift::Deserialize(back, bytes.data(), bytes.size());
    EXPECT_EQ(qx::thrift::Serialize(back), bytes);
    EXPECT_EQ(*back.get_Tags(), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(back.get_Items()->at(1)->get_Name(), "two");
    EXPECT_FALSE(back.get_Items()->at(0)->__isset.name);
    std::vector<std::string> keys;
    for (const auto& [k, v] : *back.get_Groups()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a"})) << "maps keep their order on the wire";
    EXPECT_EQ(*back.get_Flags(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(back.get_Nested()->at(0)->at(0), "n");
}

}  // namespace
}  // namespace qx::recordtest
