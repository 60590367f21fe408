// The in-place reader must be indistinguishable from reading through the protocol: same values,
// byte counts, failures and buffer position, whichever path a read takes.
#include <gtest/gtest.h>
#include <thrift/TConfiguration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "thrift/Protocol.h"
#include "thrift/RecordInput.h"

namespace {

using apache::thrift::TConfiguration;
using apache::thrift::TException;
using apache::thrift::protocol::TBinaryProtocolT;
using qx::thrift::BinaryProtocol;
using qx::thrift::TMemoryBuffer;
using qx::thrift::TProtocol;
using qx::thrift::TType;
using qx::thrift::detail::Input;
using qx::thrift::detail::Output;

// The kinds of read a case can script. ViaInput and ViaProtocol each have a branch for every one,
// and a new kind needs both, with the same text format, or the transcripts stop being comparable.
enum class Op { Field, Bool, Byte, I16, I32, I64, Double, String, Binary, List, Set, Map, Skip };

// One read through the Input, described as text: the value and count, or the failure.
std::string ViaInput(Input& in, Op op) {
    // These start from the same zeros as in ViaProtocol, so an out value that a read leaves
    // untouched prints alike on both sides.
    TType t1{}, t2{};
    int16_t id = 0;
    uint32_t size = 0;
    bool b = false;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    double d = 0;
    std::string s;
    switch (op) {
        case Op::Field:
            return std::to_string(in.FieldBegin(t1, id)) + ":" + std::to_string(t1) + "/" +
                   std::to_string(id);
        case Op::Bool:
            return std::to_string(in.Bool(b)) + ":" + std::to_string(b);
        case Op::Byte:
            return std::to_string(in.Byte(i8)) + ":" + std::to_string(i8);
        case Op::I16:
            return std::to_string(in.I16(i16)) + ":" + std::to_string(i16);
        case Op::I32:
            return std::to_string(in.I32(i32)) + ":" + std::to_string(i32);
        case Op::I64:
            return std::to_string(in.I64(i64)) + ":" + std::to_string(i64);
        case Op::Double:
            return std::to_string(in.Double(d)) + ":" + std::to_string(d);
        case Op::String:
            return std::to_string(in.String(s)) + ":" + s;
        case Op::Binary:
            return std::to_string(in.Binary(s)) + ":" + s;
        case Op::List:
            return std::to_string(in.ListBegin(t1, size)) + ":" + std::to_string(t1) + "*" +
                   std::to_string(size);
        case Op::Set:
            return std::to_string(in.SetBegin(t1, size)) + ":" + std::to_string(t1) + "*" +
                   std::to_string(size);
        case Op::Map:
            return std::to_string(in.MapBegin(t1, t2, size)) + ":" + std::to_string(t1) + "," +
                   std::to_string(t2) + "*" + std::to_string(size);
        case Op::Skip:
            // A skip yields no value, so the byte count alone stands for it.
            return std::to_string(in.Skip(apache::thrift::protocol::T_STRUCT));
    }
    // Every enumerator returns inside the switch; this line only keeps the function from running
    // off its end.
    return "";
}

// The same read through the protocol's own calls.
std::string ViaProtocol(TProtocol& p, Op op) {
    TType t1{}, t2{};
    int16_t id = 0;
    uint32_t size = 0;
    bool b = false;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    double d = 0;
    std::string s;
    switch (op) {
        case Op::Field:
            // The protocol's call also hands back a field name, which the Input's does not. The
            // name goes into s and stays out of the text, so the two sides remain comparable.
            return std::to_string(p.readFieldBegin(s, t1, id)) + ":" + std::to_string(t1) + "/" +
                   std::to_string(id);
        case Op::Bool:
            return std::to_string(p.readBool(b)) + ":" + std::to_string(b);
        case Op::Byte:
            return std::to_string(p.readByte(i8)) + ":" + std::to_string(i8);
        case Op::I16:
            return std::to_string(p.readI16(i16)) + ":" + std::to_string(i16);
        case Op::I32:
            return std::to_string(p.readI32(i32)) + ":" + std::to_string(i32);
        case Op::I64:
            return std::to_string(p.readI64(i64)) + ":" + std::to_string(i64);
        case Op::Double:
            return std::to_string(p.readDouble(d)) + ":" + std::to_string(d);
        case Op::String:
            return std::to_string(p.readString(s)) + ":" + s;
        case Op::Binary:
            return std::to_string(p.readBinary(s)) + ":" + s;
        case Op::List:
            return std::to_string(p.readListBegin(t1, size)) + ":" + std::to_string(t1) + "*" +
                   std::to_string(size);
        case Op::Set:
            return std::to_string(p.readSetBegin(t1, size)) + ":" + std::to_string(t1) + "*" +
                   std::to_string(size);
        case Op::Map:
            return std::to_string(p.readMapBegin(t1, t2, size)) + ":" + std::to_string(t1) + "," +
                   std::to_string(t2) + "*" + std::to_string(size);
        case Op::Skip:
            return std::to_string(qx::thrift::Skip(p, apache::thrift::protocol::T_STRUCT));
    }
    return "";
}

// Joins the exception's dynamic type with its message, so two failures match only if both agree. A
// transport error and a protocol error with the same wording still differ.
std::string Failure(const TException& e) {
    return std::string("fail:") + typeid(e).name() + ":" + e.what();
}

// One input and the reads to try on it, in order. The reads need not fit the bytes: many cases are
// cut short or malformed on purpose, and the failure is then part of the expected transcript.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<Op> ops;
    int maxMessageSize = 0;  // 0: libthrift's default
    // Handed to setStringSizeLimit as it is; cases that leave it out pass 0.
    int32_t stringLimit = 0;
};

// Takes ints so that bytes above 0x7f and character literals can be mixed in one list without
// casts. Appending byte by byte also keeps the zero bytes, at which a C string would end.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Names and positions both carry meaning: one test leaves out the cases whose name contains "out
// of range", and it fetches the case of zero and negative counts by its index.
const std::vector<Case>& Cases() {
    // Numbers are big-endian. The bytes of "scalars" read as true, -1, -32767, 2147483646, 9 and
    // 1.5, 24 bytes in all. In "skip between inline reads" the Byte takes 1 and the Skip takes
    // eight bytes (a field header, the int32 5 and the stop), which leaves one byte for an I16
    // that needs two.
    static const std::vector<Case> cases = {
        {"scalars",
         B({1, 0xff, 0x80, 0x01, 0x7f, 0xff, 0xff, 0xfe, 0, 0, 0, 0,
            0, 0,    0,    9,    0x3f, 0xf8, 0,    0,    0, 0, 0, 0}),
         {Op::Bool, Op::Byte, Op::I16, Op::I32, Op::I64, Op::Double}},
        {"field headers and stop",
         B({8, 0, 3, 0, 11, 0xff, 0xfe}),
         {Op::Field, Op::Field, Op::Field}},
        {"field type out of range", B({40, 0, 1}), {Op::Field}},
        {"truncated scalars",
         B({0, 0, 0}),
         {Op::I16, Op::I32, Op::I64, Op::Double, Op::Byte, Op::Bool, Op::Bool}},
        {"truncated field header", B({8, 0}), {Op::Field}},
        {"texts",
         B({0, 0, 0, 2, 'h', 'i', 0, 0, 0, 0, 0, 0, 0, 1, 0}),
         {Op::String, Op::String, Op::Binary}},
        {"text longer than the bytes left", B({0, 0, 0, 9, 'a', 'b'}), {Op::String}},
        {"negative text length", B({0xff, 0xff, 0xff, 0xff, 'a'}), {Op::Binary}},
        {"text over the string limit", B({0, 0, 0, 3, 'a', 'b', 'c'}), {Op::String}, 0, 2},
        {"texts over the message size",
         B({0, 0, 0, 4, 'a', 'b', 'c', 'd', 0, 0, 0, 4, 'e', 'f', 'g', 'h'}),
         {Op::String, Op::String},
         6},
        {"collection headers",
         B({8, 0, 0, 0, 2, 1, 2, 11, 0, 0, 0, 1, 'x', 8, 11, 0, 0, 0, 1, 'a', 'b'}),
         {Op::List, Op::Byte, Op::Byte, Op::Set, Op::Byte, Op::Map, Op::Byte, Op::Byte}},
        {"zero and negative counts",
         B({8, 0, 0, 0, 0, 12, 0x80, 0, 0, 0, 8, 8, 0xff, 0xff, 0xff, 0xff}),
         {Op::List, Op::Set, Op::Map}},
        {"count beyond the bytes left", B({8, 0, 0, 0, 3, 1, 2, 3}), {Op::List, Op::Byte}},
        {"map count beyond the bytes left", B({8, 8, 0, 0, 0, 2, 1, 2, 3}), {Op::Map}},
        {"collection type out of range", B({0xc8, 0, 0, 0, 1, 0}), {Op::List, Op::Skip}},
        {"map value type out of range", B({8, 0x50, 0, 0, 0, 1, 0, 0}), {Op::Map}},
        {"skip between inline reads",
         B({1, 8, 0, 1, 0, 0, 0, 5, 0, 2}),
         {Op::Byte, Op::Skip, Op::I16}},
        {"skip of a broken struct", B({8, 0, 1, 0, 0}), {Op::Skip, Op::Byte}},
    };
    return cases;
}

// The buffer observes the bytes without copying or owning them, so the caller's string has to
// outlive it and must not be changed meanwhile. That is why the string comes in by reference
// beside the case.
std::shared_ptr<TMemoryBuffer> Buffer(const Case& c, std::string& bytes) {
    auto config = c.maxMessageSize ? std::make_shared<TConfiguration>(c.maxMessageSize) : nullptr;
    static uint8_t empty = 0;
    auto* data = bytes.empty() ? &empty : reinterpret_cast<uint8_t*>(bytes.data());
    return std::make_shared<TMemoryBuffer>(data, static_cast<uint32_t>(bytes.size()),
                                           TMemoryBuffer::OBSERVE, config);
}

// Every read in order, a failure ending the sequence; then the bytes the buffer has left.
template <class P>
std::string Transcript(const Case& c, bool throughInput) {
    // A copy of its own for each run, since the buffer wants mutable bytes and the case list is
    // shared and const. Declared before the buffer, it is destroyed after it.
    std::string bytes = c.bytes;
    auto buffer = Buffer(c, bytes);
    P protocol(buffer);
    // Set before the Input is made, so both paths start from a protocol configured the same way.
    protocol.setStringSizeLimit(c.stringLimit);
    std::string out;
    try {
        if (throughInput) {
            // The Input lives only in this block, so whether the reads finish or throw, it is gone
            // before the bytes left are counted below.
            Input in(&protocol);
            for (Op op : c.ops) out += ViaInput(in, op) + "; ";
        } else {
            for (Op op : c.ops) out += ViaProtocol(protocol, op) + "; ";
        }
    } catch (const TException& e) {
        // Added after the text of the reads that succeeded, so both paths must fail at the same
        // step as well as in the same way.
        out += Failure(e) + "; ";
    }
    // The bytes left catch a path that returns the right values but leaves the buffer at another
    // position, even after a failure.
    return out + "left " + std::to_string(buffer->available_read());
}

// Runs each case twice over the same protocol type, changing only the path, so a difference can
// come only from the Input.
TEST(RecordInput, ReadsAsTheBinaryProtocolDoes) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Transcript<BinaryProtocol>(c, true), Transcript<BinaryProtocol>(c, false));
    }
}

// Any other protocol is read through its own calls: a stock binary protocol keeps refusing
// negative counts, where BinaryProtocol reads them as empty. (Type bytes out of range are left
// out: the stock reader loads them as TType, which the sanitizer rejects.)
TEST(RecordInput, ReadsOtherProtocolsThroughThemselves) {
    for (const Case& c : Cases()) {
        if (std::string(c.name).find("out of range") != std::string::npos) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ((Transcript<TBinaryProtocolT<TMemoryBuffer>>(c, true)),
                  (Transcript<TBinaryProtocolT<TMemoryBuffer>>(c, false)));
    }
    // Picked by position, counting from 0; the check of the name below stops the test if a case is
    // inserted or moved ahead of it.
    const Case& counts = Cases()[11];
    ASSERT_STREQ(counts.name, "zero and negative counts");
    // Shows that the stock protocol really is read by its own calls, since matching transcripts
    // alone would not tell which rules were applied. The set's count is 0x80000000, negative as an
    // int32: the stock reader stops there, while BinaryProtocol goes on to the map.
    EXPECT_NE((Transcript<TBinaryProtocolT<TMemoryBuffer>>(counts, true)),
              Transcript<BinaryProtocol>(counts, true));
}

// Writes of every kind, through the Output or through the protocol, into a buffer that starts
// with `capacity` bytes (so in place, growing mid-value, or refused by a fixed buffer).
std::string Written(bool throughOutput, std::shared_ptr<TMemoryBuffer> buffer) {
    BinaryProtocol protocol(buffer);
    const std::string text = "some text";
    std::string counts;
    // Takes the same write in two forms, runs just one of them and records the count it returned.
    // Each pair has to be given the same arguments, or the comparison means nothing.
    auto each = [&](auto&& viaOutput, auto&& viaProtocol) {
        counts += std::to_string(throughOutput ? viaOutput() : viaProtocol()) + " ";
    };
    try {
        // Only one of the two writes to the buffer while it is open.
        std::optional<Output> output;
        // Opened only for the Output path, and inside the try block, so it is closed before the
        // failure is recorded and before the buffer's contents are taken.
        if (throughOutput) output.emplace(&protocol);
        // Null on the protocol path, where the lambdas that use it are not run.
        Output* out = output ? &*output : nullptr;
        // In the binary layout a round takes 61 bytes, 183 for all three, so the smaller
        // capacities have to grow on the way. The values vary with i: field ids -2, -3 and -4, and
        // int32 values 0, -70000 and -140000.
        for (int i = 0; i < 3; ++i) {
            each(
                [&] {
                    return out->FieldBegin("f", apache::thrift::protocol::T_I32,
                                           static_cast<int16_t>(-2 - i));
                },
                [&] {
                    return protocol.writeFieldBegin("f", apache::thrift::protocol::T_I32,
                                                    static_cast<int16_t>(-2 - i));
                });
            each([&] { return out->Bool(i == 1); }, [&] { return protocol.writeBool(i == 1); });
            each([&] { return out->Byte(-5); }, [&] { return protocol.writeByte(-5); });
            each([&] { return out->I16(-300); }, [&] { return protocol.writeI16(-300); });
            each([&] { return out->I32(-70000 * i); },
                 [&] { return protocol.writeI32(-70000 * i); });
            each([&] { return out->I64(int64_t{-1} << 40); },
                 [&] { return protocol.writeI64(int64_t{-1} << 40); });
            each([&] { return out->Double(-1.5); }, [&] { return protocol.writeDouble(-1.5); });
            each([&] { return out->String(text); }, [&] { return protocol.writeString(text); });
            each([&] { return out->Binary(""); }, [&] { return protocol.writeBinary(""); });
            // Only the header is written here. No elements follow the count of 7, which does no
            // harm because nothing reads the output back.
            each([&] { return out->ListBegin(apache::thrift::protocol::T_STRING, 7); },
                 [&] { return protocol.writeListBegin(apache::thrift::protocol::T_STRING, 7); });
            each([&] { return out->SetBegin(apache::thrift::protocol::T_I64, 0); },
                 [&] { return protocol.writeSetBegin(apache::thrift::protocol::T_I64, 0); });
            // The count 1u << 31 does not fit a signed 32-bit integer, so this covers the top bit
            // of the size field.
            each(
                [&] {
                    return out->MapBegin(apache::thrift::protocol::T_STRING,
                                         apache::thrift::protocol::T_LIST, 1u << 31);
                },
                [&] {
                    return protocol.writeMapBegin(apache::thrift::protocol::T_STRING,
                                                  apache::thrift::protocol::T_LIST, 1u << 31);
                });
            each([&] { return out->FieldStop(); }, [&] { return protocol.writeFieldStop(); });
        }
    } catch (const TException& e) {
        counts += Failure(e);
    }
    // Returns the counts, any failure and the bytes together, so writes made before a failure are
    // compared too.
    return counts + "| " + buffer->getBufferAsString();
}

TEST(RecordOutput, WritesAsTheBinaryProtocolDoes) {
    // With 1 byte, the first field header (3 bytes) already does not fit. 5 bytes are filled
    // exactly by the header, the bool and the byte, and 40 exactly by everything up to the end of
    // the first string; 4096 holds all three rounds.
    for (uint32_t capacity : {1u, 5u, 40u, 4096u}) {
        SCOPED_TRACE(capacity);
        EXPECT_EQ(Written(true, std::make_shared<TMemoryBuffer>(capacity)),
                  Written(false, std::make_shared<TMemoryBuffer>(capacity)));
    }
    // A buffer over fixed bytes refuses to grow, the same way on both paths.
    uint8_t fixed[8] = {};
    // Makes a new buffer for each path. The length given is 0, so the very first write already
    // needs more room.
    auto observed = [&] {
        return std::make_shared<TMemoryBuffer>(fixed, 0, TMemoryBuffer::OBSERVE);
    };
    EXPECT_EQ(Written(true, observed()), Written(false, observed()));
}

}  // namespace

namespace {

// Lists read from one message share slabs; what they own must never keep its own slab alive.
TEST(RecordInput, SharedListsFreeTheirSlabs) {
    using Inner = std::vector<int32_t>;
    using Outer = std::vector<std::shared_ptr<Inner>>;
    // Stays empty, as nothing is read from the message: the Input is here only to make lists.
    std::string bytes;
    auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(&bytes[0]), 0,
                                                  TMemoryBuffer::OBSERVE);
    BinaryProtocol protocol(buffer);
    // Weak pointers watch the first lists without keeping them alive.
    std::weak_ptr<Outer> outerAlive;
    std::weak_ptr<Inner> innerAlive;
    std::shared_ptr<Inner> kept;
    {
        Input in(&protocol);
        // Declared after the Input, so these owners are released before the Input ends; only the
        // list in kept outlives both.
        std::vector<std::shared_ptr<Outer>> outers;
        for (int i = 0; i < 40; ++i) {
            auto outer = in.NewList<Outer>();
            // An inner list sharing a slab with the list that owns it would form a cycle, each
            // keeping the other alive. The outer list is therefore made before this guard and the
            // inner ones while it is in force.
            Input::Deeper deeper(in);
            for (int j = 0; j < 3; ++j) {
                outer->push_back(in.NewList<Inner>());
                // As j stays below 10, i * 10 + j differs for every inner list. The last one, with
                // i = 39 and j = 2, holds 392, the value checked after the Input is gone.
                outer->back()->assign(5, i * 10 + j);
            }
            outers.push_back(outer);
        }
        outerAlive = outers.front();
        innerAlive = outers.front()->front();
        // Comes from the last outer list while the weak pointers watch the first, so the checks
        // below also show that holding one list does not prolong the life of distant ones.
        kept = outers.back()->back();
    }
    // The record side let go: a list still held keeps its contents; the rest is freed.
    EXPECT_EQ(*kept, Inner(5, 392));
    EXPECT_TRUE(outerAlive.expired());
    EXPECT_TRUE(innerAlive.expired());
}

}  // namespace
