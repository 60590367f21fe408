#pragma once
// The binary protocol as the records use it, with the departures from libthrift that they need.
// Heavy: include only from generated record sources and from the code that frames messages.
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "thrift/PlacedTexts.h"
#include "thrift/Record.h"

namespace qx::thrift {

using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TMemoryBuffer;

// Nesting deeper than this fails with "Depth limit exceeded".
inline constexpr uint32_t kDepthLimit = 64;

// The binary protocol over a memory buffer. Departs from libthrift's reader where records rely on
// it: a list, set or map header with a count of zero or less gives an empty collection (element
// types in the header are taken as they come, never compared), and a string or container length
// beyond the bytes still unread fails at once with a size-limit error, so a hostile length never
// allocates. The recursion limit is kDepthLimit whatever the transport's configuration says.
class BinaryProtocol final : public apache::thrift::protocol::TBinaryProtocolT<TMemoryBuffer> {
  public:
    explicit BinaryProtocol(std::shared_ptr<TMemoryBuffer> buffer);

    // A reader over bytes that the caller keeps alive while reading.
    static std::unique_ptr<BinaryProtocol> Reader(const void* data, std::size_t size);
    // A writer over a fresh growing buffer.
    static std::unique_ptr<BinaryProtocol> Writer();

    // What has been written so far.
    std::string Written() const;
    // Bytes not yet read.
    uint32_t Available() const;
    TMemoryBuffer& Buffer() const { return *buffer_; }
    // The text length limit set on the protocol (0: none).
    int32_t StringLimit() const { return string_limit_; }
    // Texts of the bytes being read that were received into strings of their own (none: null).
    // Readers made while it is set take them in place of those bytes.
    void SetPlaced(PlacedTexts* placed) { placed_ = placed; }
    PlacedTexts* Placed() const { return placed_; }

    // The current nesting depths (libthrift keeps them private: found by probing up to the limit).
    uint32_t InputDepth();
    uint32_t OutputDepth();

    uint32_t readFieldBegin_virt(std::string& name, TType& fieldType, int16_t& fieldId) override;
    uint32_t readListBegin_virt(TType& elemType, uint32_t& size) override;
    uint32_t readSetBegin_virt(TType& elemType, uint32_t& size) override;
    uint32_t readMapBegin_virt(TType& keyType, TType& valType, uint32_t& size) override;
    uint32_t readString_virt(std::string& str) override;
    uint32_t readBinary_virt(std::string& str) override;
    uint32_t skip_virt(TType type) override;

    // A type byte outside TType's range (32..255) in a collection header is handed on as this
    // stand-in, the byte itself kept for Skip's "Unknown data type N".
    static constexpr TType kOutOfRangeType = static_cast<TType>(31);
    uint8_t OutOfRangeByte() const { return outOfRange_; }

  private:
    TType HeaderType(int8_t raw);
    uint32_t ReadCount(uint32_t& size, uint32_t minBytesEach);
    uint32_t ReadText(std::string& str);

    std::shared_ptr<TMemoryBuffer> buffer_;
    PlacedTexts* placed_ = nullptr;
    uint8_t outOfRange_ = 31;
};

// Raises the protocol's read (or write) nesting depth for its lifetime and lowers it on every way
// out. Past kDepthLimit levels the constructor fails with TProtocolException DEPTH_LIMIT,
// "Depth limit exceeded", leaving the counter where it was.
class ReadDepthGuard {
  public:
    // Inline: every record read takes one.
    explicit ReadDepthGuard(TProtocol& protocol) : protocol_(protocol) {
        try {
            protocol_.incrementInputRecursionDepth();
        } catch (const TProtocolException&) {
            Exceeded(protocol_);
        }
    }
    ~ReadDepthGuard() { protocol_.decrementInputRecursionDepth(); }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;

  private:
    [[noreturn]] static void Exceeded(TProtocol& protocol);
    TProtocol& protocol_;
};

class WriteDepthGuard {
  public:
    // Inline: every record written takes one.
    explicit WriteDepthGuard(TProtocol& protocol) : protocol_(protocol) {
        try {
            protocol_.incrementOutputRecursionDepth();
        } catch (const TProtocolException&) {
            Exceeded(protocol_);
        }
    }
    ~WriteDepthGuard() { protocol_.decrementOutputRecursionDepth(); }
    WriteDepthGuard(const WriteDepthGuard&) = delete;
    WriteDepthGuard& operator=(const WriteDepthGuard&) = delete;

  private:
    [[noreturn]] static void Exceeded(TProtocol& protocol);
    TProtocol& protocol_;
};

// Skips one value of the given wire type. Structs and containers count as nesting levels; a wire
// type the protocol does not know fails with INVALID_DATA "Unknown data type N".
uint32_t Skip(TProtocol& protocol, TType type);

// INVALID_DATA "required field <property> not set".
[[noreturn]] void ThrowRequiredFieldNotSet(const char* property);
// INVALID_DATA "null element in <property>": a container handed to write holds a null entry.
[[noreturn]] void ThrowNullElement(const char* property);

// The record's bytes in the binary protocol.
std::string Serialize(const Record& record);
// Reads the record from the bytes; returns the bytes consumed.
uint32_t Deserialize(Record& record, const void* data, std::size_t size);

}  // namespace qx::thrift
