/*
 * Turns records into Thrift binary bytes and back over a memory buffer. Serialize and Deserialize
 * make a writer or reader and let the record drive it. Reads that reach the protocol's virtual
 * interface land in the overrides here, which hold a length or count against the bytes left before
 * anything is sized by it. Skip walks past an unwanted value by recursion, through those same
 * reads. Skip and the depth guards share the protocol's nesting counters, and the errors thrown
 * here are TProtocolExceptions.
 */
#include "thrift/Protocol.h"

#include <limits>

namespace qx::thrift {

using apache::thrift::protocol::T_BOOL;
using apache::thrift::protocol::T_BYTE;
using apache::thrift::protocol::T_DOUBLE;
using apache::thrift::protocol::T_I16;
using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_I64;
using apache::thrift::protocol::T_LIST;
using apache::thrift::protocol::T_MAP;
using apache::thrift::protocol::T_SET;
using apache::thrift::protocol::T_STOP;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;

Record::~Record() = default;

// Bases are built before members, so the base has its copy of the pointer by the time buffer_
// moves from the parameter; both then share one buffer.
BinaryProtocol::BinaryProtocol(std::shared_ptr<TMemoryBuffer> buffer)
    : TBinaryProtocolT<TMemoryBuffer>(buffer), buffer_(std::move(buffer)) {
    // Must come after the base constructor, which sets a limit of its own. With 64 as the limit,
    // the 65th nested level fails.
    setRecurisionLimit(kDepthLimit);
}

std::unique_ptr<BinaryProtocol> BinaryProtocol::Reader(const void* data, std::size_t size) {
    // The buffer counts in 32 bits. Without this check the cast below would drop the high bits,
    // and a body of 4 GiB plus 10 bytes would be read as 10 bytes.
    if (size > std::numeric_limits<uint32_t>::max()) {
        throw TProtocolException(TProtocolException::SIZE_LIMIT);
    }
    // OBSERVE never writes through the pointer. An empty body still gets a real address: the
    // buffer's pointer arithmetic on null would be undefined.
    static uint8_t empty = 0;
    auto* bytes = size ? static_cast<uint8_t*>(const_cast<void*>(data)) : &empty;
    auto buffer =
        std::make_shared<TMemoryBuffer>(bytes, static_cast<uint32_t>(size), TMemoryBuffer::OBSERVE);
    return std::make_unique<BinaryProtocol>(std::move(buffer));
}

std::unique_ptr<BinaryProtocol> BinaryProtocol::Writer() {
    return std::make_unique<BinaryProtocol>(std::make_shared<TMemoryBuffer>());
}

// Returns a copy, so the writer can go on afterwards. An Output working on this buffer keeps its
// own write position, and bytes it has not yet put back with Store are missing here.
std::string BinaryProtocol::Written() const { return buffer_->getBufferAsString(); }

uint32_t BinaryProtocol::Available() const { return buffer_->available_read(); }

// Counts how many more levels fit before the limit throws. The increment that throws has raised
// the counter too, hence one more decrement than successes. At depth 3 of 64, 61 increments
// succeed and the 62nd throws; 62 decrements restore 3, and 64 - 61 gives 3.
uint32_t BinaryProtocol::InputDepth() {
    uint32_t free = 0;
    try {
        while (true) {
            incrementInputRecursionDepth();
            ++free;
        }
    } catch (const TProtocolException&) {
    }
    for (uint32_t i = 0; i <= free; ++i) decrementInputRecursionDepth();
    return getRecursionLimit() - free;
}

// The same probe on the write counter, which is separate from the read one; here too the failed
// increment has to be undone.
uint32_t BinaryProtocol::OutputDepth() {
    uint32_t free = 0;
    try {
        while (true) {
            incrementOutputRecursionDepth();
            ++free;
        }
    } catch (const TProtocolException&) {
    }
    for (uint32_t i = 0; i <= free; ++i) decrementOutputRecursionDepth();
    return getRecursionLimit() - free;
}

// Reads a container's count. minBytesEach is the least an entry can take on the wire: 1 for an
// element (an empty struct is just its stop byte), 2 for a key with its value. A map claiming 5
// entries thus needs at least 10 unread bytes.
uint32_t BinaryProtocol::ReadCount(uint32_t& size, uint32_t minBytesEach) {
    int32_t count = 0;
    uint32_t result = readI32(count);
    if (count <= 0) {
        size = 0;
        return result;
    }
    // Multiplied in 64 bits, so the product cannot wrap round to a small number and pass.
    if (static_cast<uint64_t>(count) * minBytesEach > Available()) {
        throw TProtocolException(TProtocolException::SIZE_LIMIT);
    }
    size = static_cast<uint32_t>(count);
    return result;
}

namespace {
[[noreturn]] void ThrowUnknownType(uint8_t type) {
    throw TProtocolException(TProtocolException::INVALID_DATA,
                             "Unknown data type " + std::to_string(static_cast<unsigned>(type)));
}
}  // namespace

// Going through uint8_t undoes the sign: byte 200 arrives as -56, becomes 200 again, is kept in
// outOfRange_ and handed on as 31. Only the latest such byte is kept, so the order of calls
// matters when a header has two types.
TType BinaryProtocol::HeaderType(int8_t raw) {
    auto type = static_cast<uint8_t>(raw);
    if (type <= static_cast<uint8_t>(kOutOfRangeType)) return static_cast<TType>(type);
    outOfRange_ = type;
    return kOutOfRangeType;
}

uint32_t BinaryProtocol::readFieldBegin_virt(std::string& name, TType& fieldType,
                                             int16_t& fieldId) {
    (void)name;
    int8_t raw = 0;
    uint32_t result = readByte(raw);
    auto type = static_cast<uint8_t>(raw);
    // A stop byte ends the struct and has no id after it, so reading one would eat into the next
    // value. A stop takes 1 byte, another field header 3.
    if (type == T_STOP) {
        fieldType = T_STOP;
        fieldId = 0;
        return result;
    }
    // No declared field has such a type, so the skip that would follow fails the same way.
    if (type > static_cast<uint8_t>(kOutOfRangeType)) ThrowUnknownType(type);
    fieldType = static_cast<TType>(type);
    return result + readI16(fieldId);
}

uint32_t BinaryProtocol::readListBegin_virt(TType& elemType, uint32_t& size) {
    int8_t type = 0;
    uint32_t result = readByte(type);
    elemType = HeaderType(type);
    return result + ReadCount(size, 1);
}

uint32_t BinaryProtocol::readSetBegin_virt(TType& elemType, uint32_t& size) {
    return readListBegin_virt(elemType, size);
}

uint32_t BinaryProtocol::readMapBegin_virt(TType& keyType, TType& valType, uint32_t& size) {
    int8_t key = 0;
    int8_t value = 0;
    uint32_t result = readByte(key);
    result += readByte(value);
    // Skip meets the key first, so an out-of-range key is the one to report.
    valType = HeaderType(value);
    // With key type 40 and value type 50, outOfRange_ ends up as 40; with a valid key type the
    // value's 50 stays.
    keyType = HeaderType(key);
    return result + ReadCount(size, 2);
}

// Shared by strings and binaries, which look alike on the wire. The length is checked before the
// string is sized, and the result counts the 4 length bytes as well as the text.
uint32_t BinaryProtocol::ReadText(std::string& str) {
    int32_t size = 0;
    uint32_t result = readI32(size);
    if (size < 0) {
        throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
    }
    if (static_cast<uint32_t>(size) > Available()) {
        throw TProtocolException(TProtocolException::SIZE_LIMIT);
    }
    // A text over the protocol's string limit must not be taken here: it falls through to
    // readStringBody, which refuses it.
    if (placed_ && size > 0 && !(string_limit_ > 0 && size > string_limit_)) {
        // Asking for 0 bytes gives the current read address without moving it; Take matches on
        // that address and the size.
        uint32_t available = 0;
        const uint8_t* at = buffer_->borrow(nullptr, &available);
        if (auto* text = placed_->Take(at, static_cast<std::size_t>(size))) {
            str = std::move(*text);
            // The string came from elsewhere, but its stretch of the message still has to be
            // passed, or the next read would start inside it.
            buffer_->consume(static_cast<uint32_t>(size));
            return result + static_cast<uint32_t>(size);
        }
    }
    return result + readStringBody(str, size);
}

uint32_t BinaryProtocol::readString_virt(std::string& str) { return ReadText(str); }

uint32_t BinaryProtocol::readBinary_virt(std::string& str) { return ReadText(str); }

// Sends libthrift's own skip calls through Skip below, so they meet the same depth limit and error
// texts.
uint32_t BinaryProtocol::skip_virt(TType type) { return Skip(*this, type); }

// Called from the guard's constructor, whose destructor will not run after a throw. The failed
// increment still raised the counter, so it is lowered here.
void ReadDepthGuard::Exceeded(TProtocol& protocol) {
    protocol.decrementInputRecursionDepth();
    throw TProtocolException(TProtocolException::DEPTH_LIMIT, "Depth limit exceeded");
}

void WriteDepthGuard::Exceeded(TProtocol& protocol) {
    protocol.decrementOutputRecursionDepth();
    throw TProtocolException(TProtocolException::DEPTH_LIMIT, "Depth limit exceeded");
}

// Returns the bytes passed over. Each struct or container holds a guard while its contents are
// skipped, so a struct inside a list uses two levels and the recursion stays bounded.
uint32_t Skip(TProtocol& protocol, TType type) {
    switch (type) {
        case T_BOOL: {
            bool v = false;
            return protocol.readBool(v);
        }
        case T_BYTE: {
            int8_t v = 0;
            return protocol.readByte(v);
        }
        case T_I16: {
            int16_t v = 0;
            return protocol.readI16(v);
        }
        case T_I32: {
            int32_t v = 0;
            return protocol.readI32(v);
        }
        case T_I64: {
            int64_t v = 0;
            return protocol.readI64(v);
        }
        case T_DOUBLE: {
            double v = 0;
            return protocol.readDouble(v);
        }
        case T_STRING: {
            std::string v;
            // Read like a wanted text, so on a BinaryProtocol a placed text in a skipped field is
            // still marked as taken.
            return protocol.readBinary(v);
        }
        case T_STRUCT: {
            ReadDepthGuard guard(protocol);
            std::string name;
            uint32_t result = protocol.readStructBegin(name);
            while (true) {
                TType fieldType = T_STOP;
                int16_t id = 0;
                result += protocol.readFieldBegin(name, fieldType, id);
                if (fieldType == T_STOP) {
                    break;
                }
                result += Skip(protocol, fieldType);
                result += protocol.readFieldEnd();
            }
            return result + protocol.readStructEnd();
        }
        case T_MAP: {
            ReadDepthGuard guard(protocol);
            TType keyType = T_STOP;
            TType valueType = T_STOP;
            uint32_t size = 0;
            uint32_t result = protocol.readMapBegin(keyType, valueType, size);
            // The types are looked at only when there are entries: an empty container with an
            // unknown element type passes, one with a single entry fails.
            for (uint32_t i = 0; i < size; ++i) {
                result += Skip(protocol, keyType);
                result += Skip(protocol, valueType);
            }
            return result + protocol.readMapEnd();
        }
        case T_SET:
        case T_LIST: {
            ReadDepthGuard guard(protocol);
            TType elemType = T_STOP;
            uint32_t size = 0;
            uint32_t result = type == T_SET ? protocol.readSetBegin(elemType, size)
                                            : protocol.readListBegin(elemType, size);
            for (uint32_t i = 0; i < size; ++i) {
                result += Skip(protocol, elemType);
            }
            return result + (type == T_SET ? protocol.readSetEnd() : protocol.readListEnd());
        }
        // Types with no value to skip, such as T_STOP or T_VOID, end up here as well.
        default:
            break;
    }
    auto code = static_cast<uint8_t>(type);
    if (type == BinaryProtocol::kOutOfRangeType) {
        if (auto* binary = dynamic_cast<BinaryProtocol*>(&protocol))
            code = binary->OutOfRangeByte();
    }
    ThrowUnknownType(code);
}

void ThrowRequiredFieldNotSet(const char* property) {
    throw TProtocolException(TProtocolException::INVALID_DATA,
                             std::string("required field ") + property + " not set");
}

void ThrowNullElement(const char* property) {
    throw TProtocolException(TProtocolException::INVALID_DATA,
                             std::string("null element in ") + property);
}

std::string Serialize(const Record& record) {
    auto writer = BinaryProtocol::Writer();
    record.write(writer.get());
    return writer->Written();
}

// Bytes left over after the record are no error here; a caller that wants an exact fit compares
// the result with size.
uint32_t Deserialize(Record& record, const void* data, std::size_t size) {
    auto reader = BinaryProtocol::Reader(data, size);
    return record.read(reader.get());
}

}  // namespace qx::thrift
