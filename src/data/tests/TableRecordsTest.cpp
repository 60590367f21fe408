/*
 * Checks the generated table records against the wire format. Records are written with
 * Thriftxtension, then either read back as a record or walked with a raw protocol reader, which
 * shows field ids and types that a round trip alone would hide. The cases cover unset fields,
 * unknown ids, nested containers, a missing required id and an empty map.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Thriftxtension.h"
#include "tables/QXBindLv3.h"
#include "tables/QXMap.h"
#include "tables/QXMapItem.h"
#include "tables/QXMapPath.h"
#include "tables/QXTBase.h"
#include "tables/QXVector.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {

using namespace com::tolvo::messages;
using apache::thrift::protocol::TType;

// The (id, wire type) of every top-level field in written bytes.
std::vector<std::pair<int16_t, TType>> Fields(const std::string& bytes) {
    // The reader works on the caller's buffer, so the bytes must stay alive for the whole walk.
    auto r = thrift::BinaryProtocol::Reader(bytes.data(), bytes.size());
    std::vector<std::pair<int16_t, TType>> out;
    std::string name;
    r->readStructBegin(name);
    for (;;) {
        TType type;
        int16_t id;
        r->readFieldBegin(name, type, id);
        if (type == apache::thrift::protocol::T_STOP) break;
        out.emplace_back(id, type);
        // The value has to be consumed even though only its header matters, otherwise the next
        // readFieldBegin would start in the middle of it.
        thrift::Skip(*r, type);
        r->readFieldEnd();
    }
    return out;
}

TEST(TableRecordsTest, MapItemWritesOnlyWhatIsSetAndIgnoresUnknownIds) {
    QXMapItem item;
    item.set_X(3);
    item.set_Scale(500);
    const auto bytes = Thriftxtension::Write(item);
    // Two setters were called, so exactly two fields come out, in id order: 1 for X and 11 for
    // Scale.
    EXPECT_EQ(Fields(bytes),
              (std::vector<std::pair<int16_t, TType>>{{1, apache::thrift::protocol::T_I16},
                                                      {11, apache::thrift::protocol::T_I16}}));
    EXPECT_EQ(item.ToString(), "QXMapItem(X: 3, Scale: 500)");

    // A field 7 in the data is skipped and not written again.
    auto w = thrift::BinaryProtocol::Writer();
    w->writeStructBegin("QXMapItem");
    w->writeFieldBegin("x", apache::thrift::protocol::T_I16, 1);
    w->writeI16(4);
    w->writeFieldEnd();
    w->writeFieldBegin("seven", apache::thrift::protocol::T_I32, 7);
    w->writeI32(77);
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    auto read = Thriftxtension::ToThrift<QXMapItem>(w->Written());
    EXPECT_EQ(read->get_X(), 4);
    // Two fields went in, 1 and 7; the one left is x, so the unknown field was not carried along.
    EXPECT_EQ(Fields(Thriftxtension::Write(*read)).size(), 1u);

    // The empty record takes any struct and writes an empty one.
    auto base = Thriftxtension::ToThrift<QXTBase>(w->Written());
    EXPECT_EQ(Fields(Thriftxtension::Write(*base)).size(), 0u);
    EXPECT_EQ(base->ToString(), "QXTBase()");
}

TEST(TableRecordsTest, MapLayoutRoundTrip) {
    QXMap map(12);
    auto path = std::make_shared<QXMapPath>(1);
    auto v = std::make_shared<QXVector>();
    // Both values are compared exactly below. A detour through float would change 0.1 and could
    // not hold -1e300, so this pins the fields to double precision.
    v->set_X(0.1);
    v->set_W(-1e300);
    path->set_Positions(std::make_shared<std::vector<std::shared_ptr<QXVector>>>(
        std::vector<std::shared_ptr<QXVector>>{v}));
    map.set_Paths(std::make_shared<OrderedMap<int32_t, std::shared_ptr<QXMapPath>>>());
    map.get_Paths()->insert({1, path});
    auto back = Thriftxtension::ToThrift<QXMap>(Thriftxtension::Write(map));
    const auto& p = back->get_Paths()->at(1)->get_Positions()->at(0);
    EXPECT_EQ(p->get_X(), 0.1);
    EXPECT_EQ(p->get_W(), -1e300);
    // Y was never set, and reading must keep that apart from a Y that was set to zero.
    EXPECT_FALSE(p->__isset.y);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check
    // and the rest of the text is free to change.
    EXPECT_EQ(back->ToString().rfind("QXMap(Id: 12", 0), 0u);

    // Without its id the layout is refused.
    EXPECT_THROW(Thriftxtension::ToThrift<QXMap>(Thriftxtension::Write(QXTBase())),
                 apache::thrift::protocol::TProtocolException);
}

TEST(TableRecordsTest, EmptyMapIsWrittenWithItsTypes) {
    QXBindLv3 lv3;
    lv3.set_I32Dict(std::make_shared<OrderedMap<int32_t, int32_t>>());
    const auto bytes = Thriftxtension::Write(lv3);
    auto r = thrift::BinaryProtocol::Reader(bytes.data(), bytes.size());
    std::string name;
    TType type, keyType, valueType;
    int16_t id;
    // Starts at a value other than the expected one, so the zero checked below must come from the
    // reader.
    uint32_t size = 9;
    r->readStructBegin(name);
    r->readFieldBegin(name, type, id);
    EXPECT_EQ(id, 3);
    // The map is set but empty, so its field is still written, and the header must name both
    // element types although no entry follows to show them.
    r->readMapBegin(keyType, valueType, size);
    EXPECT_EQ(keyType, apache::thrift::protocol::T_I32);
    EXPECT_EQ(valueType, apache::thrift::protocol::T_I32);
    EXPECT_EQ(size, 0u);
}

}  // namespace
}  // namespace qx
