#pragma once
// The base of every generated record. Kept free of Thrift headers: record headers are included
// widely and the Thrift headers roughly double a translation unit's compile time.
#include <cstdint>
#include <memory>
#include <string>

namespace apache::thrift::protocol {
class TProtocol;
}

namespace qx::thrift {

struct RecordInfo;
namespace detail {
class Input;
class Output;
}  // namespace detail

// read/write have exactly the signatures of apache::thrift::TBase; TBaseRef (TBaseRef.h) adapts a
// record where a libthrift API wants a TBase.
class Record {
  public:
    virtual ~Record();
    virtual uint32_t read(apache::thrift::protocol::TProtocol* iprot) = 0;
    virtual uint32_t write(apache::thrift::protocol::TProtocol* oprot) const = 0;
    virtual std::string ToString() const = 0;
    // A copy of every field and flag, nested records and containers copied too.
    virtual std::shared_ptr<Record> DeepCopyRecord() const = 0;
    // The member table of the record's class.
    virtual const RecordInfo& GetInfo() const = 0;

  protected:
    Record() = default;
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;
};

}  // namespace qx::thrift
